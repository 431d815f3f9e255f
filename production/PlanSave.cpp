/*
 * Checks a finished plan and writes it in one action. The header row comes first because its new
 * key goes into the other rows; then stock is blocked, and the orders with their trackers, the
 * materials, the machines and the times follow. Blocking comes before the materials because each
 * material row stores the quantity really blocked for it. A step that cannot go on leaves a
 * failure code on the action and returns false, which stops the steps after it. The check
 * functions write nothing: they return message keys, and an empty text or list means accepted.
 */
#include "production/PlanSave.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlDialect.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "database/StockQuantity.h"
#include "platform/MessagePresenter.h"
#include "shell/records/RecordSave.h"
#include "shell/records/SaveRun.h"

#include <algorithm>
#include <exception>
#include <map>

namespace MivoProduction {

namespace {

using MivoForms::RecordValues;

// Asked with the step's name before each group of writes in SavePlan. While it is empty every step
// is allowed.
std::function<bool(const QString &)> g_stepHook;

// The text the writers replace by the action's date.
const QString ActionDate = QStringLiteral("0100-01-01 00:00:00");

// Reads the program's form of a number (a point before the decimals) whatever the desktop's
// regional settings, so a cell shown with a decimal comma must be converted before it gets here.
bool Amount(const QString &text, Currency &out) { return MivoCommon::ProgramCurrency(text.trimmed(), out); }
// A quantity as written: the number, or 0 for a cell that holds none.
QString Written(const QString &text)
{
    // The parsed value is written, not the cell's text, so blanks around the number never reach
    // the database.
    Currency value;
    return Amount(text, value) ? value.toString() : QStringLiteral("0");
}
// Gives an id one spelling. BlockStock depends on it: it compares the ids of grid rows and stock
// rows as text and joins them into its query.
QString Key(const QString &text) { return MivoDataBase::IDToSQL(text.trimmed()); }
// An invalid date gives an empty text; PlanChecks refuses such a plan before its dates are
// written.
QString Day(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

// A step that cannot go on: the action fails even when the write that
// stopped it set no failure code of its own.
bool Failed()
{
    // A code that is already set is kept, since it is closer to the cause than the general one.
    if (!MivoDataBase::IsDBActionFailed()) MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
    return false;
}
// A hook that answers false ends in Failed(), so the step is refused and the action marked as
// failed in one expression.
bool StepAllowed(const QString &step) { return !g_stepHook || g_stepHook(step) || Failed(); }

// Writes one row. The new key is handed out even when the insert failed, so it may be used only
// after a true result.
bool Insert(const RecordValues &values, const QString &table, QString *key = nullptr)
{
    MivoCommon::TextArray fields = values.FieldArray();
    QString newKey;
    const bool ok = MivoDataBase::InsertDBObject(fields, table, MivoCommon::EmptyDate(), newKey,
                                                 QStringLiteral("ObjectID"), QStringLiteral("0"))
                    == 0;
    if (key) *key = newKey;
    return ok || Failed();
}

// Rows of one table (each naming the same columns) in one write; the plan's
// key, the same in every row, converted once.
bool InsertAll(const std::vector<RecordValues> &rows, const QString &table)
{
    // An empty grid is no failure: nothing is written and the step counts as done.
    if (rows.empty()) return true;
    const QStringList &columns = rows.front().columns;
    // Row 0 holds the column names and both data indexes start at 1: with the columns PlanningID
    // and Quantity, records(2, 0) is "Quantity" and records(2, 2) is the second row's quantity.
    // Values are copied by position, so every row must set the same columns in the same order.
    MivoCommon::TextArray records(static_cast<int>(columns.size()), static_cast<int>(rows.size()));
    for (int c = 0; c < columns.size(); ++c) records(c + 1, 0) = columns.at(c);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c) records(c + 1, static_cast<int>(r) + 1) = rows[r].values.at(c);
    const int plan = static_cast<int>(columns.indexOf(QStringLiteral("PlanningID")));
    const QString planId = plan < 0 ? QString() : rows.front().values.at(plan);
    // The shared key is handed over only when every row has the same columns and the same plan.
    // Its position counts from 1, so a PlanningID at index 0 is passed as 1, and 0 says that no
    // column is shared.
    const bool same = plan >= 0 && std::all_of(rows.begin(), rows.end(), [&](const RecordValues &row) {
                          return row.columns == columns && row.values.at(plan) == planId;
                      });
    return MivoDataBase::InsertMultipleDBObjectWith(records, table, MivoCommon::EmptyDate(), same ? plan + 1 : 0,
                                                    planId)
               == 0
           || Failed();
}

// Material types whose warehouse stock a plan blocks.
bool Blockable(int type) { return type == 1 || type == 3 || type == 4 || type == 5 || type == 6; }

// One material row's quantity to block and what this save has blocked of it.
struct BlockNeed {
    // Index into plan.materials, which leads back to the grid row after the needs were grouped by
    // type.
    size_t row;
    QString materialId, unitType;
    Currency requested, blocked;
};

// The warehouse stock rows the query selects, read under their locks on the
// server: a rest or blocked quantity another workstation is changing is
// read once it committed, and stays as read until this action ends. The
// rows are found first, then locked and read again (a row that came
// meanwhile is left to the next plan).
bool ReadLockedStock(const QString &table, const QString &sql, Db::Recordset &rs)
{
    using namespace MivoDataBase;
    // A failed read sets no code here; BlockStock turns the false into a failed action.
    if (!GetDBObjects(MainIndex, {table}, sql, MivoCommon::EmptyDate(), ViewAtDate, rs) || !rs.isOpen()) return false;
    LockSet *locks = ActionLocks();
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    // The first reading stands when there is nothing to lock or the engine takes no transaction
    // locks.
    if (!locks || !conn || !DialectOf(conn->engine()).takesTransactionLocks() || rs.recordCount() == 0) return true;
    std::vector<qlonglong> keys;
    QStringList ids;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        bool whole = false;
        const qlonglong key = Key(GetFieldValue(rs.field(0), QString())).toLongLong(&whole);
        // A key that is no whole number cannot be locked, so its row is also left out of the
        // second reading.
        if (!whole) continue;
        keys.push_back(key);
        ids << QString::number(key);
    }
    if (keys.empty()) return true;
    if (!locks->takeAll(conn, table, keys)) {
        RecordStatementFailure(conn, FailureRunTime);
        return false;
    }
    // The key condition is put in front of the ORDER BY, so the query must have a WHERE clause
    // and, after it, an ORDER BY spelled exactly like this: "... RestQuantity > 0 ORDER BY x"
    // becomes "... RestQuantity > 0 AND ObjectID IN (5,9) ORDER BY x".
    const int order = static_cast<int>(sql.lastIndexOf(QStringLiteral(" ORDER BY ")));
    const QString again =
        sql.left(order) + QStringLiteral(" AND ObjectID IN (") + ids.join(u',') + u')' + sql.mid(order);
    // The query's own conditions apply again, so a row whose rest another workstation has
    // meanwhile brought to 0 drops out.
    return GetDBObjects(MainIndex, {table}, again, MivoCommon::EmptyDate(), ViewAtDate, rs) && rs.isOpen();
}

// Blocks the quantities to block from the newest warehouse stock of each
// material in its unit, one block line per stock row used. blocked receives
// the quantity blocked per material row.
bool BlockStock(const PlanData &plan, const QString &planId, std::vector<Currency> &blocked,
                std::vector<UnblockedMaterial> &unblocked)
{
    using namespace MivoDataBase;
    // Every material row gets an entry, 0 to begin with, because SaveMaterials reads one for each
    // row, including those skipped below.
    blocked.assign(plan.materials.size(), Currency());
    // Each type has its own stock tables. The map keeps the types in rising order, so every save
    // goes through them in the same order.
    std::map<int, std::vector<BlockNeed>> byType;
    for (size_t i = 0; i < plan.materials.size(); ++i) {
        const PlanMaterialRow &row = plan.materials[i];
        Currency requested;
        const int type = row.materialType.trimmed().toInt();
        // Rows skipped here are not reported as unblocked either. A type that is no number reads
        // as 0, which is not blockable.
        if (!Amount(row.blockQuantity, requested) || requested <= Currency() || !Blockable(type)) continue;
        byType[type].push_back({i, Key(row.materialId), Key(row.unitType), requested, Currency()});
    }
    const QString today = Day(GetServerDate(true).date());
    const QString reason = QStringLiteral("No '") + plan.number + QStringLiteral("'");
    for (auto &[type, needs] : byType) {
        const MivoCommon::MaterialTypeInfo *info = MivoCommon::FindMaterialType(type);
        std::vector<RecordValues> lines;
        std::vector<StockQuantityChange> changes; // the stock rows' rests, written together
        // A type without these tables blocks nothing, but its needs still reach the loop at the
        // end and are reported in full.
        if (info && !info->endStoreTable.isEmpty() && !info->blockStoreTable.isEmpty()) {
            // A material needed in two units is asked for once; the units are told apart for each
            // stock row below.
            QStringList ids;
            for (const BlockNeed &need : needs)
                if (!ids.contains(need.materialId)) ids << need.materialId;
            // One query per type: every material of the type, each one's newest stock first.
            const QString sql =
                QStringLiteral("SELECT ObjectID, RestQuantity, BlockedQuantity, MaterialID, UnitType FROM ")
                + info->endStoreTable + QStringLiteral(" WHERE MaterialID IN (") + ids.join(u',')
                + QStringLiteral(") AND RestQuantity > 0 ORDER BY MaterialID ASC, StoreDate DESC, ObjectID DESC");
            Db::Recordset rs;
            if (!ReadLockedStock(info->endStoreTable, sql, rs)) return Failed();
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                const QString material = Key(GetFieldValue(rs.field(3), QStringLiteral("0")));
                const QString unit = Key(GetFieldValue(rs.field(4), QStringLiteral("0")));
                Currency rest, old;
                // An unreadable stock amount stops the save; counting it as 0 would write a wrong
                // blocked total back.
                if (!Amount(GetFieldValue(rs.field(1), QStringLiteral("0")), rest)
                    || !Amount(GetFieldValue(rs.field(2), QStringLiteral("0")), old))
                    return Failed();
                const QString stockId = GetFieldValue(rs.field(0), QString());
                // A stock row serves the rows of its material and unit in grid order.
                for (BlockNeed &need : needs) {
                    if (need.materialId != material || need.unitType != unit) continue;
                    // A stock row gives at most its rest and at most what the need still lacks.
                    // Needs of 5 and 6 over stock rows of 8 and 10: the first row gives 5 and then
                    // 3, the second gives the missing 3 and keeps 7, which makes three block
                    // lines.
                    const Currency q = std::min(rest, need.requested - need.blocked);
                    if (q <= Currency()) continue;
                    MivoCommon::TextArray blockedNow(2, 1);
                    blockedNow(1, 1) = QStringLiteral("BlockedQuantity");
                    // The blocked quantity is written as a new total while the rest goes as a
                    // difference. With 2 blocked before, needs of 5 and 3 on one stock row give
                    // the totals 7 and 10, so the changes must stay in this order. The total is
                    // right only while nobody else changes the row, hence the locked reading.
                    blockedNow(2, 1) = (old + q).toString();
                    changes.push_back({stockId, -q, blockedNow});
                    RecordValues line;
                    line.Set(QStringLiteral("EndStoreID"), stockId);
                    line.Set(QStringLiteral("Quantity"), q.toString());
                    line.Set(QStringLiteral("TotalQuantity"), q.toString());
                    line.Set(QStringLiteral("RestQuantity"), q.toString());
                    line.Set(QStringLiteral("StoreDate"), today);
                    line.Set(QStringLiteral("BlockQuantityType"), QStringLiteral("2"));
                    line.Set(QStringLiteral("BlockQuantityReason"), reason);
                    line.Set(QStringLiteral("PlanningID"), planId);
                    lines.push_back(line);
                    need.blocked = need.blocked + q;
                    // The local rest and blocked total move along, so the next need served by this
                    // stock row sees only what is left of it.
                    rest = rest - q;
                    old = old + q;
                }
            }
            if (!changes.empty()
                && ChangeDBStockQuantities(info->endStoreTable, changes, QStringLiteral("ChangeDate")) != 0)
                return Failed();
            // InsertAll has already marked the action as failed, so a plain false is enough.
            if (!InsertAll(lines, info->blockStoreTable)) return false;
        }
        for (const BlockNeed &need : needs) {
            blocked[need.row] = need.blocked;
            // A shortage does not stop the save: with 32 asked for and 20 in stock, 20 are blocked
            // and 12 are reported.
            if (need.blocked < need.requested) {
                const PlanMaterialRow &row = plan.materials[need.row];
                unblocked.push_back({row.number, row.name, need.requested - need.blocked});
            }
        }
    }
    return true;
}

