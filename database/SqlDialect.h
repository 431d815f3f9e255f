#pragma once
// Turns the SQL this system assembles into the text each engine accepts.
// Literals are never touched.

#include "platform/DbTypes.h"

#include <QString>

namespace MivoDataBase {

// [name] -> "name" (lower case on PostgreSQL, where unquoted names fold);
// SELECT TOP n … -> … LIMIT n; "= ANY (" -> "IN (" on SQLite; "IN ()" -> a
// list that matches nothing.
QString TranslateSql(const QString &sql, Db::Engine engine);

// A text as a quoted SQL literal (single quotes doubled).
QString QuoteText(const QString &text);

} // namespace MivoDataBase
