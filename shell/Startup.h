#pragma once
// Program start: settings, the database test, the language, the login form.

#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace MivoForms {

// Runs start-up; false when it ended with the start-up failure message.
bool Main();
bool InitVisualStyles();
bool ReleaseLoginForm();
// The login form in use (nullptr before start-up or after release).
QWidget *LoginForm();

// The settings file of the installation the run script makes (in the user's
// data folder), used when the command line names none and the program's
// folder holds none.
QString DefaultSettingsFile();
// Names that file as the run's settings file in that case (Main does it
// first; calling it earlier changes nothing).
void ChooseSettingsFile();
// Why the databases of the settings cannot be used, in the user's words
// (the file or setting at fault); empty when nothing is found wrong. With
// connected true the databases opened, and only their content is checked.
QString StartupProblem(bool connected);

// Runs once the settings file is known and before any database opens (the
// program brings an older installation's dictionary up to date there).
void SetBeforeConnect(std::function<void()> step);

// The form that start-up hands over to; set by the users subsystem.
void SetLoginFormFactory(std::function<QWidget *()> factory);

// The window of a start that waits for another workstation to bring the
// database up to date: it says so over the login form, and its Cancel
// button (or its closing) ends the wait. It shows itself when made.
class frmUpgradeWait : public QDialog {
    Q_OBJECT
public:
    // limitMs: the longest wait, counted from now.
    frmUpgradeWait(QWidget *parent, qint64 limitMs);
    // Lets a moment pass with the window's (and the program's) events
    // handled; false once the person ended the wait or the limit passed,
    // with the reason, in the user's words, in why.
    bool WaitAMoment(QString *why);

private:
    QLabel *m_text = nullptr;
    QPushButton *m_cancel = nullptr;
    QElapsedTimer m_waited;
    qint64 m_limit = 0;
    bool m_ended = false;
};

// Ends a start that cannot open the installation: the reason goes to
// standard error, the error log and a message; the login form is closed
// (the program ends with its last window, as at the login's Cancel).
void EndStart(QWidget *login, const QString &cause);
// Whether a start was ended so: the program then exits with a failure code.
bool StartWasEnded();

} // namespace MivoForms
