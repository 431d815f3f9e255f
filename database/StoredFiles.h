#pragma once
// Files kept inside the main database: a binary column holds the file's
// bytes, one zero byte and the extension (without its dot) right-aligned in
// six blank-padded characters.

#include "platform/Recordset.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace MivoDataBase {

// The stored form of a file's bytes and extension; empty when the extension
// is longer than six characters or not a Latin-1 text.
QByteArray StoredFileValue(const QByteArray &content, const QString &extension);

// Stores the plain file (not hidden) at the path into the field. False
// without a report when there is no such file; a file that cannot be read or
// whose extension cannot be stored is logged as "SaveFileToDB".
bool SaveFileToDB(Db::Field &field, const QString &path);
// Writes the stored file of the field to the path followed by a dot and its
// extension, replacing a file of that name, owner read-only; path becomes
// the full path written. Failures are logged as "LoadFileFromDB".
bool LoadFileFromDB(const Db::Field &field, QString &path);

// The temporary copy of a stored file, in the private temporary folder under
// the base name ("TempDocument", "TempImage") with a unique part, replacing
// the previous copy of that base name and extension. The path written, or
// empty on failure.
QString WriteTemporaryCopy(const Db::Field &field, const QString &baseName);

// Opens the file of a stored-file record (kind 5) or of a document (any
// other kind) as of the date with the desktop's viewer: from its path, or
// from a temporary copy when it is held in the database.
bool OpenDBFile(const QString &objectId, const QDateTime &date, int kind);

} // namespace MivoDataBase