// Writes the planned order rows, then lowers the trackers they came from. With a rest of 30 and a
// quantity of 10, the PlanningOrder row keeps the rest of 30 from before this plan and the tracker
// gets 20. Rows with quantity 0 leave no trace in either table.
bool SaveOrders(const PlanData &plan, const QString &planId)
{
    using namespace MivoDataBase;
    std::vector<RecordValues> rows;
    // Points into plan.orders, which does not change here, so the second loop visits exactly the
    // rows written by the first.
    std::vector<const PlanOrderRow *> planned;
    for (const PlanOrderRow &row : plan.orders) {
        Currency quantity, rest;
        // The results of reading are not tested because SavePlan gets here only after
        // PlanQuantityRefusal has accepted both cells.
        Amount(row.quantity, quantity);
        Amount(row.restQuantity, rest);
        if (quantity == Currency()) continue;
        RecordValues values;
        values.Set(QStringLiteral("PlanningID"), planId);
        values.Set(QStringLiteral("OrderPlanningID"), Key(row.orderPlanningId));
        values.Set(QStringLiteral("TotalQuantity"), Written(row.totalQuantity));
        values.Set(QStringLiteral("RestQuantity"), rest.toString());
        values.Set(QStringLiteral("Quantity"), quantity.toString());
        rows.push_back(values);
        planned.push_back(&row);
    }
    if (!InsertAll(rows, QStringLiteral("PlanningOrder"))) return false;
    // The trackers changed together (their locks in one round trip, in the
    // order of their keys), each only while its rest is still the one the
    // planner saw.
    std::vector<MivoCommon::TextArray> trackers;
    // Parallel to trackers: entry i of both lists belongs to tracker i.
    QStringList ids, rests;
    trackers.reserve(planned.size());
    for (const PlanOrderRow *row : planned) {
        Currency quantity, rest;
        Amount(row->quantity, quantity);
        Amount(row->restQuantity, rest);
        RecordValues tracker;
        tracker.Set(QStringLiteral("StoreDate"), ActionDate);
        tracker.Set(QStringLiteral("RestQuantity"), (rest - quantity).toString());
        tracker.Set(QStringLiteral("Quantity"), quantity.toString());
        trackers.push_back(tracker.FieldArray());
        ids << Key(row->orderPlanningId);
        rests << rest.toString();
    }
    // Any result but 0 fails the whole action, so the order rows inserted above do not count as
    // saved without their trackers.
    if (UpdateDBObjectsEach(trackers, QStringLiteral("OrderPlanning"), ids, QStringLiteral("RestQuantity"), rests) != 0)
        return Failed();
    return true;
}

