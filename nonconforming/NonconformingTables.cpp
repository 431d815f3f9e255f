/*
 * Describes the tables Isolator and RejectedStore and hands both to the schema in a single call.
 * The column descriptions they have in common are built once and used in both.
 */
#include "nonconforming/NonconformingTables.h"

#include "database/Schema.h"

namespace MivoNonconforming {

void RegisterNonconformingTables()
{
    using MivoDataBase::Column;
    using MivoDataBase::ColumnKind;
    using MivoDataBase::ColumnNames;
    // A change to one of these five changes both tables. Quantities are kept as currency values,
    // and StoreDate keeps its time of day, so a search by day has to cover the whole day.
    const auto quantity = Column("Quantity", ColumnKind::Currency);
    const auto rest = Column("RestQuantity", ColumnKind::Currency);
    const auto total = Column("TotalQuantity", ColumnKind::Currency);
    const auto storeDate = Column("StoreDate", ColumnKind::DateTime);
    const auto remark = Column("Remark", ColumnKind::LongText);
    MivoDataBase::RegisterTables({
        // DecisionID holds an isolator decision code, not a key.
        {QStringLiteral("Isolator"),
         {Column("BlockDepotID"), storeDate, quantity, rest, total, remark, Column("BlockText", ColumnKind::LongText),
          Column("DecisionID"), Column("Comment", ColumnKind::LongText)},
         true,
         {ColumnNames({"BlockDepotID"})}},
        {QStringLiteral("RejectedStore"),
         {quantity, rest, total, storeDate, Column("DeliveryDate", ColumnKind::DateTime), Column("PersonID"),
          Column("RejectedType"), remark, Column("DepotID"), Column("ProductID"), Column("BlockedRejectedStoreID")},
         true,
         {ColumnNames({"StoreDate"}), ColumnNames({"ProductID"})}},
    });
}

} // namespace MivoNonconforming
