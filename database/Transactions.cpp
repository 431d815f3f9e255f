#include "database/Transactions.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/SqlLiterals.h"
#include "platform/MessagePresenter.h"

namespace MivoDataBase {

namespace {
struct ActionState {
    int failureCode = 0;
    bool actionActive = false;
    bool transactionOpen = false;
    QDateTime actionDate = MivoCommon::EmptyDate();
};
ActionState &A()
{
    static ActionState a;
    return a;
}

void ShowFailure(int code)
{
    if (code == FailureSilent) return;
    const QString key = FailureMessageKey(code);
    if (key == QStringLiteral("CannotSaveData")) MivoCommon::ShowReportMessage(key);
    else MivoCommon::ShowMessage(key, Platform::vbCritical);
}

// The part of the stamp statements that finds the latest valid stamp row.
QString StampCondition(const QString &d)
{
    return QStringLiteral(" WHERE Name = 'LastDateChange' AND ObjectDate = ANY ( SELECT MAX(ObjectDate) FROM MivoProperty"
                          " WHERE ObjectDate <= ") + d + QStringLiteral(" AND ObjectEndDate >= ") + d
           + QStringLiteral(" AND Name = 'LastDateChange')");
}
} // namespace

void SetDBActionFailureCode(int code) { A().failureCode = code; }
int DBActionFailureCode() { return A().failureCode; }
bool IsDBActionActive() { return A().actionActive; }
bool IsTransactionOpen() { return A().transactionOpen; }
QDateTime GetActionDate() { return A().actionDate; }
void ResetActionState() { A() = ActionState(); }

QString FailureMessageKey(int code)
{
    switch (code) {
    case FailureWrongQuantity: return QStringLiteral("WrongSystemQuantity");
    case FailureNotEnoughQuantity: return QStringLiteral("NotEnoughSystemQuantity");
    case FailureMissingIdentifier: return QStringLiteral("MissingTableIdentifier");
    case FailureZeroQuantity: return QStringLiteral("ZeroQuantity");
    case FailureNoQuantityForCancel: return QStringLiteral("NoQuantityForCancel");
    case FailureTotalAndRest: return QStringLiteral("DifferentTotalAndRestQuantity");
    case FailureCannotDelete: return QStringLiteral("CannotDeleteData");
    case FailureSilent: return QString();
    default: return QStringLiteral("CannotSaveData");
    }
}

bool BeginTransaction(int index)
{
    ActionState &a = A();
    if (a.actionActive || a.transactionOpen) return true;
    if (!GetConnection(index) || !OpenMivoConnection(index)) {
        MivoCommon::ReportError(QStringLiteral("BeginTransaction"), QStringLiteral("3709"),
                                QStringLiteral("The connection cannot be used to perform this operation."), QString(), false);
        return false;
    }
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!conn || !conn->beginTransaction()) {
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

bool BeginDBAction(int index, int actionDateSwitch)
{
    ActionState &a = A();
    if (a.actionActive) {
        // One save at a time: a second begin would join and later end the
        // running action's transaction.
        MivoCommon::ReportError(QStringLiteral("BeginDBAction"), QStringLiteral("0000"),
                                QStringLiteral("A database action is already running."), QString(), false);
        return false;
    }
    a.failureCode = 0;
    const QDateTime now = GetServerDate(false);
    a.actionDate = actionDateSwitch != 0 ? now : MivoCommon::EmptyDate();
    const QString sql = QStringLiteral("SELECT [Value] FROM MivoProperty") + StampCondition(DateToSQL(now, true, true, index, true));
    Db::Recordset rs;
    if (!GetDBObjects(index, {QStringLiteral("MivoProperty")}, sql, now, ViewAtDate, rs)) return false;
    if (!rs.isOpen() || rs.eof()) return false;
    const QString stampText = rs.value(0).toString().trimmed();
    if (stampText.isEmpty()) return false;
    const QDateTime stamp = Db::dbTextToDateTime(stampText);
    if (!stamp.isValid()) return false;
    if (stamp >= now) {
        MivoCommon::ShowMessage(QStringLiteral("WrongSystemDate"), Platform::vbCritical);
        return false;
    }
    a.actionActive = BeginTransaction(index);
    return a.actionActive;
}

bool CommitDBAction(int index, bool showMessage)
{
    ActionState &a = A();
    const QDateTime now = GetServerDate(false);
    a.actionDate = MivoCommon::EmptyDate();
    a.actionActive = false;
    if (a.failureCode != 0) {
        RollbackTransaction();
        if (showMessage) ShowFailure(a.failureCode);
        return false;
    }
    const QString value = DateToSQL(now, false, true, MainIndex, false);
    const QString sql = QStringLiteral("UPDATE [MivoProperty] SET [Value] = '") + value + u'\''
                        + StampCondition(DateToSQL(now, true, true, index, true));
    if (ExecuteOneSQL(MivoCommon::GetOpenConnection(), sql)) return CommitTransaction();
    RollbackTransaction();
    if (showMessage) MivoCommon::ShowReportMessage(QStringLiteral("CannotSaveData"));
    return false;
}

bool RollbackDBAction(int, bool showMessage)
{
    ActionState &a = A();
    a.actionDate = MivoCommon::EmptyDate();
    a.actionActive = false;
    RollbackTransaction();
    if (showMessage) {
        if (a.failureCode == 0) MivoCommon::ShowReportMessage(QStringLiteral("CannotSaveData"));
        else ShowFailure(a.failureCode);
    }
    return false;
}

bool CancelDBActionSilently()
{
    A().failureCode = FailureSilent;
    return true;
}

bool IsDBActionFailed() { return A().failureCode != 0; }

} // namespace MivoDataBase
