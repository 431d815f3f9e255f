/*
 * Checks and normalises quantities, writes order rows, and puts together the SQL that the lists
 * run. The list functions run nothing themselves: they return a ListQuery with the text, the
 * values to bind and the tables read, which the caller passes to the database. Both order lists
 * take their conditions from RowConditions and AddNumberConditions, so one search means the same
 * in each. The forms use the selected columns by position, so a change to a SELECT has to be
 * followed in the grids that show it.
 */
#include "orders/OrderData.h"

#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "database/VersionedWrites.h"
#include "shell/records/RecordSave.h"

#include "common/Globals.h"

namespace MivoOrders {

using MivoForms::ListConditions;
using MivoForms::ListQuery;
using MivoForms::MakeListQuery;

QString OrderQuantityRefusal(const QString &quantity)
{
    // The parsed number is needed only for the call and is dropped; the caller gets the message
    // key alone.
    Currency value;
    return MivoCommon::ProgramQuantityRefusal(quantity, QStringLiteral("EnterDigitQuantity"), value);
}

QString TypedOrderQuantityRefusal(const QString &typed, Currency &value)
{
    return MivoCommon::QuantityRefusal(typed, QStringLiteral("EnterDigitQuantity"), value);
}

// Goes through Currency and back, so a quantity has one spelling in the database whatever text
// came in. WriteOrderRow stores the result without looking at it, so a quantity has to be checked
// before it gets there.
QString CanonicalQuantity(const QString &quantity)
{
    Currency value;
    return MivoCommon::ProgramCurrency(quantity, value) ? value.toString() : QString();
}

namespace {

// Inserts the values into the table; the new record's key.
QString Insert(const QString &table, const MivoForms::RecordValues &values)
{
    MivoCommon::TextArray fields = values.FieldArray();
    QString newKey;
    MivoDataBase::InsertDBObject(fields, table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                                 QStringLiteral("0"));
    return newKey;
}

} // namespace

// CustomerOrderRow has to be written first, because its new key links both following records to
// it. With quantity "1.5" at position 2 the order row gets Quantity 1.5 and MaterialOrder 2, and
// OrderPlanning and OrderInvoice each get 1.5 as total, rest and quantity. The three inserts
// belong together, so the caller's transaction must span them.
void WriteOrderRow(const QString &orderId, const OrderRowEntry &row, int position)
{
    // Converted once, so the order row and both rest records hold the same text.
    const QString quantity = CanonicalQuantity(row.quantity);
    MivoForms::RecordValues line;
    line.Set(QStringLiteral("CustomerOrderID"), orderId);
    line.Set(QStringLiteral("MaterialID"), row.materialId);
    line.Set(QStringLiteral("MaterialType"), row.materialType);
    // Unlike materialType, unitType has no default in OrderRowEntry, so a row without a unit
    // arrives here empty.
    line.Set(QStringLiteral("UnitType"), row.unitType.isEmpty() ? QStringLiteral("0") : row.unitType);
    line.Set(QStringLiteral("Quantity"), quantity);
    // A fixed format, independent of the desktop's locale: 6 June 2026 is written as 2026-06-06.
    // An invalid date gives an empty text.
    line.Set(QStringLiteral("DeliveryDate"), row.deliveryDate.toString(QStringLiteral("yyyy-MM-dd")));
    // OrderRowsSQL sorts by this field, so the position decides where the row stands in the card.
    line.Set(QStringLiteral("MaterialOrder"), QString::number(position));
    const QString rowId = Insert(QStringLiteral("CustomerOrderRow"), line);
    // The rests start at the whole quantity; "0100-01-01" stands for no change yet.
    MivoForms::RecordValues rest;
    rest.Set(QStringLiteral("CustomerOrderRowID"), rowId);
    rest.Set(QStringLiteral("TotalQuantity"), quantity);
    rest.Set(QStringLiteral("RestQuantity"), quantity);
    rest.Set(QStringLiteral("Quantity"), quantity);
    rest.Set(QStringLiteral("StoreDate"), QStringLiteral("0100-01-01 00:00:00"));
    Insert(QStringLiteral("OrderPlanning"), rest);
    // This field belongs to OrderInvoice only. It is set after the OrderPlanning insert because
    // both inserts share the same values.
    rest.Set(QStringLiteral("OutgoingInvoiceRowID"), QStringLiteral("0"));
    Insert(QStringLiteral("OrderInvoice"), rest);
}

// Number and name of a material lie in a different table for each type, so every usable type gets
// its own SELECT. Each branch accepts only its own MaterialType, so no order row can come out
// twice and UNION ALL needs no removal of duplicates.
QString OrderRowsSQL(const QString &orderId, QStringList &tables)
{
    // Every material type an order row may name, in the order the card lists them.
    static const int types[] = {1, 3, 5, 6, 4, 11, 12, 10, ProductType};
    QStringList parts;
    // Emptied first, so that tables left from an earlier statement are not taken for this one's.
    tables.clear();
    for (const int type : types) {
        const QString table = MivoCommon::MaterialTypeOf(type).materialTable;
        // A type without a declared table gets no branch; an empty name would leave broken SQL.
        if (table.isEmpty() || !MivoDataBase::FindTableDecl(table)) continue;
        const QString m = table + u'.';
        // UNION matches columns by position, so a column added here must stand at the same place
        // in all branches, which building them from one text ensures.
        parts << QStringLiteral("SELECT ") + m + QStringLiteral("Number, ") + m
                     + QStringLiteral("ObjectID AS MaterialID, CustomerOrderRow.ObjectID AS ID,"
                                      " CustomerOrderRow.MaterialType, CustomerOrderRow.UnitType,"
                                      " CustomerOrderRow.DeliveryDate, ")
                     + m
                     + QStringLiteral("Name AS MaterialName, CustomerOrderRow.Quantity, '' AS UnitName,"
                                      " CustomerOrderRow.MaterialOrder FROM CustomerOrderRow INNER JOIN ")
                     + table + QStringLiteral(" ON CustomerOrderRow.MaterialID = ") + m
                     + QStringLiteral("ObjectID WHERE CustomerOrderRow.CustomerOrderID = ")
                     + MivoDataBase::IDToSQL(orderId) + QStringLiteral(" AND CustomerOrderRow.MaterialType = ")
                     + QString::number(type);
        // The list follows the branches: two types with tables A and B give CustomerOrderRow, A,
        // CustomerOrderRow, B.
        tables << QStringLiteral("CustomerOrderRow") << table;
    }
    if (parts.isEmpty()) return QString();
    // The sorting stands once, after the last branch, and applies to the whole union. It can name
    // only an output column, hence MaterialOrder without a table.
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY MaterialOrder");
}

namespace {

// The conditions on the rows: their delivery dates and the product.
ListConditions RowConditions(const OrderSearch &search)
{
    // Only columns of CustomerOrderRow are used, so the conditions fit the subquery of
    // OrderListQuery as well as the joins of OrderRowListQuery.
    ListConditions where;
    where.toDay(QStringLiteral("CustomerOrderRow.DeliveryDate"), search.to)
        .fromDay(QStringLiteral("CustomerOrderRow.DeliveryDate"), search.from);
    // A key alone does not identify a product, since another material type may use the same one: a
    // search for product 41 must not find a row with material 41 of type 10.
    if (!search.productId.isEmpty())
        where.key(QStringLiteral("CustomerOrderRow.MaterialID"), search.productId)
            .compare(QStringLiteral("CustomerOrderRow.MaterialType"), QStringLiteral("="), ProductType);
    return where;
}

// The conditions on the order: its number and special number.
ListConditions &AddNumberConditions(ListConditions &where, const OrderSearch &search)
{
    // The texts are whole patterns: "O-" does not find O-1, while "O-_" finds O-1 but not O-4'.
    return where.like(QStringLiteral("CustomerOrder.Number"), search.number)
        .like(QStringLiteral("CustomerOrder.SpecialNumber"), search.specialNumber);
}

// The columns of the order list, an order with its customer.
const QString OrderListHead =
    QStringLiteral("SELECT CustomerOrder.Number, CustomerOrder.ObjectID, CustomerOrder.CustomerID,"
                   " CustomerOrder.SpecialNumber, Customer.Number, Customer.Name, CustomerOrder.OrderDate"
                   " FROM CustomerOrder INNER JOIN Customer ON CustomerOrder.CustomerID = Customer.ObjectID");

} // namespace

ListQuery OrderListQuery(const OrderSearch &search)
{
    // An order is listed once however many of its rows match; each table is
    // read once, so every engine can reach its rows through its indexes.
    const ListConditions rows = RowConditions(search);
    // Kept apart from the row conditions because they belong to the outer statement, behind the
    // closing bracket of the subquery.
    ListConditions numbers;
    AddNumberConditions(numbers, search);
    ListQuery query;
    query.sql = OrderListHead
                + QStringLiteral(" WHERE CustomerOrder.ObjectID IN (SELECT CustomerOrderRow.CustomerOrderID"
                                 " FROM CustomerOrderRow")
                + rows.where() + u')' + numbers.andMore() + QStringLiteral(" ORDER BY CustomerOrder.Number");
    // Values are bound in the order their conditions stand in the text: the subquery's first, then
    // the numbers.
    query.params = rows.params() + numbers.params();
    query.tables = {QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow"), QStringLiteral("Customer")};
    return query;
}

// Rows are neither joined nor searched, which is why an order without any is found. The customer
// is still joined, so an order without a customer is not.
ListQuery OrderRecordQuery(const QString &key)
{
    return MakeListQuery(OrderListHead, ListConditions().key(QStringLiteral("CustomerOrder.ObjectID"), key), QString(),
                         {QStringLiteral("CustomerOrder"), QStringLiteral("Customer")});
}

// Plain joins give one line per order row, and a row without a matching customer or product drops
// out. The sorting ends at the order, so the rows of one order have no fixed sequence.
ListQuery OrderRowListQuery(const OrderSearch &search)
{
    return MakeListQuery(
        QStringLiteral(
            "SELECT CustomerOrder.Number, CustomerOrderRow.ObjectID, CustomerOrder.ObjectID, CustomerOrder.CustomerID,"
            " CustomerOrderRow.MaterialID, CustomerOrderRow.MaterialType, CustomerOrder.SpecialNumber,"
            " Product.Number, Product.Name, Customer.Number, Customer.Name, CustomerOrder.OrderDate,"
            " CustomerOrderRow.DeliveryDate"
            " FROM ((CustomerOrder INNER JOIN CustomerOrderRow ON CustomerOrderRow.CustomerOrderID = "
            "CustomerOrder.ObjectID)"
            " INNER JOIN Customer ON Customer.ObjectID = CustomerOrder.CustomerID)"
            " INNER JOIN Product ON Product.ObjectID = CustomerOrderRow.MaterialID"),
        [&search] {
            // The lambda returns by value, so the conditions are copied out before this local
            // ends, although AddNumberConditions hands back a reference to it.
            ListConditions where = RowConditions(search);
            return AddNumberConditions(where, search);
        }(),
        QStringLiteral(" ORDER BY CustomerOrder.Number, CustomerOrder.OrderDate"),
        {QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow"), QStringLiteral("Customer"),
         QStringLiteral("Product")});
}

ListQuery ExportListQuery(const QDate &from, const QDate &to, const QString &number, const QString &key)
{
    ListConditions where;
    // A key replaces the date range and the number instead of narrowing them, so a shipment is
    // found by key whatever the search says. Blanks count as no key.
    if (!key.trimmed().isEmpty())
        where.key(QStringLiteral("Export.ObjectID"), key);
    else
        where.toDay(QStringLiteral("Export.ExportDate"), to)
            .fromDay(QStringLiteral("Export.ExportDate"), from)
            .like(QStringLiteral("Number"), number);
    return MakeListQuery(QStringLiteral("SELECT Number, ObjectID, ExportDate FROM Export"), where,
                         QStringLiteral(" ORDER BY Number"), {QStringLiteral("Export")});
}

} // namespace MivoOrders