// One row of the table per grid row, in grid order, each naming the plan,
// all in one write.
template <class Row, class Fill>
bool InsertEach(const std::vector<Row> &rows, const QString &table, const QString &planId, Fill fill)
{
    std::vector<RecordValues> all;
    all.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        RecordValues values;
        values.Set(QStringLiteral("PlanningID"), planId);
        // fill must set the same columns for every row, since InsertAll takes the column names
        // from the first one.
        fill(rows[i], i, values);
        all.push_back(std::move(values));
    }
    return InsertAll(all, table);
}

// blocked must come from BlockStock for the same plan, with one entry per material row; at()
// throws on a shorter list, which SavePlan catches and turns into a failure.
bool SaveMaterials(const PlanData &plan, const QString &planId, const std::vector<Currency> &blocked)
{
    return InsertEach(plan.materials, QStringLiteral("PlanningMaterials"), planId,
                      [&](const PlanMaterialRow &row, size_t i, RecordValues &values) {
                          values.Set(QStringLiteral("MaterialID"), Key(row.materialId));
                          values.Set(QStringLiteral("MaterialType"), Key(row.materialType));
                          values.Set(QStringLiteral("UnitType"), Key(row.unitType));
                          values.Set(QStringLiteral("Quantity"), Written(row.quantity));
                          values.Set(QStringLiteral("OperationPlanMaterialID"), Key(row.operationMaterialId));
                          values.Set(QStringLiteral("StockQuantity"), Written(row.stockQuantity));
                          values.Set(QStringLiteral("ProductionQuantity"), Written(row.productionQuantity));
                          values.Set(QStringLiteral("OutgoingQuantity"), Written(row.outgoingQuantity));
                          // Takes the quantity of the block cell, so the row keeps both figures:
                          // 32 asked for and 20 found are stored as 32 here and 20 below.
                          values.Set(QStringLiteral("MissingQuantity"), Written(row.blockQuantity));
                          // What was blocked for the row, not what was asked.
                          values.Set(QStringLiteral("BlockQuantity"), blocked.at(i).toString());
                      });
}

