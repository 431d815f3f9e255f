#pragma once
// Small helpers shared by the two drivers.

#include "platform/DbConnection.h"

namespace Db {

std::unique_ptr<Connection> makeSqliteConnection(const ConnectionSpec &spec);
std::unique_ptr<Connection> makePostgresConnection(const ConnectionSpec &spec);

// "True", "-1", "1", "t" read as true; everything else false.
bool textToBool(const QString &text);

// Text with a NUL character is refused on both engines (one would cut it
// there, the other keep it): the refusal's message, "" when there is none.
QString nulRefusal(const QString &sql, const QVariantList &params);
constexpr int NulInTextError = 22021;

} // namespace Db
