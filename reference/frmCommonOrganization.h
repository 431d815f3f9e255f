#pragma once
// The record card of the roles an organisation plays: customer (38),
// supplier (56) and manufacturer (62), each a record of its own linked to
// its organisation and, where its table has the column, to the evaluation
// scheme that rates it. One shared instance serves the three roles.

#include "shell/RecordCard.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoReference {

class frmCommonOrganization : public MivoForms::RecordCard {
    Q_OBJECT

public:
    explicit frmCommonOrganization(QWidget *parent = nullptr);

    Q_INVOKABLE bool SecondryFormReturn() override;
    Q_INVOKABLE bool SetCommonInformation() { return true; }
    Q_INVOKABLE bool SetSupplierEvaliationVisible();

    // Opens the chooser of organisations (6) or evaluation schemes (57).
    bool OpenChooser(int kind);

protected:
    void KindChanged() override;
    void ClearCard() override { SetSupplierEvaliationVisible(); }

private:
    bool HasEvaluation() const;

    QLineEdit *m_txtOrganization, *m_txtSupplierEvaluation;
    QLabel *m_lblSupplierEvaluation;
    QPushButton *m_cmdChooseSupplierEvaluation;
    int m_pendingChooser = 0;
};

} // namespace MivoReference
