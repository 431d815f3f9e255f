#pragma once

#include <QString>

namespace MivoCommon {

// True when a plain file (not a folder) of that path exists.
bool FileExists(const QString &path);
bool FolderExists(const QString &path);

// The per-user private folder for temporary files and the error log, with a
// trailing separator. Created with owner-only access when missing.
QString GetTempFolder();
// Tests and the set-up tool may point it elsewhere (empty restores the default).
void SetTempFolder(const QString &folder);

} // namespace MivoCommon
