#pragma once
// Small helpers shared by the two drivers.

#include "platform/DbConnection.h"

namespace Db {

std::unique_ptr<Connection> makeSqliteConnection(const ConnectionSpec &spec);
std::unique_ptr<Connection> makePostgresConnection(const ConnectionSpec &spec);

// "True", "-1", "1", "t" read as true; everything else false.
bool textToBool(const QString &text);

} // namespace Db
