#include "material_data/PlanNeeds.h"

#include "core/Numbers.h"
#include "common/Globals.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlLiterals.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace MivoDataBase {

namespace {

enum class NeedKind { Materials, MachinesTools, Times };
constexpr int NeedColumns = 16;
std::atomic<qint64> QueriesRun{0};

// One row of a plan as read, columns 1..16 (index 0 unused), and the
// sub-modules on its way from the product (the guard against plans that
// reach themselves).
struct WorkRow {
    QStringList cells;
    std::vector<QString> path;
};

struct Parent {
    QString id;
    Currency quantity;
    std::vector<QString> path;
    size_t owner; // the product whose needs it adds to
};

Currency Amount(const QString &text)
{
    Currency c;
    return MivoCommon::NumericCurrency(text, c) ? c : Currency();
}

// Whether a cell holds a number, and its amount (0 for a number too large
// to keep): what IsNumeric and Amount give, the text read once.
bool CellAmount(const QString &text, Currency &out)
{
    if (MivoCommon::NumericCurrency(text, out)) return true;
    out = Currency();
    return MivoCommon::IsNumeric(text);
}

QString InList(const QStringList &ids) { return u'(' + ids.join(QStringLiteral(", ")) + u')'; }

// The plan of every parent: its Product (kind 8) or SubModule (kind 10)
// row's OperationPlanID; "0" when the parent is missing, has no plan or is
// there twice. False when the read failed.
bool ReadPlans(const QStringList &ids, int parentKind, const QDateTime &date, QHash<QString, QString> &planOf)
{
    const QString table = parentKind == 10 ? QStringLiteral("SubModule") : QStringLiteral("Product");
    Db::Recordset rs;
    ++QueriesRun;
    if (!GetDBObjects(MainIndex, {table},
                      QStringLiteral("SELECT ObjectID, OperationPlanID FROM ") + table
                          + QStringLiteral(" WHERE ObjectID IN ") + InList(ids),
                      date, ViewAtDate, rs)
        || !rs.isOpen())
        return false;
    QHash<QString, int> seen;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString id = GetFieldValue(rs.field(0), QString());
        planOf[id] = GetFieldValue(rs.field(1), QStringLiteral("0"));
        ++seen[id];
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() != 1 || planOf.value(it.key()).isEmpty()) planOf[it.key()] = QStringLiteral("0");
    return true;
}

// One part of the union: the rows of one linked table (materials or
// machines and tools) whose master table is `master`.
QString LinkedPart(int part, NeedKind kind, const QString &link, const QString &master, int code, const QString &plans)
{
    const bool machines = link == QStringLiteral("OperationMachineTool");
    QString sql =
        QStringLiteral("SELECT ") + QString::number(part) + QStringLiteral(" AS Part, ")
        + QStringLiteral("OperationPlanRow.OperationPlanID AS OperationPlanID, ")
        + QStringLiteral("OperationPlanRow.ObjectID AS OperationPlanRowID, ") + link
        + QStringLiteral(".ObjectID AS OperationPlanMaterialID, ") + link
        + QStringLiteral(".MaterialID AS MaterialID, ") + link + QStringLiteral(".MaterialType AS MaterialType, ")
        + link + QStringLiteral(".UnitType AS UnitType, ")
        + (machines ? link + QStringLiteral(".TimeValue AS TimeValue, ") + link
                          + QStringLiteral(".TimeUnitType AS TimeUnitType, Operation.ObjectID AS OperationID, ")
                    : QStringLiteral("0 AS TimeValue, 0 AS TimeUnitType, "
                                     "OperationPlanRow.OperationID AS OperationID, "))
        + master + QStringLiteral(".Number AS MaterialNumber, ") + master + QStringLiteral(".Name AS MaterialName, ")
        + link + QStringLiteral(".Quantity AS Quantity");
    if (kind == NeedKind::Times) sql += QStringLiteral(", 0 AS Price, '' AS OperationNumber, '' AS OperationName");
    sql += QStringLiteral(" FROM ((") + link + QStringLiteral(" INNER JOIN Operation ON ") + link
           + QStringLiteral(".OperationID = Operation.ObjectID) INNER JOIN OperationPlanRow ON "
                            "OperationPlanRow.OperationID = Operation.ObjectID) INNER JOIN ")
           + master + QStringLiteral(" ON ") + link + QStringLiteral(".MaterialID = ") + master
           + QStringLiteral(".ObjectID WHERE OperationPlanRow.OperationPlanID IN ") + plans + QStringLiteral(" AND ")
           + link + QStringLiteral(".MaterialType = ") + QString::number(code);
    return sql;
}

