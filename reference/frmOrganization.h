#pragma once
// The organisation card: number and name of one organisation, the record the
// roles of customer, supplier and manufacturer point at, and the persons who
// belong to it.

#include "common/TextArray.h"
#include "shell/RecordFormParts.h"

class QLineEdit;
class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoReference {

class frmOrganization : public MivoForms::RecordForm {
    Q_OBJECT

public:
    explicit frmOrganization(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;
    bool CheckForm();
    bool DoAction();

protected:
    void LoadForm() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ClearForm();
    void LockForm(bool locked);
    bool LoadRecordset(const QString &id);
    bool SavePersonRows();
    void AddPersons();
    void DeletePerson();
    void ShowPerson();
    void OnOK();

    MivoForms::MivoCaption *m_caption;
    QLineEdit *m_txtNumber, *m_txtName;
    Platform::FlexGrid *m_flexPerson;
    QPushButton *m_cmdAddNewPerson, *m_cmdDeletePerson;
    int m_pendingChooser = 0;
    MivoCommon::TextArray m_loadedRows; // the persons as loaded: key, link key
};

// Registers the record forms of the reference data (organisations).
void RegisterReferenceForms();

} // namespace MivoReference
