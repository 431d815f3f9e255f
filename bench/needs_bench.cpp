// On each engine of the run: the material, machine and time needs of a
// product whose plan has 200 operations over five levels of sub-modules with
// 2,000 material rows, against the same tree with 200 material rows. Prints
// the times and the queries per call, which must not grow with the rows (one
// query per table read and level).

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Schema.h"
#include "material_data/PlanNeeds.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

using namespace MivoDataBase;

namespace {

// Sub-module levels below the product's own plan. Five levels make a full binary tree of 63 plans.
// Operations must be no smaller than that, because each plan's first operation carries the links
// to its children.
constexpr int Levels = 5;
constexpr int Operations = 200;
// Values for ObjectDate, ObjectEndDate and ObjectUser, put into the SQL as text while the other
// values are mostly bound.
const char *const Dates = "'2000-01-01 00:00:00', '9999-12-31 23:59:59', 1";

// One tree: product `product` with plan keys from `planBase`, sub-modules
// from `subBase`, `materialsPerOperation` article rows on each operation.
struct Tree {
    // Both trees live in the same tables, so their key ranges must not meet. A tree takes 63 plan
    // keys from planBase, 62 sub-module keys after subBase and 200 operation keys from
    // operationBase; its material rows start at operationBase * 10.
    int product, planBase, subBase, operationBase, materialsPerOperation;
};

// Writes inside the transaction the caller has opened and stops at the first statement that fails.
bool FillTree(Db::Connection &conn, const Tree &t)
{
    // Plans 0..62: plan 0 the product's; plan p (p < 31) uses the
    // sub-modules of plans 2p + 1 and 2p + 2.
    const int plans = (1 << (Levels + 1)) - 1;
    auto exec = [&conn](const QString &sql, const QVariantList &params) { return conn.execute(sql, params); };
    if (!exec(QStringLiteral("INSERT INTO Product (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, "
                             "OperationPlanID) VALUES (?, %1, 'P', 'Product', ?)")
                  .arg(QString::fromLatin1(Dates)),
              {t.product, t.planBase}))
        return false;
    // Starts at 1 because plan 0 belongs to the product. Sub-module subBase + p owns plan planBase
    // + p, and the links between plans written below rely on this pairing.
    for (int p = 1; p < plans; ++p)
        if (!exec(QStringLiteral("INSERT INTO SubModule (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                                 "Name, OperationPlanID) VALUES (?, %1, ?, 'Sub-module', ?)")
                      .arg(QString::fromLatin1(Dates)),
                  {t.subBase + p, QStringLiteral("S-%1").arg(p), t.planBase + p}))
            return false;
    // Both counters run on through the whole tree instead of starting again per plan, which keeps
    // the keys made from them unique.
    int op = 0, material = 0;
    for (int p = 0; p < plans; ++p) {
        // Spreads the operations evenly, with the remainder going to the first plans: 200 over 63
        // plans gives plans 0 to 10 four each and the other 52 three each, 44 + 156 = 200.
        const int count = Operations / plans + (p < Operations % plans ? 1 : 0);
        for (int i = 0; i < count; ++i, ++op) {
            // The operation, its plan row and its machine row share this key, which works because
            // each is written once per operation and into a different table.
            const int opId = t.operationBase + op;
            if (!exec(QStringLiteral("INSERT INTO Operation (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                                     "Name, EmployeeTime, EmployeeTimeUnitType, EmployeeCount, Price) "
                                     "VALUES (?, %1, ?, 'Op', 90, 2, 1, 3)")
                          .arg(QString::fromLatin1(Dates)),
                      {opId, QStringLiteral("O-%1").arg(opId)})
                || !exec(QStringLiteral("INSERT INTO OperationPlanRow (ObjectID, ObjectDate, ObjectEndDate, "
                                        "ObjectUser, OperationPlanID, OperationID, OrderRow) VALUES (?, %1, ?, ?, ?)")
                             .arg(QString::fromLatin1(Dates)),
                         {opId, t.planBase + p, opId, i + 1})
                || !exec(QStringLiteral("INSERT INTO OperationMachineTool (ObjectID, ObjectDate, ObjectEndDate, "
                                        "ObjectUser, OperationID, MaterialID, MaterialType, UnitType, Quantity, "
                                        "TimeValue, TimeUnitType) VALUES (?, %1, ?, ?, 5, 1, 1, 30, 2)")
                             .arg(QString::fromLatin1(Dates)),
                         {opId, opId, op % 20 + 1}))
                return false;
            // Adds one material row to the current operation: type 1 with an article key, or type
            // 10 with a sub-module key.
            auto materialRow = [&](int id, int type, int unit) {
                return exec(QStringLiteral("INSERT INTO OperationMaterial (ObjectID, ObjectDate, ObjectEndDate, "
                                           "ObjectUser, OperationID, MaterialID, MaterialType, UnitType, Quantity) "
                                           "VALUES (?, %1, ?, ?, ?, ?, 2)")
                                .arg(QString::fromLatin1(Dates)),
                            {t.operationBase * 10 + material++, opId, id, type, unit});
            };
            // Neighbouring operations share articles: operation 0 takes 1 to 10, operation 1 takes
            // 8 to 17. The modulo wraps at the 500 articles that Fill writes, so operation 71
            // takes 498 to 500 and then 1 to 7.
            for (int m = 0; m < t.materialsPerOperation; ++m)
                if (!materialRow((op * 7 + m) % 500 + 1, 1, 1)) return false;
            // Only plans 0 to 30 have children; 31 to 62 are the leaves. These links add 62 rows
            // to each tree on top of its 2,000 or 200 article rows.
            if (i == 0 && 2 * p + 2 < plans)
                for (int child : {2 * p + 1, 2 * p + 2})
                    if (!materialRow(t.subBase + child, 10, 1)) return false;
        }
    }
    return true;
}

