#pragma once
// The record form of the roles an organisation plays: customer (38),
// supplier (56) and manufacturer (62), each a record of its own linked to
// its organisation and, for suppliers and manufacturers, to the evaluation
// scheme that rates it. One shared instance serves the three roles.

#include "common/TextArray.h"
#include "shell/StackedForm.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace MivoForms {

class MivoCaption;

class frmCommonOrganization : public StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(qint32 SecondryFormType READ SecondryFormType WRITE SetSecondryFormType)

public:
    explicit frmCommonOrganization(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    qint32 SecondryFormType() const { return m_formType; }
    void SetSecondryFormType(qint32 code);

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
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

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
    qint32 m_action = 0;
    QString m_id;
    qint32 m_formType = 0;
    QString m_table, m_titleKey, m_evaluationColumn;
    int m_pendingChooser = 0;
    bool m_reload = false;
};

} // namespace MivoForms
