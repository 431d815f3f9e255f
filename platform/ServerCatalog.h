#pragma once
// The name of a database on the server as its statements name it (CREATE
// DATABASE, DROP DATABASE, ALTER DATABASE): quoted, so that it keeps its
// capitals as written, the form in which a connection finds it.

#include <QString>

namespace Db {

inline QString CatalogSql(const QString &catalog)
{
    QString quoted = catalog;
    return u'"' + quoted.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace Db
