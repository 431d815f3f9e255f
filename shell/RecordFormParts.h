#pragma once
// What the record forms of the shell have and do alike: the properties an
// opener sets, controls placed in twips, the record pane with its scroll
// bars, the input checks of number and name, the set-up of the form for its
// action and the save of the record in one database action.

#include "core/TextArray.h"
#include "platform/Recordset.h"
#include "shell/StackedForm.h"

#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace MivoForms {

class MivoCaption;

// A form of one record: openers set Action (1 add, 2 update, 3 delete,
// 4 view), ID (the record's key) and SecondryFormType (the record kind's
// form-type code, which sets the form up for that kind).
class RecordForm : public StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(qint32 SecondryFormType READ SecondryFormType WRITE SetSecondryFormType)

public:
    explicit RecordForm(QWidget *parent = nullptr) : StackedForm(parent) {}

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    qint32 SecondryFormType() const { return m_formType; }
    virtual void SetSecondryFormType(qint32 code) = 0;

protected:
    qint32 m_action = 0;
    QString m_id;
    qint32 m_formType = 0;
};

// A record form of which one shared instance serves every opening: it loads
// afresh at its next opening (not when a form it opened above itself, such
// as a chooser, hands the stack back to it), and lays out the record pane
// when resized.
class SharedRecordForm : public RecordForm {
    Q_OBJECT

public:
    explicit SharedRecordForm(QWidget *parent = nullptr) : RecordForm(parent) {}

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_reload = false;
};

// Places a control on its parent; the rectangle is in twips.
void Place(QWidget *w, int left, int top, int width, int height);
// A one-line text box with its name and translation tag, at most 100 characters.
QLineEdit *TaggedTextBox(QWidget *parent, const char *name, const QString &tag);
// A caption label of a record pane at the left margin, one line high.
QLabel *PaneLabel(QWidget *pane, const char *name, const QString &text, const QString &tag, int top, int width);
// A one-line text box of a record pane, one line high.
QLineEdit *PaneTextBox(QWidget *pane, const char *name, const QString &tag, int left, int top, int width);
// Keeps a multi-line box within a number of characters.
void LimitLength(QPlainTextEdit *box, int maxLength);

// The pane every record form lays out: picLeft, picPane with its scroll bars
// vsbPane and hsbPane, and the corner picBottom.
QWidget *BuildRecordPane(QWidget *form, int paneWidthTwips, int paneHeightTwips);

// The number of current rows of the table with the number (and the further
// condition, when given); -1 when the count could not be read.
qint32 CountExistingNumber(const QString &table, const QString &number, const QString &condition);
// The message keys of the checks of name and number; for a new record
// (action 1) the number must not be in use among the rows the condition
// selects.
QStringList CheckNameAndNumber(qint32 action, const QString &name, const QString &number, const QString &table,
                               const QString &condition);
// Shows the message keys of the failed checks together; true when there are none.
bool ShowCheckMessages(const QStringList &keys);

// Sets a record form up for its action: 1 add, 2 update (the record loaded),
// 3 delete and 4 view (loaded and locked; OK only to delete); otherwise no OK.
void InitRecordAction(qint32 action, MivoCaption *caption, const std::function<void()> &clear,
                      const std::function<void()> &load, const std::function<void(bool)> &lock);
// Whether OK may save: add and update once the checks pass, delete at once.
bool RecordActionReady(qint32 action, const std::function<bool()> &check);
// Reads the current version of the record; false when it could not be read.
bool ReadCurrentRecord(const QString &table, const QString &id, Db::Recordset &rs);

// Saves the record of a record form in one database action: 1 insert (the
// new key into id), 2 update, 3 delete, 4 nothing. False when the action was
// refused or a write failed (rolled back, with its message).
bool SaveRecordAction(int action, const QString &table, MivoCommon::TextArray &fields, QString &id);

} // namespace MivoForms
