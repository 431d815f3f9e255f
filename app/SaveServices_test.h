#pragma once
// Every save service of the program, each called once with input its form
// would accept, over the rows seedRows writes: the rights, lost-connection
// and quantity tests run them all. The rows each test writes are compared
// through fingerprint, the number of rows of every registered table.

#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Schema.h"
#include "incoming/save/IncomeSave.h"
#include "invoices/InvoiceData.h"
#include "nonconforming/NonconformingMoves.h"
#include "platform/DbConnection.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/RecordSave.h"
#include "stock/service/StockBooking.h"
#include "stock/service/StockIssue.h"
#include "stock/service/StockTestData_test.h"
#include "users/UserSave.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace SaveTesting {

using StockTesting::From;
using StockTesting::Open;

inline bool Insert(Db::Connection &conn, const QString &table, int id, const QString &columns,
                   const QVariantList &values)
{
    QString sql = QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, %2) VALUES (?, ?, "
                                 "?, 1")
                      .arg(table, columns);
    for (qsizetype i = 0; i < values.size(); ++i) sql += QStringLiteral(", ?");
    sql += u')';
    return conn.execute(sql, QVariantList{id, From, Open} + values);
}

// A purchase invoice in force (key invoice) of one article row (invoice + 10)
// and the row's depot row (invoice + 20), nothing of it inspected yet.
inline bool InvoiceWithDepot(Db::Connection &conn, int invoice, const char *number, const char *quantity)
{
    return Insert(conn, "Invoice", invoice, "Number, InvoiceDate, SupplierID, InvoiceStatus",
                  {number, "2024-05-06 00:00:00", 7, 1})
           && Insert(conn, "InvoiceRow", invoice + 10,
                     "InvoiceID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType",
                     {invoice, 1, 1, quantity, "2.5", 3})
           && Insert(conn, "Depot", invoice + 20,
                     "InvoiceRowID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType, TotalQuantity, "
                     "RestQuantity, StoreDate, TestQuantity",
                     {invoice + 10, 1, 1, quantity, "2.5", 3, quantity, quantity, From, quantity});
}

// Blocked stock of the article (BlockDepot 1, rest 10), 4 of it in the
// isolator (Isolator 1), and a returned pump (BlockedRejectedStore 1, rest 10)
// with its responsible person.
inline bool NonconformingRows(Db::Connection &conn)
{
    return Insert(conn, "BlockDepot", 1,
                  "MaterialID, MaterialType, MaterialIncomeID, ParentID, ParentType, UnitType, BlockType, "
                  "PricePerUnit, LotNumber, BarCode, TotalQuantity, RestQuantity, Quantity, StoreDate",
                  {1, 1, 1, 1, 8, 1, 2, "1.5", "L-5", "B-5", "14", "10", "14", From})
           && Insert(conn, "Isolator", 1,
                     "BlockDepotID, StoreDate, Quantity, RestQuantity, TotalQuantity, Remark, BlockText, DecisionID",
                     {1, From, "4", "4", "4", "", "Cracks", 0})
           && Insert(conn, "Person", 1, "FirstName, LastName", {"Ann", "Lee"})
           && Insert(conn, "BlockedRejectedStore", 1,
                     "Quantity, RestQuantity, TotalQuantity, PersonID, RejectedType, Remark, DepotID, StoreDate, "
                     "ProductID",
                     {"10", "10", "10", 1, 0, "", 220, From, 1});
}

// An article in stock, two invoices with open depot rows, nonconforming
// stock, and what the saves point at.
inline bool SeedRows(Db::Connection &conn)
{
    return Insert(conn, "Article", 1, "Number, Name, AllQuantity", {"A-1", "Bolt", false})
           && Insert(conn, "Product", 1, "Number, Name", {"P-1", "Pump"})
           && Insert(conn, "Warehouse", 1, "Number, Name", {"W-1", "Main"})
           && Insert(conn, "Employee", 1, "Number, Name", {"E-1", "Ann"})
           && Insert(conn, "Workplace", 1, "Number, Name", {"WP-1", "Press"})
           && Insert(conn, "Supplier", 7, "Number, Name", {"S-7", "Steel works"})
           && Insert(conn, "ArticleEndStore", 1, StockTesting::ArticleStockColumns,
                     StockTesting::ArticleStockValues(1, 1, "L-1", "B-1", "20", "20", "0"))
           && InvoiceWithDepot(conn, 200, "INV-1", "50") && InvoiceWithDepot(conn, 201, "INV-2", "8")
           && NonconformingRows(conn);
}

