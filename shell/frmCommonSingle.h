#pragma once
// The record form of the small code lists that share one shape (number,
// name, description and an owner column): departments, document categories,
// statuses, types and classes, chosen by SecondryFormType. One shared
// instance serves all five; its properties keep their values between openings.

#include "common/TextArray.h"
#include "shell/StackedForm.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace MivoForms {

class MivoCaption;

// The pane every record form of this kind lays out: picLeft, picPane with
// its scroll bars vsbPane and hsbPane, and the corner picBottom.
QWidget *BuildRecordPane(QWidget *form, int paneWidthTwips, int paneHeightTwips);
// Saves the record of a record form in one database action: 1 insert (the
// new key into id), 2 update, 3 delete, 4 nothing. False when the action was
// refused or a write failed (rolled back, with its message).
// The number of current rows of the table with the number (and the further
// condition, when given); -1 when the count could not be read.
qint32 CountExistingNumber(const QString &table, const QString &number, const QString &condition);
bool SaveRecordAction(int action, const QString &table, MivoCommon::TextArray &fields, QString &id);

class frmCommonSingle : public StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(QString MainID READ MainID WRITE SetMainID)
    Q_PROPERTY(qint32 SecondryFormType READ SecondryFormType WRITE SetSecondryFormType)

public:
    explicit frmCommonSingle(QWidget *parent = nullptr);

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    QString MainID() const { return m_mainId; }
    void SetMainID(const QString &id) { m_mainId = id; }
    qint32 SecondryFormType() const { return m_formType; }
    void SetSecondryFormType(qint32 code);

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
    QLineEdit *m_txtNumber, *m_txtName;
    QPlainTextEdit *m_txtDescription;
    qint32 m_action = 0;
    QString m_id, m_mainId;
    qint32 m_formType = 0;
    QString m_table, m_titleKey, m_ownerColumn;
    bool m_reload = false;
};

} // namespace MivoForms
