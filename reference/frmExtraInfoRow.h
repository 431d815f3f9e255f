#pragma once
// The dialog of one extra-information value: the value of one condition of
// an extra-information set for a lot or a part. It reads the condition and
// its list values, shows the part of the condition's type (list, value or
// text) and hands the whole value back as one row of the return array; the
// host keeps it in its own grid and saves it with its record. The dialog
// writes nothing.
//
// Openers set ConditionID, Action, GreatNumber, ExtraInfoID and
// ExtraInfoRowID first; ConditionName then opens the dialog (the condition
// is read: its defaults fill the boxes); then ConditionType and the recorded
// value replace them.

#include "shell/RecordFormParts.h"

class QLineEdit;
class QPlainTextEdit;

namespace MivoReference {

class frmExtraInfoRow : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(qint32 ConditionType READ ConditionType WRITE SetConditionType)
    Q_PROPERTY(QString ConditionName READ ConditionName WRITE SetConditionName)
    Q_PROPERTY(QString ExtraInfoID READ ExtraInfoID WRITE SetExtraInfoID)
    Q_PROPERTY(QString ExtraInfoRowID READ ExtraInfoRowID WRITE SetExtraInfoRowID)
    Q_PROPERTY(QString ConditionID READ ConditionID WRITE SetConditionID)
    Q_PROPERTY(QString ConditionPercent READ ConditionPercent WRITE SetConditionPercent)
    Q_PROPERTY(QString ConditionRowID READ ConditionRowID WRITE SetConditionRowID)
    Q_PROPERTY(QString ValueFrom READ ValueFrom WRITE SetValueFrom)
    Q_PROPERTY(QString ValueTo READ ValueTo WRITE SetValueTo)
    Q_PROPERTY(QString ValueDefault READ ValueDefault WRITE SetValueDefault)
    Q_PROPERTY(QString TextValue READ TextValue WRITE SetTextValue)
    Q_PROPERTY(qint32 GreatNumber READ GreatNumber WRITE SetGreatNumber)

public:
    explicit frmExtraInfoRow(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    qint32 ConditionType() const { return m_conditionType; }
    void SetConditionType(qint32 type) { m_conditionType = type; }
    QString ConditionName() const;
    void SetConditionName(const QString &text);
    QString ExtraInfoID() const { return m_extraInfoId; }
    void SetExtraInfoID(const QString &key) { m_extraInfoId = key; }
    QString ExtraInfoRowID() const { return m_extraInfoRowId; }
    void SetExtraInfoRowID(const QString &key) { m_extraInfoRowId = key; }
    QString ConditionID() const { return m_conditionId; }
    void SetConditionID(const QString &key) { m_conditionId = key; }
    QString ConditionPercent() const { return m_percent; }
    void SetConditionPercent(const QString &text) { m_percent = text; }
    QString ConditionRowID() const { return m_conditionRowId; }
    // Selects the recorded list value (showing the percent recorded with it).
    void SetConditionRowID(const QString &key);
    QString ValueFrom() const;
    void SetValueFrom(const QString &text);
    QString ValueTo() const;
    void SetValueTo(const QString &text);
    QString ValueDefault() const;
    void SetValueDefault(const QString &text);
    QString TextValue() const;
    void SetTextValue(const QString &text);
    qint32 GreatNumber() const { return m_greatNumber; }
    void SetGreatNumber(qint32 number) { m_greatNumber = number; }

    Q_INVOKABLE bool SetFormLanguage();

protected:
    void LoadForm() override;

private:
    bool LoadRecordset();
    void SelectConditionRow();
    void SelectWholeRow(int row);
    void OnOK();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtName, *m_txtValueDefault, *m_txtValueFrom, *m_txtValueTo;
    QPlainTextEdit *m_txtText;
    QWidget *m_picConditionType, *m_picValue, *m_picText;
    Platform::FlexGrid *m_flexValue;
    qint32 m_conditionType = 0, m_greatNumber = 0;
    bool m_selecting = false;
    QString m_extraInfoId, m_extraInfoRowId, m_conditionId, m_percent, m_conditionRowId;
};

// Registers the dialog (opened by the forms that record extra information).
void RegisterExtraInfoRowForm();

} // namespace MivoReference
