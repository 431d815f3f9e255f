#pragma once
// The save of an incoming inspection without the wizard's widgets: the
// checks run before it (message keys in order) and the one database action
// that writes the income record, its sampling, the supplier and manufacturer
// evaluations, the store and BlockDepot rows of the lots with their extra
// information, the locks the sampling asks for, the depot row's counters and,
// for returned goods, the rejected-goods row. The wizard gathers the input
// from its pages and its sampling controls, as plain values.

#include "core/Currency.h"
#include "core/TextArray.h"
#include "incoming/save/IncomeContext.h"
#include "incoming/save/IncomeLots.h"
#include "sampling_controls/store/SamplingRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>
#include <optional>

namespace MivoIncoming {

// A party's evaluation has at most this many criteria (before and after together).
inline constexpr int MaxEvaluationCriteria = 10;

// One row of an evaluation grid as the save stores it.
struct IncomeEvaluationRow {
    QString criteriaRowId; // the chosen value (grid column 4)
    QString blockType;     // its CriteriaBlockType (column 5)
    QString positionType;  // VisiblePositionType (column 6)
    QString weight;        // the criterion's weight in the scheme (column 7)
    QString percent;       // the chosen value's percent (column 9)
};
// The row of an evaluation grid's ten cells (missing cells read empty).
IncomeEvaluationRow EvaluationRowFromCells(const QStringList &cells);

struct IncomeSaveInput {
    IncomeContext context;
    // The lot number typed on the lot page (the same for every lot).
    QString lotNumber;
    // The lots (LotColumn cells) and their extra-information values
    // (LotExtraInfoColumn cells), in the order the wizard shows them.
    QList<QStringList> lots;
    QList<QStringList> extraInfo;
    // The accepted and rejected quantity of the sampling as shown ("" when
    // none was shown).
    QString acceptedQuantity, rejectedQuantity;
    // The sums of the kept and the isolated lots as last counted ("" when the
    // lots were never counted); the checks count them again.
    QString keptLotQuantity, isolatedLotQuantity;
    // Person and delivery date (returned goods only).
    QString personId;
    QDate deliveryDate;
    // The evaluation grids, before and after the measurements.
    QList<IncomeEvaluationRow> supplierBefore, supplierAfter, manufacturerBefore, manufacturerAfter;
    // The test type the main sampling reports (1 when it holds no test).
    int testType = 1;
    // The main sampling and its preliminary step as the wizard read them
    // from its sampling controls, stored under the new income inside the
    // action (the main's steps only when the wizard passed its data-entry
    // step; the preliminary step's under the main's header). Unset: nothing
    // to store.
    std::optional<MivoSamplingControls::SamplingRows> sampling, preliminarySampling;
    // Whether the sampling's switching rules lock the supplier, the
    // manufacturer, for the material.
    bool lockSupplier = false, lockManufacturer = false;
};

// A lot whose isolator cell reads as the Boolean True (any other text keeps it).
bool IsIsolatedLot(const QStringList &lot);

// The block type of the lots sent to the isolator: the inspection's own
// block type, else 10 when the test's normal block type is 3, else 9.
int IsolatedLotBlockType(const IncomeContext &context);

// The menu command whose right an inspection of the material type needs
// ("" for a type no command inspects).
QString IncomeCommand(int materialType);

// The checks of the inspected quantity as the quantity step makes them on
// the value it read: "QuantityTooLarge", "QuantityGreaterThanZero", and
// "QuantityGreaterThanRest" above the rest of the depot row read. (A text
// that is no number the step refuses with "EnterDigitCount" and never hands
// on.)
QStringList IncomeQuantityFindings(const IncomeContext &context);

// The pre-save checks: counts the lots again (into the input's sums) and
// answers the message keys of what is wrong, in order: "WrongQuantity",
// "EnterPerson", "WrongLotBarcodeLength", then those of the lots (CheckLots).
QStringList IncomeDataFindings(IncomeSaveInput &input);
// The message keys the findings are shown with: "WrongQuantity" followed by
// the figures that do not add up (the kept and isolated sums of the lots,
// then the accepted and rejected quantities, as parameters) and the reminder
// that rejected pieces need a lot of their own marked isolator; a lot number
// of the wrong length with the length the material asks for.
QStringList IncomeDataMessage(const QStringList &findings, const IncomeSaveInput &input,
                              MivoCommon::TextList &parameters);
// The same, showing the findings together; true when there are none.
bool CheckIncomeData(IncomeSaveInput &input);

// The field/value array of the income record (19 fields).
MivoCommon::TextArray GetIncomeArray(const IncomeSaveInput &input);

// Writes the inspection in one database action; true when it committed (the
// new income's key in incomeId; empty for returned goods, which have no
// income record). Inside the action the right of the material type's
// inspection command and the checks of the quantity and of the lots
// (IncomeQuantityFindings, IncomeDataFindings) are made again: a refusal
// shows their message keys. On a failure nothing is stored and the user has
// seen why.
bool IncomeDoAction(const IncomeSaveInput &input, QString *incomeId = nullptr);

// For tests of concurrent saves: runs inside the action's transaction,
// before its first write (empty: nothing runs).
void SetIncomeActionHook(std::function<void()> hook);
// For tests of the key reservation: gets the tables and counts the save
// reserves keys for, before it reserves them, and may change them (empty:
// nothing runs).
void SetIncomeKeyReservationHook(std::function<void(QStringList &tables, std::vector<int> &counts)> hook);

} // namespace MivoIncoming
