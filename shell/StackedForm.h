#pragma once
// The base of child forms shown on the form stack: a load step that runs
// once (on the first show, or earlier when a property needs the controls),
// an invokable SecondryFormReturn, and the pop from the stack when it closes.
// A menu's shared instance may ask to load afresh at its next opening after
// it closed (not when a form it opened above itself hands the stack back).
//
// The form also keeps the conditions of its boxes: a box registers its
// condition once (KeepBox); leaving the box runs it, and every way of saving
// or handing back (OK of the caption bar, Enter or a key that saves, a
// wizard's Next) runs every kept condition first (AcceptBoxes), so a value a
// box refuses is never stored, however the person reached the save.

#include "shell/RowChecks.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace MivoForms {

// Shows the messages of failed checks in one box (their parameters in
// order) and puts the focus on the first one's field; true when none failed.
bool ShowRowMessages(QWidget *form, const RowMessages &messages);

// What refuses a box's text: the messages (none when it passes).
using BoxCondition = std::function<RowMessages()>;
// What a box does with a text its condition accepted (writes it into a grid
// row, computes the fields that follow from it).
using BoxTaken = std::function<void()>;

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
    // Every kept box that takes input now (editable, enabled, shown on the
    // form's current page), in the order kept: the first one refused gets
    // the focus and its messages are shown once; false then. When every
    // condition passes, the boxes typed into and not yet left take their
    // texts, as if left. Each save and hand-back runs this first.
    bool AcceptBoxes();
    // Whether the box's condition is kept by this form.
    bool KeepsBox(const QWidget *box) const;
    // The stacked form a widget sits on (nullptr when none).
    static StackedForm *FormOf(QWidget *widget);

protected:
    // The form's own load step (controls filled, translated).
    virtual void LoadForm() {}
    // The load step runs again when the form shows after it was closed.
    void LoadAfreshWhenReopened() { m_reloadWhenReopened = true; }
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct KeptBox {
        QPointer<QLineEdit> box;
        BoxCondition condition;
        BoxTaken taken;
    };
    bool TakesInput(const QLineEdit *box) const;
    // The box's condition, its refusal shown; true when it passes.
    bool CheckKeptBox(const KeptBox &kept, bool focusLater);

    std::vector<KeptBox> m_kept;
    // A refusal is on screen: the box losing the focus to the message box
    // is not checked a second time.
    bool m_showingRefusal = false;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_reloadWhenReopened = false;
    bool m_closed = false;
};

} // namespace MivoForms
