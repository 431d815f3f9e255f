#pragma once
// The base of every record card. The base owns the caption bar, the record
// pane, Action, ID and the form-type code, and one fixed flow:
//   load the record for the Action -> set the form up for the Action (clear,
//   unlock, fill, lock) -> OK -> checks (message keys) -> save in one
//   database action (RecordSave) -> close, which hands the stack back.
// A card names its record kind by form-type code (registered by its
// subsystem), binds columns to its widgets, and adds only what is its own:
// further checks, the condition of its number check, its own widgets'
// clearing and locking, and what it does when its kind is set.
//
// The right of the kind's command is checked when the card opens for a
// change (without it the card only shows the record) and again in the save.

#include "shell/RecordFormParts.h"
#include "shell/records/RecordSave.h"

#include <QString>
#include <QStringList>

class QPushButton;
namespace Platform {
class FlexGrid;
}
#include <functional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

namespace MivoForms {

class MivoCaption;
struct RecordKind;

// A column of the record bound to a widget of the card.
struct FieldBinding {
    enum Kind {
        Text,      // a QLineEdit's text
        PlainText, // a QPlainTextEdit's text
        Link,      // a key in a read-only box's Tag, shown as "number   name" of the linked table; 0 when empty
        Value      // a value of the card's own (no widget)
    };
    FieldBinding(QString column = {}, Kind kind = Text, QWidget *widget = nullptr)
        : column(std::move(column)), kind(kind), widget(widget)
    {
    }
    QString column;
    Kind kind = Text;
    QWidget *widget = nullptr;
    QString linkTable;              // Link: the table the key points into
    QWidget *chooser = nullptr;     // Link: the button that chooses it (disabled when locked)
    std::function<QString()> value; // Value: what is written
    bool addOnly = false;           // written only when a record is added
    bool active = true;             // the current kind has the column
};

class RecordCard : public RecordForm {
    Q_OBJECT

public:
    // A card of the size given in twips, with a record pane of the size given.
    RecordCard(const QString &objectName, int widthTwips, int heightTwips, int paneWidthTwips, int paneHeightTwips,
               QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override;
    // The caption bar with the OK-to-database picture, then the card's texts.
    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override { return true; }

    // The registered kind of the card (nullptr when the code has none).
    const RecordKind *Kind() const;
    QString TableName() const;
    // The card's columns and the widgets that show them.
    const std::vector<FieldBinding> &Bindings() const { return m_bindings; }
    // The values the bindings read for the current Action: a number box's
    // number in the canonical form (RecordValues), every other box's text as
    // it stands.
    RecordValues GetValues() const;
    // Whether the kind's condition of the column keeps every decimal typed.
    bool KeepsEveryDecimal(const QString &column) const;
    // The checks of OK (shown together); true when none failed.
    virtual bool CheckForm();
    // Saves the record for the Action; true when saved.
    bool DoAction();

protected:
    QWidget *Pane() const { return m_pane; }
    MivoCaption *CaptionBar() const { return m_caption; }
    // The bindings are read, cleared, filled and locked in order.
    // Binds a column; answers the binding's index.
    std::size_t Bind(const FieldBinding &binding);
    void SetBindingActive(const QString &column, bool active);
    // The column of a binding that depends on the kind (set when the kind is).
    void SetBindingColumn(std::size_t index, const QString &column);
    // A row of the pane: a caption and a text box bound to the column.
    QLineEdit *AddTextField(const QString &column, const char *labelName, const QString &labelText,
                            const QString &labelTag, const char *boxName, const QString &boxTag);
    // The same placed by coordinates in twips, for a pane not laid out in rows.
    QLineEdit *AddTextField(const QString &column, const char *labelName, const QString &labelText,
                            const QString &labelTag, int top, int labelWidth, const char *boxName,
                            const QString &boxTag, int boxLeft, int boxWidth);
    // The box holds the column: it keeps the condition the kind registers
    // for the column, when left and at OK, as the save does.
    void KeepColumnBox(QLineEdit *box, const QString &column);
    // The description under number and name: a caption and a text box of
    // at most 100 characters bound to the column "Description", as a row of
    // the pane at least the height given in twips.
    void AddDescriptionField(const QString &labelTag, const QString &boxTag, int boxHeight);
    // The same placed by coordinates in twips, for a pane not laid out in rows.
    void AddDescriptionField(const QString &labelTag, const QString &boxTag, int labelWidth, int boxLeft, int boxWidth,
                             int boxHeight);
    // The frame of the card's value rows under its name and number: a grid
    // with Add New and Delete below it; the buttons and the grid's double
    // click run the routines given. On a pane laid out in rows it is the row
    // that takes the height left.
    struct ValueRows {
        Platform::FlexGrid *grid;
        QPushButton *add, *remove;
    };
    ValueRows AddValueRows(const char *frameName, const QString &caption, const QString &frameTag, int cols,
                           std::function<void()> add, std::function<void()> remove, std::function<void()> open);

    // What the card adds: the kind was set; its own widgets cleared / locked;
    // its checks (by default name and number, with NumberCondition).
    virtual void KindChanged() {}
    virtual void CardOpened() {}
    // The card's own parts once its record is set up for the Action.
    virtual void CardSetUp() {}
    virtual void ClearCard() {}
    // The record was read: the card fills what its bindings do not.
    virtual void FillCard(Db::Recordset &record) { Q_UNUSED(record); }
    // OK saved the record; the card closes next.
    virtual void CardSaved() {}
    virtual void LockCard(bool locked) { Q_UNUSED(locked); }
    virtual QString NumberCondition() const { return QString(); }
    virtual void AddChecks(RecordSave &save) const;
    // The card's own writes in the record's database action.
    virtual void AddWrites(RecordSave &save) const { Q_UNUSED(save); }

    void LoadForm() final;

private:
    // Close of the caption bar: false when the user keeps a changed new record.
    bool MayLeave() const;
    void SetUpForAction();
    void ClearFields();
    void LockFields(bool locked);
    bool LoadRecord();
    RecordSave MakeSave() const;
    void OnOK();

    MivoCaption *m_caption;
    QWidget *m_pane;
    std::vector<FieldBinding> m_bindings;
    // The values of a new record as it opened, to tell whether any was typed.
    QStringList m_newValues;
    // The MainID of the version the card shows ("" for none).
    QString m_shownVersion;
};

} // namespace MivoForms
