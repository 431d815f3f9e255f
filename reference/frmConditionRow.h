#pragma once
// The dialog of one list value of a condition: its number, name and percent.
// It writes nothing; OK hands the value back as one row of the return array
// (1 no key, 2 number, 3 "True"/"False" default, 4 name, 5 percent).
// The opener sets Action first; text properties set after it fill boxes
// already cleared and locked for that Action.

#include "shell/RecordFormParts.h"

class QLineEdit;

namespace MivoReference {

class frmConditionRow : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(QString ConditionName READ ConditionName WRITE SetConditionName)
    Q_PROPERTY(QString ConditionNumber READ ConditionNumber WRITE SetConditionNumber)
    Q_PROPERTY(bool DefaultValue READ DefaultValue WRITE SetDefaultValue)
    Q_PROPERTY(QString ConditionPercent READ ConditionPercent WRITE SetConditionPercent)

public:
    explicit frmConditionRow(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    QString ConditionName() const;
    void SetConditionName(const QString &text);
    QString ConditionNumber() const;
    void SetConditionNumber(const QString &text);
    bool DefaultValue() const { return m_default; }
    void SetDefaultValue(bool value) { m_default = value; }
    QString ConditionPercent() const;
    void SetConditionPercent(const QString &text);

    Q_INVOKABLE bool SetFormLanguage();
    // Refuses a percent that is no number or outside 0 to 100 (with a message);
    // true when it passes.
    bool CheckPercent();

protected:
    void LoadForm() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnOK();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtNumber, *m_txtName, *m_txtPercent;
    bool m_default = false;
};

} // namespace MivoReference
