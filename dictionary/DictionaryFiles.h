#pragma once
// The reviewed dictionary texts, built into the program.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace Dictionary {

// Rows of one file (languages, messages, controls, constants), split at tabs.
std::vector<QStringList> Rows(const QString &file);
// The bytes of one file as built in (empty when there is none).
QByteArray FileBytes(const QString &file);
// The digest of the texts as built in, taken when the build was configured:
// the SHA-1 of the bytes of languages, messages, controls, constants and
// menu, in that order, each followed by a form feed.
QByteArray TextsDigest();

} // namespace Dictionary
