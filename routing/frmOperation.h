#pragma once
// The operation card: number, name, price, type (production or control),
// obligatory and adds-materials flags, the employees it needs with their
// time and its unit, the extra-information set filled in at it, and by type
// either the materials it consumes and the machines and tools it uses (rows
// taken in the row dialogs) or the test a lot is controlled with. OK writes
// the operation and its rows in one database action: a row writer that
// fails rolls the whole save back and the card stays open with its rows.

#include "routing/RoutingRows.h"
#include "shell/RecordCard.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoRouting {

struct OperationRowValue;

// The card's checks of the operation's values, in order: "EnterNumber",
// "EnterName", "EnterPrice", and "SelectMaterials" for a production
// operation that adds materials but lists none. The employee count and time
// are held by the operation kind's conditions (whole numbers, 0 or more).
QStringList CheckOperation(const MivoForms::RecordValues &values, int materialRows);

class frmOperation : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmOperation(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;
    // The grids afresh from the stored rows of the record (the last step of
    // loading it); false when a read failed (logged).
    bool LoadRows();
    // A row handed back by a row dialog; a material (or machine) already
    // listed under its type is refused with "ExistingMaterial" ("ExistingMachine").
    void TakeMaterialRow(const OperationRowValue &row);
    void TakeMachineRow(const OperationRowValue &row);

    // The rows the grids show, as the save writes them.
    DetailRows MaterialRows() const;
    DetailRows MachineRows() const;

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    void BuildGrids();
    void ShowType();
    void AddMaterialsClicked();
    void OpenRowDialog(bool machine, int action);
    void DeleteRow(Platform::FlexGrid *grid);

    bool m_locked = false;
    int m_pendingChooser = 0;
    QLineEdit *m_txtNumber, *m_txtName, *m_txtPrice, *m_txtEmployeeCount, *m_txtEmployeeTime, *m_txtExtraInfo,
        *m_txtTest;
    QComboBox *m_cboOperationType, *m_cboEmployeeTimeUnits;
    QCheckBox *m_chkObligatory, *m_chkAddMaterials;
    QPushButton *m_cmdChooseExtraInfo, *m_cmdChooseTest, *m_cmdAddNewMaterial, *m_cmdDeleteMaterial,
        *m_cmdAddNewMachinesTools, *m_cmdDeleteMachinesTools;
    QWidget *m_picOperation, *m_picTest;
    QLabel *m_lblTest;
    Platform::FlexGrid *m_flexMaterial, *m_flexMachinesTools;
    DetailRows m_loadedMaterials, m_loadedMachines; // as the card opened
};

} // namespace MivoRouting
