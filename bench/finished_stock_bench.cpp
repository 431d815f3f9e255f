// On each engine of the run, over 100,000 finished-product stock lots of 20
// products (5,000 each), every lot with its serial number: the list of the
// finished-product chooser of one product, loaded into its grid, against
// the raw client running the chooser's very statement; and booking 500 product lots into the outgoing store in one
// save (the lots checked, per line three records and the lot closed as a
// new version) against the raw client sending the same statements in one
// transaction. Baseline and measured work run in turns; the
// lots of each booking turn are written beforehand, untimed.

#include "bench/BenchSupport.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "orders/FinishedStock.h"
#include "orders/frmStockProductsOut.h"
#include "shell/records/Rights.h"
#include "testing/TestEnvironment.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace MivoDataBase;

namespace {

// Fill spreads the lots by 1 + i % Products, so StockLots has to stay a multiple of Products for
// every product to get the same number. CompareList counts on exactly StockLots / Products rows,
// 100,000 / 20 = 5,000.
constexpr int StockLots = 100000;
constexpr int Products = 20;
// Has to lie between 1 and Products, or the list comes back empty. Lots 6, 26, 46 and so on belong
// to product 7, since 1 + 6 % 20 = 7.
constexpr int Chosen = 7; // the product listed: 5,000 lots
// Fixes the number of placeholders in Plain's statements as well as the lots written each turn, so
// both sides change together. It must stay below 10,000, the distance between the keys of two
// booking turns.
constexpr int Lines = 500;
// Start of the versions the raw client writes. The versions they replace end one second earlier,
// at 09:59:59, so the two never overlap.
const QString Stamp = QStringLiteral("2024-01-01 10:00:00");

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes products, stock lots and serial numbers in one transaction. Each is a single INSERT over
// a counted series, so the database makes the 100,000 rows itself and no row travels from here.
bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    // The end date of a version still in force. Every row written here carries it, and Plain finds
    // the current version of a lot by comparing against it.
    const QString open = OpenEndDateText();
    // Counts i from 1 up to the number filled in, in a form that both SQLite and PostgreSQL accept
    // between INSERT and SELECT. Each statement fills in its own upper limit before the rest of
    // its text is appended.
    const QString series =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // Stock lot i and serial number i point at each other through the same number i. The rest is 1
    // + i % 5, so it is never zero: lot 6 of product 7 has a rest of 2, as has every other lot of
    // that product.
    const QStringList statements = {
        QStringLiteral("INSERT INTO Product (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name) ")
            + series.arg(Products)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 'P-' || i, 'Product ' || i FROM n").arg(open),
        QStringLiteral("INSERT INTO ReadyProduction (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, "
                       "MaterialType, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, ProductLotID, "
                       "ProductLotBarcodeID, StoreDate, OutgoingInvoiceRowID, OutgoingStockID) ")
            + series.arg(StockLots)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, 1 + (i % %2), 8, 'L-' || i, 'B-' || i, 5, 5, "
                             "1 + (i % 5), i, i, '2020-01-01 00:00:00', 0, i FROM n")
                  .arg(open)
                  .arg(Products),
        QStringLiteral("INSERT INTO ProductSerialNumber (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                       "OutgoingStockID, ProductLotID, ProductLotBarcodeID, SerialNumber, ReadyProductionID) ")
            + series.arg(StockLots)
            + QStringLiteral("SELECT i, '2020-01-01 00:00:00', '%1', 1, i, i, i, 'SN-' || i, i FROM n").arg(open),
    };
    for (const QString &sql : statements)
        if (!conn.execute(sql)) {
            std::fprintf(stderr, "%s\n", qPrintable(conn.lastError()));
            return false;
        }
    return conn.commit();
}