bool SaveMachines(const PlanData &plan, const QString &planId)
{
    return InsertEach(plan.machines, QStringLiteral("PlanningMachineTools"), planId,
                      [](const PlanMachineRow &row, size_t, RecordValues &values) {
                          values.Set(QStringLiteral("MaterialID"), Key(row.materialId));
                          values.Set(QStringLiteral("MaterialType"), Key(row.materialType));
                          values.Set(QStringLiteral("UnitType"), Key(row.unitType));
                          // For a machine or tool the quantity is its hours.
                          values.Set(QStringLiteral("Quantity"), Written(row.hours));
                          values.Set(QStringLiteral("OperationPlanMachineToolID"), Key(row.operationMachineToolId));
                      });
}

// PlanTimeChecks has already refused rows with an empty amount, so a 0 stored here was a 0 in the
// grid.
bool SaveTimes(const PlanData &plan, const QString &planId)
{
    return InsertEach(plan.times, QStringLiteral("PlanningTimes"), planId,
                      [](const PlanTimeRow &row, size_t, RecordValues &values) {
                          values.Set(QStringLiteral("OperationPlanRowID"), Key(row.operationPlanRowId));
                          values.Set(QStringLiteral("OperationID"), Key(row.operationId));
                          values.Set(QStringLiteral("WorkTime"), Written(row.workTime));
                          values.Set(QStringLiteral("OverTime"), Written(row.overTime));
                          values.Set(QStringLiteral("EmployeeCount"), Written(row.employeeCount));
                      });
}

