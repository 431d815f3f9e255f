#pragma once
// Reads for forms of other subsystems: two grids filled from one query and
// split by the value of one of its columns, and whether one document
// category lies above another in the category tree.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Platform {
class FlexGrid;
}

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

// True when the candidate is the parent, grandparent or any higher
// ancestor of the category among the current categories; also true in every
// doubtful case (an empty key, a failed read, no category), so that a caller
// refusing on true refuses. A loop in the stored links ends the walk.
bool IsParentCategory(const QString &category, const QString &candidate);

} // namespace MivoMaterialData
