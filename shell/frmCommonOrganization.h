#pragma once
// The record form of the roles an organisation plays: customer (38),
// supplier (56) and manufacturer (62), each a record of its own linked to
// its organisation and, for suppliers and manufacturers, to the evaluation
// scheme that rates it. One shared instance serves the three roles.

#include "core/TextArray.h"
#include "shell/RecordFormParts.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoForms {

class MivoCaption;

class frmCommonOrganization : public SharedRecordForm {
    Q_OBJECT

public:
    explicit frmCommonOrganization(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override;

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override;
    Q_INVOKABLE bool SetCommonInformation();
    Q_INVOKABLE bool SetSupplierEvaliationVisible();

    QString TableName() const { return m_table; }
    bool CheckForm();
    bool DoAction();
    // Opens the chooser of organisations (6) or evaluation schemes (57).
    bool OpenChooser(int kind);

protected:
    void LoadForm() override;

private:
    void InitAction();
    void ClearForm();
    void LockForm(bool locked);
    bool LoadRecordset(const QString &id);
    MivoCommon::TextArray GetFieldArray() const;
    void OnOK();

    MivoCaption *m_caption;
    QLineEdit *m_txtNumber, *m_txtName, *m_txtOrganization, *m_txtSupplierEvaluation;
    QLabel *m_lblSupplierEvaluation;
    QPushButton *m_cmdChooseOrganization, *m_cmdChooseSupplierEvaluation;
    QString m_table, m_titleKey, m_evaluationColumn;
    int m_pendingChooser = 0;
};

} // namespace MivoForms
