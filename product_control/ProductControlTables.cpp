/*
 * Describes the ProductLotControl table to the database layer, with the kind of each column and
 * the column lists that follow. RegisterProductControlSubsystem runs this before it registers the
 * forms, so the table is known before the subsystem's own forms are.
 */
#include "product_control/ProductControlTables.h"

#include "database/Schema.h"

namespace MivoProductControl {

void RegisterProductControlTables()
{
    using MivoDataBase::ColumnKind;
    // The column lists at the end repeat names declared above, so a renamed column must be changed
    // in both places. ObjectID is the one name used there without being declared in this entry.
    MivoDataBase::RegisterTables({
        {QStringLiteral("ProductLotControl"),
         {{QStringLiteral("ProductLotOperationID"), ColumnKind::Integer, 0},
          {QStringLiteral("MaterialID"), ColumnKind::Integer, 0},
          {QStringLiteral("MaterialType"), ColumnKind::Integer, 0},
          {QStringLiteral("TestID"), ColumnKind::Integer, 0},
          {QStringLiteral("Quantity"), ColumnKind::Currency, 0},
          {QStringLiteral("ControlDate"), ColumnKind::DateTime, 0},
          {QStringLiteral("BlockType"), ColumnKind::Integer, 0},
          {QStringLiteral("BlockText"), ColumnKind::LongText, 0},
          {QStringLiteral("ControlStatus"), ColumnKind::Integer, 0},
          {QStringLiteral("TestType"), ColumnKind::Integer, 0},
          {QStringLiteral("AcceptanceNumber"), ColumnKind::Currency, 0},
          {QStringLiteral("RejectionNumber"), ColumnKind::Currency, 0},
          {QStringLiteral("LotStatus"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("MaterialID"), QStringLiteral("TestID"), QStringLiteral("TestType"),
           QStringLiteral("ControlDate"), QStringLiteral("ObjectID")},
          {QStringLiteral("MaterialID"), QStringLiteral("ControlDate")},
          {QStringLiteral("ProductLotOperationID")},
          {QStringLiteral("ControlDate")}}},
    });
}

} // namespace MivoProductControl
