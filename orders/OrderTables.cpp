/*
 * Describes the tables behind customer orders as data and hands them to the shared database schema
 * in one call. An order has rows, and the records of what is left to invoice and to plan point at
 * an order row through CustomerOrderRowID. Exports link to their invoices through a table of
 * pairs, while stock, finished lots and serial numbers refer to one another by further ID columns.
 * These links are plain columns: nothing in the list declares them as references, so the code that
 * writes the rows has to keep them consistent.
 */
#include "orders/OrderTables.h"

#include "database/Schema.h"

namespace MivoOrders {

using MivoDataBase::Column;
using MivoDataBase::ColumnKind;
using MivoDataBase::ColumnNames;

// Takes no arguments and returns nothing, so the table list below is its whole effect. ObjectID
// and ObjectEndDate are not listed as columns here, although queries on these tables read them.
void RegisterOrderTables()
{
    // Each entry holds the table name, its columns, a flag that is true for each table here, and
    // groups of column names the table is searched by. A group may join two columns, as
    // CustomerOrderID with MaterialOrder does for the rows of one order in their sequence. The
    // groups repeat column names as plain strings, so renaming a column means changing both
    // places; the compiler will not notice a mismatch. Columns given without a kind take the
    // default one, and the ID columns rely on that.
    MivoDataBase::RegisterTables({
        {QStringLiteral("CustomerOrder"),
         {Column("OrderDate", ColumnKind::DateTime), Column("Number", ColumnKind::Text, 100),
          Column("SpecialNumber", ColumnKind::Text, 100), Column("DocumentType"), Column("Status"),
          Column("CustomerID")},
         true,
         {ColumnNames({"CustomerID"})}},
        {QStringLiteral("CustomerOrderRow"),
         {Column("CustomerOrderID"), Column("MaterialID"), Column("MaterialType"), Column("UnitType"),
          Column("Quantity", ColumnKind::Currency), Column("DeliveryDate", ColumnKind::DateTime),
          Column("MaterialOrder")},
         true,
         // The order lists search the rows by their delivery dates.
         {ColumnNames({"CustomerOrderID", "MaterialOrder"}), ColumnNames({"MaterialID", "MaterialType"}),
          ColumnNames({"DeliveryDate"})}},
        // Per order row: the quantity still to invoice.
        {QStringLiteral("OrderInvoice"),
         {Column("CustomerOrderRowID"), Column("TotalQuantity", ColumnKind::Currency),
          Column("RestQuantity", ColumnKind::Currency), Column("Quantity", ColumnKind::Currency),
          Column("StoreDate", ColumnKind::DateTime), Column("OutgoingInvoiceRowID")},
         true,
         {ColumnNames({"CustomerOrderRowID"}), ColumnNames({"RestQuantity"})}},
        // Per order row: the quantity still to plan.
        {QStringLiteral("OrderPlanning"),
         {Column("CustomerOrderRowID"), Column("TotalQuantity", ColumnKind::Currency),
          Column("RestQuantity", ColumnKind::Currency), Column("Quantity", ColumnKind::Currency),
          Column("StoreDate", ColumnKind::DateTime)},
         true,
         {ColumnNames({"CustomerOrderRowID"}), ColumnNames({"RestQuantity"})}},
        // Export shipments and the outgoing invoices that travel with them.
        {QStringLiteral("Export"),
         {Column("Number", ColumnKind::Text, 100), Column("ExportDate", ColumnKind::DateTime)},
         true,
         {ColumnNames({"ExportDate"})}},
        {QStringLiteral("ExportInvoice"), {Column("ExportID"), Column("InvoiceID")}, true, {ColumnNames({"ExportID"})}},
        // Product lots and barcodes booked into the outgoing store.
        {QStringLiteral("OutgoingStock"),
         {Column("MaterialID"), Column("MaterialType"), Column("LotNumber", ColumnKind::Text, 100),
          Column("BarCode", ColumnKind::Text, 100), Column("Quantity", ColumnKind::Currency),
          Column("TotalQuantity", ColumnKind::Currency), Column("RestQuantity", ColumnKind::Currency),
          Column("ProductLotID"), Column("ProductLotBarcodeID"), Column("CustomerOrderRowID"),
          Column("StoreDate", ColumnKind::DateTime)},
         true,
         {ColumnNames({"ProductLotID"})}},
        // Finished-product lots; an outgoing-invoice row takes from them.
        {QStringLiteral("ReadyProduction"),
         {Column("MaterialID"), Column("MaterialType"), Column("LotNumber", ColumnKind::Text, 100),
          Column("BarCode", ColumnKind::Text, 100), Column("Quantity", ColumnKind::Currency),
          Column("TotalQuantity", ColumnKind::Currency), Column("RestQuantity", ColumnKind::Currency),
          Column("ProductLotID"), Column("ProductLotBarcodeID"), Column("StoreDate", ColumnKind::DateTime),
          Column("OutgoingInvoiceRowID"), Column("OutgoingStockID")},
         true,
         {ColumnNames({"MaterialID", "RestQuantity"}), ColumnNames({"OutgoingInvoiceRowID"})}},
        {QStringLiteral("ProductSerialNumber"),
         {Column("ProductLotID"), Column("ProductLotBarcodeID"), Column("OutgoingStockID"),
          Column("SerialNumber", ColumnKind::Text, 100), Column("ReadyProductionID")},
         true,
         {ColumnNames({"ReadyProductionID"})}},
    });
}

} // namespace MivoOrders
