#pragma once
// One record of one table by its key, as it stood at a date; query rows into
// a text array.

#include "core/TextArray.h"
#include "platform/DbConnection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace MivoDataBase {

// Reads the record into `out` (a detached result; no row when the record was
// not valid at the date). Tables without versions give the record unless it
// is removed, whatever the date and mode. The empty date means the working
// as-of date, else now. On failure (logged as "GetDBObject") `out` is closed.
bool GetDBObject(const QString &table, const QString &objectId, const QDateTime &date, int viewMode, int index,
                 Db::Recordset &out);

// Rows of the query into target (field f in (f + 1, row), rows from 1).
// Without reset the rows follow the array's last row (same width only).
// Dates in the local form, or "yyyy-mm-dd[ hh:mm:ss]"; null numbers read "0".
// False when no row came back or on failure.
bool LoadDBArray(int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                 MivoCommon::TextArray &target, bool reset, bool localDates, int viewMode);

} // namespace MivoDataBase
