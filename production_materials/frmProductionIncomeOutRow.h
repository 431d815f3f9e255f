#pragma once
// The row editor of one material in production (frmProductionIncomeOutRow),
// opened by the materials-in-production list to return the row's whole rest
// to a warehouse store or out of production (Outgoing), to recalibrate a
// tool and name its substitute (Calibrate), or to view the row (Action 4).
// The opener sets the mode and shows the row; OK checks and saves in one
// database action (ProductionSaves.h) and closes.

#include "production_materials/ProductionSaves.h"
#include "shell/RowEditor.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace MivoProductionMaterials {

// A production row as the list shows it: what the saves take and the texts
// shown with it.
struct ProductionRowView {
    ProductionRow row;
    QString materialNumber, materialName, parentNumber, parentName, workplaceNumber, workplaceName;
    QString warehouseNumber, warehouseName, totalQuantity, storeDate, reason;
};

class frmProductionIncomeOutRow : public MivoForms::RowEditorOf<ProductionRowView> {
    Q_OBJECT
    Q_PROPERTY(bool Outgoing READ Outgoing WRITE SetOutgoing)
    Q_PROPERTY(bool ChangeType READ ChangeType WRITE SetChangeType)
    Q_PROPERTY(bool Calibrate READ Calibrate WRITE SetCalibrate)
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)

public:
    explicit frmProductionIncomeOutRow(QWidget *parent = nullptr);

    bool Outgoing() const { return m_outgoing; }
    void SetOutgoing(bool outgoing) { m_outgoing = outgoing; }
    bool ChangeType() const { return m_changeType; }
    void SetChangeType(bool change) { m_changeType = change; }
    bool Calibrate() const { return m_calibrate; }
    void SetCalibrate(bool calibrate) { m_calibrate = calibrate; }
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }

    bool SecondryFormReturn() override;
    ProductionRowView GetRow() const override;
    // The calibration record as it is now (a new one after the history saved).
    QString CalibrationKey() const { return m_calibrationId; }
    // The substitute's production row ("" none).
    QString SubstituteKey() const;

protected:
    bool CanConfirm() const override { return m_action == 2; }
    void SetUpRow() override;
    void ShowRow(const ProductionRowView &view) override;
    MivoForms::RowMessages CheckRow(const ProductionRowView &view) const override;
    bool Accept() override;

private:
    void Build();
    void ShowOrderRow();
    // The start day, period and unit: for a tool its calibration's as it
    // stands now, no day where none was made.
    void ShowPeriod();
    void ShowSubstitute(const QString &key);
    void Choose(qint32 code);
    ReturnEntry Entry() const;

    QLineEdit *m_txtMaterial, *m_txtParent, *m_txtOrderRow, *m_txtLotNumber, *m_txtBarCode, *m_txtTotalQuantity,
        *m_txtRestQuantity, *m_txtDate, *m_txtStartDate, *m_txtPeriod, *m_txtUnit, *m_txtWorkplace, *m_txtWarehouse,
        *m_txtToolSubstitution;
    QLabel *m_lblParent, *m_lblProductType, *m_lblOrderRow, *m_lblPeriod;
    QComboBox *m_cboProductType, *m_cboDirection;
    QGroupBox *m_fraReason, *m_fraTool;
    QPlainTextEdit *m_txtReason;
    QPushButton *m_cmdChooseMaterial, *m_cmdChooseParent, *m_cmdChooseOrderRow, *m_cmdChooseWorkplace,
        *m_cmdChooseWarehouse, *m_cmdMaterialIncome, *m_cmdCalibration, *m_cmdToolSubstitution,
        *m_cmdClearToolSubstitution;

    qint32 m_materialType = 0, m_pendingReturn = 0;
    bool m_changeType = false, m_outgoing = false, m_calibrate = false;
    ProductionRowView m_view; // what the fields do not show
    QString m_calibrationId;  // the calibration record as it is now
};

void RegisterProductionRowEditor();

} // namespace MivoProductionMaterials
