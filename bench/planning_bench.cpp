// On each engine of the run, a production plan over 100 open order rows of
// 20 products whose operation plans reach five levels of sub-modules (63
// plans a product, one operation each with two articles, a machine and the
// sub-modules of the next level):
//  - the wizard's four pages computed as the wizard computes them (order
//    rows, materials against stock and production, machines and tools,
//    working times), against the raw client running the same statements
//    (those the wizard sends, recorded from one walk: the order rows, for
//    each level the plans of the parents and the rows of every kind, the
//    six stock sums, the calendar and the number check);
//    the queries of the needs routines printed for the 100 order rows and
//    for one order row of each product (they must be equal);
//  - the save of that plan with a block of each material, against the raw
//    client sending the save's statements in one transaction (its reads, the
//    versions of the trackers and stock rows closed and written anew set-wise,
//    the stamp), on rows of its own.
// Baseline and measured work run in turns.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "material_data/PlanNeeds.h"
#include "production/PlanForms.h"
#include "production/PlanPages.h"
#include "production/PlanSave.h"
#include "production/frmPlaning.h"
#include "shell/records/Rights.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

using namespace MivoDataBase;

namespace {

constexpr int Products = 20, OrderRows = 100, Articles = 200, Machines = 20;
constexpr int Levels = 5;
constexpr int Plans = (1 << (Levels + 1)) - 1; // a product's plan and its sub-modules' plans
// Trackers and stock rows of the raw client's saves start here.
constexpr int RawBase = 100000;
const char *const Rest = "1000000000";

// Plan p of product k (p = 0 the product's own); sub-module p of product k
// has the same key and is made by plan p.
int PlanKey(int product, int p) { return product * 100 + p; }

QString Stamp() { return QStringLiteral("'2000-01-01 00:00:00', '%1', 1").arg(OpenEndDateText()); }

bool Exec(Db::Connection &conn, const QString &sql, const QVariantList &params = {})
{
    return conn.execute(sql, params);
}

bool FillProducts(Db::Connection &conn)
{
    const QString v = Stamp();
    for (int a = 1; a <= Articles; ++a)
        if (!Exec(conn,
                  QStringLiteral("INSERT INTO Article (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, "
                                 "Unit) VALUES (?, %1, ?, ?, 1)")
                      .arg(v),
                  {a, QStringLiteral("A-%1").arg(a, 3, 10, QChar(u'0')), QStringLiteral("Article %1").arg(a)}))
            return false;
    for (int m = 1; m <= Machines; ++m)
        if (!Exec(conn,
                  QStringLiteral("INSERT INTO Machine (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, "
                                 "Unit) VALUES (?, %1, ?, 'Machine', 1)")
                      .arg(v),
                  {m, QStringLiteral("M-%1").arg(m)}))
            return false;
    for (int k = 1; k <= Products; ++k) {
        if (!Exec(conn,
                  QStringLiteral("INSERT INTO Product (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, "
                                 "Unit, OperationPlanID) VALUES (?, %1, ?, 'Product', 1, ?)")
                      .arg(v),
                  {k, QStringLiteral("P-%1").arg(k, 2, 10, QChar(u'0')), PlanKey(k, 0)}))
            return false;
        for (int p = 0; p < Plans; ++p) {
            const int key = PlanKey(k, p);
            if (p > 0
                && !Exec(conn,
                         QStringLiteral("INSERT INTO SubModule (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                        "Number, Name, OperationPlanID) VALUES (?, %1, ?, 'Sub-module', ?)")
                             .arg(v),
                         {key, QStringLiteral("S-%1").arg(key), key}))
                return false;
            if (!Exec(conn,
                      QStringLiteral("INSERT INTO Operation (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                                     "Name, EmployeeTime, EmployeeTimeUnitType, EmployeeCount, Price) "
                                     "VALUES (?, %1, ?, 'Operation', 90, 2, 1, 3)")
                          .arg(v),
                      {key, QStringLiteral("O-%1").arg(key)})
                || !Exec(conn,
                         QStringLiteral("INSERT INTO OperationPlanRow (ObjectID, ObjectDate, ObjectEndDate, "
                                        "ObjectUser, OperationPlanID, OperationID, OrderRow) VALUES (?, %1, ?, ?, 1)")
                             .arg(v),
                         {key, key, key})
                || !Exec(conn,
                         QStringLiteral("INSERT INTO OperationMachineTool (ObjectID, ObjectDate, ObjectEndDate, "
                                        "ObjectUser, OperationID, MaterialID, MaterialType, UnitType, Quantity, "
                                        "TimeValue, TimeUnitType) VALUES (?, %1, ?, ?, 5, 1, 1, 30, 2)")
                             .arg(v),
                         {key, key, p % Machines + 1}))
                return false;
            auto material = [&](int row, int id, int type) {
                return Exec(conn,
                            QStringLiteral("INSERT INTO OperationMaterial (ObjectID, ObjectDate, ObjectEndDate, "
                                           "ObjectUser, OperationID, MaterialID, MaterialType, UnitType, Quantity) "
                                           "VALUES (?, %1, ?, ?, ?, 1, 2)")
                                .arg(v),
                            {key * 10 + row, key, id, type});
            };
            if (!material(0, (k * 7 + p * 3) % Articles + 1, 1) || !material(1, (k * 11 + p * 5 + 1) % Articles + 1, 1))
                return false;
            if (2 * p + 2 < Plans
                && (!material(2, PlanKey(k, 2 * p + 1), 10) || !material(3, PlanKey(k, 2 * p + 2), 10)))
                return false;
        }
    }
    return true;
}