// The number of rows of every registered table, as one text.
inline QString Fingerprint(Db::Connection &conn)
{
    QStringList counts;
    for (const MivoDataBase::TableDecl &table : MivoDataBase::RegisteredTables()) {
        Db::Recordset rs;
        if (!conn.query(QStringLiteral("SELECT COUNT(*) FROM ") + table.name, rs) || rs.eof())
            counts << table.name + QStringLiteral("=?");
        else
            counts << table.name + u'=' + rs.value(0).toString();
    }
    return counts.join(u' ');
}

// The inspection of 5 articles from the depot row, final, without lots.
// What a form hands a service that takes the number its box read: the
// amount; the largest one an amount keeps for a number beyond what it
// reads; none for a text that is no number (the box refuses it).
inline std::optional<Currency> Handed(const QString &text)
{
    if (!MivoCommon::IsProgramNumber(text)) return std::nullopt;
    Currency value;
    if (MivoCommon::ProgramCurrency(text, value)) return value;
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    return Currency::fromRaw(text.trimmed().startsWith(u'-') ? -largest : largest);
}

inline MivoIncoming::IncomeSaveInput Inspection(Currency quantity)
{
    MivoIncoming::IncomeSaveInput in;
    MivoIncoming::IncomeContext &c = in.context;
    c.materialType = 1;
    c.materialId = QStringLiteral("1");
    c.invoiceId = QStringLiteral("200");
    c.depotId = QStringLiteral("220");
    c.quantity = quantity;
    c.depotRestQuantity = c.depotTestQuantity = QStringLiteral("50");
    c.pricePerUnit = QStringLiteral("2.5");
    c.unitType = QStringLiteral("3");
    c.testRow = c.testCount = 1;
    c.visitedSteps = {1, 4};
    return in;
}

inline MivoInvoices::InvoiceData PurchaseInvoice(const QString &quantity)
{
    MivoInvoices::InvoiceData data;
    data.invoiceDate = QDate(2026, 3, 4);
    data.number = QStringLiteral("INV-9");
    data.partyId = QStringLiteral("7");
    data.tax = Currency::fromInt(20);
    // The quantity as the row's box hands it on: its value, none for a text
    // that is no number.
    const std::optional<Currency> handed = Handed(quantity);
    data.rows.push_back({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A-1"), QStringLiteral("1"),
                         QStringLiteral("3"), QStringLiteral("Bolt"), QString(), handed, Currency::fromRaw(25000)});
    MivoInvoices::CalculateAll(data);
    return data;
}

inline MivoStock::StockRow StockRowOne() { return StockTesting::ArticleStockRow(1); }

inline MivoStock::IssueEntry Issue(Currency quantity)
{
    MivoStock::IssueEntry entry;
    entry.quantity = quantity;
    entry.employeeId = entry.workplaceId = QStringLiteral("1");
    return entry;
}

// A line booked by hand into warehouse 1.
inline MivoStock::BookingLine ManualLine(const QString &quantity)
{
    using namespace MivoStock;
    QStringList cells(BookingColumnCount);
    cells[ColMaterialNumber] = QStringLiteral("A-1");
    cells[ColSourceID] = QStringLiteral("0");
    cells[ColMaterialID] = cells[ColParentID] = cells[ColWarehouseID] = QStringLiteral("1");
    cells[ColMaterialIncomeID] = QStringLiteral("0");
    cells[ColProductType] = QStringLiteral("8");
    cells[ColExpiryDate] = QStringLiteral("2030-06-30 00:00:00");
    cells[ColPeriod] = cells[ColPeriodUnitType] = cells[ColProductLotID] = cells[ColProductLotBarcodeID] =
        QStringLiteral("0");
    cells[ColMovementType] = QStringLiteral("2");
    cells[ColUnitType] = QStringLiteral("1");
    cells[ColPricePerUnit] = QStringLiteral("2.5");
    cells[ColStoreDate] = QStringLiteral("2024-05-06");
    cells[ColTotalQuantity] = cells[ColRestQuantity] = cells[ColQuantity] = quantity;
    cells[ColBarCode] = QStringLiteral("B-9");
    cells[ColLotNumber] = QStringLiteral("L-9");
    return MakeBookingLine(cells);
}

