#pragma once
// The wizard that gives materials booked to a lot back (menu command
// "LotRemoveMaterial"): 1 the lot or barcode, the workplace and one of the
// operations the lot may pass next that adds no materials; 2 the machines
// and tools used; 3 the employees; 4 the operation's extra information;
// 5 the booked materials of the lot with the quantity to give back. OK
// books the removal in one database action (lots/service/LotRemoval.h);
// nothing is written before.

#include "lots/service/LotOperationLists.h"
#include "lots/service/LotRemoval.h"
#include "lots/service/LotRules.h"
#include "shell/WizardForm.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoLots {

class frmLotRemoveMaterials : public MivoForms::WizardForm {
    Q_OBJECT

public:
    // flexOperation columns.
    enum { OpNumber = 0, OpID, OpPlanRowID, OpObligatory, OpEmployeeCount, OpName, OpObligatoryText, OpPrice };
    // flexMaterial: the booked list's columns (lots/service/LotRemoval.h);
    // the last is the quantity to give back.
    enum { MatNumber = 8, MatName = 9, MatBooked = 15, MatGiveBack = 16, MaterialColumns = 17 };

    explicit frmLotRemoveMaterials(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

    // Step 1: the typed number looked up (LoadLot); false when no lot with
    // an operation to offer was found (its message shown).
    bool LoadLot();
    // Step 2: the pending machine or tool pick into the list; false when
    // the list holds it already (told).
    bool AddMachineTool();
    // Step 3: the pending employee into the list; false when the list holds
    // them already (told).
    bool AddEmployeeRow();
    // Step 5: the quantity typed for the current booked row; false when it
    // was refused (its message shown).
    bool EnterQuantity(const QString &text);
    // Step 4: the current value, to change (2) or view (4).
    bool ChangeExtraInfo(int action);

protected:
    bool Save() override;
    void LoadForm() override;

private:
    QWidget *LotPage();
    QWidget *MachinePage();
    QWidget *EmployeePage();
    QWidget *ExtraInfoPage();
    QWidget *MaterialPage();

    void ResetLot();
    void ClearGrids();
    QStringList CheckLotStep();
    bool LoadOperations(const QStringList &allowed, const QString &planId);
    QString ChosenOperation() const;
    QString OperationCell(int column) const;
    bool LoadMachineTools();
    void ShowMachineTools();
    QStringList CheckMachineTools();
    QStringList CheckEmployees();
    void ShowEmployees();
    bool LoadExtraInfo();
    bool LoadBookedMaterials();
    void ShowCurrentQuantity();
    // The quantity typed for the current booked row: refused when it is no
    // number of 0 or more (an emptied box keeps the row's quantity).
    MivoForms::RowMessages QuantityRefusal(const QString &text) const;
    // An accepted quantity into the current booked row.
    void WriteQuantity(const QString &text);
    int PickType() const;

    MivoQuality::LotInfo m_lot;
    int m_pending = 0;
    std::vector<ProductionRow> m_machineTools;
    ProductionRow m_pick;
    std::vector<EmployeeEntry> m_employees;
    EmployeeEntry m_pendingEmployee;
    std::vector<BookedMaterial> m_booked;

    QComboBox *m_cboBarcodeType, *m_cboMachineTool;
    QLineEdit *m_txtLot, *m_txtWorkplace, *m_txtRestQuantity, *m_txtMachineTool, *m_txtEmployee, *m_txtMaterial;
    QLabel *m_lblProductInfo, *m_lblOrderInfo, *m_lblMachineToolInfo, *m_lblEmployeeInfo;
    QCheckBox *m_chkMachineToolAuto, *m_chkEmployeeAuto;
    Platform::FlexGrid *m_flexOperation, *m_flexMachineTool, *m_flexEmployee, *m_flexExtraInfo, *m_flexMaterial;
};

// The wizard and its menu command.
void RegisterLotRemoval();

} // namespace MivoLots
