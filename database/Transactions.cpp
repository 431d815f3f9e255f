#include "database/Transactions.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/ActionState.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FirstFailure.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "database/TextRules.h"
#include "platform/MessagePresenter.h"
#include "platform/ReadsTogether.h"
#include "platform/TransactionEnd.h"

#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <QSet>
#include <QThread>
#include <map>
#include <unordered_set>

namespace MivoDataBase {

using namespace ActionInternals;

ActionState &ActionInternals::A()
{
    static ActionState a;
    return a;
}

namespace {

// The message a failure code is told with: its key, and whether it is told
// as a failed save (the report message) rather than in a box of its own.
struct FailureMessage {
    QString key;
    bool failedSave = false;
};
FailureMessage MessageOf(int code)
{
    switch (code) {
    case FailureWrongQuantity: return {QStringLiteral("WrongSystemQuantity")};
    case FailureNotEnoughQuantity: return {QStringLiteral("NotEnoughSystemQuantity")};
    case FailureMissingIdentifier: return {QStringLiteral("MissingTableIdentifier")};
    case FailureZeroQuantity: return {QStringLiteral("ZeroQuantity")};
    case FailureNoQuantityForCancel: return {QStringLiteral("NoQuantityForCancel")};
    case FailureTotalAndRest: return {QStringLiteral("DifferentTotalAndRestQuantity")};
    case FailureCannotDelete: return {QStringLiteral("CannotDeleteData")};
    case FailureBusy: return {QStringLiteral("DatabaseBusy")};
    case FailureConnectionLost: return {QStringLiteral("DatabaseConnectionLost")};
    case FailureSilent: return {};
    case FailureTextTooLong:
    case FailureTextZeroByte:
    case FailureTextNotHeld:
    case FailureTextNotGivenBack:
    case FailureTextUnasked:
    case FailureAmountTooLarge:
    case FailureColumnCondition: return {TextRefusalMessageKey(code)};
    default: return {QStringLiteral("CannotSaveData"), true};
    }
}

// What a failure that logged nothing of its own was, for the entry the
// failed save's message points to.
QString FailureDescription(int code)
{
    switch (code) {
    case FailureRunTime: return QStringLiteral("A write of the save failed.");
    case FailureSystemColumn:
        return QStringLiteral("A write named a column the versions keep themselves (the key, the version key, a date "
                              "of the version or its user).");
    case FailureNotFound:
        return QStringLiteral("A record the save changes or removes has no valid version any more: another user "
                              "changed or removed it meanwhile, or it never existed.");
    case FailureCondition: return QStringLiteral("A record the save changes no longer holds what the change expected.");
    case FailureFieldValue: return QStringLiteral("A value could not be written into its field.");
    case FailureNone: return QStringLiteral("The save was rolled back.");
    default: return QStringLiteral("The save failed.");
    }
}

// The entry a failed save's message points to, when the failure wrote none.
void LogUnloggedFailure(int code)
{
    if (MivoCommon::ReportedSinceMark()) return;
    MivoCommon::ReportError(QStringLiteral("DBAction"), QString::number(code),
                            FailureDescription(code)
                                + QStringLiteral(" Nothing of the save was stored (failure code %1).").arg(code),
                            QString(), false);
}

void ShowFailure(int code)
{
    if (code == FailureSilent) return;
    const FailureMessage message = MessageOf(code);
    const QString &key = message.key;
    if (IsTextRefusal(code)) {
        MivoCommon::ShowMessage(key, Platform::vbExclamation, TextRefusalParameters(code));
        return;
    }
    if (code == FailureConnectionLost) {
        ConnectionLossShown();
        MivoCommon::ShowMessageWithParameter(key, A().lostCause, Platform::vbCritical);
        return;
    }
    if (message.failedSave) {
        LogUnloggedFailure(code);
        MivoCommon::ShowReportMessage(key);
    } else {
        MivoCommon::ShowMessage(key, Platform::vbCritical);
    }
}

// A lock waited for: its statement goes to the server with the next one
// (in its round trip, run before it) where the connection can send it so.
bool WaitForLock(Db::Connection *conn, const QString &sql, const QVariantList &params)
{
    if (Db::TransactionEnd *ahead = Db::TransactionEndOf(*conn)) return ahead->sendWithNext(sql, params);
    return conn->execute(sql, params);
}

// The part of the stamp statements that finds the latest valid stamp rows at
// a date (those starting when the latest does), bound twice (the text stays
// the same whatever the date, so the server can keep it prepared). The
// latest start is asked for as the first in descending order rather than
// as a maximum: the server plans it in a third of the time, which a
// statement planned anew with its values pays at every action.
QString StampCondition()
{
    return QStringLiteral(
        " WHERE Name = 'LastDateChange' AND ObjectDate = ( SELECT ObjectDate FROM MivoProperty"
        " WHERE Name = 'LastDateChange' AND ObjectDate <= ? AND ObjectEndDate >= ? ORDER BY ObjectDate DESC LIMIT 1)");
}
// What the stamp read tells of the action about to write.
enum class StampVerdict { Fine, Missing, Ahead };
// `found` receives, for a stamp missing, what was found instead.
StampVerdict JudgeStamp(Db::Recordset &rs, const QDateTime &now, QString *found = nullptr)
{
    QDateTime stamp;
    bool row = false;
    QString stampText;
    if (rs.isOpen() && !rs.eof()) {
        rs.moveFirst();
        row = true;
        stampText = rs.value(0).toString();
        if (!stampText.trimmed().isEmpty()) stamp = Db::dbTextToDateTime(stampText.trimmed());
    }
    if (!stamp.isValid()) {
        if (found)
            *found = row ? QStringLiteral("it holds '%1', which is no date and time").arg(stampText)
                         : QStringLiteral("no row of it is valid at %1").arg(Db::dateTimeToDbText(now));
        return StampVerdict::Missing;
    }
    // A clock behind the last commit went backwards (or this workstation's
    // clock is behind another's): refused. The same second is not: change
    // times never go back, and a record changed twice within one second
    // keeps both versions in its history (see the versioned writes).
    // The clock read again after the stamp: a commit between the two reads
    // may have left a stamp later than the first reading.
    if (stamp > now && stamp > GetServerDate(false)) return StampVerdict::Ahead;
    return StampVerdict::Fine;
}

// The stamp read as one text with the stamp row's dates, bound (of the
// versions of MivoProperty valid at the clock, the latest).
const QString &StampReadSql(Db::Engine engine)
{
    const auto text = [](Db::Engine e) {
        return TranslateSql(QStringLiteral("SELECT [Value] FROM MivoProperty WHERE Name = 'LastDateChange' AND "
                                           "ObjectDate <= ? AND ObjectEndDate >= ? ORDER BY ObjectDate DESC LIMIT 1"),
                            e);
    };
    static const QString server = text(Db::Engine::Postgres);
    static const QString embedded = text(Db::Engine::Sqlite);
    return engine == Db::Engine::Postgres ? server : embedded;
}

// A stamp missing refuses every action until it is mended: the user is
// told why, and the log says what was found and how it is mended. Not
// mended here: a stamp set from this workstation's clock would let an
// action through that the stamp is there to refuse (a clock behind the
// last commit).
void TellStampMissing(const QString &found)
{
    MivoCommon::ReportError(
        QStringLiteral("BeginDBAction"), QStringLiteral("0000"),
        QStringLiteral("The date of the last saved change (the property LastDateChange of MivoProperty) is missing: "
                       "%1. Every save is refused until it holds a date and time again.")
            .arg(found),
        QStringLiteral("Mended by an administrator: store the database server's current date and time "
                       "(yyyy-MM-dd HH:mm:ss) as the Value of the LastDateChange row valid now."),
        false);
    MivoCommon::ShowMessage(QStringLiteral("LastChangeMissing"), Platform::vbCritical);
}

// The stamp of an action that sent its read ahead, checked once the answer
// came (with `now`, fetched first if it has not). A stamp missing or ahead
// of the clock fails the action silently, its message told at the end; a
// read that failed fails the action as its statement. True when the
// action's own failure code was set here.
bool SettleStamp(bool now)
{
    ActionState &a = A();
    if (!a.stampPending) return false;
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!a.stampRow.isOpen()) {
        if (!now || !conn) return false;
        a.stampPending = false;
        // What went ahead of it failed (the read with it), or the action
        // runs again: that ends the action. A failure met before anything
        // went to the server (a refused value) does not: the read comes
        // first, as it would have at the begin.
        if (IsRetryable(a.failureCode) || conn->transactionTrouble() != Db::ErrorKind::None) return false;
        const QString at = Db::dateTimeToDbText(a.stampClock);
        if (!conn->query(StampReadSql(conn->engine()), a.stampRow, {at, at})) {
            MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QString::number(conn->lastErrorCode()),
                                    conn->lastError(), StampReadSql(conn->engine()), false);
            // A conflict or a lost connection runs the action again.
            RecordStatementFailure(conn, FailureSilent);
            a.stampRefused = a.failureCode == FailureSilent;
            return true;
        }
    }
    a.stampPending = false;
    QString found;
    const StampVerdict verdict = JudgeStamp(a.stampRow, a.stampClock, &found);
    a.stampRow = Db::Recordset();
    if (verdict == StampVerdict::Fine) return false;
    RecordStampRefusal();
    a.wrongDate = verdict == StampVerdict::Ahead;
    a.stampMissing = verdict == StampVerdict::Missing;
    a.stampFound = found;
    return true;
}

} // namespace

