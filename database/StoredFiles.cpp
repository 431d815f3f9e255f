/*
 * Packs a file into one binary value and unpacks it again. SaveFileToDB reads the file and lets
 * StoredFileValue build the value; LoadFileFromDB takes it apart by length and writes a read-only
 * file. WriteTemporaryCopy runs that load under a random name and uses LastCopies, kept for the
 * life of the process, to remove the copy before it. OpenDBFile looks up the record and passes
 * either such a copy or the recorded path to MivoCommon::OpenFile.
 */
#include "database/StoredFiles.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Openers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

namespace MivoDataBase {

namespace {

// Part of the stored format: with another width, values already stored would be split at the wrong
// byte.
constexpr int ExtensionWidth = 6;

bool Fail(const QString &procedure, int number, const QString &text)
{
    MivoCommon::ReportError(procedure, QString::number(number), text, QString(), false);
    return false;
}

// The extension of the file name (a dot in a folder name does not count).
QString ExtensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Text after the last dot: "archive.tar.GZ" gives "GZ", while "plan" and "plan." both give an
    // empty extension.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Whether a stored extension can end a file name: no NUL (the name written
// would stop short of the path reported) and no folder separator.
bool IsFileNameExtension(const QString &extension)
{
    return !extension.contains(QChar(u'\0')) && !extension.contains(u'/');
}

// The last temporary copy of each base name and extension, replaced by the next.
QHash<QString, QString> &LastCopies()
{
    static QHash<QString, QString> copies;
    return copies;
}

} // namespace

QByteArray StoredFileValue(const QByteArray &content, const QString &extension)
{
    // An empty result can only mean refusal, since even an empty file gives seven bytes.
    if (extension.size() > ExtensionWidth) return {};
    for (QChar c : extension)
        if (c.unicode() > 255) return {};
    // The zero fill supplies the separator: three bytes of content make ten, with index 3 left
    // zero and the extension at 4 to 9.
    QByteArray value(content.size() + 1 + ExtensionWidth, '\0');
    std::copy(content.begin(), content.end(), value.begin());
    const QByteArray ext = extension.toLatin1().rightJustified(ExtensionWidth, ' ');
    std::copy(ext.begin(), ext.end(), value.begin() + content.size() + 1);
    return value;
}

bool SaveFileToDB(Db::Field &field, const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.isHidden()) return false;
    const QString extension = ExtensionOf(path);
    if (extension.size() > ExtensionWidth)
        return Fail(QStringLiteral("SaveFileToDB"), 5, QStringLiteral("Invalid procedure call or argument"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("SaveFileToDB"), 75, file.errorString());
    const QByteArray content = file.readAll();
    // readAll cannot report a failure itself, so a partial read shows only here.
    if (file.error() != QFileDevice::NoError) return Fail(QStringLiteral("SaveFileToDB"), 75, file.errorString());
    const QByteArray value = StoredFileValue(content, extension);
    if (value.isEmpty())
        return Fail(QStringLiteral("SaveFileToDB"), 5, QStringLiteral("Invalid procedure call or argument"));
    // Assigned after the last check, so a refused file leaves the field as it was.
    field.value = value;
    return true;
}

bool LoadFileFromDB(const Db::Field &field, QString &path)
{
    const QString procedure = QStringLiteral("LoadFileFromDB");
    if (field.isNull()) return Fail(procedure, 94, QStringLiteral("Invalid use of Null"));
    const QByteArray value = field.value.toByteArray();
    if (value.size() < 1 + ExtensionWidth) return Fail(procedure, 9, QStringLiteral("Subscript out of range"));
    const QString extension = QString::fromLatin1(value.right(ExtensionWidth)).trimmed();
    if (!IsFileNameExtension(extension))
        return Fail(procedure, 52, QStringLiteral("Bad file name or number: the stored extension"));
    // Split by length, not by searching for the zero byte, because the content may hold zeros
    // itself.
    const QByteArray content = value.left(value.size() - 1 - ExtensionWidth);
    const QString full = path + u'.' + extension;

    QFile file(full);
    // exists() follows links and is false for one whose target is gone, hence the second test.
    if (QFileInfo::exists(full) || QFileInfo(full).isSymLink()) {
        // An earlier copy was left read-only, and some platforms refuse to delete such a file.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!file.remove()) return Fail(procedure, 75, QStringLiteral("Path/File access error: ") + file.errorString());
    }
    // A new file only: nothing that appeared in between is written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return Fail(procedure, 75, file.errorString());
    // Narrowed while the file is still empty, so the content is never written under wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(content) != content.size()) {
        // Taken first, because close and remove can reset the error text.
        const QString error = file.errorString();
        file.close();
        file.remove();
        return Fail(procedure, 61, error);
    }
    file.close();
    file.setPermissions(QFileDevice::ReadOwner);
    // Changed on success only; after a failure the caller still has the path it passed.
    path = full;
    return true;
}

QString WriteTemporaryCopy(const Db::Field &field, const QString &baseName)
{
    const QByteArray value = field.value.toByteArray();
    const QString extension = QString::fromLatin1(value.right(ExtensionWidth)).trimmed();
    const QString slot = baseName + u'.' + extension;
    QString path =
        MivoCommon::GetTempFolder() + baseName + u'_' + QString::number(QRandomGenerator::system()->generate64(), 36);
    if (!LoadFileFromDB(field, path)) return QString();
    // The older copy goes only once the new one is written, so a failed load leaves both it and
    // its entry in place.
    const QString previous = LastCopies().value(slot);
    if (!previous.isEmpty() && previous != path) {
        QFile old(previous);
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        old.remove();
    }
    LastCopies().insert(slot, path);
    return path;
}

bool OpenDBFile(const QString &objectId, const QDateTime &date, int kind)
{
    const QString columns =
        QStringLiteral("SELECT CommonFile.FileContent AS FileContent, CommonFile.LocationType AS LocationType, "
                       "CommonFile.FileLocation AS FileLocation");
    QStringList tables{QStringLiteral("CommonFile")};
    QString sql;
    // For kind 5 the id is that of the CommonFile row; otherwise it is a document's, followed
    // through DocumentFile to its file.
    if (kind == 5) {
        sql = columns + QStringLiteral(" FROM CommonFile WHERE CommonFile.ObjectID = ") + IDToSQL(objectId);
    } else {
        tables << QStringLiteral("DocumentFile") << QStringLiteral("Document");
        sql = columns
              + QStringLiteral(
                  " FROM (CommonFile INNER JOIN DocumentFile ON DocumentFile.CommonFileID = CommonFile.ObjectID)"
                  " INNER JOIN Document ON Document.ObjectID = DocumentFile.DocumentID"
                  " WHERE Document.ObjectID = ")
              + IDToSQL(objectId);
    }
    Db::Recordset rs;
    if (!GetDBObjects(MainIndex, tables, sql, date, 1, rs) || !rs.isOpen() || rs.eof()) return false;
    rs.moveFirst();
    QString path;
    // A copy that fails does not fall back to FileLocation; the path stays empty and the call
    // returns false.
    if (GetFieldValue(rs.field(QStringLiteral("LocationType")), QStringLiteral("False")) == QStringLiteral("True"))
        path = WriteTemporaryCopy(rs.field(QStringLiteral("FileContent")), QStringLiteral("TempDocument"));
    else if (!rs.field(QStringLiteral("FileLocation")).isNull())
        path = rs.value(QStringLiteral("FileLocation")).toString();
    if (path.isEmpty()) return false;
    return MivoCommon::OpenFile(path);
}

} // namespace MivoDataBase
