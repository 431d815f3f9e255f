#include "reference/ReferenceTables.h"

#include "database/Schema.h"

namespace MivoReference {

void RegisterReferenceTables()
{
    using MivoDataBase::ColumnKind;
    const MivoDataBase::ColumnDecl number{QStringLiteral("Number"), ColumnKind::Text, 100};
    const MivoDataBase::ColumnDecl name{QStringLiteral("Name"), ColumnKind::Text, 100};
    const MivoDataBase::ColumnDecl organisation{QStringLiteral("OrganizationID"), ColumnKind::Integer, 0};
    const MivoDataBase::ColumnDecl evaluation{QStringLiteral("SupplierEvaluationID"), ColumnKind::Integer, 0};
    MivoDataBase::RegisterTables({
        {QStringLiteral("Organization"), {number, name}, true, {}},
        {QStringLiteral("Person"),
         {{QStringLiteral("FirstName"), ColumnKind::Text, 100},
          {QStringLiteral("LastName"), ColumnKind::Text, 100},
          {QStringLiteral("PhoneNumber"), ColumnKind::Text, 30},
          {QStringLiteral("FaxNumber"), ColumnKind::Text, 30},
          {QStringLiteral("Email"), ColumnKind::Text, 50}},
         true,
         {{QStringLiteral("FirstName"), QStringLiteral("LastName")}}},
        {QStringLiteral("OrganizationPerson"),
         {organisation, {QStringLiteral("PersonID"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("OrganizationID")}}},
        {QStringLiteral("Customer"), {number, name, organisation}, true, {}},
        {QStringLiteral("Supplier"), {number, name, organisation, evaluation}, true, {}},
        {QStringLiteral("Manufacturer"), {number, name, organisation, evaluation}, true, {}},
        {QStringLiteral("Department"),
         {number,
          name,
          {QStringLiteral("Description"), ColumnKind::Text, 100},
          {QStringLiteral("MainDepartmentID"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("MainDepartmentID")}}},
        // The work calendar: the working hours of each day.
        {QStringLiteral("MivoCalendar"),
         {{QStringLiteral("WorkDate"), ColumnKind::DateTime, 0},
          {QStringLiteral("WorkHours"), ColumnKind::Currency, 0}},
         true,
         {{QStringLiteral("WorkDate")}}},
    });
    // Conditions of extra information and their list values.
    const MivoDataBase::ColumnDecl amount{QString(), ColumnKind::Currency, 0};
    auto currency = [&](const char *column) {
        MivoDataBase::ColumnDecl c = amount;
        c.name = QString::fromLatin1(column);
        return c;
    };
    MivoDataBase::RegisterTables({
        {QStringLiteral("Condition"),
         {name,
          number,
          {QStringLiteral("ConditionType"), ColumnKind::Integer, 0},
          currency("ValueFrom"),
          currency("ValueTo"),
          currency("DefaultValue"),
          {QStringLiteral("DefaultText"), ColumnKind::Text, 250}},
         true,
         {}},
        {QStringLiteral("ConditionRow"),
         {{QStringLiteral("ConditionID"), ColumnKind::Integer, 0},
          number,
          name,
          currency("ConditionPercent"),
          {QStringLiteral("DefaultValue"), ColumnKind::Boolean, 0},
          {QStringLiteral("OrderRow"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("ConditionID"), QStringLiteral("OrderRow")}}},
        {QStringLiteral("ExtraInfo"), {number, name}, true, {}},
        {QStringLiteral("ExtraInfoRow"),
         {{QStringLiteral("ExtraInfoID"), ColumnKind::Integer, 0},
          {QStringLiteral("ConditionID"), ColumnKind::Integer, 0},
          {QStringLiteral("OrderRow"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("ExtraInfoID"), QStringLiteral("OrderRow")}}},
    });
    // Employees, warehouses and workplaces.
    const MivoDataBase::ColumnDecl department{QStringLiteral("DepartmentID"), ColumnKind::Integer, 0};
    MivoDataBase::RegisterTables({
        {QStringLiteral("Employee"),
         {name,
          {QStringLiteral("Number"), ColumnKind::Text, 20},
          {QStringLiteral("PersonID"), ColumnKind::Integer, 0},
          {QStringLiteral("MivoUserID"), ColumnKind::Integer, 0}},
         true,
         {{QStringLiteral("Number")}}},
        {QStringLiteral("Warehouse"), {name, number, department}, true, {{QStringLiteral("Number")}}},
        {QStringLiteral("Workplace"), {name, number, department}, true, {{QStringLiteral("Number")}}},
    });
    // Sub-modules: the master records of half-products.
    const auto integer = [](const char *column) {
        return MivoDataBase::ColumnDecl{QString::fromLatin1(column), ColumnKind::Integer, 0};
    };
    const auto flag = [](const char *column) {
        return MivoDataBase::ColumnDecl{QString::fromLatin1(column), ColumnKind::Boolean, 0};
    };
    MivoDataBase::RegisterTables({
        {QStringLiteral("SubModule"),
         {name,
          number,
          {QStringLiteral("Description"), ColumnKind::Text, 100},
          flag("PilotRun"),
          integer("Unit"),
          {QStringLiteral("Price"), ColumnKind::Currency, 0},
          integer("DocumentID"),
          {QStringLiteral("DocumentLink"), ColumnKind::Text, 100},
          integer("OperationPlanID"),
          flag("ExactQuantity"),
          flag("AllQuantity"),
          flag("SetPeriod"),
          integer("BarcodeLength"),
          integer("LotBarcodeLength"),
          integer("BillOfMaterialID"),
          integer("TimeSheetID")},
         true,
         {{QStringLiteral("Number")}}},
    });
}

} // namespace MivoReference
