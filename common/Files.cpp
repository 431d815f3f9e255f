/*
 * Answers whether a file or folder exists and settles the private folder that holds the log and
 * temporary files.
 */
#include "common/Files.h"

#include "common/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace MivoCommon {

namespace {
QString g_tempFolder;
}

bool FileExists(const QString &path)
{
    if (path.isEmpty()) return false;
    QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

bool FolderExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Takes the folder that was set, else one under the user's cache location, and creates it when
// missing. If that fails, the program's folder is answered instead.
QString GetTempFolder()
{
    QString folder = g_tempFolder;
    if (folder.isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.cache/pelvarine");
        folder = base + QStringLiteral("/temp");
    }
    QDir dir(folder);
    // Access is narrowed only for a folder created here; one that exists already keeps its
    // permissions.
    if (!dir.exists() && dir.mkpath(QStringLiteral(".")))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!dir.exists()) return ProgramFolder() + PathSeparator;
    if (!folder.endsWith(PathSeparator)) folder += PathSeparator;
    return folder;
}

void SetTempFolder(const QString &folder) { g_tempFolder = folder; }

} // namespace MivoCommon
