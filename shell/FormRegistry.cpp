#include "shell/FormRegistry.h"

#include "core/Registration.h"
#include "database/Schema.h"
#include "shell/FormStack.h"
#include "shell/records/RecordKinds.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QVariant>

namespace MivoForms {

namespace {
struct Registered {
    FormFactory factory;
    Registration::Origin origin;
};
// Kept to the end of the process (nothing in it is saved at exit).
QHash<QString, Registered> &Factories()
{
    static QHash<QString, Registered> &factories = *new QHash<QString, Registered>;
    return factories;
}
// Tells whether a shared instance was shown: one that was, and is neither
// shown now nor on the stack of forms, has had its use.
class OpeningWatch : public QObject {
public:
    explicit OpeningWatch(QWidget *form) : QObject(form) { form->installEventFilter(this); }
    bool Opened() const { return m_opened; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) m_opened = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_opened = false;
};

struct SharedSlot {
    QPointer<QWidget> form;
    QPointer<OpeningWatch> watch;
};
QHash<QString, SharedSlot> &Shared()
{
    static QHash<QString, SharedSlot> shared;
    return shared;
}

// Open now: shown, or on the stack below the form shown.
bool InUse(const SharedSlot &slot)
{
    return !slot.watch || !slot.watch->Opened() || slot.form->isVisible() || FormStack::PositionOf(slot.form) > 0;
}

void Register(const QString &formName, FormFactory factory, const Registration::Origin &origin)
{
    const auto it = Factories().constFind(formName);
    if (Registration::Admit(QStringLiteral("form"), formName, it == Factories().constEnd() ? nullptr : &it->origin,
                            origin))
        Factories().insert(formName, {std::move(factory), origin});
}

} // namespace

void RegisterForm(const QString &formName, FormFactory factory, std::source_location where)
{
    Register(formName, std::move(factory), Registration::Here(where));
}

void ReplaceForm(const QString &formName, FormFactory factory, std::source_location where)
{
    Register(formName, std::move(factory), Registration::StandIn(where));
}

bool IsFormRegistered(const QString &formName) { return Factories().contains(formName); }

QWidget *NewForm(const QString &formName)
{
    const auto it = Factories().constFind(formName);
    if (it == Factories().constEnd() || !it->factory) return nullptr;
    QWidget *form = it->factory();
    if (form) form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
}

QWidget *SharedForm(const QString &formName)
{
    SharedSlot &slot = Shared()[formName];
    if (slot.form && InUse(slot)) return slot.form;
    const auto it = Factories().constFind(formName);
    if (it == Factories().constEnd() || !it->factory) return nullptr;
    // Every new use starts from what its opener gives: the instance of the
    // last use (its record, rows, lookups, wizard step, locked buttons)
    // goes once the events under way are handled; whoever still looks at
    // it until then (the opener reading what it added) finds it as it was.
    if (slot.form) slot.form->deleteLater();
    QWidget *form = it->factory();
    slot.form = form;
    slot.watch = form ? new OpeningWatch(form) : nullptr;
    if (form) form->setAttribute(Qt::WA_DeleteOnClose, false);
    return form;
}

void ClearFormRegistry()
{
    for (const SharedSlot &slot : Shared())
        if (slot.form) delete slot.form.data();
    Shared().clear();
    Factories().clear();
}

QString FormNameByType(int formType)
{
    const RecordKind *kind = FindRecordKind(formType);
    return kind ? kind->cardForm : QString();
}

bool IsSharedFormType(int formType)
{
    const RecordKind *kind = FindRecordKind(formType);
    return kind && !kind->cardForm.isEmpty() && kind->sharedCard;
}

QList<int> RecordFormTypes()
{
    QList<int> codes;
    for (int code : RecordKindCodes())
        if (!FormNameByType(code).isEmpty()) codes.append(code);
    return codes;
}

QWidget *CreateFormByType(int formType)
{
    const QString name = FormNameByType(formType);
    if (name.isEmpty()) return nullptr;
    return IsSharedFormType(formType) ? SharedForm(name) : NewForm(name);
}

int GetMaterialFormType(int materialType)
{
    const RecordKind *kind = FindMaterialKind(materialType);
    return kind ? kind->formType : 0;
}

QWidget *CreateParentChooser(int materialType, int productType)
{
    const RecordKind *kind = FindMaterialKind(materialType);
    if (!kind) return nullptr;
    if (!kind->parentForm.isEmpty()) return NewForm(kind->parentForm);
    const int listType = kind->parentByProductType ? GetMaterialFormType(productType) : kind->parentListType;
    if (listType == 0) return nullptr;
    QWidget *form = NewForm(QStringLiteral("frmCommon"));
    if (form) form->setProperty("SecondryFormType", listType);
    return form;
}

bool IsRecordKindAvailable(int formType)
{
    const RecordKind *kind = FindRecordKind(formType);
    if (!kind || kind->table.isEmpty() || !MivoDataBase::FindTableDecl(kind->table)) return false;
    // The "Possible" filter of the list reads the link table too.
    if (!kind->linkTable.isEmpty() && !MivoDataBase::FindTableDecl(kind->linkTable)) return false;
    return kind->cardForm.isEmpty() || IsFormRegistered(kind->cardForm);
}

} // namespace MivoForms
