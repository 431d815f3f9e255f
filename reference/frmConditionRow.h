#pragma once
// The dialog of one list value of a condition: its number, name and percent,
// and whether it is the list's default. It writes nothing; OK hands the
// value back to the condition card (or, opened without a taker, as one row
// of the return array: 1 no key, 2 number, 3 "True"/"False" default,
// 4 name, 5 percent).

#include "shell/RowEditor.h"

class QLineEdit;

namespace MivoReference {

// The form-type code of the conditions' record kind.
constexpr int ConditionFormType = 4;

struct ConditionValue {
    QString key; // the stored value's key; empty for a new one
    QString number, name, percent = QStringLiteral("0");
    bool isDefault = false;
};

// The row's check at OK: a name. The percent (a number from 0 to 100, as
// the kind's condition holds it) is the kept box's, checked before it.
MivoForms::RowMessages CheckConditionValue(const ConditionValue &value);

class frmConditionRow : public MivoForms::RowEditorOf<ConditionValue> {
    Q_OBJECT

public:
    explicit frmConditionRow(QWidget *parent = nullptr);

    ConditionValue GetRow() const override;

protected:
    void ShowRow(const ConditionValue &value) override;
    MivoForms::RowMessages CheckRow(const ConditionValue &value) const override { return CheckConditionValue(value); }
    QList<QStringList> ReturnCells(const ConditionValue &value) const override;
    void ClearRow() override;

private:
    QLineEdit *m_txtNumber, *m_txtName, *m_txtPercent;
    ConditionValue m_value; // what the fields do not show
};

} // namespace MivoReference
