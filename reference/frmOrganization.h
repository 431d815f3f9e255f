#pragma once
// The organisation card: number and name of one organisation, the record the
// roles of customer, supplier and manufacturer point at, and the persons who
// belong to it.

#include "core/TextArray.h"
#include "shell/RecordCard.h"

class QPushButton;

namespace Platform {
class FlexGrid;
}

namespace MivoReference {

class frmOrganization : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmOrganization(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void CardOpened() override;
    void CardSetUp() override;
    void ClearCard() override;
    void LockCard(bool locked) override;
    void AddChecks(MivoForms::RecordSave &save) const override;
    void AddWrites(MivoForms::RecordSave &save) const override;
    // The status bar tells the organisation saved with its persons.
    void CardSaved() override;

private:
    bool LoadPersons();
    void SavePersonRows(qint32 action, const QString &id) const;
    void AddPersons();
    void DeletePerson();
    void ShowPerson();

    Platform::FlexGrid *m_flexPerson;
    QPushButton *m_cmdAddNewPerson, *m_cmdDeletePerson;
    int m_pendingChooser = 0;
    MivoCommon::TextArray m_loadedRows; // the persons as loaded: key, link key
};

// Registers the organisation and person cards.
void RegisterOrganizationForms();

} // namespace MivoReference