// The order rows (trackers from `first`) and the stock of every article
// (three rows from `first`, the newest last), as the planning reads them.
bool FillOrdersAndStock(Db::Connection &conn, int first, const char *storeDate)
{
    const QString v = Stamp();
    for (int i = 0; i < OrderRows; ++i) {
        const int id = first + i;
        if (!Exec(conn,
                  QStringLiteral("INSERT INTO CustomerOrder (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                                 "SpecialNumber, CustomerID, OrderDate, Status, DocumentType) "
                                 "VALUES (?, %1, ?, '', 1, '2026-01-01 00:00:00', 1, 4)")
                      .arg(v),
                  {id, QStringLiteral("O-%1").arg(id)})
            || !Exec(conn,
                     QStringLiteral("INSERT INTO CustomerOrderRow (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                    "CustomerOrderID, MaterialID, MaterialType, UnitType, Quantity, DeliveryDate, "
                                    "MaterialOrder) VALUES (?, %1, ?, ?, 8, 1, ?, '2026-02-01 00:00:00', 1)")
                         .arg(v),
                     {id, id, i % Products + 1, Rest})
            || !Exec(conn,
                     QStringLiteral("INSERT INTO OrderPlanning (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                    "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, StoreDate) "
                                    "VALUES (?, %1, ?, ?, ?, 0, '2026-01-01 00:00:00')")
                         .arg(v),
                     {id, id, Rest, Rest}))
            return false;
    }
    for (int a = 1; a <= Articles; ++a)
        for (int r = 0; r < 3; ++r)
            if (!Exec(conn,
                      QStringLiteral("INSERT INTO ArticleEndStore (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                     "MaterialID, Quantity, TotalQuantity, RestQuantity, BlockedQuantity, StoreDate, "
                                     "ChangeDate, WarehouseID, UnitType, ProductType) "
                                     "VALUES (?, %1, ?, ?, ?, ?, 0, ?, ?, 1, 1, 8)")
                          .arg(v),
                      {first + a * 3 + r, a, Rest, Rest, Rest, storeDate, storeDate}))
                return false;
    return true;
}

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction() || !FillProducts(conn) || !FillOrdersAndStock(conn, 1, "2026-01-01 00:00:00"))
        return false;
    for (int a = 1; a <= Articles; ++a)
        if (!Exec(conn,
                  QStringLiteral("INSERT INTO ArticleProduction (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                 "MaterialID, RestQuantity) VALUES (?, %1, ?, 1000000)")
                      .arg(Stamp()),
                  {a, a}))
            return false;
    return conn.commit();
}

// ---- the wizard's pages ---------------------------------------------------

// The wizard from its opening to page 4; with onePerProduct only the first
// order row of each product is planned (the others eliminated).
bool Walk(bool onePerProduct, MivoProduction::PlanData *plan = nullptr)
{
    MivoProduction::frmPlaning wizard;
    if (!wizard.EnsureLoaded()) return false;
    Platform::FlexGrid *orders = wizard.OrderGrid();
    if (orders->Rows() != OrderRows + 1) return false;
    if (onePerProduct) {
        std::set<QString> seen;
        for (int r = orders->Rows() - 1; r >= 1; --r) {
            orders->SetRow(r);
            if (!seen.insert(orders->TextMatrix(r, 6)).second) wizard.EliminateOrderRow();
        }
    }
    for (int r = 1; r < orders->Rows(); ++r) orders->SetTextMatrix(r, 15, QStringLiteral("1"));
    wizard.findChild<QLineEdit *>(QStringLiteral("txtNumber"))->setText(QStringLiteral("BENCH"));
    if (!wizard.GoNext() || !wizard.GoNext() || !wizard.GoNext() || wizard.CurrentPageKey() != QLatin1String("4"))
        return false;
    if (wizard.MaterialGrid()->Rows() < 2 || wizard.MachineGrid()->Rows() != Machines + 1
        || wizard.TimeGrid()->Rows() != Products * Plans + 1)
        return false;
    if (plan) *plan = wizard.Plan();
    return true;
}

