/*
 * Opens libsodium at the first call and reaches it through a table of function pointers, which are
 * called only once SodiumReady has confirmed them.
 */
#include "platform/Sodium.h"

#include "platform/SharedLibrary.h"

#include <sodium.h>

namespace Platform {

namespace {

struct Api {
    decltype(&::sodium_init) sodium_init = nullptr;
    decltype(&::crypto_pwhash_str) crypto_pwhash_str = nullptr;
    decltype(&::crypto_pwhash_str_verify) crypto_pwhash_str_verify = nullptr;
    decltype(&::randombytes_uniform) randombytes_uniform = nullptr;
    bool ready = false;
};

const Api &Sodium()
{
    // Runs once, even when several threads call together; a failed load is kept and not tried
    // again.
    static const Api api = [] {
        Api a;
        // The pointers outlive this local object because SharedLibrary does not close its handle
        // when destroyed.
        SharedLibrary lib({"libsodium.so.23", "libsodium.so"});
#define RESOLVE(name) lib.resolve(a.name, #name)
        a.ready = RESOLVE(sodium_init) && RESOLVE(crypto_pwhash_str) && RESOLVE(crypto_pwhash_str_verify)
                  && RESOLVE(randombytes_uniform);
#undef RESOLVE
        // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure.
        a.ready = a.ready && a.sodium_init() >= 0;
        return a;
    }();
    return api;
}

} // namespace

bool SodiumReady() { return Sodium().ready; }

QByteArray PasswordHash(const QByteArray &password)
{
    if (!SodiumReady()) return QByteArray();
    char out[crypto_pwhash_STRBYTES];
    if (Sodium().crypto_pwhash_str(out, password.constData(), static_cast<unsigned long long>(password.size()),
                                   crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QByteArray();
    return QByteArray(out);
}

bool PasswordMatches(const QByteArray &hash, const QByteArray &password)
{
    // An encoded hash and its closing zero fit in crypto_pwhash_STRBYTES, so a text that long
    // cannot be one.
    if (!SodiumReady() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return Sodium().crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                             static_cast<unsigned long long>(password.size()))
           == 0;
}

quint32 RandomBelow(quint32 bound) { return SodiumReady() ? Sodium().randombytes_uniform(bound) : 0; }

} // namespace Platform
