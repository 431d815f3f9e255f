#pragma once
// Grids filled from material data: the default extra-information values of a
// material or an operation (material_data/ExtraInfoDefaults.h), and two grids
// filled from one query and split by the value of one of its columns.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Platform {
class FlexGrid;
}

namespace MivoDataBase {

// The defaults into the grid (emptied to its header row first; fields beyond
// its columns are not shown); range values in the regional number form.
// True also when there is nothing to load; false on failure.
bool LoadExtraInfoFlex(Platform::FlexGrid &grid, const QString &ownerId, qint32 ownerType, qint32 lotKey);

} // namespace MivoDataBase

namespace MivoMaterialData {

// Reads the query as of the date (the empty date: the view date) and adds
// each row, its fields joined by tabs, at the end of the first grid when its
// split column holds the first value and of the second when it holds the
// second; other rows are read and dropped. With emptyFirst both grids are
// cut to their header row first. Dates are shown as display text with
// localDates, else as SQL dates. The number of rows read; 0 when none; -2
// when the split column is not among the query's fields; -1 when no query
// ran (a split setting is empty) or it failed.
qint32 LoadMaterialIncomeFlex(int index, Platform::FlexGrid &first, Platform::FlexGrid &second,
                              const QStringList &tables, const QString &sql, const QDateTime &date,
                              const QString &splitColumn, const QString &firstValue, const QString &secondValue,
                              bool emptyFirst, bool localDates, int viewMode);

} // namespace MivoMaterialData
