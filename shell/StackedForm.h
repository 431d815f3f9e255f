#pragma once
// The base of child forms shown on the form stack: a load step that runs
// once (on the first show, or earlier when a property needs the controls),
// an invokable SecondryFormReturn, and the pop from the stack when it closes.
// A shared form opened again after it closed is a new instance
// (shell/FormRegistry.h), so the load step never has to undo a last use.
//
// The form also keeps the conditions of its boxes: a box registers its
// condition once (KeepBox); leaving the box runs it, and every way of saving
// or handing back (OK of the caption bar, Enter or a key that saves, a
// wizard's Next) runs every kept condition first (AcceptBoxes), so a value a
// box refuses is never stored, however the person reached the save. What a
// box does with an accepted text (a lookup, a cell written) refuses the text
// too when it answers so (a lookup that found nothing). The form's date
// boxes are kept without being named: a date typed over one and not yet
// left is taken, or refused with the box's own message, at every OK too.

#include "shell/RowChecks.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractSpinBox;

namespace MivoForms {

// Shows the messages of failed checks in one box (their parameters in
// order) and puts the focus on the first one's field; true when none failed.
bool ShowRowMessages(QWidget *form, const RowMessages &messages);

// What refuses a box's text: the messages (none when it passes).
using BoxCondition = std::function<RowMessages()>;
// What a box does with a text its condition accepted (writes it into a grid
// row, computes the fields that follow from it, looks it up), answering
// whether it took the text. False refuses the text as the condition would
// (a lookup that found nothing, having told the person why or not): the
// focus goes back to the box, and the text is taken again at the next
// leaving or OK. What it shows on the way decides nothing.
using BoxTaken = std::function<bool()>;
// What a box does with every text its condition accepted (a cell written,
// the fields that follow computed): it never refuses one.
BoxTaken AlwaysTaken(std::function<void()> step);
// The number a kept number box holds: any number, or a whole number.
enum class NumberBox { Decimal, Whole };

class StackedForm : public QWidget {
    Q_OBJECT

public:
    explicit StackedForm(QWidget *parent = nullptr);
    // The kept boxes stop reporting to the form before its parts go.
    ~StackedForm() override;

    // Runs the load step unless it ran already; true once loaded.
    bool EnsureLoaded();
    bool IsLoaded() const { return m_loaded; }

    // Called on the form below when the form above it closes.
    Q_INVOKABLE virtual bool SecondryFormReturn() { return true; }

    // Registers the box's condition (and what it does with an accepted
    // text). Leaving the box runs the condition: a refusal is shown and the
    // focus stays in the box; an accepted text is taken.
    void KeepBox(QLineEdit *box, BoxCondition condition, BoxTaken taken = {});
    // A box a person types a number into, kept as above: its condition reads
    // the text with the strict reader of the person's locale (no grouping,
    // the locale's one decimal separator) and refuses anything else with
    // the box's own message. Every box that takes a typed number is kept so,
    // which is how the program tells its number boxes.
    void KeepNumberBox(QLineEdit *box, NumberBox kind, BoxCondition condition, BoxTaken taken = {});
    // A date box with a condition of the form's own on its value: the typed
    // text is taken first (the box refuses what names no date), then the
    // condition runs, when the box is left and at every OK.
    void KeepBox(QAbstractSpinBox *box, BoxCondition condition, BoxTaken taken = {});
    // Every kept box that takes input now (editable, enabled, shown on the
    // form's current page), in the order kept, the date boxes after the
    // boxes named. When boxes refuse, their messages join the form's own
    // checks (ChecksAtOk) in one box: a refused box's messages take the
    // place of the form's messages on that box, the others stand where the
    // box stands in the form's order; the first message's field gets the
    // focus (a refused box with its text selected); false then. When every
    // condition passes, the boxes typed into and not yet left take their
    // texts, as if left. Each save and hand-back runs this first; within
    // AcceptBoxesThen it answers true at once (the boxes were accepted a
    // moment before).
    bool AcceptBoxes();
    // A kept box's condition run now, as leaving the box runs it (Enter in
    // a box that takes its value and moves on): a refusal is told once,
    // however the box then loses the focus to the message, and the focus
    // stays in the box with its text selected; true when it passes.
    bool CheckBox(QWidget *box);
    // OK of the caption bar: the kept boxes accepted once, then the action
    // (the form's OK), during which the form's own AcceptBoxes does not
    // check them a second time. False when a box refused.
    bool AcceptBoxesThen(const std::function<void()> &action);
    // Whether the box's condition is kept by this form (a date box of the
    // form is from the form's first showing on, or when made later, from
    // the next OK on).
    bool KeepsBox(const QWidget *box) const;
    // What number the box holds when the form keeps it as a number box.
    std::optional<NumberBox> NumberBoxKind(const QWidget *box) const;
    // The stacked form a widget sits on (nullptr when none).
    static StackedForm *FormOf(QWidget *widget);

protected:
    // The form's own load step (controls filled, translated).
    virtual void LoadForm() {}
    // The form's own checks of its OK as messages (none by default): run
    // only when a kept box refuses at AcceptBoxes, so that one box tells
    // all that OK refuses. A form whose OK runs checks of its own after
    // AcceptBoxes gives the same checks here.
    virtual RowMessages ChecksAtOk() const { return {}; }
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct KeptBox {
        QPointer<QWidget> box;
        BoxCondition condition;
        BoxTaken taken;
        std::optional<NumberBox> number;
    };
    bool TakesInput(const QWidget *box) const;
    // The date boxes of the form not kept yet join the kept boxes.
    void KeepDateBoxes();
    // Leaving a kept box: its condition, then what it does with the text.
    void BoxLeft(QWidget *box);
    // The box's condition (a date box's typed text first), its refusal
    // shown; true when it passes.
    bool CheckKeptBox(const KeptBox &kept, bool focusLater);
    // The refusals of the boxes at OK joined to the form's checks, told in
    // one box (unless only what was told a moment ago), the focus placed.
    void TellRefusals(const std::vector<std::pair<QPointer<QWidget>, RowMessages>> &refused);
    // What the box does with its accepted text; false when that refused it
    // (the box then counts as typed into still).
    bool TakeKeptBox(const KeptBox &kept, bool focusLater);
    // The refused box gets the focus back with its text selected, now or
    // once the focus that is leaving it got where it goes; the same text
    // refused again before the events are next handled (OK right after the
    // leaving, or the leaving right after Enter) is refused without a second
    // message.
    void Refused(QWidget *box, bool focusLater);
    // The box refused now, with its text, until the events are next handled.
    void Remember(QWidget *box);
    bool RefusedJustNow(QWidget *box) const;

    std::vector<KeptBox> m_kept;
    // A refusal is on screen, or a box is taking its text (a lookup's box
    // may be on screen): the box losing the focus to the message box is not
    // checked a second time.
    bool m_showingRefusal = false;
    // The boxes refused last and their texts then, until the events are
    // handled.
    std::vector<std::pair<QPointer<QWidget>, QString>> m_refusedBoxes;
    // Within AcceptBoxesThen: the boxes were accepted.
    int m_accepted = 0;
    bool m_loaded = false;
    bool m_loading = false;
};

} // namespace MivoForms