// Whether the stamp refused the running action: settled first when its
// read went ahead (answered, or asked now where a failure with `code`
// leaves the transaction able to ask), for it went ahead of every write.
bool ActionInternals::StampRefused(int code)
{
    ActionState &a = A();
    if (a.stampPending && !a.stampRow.isOpen()) {
        const Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (conn && !IsRetryable(code) && !IsRetryable(a.failureCode)
            && conn->transactionTrouble() == Db::ErrorKind::None)
            SettleStamp(true);
    } else if (a.stampPending) {
        SettleStamp(false);
    }
    return a.stampRefused;
}

void SetDBActionFailureCode(int code) { TakeFailure(code, FailureSource::Code); }
int DBActionFailureCode() { return A().failureCode; }
bool IsDBActionActive() { return A().actionActive; }
bool IsTransactionOpen() { return A().transactionOpen; }
bool IsDBActionDoomed() { return A().actionActive && IsRetryable(A().failureCode); }
void SendLastWritesWithCommit()
{
    if (A().actionActive) A().lastWrites = true;
}
bool LastWritesGoWithCommit() { return A().actionActive && A().lastWrites; }

void SendInsertedRowsWithNext(const QString &refusal)
{
    ActionState &a = A();
    if (!a.actionActive || refusal.isEmpty()) return;
    a.rowsRefusal = refusal;
    a.rowsFailWith = FailureSilent;
}
QString HeldWriteRefusal() { return A().heldFailed ? A().heldRefusal : QString(); }

int HoldWrite(const QString &table, const QString &procedure)
{
    ActionState &a = A();
    if (!a.actionActive) return -1;
    const bool afterFailure = a.heldFailed || a.firstFailed || IsRetryable(a.failureCode);
    // Inserts one by one come from the same routine into the same table.
    if (a.held.empty() || a.held.back().table != table || a.held.back().procedure != procedure
        || a.held.back().refusal != a.rowsRefusal || a.held.back().afterFailure != afterFailure)
        a.held.push_back({table, procedure, a.rowsRefusal, a.rowsFailWith, afterFailure});
    return static_cast<int>(a.held.size()) - 1;
}

bool RecordHeldWriteFailure()
{
    ActionState &a = A();
    if (a.heldFailed) return true;
    if (a.held.empty()) return false;
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    const Db::TransactionEnd *end = conn ? Db::TransactionEndOf(*conn) : nullptr;
    const Db::HeldFailure failure = end ? end->failedHeld() : Db::HeldFailure();
    if (failure.owner < 0 || static_cast<size_t>(failure.owner) >= a.held.size()) return false;
    // A lock conflict or a lost connection ends the action as such, by
    // whichever statement met it.
    if (failure.kind != Db::ErrorKind::Other && failure.kind != Db::ErrorKind::TextNotHeld
        && failure.kind != Db::ErrorKind::VersionsChanged)
        return false;
    // A write held after a failure that stands fails after it: its failure
    // is not the action's, and its report is not written. One held before
    // is the action's first failed write, whatever was recorded since.
    const ActionState::HeldWrite &write = a.held[static_cast<size_t>(failure.owner)];
    if (write.afterFailure) return false;
    // A text the server could not be asked about, refused by it: the
    // field's own refusal. A version changed meanwhile: the record not
    // found, nothing logged. A write the save answers with a refusal of its
    // own ends the action silently, the save telling its refusal.
    const bool textRefused = failure.kind == Db::ErrorKind::TextNotHeld && TextLeftToServerNoted();
    const bool versionChanged = failure.kind == Db::ErrorKind::VersionsChanged;
    const int code = textRefused ? FailureTextNotHeld : versionChanged ? FailureNotFound : write.failsWith;
    // (Not when the stamp refused the action: its read went ahead.)
    if (!TakeFailure(code, FailureSource::Held)) return false;
    if (textRefused) return NameTextLeftToServer();
    if (versionChanged) return true;
    if (code == FailureSilent) a.heldRefusal = write.refusal;
    a.reportingHeld = true;
    MivoCommon::ReportError(write.procedure, QStringLiteral("1"), failure.text, write.table, false);
    a.reportingHeld = false;
    return true;
}