// The warning of what the stock could not cover: one line per material.
void ShowUnblocked(const std::vector<UnblockedMaterial> &unblocked)
{
    if (unblocked.empty()) return;
    QStringList lines;
    for (const UnblockedMaterial &m : unblocked)
        lines << m.number + QStringLiteral("   ") + m.name + QStringLiteral(": ") + MivoCommon::ShownAmount(m.left);
    // All materials go into one message, as a single argument with a line for each.
    MivoCommon::ShowMessage(QStringLiteral("PlanningNotBlocked"), Platform::vbExclamation, {lines.join(QChar(13))});
}

} // namespace

// Gives the key of the first reason to refuse the quantity, or an empty text. 0 passes and means
// that the row is not planned. With a rest of 10, the quantity 10 passes, 12 gives
// QuantityRestQuantity and -1 gives PlanQuantityNegative.
QString PlanQuantityRefusal(const QString &quantity, const QString &rest)
{
    Currency q, r;
    const QString key =
        MivoCommon::ProgramQuantityRefusal(quantity.trimmed(), QStringLiteral("EnterDigitQuantity"), q, true);
    // The shared check names its message for quantities that must be above 0. Since 0 is allowed
    // here, the key is replaced by one that speaks of negative quantities.
    if (key == QLatin1String("QuantityGreaterThanZero")) return QStringLiteral("PlanQuantityNegative");
    if (!key.isEmpty()) return key;
    // A rest that is no number refuses every quantity, even 0.
    if (!Amount(rest, r) || q > r) return QStringLiteral("QuantityRestQuantity");
    return QString();
}

// Has no upper limit, unlike the plan quantity: more than the stock may be asked for, and
// BlockStock reports what it could not cover.
QString BlockQuantityRefusal(const QString &quantity)
{
    Currency q;
    const QString key =
        MivoCommon::ProgramQuantityRefusal(quantity.trimmed(), QStringLiteral("EnterDigitQuantity"), q, true);
    return key == QLatin1String("QuantityGreaterThanZero") ? QStringLiteral("BlockQuantityNegative") : key;
}

