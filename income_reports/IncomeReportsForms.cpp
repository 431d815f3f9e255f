/*
 * Ties six form names to functions that create a new instance on request, and maps four menu
 * commands to those names. A command carries only the name of its form as text, so that text has
 * to match a registered name exactly.
 */
#include "income_reports/IncomeReportsForms.h"

#include "income_reports/IncomeLists.h"
#include "income_reports/frmMaterialChart.h"
#include "income_reports/frmMaterialIncomeView.h"
#include "income_reports/frmMaterialSupplierIncome.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"

namespace MivoIncomeReports {

using namespace MivoForms;

void RegisterIncomeReportsForms()
{
    RegisterForm(QStringLiteral("frmMaterialIncomeView"), [] { return new frmMaterialIncomeView; });
    RegisterForm(QStringLiteral("frmMaterialIncomeReport"), [] { return new frmMaterialIncomeReport; });
    RegisterForm(QStringLiteral("frmChooseMaterialIncome"), [] { return new frmChooseMaterialIncome; });
    RegisterForm(QStringLiteral("frmMaterialSupplierIncomeView"), [] { return new frmMaterialSupplierIncomeView; });
    RegisterForm(QStringLiteral("frmMaterialSupplierIncome"), [] { return new frmMaterialSupplierIncome; });
    RegisterForm(QStringLiteral("frmMaterialChart"), [] { return new frmMaterialChart; });
    RegisterMenuCommand({QStringLiteral("MaterialIncomeReport"), QStringLiteral("frmMaterialIncomeReport"), 0, 4});
    // Opens the same form as MaterialIncomeReport. Apart from the command's own name only the last
    // number differs, 3 here and 4 there, so that number has to stay distinct.
    RegisterMenuCommand({QStringLiteral("CancelMaterialIncome"), QStringLiteral("frmMaterialIncomeReport"), 0, 3});
    RegisterMenuCommand(
        {QStringLiteral("SupplierEvaluationReport"), QStringLiteral("frmMaterialSupplierIncome"), 0, 4});
    RegisterMenuCommand({QStringLiteral("MaterialIncomeChartReport"), QStringLiteral("frmMaterialChart"), 0, 4});
}

} // namespace MivoIncomeReports
