#pragma once
// The answers of an extra-information grid as one ProductLotExtraInfo record,
// and the small conversions between Booleans and their texts (the value of a
// check box: IsChecked in ui/CheckBoxes.h).

#include "core/TextArray.h"

#include <QString>
#include <functional>

namespace MivoCommon {

// What the record builder reads of a grid: its row count (header row
// included) and the text of a cell.
struct ExtraInfoGrid {
    int rows = 0;
    std::function<QString(int row, int col)> cell;
};

// The field/value table (0..101, 0..1): row 0 "ProductLotOperationID" and the
// ten groups' names as the record's table names its columns ("ExtraInfoID1"
// … "CurrentText10"), row 1 the answers of
// grid rows 1..; field 1 of row 1 is left for the caller. On failure (above
// all more than ten data rows) the failure is logged and the answer is the
// empty table (0..101, 0..0).
TextArray AddExtraInfoIntoArray(const ExtraInfoGrid &grid);
// Any grid that offers Rows() and TextMatrix(row, col).
template <class Grid>
TextArray AddExtraInfoIntoArray(const Grid &grid)
{
    return AddExtraInfoIntoArray(
        ExtraInfoGrid{static_cast<int>(grid.Rows()), [&grid](int r, int c) { return QString(grid.TextMatrix(r, c)); }});
}

// The check-box value of a Boolean number: 1 when not 0, else 0.
int IntToBool(qint16 value);
// "True" for any value but 0.
QString BoolToText(long long value);

} // namespace MivoCommon
