#pragma once
// Message boxes with the classic style and answer codes, behind a presenter
// that tests replace with one that records the box and gives a scripted answer.
//
// Style = buttons + icon + default button:
//   buttons 0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel
//   icon 16 critical, 32 question, 48 exclamation, 64 information
//   default button 0 first, 256 second, 512 third
// Answers: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.

#include <QString>
#include <functional>

namespace Platform {

enum MsgAnswer { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };
enum MsgStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows a box and answers with the code of the button pressed.
    virtual int showMessage(const QString &text, const QString &title, int style) = 0;
    // The modal report message: a text with the offer to save the day's error
    // log as a report file. saveLog is called with the chosen path.
    virtual void showReport(const QString &caption, const QString &text,
                            const std::function<bool(const QString &)> &saveLog) = 0;
};

// The presenter in force; a QMessageBox-based one unless replaced.
MessagePresenter &messagePresenter();
// Installs a presenter (nullptr restores the default); returns the previous one.
MessagePresenter *setMessagePresenter(MessagePresenter *presenter);

int MsgBox(const QString &text, int style, const QString &title);

// The form the default presenter shows as the report message; the shell
// installs its own at start (an empty function restores the plain dialog).
using ReportForm = std::function<void(const QString &caption, const QString &text,
                                      const std::function<bool(const QString &)> &saveLog)>;
void setDefaultReportForm(ReportForm form);

} // namespace Platform