// Looks at every row but names each reason once, so ten rows with the same mistake give one key.
QStringList PlanMaterialChecks(const PlanData &plan)
{
    QStringList keys;
    for (const PlanMaterialRow &row : plan.materials) {
        const QString key = BlockQuantityRefusal(row.blockQuantity);
        if (!key.isEmpty() && !keys.contains(key)) keys << key;
    }
    return keys;
}

namespace {

// Whether the text is a number of hours a quantity holds (from 0 up unless
// below 0 is allowed); an empty text passes where it may be left empty.
bool HoursPass(const QString &text, bool belowZero, bool emptyAllowed)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return emptyAllowed;
    Currency value;
    const QString key = MivoCommon::ProgramQuantityRefusal(t, QStringLiteral("EnterDigit"), value, true);
    // Only the refusal for being below 0 is lifted: as overtime "-2" passes, while "x" is still
    // refused.
    return key.isEmpty() || (belowZero && key == QLatin1String("QuantityGreaterThanZero"));
}

} // namespace

// The plan's own work time and overtime may be empty and are then stored as 0, but the cells of a
// time row must be filled. Overtime may be below 0 in both places. Each of the three kinds gives
// at most one key, however many rows fail.
QStringList PlanTimeChecks(const PlanData &plan)
{
    const QString work = QStringLiteral("PlanWorkTimeRefused"), over = QStringLiteral("PlanOverTimeRefused"),
                  employees = QStringLiteral("PlanEmployeesRefused");
    bool workPasses = HoursPass(plan.workTime, false, true), overPasses = HoursPass(plan.overTime, true, true);
    bool employeesPass = true;
    for (const PlanTimeRow &row : plan.times) {
        workPasses = workPasses && HoursPass(row.workTime, false, false);
        overPasses = overPasses && HoursPass(row.overTime, true, false);
        employeesPass = employeesPass && HoursPass(row.employeeCount, false, false);
    }
    QStringList keys;
    if (!workPasses) keys << work;
    if (!overPasses) keys << over;
    if (!employeesPass) keys << employees;
    return keys;
}

// Takes the result of counting the stored plans with this number: 0 changes nothing, 2 means
// taken, and -1 means the count failed. A missing number stays missing, as there was nothing to
// look up.
void PlanFindings::TakeNumberCount(qint32 count)
{
    if (number == Number::Missing || count == 0) return;
    number = count < 0 ? Number::CheckFailed : Number::Taken;
}

// The order here is the order of the messages: dates, number, quantities, and last that nothing is
// planned.
QStringList PlanFindings::Keys() const
{
    QStringList keys;
    if (datesWrong) keys << QStringLiteral("CheckFromToDate");
    switch (number) {
    case Number::Typed: break;
    case Number::Missing: keys << QStringLiteral("EnterNumber"); break;
    case Number::Taken: keys << QStringLiteral("ExistingNumber"); break;
    case Number::CheckFailed: keys << QStringLiteral("NumberCheckFailed"); break;
    }
    keys << quantityRefusals;
    if (nothingPlanned) keys << QStringLiteral("PlanningNoOrders");
    return keys;
}

// Works on the plan alone, without the database, so it can find a number missing but not taken;
// SavePlan adds that answer under its lock.
PlanFindings PlanChecks(const PlanData &plan)
{
    PlanFindings found;
    // Equal dates are refused too, so a plan cannot start and end on the same day.
    found.datesWrong = !plan.from.isValid() || !plan.to.isValid() || plan.from >= plan.to;
    if (plan.number.isEmpty()) found.number = PlanFindings::Number::Missing;
    bool planned = false;
    for (const PlanOrderRow &row : plan.orders) {
        const QString key = PlanQuantityRefusal(row.quantity, row.restQuantity);
        Currency q;
        if (!key.isEmpty()) {
            if (!found.quantityRefusals.contains(key)) found.quantityRefusals << key;
        } else if (Amount(row.quantity, q) && q > Currency()) {
            planned = true;
        }
    }
    // A refused row does not count as planned: when the only quantity entered is too large, both
    // its refusal and the missing orders are reported.
    found.nothingPlanned = !planned;
    return found;
}