const QString &VersionsClosedCheck()
{
    static const QString name = QStringLiteral("pg_temp.pelvarine_versions_closed");
    return name;
}

namespace {
// The check of VersionsClosedCheck, a function of the server session alone
// (it goes with the session, whoever else uses the database).
const QString &VersionsCheckSql()
{
    static const QString sql =
        QStringLiteral("CREATE OR REPLACE FUNCTION ") + VersionsClosedCheck()
        + QStringLiteral("(closed bigint, expected bigint) RETURNS integer LANGUAGE plpgsql VOLATILE AS "
                         "'BEGIN IF closed IS DISTINCT FROM expected THEN RAISE EXCEPTION "
                         "''A version to close was changed meanwhile (% of % closed).'', closed, expected "
                         "USING ERRCODE = ''")
        + QLatin1String(Db::VersionsChangedState) + QStringLiteral("''; END IF; RETURN 0; END'");
    return sql;
}
// The sessions that have the check for good.
QSet<quint64> &VersionsCheckSessions()
{
    thread_local QSet<quint64> sessions;
    return sessions;
}
// Makes the check in the server session, once: outside any transaction, so
// that no roll back takes it away. Reported when it could not be made (a
// write that needs it then fails as a statement).
void ReadyVersionsCheck(Db::Connection *conn)
{
    if (!conn || conn->engine() != Db::Engine::Postgres || conn->inTransaction()) return;
    if (VersionsCheckSessions().contains(conn->session())) return;
    if (!conn->execute(VersionsCheckSql())) {
        MivoCommon::ReportError(QStringLiteral("BeginTransaction"), QString::number(conn->lastErrorCode()),
                                conn->lastError(), QString(), false);
        return;
    }
    VersionsCheckSessions().insert(conn->session());
}
} // namespace

bool VersionsCheckInSession(Db::Connection *conn)
{
    if (!conn || conn->engine() != Db::Engine::Postgres || VersionsCheckSessions().contains(conn->session()))
        return true;
    // The session was opened anew as the transaction began: the check goes
    // with the transaction's next statement (and is made for good by the
    // next transaction's begin).
    if (Db::TransactionEnd *end = Db::TransactionEndOf(*conn)) return end->sendWithNext(VersionsCheckSql(), {});
    return conn->execute(VersionsCheckSql());
}

bool IsVersionsChangedFailure(const Db::Connection *conn)
{
    return conn && conn->lastErrorKind() == Db::ErrorKind::VersionsChanged;
}
void ResetActionState() { A() = ActionState(); }
int LastDBActionAttempts() { return A().attempts; }

QDateTime GetActionDate()
{
    ActionState &a = A();
    if (a.actionActive && a.dateSwitch && MivoCommon::IsEmptyDate(a.actionDate)) a.actionDate = GetServerDate(false);
    return a.actionDate;
}

QDateTime ReadActionClock()
{
    const QDateTime now = GetServerDate(false);
    ActionState &a = A();
    if (a.actionActive && a.dateSwitch && MivoCommon::IsEmptyDate(a.actionDate)) a.actionDate = now;
    return now;
}

LockSet *ActionLocks() { return A().actionActive ? &A().locks : nullptr; }
std::map<QString, TableKeys> *ActionKeys() { return A().actionActive ? &A().keys : nullptr; }

namespace {
// The group of the table's versions starting at `start` (see OwnVersions).
std::unordered_set<qlonglong> *OwnGroup(const QString &table, const QDateTime &start, bool make)
{
    // The table's lower-case name and the date's text of the last call are
    // kept (in local time or UTC the text follows from the instant).
    thread_local QString lastTable, lastLower, lastText;
    thread_local QDateTime lastStart;
    if (lastLower.isEmpty() || table != lastTable) {
        lastTable = table;
        lastLower = table.toLower();
    }
    const Qt::TimeSpec spec = start.timeSpec();
    if (lastText.isNull() || spec != lastStart.timeSpec() || (spec != Qt::LocalTime && spec != Qt::UTC)
        || !(start == lastStart)) {
        lastStart = start;
        lastText = Db::dateTimeToDbText(start);
        if (lastText.isNull()) lastText = QStringLiteral("");
    }
    return A().ownVersions.group(lastLower, lastText, make);
}
} // namespace

void MarkOwnVersion(const QString &table, qlonglong key, const QDateTime &start)
{
    if (A().actionActive) OwnGroup(table, start, true)->insert(key);
}

void MarkOwnVersions(const QString &table, const std::vector<qlonglong> &keys, const QDateTime &start)
{
    if (!A().actionActive || keys.empty()) return;
    std::unordered_set<qlonglong> &own = *OwnGroup(table, start, true);
    own.insert(keys.begin(), keys.end());
}

bool IsOwnVersion(const QString &table, qlonglong key, const QDateTime &start)
{
    // Before the action's first version there is nothing to look for.
    if (!A().actionActive || A().ownVersions.isEmpty()) return false;
    const std::unordered_set<qlonglong> *own = OwnGroup(table, start, false);
    return own && own->contains(key);
}

void RecordStatementFailure(const Db::Connection *conn, int code)
{
    if (A().actionActive && RecordHeldWriteFailure()) return;
    Db::ErrorKind kind = conn ? conn->lastErrorKind() : Db::ErrorKind::Other;
    QString text = conn ? conn->lastError() : QString();
    if (conn && kind != Db::ErrorKind::Conflict && kind != Db::ErrorKind::ConnectionLost
        && conn->transactionTrouble() != Db::ErrorKind::None) {
        kind = conn->transactionTrouble();
        text = conn->transactionTroubleText();
    }
    if (kind == Db::ErrorKind::Conflict)
        code = FailureBusy;
    else if (kind == Db::ErrorKind::ConnectionLost) {
        code = FailureConnectionLost;
        A().lostCause = text;
    } else if (kind == Db::ErrorKind::VersionsChanged)
        code = FailureNotFound; // a write sent ahead found a version changed meanwhile
    // A text the server could not be asked about, refused by it: the
    // field's own refusal, when one was written.
    const bool textRefused = kind == Db::ErrorKind::TextNotHeld && TextLeftToServerNoted();
    if (textRefused) code = FailureTextNotHeld;
    if (RecordFirstFailure(code, text) && textRefused) NameTextLeftToServer();
}