// The rows of all the plans in one query, by plan, each plan's rows in the
// order of the parts (materials, then sub-modules). False when the query
// could not be run.
bool ReadPlanRows(const QStringList &plans, NeedKind kind, const QDateTime &date,
                  QHash<QString, std::vector<QStringList>> &rowsOf)
{
    const QString in = InList(plans);
    QStringList parts;
    QStringList tables = {QStringLiteral("Operation"), QStringLiteral("OperationPlanRow"),
                          QStringLiteral("OperationMaterial"), QStringLiteral("SubModule")};
    const QString material = QStringLiteral("OperationMaterial");
    switch (kind) {
    case NeedKind::Materials:
        tables << QStringLiteral("Article") << QStringLiteral("Consumable") << QStringLiteral("PackingMaterial");
        parts << LinkedPart(1, kind, material, QStringLiteral("Article"), 1, in)
              << LinkedPart(2, kind, material, QStringLiteral("Consumable"), 3, in)
              << LinkedPart(3, kind, material, QStringLiteral("PackingMaterial"), 4, in);
        break;
    case NeedKind::MachinesTools:
        tables << QStringLiteral("OperationMachineTool") << QStringLiteral("Machine") << QStringLiteral("Tool");
        parts << LinkedPart(1, kind, QStringLiteral("OperationMachineTool"), QStringLiteral("Machine"), 5, in)
              << LinkedPart(2, kind, QStringLiteral("OperationMachineTool"), QStringLiteral("Tool"), 11, in);
        break;
    case NeedKind::Times:
        parts << QStringLiteral("SELECT 0 AS Part, OperationPlanRow.OperationPlanID AS OperationPlanID, "
                                "OperationPlanRow.ObjectID AS OperationPlanRowID, 0 AS OperationPlanMaterialID, "
                                "0 AS MaterialID, 0 AS MaterialType, 0 AS UnitType, "
                                "Operation.EmployeeTime AS TimeValue, Operation.EmployeeTimeUnitType AS TimeUnitType, "
                                "OperationPlanRow.OperationID AS OperationID, '' AS MaterialNumber, "
                                "'' AS MaterialName, Operation.EmployeeCount AS Quantity, Operation.Price AS Price, "
                                "Operation.Number AS OperationNumber, Operation.Name AS OperationName "
                                "FROM Operation INNER JOIN OperationPlanRow ON "
                                "OperationPlanRow.OperationID = Operation.ObjectID "
                                "WHERE OperationPlanRow.OperationPlanID IN ")
                     + in;
        break;
    }
    // The sub-modules a plan consumes drive the expansion (in every kind:
    // the machines and tools of a sub-module count as well).
    parts << LinkedPart(9, kind == NeedKind::Times ? kind : NeedKind::Materials, material, QStringLiteral("SubModule"),
                        10, in);
    QString sql;
    for (const QString &p : parts)
        sql += (sql.isEmpty() ? QString() : QStringLiteral(" UNION ALL ")) + QStringLiteral("SELECT * FROM (") + p
               + QStringLiteral(") AS PlanPart");
    Db::Recordset rs;
    ++QueriesRun;
    if (!GetDBObjects(MainIndex, tables, sql, date, ViewAtDate, rs) || !rs.isOpen()) return false;
    const int fields = rs.fieldCount();
    std::vector<std::pair<int, QStringList>> rows;
    rows.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList cells(NeedColumns + 1);
        // Field 0 is the part; field k is column k + 1 (column 1 is the parent).
        for (int f = 1; f < fields && f + 1 <= NeedColumns; ++f) cells[f + 1] = GetFieldValue(rs.field(f), QString());
        rows.emplace_back(GetFieldValue(rs.field(0), QStringLiteral("0")).toInt(), cells);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &r : rows) rowsOf[r.second[2]].push_back(std::move(r.second));
    return true;
}

