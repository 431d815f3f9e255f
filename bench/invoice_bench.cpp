// On each engine of the run:
//  - saving a purchase invoice of 500 rows, each with its depot row, in one
//    database action, against the same 1,001 rows written by the raw client
//    with the reads the save makes (the last-change stamp, the number's
//    check), statements prepared once, values bound, one transaction,
//    pipelined on PostgreSQL;
//  - the invoice list loading 100,000 invoices of the last year (one day
//    each) into its grid, against the raw client running the list's very
//    statement (prepared once, its values bound, every value taken out), and
//    as a second line against our own as-of read alone of the same rows.
// Baseline and measured work run in turns.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "invoices/InvoiceData.h"
#include "invoices/InvoiceLists.h"
#include "ui/FlexGrid.h"
#include "shell/records/Rights.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QDateEdit>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int Invoices = 100000;
constexpr int Rows = 500;

const QString Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
// The list shows the invoices of the last year, one day of it each.
const QDate FirstDay = QDate::currentDate().addDays(-364);

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    const QString sql =
        QStringLiteral("INSERT INTO Invoice (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, InvoiceDate, "
                       "InvoiceStatus, SupplierID, Tax, Price, TotalPrice, DocumentType, CurrencyType, StoreDate) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT i, '2020-01-01 00:00:00', '%2', 1, 'I-' || ((i * 7919) % %1), %3, 1, 7, 20, 10, 12, "
                       "1, 1, '2020-01-01 00:00:00' FROM n")
            .arg(Invoices)
            .arg(OpenEndDateText(), conn.engine() == Db::Engine::Postgres
                                        ? QStringLiteral("TIMESTAMP '%1' + (i % 365) * INTERVAL '1 day'")
                                              .arg(FirstDay.toString(QStringLiteral("yyyy-MM-dd")))
                                        : QStringLiteral("datetime('%1', '+' || (i % 365) || ' days')")
                                              .arg(FirstDay.toString(QStringLiteral("yyyy-MM-dd"))));
    return conn.execute(sql) && conn.commit();
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

MivoInvoices::InvoiceData Invoice(int number)
{
    MivoInvoices::InvoiceData data;
    data.invoiceDate = QDate::currentDate();
    data.number = QStringLiteral("BENCH-%1").arg(number);
    data.partyId = QStringLiteral("7");
    data.tax = Currency::fromInt(20);
    for (int r = 1; r <= Rows; ++r)
        data.rows.push_back({QString::number(r), QString::number(1000 + r), QStringLiteral("A-%1").arg(r),
                             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Article %1").arg(r), QString(),
                             Currency::fromRaw(r * Currency::Scale + 5000), Currency::fromRaw(22500)});
    MivoInvoices::CalculateAll(data);
    return data;
}

