#pragma once
// Statements of a transaction sent together in one round trip: a server
// connection sends its last statement and the commit together, and a
// statement (or a row of a run) whose answer is not read with the one after
// it. Their statements come again with every transaction (the locks, the
// last write of an action): a server connection keeps them prepared for the
// session.

#include "platform/DbConnection.h"
#include "platform/RowRuns.h"

#include <QString>
#include <QVariantList>

namespace Db {

// The failure of a held row or write (see TransactionEnd::holdRows): the
// owner it was held for, the server's error and its kind. owner -1: none.
struct HeldFailure {
    int owner = -1;
    QString text;
    ErrorKind kind = ErrorKind::None;
};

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
    // read the clock without the server). `owner` names it in failedHeld.
    // Outside such a transaction it runs now. False when it ran now and
    // failed.
    virtual bool writeWithNext(const QString &sql, const QVariantList &params, int owner) = 0;
    // Statements given to sendWithNext are waiting to go with the next one
    // (held rows and writes do not count).
    virtual bool holdsUnsent() const = 0;
    // The rows of a run (as RowRunner::executeRows takes them) held to go
    // to the server with the transaction's next statement, the commit at the
    // latest, in its round trip, for rows whose answer changes nothing of
    // what the transaction does next. Held whenever the transaction is an
    // all-or-nothing one none of whose statements failed and the rows are
    // few (and hold no NUL): the same rows in the same transaction are held
    // whatever the session ran before. False when they are not held (nothing
    // was done: the caller runs them). `owner` names them in failedHeld.
    virtual bool holdRows(const QString &sql, size_t rows, int perRow, const RowRunner::ValueAt &valueAt,
                          int owner) = 0;
    // A held row or write that failed fails the statement it went with, and
    // the transaction, with its own error: this tells which one it was, from
    // the failure until the next transaction begins (owner -1 when none did).
    virtual HeldFailure failedHeld() const = 0;
};

// The connection's one-trip end; null for the embedded engine, which has no
// round trips to save.
TransactionEnd *TransactionEndOf(Connection &conn);

} // namespace Db
