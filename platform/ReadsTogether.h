#pragma once
// Reads of a transaction that do not depend on each other's answers, sent to
// the server together: one round trip for all of them (and for whatever
// waits to go ahead of the transaction's next statement).

#include "platform/DbConnection.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace Db {

struct ReadTogether {
    QString sql;
    QVariantList params;
    Recordset *out = nullptr;
};

class ReadsTogether {
public:
    virtual ~ReadsTogether() = default;
    // Runs the reads, each answer into its recordset (closed when its read
    // failed). Inside an all-or-nothing transaction they go in one round
    // trip, and the first failure fails them all, as it fails the
    // transaction; but a read over a stored text the server cannot give back
    // (a database in a set the server is asked about) is taken back and read
    // again as query() reads it, together with the reads after it (one round
    // trip for them all, and one to convert their texts), and the
    // transaction goes on. Outside a transaction they go in one round trip
    // too; such a read and those after it are read again as inside one; when
    // any fails there otherwise, each runs again on its own, as query() runs
    // it, and answers as that run does. In any other transaction each runs on
    // its own. False when any failed (the connection's error is the first
    // failure's).
    virtual bool queryTogether(const std::vector<ReadTogether> &reads) = 0;
};

// The connection's reads together; null for the embedded engine, which has
// no round trips to save.
ReadsTogether *ReadsTogetherOf(Connection &conn);

} // namespace Db
