/*
 * Turns passwords into their stored form and checks typed ones, both through PasswordBytes() so
 * they cut alike.
 */
#include "users/Passwords.h"

#include "platform/Sodium.h"

#include <QByteArray>

namespace MivoCommon {

namespace {
constexpr int LongestPassword = 32;

// Cuts before converting: 32 counts UTF-16 units, not bytes, so 32 "é" give 64 bytes.
QByteArray PasswordBytes(const QString &password) { return password.left(LongestPassword).toUtf8(); }
} // namespace

QString EncodePassword(const QString &password)
{
    if (password.isEmpty()) return QString();
    return QString::fromLatin1(Platform::PasswordHash(PasswordBytes(password)));
}

bool CheckPassword(const QString &typed, const QString &stored)
{
    if (typed.isEmpty() || stored.isEmpty()) return false;
    return Platform::PasswordMatches(stored.toLatin1(), PasswordBytes(typed));
}

} // namespace MivoCommon
