#pragma once
// The return array: the (column, row) text array through which a chooser
// hands the rows it chose back to the form that opened it. Row 0 and column 0
// hold nothing; the ObjectID of chosen row r is at (1, r). The empty array
// (bounds 0 to 0 in both dimensions) means that nothing was chosen.

#include "core/TextArray.h"

#include <QList>
#include <QStringList>

namespace MivoCommon {

// The one array of the process; only the user-interface thread uses it.
TextArray &ReturnArray();
// Makes it the empty array (nothing chosen).
void ClearReturnArray();

// The adapter for forms that still read a row dialog's answer from the
// return array: each list becomes one row (its first cell in column 1), the
// array as wide as the longest list. A dialog with a typed hand-back never
// needs it; it goes when the last such reader has moved.
void SetReturnRows(const QList<QStringList> &rows);

} // namespace MivoCommon
