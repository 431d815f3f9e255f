#pragma once
// The link rows a material card keeps in its grids: the material's tests in
// their order, its suppliers and manufacturers (own article number, lock
// code, fixed flag and test) and the machines of a spare part. The grids are
// loaded as of the view date and saved in the card's database action by a
// change list against the rows as loaded: a row not stored yet is inserted,
// a stored row is written only when what it stores changed (a moved test:
// its order), a loaded row no longer in the grid is closed.

#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoMaterials {

// One row of a link grid as the save sees it: the linked record's key, the
// link row's ObjectID (empty while not stored) and the values it stores.
struct LinkRow {
    QString key, linkId;
    QStringList values;
};

enum class LinkChange { New, Kept, Changed, Removed };

// One entry of the change list: for New, Kept and Changed the index of the
// grid row (from 0), for Removed the index of the loaded row.
struct LinkStep {
    LinkChange change;
    int row;
    QString linkId;
};

// The change list: the grid's rows in order, then the loaded rows that are
// gone. A row is matched to a loaded one by its link row's ObjectID.
std::vector<LinkStep> LinkChanges(const std::vector<LinkRow> &loaded, const std::vector<LinkRow> &current);

// A link table: its name, the column of the linked record and the columns
// of the stored values in the order of LinkRow::values; Obligatory is
// written "True" on insert when the table has it.
struct LinkTable {
    QString table, keyColumn;
    QStringList valueColumns;
    bool obligatory = false;
};
LinkTable TestLinks();
LinkTable OrganisationLinks(const QString &kind); // "Supplier" or "Manufacturer"
LinkTable MachineLinks();

// Writes the change list of the rows inside the running database action:
// on delete (action 3) every loaded row is closed. The rows written are
// added to `written` when given. A write the database refused sets the
// action's failure code (the action then rolls back with its message); a
// write that failed otherwise answers its message key; else the empty text.
QString WriteLinkRows(const LinkTable &links, const QString &materialId, int materialType,
                      const std::vector<LinkRow> &loaded, const std::vector<LinkRow> &current, int action,
                      int *written = nullptr);

// Grid columns of the link grids.
enum TestColumn { TestNumberCol = 0, TestKeyCol = 1, TestLinkCol = 2, TestNameCol = 3, TestStoredOrderCol = 4 };
enum OrganisationColumn {
    OrgNumberCol = 0,
    OrgKeyCol = 1,
    OrgLinkCol = 2,
    OrgLockedCol = 3,
    OrgFixedCol = 4,
    OrgTestCol = 5,
    OrgNameCol = 6,
    OrgArticleNumberCol = 7,
    OrgFixedTextCol = 8,
    OrgLockedTextCol = 9,
    OrgTestNumberCol = 10,
    OrgTestNameCol = 11
};

// The rows of a grid as the save sees them. Tests: `asLoaded` takes the
// stored order, else the row's place; organisations: article number, lock
// code, fixed flag ("True"/"False") and test; machines: no values.
std::vector<LinkRow> TestRows(const Platform::FlexGrid &grid, bool asLoaded);
std::vector<LinkRow> OrganisationRows(const Platform::FlexGrid &grid);
std::vector<LinkRow> MachineRows(const Platform::FlexGrid &grid);

// Fills the form's grids flexTest, flexSupplier and flexManufacturer with
// the material's link rows as of the view date (nothing for an empty key).
// False when a grid is missing or a read failed (reported).
bool LoadMaterialFullInfo(QWidget *form, const QString &materialId, int materialType);
// Fills the machines grid of a spare part.
bool LoadMaterialMachines(Platform::FlexGrid &grid, const QString &materialId);

} // namespace MivoMaterials
