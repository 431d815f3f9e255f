/*
 * Turns failed checks into row messages, where an empty list means the value passed. Column checks
 * look up the condition for a form type, column and table, then let it judge the text.
 */
#include "shell/RowChecks.h"
#include "shell/ColumnChecks.h"

#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "shell/records/RecordKinds.h"

namespace MivoForms {

RowMessages Required(const QString &text, const QString &key, const QString &field)
{
    if (!text.isEmpty()) return {};
    return {{key, {}, field}};
}

RowMessages ConditionRefusal(const MivoCommon::ValueCondition &condition, const QString &text, const QString &field)
{
    const MivoCommon::ValueRefusal refusal = condition.BoxRefusal(text);
    if (refusal.key.isEmpty()) return {};
    return {{refusal.key, refusal.parameters, field}};
}

// A column without a condition refuses nothing.
RowMessages ColumnRefusal(int formType, const QString &column, const QString &rowTable, const QString &text,
                          const QString &field)
{
    const ColumnCondition *c = FindColumnCondition(formType, column, rowTable);
    return c ? ConditionRefusal(c->condition, text, field) : RowMessages{};
}

NumberBox NumberBoxOf(const MivoCommon::ValueCondition &condition)
{
    return condition.number == MivoCommon::NumberKind::Whole ? NumberBox::Whole : NumberBox::Decimal;
}

void KeepColumnBox(StackedForm &form, QLineEdit *box, int formType, const QString &column, const QString &rowTable,
                   BoxTaken taken)
{
    if (!box) return;
    // Captures copies, since the form runs this later. The box's text is read at each run, so the
    // current entry is judged.
    auto refusal = [box, formType, column, rowTable] {
        return ColumnRefusal(formType, column, rowTable, box->text(), box->objectName());
    };
    // A column with a condition gets a number box, whole or decimal; one without is kept as a
    // plain box.
    if (const ColumnCondition *c = FindColumnCondition(formType, column, rowTable))
        form.KeepNumberBox(box, NumberBoxOf(c->condition), refusal, std::move(taken));
    else
        form.KeepBox(box, refusal, std::move(taken));
}

RowMessages FromKeys(const QStringList &keys)
{
    RowMessages messages;
    // The empty field name means that no field takes the focus.
    for (const QString &key : keys) messages.append({key, {}, QString()});
    return messages;
}

} // namespace MivoForms
