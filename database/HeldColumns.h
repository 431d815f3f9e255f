#pragma once
// The conditions the values of columns are held to by every write, whoever
// writes them: registered by table and column (by the record kinds whose
// rows live in the table), asked by the field writer for each value it
// stores in a new row or a changed one. A value its column's condition
// refuses is not written: the action fails with FailureColumnCondition
// (TextRules.h) and the condition's message, which names the field.

#include "common/ValueChecks.h"

#include <QString>
#include <vector>

namespace MivoDataBase {

// A column held to a condition.
struct HeldColumn {
    QString table, column;
    MivoCommon::ValueCondition condition;
};

// The columns a holder (a record kind, say) holds, in place of those it held
// before; none: it holds nothing any more. Tables and columns compare
// without case; where two holders hold one column, the value passes both.
void HoldColumns(const QString &holder, const std::vector<HeldColumn> &columns);

// The refusal of the value for the table's column by the conditions it is
// held to: an empty key when it passes (or none holds it).
MivoCommon::ValueRefusal HeldColumnRefusal(const QString &table, const QString &column, const QString &value);
// Whether any condition holds a column of the table (cheap: a write of a
// table nothing holds asks no more).
bool TableHasHeldColumns(const QString &table);

} // namespace MivoDataBase
