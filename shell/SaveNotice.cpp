#include "shell/SaveNotice.h"

#include "common/Messages.h"
#include "shell/MainWindow.h"

#include <QStatusBar>

namespace MivoForms {

namespace {

QString &Last()
{
    static QString text;
    return text;
}

// Long enough to be read after the form closes, short enough to leave the
// user and catalog panels free again.
constexpr int NoticeMilliseconds = 30000;

} // namespace

QString SaveNoticeText(const QString &key, const QStringList &parameters)
{
    const QString found = MivoCommon::LookupMessage(key);
    if (found.isEmpty()) return (QStringList{key} + parameters).join(u' ');
    QString text = MivoCommon::FillParameters(found, MivoCommon::TextList::fromItems(parameters));
    // A notice is one line whatever the text's line breaks.
    text.replace(QStringLiteral("#%#"), QStringLiteral(" "));
    return text.simplified();
}

void TellSaved(const QString &key, const QStringList &parameters)
{
    Last() = SaveNoticeText(key, parameters);
    if (frmMivoMain *main = frmMivoMain::Instance())
        if (QStatusBar *bar = main->statusBar()) bar->showMessage(Last(), NoticeMilliseconds);
}

QString LastSaveNotice() { return Last(); }

void ClearSaveNotice() { Last().clear(); }

} // namespace MivoForms
