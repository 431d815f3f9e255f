#include "database/FirstFailure.h"

#include "database/ActionState.h"
#include "database/TextRules.h"

namespace MivoDataBase {

using namespace ActionInternals;

// The one place the failure code is set: see ActionState.h.
bool ActionInternals::TakeFailure(int code, FailureSource source, const QString &reportText)
{
    ActionState &a = A();
    if (!a.actionActive) {
        a.failureCode = code;
        // A held write found failed by the commit, the action's end.
        if (source == FailureSource::Held) a.heldFailed = true;
        return true;
    }
    if (source == FailureSource::Stamp) {
        // Whatever failed since went after the stamp read and counts for nothing.
        a.failureCode = FailureSilent;
        a.firstFailed = true;
        a.failedText.clear();
        a.failedReported = true; // a silent failure has no report of its own to wait for
        a.stampRefused = true;
        return true;
    }
    if (StampRefused(code)) return false;
    if (source == FailureSource::Held) {
        a.heldFailed = true;
        a.failureCode = code;
        return true;
    }
    if (source == FailureSource::Cancel) {
        if (RecordHeldWriteFailure() || IsRetryable(a.failureCode) || (a.firstFailed && IsTextRefusal(a.failureCode)))
            return false;
        // A statement that failed at once: the save answers it with its own
        // refusal; its report, written already, stays the action's.
        if (!a.firstFailed) {
            a.firstFailed = true;
            a.failedText.clear();
            a.failedReported = true;
        }
        a.failureCode = FailureSilent;
        return true;
    }
    if (FirstFailureStands(code)) return false;
    a.failureCode = code;
    if (source == FailureSource::Write && code != FailureNone && !IsRetryable(code)) {
        a.firstFailed = true;
        a.failedText = reportText;
        // A silent failure has no report of its own to wait for.
        a.failedReported = code == FailureSilent;
    }
    return true;
}

// The failure code of a new action, or of one that ends as a refused begin.
void ActionInternals::ClearFailure() { A().failureCode = FailureNone; }

bool FirstFailureStands(int code)
{
    ActionState &a = A();
    if (!a.actionActive) return false;
    if (StampRefused(code)) return true;
    // A held write that failed decided how the action ends.
    if (RecordHeldWriteFailure()) return true;
    // A conflict or a lost connection decides how the action ends: a later
    // failure of a write that ran on regardless does not hide it.
    if (IsRetryable(a.failureCode)) return true;
    // One that makes the action run again hides any other.
    if (IsRetryable(code)) return false;
    // A statement that failed (the server then refuses the rest of the
    // transaction, and what needed its answer fails for want of it) or a
    // refused value: the first is the one the user is told.
    return a.firstFailed;
}

bool RecordFirstFailure(int code, const QString &reportText)
{
    return TakeFailure(code, FailureSource::Write, reportText);
}

bool RecordSilentCancel() { return TakeFailure(FailureSilent, FailureSource::Cancel); }

void RecordStampRefusal() { TakeFailure(FailureSilent, FailureSource::Stamp); }

bool WriteFailureStands()
{
    const ActionState &a = A();
    return a.actionActive && (RecordHeldWriteFailure() || (a.firstFailed && IsTextRefusal(a.failureCode)));
}

} // namespace MivoDataBase
