#pragma once
// A guard over one database action: it begins the action, hears every
// writer's answer, commits only when asked and rolls back otherwise.
//
//     DBActionGuard action(MainIndex, 1);
//     if (!action.ok()) return false;
//     action.check(InsertDBObject(...));
//     return action.commit(true) == FailureNone;

#include <QString>
#include <exception>

namespace MivoDataBase {

class DBActionGuard {
public:
    DBActionGuard(int index, int actionDateSwitch);
    ~DBActionGuard(); // rolls back, silently, an action neither committed nor rolled back
    DBActionGuard(const DBActionGuard &) = delete;
    DBActionGuard &operator=(const DBActionGuard &) = delete;

    // The action began.
    bool ok() const { return m_open; }
    // A writer's answer: 0 passes; any other code fails the action (the
    // first code set stays). Answers whether it passed.
    bool check(qint32 writerAnswer);
    // An exception caught around the writers: logged under the procedure and
    // failing the action.
    void fail(const QString &procedure, const std::exception &e);
    // Commits, or rolls back when the action failed; answers the action's
    // failure code (FailureNone when committed). The message of a failure is
    // shown when asked.
    int commit(bool showMessage);
    void rollback(bool showMessage);

private:
    int m_index;
    bool m_open = false;
};

} // namespace MivoDataBase
