#pragma once
// Detail grids are saved by difference: a snapshot of the rows as they were
// loaded, and at save time a change list that says, row by row, what to
// insert, update or delete.
//
// RowSnapshot: TextArray (0..3, 0..n); row r: (1, r) key, (2, r) second key,
// (3, r) the stored record's ObjectID. The empty snapshot (0..0) means that
// nothing was loaded.
// RowChangeList: TextArray (0..3, 0..m); rows 1..Rows-1 answer the grid's
// data rows one to one ((1, i) the key, (3, i) "1" new or "2" existing);
// rows from Rows on are removed loaded rows ((1, i) the stored ObjectID,
// (3, i) "3").

#include "core/TextArray.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace MivoCommon {

// What the routines read of a grid: its row count (the header row included)
// and the text of a cell. The grid widget answers it; tests and code that
// hold rows of texts use TextRowsGrid.
class GridCells {
public:
    virtual ~GridCells() = default;
    virtual int Rows() const = 0;
    virtual QString TextMatrix(int row, int column) const = 0;
};

// Rows of texts as a grid: rows[0] is the header row; a missing cell reads
// as the empty text.
class TextRowsGrid : public GridCells {
public:
    TextRowsGrid() : m_rows{QStringList()} {}
    explicit TextRowsGrid(QList<QStringList> rows) : m_rows(std::move(rows)) {}
    int Rows() const override { return static_cast<int>(m_rows.size()); }
    QString TextMatrix(int row, int column) const override { return m_rows.value(row).value(column); }

private:
    QList<QStringList> m_rows;
};

// The snapshot of the grid's data rows; key and ID columns as the save will
// pass them; a second key column of 0 or less means none.
bool GetFlexColumns(TextArray &snapshot, const GridCells &grid, int keyColumn, int idColumn, int secondKeyColumn);
// One loaded row whose key and ID are the value.
bool SetSingleRowArray(TextArray &snapshot, const QString &value);
// The change list of the grid against its snapshot; the empty list (0..3, 0..0)
// on failure.
TextArray GetFlexRowChanges(const TextArray &snapshot, const GridCells &grid, int keyColumn, int idColumn,
                            int secondKeyColumn);

// The change codes.
inline const QString RowChangeNew = QStringLiteral("1");
inline const QString RowChangeExisting = QStringLiteral("2");
inline const QString RowChangeDeleted = QStringLiteral("3");

} // namespace MivoCommon
