#pragma once
// File dialogs behind a replaceable chooser, so that tests answer them.
//
// CommonDialog is the dialog control a form holds: it keeps the classic
// DialogTitle, CancelError, Filter and FileName properties and shows the
// open or save dialog through the chooser in force. Filters are written the
// classic way, descriptions and patterns separated by bars:
// "Data File (*.td)|*.td".

#include <QObject>
#include <QString>
#include <QStringList>

namespace Platform {

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter;      // the classic bar-separated filter text
    QString initialName; // the name the dialog holds before it shows
};

struct FileDialogAnswer {
    enum Status { Chosen, Cancelled, Failed };
    Status status = Cancelled;
    QString path;
    int errorNumber = 0; // with Failed
    QString errorText;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual FileDialogAnswer choose(const FileDialogRequest &request) = 0;
};

// The chooser in force; without an installed one (the program and the test
// runner install the QFileDialog one of ui/WidgetFileChooser.h) every
// request fails as having no window system.
FileChooser &fileChooser();
// Installs a chooser (nullptr restores the failing one); returns the previous one.
FileChooser *setFileChooser(FileChooser *chooser);

// The classic filter text as QFileDialog name filters: each description keeps
// its patterns in parentheses, the patterns separated by blanks.
QStringList NameFiltersFromDialogFilter(const QString &filter);

// Error number of a dialog cancelled while CancelError is set.
inline constexpr int CancelErrorNumber = 32755;

class CommonDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DialogTitle READ DialogTitle WRITE setDialogTitle)
    Q_PROPERTY(bool CancelError READ CancelError WRITE setCancelError)
    Q_PROPERTY(QString Filter READ Filter WRITE setFilter)
    Q_PROPERTY(QString FileName READ FileName WRITE setFileName)

public:
    explicit CommonDialog(QObject *parent = nullptr);

    QString DialogTitle() const { return m_title; }
    void setDialogTitle(const QString &title) { m_title = title; }
    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool on) { m_cancelError = on; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

    // Show the dialog. True when a file was chosen, or when the dialog was
    // cancelled without CancelError; false on a failure or on a cancel with
    // CancelError set (LastErrorNumber / LastErrorText then tell which).
    // A cancel empties FileName, so that a cancelled dialog never answers a
    // name chosen in an earlier showing.
    Q_INVOKABLE bool ShowOpen();
    Q_INVOKABLE bool ShowSave();

    int LastErrorNumber() const { return m_errorNumber; }
    QString LastErrorText() const { return m_errorText; }

private:
    bool show(FileDialogKind kind);

    QString m_title, m_filter, m_fileName, m_errorText;
    bool m_cancelError = false;
    int m_errorNumber = 0;
};

} // namespace Platform
