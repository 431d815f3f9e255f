#include "shell/FormRegistry.h"

#include "core/Registration.h"
#include "shell/records/RecordKinds.h"
#include "database/Schema.h"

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
QHash<QString, QPointer<QWidget>> &Shared()
{
    static QHash<QString, QPointer<QWidget>> shared;
    return shared;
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
    QPointer<QWidget> &slot = Shared()[formName];
    if (slot) return slot;
    const auto it = Factories().constFind(formName);
    if (it == Factories().constEnd() || !it->factory) return nullptr;
    slot = it->factory();
    if (slot) slot->setAttribute(Qt::WA_DeleteOnClose, false);
    return slot;
}

void ClearFormRegistry()
{
    for (const QPointer<QWidget> &w : Shared())
        if (w) delete w.data();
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
