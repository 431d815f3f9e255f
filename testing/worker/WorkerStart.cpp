/*
 * Sets up a worker process and keeps it in step with the test and the other workers. StartWorker
 * puts the presenter in place before it opens the database, so that a message shown during a
 * failed opening is kept as well. ReadyAndWaitForGo and MeetAllWorkers signal through files whose
 * existence alone counts; nothing is written into them.
 */
#include "testing/worker/WorkerStart.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Texts.h"
#include "shell/records/Rights.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace Testing {

int ShownMessages::showMessage(const QString &text, const QString &, int)
{
    // simplified turns line breaks into single spaces, so each message stays one line of the
    // output.
    shown << text.simplified();
    return Platform::vbOK;
}

void ShownMessages::showReport(const QString &caption, const QString &text,
                               const std::function<bool(const QString &)> &)
{
    shown << (caption + u' ' + text).simplified();
}

QString ShownMessages::joined() const { return shown.join(QStringLiteral(" | ")); }

bool StartWorker(const QString &settingsFile, ShownMessages &seen, WorkerMessages messages, const QString &userId,
                 const QString &userName)
{
    Platform::setMessagePresenter(&seen);
    MivoCommon::SetTempFolder(QFileInfo(settingsFile).absolutePath() + QStringLiteral("/temp"));
    MivoCommon::SetCommandLine(settingsFile);
    if (!MivoDataBase::InitializeMivoDB()) return false;
    if (messages == WorkerMessages::Keys)
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    else
        MivoDataBase::InstallMessageLookup();
    MivoDataBase::SetCurrentUser(userId, userName);
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    return true;
}

bool ReadyAndWaitForGo(const QString &outputFile, const QString &goFile)
{
    {
        QFile ready(outputFile + QStringLiteral(".ready"));
        if (!ready.open(QIODevice::WriteOnly)) return false;
    }
    while (!QFile::exists(goFile)) QThread::msleep(5);
    return true;
}

// The files are left in place, so each meeting needs a prefix of its own: the files of an earlier
// meeting would let a worker straight through.
bool MeetAllWorkers(const QString &meeting, int worker, int workers)
{
    {
        QFile here(meeting + QString::number(worker));
        if (!here.open(QIODevice::WriteOnly)) return false;
    }
    QElapsedTimer waited;
    // One clock for all the waits: the minute limits the whole meeting, not the wait for each
    // worker.
    waited.start();
    for (int w = 1; w <= workers; ++w)
        while (!QFile::exists(meeting + QString::number(w))) {
            if (waited.elapsed() > 60000) return false;
            QThread::msleep(2);
        }
    return true;
}

} // namespace Testing
