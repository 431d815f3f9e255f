/*
 * Builds the column and index declarations of the invoice tables and hands them to the database
 * layer in a single RegisterTables call. The two invoice heads come from one lambda and the two
 * row tables share one column list, so a change to either shape reaches the purchase and the
 * outgoing side together. Tables refer to one another only by ID columns: a row names its head in
 * InvoiceID, and Depot and InvoiceBillOfMaterial name a row in InvoiceRowID.
 */
#include "invoices/InvoiceTables.h"

#include "database/Schema.h"

namespace MivoInvoices {

using MivoDataBase::Column;
using MivoDataBase::ColumnDecl;
using MivoDataBase::ColumnKind;
using MivoDataBase::ColumnNames;

// ObjectID, by which the forms' queries select, is in none of these column lists, so it has to
// come from the registration. A column given by name alone takes the default kind of Column; the
// ID and type columns are declared that way.
void RegisterInvoiceTables()
{
    // Only the party column differs: Invoice passes SupplierID and OutgoingInvoice passes
    // CustomerID.
    const auto header = [](const char *party) {
        return std::vector<ColumnDecl>{Column("InvoiceDate", ColumnKind::DateTime),
                                       Column("Number", ColumnKind::Text, 100),
                                       Column("CurrencyType"),
                                       Column(party),
                                       Column("Tax", ColumnKind::Currency),
                                       Column("Price", ColumnKind::Currency),
                                       Column("TotalPrice", ColumnKind::Currency),
                                       Column("DocumentType"),
                                       Column("InvoiceStatus"),
                                       Column("StoreDate", ColumnKind::DateTime)};
    };
    // InvoiceID alone does not tell which head table it means; that follows from whether the row
    // lies in InvoiceRow or OutgoingInvoiceRow.
    const std::vector<ColumnDecl> row = {Column("InvoiceID"),
                                         Column("MaterialID"),
                                         Column("MaterialType"),
                                         Column("Quantity", ColumnKind::Currency),
                                         Column("PricePerUnit", ColumnKind::Currency),
                                         Column("UnitType"),
                                         Column("Tax", ColumnKind::Currency),
                                         Column("MaterialOrder")};
    // Led by InvoiceID, the index can find one invoice's rows and give them in MaterialOrder.
    const std::vector<QStringList> rowIndexes = {ColumnNames({"InvoiceID", "MaterialOrder"})};
    // Each entry gives name, columns, a flag and index lists; an empty last list, as for
    // CurrencyType, declares no index.
    MivoDataBase::RegisterTables({
        {QStringLiteral("Invoice"),
         header("SupplierID"),
         true,
         {ColumnNames({"Number", "InvoiceStatus"}), ColumnNames({"SupplierID"}), ColumnNames({"InvoiceDate"})}},
        {QStringLiteral("OutgoingInvoice"),
         header("CustomerID"),
         true,
         {ColumnNames({"Number", "InvoiceStatus"}), ColumnNames({"CustomerID"}), ColumnNames({"InvoiceDate"})}},
        {QStringLiteral("InvoiceRow"), row, true, rowIndexes},
        {QStringLiteral("OutgoingInvoiceRow"), row, true, rowIndexes},
        {QStringLiteral("Depot"),
         {Column("InvoiceRowID"), Column("MaterialID"), Column("MaterialType"),
          Column("Quantity", ColumnKind::Currency), Column("PricePerUnit", ColumnKind::Currency), Column("UnitType"),
          Column("TotalQuantity", ColumnKind::Currency), Column("RestQuantity", ColumnKind::Currency),
          Column("StoreDate", ColumnKind::DateTime), Column("TestQuantity", ColumnKind::Currency)},
         true,
         {ColumnNames({"InvoiceRowID"}), ColumnNames({"MaterialID", "MaterialType", "RestQuantity"})}},
        {QStringLiteral("BillOfMaterial"),
         {Column("Number", ColumnKind::Text, 100), Column("Name", ColumnKind::Text, 100)},
         true,
         {}},
        {QStringLiteral("InvoiceBillOfMaterial"),
         {Column("BillOfMaterialID"), Column("Quantity", ColumnKind::Currency), Column("InvoiceRowID")},
         true,
         {ColumnNames({"InvoiceRowID"})}},
        {QStringLiteral("Delivery"),
         {Column("DeliveryDate", ColumnKind::DateTime), Column("Number", ColumnKind::Text, 100)},
         true,
         {ColumnNames({"DeliveryDate"})}},
        {QStringLiteral("DeliveryInvoice"),
         {Column("DeliveryID"), Column("InvoiceID")},
         true,
         {ColumnNames({"DeliveryID"}), ColumnNames({"InvoiceID"})}},
        {QStringLiteral("CurrencyType"), {Column("Abbreviation", ColumnKind::Text, 10)}, true, {}},
    });
}

} // namespace MivoInvoices
