#pragma once
// The organisation card: number and name of one organisation, the record the
// roles of customer, supplier and manufacturer point at.

#include "shell/RecordFormParts.h"

class QLineEdit;

namespace MivoReference {

class frmOrganization : public MivoForms::RecordForm {
    Q_OBJECT

public:
    explicit frmOrganization(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    Q_INVOKABLE bool SetFormLanguage();
    bool CheckForm();
    bool DoAction();

protected:
    void LoadForm() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ClearForm();
    void LockForm(bool locked);
    bool LoadRecordset(const QString &id);
    void OnOK();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtNumber, *m_txtName;
};

// Registers the record forms of the reference data (organisations).
void RegisterReferenceForms();

} // namespace MivoReference
