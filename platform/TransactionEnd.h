#pragma once
// Statements of a transaction sent together in one round trip: a server
// connection sends its last statement and the commit together, and a
// statement (or a row of a run) whose answer is not read with the one after
// it. Their statements come again with every transaction (the locks, the
// last write of an action): a server connection keeps them prepared for the
// session.

#include "platform/DbConnection.h"

#include <QString>
#include <QVariantList>

namespace Db {

class TransactionEnd {
public:
    virtual ~TransactionEnd() = default;
    // Runs the statement as the last of the running transaction and
    // commits. False when either failed; `statementFailed` tells which:
    // after a failed statement the transaction is still open, to be rolled
    // back (as after any failed statement); a failed commit has ended it.
    virtual bool commitAfter(const QString &sql, const QVariantList &params, bool &statementFailed) = 0;
    // A statement of an all-or-nothing transaction whose answer no one
    // reads (a lock waited for) goes to the server ahead of the
    // transaction's next statement, in its round trip; the server runs it
    // first, and its failure is that statement's. Outside such a transaction
    // it runs now. False when it ran now and failed.
    virtual bool sendWithNext(const QString &sql, const QVariantList &params) = 0;
    // The same for a read whose answer is wanted only later: `out` receives
    // it once the statement it went with is answered (it stays closed until
    // then, and when the read or anything before it failed). Outside such a
    // transaction it runs now. False when it ran now and failed.
    virtual bool readWithNext(const QString &sql, const QVariantList &params, Recordset &out) = 0;
    // The same for a write whose answer no one reads and that waits for
    // nothing: the last write of an action, sent with the commit. Unlike a
    // lock on its way it does not count in holdsUnsent (what follows it may
    // read the clock without the server). Outside such a transaction it runs
    // now. False when it ran now and failed.
    virtual bool writeWithNext(const QString &sql, const QVariantList &params) = 0;
    // Statements given to sendWithNext are waiting to go with the next one
    // (rows held back by sendRowsWithNext and writes by writeWithNext do not
    // count).
    virtual bool holdsUnsent() const = 0;
    // From now to the end of the running all-or-nothing transaction, the
    // few rows of a run through the connection's row runner (no count asked
    // for) go to the server with the transaction's next statement, the
    // commit at the latest, in its round trip: the runner answers at once,
    // and the failure of a row is that statement's. For the last writes of
    // a transaction, whose answers change nothing of what it does next.
    // Outside such a transaction nothing changes.
    virtual void sendRowsWithNext() = 0;
};

// The connection's one-trip end; null for the embedded engine, which has no
// round trips to save.
TransactionEnd *TransactionEndOf(Connection &conn);

} // namespace Db
