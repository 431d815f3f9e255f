/*
 * Fills grids from queries on material data. LoadExtraInfoFlex leaves the reading to the common
 * grid loader and then rewrites the range values in place. LoadMaterialIncomeFlex reads the
 * records itself and hands each row to one of two grids by the text of its split column, with
 * drawing switched off in both until it returns. Exceptions stop at both functions: they are
 * reported, and the caller gets the failure value.
 */
#include "material_data/grids/MaterialGrids.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlLiterals.h"
#include "fillers/GridLoaders.h"
#include "material_data/ExtraInfoDefaults.h"
#include "platform/DbTypes.h"
#include "ui/FlexGrid.h"

#include <exception>

namespace MivoDataBase {

bool LoadExtraInfoFlex(Platform::FlexGrid &grid, const QString &ownerId, qint32 ownerType, qint32 lotKey)
{
    try {
        QStringList tables;
        const QString sql = GetExtraInfoDefaultsSQL(tables, ownerId, ownerType, lotKey);
        // This return comes before the grid is cut to its header, so without a query the grid
        // keeps its rows.
        if (tables.isEmpty() || sql.isEmpty()) return true;
        grid.SetRows(1);
        LoadDBFlex(grid, MainIndex, tables, sql, MivoCommon::EmptyDate(), true, false, ViewAtDate, -1, QString());
        // Column 5 holds the kind of value and column 8 the value. Only kind 2, a range, is
        // rewritten; a text that happens to look like a number stays as stored. A grid of eight
        // columns or fewer has no column 8 to rewrite.
        for (int r = 1; r < grid.Rows(); ++r)
            if (grid.TextMatrix(r, 5) == QLatin1String("2") && grid.Cols() > 8)
                grid.SetTextMatrix(r, 8, RegionalRangeValue(grid.TextMatrix(r, 8)));
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("LoadExtraInfoFlex", false);
    }
}

} // namespace MivoDataBase

namespace MivoMaterialData {

namespace {

// Both grids drawn once, whatever happens while they fill.
class HiddenWhileFilling {
public:
    HiddenWhileFilling(Platform::FlexGrid &a, Platform::FlexGrid &b) : m_a(a), m_b(b)
    {
        m_a.SetRedraw(false);
        m_b.SetRedraw(false);
    }
    // Runs on each way out, early returns included, so no path can leave a grid undrawn. The grids
    // must outlive this object.
    ~HiddenWhileFilling()
    {
        m_a.SetRedraw(true);
        m_b.SetRedraw(true);
    }

private:
    Platform::FlexGrid &m_a, &m_b;
};

QString CellText(const Db::Field &field, bool localDates, int index)
{
    // An empty date goes on to ShownFieldValue, which gets an empty text as its fallback, rather
    // than being formatted as a date.
    if (Db::isDateType(field.type) && !field.isNull()) {
        const QDateTime date = field.value.toDateTime();
        return localDates ? MivoCommon::FormatDateTimeText(date)
                          : MivoDataBase::DateToSQL(date, false, true, index, false);
    }
    return MivoDataBase::ShownFieldValue(field, QString());
}

} // namespace

qint32 LoadMaterialIncomeFlex(int index, Platform::FlexGrid &first, Platform::FlexGrid &second,
                              const QStringList &tables, const QString &sql, const QDateTime &date,
                              const QString &splitColumn, const QString &firstValue, const QString &secondValue,
                              bool emptyFirst, bool localDates, int viewMode)
{
    // Stays -1 until the last row is added, so an exception halfway through reports -1 although
    // some rows may already be in the grids.
    qint32 result = -1;
    HiddenWhileFilling hidden(first, second);
    try {
        if (emptyFirst) {
            first.SetRows(1);
            second.SetRows(1);
        }
        bool read = false;
        if (!splitColumn.isEmpty() && !firstValue.isEmpty() && !secondValue.isEmpty()) {
            Db::Recordset rs;
            if (MivoDataBase::GetDBObjects(index, tables, sql, date, viewMode, rs) && rs.isOpen()) {
                // Tested before the split column is looked for: a query without rows gives 0 even
                // when the column is absent.
                if (rs.recordCount() == 0) return 0;
                if (!rs.hasField(splitColumn)) return -2;
                read = true;
                for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                    const QString split = MivoDataBase::GetFieldValue(rs.field(splitColumn), QString());
                    // Compared as text, so a numeric 1 matches "1". If both values were equal, the
                    // first grid would take the rows.
                    Platform::FlexGrid *target =
                        split == firstValue ? &first : (split == secondValue ? &second : nullptr);
                    if (!target) continue;
                    QStringList cells;
                    for (int c = 0; c < rs.fieldCount(); ++c) cells << CellText(rs.field(c), localDates, index);
                    target->AddItem(cells.join(QLatin1Char('\t')));
                }
                result = rs.recordCount();
            }
        }
        // No rows were read, so the header row is selected across its full width in both grids,
        // and no data row stays selected.
        if (!read)
            for (Platform::FlexGrid *g : {&first, &second}) {
                g->SetRow(0);
                g->SetCol(0);
                g->SetRowSel(0);
                g->SetColSel(g->Cols() - 1);
            }
        return result;
    } catch (...) {
        return MivoCommon::ReportCaught("LoadMaterialIncomeFlex", result);
    }
}

} // namespace MivoMaterialData
