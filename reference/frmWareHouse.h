#pragma once
// The warehouse and workplace cards: number, name and the department the
// place belongs to. The two differ only in their table, their caption and in
// that a workplace needs its department.

#include "shell/RecordCard.h"

class QLineEdit;

namespace MivoReference {

class frmWareHouse : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmWareHouse(QWidget *parent = nullptr) : frmWareHouse(QStringLiteral("frmWareHouse"), 14, false, parent)
    {
    }

    Q_INVOKABLE bool SecondryFormReturn() override;

protected:
    frmWareHouse(const QString &objectName, int formType, bool departmentRequired, QWidget *parent);
    void AddChecks(MivoForms::RecordSave &save) const override;

private:
    QLineEdit *m_txtDepartment;
    bool m_departmentRequired;
    int m_pendingChooser = 0;
};

class frmWorkplace : public frmWareHouse {
    Q_OBJECT

public:
    explicit frmWorkplace(QWidget *parent = nullptr) : frmWareHouse(QStringLiteral("frmWorkplace"), 13, true, parent) {}
};

} // namespace MivoReference
