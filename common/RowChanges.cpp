/*
 * Works out what a save has to do by comparing a grid with the snapshot taken when it was loaded.
 * GetFlexColumns or SetSingleRowArray makes the snapshot, and GetFlexRowChanges later compares it
 * in two passes: grid rows against loaded rows, then loaded rows against the grid. Both calls need
 * the same key, ID and second key columns, or rows that did not change will not match. Exceptions
 * are logged and turned into a false answer or the empty list.
 */
#include "common/RowChanges.h"
#include "common/ErrorLog.h"

#include <exception>

namespace MivoCommon {

bool GetFlexColumns(TextArray &snapshot, const GridCells &grid, int keyColumn, int idColumn, int secondKeyColumn)
{
    try {
        const int rows = grid.Rows();
        // Even an empty grid has its header row; a count below 1 is no usable grid, and the
        // snapshot is left as it was.
        if (rows < 1) return false;
        TextArray out(3, rows - 1);
        for (int r = 1; r < rows; ++r) {
            out(1, r) = grid.TextMatrix(r, keyColumn);
            out(3, r) = grid.TextMatrix(r, idColumn);
            if (secondKeyColumn > 0) out(2, r) = grid.TextMatrix(r, secondKeyColumn);
        }
        // Assigned only once complete, so an exception while reading cells leaves the caller's
        // snapshot untouched.
        snapshot = out;
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("GetFlexColumns"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool SetSingleRowArray(TextArray &snapshot, const QString &value)
{
    TextArray out(3, 1);
    out(1, 1) = value;
    out(3, 1) = value;
    snapshot = out;
    return true;
}

TextArray GetFlexRowChanges(const TextArray &snapshot, const GridCells &grid, int keyColumn, int idColumn,
                            int secondKeyColumn)
{
    const TextArray empty(3, 0);
    try {
        const int rows = grid.Rows();
        if (rows < 1) return empty;
        // A snapshot has the columns 0..3; one without them was never taken.
        if (snapshot.UBound(1) < 3) return empty;
        const int loaded = snapshot.UBound(2);
        const bool second = secondKeyColumn > 0;

        // A grid row is a loaded one when its keys agree and it carries a stored ID. Without an ID
        // it counts as new even if its key was loaded before.
        auto matches = [&](int gridRow, int snapRow) {
            if (snapshot(1, snapRow) != grid.TextMatrix(gridRow, keyColumn)) return false;
            if (second && snapshot(2, snapRow) != grid.TextMatrix(gridRow, secondKeyColumn)) return false;
            return !grid.TextMatrix(gridRow, idColumn).isEmpty();
        };

        TextArray list(3, rows - 1);
        for (int d = 1; d < rows; ++d) {
            bool existing = false;
            // A match does not use up the loaded row, so two grid rows with the same key can both
            // be marked existing.
            for (int e = 1; e <= loaded && !existing; ++e) existing = matches(d, e);
            list(1, d) = grid.TextMatrix(d, keyColumn);
            list(3, d) = existing ? RowChangeExisting : RowChangeNew;
        }
        // Runs second so that removed rows land behind the grid's rows and leave the one-to-one
        // numbering intact.
        for (int e = 1; e <= loaded; ++e) {
            bool present = false;
            for (int k = 1; k < rows && !present; ++k) present = matches(k, e);
            if (present) continue;
            const int at = list.UBound(2) + 1;
            list.ReDimPreserve(3, at);
            // The stored ObjectID goes in here, not the key: the row has left the grid, and the ID
            // is what still identifies its record.
            list(1, at) = snapshot(3, e);
            list(3, at) = RowChangeDeleted;
        }
        return list;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("GetFlexRowChanges"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return empty;
    }
}

} // namespace MivoCommon
