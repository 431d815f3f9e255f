#pragma once
// The save of a production plan, without widgets: the header, the stock it
// blocks, the planned order rows with their lowered rest to plan, the
// materials, the machine and tool hours and the working times, in one
// database action behind the right of "CreateProductionPlan".
//
// Everything is checked again inside the action: the period, the number
// (under the lock of the plan table, so two planners cannot both take it)
// and every planned quantity against the rest the wizard listed. A row
// planned with 0 is not saved. Any write that fails rolls the whole plan
// back, blocks and rests included.

#include "core/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoProduction {

// One order row to plan, as listed: its OrderPlanning key, the ordered
// quantity, the rest still to plan and the planned quantity as typed.
struct PlanOrderRow {
    QString orderPlanningId, totalQuantity, restQuantity, quantity;
};

// One material need: the operation-material row it was first found in, the
// material (number and name for messages), its type and unit, the quantity
// the products need, in stock, in production and outgoing, and the quantity
// still needed, which is also the quantity to block.
struct PlanMaterialRow {
    QString operationMaterialId, materialId, number, name;
    QString materialType, unitType;
    QString quantity, stockQuantity, productionQuantity, outgoingQuantity, blockQuantity;
};

// The hours of one machine or tool.
struct PlanMachineRow {
    QString operationMachineToolId, materialId, materialType, unitType, hours;
};

// The working time of one operation.
struct PlanTimeRow {
    QString operationPlanRowId, operationId, workTime, overTime, employeeCount;
};

struct PlanData {
    QString number;
    QDate from, to;
    QString workTime, overTime;
    std::vector<PlanOrderRow> orders;
    std::vector<PlanMaterialRow> materials;
    std::vector<PlanMachineRow> machines;
    std::vector<PlanTimeRow> times;
};

// The message key that refuses a planned quantity against the listed rest
// ("" when it passes): no number "EnterDigitQuantity", below 0
// "PlanQuantityNegative", above the rest "QuantityRestQuantity". 0 and the
// whole rest pass.
QString PlanQuantityRefusal(const QString &quantity, const QString &rest);

// What the checks of the plan's first page found.
struct PlanFindings {
    // The plan's number: typed (its uniqueness not asked), left empty, held
    // by a stored plan, or its uniqueness could not be read.
    enum class Number { Typed, Missing, Taken, CheckFailed };
    bool datesWrong = false; // no period, or one that does not end after it starts
    Number number = Number::Typed;
    QStringList quantityRefusals; // of the rows, each key once
    bool nothingPlanned = false;  // no row planned above 0
    // The number's standing from the count of stored plans that hold it
    // (below 0 when it could not be counted); a missing number stays so.
    void TakeNumberCount(qint32 count);
    // The message keys in the order shown: "CheckFromToDate", the number's
    // ("EnterNumber", "ExistingNumber", "NumberCheckFailed"), the quantity
    // refusals, "PlanningNoOrders".
    QStringList Keys() const;
};

// The checks of the plan's first page without the number's uniqueness.
PlanFindings PlanChecks(const PlanData &plan);

// The message key that refuses a quantity to block ("" when it passes), as
// the planned quantity is refused: no number "EnterDigitQuantity", beyond
// what a quantity holds "QuantityTooLarge", below 0 "BlockQuantityNegative".
// 0 passes (nothing is blocked).
QString BlockQuantityRefusal(const QString &quantity);

// The checks of the plan's materials page: the refusals of the quantities
// to block, each key once.
QStringList PlanMaterialChecks(const PlanData &plan);

// The checks of the plan's hours (the working-times page), each key once:
// "PlanWorkTimeRefused" for a work time (the plan's or an operation's) that
// is no number of hours from 0 up that a quantity holds, "PlanOverTimeRefused"
// for an overtime that is no such number (below 0 allowed, as the overtime
// box allows it), "PlanEmployeesRefused" for an employee count that is none
// from 0 up. The plan's own work time and overtime may be empty (stored as
// 0), as the wizard's boxes may be.
QStringList PlanTimeChecks(const PlanData &plan);

// What could not be blocked of a material: the stock did not cover it.
struct UnblockedMaterial {
    QString number, name;
    Currency left;
};

struct PlanSaveResult {
    bool saved = false;
    QString planId;
    // The checks' message keys when the save was refused.
    QStringList refusals;
    std::vector<UnblockedMaterial> unblocked;
};

// Saves the plan, refused with the checks of its pages. The quantities the stock could not cover are shown in one
// warning before the action commits.
PlanSaveResult SavePlan(const PlanData &plan);

// For tests: called before each writing step ("Planning", "Block",
// "PlanningOrder", "PlanningMaterials", "PlanningMachineTools",
// "PlanningTimes"); false makes the step fail as a write would.
void SetPlanSaveStepHook(std::function<bool(const QString &step)> hook);

} // namespace MivoProduction
