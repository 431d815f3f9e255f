#pragma once
// The stack of child forms open on top of each other, and the return array
// through which a chooser hands its chosen rows back.
//
// Every form put on the stack has a caption bar "tcCaption" (whose
// CaptionText names its step, unless the form has a StepText), is a
// StackedForm (whose SecondryFormReturn() hears that the form above it
// closed), and calls MivoForms::ReturnToPreviousForm(this) when it closes
// (StackedForm does).

#include "core/TextArray.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace FormStack {

// Empties the stack: position 0 never holds a form.
void Clear();
// The top position (0: empty).
int Count();
QWidget *At(int position);
// The position of the form, 0 when it is not on the stack.
int PositionOf(const QWidget *form);

} // namespace FormStack

namespace MivoForms {

// What the stack needs of the main window: its step list, its main-menu
// state and the work area in which child forms are shown maximised.
class StackHost {
public:
    virtual ~StackHost() = default;
    virtual bool AddNewStep(const QString &stepText, int stepIndex) = 0;
    virtual bool DeleteStep(int stepIndex) = 0;
    virtual bool ShowMainMenu() = 0;
    virtual QStackedWidget *WorkArea() = 0;
};
// The main window registers itself (nullptr when it goes); without one, child
// forms are shown as windows of their own and no steps are listed.
void SetStackHost(StackHost *host);
StackHost *GetStackHost();

// Pushes the form above its parent and shows it maximised; the parent is
// disabled unless keepParentEnabled. False (logged as "ShowMivoForm") on failure.
bool ShowMivoForm(QWidget *form, QWidget *parent, bool keepParentEnabled);
// Takes the closing form's own entry off the stack. When it was the top, the
// form below is told (SecondryFormReturn), enabled and shown; an empty stack
// shows the main menu. A form below the top leaves the working form as it is.
bool ReturnToPreviousForm(QWidget *closingForm);
// Shows a child form maximised inside the work area; processEvents lets
// pending window events run before it returns.
bool MaximizeChildForm(QWidget *form, bool processEvents);
// Gives the form's entry in the step list a new text (a wizard on another page).
bool RenameStep(QWidget *form, const QString &text);
// Brings the form of a stack position to the front (it stays disabled when it is).
bool ActivateStackForm(int position);

// The global return array (MivoCommon::ReturnArray); empty (0 to 0) means nothing chosen.
MivoCommon::TextArray &ReturnArray();
bool ClearReturnArray();
// Whether the return array holds at least one row with one column.
bool HasReturnRows();
// Empties the return array, then closes the form (which pops it).
bool CloseFormWithoutReturn(QWidget *form);

} // namespace MivoForms
