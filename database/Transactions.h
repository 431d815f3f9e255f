#pragma once
// Transactions and the database action: one save, one transaction, one date.

#include "platform/DbConnection.h"

#include <QDateTime>
#include <QStringList>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>
#include <utility>

namespace MivoDataBase {

enum DBActionFailure : int {
    FailureNone = 0,
    FailureRunTime = 1,
    FailureSystemColumn = 2,
    FailureNotFound = 3,
    FailureCondition = 4,
    FailureWrongQuantity = 5,
    FailureNotEnoughQuantity = 6,
    FailureMissingIdentifier = 7,
    FailureZeroQuantity = 8,
    FailureNoQuantityForCancel = 9,
    FailureTotalAndRest = 10,
    FailureFieldValue = 12,
    FailureCannotDelete = 13,
    // Another user's change held a lock the action needed (a deadlock, a
    // serialization failure, a busy database file): worth running again.
    FailureBusy = 14,
    // The server connection broke during the action.
    FailureConnectionLost = 15,
    FailureSilent = 99,
};

// The keys of locks, by table (by its lower-case name): each table's keys in
// ascending order, so that a run of new keys, which comes ascending, is
// added at the end of its table's keys.
class LockKeys {
public:
    using Key = std::pair<QString, qlonglong>;
    bool contains(const Key &key) const;
    void insert(const Key &key);
    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }
    void clear()
    {
        m_tables.clear();
        m_count = 0;
    }
    // The last key in the order the locks are taken (by table, then key);
    // not for an empty set.
    Key last() const;
    // Every key, in that order.
    template <typename Visit>
    void forEach(const Visit &visit) const
    {
        for (const auto &[table, keys] : m_tables)
            for (const qlonglong key : keys) visit(Key{table, key});
    }

private:
    std::map<QString, std::vector<qlonglong>> m_tables; // no table without keys
    size_t m_count = 0;
};

// The locks a transaction holds on the server, taken in one global order:
// by table name, then by key, a table's own lock (the key numbering) before
// its records. A lock that comes in order is waited for; one that comes out
// of order is only tried, and when another transaction holds it the attempt
// ends as a lock conflict instead of risking a deadlock. The set is kept for
// the next attempt, which takes it in order before anything else.
class LockSet {
public:
    static constexpr qlonglong TableLock = std::numeric_limits<qlonglong>::min();
    // True when held; false with the connection's error set (a conflict
    // when the lock was out of order and taken by another transaction).
    bool take(Db::Connection *conn, const QString &table, qlonglong key);
    // The same for many records of a table in one round trip, ascending:
    // waited for when they all come after the locks held, else only tried.
    bool takeAll(Db::Connection *conn, const QString &table, std::vector<qlonglong> keys);
    // Tries the lock of a new record's key, in any order, never waiting: a
    // key another transaction holds is skipped by the caller. Such locks are
    // not taken again first by the next attempt.
    bool reserve(Db::Connection *conn, const QString &table, qlonglong key, bool &taken);
    // The same for the keys first .. first + count - 1 in one round trip: the
    // keys whose locks were taken, ascending.
    bool reserveRange(Db::Connection *conn, const QString &table, qlonglong first, int count,
                      std::vector<qlonglong> &taken);
    // The same for the `count` keys after the table's largest ObjectID, read
    // in the same round trip; `next` receives the key after the range.
    bool reserveAfterMax(Db::Connection *conn, const QString &table, int count, std::vector<qlonglong> &taken,
                         qlonglong &next);
    // reserveRange (reserveAfterMax when `first` is 0) less the keys that
    // a commit took meanwhile, read on the server once the locks are held,
    // in the same round trip (where the connection sends reads together):
    // the keys of the range used already, or those up to the table's
    // largest key read again. `next` receives the key after the range.
    bool reserveUnused(Db::Connection *conn, const QString &table, qlonglong first, int count,
                       std::vector<qlonglong> &taken, qlonglong &next);
    // reserveAfterMax for several tables in one round trip: counts[i] keys
    // of tables[i]; taken[i] and next[i] answer for it. On the server
    // taken[i] holds only keys that no commit took meanwhile (read again
    // once the locks are held, in the same round trip).
    bool reserveAfterMaxOfTables(Db::Connection *conn, const QStringList &tables, const std::vector<int> &counts,
                                 std::vector<std::vector<qlonglong>> &taken, std::vector<qlonglong> &next);
    // The same reservation on the server held to go with the transaction's
    // next statement, in its round trip, where the connection holds
    // statements so; false when it does not (nothing was sent). The next
    // reserveAfterMaxOfTables of the same tables and counts in the
    // transaction takes its answers in, without a round trip of its own
    // (or, when they have not come yet, reserves as it would have).
    bool reserveAfterMaxOfTablesWithNext(Db::Connection *conn, const QStringList &tables,
                                         const std::vector<int> &counts);
    // Takes the locks learnt by an earlier attempt, in order.
    bool takeLearned(Db::Connection *conn);
    // The transaction ended: nothing is held any more.
    void released()
    {
        m_held.clear();
        m_reserved.clear();
        m_aheadTables.clear();
    }
    void forget()
    {
        released();
        m_learned.clear();
    }
    size_t learnedCount() const { return m_learned.size(); }

private:
    using Key = std::pair<QString, qlonglong>;
    bool lock(Db::Connection *conn, const Key &key, bool wait, bool &taken);
    bool keepTaken(Db::Recordset &rs, const QString &name, std::vector<qlonglong> &taken, qlonglong &next);
    // The locks held, but those of new keys, to be taken first next time.
    void learnHeld();
    void keepReservation(const QStringList &tables, Db::Recordset &rs, Db::Recordset &seen,
                         std::vector<std::vector<qlonglong>> &taken, std::vector<qlonglong> &next);
    LockKeys m_held, m_reserved;
    std::set<Key> m_learned;
    // The reservation held to go with the next statement: its tables and
    // counts (none: no reservation waits), and its two reads' answers once
    // they came.
    QStringList m_aheadTables;
    std::vector<int> m_aheadCounts;
    Db::Recordset m_aheadTried, m_aheadLargest;
};

