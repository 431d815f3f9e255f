#pragma once
// The state of the running action: kept by Transactions.cpp, its failure
// code set by the first-failure rule (FirstFailure.cpp). Only those two
// files include it.

#include "common/Globals.h"
#include "database/Transactions.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <unordered_set>
#include <vector>

namespace MivoDataBase::ActionInternals {

// The versions this action wrote: by table (in lower case) and the text of
// their start, the records' keys. A save marks and looks up many records of
// one table at one date: the group of the last look-up is kept at hand, and
// a key is then hashed as the number it is.
class OwnVersions {
public:
    void clear()
    {
        m_groups.clear();
        m_last = nullptr;
    }
    bool isEmpty() const { return m_groups.empty(); }
    // The keys of the table's versions starting at `start`; nullptr when
    // there are none and `make` is false.
    std::unordered_set<qlonglong> *group(const QString &table, const QString &start, bool make)
    {
        if (m_last && m_lastTable == table && m_lastStart == start) return m_last;
        auto found = m_groups.find({table, start});
        if (found == m_groups.end()) {
            if (!make) return nullptr;
            found = m_groups.emplace(std::make_pair(table, start), std::unordered_set<qlonglong>()).first;
        }
        m_lastTable = table;
        m_lastStart = start;
        m_last = &found->second;
        return m_last;
    }

private:
    std::map<std::pair<QString, QString>, std::unordered_set<qlonglong>> m_groups;
    std::unordered_set<qlonglong> *m_last = nullptr; // stays valid: a map's entries do not move
    QString m_lastTable, m_lastStart;
};

struct ActionState {
    int failureCode = 0;
    bool actionActive = false;
    bool transactionOpen = false;
    bool dateSwitch = false;
    QDateTime actionDate = MivoCommon::EmptyDate();
    OwnVersions ownVersions;
    LockSet locks;
    std::map<QString, TableKeys> keys;
    QString lostCause;                                // why the connection of the last failed action broke
    Db::ErrorKind beginFailure = Db::ErrorKind::None; // why the last transaction could not begin
    int attempts = 0;
    // The stamp refused the running action (it ends as a begin that
    // refused it), and whether with its message, still to be shown.
    bool stampRefused = false;
    bool wrongDate = false;
    // The stamp was missing (no row valid at the clock, or no date in it):
    // what was found, for the report.
    bool stampMissing = false;
    QString stampFound;
    // On the server the stamp read of an action run by RunDBAction goes
    // with the action's first statement: its answer, the clock it is
    // checked against, and whether it is still to be checked.
    bool stampPending = false;
    Db::Recordset stampRow;
    QDateTime stampClock;
    // The writes from now on are the action's last (SendLastWritesWithCommit).
    bool lastWrites = false;
    // The writes the action held back (see HoldWrite), by owner; whether
    // one of them failed the action (its later reports only follow from
    // it), and the refusal it stands for; whether its report is being
    // written.
    struct HeldWrite {
        QString table, procedure, refusal;
        // The code its failure ends the action with: FailureSilent where
        // the save answers it with its refusal, else FailureRunTime.
        int failsWith = FailureRunTime;
        // Held after a failure that stands (see FirstFailureStands): its own
        // failure is not the action's.
        bool afterFailure = false;
    };
    std::vector<HeldWrite> held;
    QString rowsRefusal; // the refusal of the writes held from now on (with rowsFailWith)
    int rowsFailWith = FailureRunTime;
    bool heldFailed = false;
    QString heldRefusal;
    bool reportingHeld = false;
    // The action's first write that failed at once (a statement, not for
    // a lock conflict or a lost connection, or a value its field refused):
    // the text of its report, and whether that was written. What fails
    // after it changes neither its code nor its report (see
    // FirstFailureStands).
    bool firstFailed = false;
    QString failedText;
    bool failedReported = false;
};

ActionState &A();

inline bool IsRetryable(int code) { return code == FailureBusy || code == FailureConnectionLost; }

// Whether the stamp refused the running action (see Transactions.cpp).
bool StampRefused(int code);

// Where a failure of the running action comes from.
enum class FailureSource {
    Code,   // a write routine or a save sets the code (SetDBActionFailureCode)
    Write,  // a write failed at once: a statement, a value its field refused
    Held,   // a held write the server refused, held before any failure that stands
    Stamp,  // the stamp read ahead refused the action
    Cancel, // the save ends the action silently, to tell its own refusal
};

// The one place the failure code is set (see FirstFailure.h): true when
// `code` became the action's. Outside an action the code is recorded as
// ever. The stamp read went ahead of every write: its refusal is the first
// failure, whatever was recorded since, and nothing after it stands over
// it. A held write that failed was held before any failure that stands
// (see RecordHeldWriteFailure): it is the first failed write. A conflict or
// a lost connection stands over what follows, and replaces any other
// failure but those two, so that the action runs again. A write that failed
// at once, or a refused value, stands over what follows. A code set by a
// routine changes the code unless one of those stands, and stands over
// nothing itself (the routine may restate it). A silent cancel keeps the
// report of a write that failed at once, and stands back for a refused
// value.
bool TakeFailure(int code, FailureSource source, const QString &reportText = QString());

// The failure code of a new action, or of one that ends as a refused begin.
void ClearFailure();

} // namespace MivoDataBase::ActionInternals
