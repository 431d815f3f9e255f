/*
 * Routes open and save dialogs to one process-wide chooser and turns its answer into the dialog's
 * file name, error number and error text. ShowOpen and ShowSave differ only in the kind they hand
 * to show, which looks the chooser up at each showing, so one installed later also serves dialogs
 * that already exist. The filter goes out in its bar-separated form; turning it into name filters
 * is a separate step.
 */
#include "platform/FileChooser.h"

namespace Platform {

namespace {

// Answers every request as a file dialog without a window system does.
class NoChooser final : public FileChooser {
public:
    FileDialogAnswer choose(const FileDialogRequest &) override
    {
        FileDialogAnswer answer;
        answer.status = FileDialogAnswer::Failed;
        answer.errorNumber = 0;
        answer.errorText = QStringLiteral("No window system for the file dialog");
        return answer;
    }
};

NoChooser &noChooser()
{
    static NoChooser chooser;
    return chooser;
}

// Not owned: whoever installs a chooser keeps it alive until another one, or nullptr, takes its
// place.
FileChooser *g_chooser = nullptr;

} // namespace

FileChooser &fileChooser() { return g_chooser ? *g_chooser : noChooser(); }

FileChooser *setFileChooser(FileChooser *chooser)
{
    FileChooser *old = g_chooser;
    g_chooser = chooser;
    return old;
}

QStringList NameFiltersFromDialogFilter(const QString &filter)
{
    QStringList out;
    if (filter.isEmpty()) return out;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // A last description with no pattern part after it gets an empty list here, and so "*"
        // below, as does an empty pattern part.
        QStringList patterns = i + 1 < parts.size() ? parts[i + 1].split(u';', Qt::SkipEmptyParts) : QStringList();
        for (QString &p : patterns) p = p.trimmed();
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        // QFileDialog reads the patterns from the last parentheses of a filter,
        // so a description that already shows them in parentheses is replaced
        // by its text before them.
        QString shown = description;
        const int open = shown.lastIndexOf(u'(');
        if (open >= 0 && shown.endsWith(u')')) shown = shown.left(open).trimmed();
        // Nothing is left of a description such as "(*.td)", so the patterns stand in for it:
        // "*.td (*.td)".
        if (shown.isEmpty()) shown = patterns.join(u' ');
        out << shown + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

CommonDialog::CommonDialog(QObject *parent) : QObject(parent) {}

bool CommonDialog::ShowOpen() { return show(FileDialogKind::Open); }
bool CommonDialog::ShowSave() { return show(FileDialogKind::Save); }

bool CommonDialog::show(FileDialogKind kind)
{
    m_errorNumber = 0;
    m_errorText.clear();
    FileDialogRequest request;
    request.kind = kind;
    request.title = m_title;
    request.filter = m_filter;
    request.initialName = m_fileName;
    const FileDialogAnswer answer = fileChooser().choose(request);
    switch (answer.status) {
    case FileDialogAnswer::Chosen: m_fileName = answer.path; return true;
    case FileDialogAnswer::Cancelled:
        m_fileName.clear();
        // A cancel also answers true here, so the caller has to look for an empty FileName to
        // notice it.
        if (!m_cancelError) return true;
        m_errorNumber = CancelErrorNumber;
        m_errorText = QStringLiteral("Cancel was selected.");
        return false;
    case FileDialogAnswer::Failed: break;
    }
    // Only a failure gets here; FileName keeps the name it held before the showing.
    m_errorNumber = answer.errorNumber;
    m_errorText = answer.errorText;
    return false;
}

} // namespace Platform