bool BeginTransaction(int index);
bool CommitTransaction();
bool RollbackTransaction();
// statements[0] is never run.
bool ExecuteSQL(Db::Connection *conn, const QStringList &statements);
bool ExecuteOneSQL(Db::Connection *conn, const QString &statement);

bool BeginDBAction(int index, int actionDateSwitch);
bool CommitDBAction(int index, bool showMessage);
bool RollbackDBAction(int index, bool showMessage);
bool CancelDBActionSilently();
bool IsDBActionFailed();

// Runs one save as a database action: begin, the body, commit. When the
// action fails for a lock conflict it is rolled back and run again (a few
// times, after a short pause); so is an action whose server connection broke
// and was reopened. Only when every attempt failed so is the user told:
// "DatabaseBusy", or "DatabaseConnectionLost" with the cause. The body must
// start from the same state each time it runs (it is called again).
// On the server the stamp that BeginDBAction checks is read with the body's
// first statement and checked once answered: a stamp that refuses the action
// makes the body's next check of IsDBActionFailed fail, and the action ends
// as one its begin refused (rolled back, no failure code, its message).
bool RunDBAction(int index, const std::function<void()> &body, bool showMessage = true);
// How many attempts the last RunDBAction took (1 when the first worked).
int LastDBActionAttempts();

