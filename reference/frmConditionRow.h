#pragma once
// The dialog of one list value of a condition: its number, name and percent,
// and whether it is the list's default. It writes nothing; OK hands the
// value back to the condition card (or, opened without a taker, as one row
// of the return array: 1 no key, 2 number, 3 "True"/"False" default,
// 4 name, 5 percent).

#include "shell/RowEditor.h"

class QLineEdit;

namespace MivoReference {

struct ConditionValue {
    QString key; // the stored value's key; empty for a new one
    QString number, name, percent = QStringLiteral("0");
    bool isDefault = false;
};

// The checks of OK: a percent from 0 to 100, then a name; the first failure only.
MivoForms::RowMessages CheckConditionValue(const ConditionValue &value);

class frmConditionRow : public MivoForms::RowEditorOf<ConditionValue> {
    Q_OBJECT
    Q_PROPERTY(QString ConditionName READ ConditionName WRITE SetConditionName)
    Q_PROPERTY(QString ConditionNumber READ ConditionNumber WRITE SetConditionNumber)
    Q_PROPERTY(bool DefaultValue READ DefaultValue WRITE SetDefaultValue)
    Q_PROPERTY(QString ConditionPercent READ ConditionPercent WRITE SetConditionPercent)

public:
    explicit frmConditionRow(QWidget *parent = nullptr);

    QString ConditionName() const;
    void SetConditionName(const QString &text);
    QString ConditionNumber() const;
    void SetConditionNumber(const QString &text);
    bool DefaultValue() const { return m_value.isDefault; }
    void SetDefaultValue(bool value) { m_value.isDefault = value; }
    QString ConditionPercent() const;
    void SetConditionPercent(const QString &text);

    ConditionValue GetRow() const override;
    // Refuses a percent that is no number or outside 0 to 100 (with a message);
    // true when it passes.
    bool CheckPercent();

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
