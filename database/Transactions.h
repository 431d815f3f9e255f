#pragma once
// Transactions and the database action: one save, one transaction, one date.

#include "platform/DbConnection.h"

#include <QDateTime>
#include <QStringList>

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
    FailureSilent = 99,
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

// For the write routines.
void SetDBActionFailureCode(int code);
int DBActionFailureCode();
bool IsDBActionActive();
bool IsTransactionOpen();
QDateTime GetActionDate();
void ResetActionState(); // start-up: no action, no transaction
// The message key shown for a failure code ("" for none).
QString FailureMessageKey(int code);

} // namespace MivoDataBase
