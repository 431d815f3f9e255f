#include "common/Messages.h"

#include "common/ErrorLog.h"
#include "platform/MessagePresenter.h"

namespace MivoCommon {

namespace {
MessageLookup g_lookup;
}

void SetMessageLookup(MessageLookup lookup) { g_lookup = std::move(lookup); }

QString LookupMessage(const QString &key) { return g_lookup ? g_lookup(key) : QString(); }

QString MessageTitle()
{
    QString title = LookupMessage(QStringLiteral("pelvarine"));
    return title.isEmpty() ? QStringLiteral("pelvarine") : title;
}

namespace {
QString ComposeMessage(const QString &key, const QStringList &parameters)
{
    QString text = LookupMessage(key);
    if (text.isEmpty()) text = LookupMessage(QStringLiteral("Missing"));
    if (text.isEmpty()) text = QStringLiteral("Missing");
    QString out;
    int next = 0, pos = 0;
    while (true) {
        int at = text.indexOf(QStringLiteral("###"), pos);
        if (at < 0) { out += text.mid(pos); break; }
        out += text.mid(pos, at - pos);
        out += next < parameters.size() ? parameters[next] : QString();
        ++next;
        pos = at + 3;
    }
    return out.replace(QStringLiteral("#%#"), QStringLiteral("\n"));
}
}

int ShowMessage(const QString &key, int style, const QStringList &parameters)
{
    return Platform::MsgBox(ComposeMessage(key, parameters), style, MessageTitle());
}

void ShowReportMessage(const QString &key)
{
    ShowReportMessageText(MessageTitle(), ComposeMessage(key, {}));
}

void ShowReportMessageText(const QString &caption, const QString &text)
{
    Platform::messagePresenter().showReport(caption, text, [](const QString &path) { return SaveErrorLogAs(path); });
}

} // namespace MivoCommon