// For the write routines. The code is set by the first-failure rule (see
// FirstFailure.h), as every failure of the action is: it does not stand over
// a failure that stands, and a later one that stands replaces it.
void SetDBActionFailureCode(int code);
int DBActionFailureCode();
bool IsDBActionActive();
bool IsTransactionOpen();
// The action's date: read from the server clock on first use, which the write
// routines make only once their locks are held (or the first clock a write of
// the action read, ReadActionClock); the EmptyDate outside an action or when
// the action was begun without a date.
QDateTime GetActionDate();
// The server clock read by a write of the running action that is dated by
// the clock (a stock change, a removal, a change after another user's). An
// action whose date is still unread takes this reading as its date: the rows
// it dates by its date are then never later than those it dated by the clock.
QDateTime ReadActionClock();
// The locks of the running action (nullptr when none runs).
LockSet *ActionLocks();
// The keys of new records of one table that the running action reserved
// and has not given out yet, and where the next reservation starts (0: the
// table's maximum not read yet in this action). A reservation takes more keys
// each time, so that an action that inserts many records one by one reserves
// them in a few round trips.
struct TableKeys {
    qlonglong next = 0;
    std::deque<qlonglong> free;
    int batch = 1;
};
// The running action's keys, by lower-case table name (nullptr when no
// action runs).
std::map<QString, TableKeys> *ActionKeys();
// Versions written by the running action: a record changed again in the
// same action is changed in that version.
void MarkOwnVersion(const QString &table, qlonglong key, const QDateTime &start);
// The same for many records of one table that start together.
void MarkOwnVersions(const QString &table, const std::vector<qlonglong> &keys, const QDateTime &start);
bool IsOwnVersion(const QString &table, qlonglong key, const QDateTime &start);
// Records the failure of a statement on the action's connection: a lock
// conflict or a lost connection is recorded as such (and is not overwritten
// by a later failure of the same action), anything else as the given code.
// The first statement of an action that fails so decides its code: what
// fails after it (the statements the server then refuses with its error, a
// key that could not be reserved for them) changes the code no more, and
// within RunDBAction a report repeating its error is not written again.
void RecordStatementFailure(const Db::Connection *conn, int code);
// The action can only end in a roll back and a new attempt: the writes that
// follow do nothing.
bool IsDBActionDoomed();
// The writes that follow are the running action's last: nothing it does
// before its commit depends on what they answer. On the server a write that
// can then goes with the commit, in its round trip, and checks there what
// it would have checked on its answer (see VersionsClosedCheck). Until the
// action ends.
void SendLastWritesWithCommit();
bool LastWritesGoWithCommit();
// The inserts of an action go, on the server, with its next statement (see
// the insert routines); when one fails there its failure is the insert's
// (see HoldWrite). `refusal`: the message key the save answers when such an
// insert fails at once; an insert held from now on that fails ends the
// action the same way (silently, see HeldWriteRefusal), not as a failed
// write. Until the action ends.
void SendInsertedRowsWithNext(const QString &refusal = QString());
// The rows and writes the running action holds back, on the server, to go
// with its next statement or its commit (see Db::TransactionEnd::holdRows),
// are a list the action owns: each keeps the table it writes and the routine
// that wrote it. A held one that the server refuses is that write's failure,
// whatever statement it went with: the action fails as that write would
// have failed on its own answer (FailureRunTime, logged under its routine
// and table; FailureNotFound, unlogged, for a version changed meanwhile; a
// lock conflict or a lost connection as such), later failures of the action
// that followed from it change nothing of that, and the checks that came
// after it refuse nothing. The owner to hold a write of `table` by
// `procedure` under (-1 outside an action).
int HoldWrite(const QString &table, const QString &procedure);
// Looks for a held write of the running action that the server refused:
// the first time one is found, its failure becomes the action's (its code
// set, its report written under its routine and table), unless it was held
// after a failure that stands (see FirstFailureStands): a write held before
// it is the first failed write, whatever was recorded since. True once one
// has, and so decided how the action ends.
bool RecordHeldWriteFailure();
// The refusal of the save that the held write that failed the last action
// stands for (see SendInsertedRowsWithNext); empty when none.
QString HeldWriteRefusal();
// A write sent with the commit checks on the server that it closed every
// version it meant to close: when one was no longer valid, its statement
// fails with the error code Db::VersionsChangedState, which the driver reads
// as Db::ErrorKind::VersionsChanged. The action then ends as that write
// would have ended it on its own answer: rolled back, the record not found
// (FailureNotFound), nothing logged. The check is a function of the
// session (VersionsClosedCheck(closed, expected): 0, or that failure),
// made once in each server session before its first transaction
// (BeginTransaction).
const QString &VersionsClosedCheck();
// Makes sure the connection's session has that check (a session opened anew
// inside the transaction has it made with the transaction's next
// statement); false when it could not be sent.
bool VersionsCheckInSession(Db::Connection *conn);
// The connection's last failure is that check's.
bool IsVersionsChangedFailure(const Db::Connection *conn);
void ResetActionState(); // start-up: no action, no transaction
// The message key shown for a failure code ("" for none).
QString FailureMessageKey(int code);

} // namespace MivoDataBase