bool LockSet::lock(Db::Connection *conn, const Key &key, bool wait, bool &taken)
{
    taken = false;
    const bool table = key.second == TableLock;
    const QString args =
        table ? QStringLiteral("(hashtext(?::text))") : QStringLiteral("(hashtext(?::text), ?::integer)");
    const QVariantList params = table ? QVariantList{key.first} : QVariantList{key.first, key.second};
    if (wait) {
        // Waited for on the server ahead of the action's next statement.
        if (!WaitForLock(conn, QStringLiteral("SELECT pg_advisory_xact_lock") + args, params)) return false;
        taken = true;
        return true;
    }
    Db::Recordset rs;
    if (!conn->query(QStringLiteral("SELECT pg_try_advisory_xact_lock") + args, rs, params)) return false;
    taken = !rs.eof() && rs.value(0).toBool();
    return true;
}

bool LockKeys::contains(const Key &key) const
{
    const auto table = m_tables.find(key.first);
    return table != m_tables.end() && std::binary_search(table->second.begin(), table->second.end(), key.second);
}

void LockKeys::insert(const Key &key)
{
    std::vector<qlonglong> &keys = m_tables[key.first];
    if (keys.empty() || keys.back() < key.second) {
        keys.push_back(key.second);
    } else {
        const auto at = std::lower_bound(keys.begin(), keys.end(), key.second);
        if (*at == key.second) return;
        keys.insert(at, key.second);
    }
    ++m_count;
}

LockKeys::Key LockKeys::last() const
{
    const auto table = m_tables.rbegin();
    return {table->first, table->second.back()};
}

bool LockSet::take(Db::Connection *conn, const QString &table, qlonglong key)
{
    if (!DialectOf(conn->engine()).takesTransactionLocks()) return true; // the embedded engine has one writer at a time
    const Key k{table.toLower(), key};
    if (m_held.contains(k)) return true;
    const bool inOrder = m_held.empty() || m_held.last() < k;
    bool taken = false;
    if (!lock(conn, k, inOrder, taken)) return false;
    if (!taken) {
        // Waiting here could close a circle with a transaction that waits
        // for one of ours: give way, and take them all in order next time.
        learnHeld();
        m_learned.insert(k);
        conn->setConflict(QStringLiteral("A lock held by another transaction was needed out of order."));
        return false;
    }
    m_held.insert(k);
    return true;
}

bool LockSet::takeAll(Db::Connection *conn, const QString &table, std::vector<qlonglong> keys)
{
    if (!DialectOf(conn->engine()).takesTransactionLocks()) return true;
    const QString name = table.toLower();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::erase_if(keys, [&](qlonglong key) { return m_held.contains({name, key}); });
    if (keys.empty()) return true;
    QStringList numbers;
    numbers.reserve(static_cast<qsizetype>(keys.size()));
    for (qlonglong key : keys) numbers << QString::number(key);
    const QString array = u'{' + numbers.join(u',') + u'}';
    // The function runs for each element, in the array's order.
    if (m_held.empty() || m_held.last() < Key{name, keys.front()}) {
        if (!WaitForLock(conn,
                         QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?::text), k) "
                                        "FROM unnest(?::integer[]) AS k"),
                         {name, array}))
            return false;
        for (qlonglong key : keys) m_held.insert({name, key});
        return true;
    }
    Db::Recordset rs;
    if (!conn->query(QStringLiteral("SELECT k, pg_try_advisory_xact_lock(hashtext(?::text), k) "
                                    "FROM unnest(?::integer[]) AS k"),
                     rs, {name, array}))
        return false;
    bool all = true;
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.value(1).toBool())
            m_held.insert({name, rs.value(0).toLongLong()});
        else
            all = false;
    }
    if (all) return true;
    // As take: give way, and take them all in order next time.
    learnHeld();
    for (qlonglong key : keys) m_learned.insert({name, key});
    conn->setConflict(QStringLiteral("A lock held by another transaction was needed out of order."));
    return false;
}

bool LockSet::reserve(Db::Connection *conn, const QString &table, qlonglong key, bool &taken)
{
    taken = true;
    if (!DialectOf(conn->engine()).takesTransactionLocks()) return true;
    const Key k{table.toLower(), key};
    if (m_held.contains(k)) return true;
    if (!lock(conn, k, false, taken)) return false;
    if (taken) {
        m_held.insert(k);
        m_reserved.insert(k);
    }
    return true;
}

bool LockSet::keepTaken(Db::Recordset &rs, const QString &name, std::vector<qlonglong> &taken, qlonglong &next)
{
    // The keys come in ascending order: each goes after the one before.
    for (; !rs.eof(); rs.moveNext()) {
        const Key k{name, rs.value(0).toLongLong()};
        next = k.second + 1;
        if (!rs.value(1).toBool() && !m_held.contains(k)) continue;
        m_held.insert(k);
        m_reserved.insert(k);
        taken.push_back(k.second);
    }
    return true;
}

bool LockSet::reserveRange(Db::Connection *conn, const QString &table, qlonglong first, int count,
                           std::vector<qlonglong> &taken)
{
    taken.clear();
    if (count <= 0) return true;
    const QString name = table.toLower();
    if (!DialectOf(conn->engine()).takesTransactionLocks()) {
        for (int i = 0; i < count; ++i) taken.push_back(first + i);
        return true;
    }
    // Every key of the range is tried, in order (the function runs for each row).
    Db::Recordset rs;
    if (!conn->query(QStringLiteral("SELECT k, pg_try_advisory_xact_lock(hashtext(?::text), k::integer) "
                                    "FROM generate_series(?::bigint, ?::bigint) AS k ORDER BY k"),
                     rs, {name, first, first + count - 1}))
        return false;
    qlonglong next = first + count;
    return keepTaken(rs, name, taken, next);
}

bool LockSet::reserveAfterMax(Db::Connection *conn, const QString &table, int count, std::vector<qlonglong> &taken,
                              qlonglong &next)
{
    taken.clear();
    const QString name = table.toLower();
    const QString max = QStringLiteral("(SELECT COALESCE(MAX(ObjectID), 0) FROM ") + table + u')';
    Db::Recordset rs;
    if (!DialectOf(conn->engine()).takesTransactionLocks()) {
        if (!conn->query(QStringLiteral("SELECT ") + max, rs) || rs.eof()) return false;
        next = rs.value(0).toLongLong() + 1;
        for (int i = 0; i < count; ++i) taken.push_back(next++);
        return true;
    }
    if (!conn->query(QStringLiteral("SELECT k, pg_try_advisory_xact_lock(hashtext(?::text), k::integer) "
                                    "FROM generate_series(")
                         + max + QStringLiteral(" + 1, ") + max + QStringLiteral(" + ?::bigint) AS k ORDER BY k"),
                     rs, {name, count}))
        return false;
    return keepTaken(rs, name, taken, next);
}

