// On each engine of the run:
//  - saving a purchase invoice of 500 rows, each with its depot row, in one
//    database action, against the same 1,001 rows written by one prepared
//    INSERT each in one transaction on a direct connection;
//  - the invoice list loading 100,000 invoices into its grid, against the
//    as-of read alone of the same rows.
// Baseline and measured work run in turns.

#include "bench/BenchSupport.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "invoices/InvoiceData.h"
#include "invoices/InvoiceLists.h"
#include "ui/FlexGrid.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>

using namespace MivoDataBase;

namespace {

constexpr int Invoices = 100000;
constexpr int Rows = 500;

const QString Today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));

bool Fill(Db::Connection &conn)
{
    if (!conn.beginTransaction()) return false;
    const QString sql =
        QStringLiteral("INSERT INTO Invoice (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, InvoiceDate, "
                       "InvoiceStatus, SupplierID, Tax, Price, TotalPrice, DocumentType, CurrencyType, StoreDate) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT i, '2020-01-01 00:00:00', '%2', 1, 'I-' || ((i * 7919) % %1), '%3', 1, 7, 20, 10, 12, "
                       "1, 1, '2020-01-01 00:00:00' FROM n")
            .arg(Invoices)
            .arg(OpenEndDateText(), Today);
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
    data.tax = QStringLiteral("20");
    for (int r = 1; r <= Rows; ++r)
        data.rows.push_back({QString::number(r), QString::number(1000 + r), QStringLiteral("A-%1").arg(r),
                             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Article %1").arg(r), QString(),
                             QStringLiteral("%1.5").arg(r), QStringLiteral("2.25")});
    MivoInvoices::CalculateAll(data);
    return data;
}

// The same rows by plain prepared inserts: the header, then each row and its depot row.
class Plain {
public:
    explicit Plain(Db::Connection &conn) : m_conn(conn) {}
    double save(int firstKey)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!m_conn.beginTransaction()) return -1;
        const QString open = OpenEndDateText(), now = QStringLiteral("2024-01-01 10:00:00");
        bool ok = m_conn.execute(
            QStringLiteral("INSERT INTO Invoice (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, InvoiceDate, Number, "
                           "CurrencyType, SupplierID, Tax, Price, TotalPrice, DocumentType, InvoiceStatus, StoreDate) "
                           "VALUES (?, ?, ?, 1, ?, ?, -1, 7, 20, 100, 120, 1, 1, ?)"),
            {firstKey, now, open, Today, QStringLiteral("PLAIN-%1").arg(firstKey), now});
        for (int r = 1; ok && r <= Rows; ++r) {
            const QString quantity = QStringLiteral("%1.5").arg(r);
            ok = m_conn.execute(
                     QStringLiteral("INSERT INTO InvoiceRow (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                    "InvoiceID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType, "
                                    "Tax, MaterialOrder) VALUES (?, ?, ?, 1, ?, ?, 1, ?, 2.25, 1, 20, ?)"),
                     {firstKey + r, now, open, firstKey, 1000 + r, quantity, r})
                 && m_conn.execute(
                     QStringLiteral("INSERT INTO Depot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                    "InvoiceRowID, MaterialID, MaterialType, Quantity, PricePerUnit, "
                                    "UnitType, TotalQuantity, RestQuantity, StoreDate, TestQuantity) "
                                    "VALUES (?, ?, ?, 1, ?, ?, 1, ?, 2.25, 1, ?, ?, ?, ?)"),
                     {firstKey + r, now, open, firstKey + r, 1000 + r, quantity, quantity, quantity, now, quantity});
        }
        if (!ok || !m_conn.commit()) {
            m_conn.rollback();
            return -1;
        }
        return Since(start);
    }

private:
    Db::Connection &m_conn;
};

bool Run(Db::Engine, const Testing::Installation &install, const std::string &name)
{
    using namespace BenchSupport;
    bool ok = true;
    auto direct = install.connectMain();
    Plain plain(*direct);
    int plainKey = 10000000, saved = 0;
    ok = PrintComparison(name,
                         "purchase invoice of 500 rows with depot rows saved in one action / plain prepared inserts",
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
    auto *grid = list->findChild<Platform::FlexGrid *>(QStringLiteral("flexCommon"));
    const MivoForms::ListQuery query = MivoInvoices::InvoiceListQuery(QStringLiteral("Invoice"), QDate::currentDate(),
                                                                      QDate::currentDate(), 1, QString());
    ok = PrintComparison(name, "invoice list of 100,000 invoices loaded into its grid / the as-of read alone",
                         Interleave(
                             [&] {
                                 Db::Recordset rs;
                                 return GetDBObjects(MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(),
                                                     ViewAtDate, rs, query.params)
                                        && rs.recordCount() >= Invoices;
                             },
                             [&] {
                                 const bool loaded = list->ReloadInvoiceList() && grid->Rows() >= Invoices + 1;
                                 QApplication::processEvents();
                                 return loaded;
                             },
                             5, 0.5),
                         2)
         && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return BenchSupport::ForEachEngine(Fill, Run) ? 0 : 1;
}