// The dated reads the program makes, recorded while the wizard walks its
// pages: the linker sends the program's calls of GetDBObjects here first
// (see CMakeLists.txt), and they go on to the real one.
struct RecordedRead {
    QStringList tables;
    QString sql;
    QDateTime date;
    int viewMode;
    QVariantList params;
};
std::vector<RecordedRead> *g_recorded = nullptr;

} // namespace

#define DATED_READ _ZN12MivoDataBase12GetDBObjectsEiRK5QListI7QStringERKS1_RK9QDateTimeiRN2Db9RecordsetERKS0_I8QVariantE
#define WRAPPED(prefix, name) WRAPPED_(prefix, name)
#define WRAPPED_(prefix, name) prefix##name
extern "C" bool WRAPPED(__real_, DATED_READ)(int index, const QStringList &tables, const QString &sql,
                                             const QDateTime &date, int viewMode, Db::Recordset &rs,
                                             const QVariantList &params);
extern "C" bool WRAPPED(__wrap_, DATED_READ)(int index, const QStringList &tables, const QString &sql,
                                             const QDateTime &date, int viewMode, Db::Recordset &rs,
                                             const QVariantList &params)
{
    if (g_recorded && index == MainIndex) g_recorded->push_back({tables, sql, date, viewMode, params});
    return WRAPPED(__real_, DATED_READ)(index, tables, sql, date, viewMode, rs, params);
}