// Only a completed save returns a plan key and the unblocked materials, and only a refused one
// returns refusals; after a failure all of them are empty.
PlanSaveResult SavePlan(const PlanData &plan)
{
    using namespace MivoDataBase;
    PlanSaveResult result;
    // Kept outside the body because RunSave returns only how the save ended, not the keys.
    QStringList refused;
    const MivoForms::SaveEnd end = MivoForms::RunSave({{QStringLiteral("CreateProductionPlan")}}, [&]() -> QStringList {
        // Cleared at the start so that nothing from an earlier run of this body is left in the
        // result.
        result.planId.clear();
        result.unblocked.clear();
        refused = PlanChecks(plan).Keys();
        for (const QString &key : PlanMaterialChecks(plan) + PlanTimeChecks(plan))
            if (!refused.contains(key)) refused << key;
        if (!refused.isEmpty()) return refused;
        try {
            // One plan number at a time: no other save can take it before this one commits.
            Db::Connection *conn = MivoCommon::GetOpenConnection();
            // The lock has to come before the count below. Otherwise two saves could both count 0
            // for the same number and both insert it.
            if (LockSet *locks = ActionLocks();
                conn && locks && !locks->take(conn, QStringLiteral("Planning"), LockSet::TableLock)) {
                RecordStatementFailure(conn, FailureRunTime);
                return {};
            }
            // Fresh findings for the number alone; an empty number was already refused above.
            PlanFindings stored;
            stored.TakeNumberCount(MivoForms::CountExistingNumber(QStringLiteral("Planning"), plan.number, QString()));
            if (stored.number != PlanFindings::Number::Typed) {
                refused = stored.Keys();
                return refused;
            }
            if (!StepAllowed(QStringLiteral("Planning"))) return {};
            RecordValues header;
            header.Set(QStringLiteral("Number"), plan.number);
            header.Set(QStringLiteral("FromDate"), Day(plan.from));
            header.Set(QStringLiteral("ToDate"), Day(plan.to));
            header.Set(QStringLiteral("StoreDate"), ActionDate);
            header.Set(QStringLiteral("WorkTime"), Written(plan.workTime));
            header.Set(QStringLiteral("OverTime"), Written(plan.overTime));
            header.Set(QStringLiteral("Finished"), QStringLiteral("False"));
            QString planId;
            if (!Insert(header, QStringLiteral("Planning"), &planId)) return {};
            std::vector<Currency> blocked;
            // Fills blocked, which SaveMaterials needs, so this step cannot move behind it.
            if (!StepAllowed(QStringLiteral("Block")) || !BlockStock(plan, planId, blocked, result.unblocked))
                return {};
            if (!StepAllowed(QStringLiteral("PlanningOrder")) || !SaveOrders(plan, planId)) return {};
            if (!StepAllowed(QStringLiteral("PlanningMaterials")) || !SaveMaterials(plan, planId, blocked)) return {};
            if (!StepAllowed(QStringLiteral("PlanningMachineTools")) || !SaveMachines(plan, planId)) return {};
            if (!StepAllowed(QStringLiteral("PlanningTimes")) || !SaveTimes(plan, planId)) return {};
            // A last look at the failure code, so that neither the warning nor the plan key is
            // given for an action that already failed.
            if (IsDBActionFailed()) return {};
            ShowUnblocked(result.unblocked);
            result.planId = planId;
        } catch (const std::exception &e) {
            // The exception ends here. It is logged and turned into a failure code, because the
            // empty list returned below would otherwise look like a finished save.
            MivoCommon::ReportError(QStringLiteral("PlanDoAction"), QStringLiteral("1"),
                                    QString::fromLocal8Bit(e.what()), QString(), false);
            Failed();
        }
        return {};
    });
    result.saved = end == MivoForms::SaveEnd::Saved;
    // The body may have filled both before the save ended in some other way, and a key must not be
    // returned for a plan that was not saved.
    if (!result.saved) {
        result.planId.clear();
        result.unblocked.clear();
    }
    if (end == MivoForms::SaveEnd::Refused) result.refusals = refused;
    return result;
}

// The hook stays in place for all later saves until it is replaced; an empty function removes it.
void SetPlanSaveStepHook(std::function<bool(const QString &step)> hook) { g_stepHook = std::move(hook); }

} // namespace MivoProduction
