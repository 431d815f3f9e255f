#include "shell/CardRows.h"

#include "common/Globals.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/FlexGrid.h"

namespace MivoForms {

int FlexCells::Rows() const { return m_emptied ? 1 : m_grid.Rows(); }

QString FlexCells::TextMatrix(int row, int column) const { return m_grid.TextMatrix(row, column); }

void WriteCardRows(const Platform::FlexGrid &grid, const MivoCommon::TextArray &loaded, int keyColumn, int idColumn,
                   qint32 action, const CardRowWrites &writes)
{
    const FlexCells cells(grid, action == 3);
    const int rows = cells.Rows();
    const MivoCommon::TextArray changes = MivoCommon::GetFlexRowChanges(loaded, cells, keyColumn, idColumn, 0);
    for (int i = 1; i <= changes.UBound(2) && !MivoDataBase::IsDBActionFailed(); ++i) {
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

} // namespace MivoForms
