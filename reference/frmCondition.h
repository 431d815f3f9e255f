#pragma once
// The condition card: one question of an extra-information set, of list type
// (its list values, one of them the default), value type (bounds and a
// default number) or text type (a default text). The list values are taken
// in the condition row dialog and written with the condition in one
// database action.

#include "core/TextArray.h"
#include "shell/RecordCard.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace Platform {
class FlexGrid;
}

namespace MivoReference {

struct ConditionValue;

class frmCondition : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmCondition(QWidget *parent = nullptr);

    // Enables the parts of the type: 0 a locked form, 1 list, 2 value, 3 text.
    Q_INVOKABLE bool SetConditionType(int type);

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void FillCard(Db::Recordset &record) override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    bool LoadConditionRows();
    void SaveConditionRows(qint32 action, const QString &id) const;
    void AddConditionRow();
    void ShowConditionRow();
    void TakeValue(const ConditionValue &value);
    void DeleteConditionRow();
    void SetDefaultRow();
    void WriteDefaultCaptions();
    QString TypeValue() const;

    Platform::FlexGrid *m_flexConditions;
    QRadioButton *m_optType[3];
    QGroupBox *m_fraCondition, *m_fraValue, *m_fraText;
    QPushButton *m_cmdAddNewItem, *m_cmdDeleteItem, *m_cmdDefault;
    QLineEdit *m_txtValueFrom, *m_txtValueTo, *m_txtValueDefault;
    QPlainTextEdit *m_txtTextDefault;
    MivoCommon::TextArray m_loadedRows; // the list values as loaded: key, key
};

// Registers the condition card and its row dialog.
void RegisterConditionForms();

} // namespace MivoReference