// The same save by the raw client, in one transaction: the last-change stamp
// and the number's check read as the program reads them, the header, then
// each row and its depot row, and the stamp moved on; every statement
// prepared once. The values are made beforehand; only the keys are set in
// the timed part.
class Plain {
public:
    explicit Plain(std::unique_ptr<BenchSupport::RawClient> client) : m_client(std::move(client))
    {
        using BenchSupport::RawValue;
        m_ok = m_client->prepareAll(
            {"INSERT INTO Invoice (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, InvoiceDate, Number, "
             "CurrencyType, SupplierID, Tax, Price, TotalPrice, DocumentType, InvoiceStatus, StoreDate) "
             "VALUES (?, ?, ?, 1, ?, ?, -1, 7, 20, 100, 120, 1, 1, ?)",
             "INSERT INTO InvoiceRow (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
             "InvoiceID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType, "
             "Tax, MaterialOrder) VALUES (?, ?, ?, 1, ?, ?, 1, ?, 2.25, 1, 20, ?)",
             "INSERT INTO Depot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
             "InvoiceRowID, MaterialID, MaterialType, Quantity, PricePerUnit, "
             "UnitType, TotalQuantity, RestQuantity, StoreDate, TestQuantity) "
             "VALUES (?, ?, ?, 1, ?, ?, 1, ?, 2.25, 1, ?, ?, ?, ?)",
             BenchSupport::StampReadText(),
             "SELECT COUNT(*) FROM Invoice WHERE Invoice.ObjectDate <= ? AND Invoice.ObjectEndDate >= ? AND "
             "(Invoice.Number = ? AND InvoiceStatus <> 3)",
             BenchSupport::StampWriteText()});
        const RawValue open = RawValue::Str(OpenEndDateText().toStdString()),
                       now = RawValue::Str("2024-01-01 10:00:00");
        m_header = {RawValue(), now, open, RawValue::Str(Today.toStdString()), RawValue(), now};
        for (int r = 1; r <= Rows; ++r) {
            const std::string text = QStringLiteral("%1.5").arg(r).toStdString();
            const RawValue quantity = RawValue::Double(r + 0.5, text);
            m_rows.push_back({RawValue(), now, open, RawValue(), RawValue::Int(1000 + r), quantity, RawValue::Int(r)});
            m_depots.push_back({RawValue(), now, open, RawValue(), RawValue::Int(1000 + r), quantity, quantity,
                                quantity, now, quantity});
        }
    }
    bool ok() const { return m_ok; }
    double save(int firstKey)
    {
        using BenchSupport::RawValue;
        m_header[0] = RawValue::Int(firstKey);
        m_header[4] = RawValue::Str("PLAIN-" + std::to_string(firstKey));
        const RawValue now =
            RawValue::Str(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        const BenchSupport::RawRow stampRead = {now, now}, check = {now, now, m_header[4]},
                                   stampWrite = {now, now, now, now};
        const auto start = std::chrono::steady_clock::now();
        if (!m_client->begin()) return -1;
        bool ok = m_client->read(3, stampRead) >= 0 && m_client->read(4, check) == 1 && m_client->run(0, m_header);
        for (int r = 1; ok && r <= Rows; ++r) {
            BenchSupport::RawRow &row = m_rows[static_cast<size_t>(r - 1)];
            BenchSupport::RawRow &depot = m_depots[static_cast<size_t>(r - 1)];
            row[0] = RawValue::Int(firstKey + r);
            row[3] = m_header[0];
            depot[0] = row[0];
            depot[3] = row[0];
            ok = m_client->run(1, row) && m_client->run(2, depot);
        }
        ok = ok && m_client->run(5, stampWrite);
        return m_client->end(ok, "plain save") ? Since(start) : -1;
    }

private:
    std::unique_ptr<BenchSupport::RawClient> m_client;
    BenchSupport::RawRow m_header;
    std::vector<BenchSupport::RawRow> m_rows, m_depots;
    bool m_ok = false;
};

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    bool ok = true;
    auto direct = install.connectMain();
    Plain plain(RawClientOf(install));
    if (!plain.ok()) {
        std::printf("%s: the raw client could not prepare its statements: FAILED\n", name.c_str());
        return false;
    }
    int plainKey = 10000000, saved = 0;
    ok = PrintComparison(name, "purchase invoice of 500 rows with depot rows saved in one action / the raw client",
                         InterleaveTimed(
                             [&] {
                                 plainKey += 10000;
                                 return plain.save(plainKey);
                             },
                             [&] {
                                 // Saves may follow each other within a second: the stamp
                                 // of the last commit is set back (untimed) first.
                                 if (!direct->execute(QStringLiteral(
                                         "UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")))
                                     return -1.0;
                                 const MivoInvoices::InvoiceData data = Invoice(++saved);
                                 QString id;
                                 const auto start = std::chrono::steady_clock::now();
                                 return MivoInvoices::SaveInvoice(data, id) ? Since(start) : -1.0;
                             },
                             1, 5),
                         3)
         && ok;

    std::unique_ptr<MivoInvoices::frmInvoices> list(new MivoInvoices::frmInvoices);
    list->SetOutgoingInvoise(false);
    list->SetAction(4);
    list->resize(800, 600);
    list->show();
    QApplication::processEvents();
    list->findChild<QDateEdit *>(QStringLiteral("dtpFromDate"))->setDate(FirstDay);
    auto *grid = list->findChild<Platform::FlexGrid *>(QStringLiteral("flexCommon"));
    const MivoForms::ListQuery query =
        MivoInvoices::InvoiceListQuery(QStringLiteral("Invoice"), FirstDay, QDate::currentDate(), 1, QString());
    const auto load = [&] {
        const bool loaded = list->ReloadInvoiceList() && grid->Rows() >= Invoices + 1;
        QApplication::processEvents();
        return loaded;
    };
    const auto raw = RawClientOf(install);
    RawRow values;
    const int statement = PrepareSameRead(*raw, query.tables, query.sql, query.params, values);
    if (statement < 0) {
        std::printf("%s: the raw client could not prepare the list's statement: FAILED (%s)\n", name.c_str(),
                    raw->error().c_str());
        return false;
    }
    ok = PrintComparison(name, "invoice list of 100,000 invoices loaded into its grid / the raw client, same statement",
                         Interleave([&] { return raw->read(statement, values) >= Invoices; }, load, 5, 0.5), 2)
         && ok;
    ok = PrintComparison(name,
                         "invoice list of 100,000 invoices loaded into its grid / the as-of read alone (our own layer)",
                         Interleave(
                             [&] {
                                 Db::Recordset rs;
                                 return GetDBObjects(MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(),
                                                     ViewAtDate, rs, query.params)
                                        && rs.recordCount() >= Invoices;
                             },
                             load, 5, 0.5),
                         2)
         && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::SetZoneAsTheProgram();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The saving user holds the right of the save's command.
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
