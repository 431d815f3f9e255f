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

// Why a name cannot name the installation's database on the server (empty
// when it can). The set-up makes and installs into exactly the database the
// settings file names and the program opens: a plain name (IsPlainName: the
// connection text and the statements take it as written, and no line break
// can end up in one place and not in the other), no longer than the server
// keeps (63 bytes; it would cut a longer one).
QString CatalogNameProblem(const QString &catalog);

} // namespace Db
