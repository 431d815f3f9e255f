#include "material_data/PlanNeeds.h"

#include "core/Numbers.h"
#include "common/Globals.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/ResultCells.h"
#include "database/SqlLiterals.h"
#include "platform/DbTypes.h"
#include "platform/Recordset.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

namespace MivoDataBase {

namespace {

enum class NeedKind { Materials, MachinesTools, Times };
constexpr int NeedColumns = 16;
// The part of a plan's rows that lists the sub-modules it consumes.
constexpr int SubModulePart = 9;
std::atomic<qint64> QueriesRun{0};

// One row of a plan as read, with the amounts its scaling starts from,
// read once for every parent that shares the plan.
struct PlanRow {
    std::array<NeedCell, NeedColumns + 1> cells;
    bool numeric[2] = {false, false}; // cells 13 and 14
    Currency amount[2];
    Currency time; // cell 8
    int unit = 0;  // cell 9
};

// One need of a product: a plan's row for one parent, its cells those of
// the plan's row (shared by every parent) but for column 1, the parent, and
// the amounts of cells 13, 8 and 14 as scaled where scaling writes them
// (known).
struct WorkRow {
    const PlanRow *row = nullptr;
    NeedCell parent;
    Currency scaled[3];
    bool known[3] = {false, false, false};
    // The text of column c (1..16) as the need has it.
    QString cell(int c) const
    {
        if (c == 1) return parent.Text();
        const int a = c == 13 ? 0 : c == 8 ? 1 : c == 14 ? 2 : -1;
        return a >= 0 && known[a] ? scaled[a].toString() : row->cells[static_cast<size_t>(c)].Text();
    }
};

// A sub-module on the way from a product, after the one before it (none
// for the first).
struct PathStep {
    QString id;
    const PathStep *before;
};

struct Parent {
    QString id;
    NeedCell cell; // the id as a need's cell 1
    Currency quantity;
    // The last of the sub-modules on its way from the product (the guard
    // against plans that reach themselves); none for a product.
    const PathStep *path;
    size_t owner; // the product whose needs it adds to
};

// Whether the text is digits with at most one point inside and an optional
// minus sign, short enough to be read as a finite double.
bool PlainNumber(const QString &text)
{
    const qsizetype size = text.size();
    if (size == 0 || size > 24) return false;
    qsizetype i = text.at(0) == u'-' ? 1 : 0;
    bool digitBefore = false, point = false, digitAfter = false;
    for (; i < size; ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch >= u'0' && ch <= u'9')
            (point ? digitAfter : digitBefore) = true;
        else if (ch == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digitBefore && (!point || digitAfter);
}

// The amount of a need's cell, in the canonical form the needs hold on every
// desktop: a plain number ("-12.5") is read from its digits at once,
// ProgramCurrency reads any other.
bool ProgramCellAmount(const QString &text, Currency &out)
{
    if (PlainNumber(text) && Currency::parse(text, out)) return true;
    return MivoCommon::ProgramCurrency(text, out);
}

// The amount of a cell's text; 0 for a text that is no number.
Currency Amount(const QString &text)
{
    Currency c;
    return ProgramCellAmount(text, c) ? c : Currency();
}

// Whether a cell holds a number, and its amount (0 for a number too large
// to keep), the text read once.
bool CellAmount(const QString &text, Currency &out)
{
    if (ProgramCellAmount(text, out)) return true;
    out = Currency();
    return MivoCommon::IsProgramNumber(text);
}

// The amount of a cell's text (0 for a number too large to keep); the
// fallback's for a text that is no number.
Currency AmountOr(const QString &text, const QString &fallback)
{
    Currency c;
    return CellAmount(text, c) ? c : Amount(fallback);
}

// Whether the cell is a whole number within the one limit of an amount: its
// amount is the number, as Currency::parse reads its digits.
bool PlainWhole(const NeedCell &cell)
{
    return cell.isWhole && cell.whole < Currency::Limit && cell.whole > -Currency::Limit;
}

// CellAmount of the cell's text, a whole number taken as it is.
bool CellAmount(const NeedCell &cell, Currency &out)
{
    if (PlainWhole(cell)) {
        out = Currency::fromInt(cell.whole);
        return true;
    }
    return CellAmount(cell.Text(), out);
}

// AmountOr of the cell's text, a whole number taken as it is.
Currency AmountOr(const NeedCell &cell, const QString &fallback)
{
    if (PlainWhole(cell)) return Currency::fromInt(cell.whole);
    return AmountOr(cell.Text(), fallback);
}

// The time unit of the cell: its text rounded to a whole number of 32 bits
// (0 beyond them, or for no number); a whole number its own.
int UnitOf(const NeedCell &cell)
{
    if (cell.isWhole)
        return cell.whole >= std::numeric_limits<qint32>::min() && cell.whole <= std::numeric_limits<qint32>::max()
                   ? static_cast<int>(cell.whole)
                   : 0;
    const QString unit = cell.Text();
    return PlainNumber(unit) && !unit.contains(u'.') && unit.size() <= 9 ? unit.toInt()
                                                                         : MivoCommon::ProgramWholeNumber(unit, 0);
}

// Whether a sum is kept as its amount while it is added to: its text,
// written by Currency::toString, reads back as the same amount through
// CellAmount and Amount, and it lies within the one limit of an amount. A
// sum past the limit is kept as its text.
bool ReadsBack(Currency amount) { return amount.withinLimit(); }

// QString::number(value), written without the locale's machinery.
QString DigitsOf(qlonglong value)
{
    char16_t digits[24];
    int at = 24;
    // In unsigned arithmetic, so that the smallest value has its digits too.
    unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits[--at] = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) digits[--at] = u'-';
    return QString(reinterpret_cast<const QChar *>(digits + at), 24 - at);
}

// DigitsOf(value); the texts of the small numbers, most of the types, units
// and amounts of the plans' rows, kept in one static table for the whole
// run: a text of it has no count of its users, so that copying and
// releasing it, on every cell it fills, costs nothing.
QString WholeNumberText(qlonglong value)
{
    constexpr int Shared = 1024;
    struct Table {
        char16_t digits[Shared * 4];
        quint16 at[Shared];
        quint8 size[Shared];
    };
    static const Table table = [] {
        Table t{};
        int at = 0;
        for (int i = 0; i < Shared; ++i) {
            const QString text = DigitsOf(i);
            t.at[i] = static_cast<quint16>(at);
            t.size[i] = static_cast<quint8>(text.size());
            for (QChar c : text) t.digits[at++] = c.unicode();
        }
        return t;
    }();
    if (value < 0 || value >= Shared) return DigitsOf(value);
    const auto i = static_cast<size_t>(value);
    return QString::fromRawData(reinterpret_cast<const QChar *>(table.digits + table.at[i]), table.size[i]);
}

// FieldValueText(type, value, fallback), a whole number written here.
QString CellText(int type, const QVariant &value, const QString &fallback)
{
    const int id = value.metaType().id();
    if ((id == QMetaType::Int || id == QMetaType::LongLong) && type != Db::adBoolean && !Db::isDateType(type)
        && !value.isNull())
        return WholeNumberText(id == QMetaType::Int ? *static_cast<const int *>(value.constData())
                                                    : *static_cast<const qlonglong *>(value.constData()));
    return MivoDataBase::FieldValueText(type, value, fallback);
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
    seen.reserve(rs.rawRowCount());
    const int idType = rs.column(0).type, planType = rs.column(1).type;
    const QString noPlan = QStringLiteral("0");
    for (int r = 0, count = rs.rawRowCount(); r < count; ++r) {
        const QString id = CellText(idType, rs.rawValue(r, 0), QString());
        planOf[id] = CellText(planType, rs.rawValue(r, 1), noPlan);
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

// A master table of a linked table's rows: the rows of the material type
// `code` name their material in it and are numbered `part`.
struct Master {
    QString table;
    int code;
    int part;
};

// The rows of one linked table for all its masters at once, with the
// columns of the times: what the union of LinkedPart's parts of the masters
// gives (a row whose material is not in its master is left out), the plans'
// rows and operations walked once for all the masters.
QString MastersPart(const QString &link, const std::vector<Master> &masters, const QString &plans)
{
    const bool machines = link == QStringLiteral("OperationMachineTool");
    const QString type = link + QStringLiteral(".MaterialType");
    auto byType = [&](const auto &what) {
        QString sql = QStringLiteral("CASE ") + type;
        for (const Master &m : masters)
            sql += QStringLiteral(" WHEN ") + QString::number(m.code) + QStringLiteral(" THEN ") + what(m);
        return sql + QStringLiteral(" END");
    };
    QString sql =
        QStringLiteral("SELECT ") + byType([](const Master &m) { return QString::number(m.part); })
        + QStringLiteral(" AS Part, OperationPlanRow.OperationPlanID AS OperationPlanID, "
                         "OperationPlanRow.ObjectID AS OperationPlanRowID, ")
        + link + QStringLiteral(".ObjectID AS OperationPlanMaterialID, ") + link
        + QStringLiteral(".MaterialID AS MaterialID, ") + type + QStringLiteral(" AS MaterialType, ") + link
        + QStringLiteral(".UnitType AS UnitType, ")
        + (machines ? link + QStringLiteral(".TimeValue AS TimeValue, ") + link
                          + QStringLiteral(".TimeUnitType AS TimeUnitType, Operation.ObjectID AS OperationID, ")
                    : QStringLiteral("0 AS TimeValue, 0 AS TimeUnitType, "
                                     "OperationPlanRow.OperationID AS OperationID, "))
        + byType([](const Master &m) { return m.table + QStringLiteral(".Number"); })
        + QStringLiteral(" AS MaterialNumber, ")
        + byType([](const Master &m) { return m.table + QStringLiteral(".Name"); })
        + QStringLiteral(" AS MaterialName, ") + link
        + QStringLiteral(".Quantity AS Quantity, 0 AS Price, '' AS OperationNumber, '' AS OperationName FROM ");
    QString from = QStringLiteral("((") + link + QStringLiteral(" INNER JOIN Operation ON ") + link
                   + QStringLiteral(".OperationID = Operation.ObjectID) INNER JOIN OperationPlanRow ON "
                                    "OperationPlanRow.OperationID = Operation.ObjectID)");
    QString found;
    for (const Master &m : masters) {
        const QString is = type + QStringLiteral(" = ") + QString::number(m.code);
        from = u'(' + from + QStringLiteral(" LEFT JOIN ") + m.table + QStringLiteral(" ON ") + m.table
               + QStringLiteral(".ObjectID = ") + link + QStringLiteral(".MaterialID AND ") + is + u')';
        found += (found.isEmpty() ? QString() : QStringLiteral(" OR ")) + u'(' + is + QStringLiteral(" AND ") + m.table
                 + QStringLiteral(".ObjectID IS NOT NULL)");
    }
    return sql + from + QStringLiteral(" WHERE OperationPlanRow.OperationPlanID IN ") + plans + QStringLiteral(" AND (")
           + found + u')';
}

// The rows a level's plans give: for each kind asked for, its rows by plan;
// and the sub-modules each plan consumes, whatever the kind.
struct LevelRows {
    // The rows read, never moved once read: the rows by plan point into it.
    std::vector<PlanRow> rows;
    // By the plan's key (the rows' cell 2).
    std::vector<QHash<NeedCell, std::vector<PlanRow *>>> rowsOf; // by the index of the kind
    QHash<NeedCell, std::vector<PlanRow *>> subModulesOf;
};

// The parts of the union that read one kind's rows; numbered from `first`
// in the order their rows are kept. wide: every part with the columns of the
// times (price and operation), so that the parts of several kinds make one
// union.
void KindParts(NeedKind kind, int first, bool wide, const QString &in, QStringList &parts, QStringList &tables)
{
    const QString material = QStringLiteral("OperationMaterial");
    const NeedKind columns = wide ? NeedKind::Times : kind;
    switch (kind) {
    case NeedKind::Materials:
        tables << QStringLiteral("Article") << QStringLiteral("Consumable") << QStringLiteral("PackingMaterial");
        parts << LinkedPart(first, columns, material, QStringLiteral("Article"), 1, in)
              << LinkedPart(first + 1, columns, material, QStringLiteral("Consumable"), 3, in)
              << LinkedPart(first + 2, columns, material, QStringLiteral("PackingMaterial"), 4, in);
        break;
    case NeedKind::MachinesTools:
        tables << QStringLiteral("OperationMachineTool") << QStringLiteral("Machine") << QStringLiteral("Tool");
        parts << LinkedPart(first, columns, QStringLiteral("OperationMachineTool"), QStringLiteral("Machine"), 5, in)
              << LinkedPart(first + 1, columns, QStringLiteral("OperationMachineTool"), QStringLiteral("Tool"), 11, in);
        break;
    case NeedKind::Times:
        parts << QStringLiteral("SELECT ") + QString::number(first)
                     + QStringLiteral(
                         " AS Part, OperationPlanRow.OperationPlanID AS OperationPlanID, "
                         "OperationPlanRow.ObjectID AS OperationPlanRowID, 0 AS OperationPlanMaterialID, "
                         "0 AS MaterialID, 0 AS MaterialType, 0 AS UnitType, "
                         "Operation.EmployeeTime AS TimeValue, Operation.EmployeeTimeUnitType AS "
                         "TimeUnitType, OperationPlanRow.OperationID AS OperationID, '' AS MaterialNumber, "
                         "'' AS MaterialName, Operation.EmployeeCount AS Quantity, Operation.Price AS "
                         "Price, Operation.Number AS OperationNumber, Operation.Name AS OperationName "
                         "FROM Operation INNER JOIN OperationPlanRow ON "
                         "OperationPlanRow.OperationID = Operation.ObjectID "
                         "WHERE OperationPlanRow.OperationPlanID IN ")
                     + in;
        break;
    }
}

// The rows of all the plans for all the kinds in one query, by kind and
// plan, each plan's rows of a kind in the order of the kind's parts; the
// sub-modules the plans consume apart. False when the query could not be run.
bool ReadPlanRows(const QStringList &plans, const std::vector<NeedKind> &kinds, const QDateTime &date, LevelRows &level)
{
    const QString in = InList(plans);
    QStringList parts;
    QStringList tables = {QStringLiteral("Operation"), QStringLiteral("OperationPlanRow"),
                          QStringLiteral("OperationMaterial"), QStringLiteral("SubModule")};
    const bool wide = std::find(kinds.begin(), kinds.end(), NeedKind::Times) != kinds.end();
    if (kinds.size() == 1) {
        // The parts of the kind are numbered from 10.
        KindParts(kinds.front(), 10, wide, in, parts, tables);
        // The sub-modules a plan consumes drive the expansion (in every kind:
        // the machines and tools of a sub-module count as well).
        parts << LinkedPart(SubModulePart, wide ? NeedKind::Times : NeedKind::Materials,
                            QStringLiteral("OperationMaterial"), QStringLiteral("SubModule"), 10, in);
    } else {
        // Several kinds: each linked table walked once for all its masters,
        // the sub-modules with the materials; the parts of the kind at index
        // k numbered from 10 * (k + 1) as above.
        std::vector<Master> materials, machines;
        for (size_t k = 0; k < kinds.size(); ++k) {
            const int first = 10 * static_cast<int>(k + 1);
            if (kinds[k] == NeedKind::Materials) {
                tables << QStringLiteral("Article") << QStringLiteral("Consumable")
                       << QStringLiteral("PackingMaterial");
                materials.push_back({QStringLiteral("Article"), 1, first});
                materials.push_back({QStringLiteral("Consumable"), 3, first + 1});
                materials.push_back({QStringLiteral("PackingMaterial"), 4, first + 2});
            } else if (kinds[k] == NeedKind::MachinesTools) {
                tables << QStringLiteral("OperationMachineTool") << QStringLiteral("Machine") << QStringLiteral("Tool");
                machines.push_back({QStringLiteral("Machine"), 5, first});
                machines.push_back({QStringLiteral("Tool"), 11, first + 1});
            } else {
                KindParts(kinds[k], first, true, in, parts, tables);
            }
        }
        materials.push_back({QStringLiteral("SubModule"), 10, SubModulePart});
        parts << MastersPart(QStringLiteral("OperationMaterial"), materials, in);
        if (!machines.empty()) parts << MastersPart(QStringLiteral("OperationMachineTool"), machines, in);
    }
    QString sql;
    for (const QString &p : parts)
        sql += (sql.isEmpty() ? QString() : QStringLiteral(" UNION ALL ")) + QStringLiteral("SELECT * FROM (") + p
               + QStringLiteral(") AS PlanPart");
    Db::Recordset rs;
    ++QueriesRun;
    if (!GetDBObjects(MainIndex, tables, sql, date, ViewAtDate, rs) || !rs.isOpen()) return false;
    const int fields = rs.fieldCount();
    // Each field read once into its type: a whole number (the keys, types
    // and units, most amounts) is kept as the number; a text (the numbers
    // and names of materials and operations) is made once for all the rows
    // that bring it, a real once for all the rows of its value. The cells
    // are the program's: numbers in the canonical form.
    ResultCells<NeedCell> resultCells(rs, QChar(u'.'));
    // The rows by part, in the order read: each plan's rows of a kind are
    // kept part after part.
    const int count = rs.rawRowCount();
    std::vector<PlanRow> &read = level.rows;
    read.reserve(static_cast<size_t>(count));
    // The part of each row read.
    std::vector<int> partOf;
    partOf.reserve(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
        const QVariant &partValue = rs.rawValue(r, 0);
        const int part = partValue.metaType().id() == QMetaType::LongLong
                             ? static_cast<int>(*static_cast<const qlonglong *>(partValue.constData()))
                             : partValue.toInt();
        const bool subModule = part == SubModulePart;
        const size_t k = subModule ? 0 : static_cast<size_t>(part / 10 - 1);
        if (!subModule && k >= kinds.size()) continue;
        const NeedKind kind = subModule ? NeedKind::Materials : kinds[k];
        PlanRow &row = read.emplace_back();
        auto &cells = row.cells;
        // Field 0 is the part; field k is column k + 1 (column 1 is the parent).
        // A sub-module's row only leads on to its plan: its plan, key, type
        // and quantity are all that is read of it. The rows of materials and
        // of machines and tools end with the quantity.
        if (subModule) {
            for (int f : {1, 4, 5, 12})
                if (f < fields) cells[static_cast<size_t>(f + 1)] = resultCells.at(r, f);
        } else {
            const int last = kind == NeedKind::Times ? NeedColumns - 1 : 12;
            for (int f = 1; f < fields && f <= last; ++f) cells[static_cast<size_t>(f + 1)] = resultCells.at(r, f);
        }
        row.numeric[0] = CellAmount(cells[13], row.amount[0]);
        if (kind == NeedKind::Times) row.numeric[1] = CellAmount(cells[14], row.amount[1]);
        if (kind != NeedKind::Materials) {
            row.time = AmountOr(cells[8], QStringLiteral("0"));
            row.unit = UnitOf(cells[9]);
        }
        partOf.push_back(part);
    }
    level.rowsOf.resize(kinds.size());
    // By part, each in the order read.
    std::vector<size_t> order(read.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&partOf](size_t a, size_t b) { return partOf[a] < partOf[b]; });
    for (size_t i : order) {
        const int part = partOf[i];
        auto &into = part == SubModulePart ? level.subModulesOf : level.rowsOf[static_cast<size_t>(part / 10 - 1)];
        into[read[i].cells[2]].push_back(&read[i]);
    }
    return true;
}

// Scales the amounts of a plan's row for one parent by its quantity into
// the parent's work row.
void Scale(const PlanRow &row, WorkRow &work, NeedKind kind, Currency quantity)
{
    if (row.numeric[0]) {
        work.scaled[0] = row.amount[0] * quantity;
        work.known[0] = true;
    }
    if (kind == NeedKind::Materials) return;
    if (kind == NeedKind::Times && row.numeric[1]) {
        work.scaled[2] = row.amount[1] * quantity;
        work.known[2] = true;
    }
    work.scaled[1] = TimeInHours(row.time * quantity, row.unit);
    work.known[1] = true;
}

// What a read row adds to its amount a (cell c) of the row it merges into:
// its scaled amount while that reads back as its text, else its cell's text;
// false when it adds nothing there (cell 14 sums for times only).
bool AddedAmount(const WorkRow &w, int a, int c, NeedKind kind, Currency &add)
{
    if (c == 14 && kind != NeedKind::Times) return false;
    if (w.known[a] && ReadsBack(w.scaled[a])) {
        add = w.scaled[a];
        return true;
    }
    return CellAmount(w.cell(c), add);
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
    // The amount of cells 13, 8 and 14 of the rows written here, while their
    // text reads back as it (see ReadsBack); the text is written at the end.
    struct Sum {
        Currency amount[3];
        bool known[3] = {false, false, false};
        bool pending[3] = {false, false, false};
    };
    std::vector<Sum> sums(needs.UBound(2) + 1);
    static constexpr int AmountCells[3] = {13, 8, 14};
    for (const WorkRow &w : work) {
        const QString key = keyOf([&](int c) { return w.cell(c); });
        auto it = rowOf.find(key);
        if (it == rowOf.end()) {
            const int row = needs.UBound(2) + 1;
            needs.ReDimPreserve(needs.UBound(1), row);
            for (int c = 1; c <= NeedColumns && c <= needs.UBound(1); ++c) needs(c, row) = w.cell(c);
            rowOf.insert(key, row);
            Sum sum;
            for (int a = 0; a < 3; ++a)
                if (w.known[a] && ReadsBack(w.scaled[a])) {
                    sum.amount[a] = w.scaled[a];
                    sum.known[a] = true;
                }
            sums.resize(row + 1);
            sums[row] = sum;
            continue;
        }
        const int row = it.value();
        for (int a = 0; a < 3; ++a) {
            const int c = AmountCells[a];
            Currency add;
            if (!AddedAmount(w, a, c, kind, add)) continue;
            Sum &sum = sums[row];
            const Currency total = (sum.known[a] ? sum.amount[a] : Amount(needs(c, row))) + add;
            sum.amount[a] = total;
            sum.known[a] = ReadsBack(total);
            // A sum that would not read back is written at once: the next
            // addition reads it from its cell.
            sum.pending[a] = sum.known[a];
            if (!sum.known[a]) needs(c, row) = total.toString();
        }
    }
    for (size_t row = 1; row < sums.size(); ++row)
        for (int a = 0; a < 3; ++a)
            if (sums[row].pending[a]) needs(AmountCells[a], static_cast<int>(row)) = sums[row].amount[a].toString();
}

// A key of cells shared with a plan's row: nothing is written to compare
// them.
struct CellsKey {
    const NeedCell *cells[4];
    bool operator==(const CellsKey &other) const
    {
        for (int i = 0; i < 4; ++i)
            if (*cells[i] != *other.cells[i]) return false;
        return true;
    }
};

size_t qHash(const CellsKey &key, size_t seed = 0)
{
    for (const NeedCell *cell : key.cells) seed = qHashMulti(seed, *cell);
    return seed;
}

// What MergeNeeds gives of the rows read for one product into an empty
// array, as rows with the amounts of cells 13, 8 and 14 as read from them:
// the sums kept as amounts where their text reads back as them, else read
// from the text. Without amountTexts a cell whose amount is kept as such is
// not written (it keeps the plan's row's).
std::vector<PlanNeed> MergeRows(NeedKind kind, const std::vector<WorkRow> &work, int matchMode, bool amountTexts)
{
    static constexpr int AmountCells[3] = {13, 8, 14};
    static const NeedCell none;
    auto keyOf = [matchMode](const WorkRow &w) {
        const auto &cells = w.row->cells;
        return CellsKey{{&cells[5], &cells[6], &cells[7], matchMode == 2 ? &cells[10] : &none}};
    };
    std::vector<PlanNeed> rows;
    // Whether a row's amount is its cell's text read (known) and whether the
    // text is still to be written from it (pending).
    struct Sum {
        bool known[3] = {false, false, false};
        bool pending[3] = {false, false, false};
    };
    std::vector<Sum> sums;
    rows.reserve(work.size());
    sums.reserve(work.size());
    QHash<CellsKey, size_t> rowOf;
    rowOf.reserve(static_cast<qsizetype>(work.size()));
    for (const WorkRow &w : work) {
        const CellsKey key = keyOf(w);
        auto it = rowOf.constFind(key);
        if (it == rowOf.cend()) {
            rowOf.insert(key, rows.size());
            // The plan's row's cells, with the parent's and the scaled ones.
            PlanNeed &need = rows.emplace_back();
            need.cells = w.row->cells;
            if (!(need.cells[1] == w.parent)) need.cells[1] = w.parent;
            // An amount kept as such has its text written at the end.
            Sum &sum = sums.emplace_back();
            for (int a = 0; a < 3; ++a) {
                if (!w.known[a]) continue;
                if (ReadsBack(w.scaled[a])) {
                    need.amounts[a] = w.scaled[a];
                    sum.known[a] = true;
                    sum.pending[a] = true;
                } else {
                    need.cells[AmountCells[a]] = NeedCell::Of(w.scaled[a].toString());
                }
            }
            continue;
        }
        PlanNeed &need = rows[it.value()];
        Sum &sum = sums[it.value()];
        for (int a = 0; a < 3; ++a) {
            const int c = AmountCells[a];
            Currency add;
            if (!AddedAmount(w, a, c, kind, add)) continue;
            const Currency total = (sum.known[a] ? need.amounts[a] : Amount(need.cell(c))) + add;
            need.amounts[a] = total;
            sum.known[a] = ReadsBack(total);
            sum.pending[a] = sum.known[a];
            if (!sum.known[a]) need.cells[c] = NeedCell::Of(total.toString());
        }
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        PlanNeed &need = rows[r];
        for (int a = 0; a < 3; ++a) {
            const int c = AmountCells[a];
            if (sums[r].pending[a] && amountTexts) need.cells[c] = NeedCell::Of(need.amounts[a].toString());
            if (sums[r].known[a])
                need.numeric[a] = true;
            else
                need.numeric[a] = ProgramCellAmount(need.cell(c).trimmed(), need.amounts[a]);
        }
    }
    return rows;
}

// The rows of the plans read, and the work rows made of them: of each kind,
// by product, in the order they are merged.
struct Expansion {
    // The work rows point into the rows read: every level's are kept.
    std::deque<LevelRows> levels;
    std::vector<std::vector<std::vector<WorkRow>>> work;
};

// The needs of every product, expanded level by level for all of them at
// once: each level of sub-modules reads the plans of its parents and their
// rows in one query each, whatever the number of products. Each product gets
// the rows of its own parents, level by level as when read alone. False when
// a read failed.
bool Expand(const std::vector<NeedKind> &kinds, const QStringList &productIds, const QDateTime &date, Currency quantity,
            bool noExpansion, Expansion &expansion)
{
    std::deque<LevelRows> &levels = expansion.levels;
    auto &work = expansion.work;
    work.assign(kinds.size(), std::vector<std::vector<WorkRow>>(productIds.size()));
    std::vector<Parent> parents;
    parents.reserve(productIds.size());
    for (qsizetype i = 0; i < productIds.size(); ++i) {
        const QString id = IDToSQL(productIds.at(i));
        parents.push_back({id, NeedCell::Of(id), quantity, nullptr, static_cast<size_t>(i)});
    }
    // The steps of the parents' ways, shared by all the parents after them.
    std::deque<PathStep> steps;
    int parentKind = 8;
    while (!parents.empty()) {
        QStringList ids;
        QSet<QString> listed;
        listed.reserve(static_cast<qsizetype>(parents.size()));
        for (const Parent &p : parents)
            if (!listed.contains(p.id)) {
                listed.insert(p.id);
                ids << p.id;
            }
        QHash<QString, QString> planOf;
        planOf.reserve(ids.size());
        if (!ReadPlans(ids, parentKind, date, planOf)) return false;
        QStringList plans;
        QSet<QString> planListed;
        planListed.reserve(ids.size());
        for (const QString &id : ids) {
            const QString plan = IDToSQL(planOf.value(id, QStringLiteral("0")));
            planOf[id] = plan;
            if (plan != QStringLiteral("0") && !planListed.contains(plan)) {
                planListed.insert(plan);
                plans << plan;
            }
        }
        LevelRows &level = levels.emplace_back();
        level.rowsOf.resize(kinds.size());
        if (!plans.isEmpty() && !ReadPlanRows(plans, kinds, date, level)) return false;

        std::vector<Parent> next;
        for (const Parent &p : parents) {
            const QString plan = planOf.value(p.id, QStringLiteral("0"));
            if (plan == QStringLiteral("0")) continue;
            const NeedCell planCell = NeedCell::Of(plan);
            for (size_t k = 0; k < kinds.size(); ++k) {
                const auto rows = level.rowsOf[k].find(planCell);
                if (rows == level.rowsOf[k].end()) continue;
                for (PlanRow *row : *rows) {
                    // The row's column 1 is its first parent: the needs of
                    // that parent share the row's cells (see MergeRows).
                    NeedCell &first = row->cells[1];
                    if (!first.isWhole && first.text.isNull()) first = p.cell;
                    WorkRow w;
                    w.row = row;
                    w.parent = p.cell;
                    Scale(*row, w, kinds[k], p.quantity);
                    work[k][p.owner].push_back(std::move(w));
                }
            }
            // A sub-module is never a need of its own: it only adds the
            // needs of its plan, for its quantity.
            const auto subModules = level.subModulesOf.constFind(planCell);
            if (noExpansion || subModules == level.subModulesOf.cend()) continue;
            const PathStep *path = parentKind == 10 ? &steps.emplace_back(PathStep{p.id, p.path}) : p.path;
            for (const PlanRow *subModule : *subModules) {
                const PlanRow &row = *subModule;
                const QString sub = IDToSQL(row.cells[5].Text());
                // A sub-module already on the way would expand forever.
                bool onTheWay = false;
                for (const PathStep *step = path; step && !onTheWay; step = step->before) onTheWay = step->id == sub;
                if (onTheWay) continue;
                Currency quantity = row.amount[0] * p.quantity;
                // Else the quantity cell as scaling leaves it, read as a number.
                if (!row.numeric[0] || !ReadsBack(quantity))
                    quantity =
                        AmountOr(row.numeric[0] ? quantity.toString() : row.cells[13].Text(), QStringLiteral("1"));
                next.push_back({sub, NeedCell::Of(sub), quantity, path, p.owner});
            }
        }
        if (noExpansion) break;
        parents = std::move(next);
        parentKind = 10;
    }
    return true;
}

// The needs of every product into needs[i] (see Expand), merged into the
// arrays by key. Nothing is merged when a read fails.
bool LoadNeeds(const std::vector<NeedKind> &kinds, const std::vector<int> &matchModes, const QStringList &productIds,
               const QDateTime &date, const std::vector<std::vector<MivoCommon::TextArray> *> &needs, Currency quantity,
               bool noExpansion)
{
    Expansion expansion;
    if (!Expand(kinds, productIds, date, quantity, noExpansion, expansion)) return false;
    const auto &work = expansion.work;
    for (size_t k = 0; k < kinds.size(); ++k) {
        std::vector<MivoCommon::TextArray> &into = *needs[k];
        into.resize(productIds.size());
        for (size_t i = 0; i < into.size(); ++i) MergeNeeds(kinds[k], work[k][i], into[i], matchModes[k]);
    }
    return true;
}

bool LoadNeeds(NeedKind kind, const QStringList &productIds, const QDateTime &date,
               std::vector<MivoCommon::TextArray> &needs, Currency quantity, bool noExpansion, int matchMode)
{
    return LoadNeeds({kind}, {matchMode}, productIds, date, {&needs}, quantity, noExpansion);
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

NeedCell NeedCell::Of(const QString &text)
{
    // The digits DigitsOf writes: an optional minus, no leading zero, no "-0".
    const qsizetype size = text.size();
    if (size == 0 || size > 20) return {0, text, false};
    const qsizetype first = text.at(0) == u'-' ? 1 : 0;
    if (first == size || (text.at(first) == u'0' && (size > 1))) return {0, text, false};
    for (qsizetype i = first; i < size; ++i)
        if (text.at(i) < u'0' || text.at(i) > u'9') return {0, text, false};
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok ? Whole(value) : NeedCell{0, text, false};
}

QString NeedCell::Text() const { return isWhole ? WholeNumberText(whole) : text; }

QStringList PlanNeed::Cells() const
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(cells.size()));
    for (const NeedCell &c : cells) texts << c.Text();
    return texts;
}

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

bool LoadPlanNeedsOfAllKinds(const QStringList &productIds, const QDateTime &date,
                             std::vector<MivoCommon::TextArray> &materials,
                             std::vector<MivoCommon::TextArray> &machinesAndTools,
                             std::vector<MivoCommon::TextArray> &times, Currency quantity)
{
    return LoadNeeds({NeedKind::Materials, NeedKind::MachinesTools, NeedKind::Times}, {1, 1, 2}, productIds, date,
                     {&materials, &machinesAndTools, &times}, quantity, false);
}

bool LoadPlanNeedRowsOfAllKinds(const QStringList &productIds, const QDateTime &date,
                                std::vector<std::vector<PlanNeed>> (&needs)[3], Currency quantity, bool amountTexts)
{
    static const std::vector<NeedKind> kinds = {NeedKind::Materials, NeedKind::MachinesTools, NeedKind::Times};
    static constexpr int matchModes[3] = {1, 1, 2};
    Expansion expansion;
    if (!Expand(kinds, productIds, date, quantity, false, expansion)) return false;
    for (size_t k = 0; k < kinds.size(); ++k) {
        needs[k].clear();
        needs[k].reserve(static_cast<size_t>(productIds.size()));
        for (const std::vector<WorkRow> &work : expansion.work[k])
            needs[k].push_back(MergeRows(kinds[k], work, matchModes[k], amountTexts));
    }
    return true;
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
