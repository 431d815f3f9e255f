#pragma once
// Forms by name: each subsystem registers the forms it offers at start, so
// that lower layers (openers, the menu) can open forms of higher ones.
//
// Record kinds are named by form-type codes; CreateFormByType answers the
// record form of a code. A form whose subsystem is not built into the program
// has no factory: it is "not available yet", its factories answer none and
// the menu shows its commands disabled.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace MivoForms {

using FormFactory = std::function<QWidget *()>;

// Registers (or replaces) the factory of a form name.
void RegisterForm(const QString &formName, FormFactory factory);
bool IsFormRegistered(const QString &formName);
// A new instance (nullptr when the name is unknown). Closing it deletes it.
QWidget *NewForm(const QString &formName);
// The one shared instance of the form, made when there is none; it lives
// until the program ends (closing it only hides it).
QWidget *SharedForm(const QString &formName);
// Forgets every factory and deletes the shared instances (tests).
void ClearFormRegistry();

// Registers the shell's own list and record forms (frmCommon,
// frmCommonSingle, frmCommonOrganization); calling it again does no harm.
void RegisterCommonForms();

// The record form of a form-type code ("" for a code without one), and
// whether the code's form is the shared instance.
QString FormNameByType(int formType);
bool IsSharedFormType(int formType);
// Every form-type code that has a record form.
QList<int> RecordFormTypes();

// Whether a record kind can be worked on: it has a list, its tables are
// declared in the program and its record form is built into it. The one rule
// behind enabled menu commands and the list's record buttons.
bool IsRecordKindAvailable(int formType);

// The record form of the code: the shared instance for 1, 16, 38, 45, 46,
// 53 to 56 and 62, else a new one; none for a code without a record form or
// when the form is not available.
QWidget *CreateFormByType(int formType);
// The form-type code of a material type (0 for a type without one).
int GetMaterialFormType(int materialType);
// The chooser of a material's default parent: a new generic list (its
// SecondryFormType already written) or department list; none otherwise.
QWidget *CreateParentChooser(int materialType, int productType);

} // namespace MivoForms
