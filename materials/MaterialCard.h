#pragma once
// The record card of a material, one class for every material kind: its
// kind (MaterialCardKinds) says which fields and tabs it shows. The six
// inspected kinds keep on their tabs the incoming inspection settings (test
// and history priorities, obligatory invoice, supplier and manufacturer,
// default parent and warehouse) and the material's tests, suppliers and
// manufacturers (a spare part also its machines), saved with the material in
// one database action.

#include "materials/MaterialCardKinds.h"
#include "materials/MaterialLinks.h"
#include "shell/RecordCard.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoMaterials {

class MaterialCard : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit MaterialCard(const MaterialCardKind &kind, QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;
    const MaterialCardKind &CardKind() const { return m_kind; }
    // The link rows the last save wrote (inserted, updated and closed).
    int LinkRowsWritten() const { return m_linkRowsWritten; }

protected:
    void CardSetUp() override;
    void ClearCard() override;
    void LockCard(bool locked) override;
    void FillCard(Db::Recordset &record) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildGeneralFields();
    // The conditions of the price, the lengths and the days kept on their boxes.
    void KeepBoxes();
    void BuildTabs();
    QWidget *BuildTestsTab();
    QWidget *BuildOrganisationTab(const QString &kind);
    QWidget *BuildMachinesTab();
    QCheckBox *AddFlag(QWidget *parent, const QString &column, const char *name, const QString &text,
                       const QString &tag);
    void ChooseParent();
    void ClearDefaults();
    void ProductTypeChanged();
    void PilotRunClicked();
    void UpdateTestButtons();
    void ShowOrganisationRow(const QString &kind);
    void AddReturnedRows(Platform::FlexGrid &grid, const QString &message, bool machines);
    void OpenTestView();
    void OpenMachineView();
    QString Priorities(const Platform::FlexGrid &grid, int row) const;
    Platform::FlexGrid *OrganisationGrid(const QString &kind) const;

    const MaterialCardKind m_kind;
    QLineEdit *m_txtNumber = nullptr, *m_txtPrice = nullptr, *m_txtLink = nullptr, *m_txtDocument = nullptr;
    QLineEdit *m_txtExtraInfo = nullptr, *m_txtOperationPlan = nullptr, *m_txtNotification = nullptr;
    QLineEdit *m_txtBarcodeLength = nullptr, *m_txtLotBarcodeLength = nullptr;
    QLineEdit *m_txtDefaultParent = nullptr, *m_txtDefaultWarehouse = nullptr;
    QLineEdit *m_txtSupplierNumber = nullptr, *m_txtManufacturerNumber = nullptr;
    QComboBox *m_cboUnits = nullptr, *m_cboDefaultProductType = nullptr;
    QComboBox *m_cboSupplierLocked = nullptr, *m_cboManufacturerLocked = nullptr;
    QCheckBox *m_chkPilotRun = nullptr, *m_chkSetPeriod = nullptr, *m_chkSupplierObligatory = nullptr;
    QCheckBox *m_chkFixedSupplier = nullptr, *m_chkFixedManufacturer = nullptr;
    std::vector<QCheckBox *> m_flags;
    std::vector<QPushButton *> m_editButtons; // enabled only when the card may change
    QPushButton *m_cmdChooseDocument = nullptr, *m_cmdChooseOperationPlan = nullptr;
    QPushButton *m_cmdTestUp = nullptr, *m_cmdTestDown = nullptr;
    QComboBox *m_lockables[2] = {nullptr, nullptr};
    QTabWidget *m_tabs = nullptr;
    Platform::FlexGrid *m_flexTest = nullptr, *m_flexTestPriority = nullptr, *m_flexHistoryPriority = nullptr;
    Platform::FlexGrid *m_flexSupplier = nullptr, *m_flexManufacturer = nullptr, *m_flexMachine = nullptr;
    int m_pendingChooser = 0;
    // The link rows as loaded, which the save compares the grids with.
    std::vector<LinkRow> m_loadedTests, m_loadedSuppliers, m_loadedManufacturers, m_loadedMachines;
    mutable int m_linkRowsWritten = 0;
};

// The cards of the material kinds, their record kinds and menu commands.
void RegisterMaterialCards();

} // namespace MivoMaterials
