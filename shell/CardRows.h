#pragma once
// The rows a card keeps in a grid of its own (the persons of an
// organisation, the values of a condition, …): read by the row-change
// routines and written in the record's database action by their change list.

#include "common/RowChanges.h"
#include "core/TextArray.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Platform {
class FlexGrid;
}

namespace MivoForms {

// A card's grid as the row-change routines read it; emptied: only its
// header row (the record is being deleted).
class FlexCells : public MivoCommon::GridCells {
public:
    explicit FlexCells(const Platform::FlexGrid &grid, bool emptied = false) : m_grid(grid), m_emptied(emptied) {}
    int Rows() const override;
    QString TextMatrix(int row, int column) const override;

private:
    const Platform::FlexGrid &m_grid;
    bool m_emptied;
};

// What becomes of a grid row: `added` writes a new data row, `kept` one that
// was loaded and is still there (may be empty); a loaded row no longer there
// is deleted from `table` by its key.
struct CardRowWrites {
    QString table;
    std::function<void(const MivoCommon::GridCells &cells, int row)> added, kept;
};

// Writes the grid's rows by their change list against the rows as loaded
// (key and link columns as the snapshot took them); deleting the record
// (action 3) deletes every loaded row. Stops at the first failed write.
void WriteCardRows(const Platform::FlexGrid &grid, const MivoCommon::TextArray &loaded, int keyColumn, int idColumn,
                   qint32 action, const CardRowWrites &writes);

// A new row of a card's grid written with its columns and texts, in order.
void InsertCardRow(const QString &table, const QStringList &columns, const QStringList &texts);
// A kept value row (of a condition, a criterion, …): its default flag and its
// place in the grid.
void UpdateDefaultAndOrder(const QString &table, const QString &key, const QString &defaultFlag, int order);

// The persons a record links through a table of (owner column, PersonID)
// rows, read into the grid as first name, person key, link key, last name.
bool LoadLinkedPersons(Platform::FlexGrid &grid, const QString &linkTable, const QString &ownerColumn,
                       const QString &ownerId);
// Adds the persons a person chooser handed back (key, first name, …, last
// name) to that grid as new links; one already listed is refused with
// "ExistingPerson".
void AddChosenPersons(Platform::FlexGrid &grid, const MivoCommon::TextArray &answer);
// Writes those links by their change list (see WriteCardRows).
void WriteLinkedPersons(const Platform::FlexGrid &grid, const MivoCommon::TextArray &loaded, const QString &linkTable,
                        const QString &ownerColumn, qint32 action, const QString &ownerId);

} // namespace MivoForms
