#include "incoming/IncomeTables.h"

#include "database/Schema.h"

namespace MivoIncoming {

void RegisterIncomeTables()
{
    using MivoDataBase::ColumnDecl;
    using MivoDataBase::ColumnKind;
    const std::vector<ColumnDecl> columns = {
        {QStringLiteral("MaterialID"), ColumnKind::Integer, 0},
        {QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
        {QStringLiteral("SupplierID"), ColumnKind::Integer, 0},
        {QStringLiteral("ManufacturerID"), ColumnKind::Integer, 0},
        {QStringLiteral("InvoiceID"), ColumnKind::Integer, 0},
        {QStringLiteral("TestID"), ColumnKind::Integer, 0},
        {QStringLiteral("Quantity"), ColumnKind::Currency, 0},
        {QStringLiteral("IncomeDate"), ColumnKind::DateTime, 0},
        {QStringLiteral("DepotID"), ColumnKind::Integer, 0},
        {QStringLiteral("BlockType"), ColumnKind::Integer, 0},
        {QStringLiteral("BlockText"), ColumnKind::LongText, 0},
        {QStringLiteral("IncomeStatus"), ColumnKind::Integer, 0},
        {QStringLiteral("OutgoingQuantity"), ColumnKind::Currency, 0},
        {QStringLiteral("Finished"), ColumnKind::Boolean, 0},
        {QStringLiteral("TestType"), ColumnKind::Integer, 0},
        {QStringLiteral("AcceptanceNumber"), ColumnKind::Currency, 0},
        {QStringLiteral("RejectionNumber"), ColumnKind::Currency, 0},
        {QStringLiteral("QuantityStore"), ColumnKind::Currency, 0},
        {QStringLiteral("QuantityIsolator"), ColumnKind::Currency, 0},
    };
    // The history of a plan reads the newest controls of a material: under a
    // test (switching), and whatever the test (the previous control).
    const std::vector<QStringList> indexes = {
        {QStringLiteral("MaterialID"), QStringLiteral("TestID"), QStringLiteral("TestType"), QStringLiteral("Finished"),
         QStringLiteral("IncomeDate"), QStringLiteral("ObjectID")},
        {QStringLiteral("MaterialID"), QStringLiteral("IncomeDate")},
        {QStringLiteral("SupplierID")},
        {QStringLiteral("ManufacturerID")},
        {QStringLiteral("DepotID")},
        {QStringLiteral("InvoiceID")},
        {QStringLiteral("IncomeDate")},
    };
    std::vector<MivoDataBase::TableDecl> tables;
    for (const char *kind : {"Article", "Consumable", "PackingMaterial", "Machine", "MachineSparePart", "Tool"})
        tables.push_back({QString::fromLatin1(kind) + QStringLiteral("Income"), columns, true, indexes});
    MivoDataBase::RegisterTables(tables);
}

} // namespace MivoIncoming
