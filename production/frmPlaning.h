#pragma once
// The production plan wizard: page 1 the open order rows with the quantity
// to plan of each (Eliminate leaves a row out), the plan number and period;
// page 2 the materials the planned products need against stock and
// production, with the quantity to block of each; page 3 the machines and
// tools with their hours; page 4 the working time of each operation with
// overtime and the employees it takes, with a hint under it where an
// operation has no time or the period no working hours. Extract (the right button) copies
// the order, material or time grid into a workbook. OK on page 4 saves the plan with its
// stock blocks in one action (PlanSave.h) and closes the wizard.
//
// Pages 2 to 4 are computed afresh on every entry; a typed plan quantity
// empties the material and time pages. Page 1 is left only with a period,
// a free number and planned quantities between 0 and each row's rest, page
// 2 only with quantities to block of at least 0.

#include "production/PlanForm.h"
#include "production/PlanPages.h"
#include "production/PlanSave.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoProduction {

class frmPlaning : public PlanForm {
    Q_OBJECT

public:
    explicit frmPlaning(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override { return true; }

    // The plan as the pages show it now.
    PlanData Plan() const;
    // The checks of page 1, in the order they are shown.
    QStringList CheckOrderStep() const;
    // The checks of page 2.
    QStringList CheckMaterialStep() const;

    // Page contents, each computed afresh (true when every plan could be read).
    bool LoadOrderRows();
    bool LoadMaterialRequirements();
    bool LoadMachines();
    bool LoadTimes();
    // The employees of a time row (0: the current row).
    void CalculateEmployees(int row);
    // Eliminate: the current order row leaves the plan.
    void EliminateOrderRow();
    // "All": the overtime box into every time row.
    void OverTimeToAll();

protected:
    void LoadForm() override;
    bool Save() override;

private:
    // The order rows as products with their planned quantities.
    std::vector<PlannedProduct> PlannedProducts() const;
    void ClearPlanGrids();
    // The hints under the time grid: why a row shows no employees.
    void ShowTimeHints();

    QLineEdit *m_txtPlanQuantity, *m_txtBlockQuantity;
    QPushButton *m_cmdEliminate, *m_cmdOverTimeToAll;
    QLabel *m_lblNoWorkTime, *m_lblNoOperationTime;
    PlanNeedsCache m_needs;
    // The grid the pop-up menu was opened on.
    Platform::FlexGrid *m_popupGrid = nullptr;
};

} // namespace MivoProduction