// Scales the amounts of a row read for one parent by its quantity.
void Scale(QStringList &cells, NeedKind kind, Currency quantity)
{
    Currency amount;
    if (CellAmount(cells[13], amount)) cells[13] = (amount * quantity).toString();
    if (kind == NeedKind::Materials) return;
    if (kind == NeedKind::Times && CellAmount(cells[14], amount)) cells[14] = (amount * quantity).toString();
    const Currency time = Amount(MivoCommon::NormalizeNumber(cells[8], false, QStringLiteral("0"))) * quantity;
    cells[8] = TimeInHours(time, MivoCommon::NormalizeNumber(cells[9], true, QStringLiteral("0")).toInt()).toString();
}

// Merges the rows read for one product into the caller's array by key.
void MergeNeeds(NeedKind kind, const std::vector<WorkRow> &work, MivoCommon::TextArray &needs, int matchMode)
{
    if (needs.UBound(1) < NeedColumns) needs.ReDim(NeedColumns, 0);
    auto keyOf = [matchMode](auto cell) {
        QString key = cell(5) + u'\x1f' + cell(6) + u'\x1f' + cell(7);
        if (matchMode == 2) key += u'\x1f' + cell(10);
        return key;
    };
    QHash<QString, int> rowOf;
    for (int r = needs.UBound(2); r >= 1; --r) rowOf[keyOf([&](int c) { return needs(c, r); })] = r;
    for (const WorkRow &w : work) {
        if (w.cells[6].toInt() == 10) continue;
        const QString key = keyOf([&](int c) { return w.cells[c]; });
        auto it = rowOf.find(key);
        if (it == rowOf.end()) {
            const int row = needs.UBound(2) + 1;
            needs.ReDimPreserve(needs.UBound(1), row);
            for (int c = 1; c <= NeedColumns && c <= needs.UBound(1); ++c) needs(c, row) = w.cells[c];
            rowOf.insert(key, row);
            continue;
        }
        const int row = it.value();
        for (int c : {13, 8, 14}) {
            if (c == 14 && kind != NeedKind::Times) continue;
            Currency add;
            if (CellAmount(w.cells[c], add)) needs(c, row) = (Amount(needs(c, row)) + add).toString();
        }
    }
}

// The needs of every product into needs[i], expanded level by level for all
// of them at once: each level of sub-modules reads the plans of its parents
// and their rows in one query each, whatever the number of products. Each
// product gets the rows of its own parents, level by level as when read
// alone. Nothing is merged when a read fails.
bool LoadNeeds(NeedKind kind, const QStringList &productIds, const QDateTime &date,
               std::vector<MivoCommon::TextArray> &needs, Currency quantity, bool noExpansion, int matchMode)
{
    std::vector<std::vector<WorkRow>> work(productIds.size());
    std::vector<Parent> parents;
    parents.reserve(productIds.size());
    for (qsizetype i = 0; i < productIds.size(); ++i)
        parents.push_back({IDToSQL(productIds.at(i)), quantity, {}, static_cast<size_t>(i)});
    int parentKind = 8;
    while (!parents.empty()) {
        QStringList ids;
        QSet<QString> listed;
        for (const Parent &p : parents)
            if (!listed.contains(p.id)) {
                listed.insert(p.id);
                ids << p.id;
            }
        QHash<QString, QString> planOf;
        if (!ReadPlans(ids, parentKind, date, planOf)) return false;
        QStringList plans;
        QSet<QString> planListed;
        for (const QString &id : ids) {
            const QString plan = IDToSQL(planOf.value(id, QStringLiteral("0")));
            if (plan != QStringLiteral("0") && !planListed.contains(plan)) {
                planListed.insert(plan);
                plans << plan;
            }
        }
        QHash<QString, std::vector<QStringList>> rowsOf;
        if (!plans.isEmpty() && !ReadPlanRows(plans, kind, date, rowsOf)) return false;

        std::vector<Parent> next;
        for (const Parent &p : parents) {
            const QString plan = IDToSQL(planOf.value(p.id, QStringLiteral("0")));
            if (plan == QStringLiteral("0")) continue;
            std::vector<QString> path = p.path;
            if (parentKind == 10) path.push_back(p.id);
            for (QStringList cells : rowsOf.value(plan)) {
                cells[1] = p.id;
                Scale(cells, kind, p.quantity);
                if (!noExpansion && cells[6].toInt() == 10) {
                    const QString sub = IDToSQL(cells[5]);
                    // A sub-module already on the way would expand forever.
                    if (std::find(path.begin(), path.end(), sub) == path.end())
                        next.push_back({sub, Amount(MivoCommon::NormalizeNumber(cells[13], false, QStringLiteral("1"))),
                                        path, p.owner});
                }
                work[p.owner].push_back({cells, path});
            }
        }
        if (noExpansion) break;
        parents = std::move(next);
        parentKind = 10;
    }
    needs.resize(work.size());
    for (size_t i = 0; i < work.size(); ++i) MergeNeeds(kind, work[i], needs[i], matchMode);
    return true;
}

