#pragma once
// Message boxes with the classic style and answer codes, behind a presenter.
// Nothing here shows a window: the program and the test runner install the
// widget presenter of ui/WidgetPresenter.h at start, tests replace it with one
// that records the box and gives a scripted answer, and without either (the
// set-up tool, worker processes) a box is answered Cancel unseen.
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

// The presenter in force; the silent one unless one was installed.
MessagePresenter &messagePresenter();
// Installs a presenter (nullptr restores the silent one); returns the previous one.
MessagePresenter *setMessagePresenter(MessagePresenter *presenter);

int MsgBox(const QString &text, int style, const QString &title);

} // namespace Platform