// Prepares the chooser's query on the raw client, opens the chooser for the same product, then
// lets both load the list in turns. A turn counts only if it brings the expected number of rows.
bool CompareList(const std::string &name, const Testing::Installation &install)
{
    using namespace BenchSupport;
    const auto raw = RawClientOf(install);
    // The chooser's very statement; the list plans each load for its values,
    // as the program sends it.
    const MivoForms::ListQuery list = MivoOrders::FinishedStockQuery(QString::number(Chosen), 8);
    RawRow values;
    const int query =
        PrepareSameRead(*raw, list.tables, list.sql, list.params, values, MivoCommon::EmptyDate(), ViewAtDate, true);
    if (query < 0) {
        std::printf("%s: the raw client could not prepare the list's statement: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }
    // The raw client must read exactly this many rows. The grid holds one more, its heading row,
    // so a full load shows 5,001.
    constexpr int Expected = StockLots / Products;
    auto chooser = std::make_unique<MivoOrders::frmStockProductsOut>();
    chooser->setProperty("Action", 1);
    chooser->setProperty("MaterialType", 8);
    chooser->setProperty("ID", QString::number(Chosen));
    chooser->resize(1000, 700);
    chooser->show();
    // Works off the events of the first showing now, so that they do not fall into the first
    // measured turn.
    QApplication::processEvents();
    return PrintComparison(
        name, "finished-product chooser, 5,000 of 100,000 lots with serial numbers / the raw client, same statement",
        Interleave([&] { return raw->read(query, values) == Expected; },
                   [&] {
                       chooser->Reload();
                       // Checked before the events are handled, but returned after them, so the
                       // drawing the reload asks for still belongs to the measured work.
                       const bool loaded = chooser->Grid()->Rows() == Expected + 1;
                       QApplication::processEvents();
                       return loaded;
                   },
                   5, 0.5),
        1.5);
}

// Lines product lots with keys from first on, rest 4 each, of product 1.
bool WriteLots(Db::Connection &conn, int first)
{
    // The series starts at 0 and ends at Lines - 1, so first = 1,010,000 gives the keys 1,010,000
    // to 1,010,499. Number, product and rest have to agree with what LinesOf and Plain put into
    // their bookings.
    const QString sql =
        QStringLiteral("INSERT INTO ProductLot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                       "LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
                       "RestQuantity, Quantity) "
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT %2 + i, '2020-01-01 00:00:00', '%3', 1, 'PL-' || (%2 + i), '2020-01-01 00:00:00', "
                       "1, 8, 1, 0, 4, 4, 4 FROM n")
            .arg(Lines - 1)
            .arg(first)
            .arg(OpenEndDateText());
    // Committed before the booking starts, because the booking runs on another connection and
    // would not see the lots otherwise.
    return conn.beginTransaction() && conn.execute(sql) && conn.commit();
}

// Describes the lots of WriteLots as lines for the program's booking. Each line takes the whole
// rest of 4, and its serial number begins with SN-B-, apart from the SN-P- numbers of the raw
// client.
std::vector<MivoOrders::FinishedLine> LinesOf(int firstLot)
{
    std::vector<MivoOrders::FinishedLine> lines;
    lines.reserve(Lines);
    for (int i = 0; i < Lines; ++i) {
        MivoOrders::FinishedLine line;
        line.productId = QStringLiteral("1");
        line.productNumber = QStringLiteral("P-1");
        line.productName = QStringLiteral("Product 1");
        line.customerOrderRowId = QStringLiteral("0");
        line.lotId = QString::number(firstLot + i);
        line.lotNumber = QStringLiteral("PL-%1").arg(firstLot + i);
        line.quantity = QStringLiteral("4");
        line.serialNumber = QStringLiteral("SN-B-%1").arg(firstLot + i);
        lines.push_back(line);
    }
    return lines;
}

// The booking by the raw client, statement for statement as the program
// sends it, prepared once with their values made beforehand (only the keys
// set in the timed part), in one transaction: the last-change stamp read,
// the lots read for their check and again under their locks, per line the
// outgoing-store record, the stock lot and its serial number, the lots'
// versions closed and their closed versions written by one statement each,
// and the stamp moved on.
class Plain {
public:
    // Only PostgreSQL gets FOR UPDATE on the locking read, as SQLite does not know that clause.
    // Every list of lots holds Lines placeholders, so a prepared statement serves bookings of
    // exactly that many lots.
    Plain(std::unique_ptr<BenchSupport::RawClient> client, bool server) : m_client(std::move(client))
    {
        std::string marks;
        for (int i = 0; i < Lines; ++i) marks += i ? ", ?" : "?";
        const std::string lotColumns = "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, "
                                       "TotalQuantity, RestQuantity, Quantity";
        // book calls these statements by their position, from 0 for the stamp read to 8 for the
        // stamp write. Putting one in between or changing the order means renumbering the calls
        // there.
        m_ok = m_client->prepareAll(
            {BenchSupport::StampReadText(),
             "SELECT ObjectID, MaterialID, Number, LotStatus, RestQuantity FROM ProductLot WHERE ProductLot.ObjectDate "
             "<= ? AND ProductLot.ObjectEndDate >= ? AND ObjectID IN ("
                 + marks + ")",
             "SELECT MainID, ObjectID, ObjectDate, ObjectEndDate FROM ProductLot WHERE ObjectID IN (" + marks
                 + ") AND ObjectEndDate >= ? AND ObjectEndDate >= ObjectDate ORDER BY ObjectID, ObjectEndDate DESC, "
                   "ObjectDate DESC, MainID DESC"
                 + std::string(server ? " FOR UPDATE" : ""),
             "INSERT INTO OutgoingStock (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, MaterialType, "
             "LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, ProductLotID, ProductLotBarcodeID, "
             "CustomerOrderRowID, StoreDate) VALUES (?, ?, ?, 1, 1, 8, ?, '', 4, 4, 4, ?, 0, 0, ?)",
             "INSERT INTO ReadyProduction (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, MaterialType, "
             "LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, ProductLotID, ProductLotBarcodeID, "
             "OutgoingInvoiceRowID, StoreDate, OutgoingStockID) VALUES (?, ?, ?, 1, 1, 8, ?, '', 4, 4, 4, ?, 0, 0, ?, "
             "?)",
             "INSERT INTO ProductSerialNumber (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, OutgoingStockID, "
             "ProductLotID, ProductLotBarcodeID, SerialNumber, ReadyProductionID) VALUES (?, ?, ?, 1, ?, ?, 0, ?, ?)",
             "UPDATE ProductLot SET ObjectEndDate = ? WHERE ObjectID IN (" + marks + ") AND ObjectEndDate >= ?",
             "INSERT INTO ProductLot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, " + lotColumns
                 + ") SELECT ObjectID, ?, ?, ObjectUser, Number, LotStartDate, ?, MaterialType, MaterialID, "
                   "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity FROM ProductLot WHERE ObjectID IN ("
                 + marks + ") AND ObjectEndDate = ? ORDER BY MainID",
             BenchSupport::StampWriteText()});
    }
    bool ok() const { return m_ok; }
    // Returns the seconds of the whole transaction, or -1 if any step fails. The lots from
    // firstLot on must already be committed, and the keys from firstKey on must be unused in the
    // three tables written. Call it only when ok() is true.
    double book(int firstLot, int firstKey)
    {
        using BenchSupport::RawRow;
        using BenchSupport::RawValue;
        const RawValue open = RawValue::Str(OpenEndDateText().toStdString());
        const RawValue stamp = RawValue::Str(Stamp.toStdString()), closed = RawValue::Str("2024-01-01 09:59:59");
        const RawValue now =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        RawRow lots;
        std::vector<RawRow> stock, ready, serials;
        for (int i = 0; i < Lines; ++i) {
            // One key serves the outgoing record, the stock lot and the serial number of a line.
            // The links between the three can therefore be bound beforehand, without asking the
            // database for a new key.
            const RawValue lot = RawValue::Int(firstLot + i), key = RawValue::Int(firstKey + i);
            const RawValue number = RawValue::Str("PL-" + std::to_string(firstLot + i));
            lots.push_back(lot);
            stock.push_back({key, stamp, open, number, lot, stamp});
            ready.push_back({key, stamp, open, number, lot, stamp, key});
            serials.push_back({key, stamp, open, key, lot, RawValue::Str("SN-P-" + std::to_string(firstLot + i)), key});
        }
        // The values follow the placeholders of each statement: check has two dates and then 500
        // lots, locked the lots and then the open end date, close the new end date, the lots and
        // the open end date. version begins with start, end and the status 4, then come the lots
        // and the end date of the closed versions, 504 values in all.
        RawRow check = {now, now}, locked = lots, close = {closed}, version = {stamp, open, RawValue::Int(4)};
        check.insert(check.end(), lots.begin(), lots.end());
        locked.push_back(open);
        close.insert(close.end(), lots.begin(), lots.end());
        close.push_back(open);
        version.insert(version.end(), lots.begin(), lots.end());
        version.push_back(closed);
        const RawRow stampRead = {now, now}, stampWrite = {now, now, now, now};
        // Everything bound has been made by now, so the time covers only the work with the
        // database, from the start of the transaction to its end.
        const auto start = std::chrono::steady_clock::now();
        if (!m_client->begin()) return -1;
        // Both lot reads must bring one row per lot. Fewer would mean that lots are missing, more
        // that a lot has several versions in force.
        bool ok = m_client->read(0, stampRead) >= 0 && m_client->read(1, check) == Lines
                  && m_client->read(2, locked) == Lines;
        for (size_t i = 0; ok && i < stock.size(); ++i)
            ok = m_client->run(3, stock[i]) && m_client->run(4, ready[i]) && m_client->run(5, serials[i]);
        // The closing has to come before the new versions: the INSERT copies the rows whose end
        // date is the one the UPDATE has just set, and would find none if it ran first.
        ok = ok && m_client->run(6, close) && m_client->run(7, version) && m_client->run(8, stampWrite);
        // The clock is read after the transaction has ended, so the cost of the commit is counted.
        return m_client->end(ok, "plain booking") ? Since(start) : -1;
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    bool m_ok = false;
};

bool CompareBooking(const std::string &name, const Testing::Installation &install)
{
    using namespace BenchSupport;
    // Grants every command right while the bookings run, so that the measurement does not depend
    // on the rights of a user. The empty check set after the turns takes this back.
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    auto direct = install.connectMain();
    Plain plain(RawClientOf(install), install.engine() == Db::Engine::Postgres);
    if (!plain.ok()) {
        std::printf("%s: the raw client could not prepare its statements: FAILED\n", name.c_str());
        return false;
    }
    int turn = 0, plainTurn = 0;
    const bool ok = PrintComparison(
        name, "500 product lots booked into the outgoing store in one save / the raw client, same statements",
        InterleaveTimed(
            [&] {
                ++plainTurn;
                // Raw lots start at 50,010,000, their records at 60,010,000 and the program's lots
                // at 1,010,000, each range moving on by 10,000 a turn. No turn meets the lots of
                // another, nor the 100,000 keys of Fill.
                const int firstLot = 50000000 + plainTurn * 10000;
                if (!WriteLots(*direct, firstLot)) return -1.0;
                return plain.book(firstLot, 60000000 + plainTurn * 10000);
            },
            [&] {
                ++turn;
                const int firstLot = 1000000 + turn * 10000;
                // Saves may follow each other within a second: the stamp of
                // the last commit is set back (untimed) first.
                if (!WriteLots(*direct, firstLot)
                    || !direct->execute(
                        QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
                    return -1.0;
                // Built before the clock starts, as the raw client's values are, so neither side
                // is charged for preparing its input.
                const std::vector<MivoOrders::FinishedLine> lines = LinesOf(firstLot);
                const auto start = std::chrono::steady_clock::now();
                const MivoOrders::FinishedBooking result = MivoOrders::BookFinishedLines(lines, true);
                const double seconds = Since(start);
                // A booking can be refused without any refusal being listed, so the list is tested
                // before its first entry is read. The turn then reports -1, as a failed raw
                // booking does.
                if (!result.saved) {
                    std::fprintf(stderr, "booking failed: %s\n",
                                 result.refusals.empty() ? "" : qPrintable(result.refusals.front().key));
                    return -1.0;
                }
                return seconds;
            },
            1, 5),
        2);
    MivoForms::SetCommandRightCheck({});
    return ok;
}

// FINISHED_STOCK_ONLY=list|booking runs that comparison alone, and
// FINISHED_STOCK_ENGINE=SQLite|PostgreSQL that engine alone (to profile it).
bool Wanted(const char *variable, const std::string &value)
{
    // A variable that is unset or empty selects everything; otherwise the text must match exactly,
    // including its case.
    const char *only = std::getenv(variable);
    return !only || !*only || value == only;
}

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    // An engine that was not asked for counts as passed, so leaving it out does not turn the exit
    // code into a failure.
    if (!Wanted("FINISHED_STOCK_ENGINE", name)) return true;
    // The result of the list is kept and joined at the end, so the booking is still measured when
    // the list comparison has failed.
    const bool listed = !Wanted("FINISHED_STOCK_ONLY", "list") || CompareList(name, install);
    return (!Wanted("FINISHED_STOCK_ONLY", "booking") || CompareBooking(name, install)) && listed;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    // Has to be set before QApplication is constructed, since Qt chooses its platform there. The
    // chooser can then be shown on a machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
