#pragma once
// The customer card: number and name of one customer and the organisation
// that is the customer. Unlike the other cards it has a title strip and its
// own OK and Cancel buttons in place of the caption bar. No list opens it
// (the customer list opens the role editor): it opens like any record form,
// by its ID and Action.

#include "shell/RecordCard.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoReference {

class frmCustomer : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmCustomer(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void CardSetUp() override;
    void AddChecks(MivoForms::RecordSave &save) const override;

private:
    QWidget *m_picTitle;
    QLabel *m_lblCaption;
    QLineEdit *m_txtOrganization;
    QPushButton *m_cmdOK, *m_cmdCancel;
    int m_pendingChooser = 0;
};

} // namespace MivoReference