namespace {

// The raw client's reads of the same pages: the wizard's very statements
// (the order rows of its first page and every dated read it made while
// walking to page 4, recorded), each prepared once with its values bound as
// the program binds them, and every value of every row taken out.
class RawPages {
public:
    explicit RawPages(std::unique_ptr<BenchSupport::RawClient> client) : m_client(std::move(client))
    {
        std::vector<RecordedRead> recorded;
        g_recorded = &recorded;
        const bool walked = Walk(false);
        g_recorded = nullptr;
        if (!walked) {
            std::fprintf(stderr, "the wizard did not reach page 4\n");
            return;
        }
        recorded.insert(recorded.begin(), {MivoProduction::OrderRowsTables(),
                                           MivoProduction::OrderRowsSql(),
                                           MivoCommon::EmptyDate(),
                                           ViewAtDate,
                                           {}});
        for (const RecordedRead &r : recorded) {
            Read read;
            read.statement =
                BenchSupport::PrepareSameRead(*m_client, r.tables, r.sql, r.params, read.values, r.date, r.viewMode);
            if (read.statement < 0) {
                std::fprintf(stderr, "raw read: %s\n%s\n", m_client->error().c_str(), qPrintable(r.sql));
                return;
            }
            m_reads.push_back(std::move(read));
        }
        m_ok = true;
    }
    bool ok() const { return m_ok; }
    size_t count() const { return m_reads.size(); }
    bool read()
    {
        for (const Read &r : m_reads)
            if (m_client->read(r.statement, r.values) < 0) return false;
        return true;
    }

private:
    struct Read {
        int statement = -1;
        BenchSupport::RawRow values;
    };
    std::unique_ptr<BenchSupport::RawClient> m_client;
    std::vector<Read> m_reads;
    bool m_ok = false;
};

// ---- the save --------------------------------------------------------------

// The raw client's save of the plan on its own trackers and stock rows,
// statement for statement as the program sends it, in one transaction: the
// last-change stamp and the number's check read, the header, the stock rows
// of the materials read, then read again under their locks, their versions
// closed by one UPDATE and their new versions (one more blocked) written by
// one multi-row INSERT, a block row per material, per order row its plan
// row, the trackers read under their locks, closed and written anew the same
// way, the material, machine and time rows, and the stamp moved on.
class RawSave {
public:
    RawSave(std::unique_ptr<BenchSupport::RawClient> client, const MivoProduction::PlanData &plan, bool server)
        : m_client(std::move(client)), m_plan(plan)
    {
        const std::string cols = "ObjectID, ObjectDate, ObjectEndDate, ObjectUser";
        const std::string materials = materialList();
        const size_t stocks = m_blocked.size();
        const std::string locked = " AND ObjectEndDate >= ? AND ObjectEndDate >= ObjectDate ORDER BY ObjectID, "
                                   "ObjectEndDate DESC, ObjectDate DESC, MainID DESC"
                                   + std::string(server ? " FOR UPDATE" : "");
        const std::string stockRow = "(?, ?, ?, 1, ?, -1, ?, ?, ?, '2026-01-01 00:00:00', ?, 1, 1, 8)";
        const std::string trackerRow = "(?, ?, ?, 1, ?, ?, ?, 1, ?)";
        m_ok = m_client->prepareAll({
            "INSERT INTO Planning (" + cols
                + ", Number, FromDate, ToDate, StoreDate, WorkTime, OverTime)"
                  " VALUES (?, ?, ?, 1, ?, '2026-01-01', '2026-01-08', ?, 0, 0)",
            "SELECT ObjectID, RestQuantity, BlockedQuantity, MaterialID, UnitType FROM ArticleEndStore WHERE"
            " ArticleEndStore.ObjectDate <= ? AND ArticleEndStore.ObjectEndDate >= ? AND (MaterialID IN ("
                + materials + ") AND ObjectID >= " + std::to_string(RawBase)
                + " AND RestQuantity > 0) ORDER BY MaterialID, StoreDate DESC, ObjectID DESC",
            "SELECT * FROM ArticleEndStore WHERE ObjectID IN (" + Marks(stocks, "?") + ")" + locked,
            "UPDATE ArticleEndStore SET ObjectEndDate = ? WHERE ObjectID IN (" + Marks(stocks, "?")
                + ") AND ObjectEndDate >= ?",
            "INSERT INTO ArticleEndStore (" + cols
                + ", MaterialID, Quantity, TotalQuantity, RestQuantity,"
                  " BlockedQuantity, StoreDate, ChangeDate, WarehouseID, UnitType, ProductType) VALUES "
                + Marks(stocks, stockRow),
            "INSERT INTO ArticleBlockStore (" + cols
                + ", EndStoreID, Quantity, TotalQuantity, RestQuantity,"
                  " StoreDate, BlockQuantityType, BlockQuantityReason, PlanningID) VALUES (?, ?, ?, 1, ?, 1, 1, 1,"
                  " '2026-01-01', 2, ?, ?)",
            "INSERT INTO PlanningOrder (" + cols
                + ", PlanningID, OrderPlanningID, TotalQuantity, RestQuantity,"
                  " Quantity) VALUES (?, ?, ?, 1, ?, ?, ?, ?, 1)",
            "SELECT * FROM OrderPlanning WHERE ObjectID IN (" + Marks(OrderRows, "?") + ")" + locked,
            "UPDATE OrderPlanning SET ObjectEndDate = ? WHERE ObjectID IN (" + Marks(OrderRows, "?")
                + ") AND ObjectEndDate >= ?",
            "INSERT INTO OrderPlanning (" + cols
                + ", CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, StoreDate) VALUES "
                + Marks(OrderRows, trackerRow),
            "INSERT INTO PlanningMaterials (" + cols
                + ", PlanningID, MaterialID, MaterialType, UnitType, Quantity,"
                  " OperationPlanMaterialID, StockQuantity, ProductionQuantity, OutgoingQuantity, MissingQuantity,"
                  " BlockQuantity) VALUES (?, ?, ?, 1, ?, ?, 1, 1, ?, ?, ?, ?, 0, 1, 1)",
            "INSERT INTO PlanningMachineTools (" + cols
                + ", PlanningID, MaterialID, MaterialType, UnitType, Quantity,"
                  " OperationPlanMachineToolID) VALUES (?, ?, ?, 1, ?, ?, 5, 1, ?, ?)",
            "INSERT INTO PlanningTimes (" + cols
                + ", PlanningID, OperationPlanRowID, OperationID, WorkTime, OverTime,"
                  " EmployeeCount) VALUES (?, ?, ?, 1, ?, ?, ?, ?, 0, 0)",
            BenchSupport::StampReadText(),
            "SELECT COUNT(*) FROM Planning WHERE Planning.ObjectDate <= ? AND Planning.ObjectEndDate >= ? AND "
            "(Planning.Number = ?)",
            BenchSupport::StampWriteText(),
        });
    }
    bool ok() const { return m_ok; }

