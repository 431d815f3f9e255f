#pragma once
// The e-mail template card: number, name, subject and content of a prepared
// message (every "###" of the content is a place for a value of the notice)
// and the persons who receive it.

#include "core/TextArray.h"
#include "shell/RecordCard.h"

class QPlainTextEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoUsers {

// The form-type code of e-mail templates.
inline constexpr int EmailFormType = 26;
// The form-type code of persons (their chooser lists recipients).
inline constexpr int PersonFormType = 7;

class frmEmail : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmEmail(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;

private:
    bool LoadRecipients();
    void SaveRecipients(qint32 action, const QString &id) const;
    void AddRecipients();
    void DeleteRecipient();
    void ShowRecipient();

    Platform::FlexGrid *m_flexPerson;
    QPushButton *m_cmdAddNewPerson, *m_cmdDeletePerson;
    int m_pendingReturn = 0;
    MivoCommon::TextArray m_loadedRows; // the recipients as loaded: person key, recipient row key
};

} // namespace MivoUsers
