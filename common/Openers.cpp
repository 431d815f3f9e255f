/*
 * Decides what may be handed to the desktop through QDesktopServices, and holds a few small
 * helpers beside that. An address has to pass a strict parse, a short list of schemes and a check
 * that it names a target. A file has to exist and then get past IsRunnableFile, which looks at its
 * permissions, its suffix and finally its content. A refused address answers false silently, while
 * a refused file also shows a message.
 */
#include "common/Openers.h"

#include "common/Files.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace MivoCommon {

bool OpenUrl(const QString &address)
{
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it, so the
    // scheme and host tested below are those of the text as given.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") && scheme != QStringLiteral("mailto"))
        return false;
    if ((scheme == QStringLiteral("mailto") ? url.path() : url.host()).isEmpty()) return false;
    return QDesktopServices::openUrl(url);
}

bool IsRunnableFile(const QString &path)
{
    const QFileInfo info(path);
    // The cheap tests come first; the content is read only when neither the permission nor the
    // suffix has settled the question.
    if (info.isExecutable()) return true;
    static const QStringList runnableExtensions = {
        QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("run"),
        QStringLiteral("bin"),     QStringLiteral("exe"), QStringLiteral("com"),  QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("msi"), QStringLiteral("jar"),  QStringLiteral("appimage"),
        QStringLiteral("py"),      QStringLiteral("pl"),  QStringLiteral("rb"),   QStringLiteral("vbs"),
        QStringLiteral("js"),      QStringLiteral("ps1"), QStringLiteral("scr"),  QStringLiteral("lnk"),
    };
    if (runnableExtensions.contains(info.suffix().toLower())) return true;
    // MatchContent ignores the name, so a shell script called "script", without suffix or execute
    // permission, is still recognised by its first line.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    static const QStringList runnableTypes = {
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("text/x-python"),
        QStringLiteral("application/x-perl"),
    };
    // inherits() accepts the listed type itself and types derived from it, so the list can stay
    // short.
    for (const QString &t : runnableTypes)
        if (type.inherits(t)) return true;
    return false;
}

bool OpenFile(const QString &path)
{
    // Existence is tested first because the suffix test needs no file: a missing "run.sh" would
    // otherwise be reported as a program.
    if (!FileExists(path)) {
        ShowMessage(QStringLiteral("MissingFile"), Platform::vbExclamation);
        return false;
    }
    // Stored files are looked at, never run.
    if (IsRunnableFile(path)) {
        ShowMessage(QStringLiteral("CannotOpenProgramFile"), Platform::vbExclamation);
        return false;
    }
    // The absolute path makes the file URL independent of the working directory. The answer is the
    // desktop's own and can still be false.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString GetFileExtension(const QString &fileName)
{
    // The text is not split into folders, so a dot in a folder name counts too: "/a.b/file" gives
    // "b/file".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot == fileName.size() - 1) return QString();
    return fileName.mid(dot + 1);
}

bool PrepareMainWindowClose(QWidget *) { return true; }

std::vector<qint16> GetNumberSequence(int kind)
{
    if (kind == 1) return {0, 1, 2, 3, 4};
    if (kind == 2) return {0, 1, 2, 3, 4, 5};
    return {};
}

} // namespace MivoCommon
