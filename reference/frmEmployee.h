#pragma once
// The employee card: number and name of one employee, the person the
// employee is and the program user linked to the employee.

#include "shell/RecordCard.h"

class QLineEdit;
class QPushButton;

namespace MivoReference {

class frmEmployee : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmEmployee(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    void ClearCard() override;
    void LockCard(bool locked) override;
    void FillCard(Db::Recordset &record) override;
    void AddChecks(MivoForms::RecordSave &save) const override;

private:
    void ChooseUser();
    void ShowUser(const QString &id);

    QLineEdit *m_txtPerson, *m_txtUser;
    QPushButton *m_cmdChoosePerson, *m_cmdChooseUser;
    int m_pendingChooser = 0;
};

} // namespace MivoReference