inline MivoStock::BlockLine NewBlockLine(const QString &total)
{
    MivoStock::BlockLine line;
    line.reason = QStringLiteral("scratched");
    line.storeDate = QStringLiteral("2024-05-06");
    line.total = line.rest = total;
    line.quantity = QStringLiteral("0");
    return line;
}

// The saves of nonconforming material, of one row with the quantity.
inline bool MoveIntoIsolator(const QString &quantity)
{
    return MivoNonconforming::MoveToIsolator({{QStringLiteral("1"), quantity, QString(), QStringLiteral("Cracks")}});
}
inline bool DecideInIsolator(const QString &quantity)
{
    return MivoNonconforming::SaveDecisions({{QStringLiteral("1"), quantity, QStringLiteral("1"), QString()}});
}
inline bool BookReturned(const QString &quantity)
{
    return MivoNonconforming::BookRejectedRows(
        {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("220"), QStringLiteral("0"),
          QString(), QString(), quantity}});
}

struct Service {
    const char *name;
    std::function<bool()> save;
};

// Every save service but the record kinds' (see KindSaves), with input its
// form accepts.
inline std::vector<Service> Services()
{
    using namespace MivoStock;
    return {
        {"inspection", [] { return MivoIncoming::IncomeDoAction(Inspection(Currency::fromInt(5))); }},
        {"purchase invoice",
         [] {
             QString id;
             return MivoInvoices::SaveInvoice(PurchaseInvoice(QStringLiteral("5")), id);
         }},
        {"invoice cancellation",
         [] {
             return MivoInvoices::CancelInvoice(false, QStringLiteral("201")) == MivoInvoices::CancelAnswer::Cancelled;
         }},
        {"delivery",
         [] {
             QString id;
             return MivoInvoices::SaveDelivery(1, id, QDate(2026, 3, 4), QStringLiteral("D-9"),
                                               {{QStringLiteral("200"), QString()}}, {});
         }},
        {"stock issue", [] { return SaveIssue(StockRowOne(), Issue(Currency::fromInt(5))); }},
        {"stock change", [] { return SaveChange(StockRowOne(), Currency::fromInt(3)); }},
        {"stock block", [] { return SaveBlock(StockRowOne(), {NewBlockLine(QStringLiteral("4"))}); }},
        {"booking", [] { return BookLines(1, {ManualLine(QStringLiteral("5"))}).saved; }},
        {"move into the isolator", [] { return MoveIntoIsolator(QStringLiteral("3")); }},
        {"isolator decision", [] { return DecideInIsolator(QStringLiteral("3")); }},
        {"returned material booking", [] { return BookReturned(QStringLiteral("3")); }},
        {"user",
         [] {
             MivoForms::RecordValues values;
             values.Set(QStringLiteral("UserName"), QStringLiteral("newcomer"));
             QString id;
             return MivoUsers::UserSave({}, QString()).Save(1, values, id);
         }},
    };
}

// A new record of every registered kind whose table has a number and a name.
inline std::vector<std::pair<int, MivoForms::RecordValues>> KindSaves()
{
    std::vector<std::pair<int, MivoForms::RecordValues>> saves;
    for (const int code : MivoForms::RecordKindCodes()) {
        const MivoForms::RecordKind *kind = MivoForms::FindRecordKind(code);
        const MivoDataBase::TableDecl *table = kind ? MivoDataBase::FindTableDecl(kind->table) : nullptr;
        if (!table) continue;
        MivoForms::RecordValues values;
        for (const auto &column : table->columns)
            if (column.name == QStringLiteral("Number") || column.name == QStringLiteral("Name"))
                values.Set(column.name, QStringLiteral("K-") + QString::number(code));
        saves.push_back({code, values});
    }
    return saves;
}

} // namespace SaveTesting
