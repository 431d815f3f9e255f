#include "shell/FormRegistry.h"

#include "database/Schema.h"

#include "shell/frmCommon.h"
#include "shell/frmCommonOrganization.h"
#include "shell/frmCommonSingle.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <map>

namespace MivoForms {

namespace {
QHash<QString, FormFactory> &Factories()
{
    static QHash<QString, FormFactory> factories;
    return factories;
}
QHash<QString, QPointer<QWidget>> &Shared()
{
    static QHash<QString, QPointer<QWidget>> shared;
    return shared;
}

struct RecordForm {
    const char *name;
    bool shared;
};

const std::map<int, RecordForm> &RecordForms()
{
    static const std::map<int, RecordForm> forms = {
        {1, {"frmDocument", true}},
        {2, {"frmExtraInfo", false}},
        {4, {"frmCondition", false}},
        {6, {"frmOrganization", false}},
        {7, {"frmPerson", false}},
        {8, {"frmOperationPlan", false}},
        {13, {"frmWorkplace", false}},
        {14, {"frmWareHouse", false}},
        {15, {"frmOperation", false}},
        {16, {"frmCommonSingle", true}},
        {17, {"frmTest", false}},
        {18, {"frmCriteria", false}},
        {23, {"frmTool", false}},
        {24, {"frmDrawing", false}},
        {25, {"frmMachine", false}},
        {26, {"frmEmail", false}},
        {37, {"frmEmployee", false}},
        {38, {"frmCommonOrganization", true}},
        {41, {"frmProduct", false}},
        {45, {"frmCommonSingle", true}},
        {46, {"frmDocumentFile", true}},
        {47, {"frmArticle", false}},
        {48, {"frmConsumable", false}},
        {49, {"frmPackingMaterial", false}},
        {50, {"frmMachineSparePart", false}},
        {51, {"frmOtherMaterial", false}},
        {52, {"frmSubModule", false}},
        {53, {"frmCommonSingle", true}},
        {54, {"frmCommonSingle", true}},
        {55, {"frmCommonSingle", true}},
        {56, {"frmCommonOrganization", true}},
        {57, {"frmSupplierEvaluation", false}},
        {60, {"frmSupplierEvaluationRate", false}},
        {61, {"frmSupplierCriterion", false}},
        {62, {"frmCommonOrganization", true}},
    };
    return forms;
}
} // namespace

void RegisterForm(const QString &formName, FormFactory factory) { Factories().insert(formName, std::move(factory)); }

bool IsFormRegistered(const QString &formName) { return Factories().contains(formName); }

QWidget *NewForm(const QString &formName)
{
    const auto it = Factories().constFind(formName);
    if (it == Factories().constEnd() || !*it) return nullptr;
    QWidget *form = (*it)();
    if (form) form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
}

QWidget *SharedForm(const QString &formName)
{
    QPointer<QWidget> &slot = Shared()[formName];
    if (slot) return slot;
    const auto it = Factories().constFind(formName);
    if (it == Factories().constEnd() || !*it) return nullptr;
    slot = (*it)();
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

void RegisterCommonForms()
{
    if (!IsFormRegistered(QStringLiteral("frmCommon")))
        RegisterForm(QStringLiteral("frmCommon"), [] { return new frmCommon; });
    if (!IsFormRegistered(QStringLiteral("frmCommonSingle")))
        RegisterForm(QStringLiteral("frmCommonSingle"), [] { return new frmCommonSingle; });
    if (!IsFormRegistered(QStringLiteral("frmCommonOrganization")))
        RegisterForm(QStringLiteral("frmCommonOrganization"), [] { return new frmCommonOrganization; });
}

QString FormNameByType(int formType)
{
    const auto it = RecordForms().find(formType);
    return it == RecordForms().end() ? QString() : QString::fromLatin1(it->second.name);
}

bool IsSharedFormType(int formType)
{
    const auto it = RecordForms().find(formType);
    return it != RecordForms().end() && it->second.shared;
}

QList<int> RecordFormTypes()
{
    QList<int> codes;
    for (const auto &entry : RecordForms()) codes.append(entry.first);
    return codes;
}

bool IsRecordKindAvailable(int formType)
{
    CommonKind kind;
    if (!FindCommonKind(formType, kind) || !MivoDataBase::FindTableDecl(kind.table)) return false;
    if (!kind.linkTable.isEmpty() && !MivoDataBase::FindTableDecl(kind.linkTable)) return false;
    const QString form = FormNameByType(formType);
    RegisterCommonForms();
    return !form.isEmpty() && IsFormRegistered(form);
}

QWidget *CreateFormByType(int formType)
{
    const QString name = FormNameByType(formType);
    if (name.isEmpty()) return nullptr;
    RegisterCommonForms();
    return IsSharedFormType(formType) ? SharedForm(name) : NewForm(name);
}

int GetMaterialFormType(int materialType)
{
    switch (materialType) {
    case 1: return 47;
    case 3: return 48;
    case 4: return 49;
    case 5: return 25;
    case 6: return 50;
    case 8:
    case 9: return 41;
    case 10: return 52;
    case 11: return 23;
    case 12: return 51;
    default: return 0;
    }
}

QWidget *CreateParentChooser(int materialType, int productType)
{
    RegisterCommonForms();
    int listType = 0;
    switch (materialType) {
    case 1:
    case 3:
    case 4: listType = GetMaterialFormType(productType); break;
    case 5:
    case 11: return NewForm(QStringLiteral("frmDepartments"));
    case 6: listType = 25; break;
    case 10: listType = 41; break;
    default: return nullptr;
    }
    QWidget *form = NewForm(QStringLiteral("frmCommon"));
    if (form) form->setProperty("SecondryFormType", listType);
    return form;
}

} // namespace MivoForms