bool LockSet::reserveUnused(Db::Connection *conn, const QString &table, qlonglong first, int count,
                            std::vector<qlonglong> &taken, qlonglong &next)
{
    taken.clear();
    if (count <= 0) return true;
    if (!DialectOf(conn->engine()).takesTransactionLocks()) {
        if (first != 0) {
            next = first + count;
            return reserveRange(conn, table, first, count, taken);
        }
        return reserveAfterMax(conn, table, count, taken, next);
    }
    const QString name = table.toLower();
    const QString tried = QStringLiteral("SELECT k, pg_try_advisory_xact_lock(hashtext(?::text), k::integer) "
                                         "FROM generate_series(%1, %2) AS k ORDER BY k");
    QString lockSql, usedSql;
    QVariantList lockParams{name}, usedParams;
    if (first == 0) {
        const QString max = QStringLiteral("(SELECT COALESCE(MAX(ObjectID), 0) FROM ") + table + u')';
        lockSql = tried.arg(max + QStringLiteral(" + 1"), max + QStringLiteral(" + ?::bigint"));
        lockParams << count;
        // The 0 of an empty table is bound: the text stays prepared.
        usedSql = QStringLiteral("SELECT COALESCE(MAX(ObjectID), ?) FROM ") + table;
        usedParams << 0;
    } else {
        lockSql = tried.arg(QStringLiteral("?::bigint"), QStringLiteral("?::bigint"));
        lockParams << first << first + count - 1;
        usedSql = QStringLiteral("SELECT DISTINCT ObjectID FROM ") + table
                  + QStringLiteral(" WHERE ObjectID BETWEEN ? AND ?");
        usedParams << first << first + count - 1;
        next = first + count;
    }
    Db::Recordset rs, used;
    Db::ReadsTogether *together = Db::ReadsTogetherOf(*conn);
    const bool read = together ? together->queryTogether({{lockSql, lockParams, &rs}, {usedSql, usedParams, &used}})
                               : conn->query(lockSql, rs, lockParams) && conn->query(usedSql, used, usedParams);
    if (!read) return false;
    std::vector<qlonglong> locked;
    keepTaken(rs, name, locked, next);
    if (first == 0) {
        // Keys up to the largest read again are given up (held, never given out).
        const qlonglong largest = used.eof() ? 0 : used.value(0).toLongLong();
        for (qlonglong k : locked)
            if (k > largest) taken.push_back(k);
        return true;
    }
    std::set<qlonglong> inUse;
    for (; !used.eof(); used.moveNext()) inUse.insert(used.value(0).toLongLong());
    for (qlonglong k : locked)
        if (!inUse.count(k)) taken.push_back(k);
    return true;
}

namespace {

// The server's reservation of counts[i] keys after the largest of
// tables[i], each member's keys tried in order, as reserveAfterMax tries
// them; the rows come unsorted (sorted when kept), so that the server keeps
// one plan for the statement instead of planning it again each time. And
// the read of the largest keys again, run once the locks are held.
void ServerReservation(const QStringList &tables, const std::vector<int> &counts, QString &sql, QVariantList &params,
                       QString &largest, QVariantList &zeros)
{
    // The texts depend on the tables alone (the counts are bound): made once
    // for each list of tables, as a save reserves for the same ones each time.
    struct Texts {
        QString sql, largest;
        QStringList lowered; // the tables' names as the locks know them
    };
    thread_local QHash<QStringList, Texts> made;
    auto at = made.constFind(tables);
    if (at == made.constEnd()) {
        Texts texts;
        // Each table's largest key read once, its keys tried after it.
        QString members;
        for (qsizetype i = 0; i < tables.size(); ++i) {
            texts.lowered << tables[i].toLower();
            members += (i ? QStringLiteral(", (") : QStringLiteral("(")) + QString::number(i)
                       + QStringLiteral(", ?::text, ?::bigint, (SELECT COALESCE(MAX(ObjectID), 0) FROM ") + tables[i]
                       + QStringLiteral("))");
            // The 0 of an empty table is bound: the text stays prepared.
            texts.largest += (i ? QStringLiteral(", ") : QStringLiteral("SELECT "))
                             + QStringLiteral("(SELECT COALESCE(MAX(ObjectID), ?) FROM ") + tables[i] + u')';
        }
        texts.sql = QStringLiteral("SELECT m.t, k, pg_try_advisory_xact_lock(hashtext(m.name), k::integer) AS taken "
                                   "FROM (VALUES ")
                    + members
                    + QStringLiteral(") AS m(t, name, n, top), LATERAL generate_series(m.top + 1, m.top + m.n) AS k");
        at = made.insert(tables, std::move(texts));
    }
    sql = at->sql;
    largest = at->largest;
    params.reserve(2 * tables.size());
    zeros.reserve(tables.size());
    for (qsizetype i = 0; i < tables.size(); ++i) {
        params << at->lowered[i] << counts[static_cast<size_t>(i)];
        zeros << 0;
    }
}

} // namespace

bool LockSet::reserveAfterMaxOfTables(Db::Connection *conn, const QStringList &tables, const std::vector<int> &counts,
                                      std::vector<std::vector<qlonglong>> &taken, std::vector<qlonglong> &next)
{
    taken.assign(static_cast<size_t>(tables.size()), {});
    next.assign(static_cast<size_t>(tables.size()), 0);
    if (tables.isEmpty()) return true;
    if (!DialectOf(conn->engine()).takesTransactionLocks()) {
        QString sql;
        for (qsizetype i = 0; i < tables.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QStringLiteral("SELECT "))
                   + QStringLiteral("(SELECT COALESCE(MAX(ObjectID), 0) FROM ") + tables[i] + u')';
        Db::Recordset rs;
        if (!conn->query(sql, rs) || rs.eof()) return false;
        for (qsizetype i = 0; i < tables.size(); ++i) {
            qlonglong key = rs.value(static_cast<int>(i)).toLongLong() + 1;
            for (int c = 0; c < counts[static_cast<size_t>(i)]; ++c) taken[static_cast<size_t>(i)].push_back(key++);
            next[static_cast<size_t>(i)] = key;
        }
        return true;
    }
    // The same reservation sent ahead and answered: taken in.
    const bool ahead = !m_aheadTables.isEmpty() && m_aheadTables == tables && m_aheadCounts == counts;
    m_aheadTables.clear();
    if (ahead && m_aheadTried.isOpen() && m_aheadLargest.isOpen()) {
        Db::Recordset rs = std::move(m_aheadTried), seen = std::move(m_aheadLargest);
        m_aheadTried = Db::Recordset();
        m_aheadLargest = Db::Recordset();
        if (rs.eof() || seen.eof()) return false;
        keepReservation(tables, rs, seen, taken, next);
        return true;
    }
    // The reservation reads each table's largest key before it takes the
    // locks: a commit in between may have used a key it then locked. The
    // largest keys read again by a second statement, which the server runs
    // once the locks are held (in the same round trip where the connection
    // sends reads together), take in every such commit: the keys up to them
    // are given up (held, never given out).
    QString sql, largest;
    QVariantList params, zeros;
    ServerReservation(tables, counts, sql, params, largest, zeros);
    Db::Recordset rs, seen;
    Db::ReadsTogether *together = Db::ReadsTogetherOf(*conn);
    const bool read = together ? together->queryTogether({{sql, params, &rs}, {largest, zeros, &seen}})
                               : conn->query(sql, rs, params) && conn->query(largest, seen, zeros);
    if (!read || rs.eof() || seen.eof()) return false;
    keepReservation(tables, rs, seen, taken, next);
    return true;
}

