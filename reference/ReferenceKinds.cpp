#include "reference/ReferenceKinds.h"

#include "reference/types/SubModuleType.h"
#include "reference/frmCommonOrganization.h"
#include "reference/frmCalendar.h"
#include "reference/frmCondition.h"
#include "reference/frmCustomer.h"
#include "reference/frmDepartments.h"
#include "reference/frmEmployee.h"
#include "reference/frmExtraInfo.h"
#include "reference/frmExtraInfoRow.h"
#include "reference/frmOrganization.h"
#include "reference/frmProperty.h"
#include "reference/frmSubModule.h"
#include "reference/frmWareHouse.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace MivoReference {

using namespace MivoForms;

void RegisterReferenceForms()
{
    RegisterSubModuleType();
    auto list = [](int code, const char *table, const char *card, const char *choose, const char *title,
                   QStringList commands, const char *third = "''") {
        RecordKind kind = ListKind(code, QString::fromLatin1(table), QString::fromLatin1(card),
                                   QString::fromLatin1(choose), QString::fromLatin1(title), QString::fromLatin1(third));
        kind.commands = commands;
        return kind;
    };
    const QStringList roles{QStringLiteral("Customers"), QStringLiteral("Suppliers"), QStringLiteral("Manufacturers")};
    // The history of a kind: number, name and the date each version became valid.
    auto withHistory = [](RecordKind &kind, const char *captionKey) {
        kind.historyCaptionKey = QString::fromLatin1(captionKey);
        kind.historySelect =
            kind.numberColumn + QStringLiteral(", ObjectID, ") + kind.nameColumn + QStringLiteral(", ObjectDate");
        kind.historyDateColumn = 3;
        kind.historyColumns = {{kind.numberCaptionKey, QStringLiteral("1000"), {}, {}},
                               {},
                               {kind.nameCaptionKey, QStringLiteral("2000"), {}, {}},
                               {QStringLiteral("ValidFrom"), QStringLiteral("1600"), {}, {}}};
    };
    // Kinds without a menu command of their own are kept by whoever keeps the
    // records whose forms open them: extra-information sets and their
    // conditions by the material cards and the operation plans, persons by
    // the organisation roles and the e-mail templates of the users.
    const QStringList setKeepers{QStringLiteral("AdministrationArticles"),
                                 QStringLiteral("AdministrationConsumables"),
                                 QStringLiteral("AdministrationPackingMaterials"),
                                 QStringLiteral("AdministrationMachines"),
                                 QStringLiteral("AdministrationMachineSpareParts"),
                                 QStringLiteral("AdministrationTools"),
                                 QStringLiteral("AdministrationOther"),
                                 QStringLiteral("AdministrationProducts"),
                                 QStringLiteral("OperationPlans")};
    RecordKind extraInfo = list(2, "ExtraInfo", "frmExtraInfo", "ChooseExtraInfo", "ExtraInfos", setKeepers);
    extraInfo.cardTitleKey = QStringLiteral("ExtraInfo");
    withHistory(extraInfo, "ExtraInfoHistory");
    RegisterRecordKind(extraInfo);
    RecordKind condition = list(4, "Condition", "frmCondition", "ChooseCondition", "Conditions", setKeepers);
    condition.cardTitleKey = QStringLiteral("Condition");
    withHistory(condition, "ConditionHistory");
    // The value defaults are numbers; a list value's percent is from 0 to 100.
    using MivoCommon::ValueCondition;
    condition.columnConditions = {
        {QStringLiteral("ValueFrom"), ValueCondition::AnyAmount(QStringLiteral("EnterCriteriaValueFrom")),
         QStringLiteral("txtValueFrom"), QString()},
        {QStringLiteral("ValueTo"), ValueCondition::AnyAmount(QStringLiteral("EnterCriteriaValueTo")),
         QStringLiteral("txtValueTo"), QString()},
        {QStringLiteral("DefaultValue"), ValueCondition::AnyAmount(QStringLiteral("EnterCriteriaDefaultValue")),
         QStringLiteral("txtValueDefault"), QString()},
        PercentCondition(QStringLiteral("ConditionRow"), QStringLiteral("ConditionPercent"))};
    RegisterRecordKind(condition);
    RecordKind organisation = list(6, "Organization", "frmOrganization", "ChooseOrganization", "Organizations", roles);
    organisation.cardTitleKey = QStringLiteral("Organization");
    withHistory(organisation, "OrganizationHistory");
    RegisterRecordKind(organisation);
    RecordKind person =
        list(7, "Person", "frmPerson", "ChoosePerson", "Persons", roles + QStringList{QStringLiteral("Users")});
    person.cardTitleKey = QStringLiteral("Person");
    person.numberColumn = QStringLiteral("FirstName");
    person.nameColumn = QStringLiteral("LastName");
    person.numberCaptionKey = QStringLiteral("PersonFirstName");
    person.nameCaptionKey = QStringLiteral("PersonLastName");
    person.orderBy = QStringLiteral("FirstName, LastName");
    withHistory(person, "PersonHistory");
    RegisterRecordKind(person);
    // Workplaces, warehouses and employees, with the history of their versions.
    const HistoryColumn hidden{};
    RecordKind workplace = list(13, "Workplace", "frmWorkplace", "ChooseWorkplace", "Workplaces",
                                {QStringLiteral("Workplaces")}, "DepartmentID");
    RecordKind warehouse =
        list(14, "Warehouse", "frmWareHouse", "ChooseWarehouse", "Warehouses", {QStringLiteral("Warehouses")});
    workplace.cardTitleKey = QStringLiteral("Workplace");
    warehouse.cardTitleKey = QStringLiteral("WareHouse");
    workplace.historyCaptionKey = QStringLiteral("WorkplaceHistory");
    warehouse.historyCaptionKey = QStringLiteral("WarehouseHistory");
    for (RecordKind *place : {&workplace, &warehouse}) {
        place->historySelect = QStringLiteral("Number, ObjectID, Name, DepartmentID, ObjectDate");
        place->historyDateColumn = 4;
        place->historyColumns = {{QStringLiteral("Number"), QStringLiteral("1000"), {}, {}},
                                 hidden,
                                 {QStringLiteral("Name"), QStringLiteral("2000"), {}, {}},
                                 hidden,
                                 {QStringLiteral("ValidFrom"), QStringLiteral("1600"), {}, {}},
                                 {QStringLiteral("DepartmentNumber"), QStringLiteral("1000"), {}, {}},
                                 {QStringLiteral("DepartmentName"), QStringLiteral("1600"), {}, {}}};
        place->historyLinks = {{3, QStringLiteral("Department"), 5, 6}};
        RegisterRecordKind(*place);
    }
    RecordKind employee =
        list(37, "Employee", "frmEmployee", "ChooseEmployee", "Employees", {QStringLiteral("Employees")});
    employee.cardTitleKey = QStringLiteral("Employee");
    employee.historyCaptionKey = QStringLiteral("EmployeeHistory");
    employee.historySelect = QStringLiteral("Number, ObjectID, Name, ObjectDate");
    employee.historyDateColumn = 3;
    employee.historyColumns = {{QStringLiteral("Number"), QStringLiteral("1000"), {}, {}},
                               hidden,
                               {QStringLiteral("Name"), QStringLiteral("2000"), {}, {}},
                               {QStringLiteral("ValidFrom"), QStringLiteral("1600"), {}, {}}};
    RegisterRecordKind(employee);
    // Sub-modules are materials of type 10, made under a product.
    RecordKind subModule = list(52, "SubModule", "frmSubModule", "ChooseSubModule", "SubModules",
                                {QStringLiteral("AdministrationSubModules")}, "Unit");
    subModule.materialTypes = {10};
    subModule.parentListType = 41;
    subModule.cardTitleKey = QStringLiteral("SubModule");
    subModule.historyCaptionKey = QStringLiteral("SubModuleHistory");
    subModule.historySelect = employee.historySelect;
    subModule.historyDateColumn = employee.historyDateColumn;
    subModule.historyColumns = employee.historyColumns;
    subModule.columnConditions = BarcodeLengthConditions();
    RegisterRecordKind(subModule);
    RecordKind department = list(16, "Department", "frmCommonSingle", "", "", {QStringLiteral("Departments")});
    department.sharedCard = department.cardTakesFormType = true;
    department.cardTitleKey = QStringLiteral("Department");
    department.ownerColumn = QStringLiteral("MainDepartmentID");
    withHistory(department, "DepartmentHistory");
    RegisterRecordKind(department);
    const struct {
        int code;
        const char *table, *choose, *title, *card, *command, *history;
        bool linked;
    } roleKinds[] = {{38, "Customer", "ChooseCustomer", "Customers", "Customer", "Customers", "CustomerHistory", false},
                     {56, "Supplier", "ChooseSupplier", "Suppliers", "Supplier", "Suppliers", "SupplierHistory", true},
                     {62, "Manufacturer", "ChooseManufacturer", "Manufacturers", "Manufacturer", "Manufacturers",
                      "ManufacturerHistory", true}};
    for (const auto &r : roleKinds) {
        RecordKind kind =
            list(r.code, r.table, "frmCommonOrganization", r.choose, r.title, {QString::fromLatin1(r.command)});
        kind.sharedCard = kind.cardTakesFormType = true;
        kind.cardTitleKey = QString::fromLatin1(r.card);
        withHistory(kind, r.history);
        // Suppliers and manufacturers are linked to the materials they deliver or make.
        if (r.linked) kind.linkTable = QStringLiteral("Material") + QString::fromLatin1(r.table);
        RegisterRecordKind(kind);
    }

    RegisterMenuCommand({QStringLiteral("Departments"), QStringLiteral("frmDepartments"), 0, 2});
    RegisterMenuCommand({QStringLiteral("Properties"), QStringLiteral("frmProperty"), 0, 2});
    const std::pair<const char *, int> lists[] = {{"Customers", 38},    {"AdministrationSubModules", 52},
                                                  {"Employees", 37},    {"Warehouses", 14},
                                                  {"Workplaces", 13},   {"Suppliers", 56},
                                                  {"Manufacturers", 62}};
    for (const auto &[name, code] : lists)
        RegisterMenuCommand({QString::fromLatin1(name), QStringLiteral("frmCommon"), code, 0, 0, true});

    RegisterForm(QStringLiteral("frmCommonOrganization"), [] { return new frmCommonOrganization; });
    RegisterOrganizationForms();
    // System settings, department tree, work calendar.
    RegisterPropertyForm();
    RegisterDepartmentForm();
    RegisterCalendarForm();
    RegisterConditionForms();
    RegisterExtraInfoForms();
    RegisterExtraInfoRowForm();
    // The employee, warehouse, workplace and sub-module cards (a new instance each time).
    const std::pair<const char *, MivoForms::FormFactory> cards[] = {
        {"frmEmployee", [] { return static_cast<QWidget *>(new frmEmployee); }},
        {"frmCustomer", [] { return static_cast<QWidget *>(new frmCustomer); }},
        {"frmWareHouse", [] { return static_cast<QWidget *>(new frmWareHouse); }},
        {"frmWorkplace", [] { return static_cast<QWidget *>(new frmWorkplace); }},
        {"frmSubModule", [] { return static_cast<QWidget *>(new frmSubModule); }}};
    for (const auto &[name, factory] : cards) RegisterForm(QString::fromLatin1(name), factory);
}

} // namespace MivoReference
