/*
 * Keeps the shared array in a function-local static, built on first use, and fills it from
 * zero-based lists by shifting both indexes by one.
 */
#include "common/ReturnArray.h"

#include <algorithm>

namespace MivoCommon {

TextArray &ReturnArray()
{
    static TextArray array;
    return array;
}

void ClearReturnArray() { ReturnArray().ReDim(0, 0); }

void SetReturnRows(const QList<QStringList> &rows)
{
    qsizetype width = 0;
    for (const QStringList &row : rows) width = std::max(width, row.size());
    TextArray &answer = ReturnArray();
    answer.ReDim(static_cast<int>(width), static_cast<int>(rows.size()));
    // {{"7", "a"}, {"9"}} gives (1, 1) = "7", (2, 1) = "a" and (1, 2) = "9"; (2, 2) is not
    // assigned.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) answer(c + 1, r + 1) = rows[r][c];
}

} // namespace MivoCommon
