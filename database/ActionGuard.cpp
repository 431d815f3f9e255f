/*
 * Ties a database action to an object's lifetime, so leaving the scope early rolls it back. The
 * failure code lives outside the guard, in the shared action state, where the first failure
 * recorded wins; m_open only tells whether the action still has to be ended.
 */
#include "database/ActionGuard.h"

#include "common/ErrorLog.h"
#include "database/Transactions.h"

namespace MivoDataBase {

DBActionGuard::DBActionGuard(int index, int actionDateSwitch) : m_index(index)
{
    m_open = BeginDBAction(index, actionDateSwitch);
}

DBActionGuard::~DBActionGuard()
{
    if (m_open) rollback(false);
}

bool DBActionGuard::check(qint32 writerAnswer)
{
    if (writerAnswer == 0) return true;
    if (DBActionFailureCode() == FailureNone) SetDBActionFailureCode(writerAnswer);
    return false;
}

void DBActionGuard::fail(const QString &procedure, const std::exception &e)
{
    MivoCommon::ReportError(procedure, QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), false);
    if (DBActionFailureCode() == FailureNone) SetDBActionFailureCode(FailureRunTime);
}

int DBActionGuard::commit(bool showMessage)
{
    if (!m_open) return DBActionFailureCode() != FailureNone ? DBActionFailureCode() : FailureRunTime;
    // Cleared before the commit, so the destructor does not roll back an action whose commit
    // failed.
    m_open = false;
    if (CommitDBAction(m_index, showMessage)) return FailureNone;
    const int code = DBActionFailureCode();
    // A failed commit without a recorded code must not come back as FailureNone.
    return code != FailureNone ? code : FailureRunTime;
}

void DBActionGuard::rollback(bool showMessage)
{
    if (!m_open) return;
    m_open = false;
    RollbackDBAction(m_index, showMessage);
}

} // namespace MivoDataBase