bool LoadNeeds(NeedKind kind, const QString &productId, const QDateTime &date, MivoCommon::TextArray &needs,
               Currency quantity, bool noExpansion, int matchMode)
{
    std::vector<MivoCommon::TextArray> read(1);
    read.front() = std::move(needs);
    const bool ok = LoadNeeds(kind, QStringList{productId}, date, read, quantity, noExpansion, matchMode);
    needs = std::move(read.front());
    return ok;
}

} // namespace

qint64 PlanNeedsQueryCount() { return QueriesRun.load(); }

Currency TimeInHours(Currency amount, int unit)
{
    switch (unit) {
    case TimeUnitSecond: return Currency::fromDouble(amount.toDouble() / 3600.0);
    case TimeUnitMinute: return Currency::fromDouble(amount.toDouble() / 60.0);
    default: return amount;
    }
}

bool LoadPlanMaterialNeeds(const QString &productId, const QDateTime &date, MivoCommon::TextArray &needs,
                           Currency quantity, bool noExpansion, bool machinesAndTools, int matchMode)
{
    return LoadNeeds(machinesAndTools ? NeedKind::MachinesTools : NeedKind::Materials, productId, date, needs, quantity,
                     noExpansion, matchMode);
}

bool LoadPlanTimeNeeds(const QString &productId, const QDateTime &date, MivoCommon::TextArray &needs, Currency quantity,
                       bool noExpansion, int matchMode)
{
    return LoadNeeds(NeedKind::Times, productId, date, needs, quantity, noExpansion, matchMode);
}

bool LoadPlanMaterialNeedsOf(const QStringList &productIds, const QDateTime &date,
                             std::vector<MivoCommon::TextArray> &needs, Currency quantity, bool noExpansion,
                             bool machinesAndTools, int matchMode)
{
    return LoadNeeds(machinesAndTools ? NeedKind::MachinesTools : NeedKind::Materials, productIds, date, needs,
                     quantity, noExpansion, matchMode);
}

bool LoadPlanTimeNeedsOf(const QStringList &productIds, const QDateTime &date,
                         std::vector<MivoCommon::TextArray> &needs, Currency quantity, bool noExpansion, int matchMode)
{
    return LoadNeeds(NeedKind::Times, productIds, date, needs, quantity, noExpansion, matchMode);
}

Currency GetWorkHours(const QDateTime &first, const QDateTime &last)
{
    if (!first.isValid() || !last.isValid()) return Currency();
    const QString sql = QStringLiteral("SELECT SUM(WorkHours) AS WorkHours FROM MivoCalendar WHERE WorkDate BETWEEN ")
                        + DayToSQL(first, false, MainIndex) + QStringLiteral(" AND ") + DayToSQL(last, true, MainIndex);
    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, {QStringLiteral("MivoCalendar")}, sql, MivoCommon::EmptyDate(), ViewAtDate, rs)
        || !rs.isOpen() || rs.eof())
        return Currency();
    return Amount(GetFieldValue(rs.field(0), QStringLiteral("0")));
}

} // namespace MivoDataBase
