/*
 * Fills and reads the boxes for one condition value. ShowRow keeps the whole value in m_value and
 * puts its texts in the boxes; GetRow starts from that copy and lays the box texts over it, so the
 * default mark, which has no box, is carried through. ReturnCells turns a value into a single row
 * of texts.
 */
#include "reference/frmConditionRow.h"

#include "shell/ColumnChecks.h"

#include <QLabel>
#include <QLineEdit>

namespace MivoReference {

using namespace MivoForms;

// Looks at the name only; an empty number passes.
RowMessages CheckConditionValue(const ConditionValue &value)
{
    return Required(value.name, QStringLiteral("EnterName"), QStringLiteral("txtName"));
}

frmConditionRow::frmConditionRow(QWidget *parent)
    : RowEditorOf("frmConditionRow", QStringLiteral("Condition"), QStringLiteral("ConditionPart"), 6960, 2250, parent)
{
    m_txtNumber = AddTextRow("lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber", QString(), 4095);
    m_txtName = AddTextRow("lblName", tr("Name"), QStringLiteral("Name"), "txtName", QString(), 4095);
    m_txtPercent = TaggedTextBox(Body(), "txtPercent", QStringLiteral("SupplierEvaluationRateNameText"));
    m_txtPercent->setAlignment(Qt::AlignRight);
    m_txtPercent->setMinimumWidth(TwipsToPixels(1455));
    auto *percentSign = new QLabel(QStringLiteral("%"));
    percentSign->setObjectName(QStringLiteral("lblPercentDisplay"));
    AddRow(RowLabel("lblPercent", tr("Percent"), QStringLiteral("Percent")), {Line({m_txtPercent, percentSign})});
    // The percent is kept by the frame: checked when left and at OK, before the name.
    MivoForms::KeepColumnBox(*this, m_txtPercent, ConditionFormType, QStringLiteral("ConditionPercent"),
                             QStringLiteral("ConditionRow"));
}

void frmConditionRow::ClearRow()
{
    m_txtName->clear();
    m_txtNumber->clear();
    // Zero rather than empty, because the percent box refuses an empty text.
    m_txtPercent->setText(QStringLiteral("0"));
}

void frmConditionRow::ShowRow(const ConditionValue &value)
{
    m_value = value;
    m_id = value.key;
    m_txtNumber->setText(value.number);
    m_txtName->setText(value.name);
    m_txtPercent->setText(value.percent);
}

ConditionValue frmConditionRow::GetRow() const
{
    ConditionValue value = m_value;
    // The result carries no key; ShowRow has put the shown value's key in m_id.
    value.key.clear();
    value.number = m_txtNumber->text();
    value.name = m_txtName->text();
    value.percent = m_txtPercent->text();
    return value;
}

QList<QStringList> frmConditionRow::ReturnCells(const ConditionValue &value) const
{
    // Cells are read by position: number 1, name Matt, percent 40, marked default, gives "", "1",
    // "True", "Matt", "40". The flag words are fixed, not translated.
    return {{QString(), value.number, value.isDefault ? QStringLiteral("True") : QStringLiteral("False"), value.name,
             value.percent}};
}

} // namespace MivoReference
