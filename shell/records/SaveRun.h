#pragma once
// Every save of the system runs through here: one database action behind
// the right of the command the save belongs to, read inside the action, then
// the save's own checks (the same message keys its form shows), then its
// writes. However it ends, the user is told why in the save's terms:
//   - no right: "NoRight";
//   - refused by a check: the check's message keys;
//   - the server connection broke: "DatabaseConnectionLost" with the cause;
//   - other users' changes held the locks through every retry: "DatabaseBusy";
//   - a write failed: the message of its failure code ("CannotSaveData" …);
//     a row held back to go with a later statement or the commit (on the
//     server) that was refused there is told as its write failing at once,
//     never as the statement that took it along;
//     a text its field cannot hold is named with the field, even when the
//     body answered a refusal of its own after the write.
// A lost connection is never taken for a missing right: rights that could
// not be read fail the action as the read failed.

#include <QString>
#include <QStringList>
#include <functional>

namespace MivoForms {

enum class SaveEnd { Saved, NoRight, Refused, ConnectionLost, Busy, Failed };

struct SaveRight {
    // The commands whose right allows the save (any of them); none: any
    // logged-in user.
    QStringList commands;
    // A permission type the user needs besides (0: none).
    qint32 permission = 0;
};

// The body of a save, run inside the action (again, from the start, when the
// action is retried). It answers the message keys of what it refuses (the
// action is rolled back and the keys shown together); it answers none and
// leaves the action's failure code set when a write failed.
using SaveBody = std::function<QStringList()>;

// Runs the save. With showMessage false nothing is shown. refusals, when
// given, receives the message keys of a refusal ("NoRight" for a missing
// right), and the caller shows a check's refusal itself (with parameters of
// its own); a missing right and a failure are still shown.
SaveEnd RunSave(const SaveRight &right, const SaveBody &body, bool showMessage = true, QStringList *refusals = nullptr);

} // namespace MivoForms
