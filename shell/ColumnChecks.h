#pragma once
// The checks of a box that holds a typed value by its condition (the one a
// record kind registers for its column), each refusal naming the field.

#include "shell/RowChecks.h"
#include "shell/StackedForm.h"

#include <QString>

namespace MivoCommon {
struct ValueCondition;
}

namespace MivoForms {

// A typed value against a condition stated as a value, the refusal naming
// the field (the plain message of the outcome when the condition shows it
// at the box).
RowMessages ConditionRefusal(const MivoCommon::ValueCondition &condition, const QString &text, const QString &field);
// The same with the condition the record kind registers for its column (of
// its rows' table when given); none when it registers none.
RowMessages ColumnRefusal(int formType, const QString &column, const QString &rowTable, const QString &text,
                          const QString &field);
// The number box of a field with that condition.
NumberBox NumberBoxOf(const MivoCommon::ValueCondition &condition);
// The box kept by the form with the condition the record kind registers for
// its column, as a number box (a box kept without a condition when the kind
// registers none).
void KeepColumnBox(StackedForm &form, QLineEdit *box, int formType, const QString &column,
                   const QString &rowTable = QString(), BoxTaken taken = {});

} // namespace MivoForms
