/*
 * Keeps the open forms in a stack and moves control between a form and the one that opened it.
 * ShowMivoForm shows a form, pushes it, adds its step to the host and disables the opener;
 * ReturnToPreviousForm takes entry and step away and hands control to the form below. Rows for the
 * opener travel separately, in the return array. The host is optional: without it forms open as
 * windows of their own and no steps are kept.
 */
#include "shell/FormStack.h"

#include "common/ErrorLog.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "shell/StackedForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVariant>
#include <exception>
#include <stdexcept>
#include <vector>

namespace FormStack {

namespace {
std::vector<QPointer<QWidget>> &Stack()
{
    // Entry 0 is an empty placeholder, so positions start at 1 and 0 can mean not found. A
    // QPointer turns null when its form is deleted, but the entry stays and is still counted.
    static std::vector<QPointer<QWidget>> stack(1);
    return stack;
}
} // namespace

void Clear() { Stack().assign(1, nullptr); }
int Count() { return static_cast<int>(Stack().size()) - 1; }
QWidget *At(int position)
{
    if (position < 1 || position >= static_cast<int>(Stack().size())) return nullptr;
    return Stack()[position];
}

int PositionOf(const QWidget *form)
{
    // Without this check a null form would match the entry of a form already deleted.
    if (!form) return 0;
    for (int i = Count(); i >= 1; --i)
        if (Stack()[i] == form) return i;
    return 0;
}

void Push(QWidget *form) { Stack().emplace_back(form); }
// The position must lie between 1 and Count(), since 0 would take the placeholder away. Entries
// above it move down by one.
void RemoveAt(int position) { Stack().erase(Stack().begin() + position); }

} // namespace FormStack

namespace MivoForms {

namespace {

StackHost *g_host = nullptr;

QString CaptionTextOf(QWidget *form)
{
    // A form whose step names more than its caption (a wizard's page) says so.
    const QVariant step = form->property("StepText");
    if (step.isValid()) return step.toString();
    QObject *caption = form->findChild<QObject *>(QStringLiteral("tcCaption"));
    if (!caption) throw std::runtime_error("Object doesn't support this property or method: tcCaption");
    const QVariant text = caption->property("CaptionText");
    if (!text.isValid()) throw std::runtime_error("Object doesn't support this property or method: CaptionText");
    return text.toString();
}

// The cursor goes to the form's first field that takes input, in tab order
// (the caption bar's buttons are not fields).
void FocusFirstField(QWidget *form)
{
    // The focus chain is a ring through the whole window, so the loop ends on reaching the form
    // again and skips widgets outside it. If no field qualifies, the focus stays where it was.
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !w->isVisibleTo(form) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            if (line->isReadOnly()) continue;
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            if (plain->isReadOnly()) continue;
        } else if (!qobject_cast<QComboBox *>(w) && !qobject_cast<QAbstractSpinBox *>(w)) {
            continue;
        }
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

} // namespace

void SetStackHost(StackHost *host) { g_host = host; }
StackHost *GetStackHost() { return g_host; }

bool MaximizeChildForm(QWidget *form, bool processEvents)
{
    if (!form) return false;
    QStackedWidget *area = g_host ? g_host->WorkArea() : nullptr;
    if (area) {
        if (area->indexOf(form) < 0) area->addWidget(form);
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        area->setCurrentWidget(form);
        form->show();
    } else {
        form->showMaximized();
    }
    form->raise();
    if (processEvents) QApplication::processEvents();
    return true;
}

bool ShowMivoForm(QWidget *form, QWidget *parent, bool keepParentEnabled)
{
    try {
        if (!form) throw std::runtime_error("Object variable not set");
        // A shared form that is open already (the calendar, opened again from
        // the status bar) comes to the front instead of taking a second entry.
        if (FormStack::PositionOf(form) > 0) return MaximizeChildForm(form, false);
        // Taken before the push, so n + 1 is the new form's position: with two forms open, n is 2
        // and the step gets number 3.
        const int n = FormStack::Count();
        form->setWindowTitle(QString());
        MaximizeChildForm(form, false); // loads the form on its first show
        FormStack::Push(form);
        // Read only after the first show, because a form may set its caption while it loads.
        const QString text = CaptionTextOf(form);
        if (g_host) g_host->AddNewStep(text, n + 1);
        if (!keepParentEnabled && parent) parent->setEnabled(false);
        form->show();
        FocusFirstField(form);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("ShowMivoForm"), QStringLiteral("438"), QString::fromLatin1(e.what()),
                                QString(), false);
        return false;
    }
}

bool RenameStep(QWidget *form, const QString &text)
{
    const int position = FormStack::PositionOf(form);
    if (position == 0 || !g_host) return false;
    // The step is removed and added again at the same position; if the removal fails, nothing is
    // added.
    return g_host->DeleteStep(position) && g_host->AddNewStep(text, position);
}

bool ReturnToPreviousForm(QWidget *closingForm)
{
    // Only the closing form's own entry leaves the stack: a form that was
    // opened with its parent still enabled (the calendar over the menu) may
    // close while others stand above it.
    const int position = FormStack::PositionOf(closingForm);
    if (position == 0) return false;
    // Taken before the removal, to tell whether the closing form was on top. With three forms
    // open, closing the one at 1 leaves the others untouched, while closing the one at 3 goes on
    // to the form at 2.
    const int top = FormStack::Count();
    if (QStackedWidget *area = g_host ? g_host->WorkArea() : nullptr) area->removeWidget(closingForm);
    FormStack::RemoveAt(position);
    if (g_host) g_host->DeleteStep(position);
    if (position != top) return true;
    if (top - 1 == 0) {
        if (g_host) g_host->ShowMainMenu();
        return true;
    }
    QWidget *below = FormStack::At(top - 1);
    auto *form = qobject_cast<StackedForm *>(below);
    if (!form) return false;
    // The form below handles the return while it is still disabled. Enabling it afterwards undoes
    // what ShowMivoForm did to the opener.
    form->SecondryFormReturn();
    below->setEnabled(true);
    return MaximizeChildForm(below, false);
}

bool ActivateStackForm(int position)
{
    // A position of 0 or less names no form and counts as done, while one past the top gives
    // false.
    if (position <= 0) return true;
    QWidget *form = FormStack::At(position);
    if (!form) return false;
    return MaximizeChildForm(form, false);
}

MivoCommon::TextArray &ReturnArray() { return MivoCommon::ReturnArray(); }

bool ClearReturnArray()
{
    MivoCommon::ClearReturnArray();
    return true;
}

bool HasReturnRows() { return ReturnArray().UBound(1) > 0 && ReturnArray().UBound(2) > 0; }

bool CloseFormWithoutReturn(QWidget *form)
{
    // Cleared before closing, and even for a null form, so that no rows are waiting when control
    // goes back to the opener. close() answers false when the form refuses to close.
    ClearReturnArray();
    if (!form) return false;
    return form->close();
}

} // namespace MivoForms
