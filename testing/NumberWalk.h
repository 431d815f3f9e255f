#pragma once
// The number walk: every number box a person reaches from the menu's
// commands (the forms the commands open, the cards, row dialogs and
// choosers their buttons and rows open, what a choice makes available,
// every step of a wizard), typed into under several desktops as a person of
// each types. The walk only finds its way; what it verifies is told to its
// checks, one for each thing verified:
// - NumberBoxMarks: a box that takes numbers is a number box of its form
//   (StackedForm::KeepNumberBox);
// - TypedNumbers: a number box refuses what is no number of the desktop,
//   with its own message, at Tab and at OK, and takes the desktop's own;
// - NothingStored: nothing a number box refused reaches the database;
// - CleanErrorLog: no form the walk reaches writes to the error log.

#include "platform/DbConnection.h"
#include "shell/StackedForm.h"
#include "testing/TestEnvironment.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <set>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace MivoForms {
class WizardForm;
}
namespace Platform {
class FlexGrid;
}

namespace Testing {

// What the main database has stored, as a number that changes with each
// change another connection commits: SQLite counts its commits itself; on
// PostgreSQL every table of the catalog counts its changed rows into a
// table of the watcher's own schema, so that a change rolled back counts
// nothing.
class NothingStored {
public:
    explicit NothingStored(const Db::ConnectionSpec &store);
    ~NothingStored();
    // Sets the watch up; false (the reason in Error()) where it cannot.
    bool Start();
    QString Error() const { return m_error; }
    // The number now; -1 when it cannot be read.
    qint64 Version();
    // What was typed stored nothing since `before`.
    void ExpectUnchanged(qint64 before, const std::string &what);

private:
    Db::ConnectionSpec m_spec;
    std::unique_ptr<Db::Connection> m_conn;
    QString m_error;
};

// No entry in the error log: each form the walk reaches is checked.
class CleanErrorLog {
public:
    void Expect(const QString &where);
};

// Boxes that take numbers are number boxes of their form. Three ways show
// a box takes numbers: a card's box shows a column its table declares as a
// number; a box holds a number; and an empty box that its form's OK refuses
// when it holds a word and takes (or refuses for another box) when it holds
// a number. Each box so found and not marked is named once.
class NumberBoxMarks {
public:
    explicit NumberBoxMarks(RecordingPresenter &presenter) : m_presenter(presenter) {}
    // A card's boxes bound to number columns.
    void CardReached(QWidget *form, const QString &where);
    // A box that is no number box of its form, shown to the person: named
    // when it holds a number.
    void UnmarkedBoxMet(QLineEdit *box, const QString &where);
    // The form's empty boxes that are no number box, each tried once over
    // the walk with a word and with a number at OK (clicked with the mouse):
    // one that refuses the word and not the number is named. A form that is
    // no dialog with an OK of its own (a list, a chooser, a wizard, a card)
    // is left as it is. The form may be gone afterwards: its OK took what
    // was typed.
    void TryEmptyBoxes(QWidget *form, const QString &where);
    void ExpectNoneFound() const;
    // The boxes found, by form and name.
    QStringList Found() const;

private:
    // What OK does with the text in the box: the box's own refusal, or
    // anything else (taken, another box refused, the form gone).
    bool RefusedAtOk(QWidget *form, QLineEdit *box, const QString &text);

    RecordingPresenter &m_presenter;
    std::map<QString, QString> m_unmarked;
    std::set<QString> m_tried;
};

// The texts of the table (Testing::NumberBoxTexts) typed into one number
// box under their locales, as a person of each desktop types, the box left
// by Tab. A text that is no number there is refused with the box's
// message, the focus back in the box and its text selected; OK (a
// wizard's Next) clicked with the mouse then refuses it with the same
// message, the form stays and nothing is stored. The desktop's own number
// is taken (a whole-number box refuses it); where the box's bounds refuse
// "12,5" (a ratio of 0 to 1), "0,5" is taken. What the box held is typed
// again at the end. The box shown refusing is shot once.
class TypedNumbers {
public:
    TypedNumbers(RecordingPresenter &presenter, NothingStored &store, QString shots)
        : m_presenter(presenter), m_store(store), m_shots(std::move(shots))
    {
    }
    void Walk(QWidget *form, QLineEdit *box, MivoForms::NumberBox kind, const QString &where);

private:
    void TypeInto(QWidget *form, QLineEdit *box, const char *localeName, const QString &typed, bool refused,
                  const QString &where);

    RecordingPresenter &m_presenter;
    NothingStored &m_store;
    QString m_shots;
    std::set<QString> m_shot;
};

class NumberWalk {
public:
    // The shots of refused boxes go to `shots`; `store` is the main database.
    NumberWalk(RecordingPresenter &presenter, const Db::ConnectionSpec &store, const QString &shots);

    // Sets the store's watch up (the reason in Error() where it cannot).
    bool Start() { return m_stored.Start(); }
    QString Error() const { return m_stored.Error(); }
    // Every parts-th command of the menu from `part` on, each by a click:
    // its form, and everything a person reaches from it.
    void WalkMenu(QTreeWidget *tree, int part, int parts);
    // What the checks found over the whole walk.
    void ExpectEverythingFound();
    // The number boxes typed into, by form and name.
    const std::set<QString> &BoxesTypedInto() const { return m_typedInto; }

private:
    // Every box of the form on every tab: a number box is typed into (once
    // over the whole walk), another is told to NumberBoxMarks; a number box
    // that a combo keeps shut now is opened (OpenShutBox).
    void VisitBoxes(QWidget *form, const QString &where);
    void OpenShutBox(QWidget *form, QLineEdit *box, const QString &where);
    // A form reached: its boxes, and the error log.
    void Reached(QWidget *form, const QString &where);
    void WalkPastTheFirstScreen(QWidget *form, const QString &name, int level, bool steps = true);
    void TryOpeningRows(QWidget *form, const QString &name, int level);
    void TakeTheSteps(MivoForms::WizardForm *wizard, const QString &name, int level);
    void ChooseTheFirstRow(QWidget *opened);
    void CloseDownTo(int depth);
    bool FirstWalk(const QString &way, int level);

    RecordingPresenter &m_presenter;
    NothingStored m_stored;
    CleanErrorLog m_log;
    NumberBoxMarks m_marks;
    TypedNumbers m_typed;
    std::set<QString> m_typedInto;
    // The ways the walk took, each with the least depth it was taken at.
    std::map<QString, int> m_ways;
};

} // namespace Testing
