#pragma once
// The extra-information values stored with lots, one row per lot with ten
// numbered groups, read back as one list: text i lists the i-th value of
// every stored row of an incoming inspection (its store and BlockDepot rows)
// or of a lot operation or product control.

#include "core/TextArray.h"

#include <QString>
#include <QStringList>

namespace MivoDataBase {

// ownerType 8 or 10: ownerId is a lot operation or product control (rows of
// ProductLotExtraInfo); any other material type: ownerId is an income of
// that type. tables gets the tables the texts read (for the as-of read),
// statements texts 1 to 10 (entry 0 unused). Callers run the texts in order
// and stop at the first that gives no row.
bool GetStoreConditionSQL(const QString &ownerId, qint32 ownerType, QStringList &tables,
                          MivoCommon::TextList &statements);

} // namespace MivoDataBase
