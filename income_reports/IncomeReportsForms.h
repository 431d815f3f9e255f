#pragma once
// The forms and menu commands of the inspection reports.

namespace MivoIncomeReports {

void RegisterIncomeReportsForms();

} // namespace MivoIncomeReports
