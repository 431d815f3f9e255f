#pragma once
// The conditions the values of columns are held to by every write, whoever
// writes them: registered by table and column (by the record kinds whose
// rows live in the table), asked by the field writer for each value it
// stores in a new row or a changed one. A value its column's condition
// refuses is not written: the action fails with FailureColumnCondition
// (TextRules.h) and the condition's message, which names the field.

#include "common/ValueChecks.h"

#include <QString>
#include <memory>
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

// The held columns of one table as the registry held them when they were
// looked up: what a write asks for each value it stores, the table's
// columns found once for all of them.
class TableHeldColumns {
public:
    // No column of the table is held (most tables): no value is refused.
    bool empty() const { return m_columns.empty(); }
    // The refusal of the value for the column by the conditions it is held
    // to: an empty key when it passes (or none holds it).
    MivoCommon::ValueRefusal refusal(const QString &column, const QString &value) const;

private:
    friend std::shared_ptr<const TableHeldColumns> HeldColumnsOf(const QString &table);
    std::shared_ptr<const std::vector<HeldColumn>> m_all; // keeps m_columns valid
    std::vector<const HeldColumn *> m_columns;
};
// The held columns of the table, looked up once for the writes of a table
// while the registry stays as it is (each thread keeps those of the tables
// it wrote; a change of what is held is seen by the next look-up). A write
// of many values asks once and keeps the answer for all of them. Never null.
std::shared_ptr<const TableHeldColumns> HeldColumnsOf(const QString &table);

// The refusal of the value for the table's column by the conditions it is
// held to: an empty key when it passes (or none holds it).
MivoCommon::ValueRefusal HeldColumnRefusal(const QString &table, const QString &column, const QString &value);
// Whether any condition holds a column of the table (cheap: a write of a
// table nothing holds asks no more).
bool TableHasHeldColumns(const QString &table);

} // namespace MivoDataBase
