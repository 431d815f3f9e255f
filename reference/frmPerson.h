#pragma once
// The person card: first and last name, phone, fax and e-mail of one person.
// New instances serve the person list; one shared instance shows a person
// from the organisation card.

#include "shell/RecordFormParts.h"

class QLineEdit;

namespace MivoReference {

class frmPerson : public MivoForms::SharedRecordForm {
    Q_OBJECT

public:
    explicit frmPerson(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    Q_INVOKABLE bool SetFormLanguage();
    bool CheckForm();
    bool DoAction();

protected:
    void LoadForm() override;

private:
    void ClearForm();
    void LockForm(bool locked);
    bool LoadRecordset(const QString &id);
    MivoCommon::TextArray GetFieldArray() const;
    void OnOK();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtFirstName, *m_txtLastName, *m_txtPhone, *m_txtFax, *m_txtEmail;
};

} // namespace MivoReference
