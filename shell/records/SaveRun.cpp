#include "shell/records/SaveRun.h"

#include "database/Connections.h"
#include "database/FirstFailure.h"
#include "database/TextRules.h"
#include "database/Transactions.h"
#include "shell/records/RecordSave.h"
#include "shell/records/Rights.h"

namespace MivoForms {

namespace {

RightAnswer RightOf(const SaveRight &right)
{
    RightAnswer answer = AnyCommandRightAnswer(right.commands);
    if (answer == RightAnswer::Granted && right.permission > 0) answer = PermissionAnswer(right.permission);
    return answer;
}

// Ends the action without a message of its own, unless a lock conflict or a
// lost connection already decided that it runs again.
void EndQuietly()
{
    if (!MivoDataBase::IsDBActionDoomed()) MivoDataBase::CancelDBActionSilently();
}

// The action's connection met a lost connection or a lock conflict.
bool ReadTrouble()
{
    const Db::Connection *conn = MivoDataBase::GetConnection(MivoDataBase::MainIndex);
    if (!conn) return false;
    for (const Db::ErrorKind kind : {conn->lastErrorKind(), conn->transactionTrouble()})
        if (kind == Db::ErrorKind::ConnectionLost || kind == Db::ErrorKind::Conflict) return true;
    return false;
}

} // namespace

SaveEnd RunSave(const SaveRight &right, const SaveBody &body, bool showMessage, QStringList *refusals)
{
    using namespace MivoDataBase;
    QStringList refused;
    bool noRight = false;
    const bool saved = RunDBAction(
        MainIndex,
        [&] {
            refused.clear();
            noRight = false;
            switch (RightOf(right)) {
            case RightAnswer::Granted: break;
            case RightAnswer::Refused:
                noRight = true;
                EndQuietly();
                return;
            case RightAnswer::Unread:
                // The read failed as the connection did: lost, busy, or
                // another failure of the action.
                RecordStatementFailure(GetConnection(MainIndex), FailureRunTime);
                return;
            }
            refused = body();
            if (refused.isEmpty()) return;
            // A write failed before: a row or write held back by the body
            // that failed on the server (the checks that ran after it read
            // nothing they could trust), or a value its field refused (its
            // message names the field, which a refusal answered after it
            // would hide). The action failed as that write did.
            if (WriteFailureStands()) {
                refused.clear();
                return;
            }
            // A check that could not read what it checks because the
            // connection broke or another user's change held a lock refuses
            // nothing: the action failed as the read did.
            if (ReadTrouble()) {
                refused.clear();
                RecordStatementFailure(GetConnection(MivoDataBase::MainIndex), FailureRunTime);
                return;
            }
            EndQuietly();
        },
        showMessage);
    if (saved) return SaveEnd::Saved;
    // A row held back failed where the save refuses such a failed write:
    // refused as when the write failed at once.
    if (const QString refusal = HeldWriteRefusal(); !refusal.isEmpty()) refused = QStringList{refusal};
    const int code = DBActionFailureCode();
    if (code == FailureSilent && (noRight || !refused.isEmpty())) {
        if (noRight) refused = QStringList{QStringLiteral("NoRight")};
        if (refusals) *refusals = refused;
        if (showMessage && noRight)
            ShowNoRight();
        else if (showMessage && !refusals)
            ShowCheckMessages(refused);
        return noRight ? SaveEnd::NoRight : SaveEnd::Refused;
    }
    if (code == FailureConnectionLost) return SaveEnd::ConnectionLost;
    if (code == FailureBusy) return SaveEnd::Busy;
    return SaveEnd::Failed;
}

} // namespace MivoForms
