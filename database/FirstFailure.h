#pragma once
// The first failed write of an action is the one it reports, with its code
// and its log entry: a held write the server refused (see HoldWrite), a
// statement that failed at once (RecordStatementFailure), a value its field
// refused (see TextRules.h), a save's silent cancel, the stamp that refused
// the action. A failure met after it changes neither the action's code nor
// its report (within RunDBAction no report of it is written), unless it is a
// lock conflict or a lost connection, after which the action runs again.
// The stamp read goes ahead of every write: its refusal stands over all of
// them, also a held write found failed after it. The rule lives here alone,
// and every failure code of an action is set through it; the writes, the
// text rules, the saves and the action's own ends ask it.

#include <QString>

namespace MivoDataBase {

// Whether an earlier failure of the running action stands so against a
// failure with `code` met now (false outside an action).
bool FirstFailureStands(int code);
// Records a write that failed at once with `code`, its report to be written
// with `reportText` as its description: true when it is the action's first
// (its code is the action's, its report the one written), false when an
// earlier failure stands. Outside an action the code is recorded as ever.
bool RecordFirstFailure(int code, const QString &reportText);
// A save ends the action silently, to tell its own refusal (see
// CancelDBActionSilently). A held write that failed, a value its field
// refused (whose message names the field) and a lock conflict or a lost
// connection stand against it: false then, the code unchanged. A statement
// that failed at once does not: the save answers its own failed write with
// its refusal, the statement's report (written already) staying the one.
bool RecordSilentCancel();
// The stamp read with the action's first statement refused the action (see
// RunDBAction): that read went ahead of every write, so its refusal is the
// action's first failure (silent), whatever was recorded since.
void RecordStampRefusal();
// Whether a write of the running action failed so that the checks that ran
// after it refuse nothing: a held write the server refused, or a value its
// field refused.
bool WriteFailureStands();

} // namespace MivoDataBase
