#include "users/Passwords.h"

#include <QByteArray>
#include <sodium.h>

namespace MivoCommon {

namespace {
constexpr int LongestPassword = 32;

QByteArray PasswordBytes(const QString &password) { return password.left(LongestPassword).toUtf8(); }
} // namespace

QString EncodePassword(const QString &password)
{
    if (password.isEmpty() || sodium_init() < 0) return QString();
    const QByteArray bytes = PasswordBytes(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool CheckPassword(const QString &typed, const QString &stored)
{
    if (typed.isEmpty() || stored.isEmpty() || sodium_init() < 0) return false;
    const QByteArray hash = stored.toLatin1();
    if (hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray bytes = PasswordBytes(typed);
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size()))
           == 0;
}

} // namespace MivoCommon
