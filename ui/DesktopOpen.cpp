/*
 * Opens files and folders with the desktop's programs, shows an HTML page in a dialog, and reports
 * where an export went. Two replaceable functions, kept in function statics, decide the outcome:
 * the handler check that OpenWithDesktop asks before opening, and the folder opener that
 * TellExportedFile calls after a Yes. The default opener goes through OpenWithDesktop and so
 * through the check too; a replaced opener bypasses it. Whoever installs either must put the
 * previous one back, since both last for the whole process.
 */
#include "ui/DesktopOpen.h"

#include "common/Messages.h"
#include "platform/MessagePresenter.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace Platform {

namespace {

bool AskDesktop(const QString &mimeType)
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // Without xdg-mime or a default program the desktop opens nothing, and
    // says nothing about it either.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Blocks the caller for up to three seconds. A query that never started lands here as well,
    // and counts as no program. After the kill, a short wait lets the process end before the
    // QProcess is destroyed.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    // The exit code alone does not settle it: output of just a line end trims to nothing and means
    // no program.
    return process.exitCode() == 0 && !process.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(mimeType);
    return true;
#endif
}

// Returns a reference so that the setter can assign through it; the static is built on first use,
// whatever the initialisation order of other files.
DesktopHandlerCheck &handlerCheck()
{
    static DesktopHandlerCheck check = AskDesktop;
    return check;
}

bool OpenFolderWithDesktop(const QString &folder) { return OpenWithDesktop(folder, QStringLiteral("inode/directory")); }

FolderOpener &folderOpener()
{
    static FolderOpener opener = OpenFolderWithDesktop;
    return opener;
}

} // namespace

DesktopHandlerCheck SetDesktopHandlerCheck(DesktopHandlerCheck check)
{
    // A copy, taken before the next line overwrites the static.
    DesktopHandlerCheck previous = handlerCheck();
    handlerCheck() = check ? std::move(check) : DesktopHandlerCheck(AskDesktop);
    return previous;
}

bool OpenWithDesktop(const QString &path, const QString &mimeType)
{
    if (!handlerCheck()(mimeType)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

FolderOpener SetFolderOpener(FolderOpener opener)
{
    FolderOpener previous = folderOpener();
    folderOpener() = opener ? std::move(opener) : FolderOpener(OpenFolderWithDesktop);
    return previous;
}

// Returns at once, as the dialog is not modal. The dialog deletes itself on closing, so a caller
// that keeps the pointer needs a QPointer.
QWidget *ShowPageViewer(const QString &path, const QString &title, QWidget *parent)
{
    auto *viewer = new QDialog(parent);
    viewer->setObjectName(QStringLiteral("frmPageViewer"));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(title);
    auto *browser = new QTextBrowser(viewer);
    browser->setObjectName(QStringLiteral("txtPage"));
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(true);
    browser->setSource(QUrl::fromLocalFile(path));
    (new QVBoxLayout(viewer))->addWidget(browser);
    viewer->resize(760, 560);
    viewer->show();
    viewer->raise();
    return viewer;
}

} // namespace Platform

namespace MivoCommon {

void TellExportedFile(const QString &path, bool shown)
{
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("ExtractNotWritten"), Platform::vbExclamation);
        return;
    }
    const QString file = QDir::toNativeSeparators(path);
    const int answer =
        ShowMessageWithParameter(shown ? QStringLiteral("ExtractWritten") : QStringLiteral("ExtractNotOpened"), file,
                                 Platform::vbYesNo + Platform::vbInformation);
    if (answer != Platform::vbYes) return;
    // Taken from the path as given; native separators are for the messages only.
    const QString folder = QFileInfo(path).absolutePath();
    if (!Platform::folderOpener()(folder))
        ShowMessageWithParameter(QStringLiteral("FolderNotOpened"), QDir::toNativeSeparators(folder),
                                 Platform::vbExclamation);
}

} // namespace MivoCommon