    // Save number n (from 1): its keys from `key`, its versions stamped n
    // seconds after 2000-01-01.
    double save(int n, long long &key)
    {
        using BenchSupport::RawRow;
        using BenchSupport::RawValue;
        const RawValue open = RawValue::Str(OpenEndDateText().toStdString());
        const RawValue now = RawValue::Str(QDateTime(QDate(2000, 1, 1), QTime(0, 0))
                                               .addSecs(n)
                                               .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                               .toStdString());
        const RawValue moment =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        const long long rest = 1000000000LL - (n - 1);
        auto number = [](long long v) { return RawValue::Int(v); };
        const RawValue planNumber = RawValue::Str("RAW-" + std::to_string(n));
        // The values, made before the timed part.
        RawRow stockIds, stockRows, trackerIds, trackerRows;
        std::vector<RawRow> blocks, orders, materials, machines, times;
        const long long plan = ++key;
        for (int a : m_blocked) {
            const long long stock = RawBase + a * 3 + 2; // the newest of the article's rows
            stockIds.push_back(number(stock));
            stockRows.insert(stockRows.end(), {number(stock), now, open, number(a), number(1000000000LL),
                                               number(1000000000LL - n), number(n), now});
            blocks.push_back({number(++key), now, open, number(stock), RawValue::Str("No 'RAW'"), number(plan)});
        }
        for (int i = 0; i < OrderRows; ++i) {
            const long long tracker = RawBase + i;
            trackerIds.push_back(number(tracker));
            trackerRows.insert(trackerRows.end(), {number(tracker), now, open, number(tracker), number(1000000000LL),
                                                   number(rest - 1), now});
            orders.push_back(
                {number(++key), now, open, number(plan), number(tracker), number(1000000000LL), number(rest)});
        }
        for (const auto &m : m_plan.materials)
            materials.push_back({number(++key), now, open, number(plan), number(m.materialId.toLongLong()),
                                 RawValue::Str(m.quantity.toStdString()), number(m.operationMaterialId.toLongLong()),
                                 number(1000000000LL), number(1)});
        for (const auto &m : m_plan.machines)
            machines.push_back({number(++key), now, open, number(plan), number(m.materialId.toLongLong()),
                                RawValue::Str(m.hours.toStdString()), number(m.operationMachineToolId.toLongLong())});
        for (const auto &t : m_plan.times)
            times.push_back({number(++key), now, open, number(plan), number(t.operationPlanRowId.toLongLong()),
                             number(t.operationId.toLongLong()), RawValue::Str(t.workTime.toStdString())});
        RawRow stockLock = stockIds, stockClose = {now}, trackerLock = trackerIds, trackerClose = {now};
        stockLock.push_back(open);
        stockClose.insert(stockClose.end(), stockIds.begin(), stockIds.end());
        stockClose.push_back(open);
        trackerLock.push_back(open);
        trackerClose.insert(trackerClose.end(), trackerIds.begin(), trackerIds.end());
        trackerClose.push_back(open);

        const auto start = std::chrono::steady_clock::now();
        bool ok = m_client->begin() && m_client->read(13, {moment, moment}) >= 0
                  && m_client->read(14, {moment, moment, planNumber}) == 1
                  && m_client->run(0, {number(plan), now, open, planNumber, now})
                  && m_client->read(1, {moment, moment}) >= 0
                  && m_client->read(2, stockLock) == static_cast<long long>(m_blocked.size())
                  && m_client->run(3, stockClose) && m_client->run(4, stockRows);
        for (const RawRow &b : blocks) ok = ok && m_client->run(5, b);
        for (const RawRow &o : orders) ok = ok && m_client->run(6, o);
        ok = ok && m_client->read(7, trackerLock) == OrderRows && m_client->run(8, trackerClose)
             && m_client->run(9, trackerRows);
        for (const RawRow &m : materials) ok = ok && m_client->run(10, m);
        for (const RawRow &m : machines) ok = ok && m_client->run(11, m);
        for (const RawRow &t : times) ok = ok && m_client->run(12, t);
        ok = ok && m_client->run(15, {moment, moment, moment, moment});
        if (!m_client->end(ok, "raw plan save")) return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    // `count` copies of `one`, separated by commas.
    static std::string Marks(size_t count, const std::string &one)
    {
        std::string marks;
        for (size_t i = 0; i < count; ++i) marks += (i ? ", " : "") + one;
        return marks;
    }
    std::string materialList()
    {
        std::string ids;
        for (const auto &m : m_plan.materials) {
            m_blocked.insert(m.materialId.toInt());
            ids += (ids.empty() ? "" : ", ") + m.materialId.toStdString();
        }
        return ids.empty() ? "0" : ids;
    }
    std::unique_ptr<BenchSupport::RawClient> m_client;
    MivoProduction::PlanData m_plan;
    std::set<int> m_blocked;
    bool m_ok = false;
};

// PLANNING_BENCH_ONLY=pages|save runs that comparison alone (to profile it).
bool Wanted(const char *measure)
{
    const char *only = std::getenv("PLANNING_BENCH_ONLY");
    return !only || !*only || std::strcmp(only, measure) == 0;
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    // PLANNING_BENCH_ENGINE=SQLite|PostgreSQL measures on that engine alone (to profile it).
    if (const char *engine = std::getenv("PLANNING_BENCH_ENGINE"); engine && *engine && name != engine) return true;
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    MivoDataBase::SetCurrentUser(QStringLiteral("1"), QStringLiteral("planner"));
    bool ok = true;

    // The queries of the needs routines: for 100 order rows as for 20.
    qint64 before = PlanNeedsQueryCount();
    MivoProduction::PlanData plan;
    const bool walked = Walk(false, &plan);
    const qint64 hundred = PlanNeedsQueryCount() - before;
    before = PlanNeedsQueryCount();
    const bool walkedOne = Walk(true);
    const qint64 twenty = PlanNeedsQueryCount() - before;
    const bool same = walked && walkedOne && hundred == twenty;
    std::printf("%s: queries of the needs of the three pages: %lld for 100 order rows, %lld for one order row of "
                "each of the 20 products (%d levels of sub-modules)%s\n",
                name.c_str(), static_cast<long long>(hundred), static_cast<long long>(twenty), Levels,
                same ? "" : " FAILED");
    ok = same;

    if (Wanted("pages")) {
        RawPages pages(RawClientOf(install));
        if (!pages.ok()) {
            std::printf("%s: the raw client could not prepare its reads: FAILED\n", name.c_str());
            return false;
        }
        std::printf("%s: the wizard's reads of pages 1 to 4: %zu statements\n", name.c_str(), pages.count());
        ok = PrintComparison(name,
                             "plan wizard, pages 1 to 4 over 100 order rows of 20 products / the raw client, same "
                             "statements",
                             Interleave([&] { return pages.read(); }, [] { return Walk(false); }, 7, 0.3), 2)
             && ok;
    }
    if (!Wanted("save")) {
        MivoForms::SetCommandRightCheck({});
        return ok;
    }

    // The save: a block of 1 of every material, the rests as they stand.
    for (auto &m : plan.materials) m.blockQuantity = QStringLiteral("1");
    auto direct = install.connectMain();
    if (!direct->beginTransaction() || !FillOrdersAndStock(*direct, RawBase, "2025-01-01 00:00:00")
        || !direct->commit()) {
        std::printf("%s: the raw client's rows could not be written: FAILED\n", name.c_str());
        return false;
    }
    RawSave raw(RawClientOf(install), plan, install.engine() == Db::Engine::Postgres);
    if (!raw.ok()) {
        std::printf("%s: the raw client could not prepare its writes: FAILED\n", name.c_str());
        return false;
    }
    int rawSaves = 0, saves = 0;
    long long rawKey = 50000000;
    ok = PrintComparison(
             name, "plan save with its blocks (100 order rows) in one action / the raw client, same statements",
             InterleaveTimed(
                 [&] { return raw.save(++rawSaves, rawKey); },
                 [&] {
                     // Saves may follow each other within a second: the stamp of
                     // the last commit is set back (untimed) first.
                     if (!direct->execute(QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' "
                                                         "WHERE Name = 'LastDateChange'")))
                         return -1.0;
                     MivoProduction::PlanData next = plan;
                     next.number = QStringLiteral("PL-%1").arg(++saves);
                     const QString rest = QString::number(1000000000LL - (saves - 1));
                     for (auto &o : next.orders) o.restQuantity = rest;
                     const auto start = std::chrono::steady_clock::now();
                     return MivoProduction::SavePlan(next).saved
                                ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                                : -1.0;
                 },
                 1, 5),
             2)
         && ok;
    MivoForms::SetCommandRightCheck({});
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MivoProduction::RegisterPlanForms();
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
