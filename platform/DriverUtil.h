#pragma once
// Small helpers shared by the two drivers.

#include "platform/DbConnection.h"

namespace Db {

std::unique_ptr<Connection> makeSqliteConnection(const ConnectionSpec &spec);
std::unique_ptr<Connection> makePostgresConnection(const ConnectionSpec &spec);

// dbTextToDateTime of a value's UTF-8 text, as the client libraries hand it.
QDateTime dbTextToDateTime(const char *text, qsizetype length);

// "True", "-1", "1", "t" read as true; everything else false.
bool textToBool(const QString &text);

// Text with a NUL character is refused on both engines (one would cut it
// there, the other keep it): the refusal's message, "" when there is none.
QString nulRefusal(const QString &sql, const QVariantList &params);
// Whether a bound value is a text holding a NUL character, and the message
// that refuses it.
bool holdsNul(const QVariant &value);
QString nulMessage();
constexpr int NulInTextError = 22021;

} // namespace Db
