/*
 * Copies the result of one dated query cell by cell into a text table, sized once from the
 * recordset's row and field counts.
 */
#include "material_data/QueryRows.h"

#include "database/AsOf.h"
#include "database/FieldText.h"

namespace MivoDataBase {

bool LoadDBRows(int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                MivoCommon::TextArray &rows)
{
    Db::Recordset rs;
    if (!GetDBObjects(index, tables, sql, date, ViewAtDate, rs) || !rs.isOpen()) return false;
    const int count = rs.recordCount();
    // Leaving before ReDim keeps the caller's old contents when nothing was found.
    if (count == 0) return false;
    const int fields = rs.fieldCount();
    rows.ReDim(fields, count);
    int row = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ++row;
        for (int f = 0; f < fields; ++f) rows(f + 1, row) = GetFieldValue(rs.field(f), QString());
    }
    return true;
}

} // namespace MivoDataBase
