#pragma once
// Password hashing and random numbers (libsodium), opened when first used
// (SharedLibrary.h): the program starts without loading the library.

#include <QByteArray>
#include <QtGlobal>

namespace Platform {

// Whether the library could be opened and initialised; every routine below
// answers as having failed when it could not.
bool SodiumReady();

// The encoded hash of the password (the library's string form, memory-hard
// with the interactive limits), or empty when hashing failed.
QByteArray PasswordHash(const QByteArray &password);
// Whether the password matches an encoded hash.
bool PasswordMatches(const QByteArray &hash, const QByteArray &password);
// A uniformly distributed random number below `bound` (0 when the library
// is missing).
quint32 RandomBelow(quint32 bound);

} // namespace Platform
