#pragma once
// The record form of the small code lists that share one shape (number,
// name, description and an owner column): departments, document categories,
// statuses, types and classes, chosen by SecondryFormType. One shared
// instance serves all five; its properties keep their values between openings.

#include "core/TextArray.h"
#include "shell/RecordFormParts.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace MivoForms {

class MivoCaption;

class frmCommonSingle : public SharedRecordForm {
    Q_OBJECT
    Q_PROPERTY(QString MainID READ MainID WRITE SetMainID)

public:
    explicit frmCommonSingle(QWidget *parent = nullptr);

    QString MainID() const { return m_mainId; }
    void SetMainID(const QString &id) { m_mainId = id; }
    void SetSecondryFormType(qint32 code) override;

    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SetCommonInformation();
    Q_INVOKABLE bool SecondryFormReturn() override { return true; }

    // The owner column and table of the current kind.
    QString TableName() const { return m_table; }
    QString OwnerColumn() const { return m_ownerColumn; }
    // The input tests of OK; the message keys that failed are shown together.
    bool CheckForm();
    bool DoAction();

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
    QLineEdit *m_txtNumber, *m_txtName;
    QPlainTextEdit *m_txtDescription;
    QString m_mainId;
    QString m_table, m_titleKey, m_ownerColumn;
};

} // namespace MivoForms