bool LockSet::reserveAfterMaxOfTablesWithNext(Db::Connection *conn, const QStringList &tables,
                                              const std::vector<int> &counts)
{
    m_aheadTables.clear();
    Db::TransactionEnd *end = Db::TransactionEndOf(*conn);
    if (tables.isEmpty() || static_cast<size_t>(tables.size()) != counts.size() || !end
        || !DialectOf(conn->engine()).takesTransactionLocks())
        return false;
    QString sql, largest;
    QVariantList params, zeros;
    ServerReservation(tables, counts, sql, params, largest, zeros);
    // In the order reserveAfterMaxOfTables sends them: the locks, then the
    // largest keys again.
    if (!end->readWithNext(sql, params, m_aheadTried) || !end->readWithNext(largest, zeros, m_aheadLargest))
        return false;
    m_aheadTables = tables;
    m_aheadCounts = counts;
    return true;
}

void LockSet::keepReservation(const QStringList &tables, Db::Recordset &rs, Db::Recordset &seen,
                              std::vector<std::vector<qlonglong>> &taken, std::vector<qlonglong> &next)
{
    // Each table's name as the locks know it and the largest key read again,
    // once for all its rows.
    std::vector<QString> names;
    std::vector<qlonglong> largest;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        names.push_back(tables[t].toLower());
        largest.push_back(seen.value(static_cast<int>(t)).toLongLong());
    }
    // A table's keys come mostly in ascending order: each then goes after
    // the one before.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qlonglong t = rs.value(0).toLongLong();
        if (t < 0 || t >= tables.size()) continue;
        const auto at = static_cast<size_t>(t);
        const Key k{names[at], rs.value(1).toLongLong()};
        next[at] = std::max(next[at], k.second + 1);
        if (!rs.value(2).toBool() && !m_held.contains(k)) continue;
        m_held.insert(k);
        m_reserved.insert(k);
        if (k.second > largest[at]) taken[at].push_back(k.second);
    }
    for (std::vector<qlonglong> &keys : taken) std::sort(keys.begin(), keys.end());
}

void LockSet::learnHeld()
{
    m_held.forEach([this](const Key &held) {
        if (!m_reserved.contains(held)) m_learned.insert(held);
    });
}

bool LockSet::takeLearned(Db::Connection *conn)
{
    const std::set<Key> learned = std::move(m_learned);
    m_learned.clear();
    for (const Key &k : learned)
        if (!take(conn, k.first, k.second)) return false;
    return true;
}

QString FailureMessageKey(int code) { return MessageOf(code).key; }

bool BeginTransaction(int index)
{
    ActionState &a = A();
    if (a.actionActive || a.transactionOpen) return true;
    a.beginFailure = Db::ErrorKind::None;
    if (!GetConnection(index) || !OpenMivoConnection(index)) {
        a.beginFailure = Db::ErrorKind::Other;
        MivoCommon::ReportError(QStringLiteral("BeginTransaction"), QStringLiteral("3709"),
                                QStringLiteral("The connection cannot be used to perform this operation."), QString(),
                                false);
        return false;
    }
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    ReadyVersionsCheck(conn);
    if (!conn || !conn->beginTransaction()) {
        a.beginFailure = conn ? conn->lastErrorKind() : Db::ErrorKind::Other;
        MivoCommon::ReportError(QStringLiteral("BeginTransaction"), QString::number(conn ? conn->lastErrorCode() : 1),
                                conn ? conn->lastError() : QStringLiteral("No connection."), QString(), false);
        CloseMivoConnection();
        return false;
    }
    a.transactionOpen = true;
    return true;
}

namespace {
bool EndTransaction(bool commit)
{
    ActionState &a = A();
    if (a.actionActive || !a.transactionOpen) return true;
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    const bool ok = conn && (commit ? conn->commit() : conn->rollback());
    if (!ok) {
        MivoCommon::ReportError(commit ? QStringLiteral("CommitTransaction") : QStringLiteral("RollbackTransaction"),
                                QString::number(conn ? conn->lastErrorCode() : 1),
                                conn ? conn->lastError() : QStringLiteral("No connection."), QString(), false);
        if (conn && conn->inTransaction()) conn->rollback();
    }
    a.transactionOpen = false;
    CloseMivoConnection();
    return ok;
}
} // namespace

bool CommitTransaction() { return EndTransaction(true); }
bool RollbackTransaction() { return EndTransaction(false); }

bool ExecuteSQL(Db::Connection *conn, const QStringList &statements)
{
    for (int i = 1; i < statements.size(); ++i) {
        if (statements[i].isEmpty()) continue;
        if (!RunStatement(conn, statements[i])) {
            MivoCommon::ReportError(QStringLiteral("ExecuteSQL"), QString::number(conn ? conn->lastErrorCode() : 1),
                                    conn ? conn->lastError() : QStringLiteral("No connection."), QString(), false);
            return false;
        }
    }
    return true;
}

bool ExecuteOneSQL(Db::Connection *conn, const QString &statement)
{
    if (statement.isEmpty()) return false;
    return ExecuteSQL(conn, {QString(), statement});
}

