#pragma once
// One record of one table by its key, as it stood at a date.

#include "platform/DbConnection.h"

#include <QDateTime>
#include <QString>

namespace MivoDataBase {

// Reads the record into `out` (a detached result; no row when the record was
// not valid at the date). Tables without versions give the record unless it
// is removed, whatever the date and mode. The empty date means the working
// as-of date, else now. On failure (logged as "GetDBObject") `out` is closed.
bool GetDBObject(const QString &table, const QString &objectId, const QDateTime &date, int viewMode, int index, Db::Recordset &out);

} // namespace MivoDataBase
