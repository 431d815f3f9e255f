#pragma once
// The detail rows of the routing cards as their save sees them, without
// widgets: the materials and the machines and tools of an operation, and the
// ordered operations of a plan. A card keeps the rows as it loaded them and
// hands the rows it shows at OK; the save then writes, inside the card's
// database action, a new row for each row not stored yet, a new version of a
// stored row only when what it stores changed (a moved plan row: its place),
// and closes each loaded row that is gone.

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoRouting {

// One row: the stored row's ObjectID (empty while not stored) and the values
// it stores, in the order of its table's value columns.
struct DetailRow {
    QString storedId;
    QStringList values;
};
using DetailRows = std::vector<DetailRow>;

// A detail table: its name, the column that holds the owner's key, the value
// columns of a new row and, of those, the ones a kept row can change.
struct DetailTable {
    QString table, ownerColumn;
    QStringList valueColumns;
    QStringList keptColumns;
};
DetailTable OperationMaterials(); // MaterialID, MaterialType, Quantity, UnitType
DetailTable OperationMachines();  // the same, then TimeValue, TimeUnitType
DetailTable PlanRows();           // OperationID, Obligatory, OrderRow; kept: Obligatory, OrderRow

enum class RowWrite { Insert, Update, Close };
struct RowStep {
    RowWrite write;
    int row; // Insert, Update: the index of the current row; Close: of the loaded row
};

// What the save writes: the current rows in order (unchanged kept rows give
// no step), then the loaded rows that are gone. A row is matched to a loaded
// one (each a stored row of its own) by its stored ObjectID; a second copy of
// one is a new row.
std::vector<RowStep> RowSteps(const DetailTable &table, const DetailRows &loaded, const DetailRows &current);

// Writes the steps inside the running database action for the owner; on
// delete (action 3) every loaded row is closed. The new versions of the
// kept rows that changed are written together, after the others. The rows written are added
// to `written` when given. A write that fails stops the writing: the
// database's failure code then rolls the whole action back, and a failure
// that set no code answers "CannotSaveData"; else the empty text.
// With `ownerTable`, the owner's record (its save left it unchanged) is
// locked and located first, as that save would: no longer valid, it fails
// the action before any row is written. When only kept rows changed, it is
// read with their versions.
QString WriteDetailRows(const DetailTable &table, const QString &ownerId, const DetailRows &loaded,
                        const DetailRows &current, int action, int *written = nullptr,
                        const QString &ownerTable = QString());

// "True" or "False" of a stored or shown flag; anything else is "False".
QString FlagText(const QString &text);

} // namespace MivoRouting