namespace {
void ForgetHeldWrites()
{
    ActionState &a = A();
    a.rowsRefusal.clear();
    a.rowsFailWith = FailureRunTime;
    a.held.clear();
    a.heldFailed = false;
    a.heldRefusal.clear();
    a.firstFailed = false;
    a.failedText.clear();
    a.failedReported = false;
    ForgetTextsLeftToServer();
}

// BeginDBAction; with `stampAhead`, on the server the stamp read goes with
// the action's first statement and is checked once answered (see
// SettleStamp): the action's end or its runner reports what it refuses.
bool BeginAction(int index, int actionDateSwitch, bool stampAhead)
{
    ActionState &a = A();
    if (a.actionActive) {
        // One save at a time: a second begin would join and later end the
        // running action's transaction.
        MivoCommon::ReportError(QStringLiteral("BeginDBAction"), QStringLiteral("0000"),
                                QStringLiteral("A database action is already running."), QString(), false);
        return false;
    }
    ClearFailure();
    // What the action logs from here on is what its message points to.
    MivoCommon::MarkReports();
    a.actionDate = MivoCommon::EmptyDate();
    a.ownVersions.clear();
    a.keys.clear();
    a.locks.released();
    a.stampPending = false;
    a.stampRow = Db::Recordset();
    a.stampRefused = false;
    a.wrongDate = false;
    a.stampMissing = false;
    a.stampFound.clear();
    a.lastWrites = false;
    ForgetHeldWrites();
    // The transaction comes first: on the embedded engine it holds the
    // database's write lock, so that the stamp read below is the last
    // commit's and no other workstation commits before this action's writes.
    if (!BeginTransaction(index)) {
        // Silent, as before, unless another writer held the database or the
        // server could not be reached: then the save may run again.
        if (a.beginFailure == Db::ErrorKind::Conflict)
            TakeFailure(FailureBusy, FailureSource::Code);
        else if (!LostConnectionCause().isEmpty()) {
            TakeFailure(FailureConnectionLost, FailureSource::Code);
            a.lostCause = LostConnectionCause();
        }
        return false;
    }
    // A failed statement fails the action (rolled back, or run again):
    // no statement needs a guard of its own.
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    conn->setAllOrNothing();
    const QDateTime now = GetServerDate(false);
    const QString at = Db::dateTimeToDbText(now);
    Db::TransactionEnd *ahead = stampAhead ? Db::TransactionEndOf(*conn) : nullptr;
    if (ahead) {
        // Read with the action's first statement (at once where the
        // connection cannot hold it).
        a.stampClock = now;
        if (!ahead->readWithNext(StampReadSql(conn->engine()), {at, at}, a.stampRow)) {
            MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QString::number(conn->lastErrorCode()),
                                    conn->lastError(), StampReadSql(conn->engine()), false);
            RecordStatementFailure(conn, FailureNone);
            RollbackTransaction();
            return false;
        }
        a.stampPending = true;
        if (a.stampRow.isOpen() && SettleStamp(false)) {
            // Answered at once: refused as below.
            const bool wrongDate = a.wrongDate;
            const bool missing = a.stampMissing;
            ClearFailure();
            a.stampRefused = false;
            a.wrongDate = false;
            a.stampMissing = false;
            RollbackTransaction();
            if (wrongDate) MivoCommon::ShowMessage(QStringLiteral("WrongSystemDate"), Platform::vbCritical);
            if (missing) TellStampMissing(a.stampFound);
            return false;
        }
    } else {
        // The same text every action: translated once.
        Db::Recordset rs;
        StampVerdict verdict = StampVerdict::Missing;
        bool read = false;
        QString found;
        if (!conn->query(StampReadSql(conn->engine()), rs, {at, at})) {
            MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QString::number(conn->lastErrorCode()),
                                    conn->lastError(), StampReadSql(conn->engine()), false);
            RecordStatementFailure(conn, FailureNone);
        } else {
            read = true;
            verdict = JudgeStamp(rs, now, &found);
        }
        if (verdict != StampVerdict::Fine) {
            RollbackTransaction();
            if (verdict == StampVerdict::Ahead)
                MivoCommon::ShowMessage(QStringLiteral("WrongSystemDate"), Platform::vbCritical);
            else if (read)
                TellStampMissing(found);
            return false;
        }
    }
    a.actionActive = true;
    a.dateSwitch = actionDateSwitch != 0;
    // A new attempt after a lock conflict takes the locks it met, in order.
    if (!a.locks.takeLearned(MivoCommon::GetOpenConnection()))
        RecordStatementFailure(MivoCommon::GetOpenConnection(), FailureRunTime);
    return true;
}
} // namespace

bool BeginDBAction(int index, int actionDateSwitch) { return BeginAction(index, actionDateSwitch, false); }

namespace {
// The stamp refused the action that ends now (rolled back): it ends as a
// begin that refused it ends, without a failure code, with its message.
void EndStampRefusal()
{
    ActionState &a = A();
    if (!a.stampRefused) return;
    a.stampRefused = false;
    ClearFailure();
    if (a.stampMissing) {
        a.stampMissing = false;
        TellStampMissing(a.stampFound);
    }
    if (!a.wrongDate) return;
    a.wrongDate = false;
    MivoCommon::ShowMessage(QStringLiteral("WrongSystemDate"), Platform::vbCritical);
}

// Ends the action: commit, or roll back when a write failed. False when
// nothing was committed; the failure code tells why. No message.
bool FinishDBAction(int index)
{
    ActionState &a = A();
    // The stamp read ahead decides first, as it would have at the begin;
    // then a held write that failed.
    if (a.actionActive) SettleStamp(true);
    RecordHeldWriteFailure();
    a.stampPending = false;
    a.actionDate = MivoCommon::EmptyDate();
    a.actionActive = false;
    a.lastWrites = false;
    a.ownVersions.clear();
    a.keys.clear();
    if (a.failureCode != 0) {
        RollbackTransaction();
        a.locks.released();
        EndStampRefusal();
        return false;
    }
    const QDateTime now = GetServerDate(false);
    // The stamp only moves forward: two actions that commit out of the order
    // of their clocks leave the later time.
    const QString value = DateToSQL(now, false, true, MainIndex, false);
    const QString at = Db::dateTimeToDbText(now);
    const QString sql =
        QStringLiteral("UPDATE [MivoProperty] SET [Value] = ?") + StampCondition() + QStringLiteral(" AND [Value] < ?");
    const QVariantList params{value, at, at, value};
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    // The stamp and the commit: on the server in one round trip.
    Db::TransactionEnd *end = conn ? Db::TransactionEndOf(*conn) : nullptr;
    bool statementFailed = false;
    bool ok = false;
    if (end) {
        // The same text every action: translated once.
        static const QString serverSql = TranslateSql(sql, Db::Engine::Postgres);
        ok = end->commitAfter(conn->engine() == Db::Engine::Postgres ? serverSql : TranslateSql(sql, conn->engine()),
                              params, statementFailed);
        // A write held for the commit failed: the action ends as that write
        // ends it on its own.
        if (!ok && RecordHeldWriteFailure()) {
            RollbackTransaction();
            a.locks.released();
            return false;
        }
        if (statementFailed && IsVersionsChangedFailure(conn)) {
            // The last write, sent with the commit, found a version changed
            // meanwhile: the action ends as that write ends it on its own.
            SetDBActionFailureCode(FailureNotFound);
            RollbackTransaction();
            a.locks.released();
            return false;
        }
        if (statementFailed)
            MivoCommon::ReportError(QStringLiteral("ExecuteSQL"), QString::number(conn->lastErrorCode()),
                                    conn->lastError(), QString(), false);
    } else {
        // The same text every action: translated once.
        static const QString embeddedSql = TranslateSql(sql, Db::Engine::Sqlite);
        ok = conn
             && (conn->engine() == Db::Engine::Sqlite ? conn->execute(embeddedSql, params)
                                                      : RunStatement(conn, sql, params));
        if (!ok)
            MivoCommon::ReportError(QStringLiteral("ExecuteSQL"), QString::number(conn ? conn->lastErrorCode() : 1),
                                    conn ? conn->lastError() : QStringLiteral("No connection."), QString(), false);
        statementFailed = !ok;
        ok = ok && conn->commit();
    }
    if (!ok && RecordHeldWriteFailure()) {
        RollbackTransaction();
        a.locks.released();
        return false;
    }
    if (!ok) {
        RecordStatementFailure(conn, FailureRunTime);
        if (!statementFailed)
            MivoCommon::ReportError(QStringLiteral("CommitTransaction"), QString::number(conn->lastErrorCode()),
                                    conn->lastError(), QString(), false);
    }
    if (ok) {
        a.transactionOpen = false;
        CloseMivoConnection();
    } else {
        RollbackTransaction();
    }
    a.locks.released();
    return ok;
}
} // namespace