bool Fill(Db::Connection &conn)
{
    using MivoDataBase::Column;
    using MivoDataBase::ColumnKind;
    const auto number = Column("Number", ColumnKind::Text, 100);
    const auto name = Column("Name", ColumnKind::Text, 100);
    std::vector<TableDecl> tables = {{"Product", {number, name, Column("OperationPlanID")}, true, {}},
                                     {"SubModule", {number, name, Column("OperationPlanID")}, true, {}}};
    for (const char *table : {"Article", "Consumable", "PackingMaterial", "Machine", "Tool"})
        tables.push_back({table, {number, name}, true, {}});
    // Each table is dropped together with its entry in MivoTableName, so that CreateTables below
    // starts without traces of the earlier declaration.
    for (const TableDecl &table : tables)
        if (!conn.execute(QStringLiteral("DROP TABLE IF EXISTS ") + table.name)
            || !conn.execute(QStringLiteral("DELETE FROM MivoTableName WHERE TableName = ?"), {table.name}))
            return false;
    QString error;
    // The transaction opens only after the tables exist, and it covers all the rows that follow.
    if (!CreateTables(conn, tables, true, &error) || !conn.beginTransaction()) return false;
    // The 500 articles match the modulo used for the material rows in FillTree; change both
    // together.
    for (int a = 1; a <= 500; ++a)
        if (!conn.execute(
                QStringLiteral("INSERT INTO Article (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                               "Name) VALUES (?, %1, ?, 'Article')")
                    .arg(QString::fromLatin1(Dates)),
                {a, QStringLiteral("A-%1").arg(a)}))
            return false;
    // The 20 machines match op % 20 + 1 in FillTree.
    for (int m = 1; m <= 20; ++m)
        if (!conn.execute(
                QStringLiteral("INSERT INTO Machine (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                               "Name) VALUES (?, %1, ?, 'Machine')")
                    .arg(QString::fromLatin1(Dates)),
                {m, QStringLiteral("M-%1").arg(m)}))
            return false;
    // Ten article rows on each of 200 operations make the 2,000 of product 1; one on each makes
    // the 200 of product 2. The trees are otherwise of the same shape, so only the number of rows
    // differs.
    return FillTree(conn, {1, 1, 1000, 10000, 10}) && FillTree(conn, {2, 101, 2000, 20000, 1}) && conn.commit();
}

// The needs of one kind for a product: the seconds of each of `repetitions`
// calls, the queries of one call and the rows it gave.
struct Needs {
    BenchSupport::Sample sample;
    qint64 queries = 0;
    int rows = 0;
    bool ok = true;
};

// Kind 0 asks for materials, 1 for machines and tools, and 2 for times. The numbers follow the
// order of the names in Run.
Needs Measure(const QString &product, int kind, int repetitions)
{
    Needs n;
    for (int r = 0; r < repetitions; ++r) {
        // A fresh array for each call, so that the row count read afterwards belongs to this call
        // alone.
        MivoCommon::TextArray needs(16, 0);
        // The counter is a running total, so the queries of a call are the difference between its
        // values after and before.
        const qint64 before = PlanNeedsQueryCount();
        const auto start = std::chrono::steady_clock::now();
        const Currency ten = Currency::fromInt(10);
        const bool ok = kind == 2
                            ? LoadPlanTimeNeeds(product, MivoCommon::EmptyDate(), needs, ten, false, 2)
                            : LoadPlanMaterialNeeds(product, MivoCommon::EmptyDate(), needs, ten, false, kind == 1, 1);
        n.sample.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        n.queries = PlanNeedsQueryCount() - before;
        n.rows = needs.UBound(2);
        // One failed or empty call spoils the whole measurement, since a quick call that finds
        // nothing would otherwise look like a good time.
        n.ok = n.ok && ok && n.rows > 0;
    }
    return n;
}

bool Run(Db::Engine, const Testing::Installation &, const std::string &name)
{
    bool all = true;
    const char *kinds[] = {"materials", "machines and tools", "times"};
    for (int kind = 0; kind < 3; ++kind) {
        const Needs large = Measure(QStringLiteral("1"), kind, 7);
        const Needs small = Measure(QStringLiteral("2"), kind, 7);
        // The verdict rests on equal query counts for both trees, not on the times, which vary
        // from machine to machine.
        const bool ok = large.ok && small.ok && large.queries == small.queries;
        std::printf("%s: %s needs of a plan with %d operations, %d levels of sub-modules, 2,000 material rows: "
                    "median %s, minimum %s, %lld queries per call, %d rows; with 200 material rows: median %s, "
                    "%lld queries per call%s\n",
                    name.c_str(), kinds[kind], Operations, Levels,
                    BenchSupport::Duration(large.sample.median()).c_str(),
                    BenchSupport::Duration(large.sample.minimum()).c_str(), static_cast<long long>(large.queries),
                    large.rows, BenchSupport::Duration(small.sample.median()).c_str(),
                    static_cast<long long>(small.queries), ok ? "" : " FAILED");
        // Shows each line as soon as its kind is done, even when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
        all = all && ok;
    }
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    QCoreApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
