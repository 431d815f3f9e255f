#pragma once
// Many rows written by one statement prepared once, where the connection
// does that itself: the embedded engine has no round trips, so a one-row
// statement run for each row costs less than a long multi-row statement
// parsed for every batch. A server's rows go in multi-row statements (one
// round trip for many rows) instead.

#include "platform/DbConnection.h"

#include <QVariant>
#include <vector>

namespace Db {

class RowRunner {
public:
    virtual ~RowRunner() = default;
    // Runs the statement once for each row of `values` (`perRow` values a
    // row, one after another); the rows go in together or not at all, as
    // those of one statement. `affected`: the rows of every run added up.
    virtual bool executeEach(const QString &sql, const std::vector<QVariant> &values, int perRow,
                             qint64 *affected = nullptr) = 0;
};

// The connection's runner of rows; null when it has none.
RowRunner *RowRunnerOf(Connection &conn);

} // namespace Db
