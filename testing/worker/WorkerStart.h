#pragma once
// The start of a worker program of the concurrency tests: a workstation
// process the test starts several times over on one installation, each
// writing its outcomes to an output file the test reads. Nothing here links
// widgets: a worker shows no window, it writes down what its user would have
// been shown.

#include "platform/MessagePresenter.h"

#include <QString>
#include <QStringList>

namespace Testing {

// Every message box and report the worker's user would have seen, one
// simplified line each, in the order shown; a box is answered OK.
class ShownMessages : public Platform::MessagePresenter {
public:
    int showMessage(const QString &text, const QString &title, int style) override;
    void showReport(const QString &caption, const QString &text,
                    const std::function<bool(const QString &)> &saveLog) override;
    // The lines shown, joined by " | " (the form of a worker's "failed" line).
    QString joined() const;
    QStringList shown;
};

// How the worker's messages read: by their keys, so that a refusal's key
// stands in the output, or in the installation's own texts.
enum class WorkerMessages { Keys, Texts };

// Starts the worker on the installation of the settings file: `seen` takes
// the messages, the temporary files go next to the settings file, the
// database opens, the messages read as `messages` says and the user
// `userId`/`userName` works with every command's right. False when the
// database does not open.
bool StartWorker(const QString &settingsFile, ShownMessages &seen, WorkerMessages messages, const QString &userId,
                 const QString &userName);

// Tells the test the worker is set up (the file "<output file>.ready") and
// waits until the test makes the go file, so that the workers act at once.
// False when the ready file cannot be made.
bool ReadyAndWaitForGo(const QString &outputFile, const QString &goFile);

// A barrier of the workers of one test, for a point inside their actions:
// the worker makes its file "<meeting><worker>" and waits until the files of
// all workers 1 to `workers` are there, so that none goes on before every
// one has come this far. True when all met; false when they had not met
// after a minute (one of them could not come this far), so that a worker
// never waits for ever.
bool MeetAllWorkers(const QString &meeting, int worker, int workers);

} // namespace Testing
