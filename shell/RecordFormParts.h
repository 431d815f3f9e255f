#pragma once
// What the record forms have alike: the properties an opener sets, the
// frame of caption bar and record pane, the pane's rows of captions and fields.

#include "shell/StackedForm.h"

#include <QString>

class QMenu;
#include <functional>

class QGridLayout;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Platform {
class FlexGrid;
}

namespace MivoForms {

class MivoCaption;

// A form of one record: openers set Action (1 add, 2 update, 3 delete,
// 4 view), ID (the record's key) and SecondryFormType (the record kind's
// form-type code, which sets the form up for that kind). AddedID tells the
// opener the key of the record the form added: set by a save of a new
// record, empty until then; an opener empties it as it opens the form (a
// shared form keeps its members from one opening to the next).
class RecordForm : public StackedForm {
    Q_OBJECT
    Q_PROPERTY(qint32 Action READ Action WRITE SetAction)
    Q_PROPERTY(QString ID READ ID WRITE SetID)
    Q_PROPERTY(qint32 SecondryFormType READ SecondryFormType WRITE SetSecondryFormType)
    Q_PROPERTY(QString AddedID READ AddedID WRITE SetAddedID)

public:
    explicit RecordForm(QWidget *parent = nullptr) : StackedForm(parent) {}

    qint32 Action() const { return m_action; }
    void SetAction(qint32 action) { m_action = action; }
    QString ID() const { return m_id; }
    void SetID(const QString &id) { m_id = id; }
    qint32 SecondryFormType() const { return m_formType; }
    virtual void SetSecondryFormType(qint32 code) = 0;
    QString AddedID() const { return m_addedId; }
    void SetAddedID(const QString &id) { m_addedId = id; }

protected:
    qint32 m_action = 0;
    QString m_id;
    qint32 m_formType = 0;

private:
    QString m_addedId;
};

// Translates a child form: its caption bar (with the OK-to-database picture
// or the plain OK), then the form's own texts. False when that failed.
bool TranslateChildForm(QWidget *form, MivoCaption *caption, bool okDbVisible);
// The same with the entries of a pop-up menu (each action's Tag its key).
bool TranslateChildForm(QWidget *form, MivoCaption *caption, bool okDbVisible, QMenu *popup);

// Places a control on its parent; the rectangle is in twips.
void Place(QWidget *w, int left, int top, int width, int height);
// A one-line text box with its name and translation tag, at most 100 characters.
QLineEdit *TaggedTextBox(QWidget *parent, const char *name, const QString &tag);
// A button with its name and translation tag.
QPushButton *TaggedButton(QWidget *parent, const char *name, const QString &text, const QString &tag);

// A caption label of a record pane at the left margin, one line high.
QLabel *PaneLabel(QWidget *pane, const char *name, const QString &text, const QString &tag, int top, int width);
// A one-line text box of a record pane, one line high.
QLineEdit *PaneTextBox(QWidget *pane, const char *name, const QString &tag, int left, int top, int width);

// The frame every record form has: the form's caption bar "tcCaption" (made
// before) across the top, the strip picLeft at the left, and the pane
// picPane in the scroll area scrPane, whose scroll bars vsbPane and hsbPane
// show when the pane does not fit, with the corner picBottom between them.
// The pane keeps the size given in twips (centred) while its controls are
// placed by coordinates; once the form lays it out in rows (PaneRows) it
// fills the width and grows with the form.
QWidget *BuildRecordPane(QWidget *form, int paneWidthTwips, int paneHeightTwips);
// The rows of a pane: captions in the first column, fields in the second,
// which takes the width. Made on first use.
QGridLayout *PaneRows(QWidget *pane);
// Appends a row to the pane: a caption (or none) and a field, or a layout of
// fields side by side; without a caption the field spans both columns. A
// row with a stretch takes the height left; without one the rows stay at
// the top. Answers the row's index.
int AddPaneRow(QWidget *pane, QWidget *label, QWidget *field, int stretch = 0);
int AddPaneRow(QWidget *pane, QWidget *label, QLayout *fields, int stretch = 0);
// A frame of rows: the grid takes the frame's room, the buttons sit in a row
// at the right under it; the grid keeps at least the height given in twips.
void LayOutGridFrame(QGroupBox *frame, QWidget *grid, const QList<QWidget *> &buttons, int gridHeightTwips);
// A caption label with its name and translation tag.
QLabel *CaptionLabel(QWidget *parent, const char *name, const QString &text, const QString &tag);

} // namespace MivoForms
