#include "reference/ReferenceKinds.h"

#include "reference/frmCommonOrganization.h"
#include "reference/frmCalendar.h"
#include "reference/frmDepartments.h"
#include "reference/frmCondition.h"
#include "reference/frmExtraInfo.h"
#include "reference/frmOrganization.h"
#include "reference/frmProperty.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/RecordKinds.h"

namespace MivoReference {

using namespace MivoForms;

void RegisterReferenceForms()
{
    auto list = [](int code, const char *table, const char *card, const char *choose, const char *title,
                   QStringList commands, const char *third = "''") {
        RecordKind kind = ListKind(code, QString::fromLatin1(table), QString::fromLatin1(card),
                                   QString::fromLatin1(choose), QString::fromLatin1(title), QString::fromLatin1(third));
        kind.commands = commands;
        return kind;
    };
    const QStringList roles{QStringLiteral("Customers"), QStringLiteral("Suppliers"), QStringLiteral("Manufacturers")};
    RecordKind extraInfo = list(2, "ExtraInfo", "frmExtraInfo", "ChooseExtraInfo", "ExtraInfos", {});
    extraInfo.cardTitleKey = QStringLiteral("ExtraInfo");
    RegisterRecordKind(extraInfo);
    RecordKind condition = list(4, "Condition", "frmCondition", "ChooseCondition", "Conditions", {});
    condition.cardTitleKey = QStringLiteral("Condition");
    RegisterRecordKind(condition);
    RecordKind organisation = list(6, "Organization", "frmOrganization", "ChooseOrganization", "Organizations", roles);
    organisation.cardTitleKey = QStringLiteral("Organization");
    RegisterRecordKind(organisation);
    RecordKind person = list(7, "Person", "frmPerson", "ChoosePerson", "Persons", {});
    person.cardTitleKey = QStringLiteral("Person");
    person.numberColumn = QStringLiteral("FirstName");
    person.nameColumn = QStringLiteral("LastName");
    person.numberCaptionKey = QStringLiteral("PersonFirstName");
    person.nameCaptionKey = QStringLiteral("PersonLastName");
    person.orderBy = QStringLiteral("FirstName, LastName");
    RegisterRecordKind(person);
    RegisterRecordKind(list(13, "Workplace", "frmWorkplace", "ChooseWorkplace", "Workplaces", {QStringLiteral("Workplaces")}, "DepartmentID"));
    RegisterRecordKind(list(14, "Warehouse", "frmWareHouse", "ChooseWarehouse", "Warehouses", {QStringLiteral("Warehouses")}));
    RegisterRecordKind(list(37, "Employee", "frmEmployee", "ChooseEmployee", "Employees", {QStringLiteral("Employees")}));
    // Sub-modules are materials of type 10, made under a product.
    RecordKind subModule = list(52, "SubModule", "frmSubModule", "ChooseSubModule", "SubModules",
                                {QStringLiteral("AdministrationSubModules")}, "Unit");
    subModule.materialTypes = {10};
    subModule.parentListType = 41;
    RegisterRecordKind(subModule);
    RecordKind department = list(16, "Department", "frmCommonSingle", "", "", {QStringLiteral("Departments")});
    department.sharedCard = department.cardTakesFormType = true;
    department.cardTitleKey = QStringLiteral("Department");
    department.ownerColumn = QStringLiteral("MainDepartmentID");
    RegisterRecordKind(department);
    const struct {
        int code;
        const char *table, *choose, *title, *card, *command;
        bool linked;
    } roleKinds[] = {{38, "Customer", "ChooseCustomer", "Customers", "Customer", "Customers", false},
                     {56, "Supplier", "ChooseSupplier", "Suppliers", "Supplier", "Suppliers", true},
                     {62, "Manufacturer", "ChooseManufacturer", "Manufacturers", "Manufacturer", "Manufacturers", true}};
    for (const auto &r : roleKinds) {
        RecordKind kind = list(r.code, r.table, "frmCommonOrganization", r.choose, r.title, {QString::fromLatin1(r.command)});
        kind.sharedCard = kind.cardTakesFormType = true;
        kind.cardTitleKey = QString::fromLatin1(r.card);
        // Suppliers and manufacturers are linked to the materials they deliver or make.
        if (r.linked) kind.linkTable = QStringLiteral("Material") + QString::fromLatin1(r.table);
        RegisterRecordKind(kind);
    }

    RegisterMenuCommand({QStringLiteral("Departments"), QStringLiteral("frmDepartments"), 0, 2});
    RegisterMenuCommand({QStringLiteral("Properties"), QStringLiteral("frmProperty"), 0, 2});
    const std::pair<const char *, int> lists[] = {{"Customers", 38}, {"AdministrationSubModules", 52}, {"Employees", 37},
                                                  {"Warehouses", 14}, {"Workplaces", 13}, {"Suppliers", 56},
                                                  {"Manufacturers", 62}};
    for (const auto &[name, code] : lists)
        RegisterMenuCommand({QString::fromLatin1(name), QStringLiteral("frmCommon"), code, 0, 0, true});

    if (!IsFormRegistered(QStringLiteral("frmCommonOrganization")))
        RegisterForm(QStringLiteral("frmCommonOrganization"), [] { return new frmCommonOrganization; });
    RegisterOrganizationForms();
    // System settings, department tree, work calendar.
    RegisterPropertyForm();
    RegisterDepartmentForm();
    RegisterCalendarForm();
    RegisterConditionForms();
    RegisterExtraInfoForms();
}

} // namespace MivoReference