bool CommitDBAction(int index, bool showMessage)
{
    A().locks.forget();
    if (FinishDBAction(index)) return true;
    if (showMessage) ShowFailure(A().failureCode == 0 ? FailureRunTime : A().failureCode);
    return false;
}

bool RollbackDBAction(int, bool showMessage)
{
    ActionState &a = A();
    // A stamp that refused the action speaks for it, as it would have at the
    // begin; else a held write that failed.
    if (a.actionActive) SettleStamp(false);
    if (a.actionActive) RecordHeldWriteFailure();
    a.stampPending = false;
    a.lastWrites = false;
    a.actionDate = MivoCommon::EmptyDate();
    a.actionActive = false;
    a.ownVersions.clear();
    a.keys.clear();
    RollbackTransaction();
    a.locks.forget();
    if (a.stampRefused) {
        EndStampRefusal();
        return false;
    }
    if (showMessage) {
        if (a.failureCode == 0) {
            LogUnloggedFailure(FailureNone);
            MivoCommon::ShowReportMessage(QStringLiteral("CannotSaveData"));
        } else
            ShowFailure(a.failureCode);
    }
    return false;
}

namespace {
// The reports of one attempt of an action made after it met a lock
// conflict: held back until it is known whether the action runs again.
class HeldReports {
public:
    HeldReports()
    {
        MivoCommon::SetReportFilter([this](const QStringList &report) {
            if (followsHeldFailure(report)) return true;
            if (!inConflict()) return false;
            m_held << report;
            return true;
        });
    }
    ~HeldReports() { MivoCommon::SetReportFilter({}); }
    HeldReports(const HeldReports &) = delete;
    HeldReports &operator=(const HeldReports &) = delete;

    // The attempt ended and the action runs again: one entry, as
    // information, for the conflict that ended it.
    void runsAgain(int attempt)
    {
        const QString text = QStringLiteral("A lock conflict ended attempt %1; the action runs again.").arg(attempt);
        if (m_held.isEmpty()) {
            MivoCommon::ReportInformation(QStringLiteral("RunDBAction"), text, QString());
        } else {
            const QStringList &first = m_held.first();
            MivoCommon::ReportInformation(first.value(1), text + u' ' + first.value(3), first.value(4));
        }
        m_held.clear();
    }
    // The action ends: the first report held, the conflict itself, is
    // written as it was (the others only followed from it).
    void flush()
    {
        const QList<QStringList> held = std::move(m_held);
        m_held.clear();
        if (!held.isEmpty()) MivoCommon::WriteErrorLog(held.first());
    }

private:
    // Once a held write failed the action, whatever is reported after it
    // (the statements that failed with its error, what could not be done
    // for want of what they would have answered) only follows from it: the
    // held write's own report says it all. The same once a write of the
    // action failed at once (see FirstFailureStands): its report is
    // written, and none after it, unless the action is to run again.
    static bool followsHeldFailure(const QStringList &report)
    {
        ActionState &a = A();
        if (!a.actionActive) return false;
        // The stamp read went ahead of what is reported: once it refused
        // the action, nothing after it counts.
        if (a.stampPending && a.stampRow.isOpen()) SettleStamp(false);
        if (a.stampRefused) return true;
        if (!a.reportingHeld && RecordHeldWriteFailure()) return true;
        if (!a.firstFailed || IsRetryable(a.failureCode)) return false;
        if (!a.failedReported && report.value(3) == a.failedText) {
            a.failedReported = true;
            return false;
        }
        return true;
    }
    static bool inConflict()
    {
        const ActionState &a = A();
        if (a.failureCode == FailureBusy || a.beginFailure == Db::ErrorKind::Conflict) return true;
        const Db::Connection *conn = MivoCommon::GetOpenConnection();
        return conn && conn->inTransaction() && conn->transactionTrouble() == Db::ErrorKind::Conflict;
    }
    QList<QStringList> m_held;
};
} // namespace

bool RunDBAction(int index, const std::function<void()> &body, bool showMessage)
{
    constexpr int MaxAttempts = 6;
    ActionState &a = A();
    a.locks.forget();
    HeldReports held;
    bool lostOnce = false;
    for (int attempt = 1;; ++attempt) {
        a.attempts = attempt;
        bool done = false;
        if (BeginAction(index, 1, true)) {
            try {
                body();
            } catch (const std::exception &e) {
                held.flush();
                MivoCommon::ReportError(QStringLiteral("DoAction"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                        QString(), showMessage);
                RollbackDBAction(index, false);
                a.locks.forget();
                return false;
            }
            done = FinishDBAction(index);
        }
        const int code = a.failureCode;
        if (done) {
            held.flush();
            a.locks.forget();
            return true;
        }
        // A broken connection was reopened by the driver: one more attempt.
        // A lock conflict: a few more, after a pause that grows and varies
        // so that the rivals do not meet again at once.
        const bool again = code == FailureBusy ? attempt < MaxAttempts : code == FailureConnectionLost && !lostOnce;
        if (!again) {
            held.flush();
            a.locks.forget();
            if (showMessage && code != 0) ShowFailure(code);
            return false;
        }
        if (code == FailureBusy)
            held.runsAgain(attempt);
        else
            held.flush();
        if (code == FailureConnectionLost) lostOnce = true;
        const int pause = static_cast<int>(QRandomGenerator::global()->bounded(1u << std::min(attempt, 5))) * 2;
        if (pause > 0) QThread::msleep(static_cast<unsigned long>(pause));
    }
}

bool CancelDBActionSilently()
{
    RecordSilentCancel();
    return true;
}

bool IsDBActionFailed()
{
    // A stamp read ahead, answered meanwhile, may have refused the action;
    // a held write may have failed it.
    if (A().stampPending) SettleStamp(false);
    if (A().actionActive) RecordHeldWriteFailure();
    return A().failureCode != 0;
}

} // namespace MivoDataBase
