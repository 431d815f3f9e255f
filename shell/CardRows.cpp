/*
 * Saves the rows edited in a card's grid to the table behind them. The grid is compared with the
 * snapshot taken at load time, and the change list that results decides, entry by entry, whether a
 * callback runs or a stored row is deleted. The person functions build on this: one fills four
 * columns from the database, one appends to the same layout and one saves it, so they must agree
 * on the column order.
 */
#include "shell/CardRows.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "core/Numbers.h"
#include "platform/MessagePresenter.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/GridLoaders.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "ui/FlexGrid.h"

namespace MivoForms {

// Reporting only the header row makes every loaded row look removed, which is how deleting the
// record reaches its rows.
int FlexCells::Rows() const { return m_emptied ? 1 : m_grid.Rows(); }

QString FlexCells::TextMatrix(int row, int column) const { return m_grid.TextMatrix(row, column); }

void WriteCardRows(const Platform::FlexGrid &grid, const MivoCommon::TextArray &loaded, int keyColumn, int idColumn,
                   qint32 action, const CardRowWrites &writes)
{
    const FlexCells cells(grid, action == 3);
    const int rows = cells.Rows();
    const MivoCommon::TextArray changes = MivoCommon::GetFlexRowChanges(loaded, cells, keyColumn, idColumn, 0);
    for (int i = 1; i <= changes.UBound(2) && !MivoDataBase::IsDBActionFailed(); ++i) {
        // Row 3 of the change list holds the code and row 1 the key. Entry i is taken as grid row
        // i while i is below rows, and later entries as loaded rows that left the grid. With a
        // header and three data rows, rows is 4: entries 1 to 3 are data, and deletions count from
        // 4 on.
        const QString code = changes(3, i);
        const bool dataRow = i < rows;
        if (code == MivoCommon::RowChangeNew && dataRow) {
            if (writes.added) writes.added(cells, i);
        } else if (code == MivoCommon::RowChangeExisting && dataRow) {
            if (writes.kept) writes.kept(cells, i);
        } else if (code == MivoCommon::RowChangeDeleted && !dataRow) {
            MivoDataBase::DeleteDBObject(writes.table, changes(1, i), MivoCommon::EmptyDate());
        }
    }
}

void InsertCardRow(const QString &table, const QStringList &columns, const QStringList &texts)
{
    MivoCommon::TextArray fields(2, static_cast<int>(columns.size()));
    for (int f = 0; f < columns.size(); ++f) {
        fields(1, f + 1) = columns.at(f);
        // value() gives an empty text when texts is shorter than columns, where at() would be out
        // of range.
        fields(2, f + 1) = texts.value(f);
    }
    QString newKey;
    MivoDataBase::InsertDBObject(fields, table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                                 QStringLiteral("0"));
}

void UpdateDefaultAndOrder(const QString &table, const QString &key, const QString &defaultFlag, int order)
{
    MivoCommon::TextArray fields(2, 2);
    fields(1, 1) = QStringLiteral("DefaultValue");
    fields(2, 1) = defaultFlag;
    fields(1, 2) = QStringLiteral("OrderRow");
    fields(2, 2) = QString::number(order);
    MivoDataBase::UpdateDBObject(fields, table, key, MivoCommon::EmptyDate(), false);
}

bool LoadLinkedPersons(Platform::FlexGrid &grid, const QString &linkTable, const QString &ownerColumn,
                       const QString &ownerId)
{
    // Columns land in the grid in select order, so the person key sits in column 1 and the link
    // key in column 2, the positions WriteLinkedPersons passes on.
    const QString sql = QStringLiteral("SELECT Person.FirstName, Person.ObjectID, %1.ObjectID, Person.LastName "
                                       "FROM %1 INNER JOIN Person ON Person.ObjectID = %1.PersonID WHERE %1.%2 = ")
                            .arg(linkTable, ownerColumn)
                        + MivoDataBase::IDToSQL(ownerId);
    if (MivoDataBase::LoadDBFlex(grid, MivoDataBase::MainIndex, {linkTable, QStringLiteral("Person")}, sql,
                                 MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
        >= 0)
        return true;
    MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"),
                            QStringLiteral("The persons could not be read"), QString(), false);
    return false;
}

void AddChosenPersons(Platform::FlexGrid &grid, const MivoCommon::TextArray &answer)
{
    // An answer with fewer than four fields is ignored, because field 4 is read below.
    if (answer.UBound(1) < 4) return;
    for (int r = 1; r <= answer.UBound(2); ++r) {
        const QString key = answer(1, r);
        bool listed = false;
        // The scan covers rows appended earlier in this loop too, so a key that occurs twice in
        // the answer is added once and refused the second time.
        for (int g = 1; g < grid.Rows(); ++g) listed = listed || grid.TextMatrix(g, 1) == key;
        if (listed) {
            MivoCommon::ShowMessage(QStringLiteral("ExistingPerson"), Platform::vbExclamation);
            continue;
        }
        const int row = grid.Rows();
        grid.SetRows(row + 1);
        grid.SetTextMatrix(row, 0, answer(2, r));
        grid.SetTextMatrix(row, 1, key);
        grid.SetTextMatrix(row, 2, QString()); // no link row yet
        grid.SetTextMatrix(row, 3, answer(4, r));
    }
}

void WriteLinkedPersons(const Platform::FlexGrid &grid, const MivoCommon::TextArray &loaded, const QString &linkTable,
                        const QString &ownerColumn, qint32 action, const QString &ownerId)
{
    // Deleting the record ends every link it had.
    CardRowWrites writes{linkTable, {}, {}};
    // With no kept callback, links that were loaded and remain are not written again. The captured
    // references stay valid because WriteCardRows runs this before it returns.
    writes.added = [&](const MivoCommon::GridCells &cells, int row) {
        InsertCardRow(linkTable, {ownerColumn, QStringLiteral("PersonID")}, {ownerId, cells.TextMatrix(row, 1)});
    };
    WriteCardRows(grid, loaded, 1, 2, action, writes);
}

} // namespace MivoForms
