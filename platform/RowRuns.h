#pragma once
// Many rows written by one statement prepared once, where the connection
// does that itself: a one-row statement run for each row costs less than a
// long multi-row statement parsed (and planned) for every batch. The
// embedded engine has no round trips; the server gets the runs one after
// another without waiting for each answer.

#include "platform/DbConnection.h"

#include <QVariant>
#include <functional>
#include <vector>

namespace Db {

class RowRunner {
public:
    virtual ~RowRunner() = default;
    // Value i (from 0) of row `row` (from 0); read while that row is written.
    using ValueAt = std::function<const QVariant &(size_t row, int i)>;

    // Runs the statement once for each of `rows` rows of `perRow` values,
    // bound straight from where `valueAt` finds them; the rows go in
    // together or not at all, as those of one statement. `affected`: the
    // rows of every run added up.
    bool executeRows(const QString &sql, size_t rows, int perRow, const ValueAt &valueAt, qint64 *affected = nullptr)
    {
        size_t ran = 0;
        return runRows(sql, rows, perRow, nullptr, valueAt, affected, ran);
    }

    // The same for the rows of `values` (`perRow` values a row, one after
    // another).
    bool executeEach(const QString &sql, const std::vector<QVariant> &values, int perRow, qint64 *affected = nullptr)
    {
        if (perRow < 1 || values.size() % static_cast<size_t>(perRow) != 0) {
            if (affected) *affected = 0;
            return refuseShape();
        }
        return executeRows(
            sql, values.size() / static_cast<size_t>(perRow), perRow,
            [&values, perRow](size_t row, int i) -> const QVariant & {
                return values[row * static_cast<size_t>(perRow) + static_cast<size_t>(i)];
            },
            affected);
    }

    // What becomes of a row made while its run goes out (executeMadeRows).
    enum class RowMade {
        Go,      // it goes in the run
        End,     // the run ends before it: the rows before it go
        Refused, // the run fails as when the engine refuses a row
    };
    using MakeRow = std::function<RowMade(size_t row)>;

    // As executeRows, for rows made one by one while the run goes out (the
    // server writes the rows sent while the later ones are made). Before row
    // `row` (from 0) is bound, `make(row)` makes it and tells what becomes of
    // it; `rows` is the most the run takes. `ran`: the rows that went, in a
    // run that went (every row before the first that was not to go).
    bool executeMadeRows(const QString &sql, size_t rows, int perRow, const MakeRow &make, const ValueAt &valueAt,
                         size_t &ran)
    {
        return runRows(sql, rows, perRow, &make, valueAt, nullptr, ran);
    }

protected:
    // executeRows (`make` null) and executeMadeRows.
    virtual bool runRows(const QString &sql, size_t rows, int perRow, const MakeRow *make, const ValueAt &valueAt,
                         qint64 *affected, size_t &ran) = 0;
    // Records "The values do not fill whole rows." as the connection's error.
    virtual bool refuseShape() = 0;
};

// The connection's runner of rows; null when it has none.
RowRunner *RowRunnerOf(Connection &conn);

} // namespace Db
