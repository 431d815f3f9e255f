#pragma once
// Every field of every row of one query, as text, in a table that the
// caller walks.

#include "core/TextArray.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace MivoDataBase {

// Runs the query as of the date over the listed tables; rows holds field j of
// row i at (j, i), both from 1, empty texts for null values. True when at
// least one row came back; otherwise rows keeps what it held.
bool LoadDBRows(int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                MivoCommon::TextArray &rows);

} // namespace MivoDataBase
