#pragma once
// The stored form of a password: an argon2id hash string. Only the first 32
// characters of a typed password take part, as every password box takes 32.

#include <QString>

namespace MivoCommon {

// The stored form of the password; empty on failure (and for an empty password).
QString EncodePassword(const QString &password);
// True when the typed password is the one the stored form was made from.
bool CheckPassword(const QString &typed, const QString &stored);

} // namespace MivoCommon
