#pragma once
// Forms by name: each subsystem registers the forms it offers at start, so
// that lower layers (openers, the menu) can open forms of higher ones.
//
// Record kinds are named by form-type codes; CreateFormByType answers the
// record form the code's kind registered. The registry knows no form itself. A form whose subsystem is not built into the program
// has no factory: it is "not available yet", its factories answer none and
// the menu shows its commands disabled.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <source_location>

namespace MivoForms {

using FormFactory = std::function<QWidget *()>;

// Registers the factory of a form name. A second registration of the name
// from another place is refused and recorded (core/Registration.h); the
// same place registering it again replaces its own factory.
void RegisterForm(const QString &formName, FormFactory factory,
                  std::source_location where = std::source_location::current());
// A deliberate stand-in (tests): replaces whatever factory the name has, and
// later registrations of the name leave it in place.
void ReplaceForm(const QString &formName, FormFactory factory,
                 std::source_location where = std::source_location::current());
bool IsFormRegistered(const QString &formName);
// A new instance (nullptr when the name is unknown). Closing it deletes it.
QWidget *NewForm(const QString &formName);
// The shared instance of the form: the one open now (shown, or on the stack
// of forms), else the one made and not shown yet, else a new one. A form
// opened again after its last use closed is a new instance, so that every
// use starts from what its opener gives and nothing of the last use; the
// previous instance is deleted once the events under way are handled.
QWidget *SharedForm(const QString &formName);
// Forgets every factory and deletes the shared instances (tests).
void ClearFormRegistry();

// The record form of a form-type code ("" for a code without one), and
// whether the code's form is the shared instance: as the code's record kind
// registered them (shell/records/RecordKinds.h).
QString FormNameByType(int formType);
bool IsSharedFormType(int formType);
// Every form-type code that has a record form.
QList<int> RecordFormTypes();

// The record form of the code: the shared instance when the kind says so,
// else a new one; none for a code without a record form or when the form is
// not available.
QWidget *CreateFormByType(int formType);
// A kind can be worked with when its table and its record form are
// registered (a kind without a card only needs its table).
bool IsRecordKindAvailable(int formType);
// The form-type code of a material type (0 for a type without one).
int GetMaterialFormType(int materialType);
// The chooser of a material's default parent as the material's kind names
// it: a new generic list (its SecondryFormType already written) or a form of
// its own; none otherwise.
QWidget *CreateParentChooser(int materialType, int productType);

} // namespace MivoForms
