#pragma once
// The person card: first and last name, phone, fax and e-mail of one person.
// New instances serve the person list; one shared instance shows a person
// from the organisation card.

#include "shell/RecordCard.h"

namespace MivoReference {

class frmPerson : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmPerson(QWidget *parent = nullptr);

protected:
    void AddChecks(MivoForms::RecordSave &save) const override;
};

} // namespace MivoReference
