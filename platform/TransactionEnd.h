#pragma once
// The end of a transaction in one round trip: a server connection sends its
// last statement and the commit together.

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
};

// The connection's one-trip end; null for the embedded engine, which has no
// round trips to save.
TransactionEnd *TransactionEndOf(Connection &conn);

} // namespace Db
