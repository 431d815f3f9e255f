// What the inspection reports register at start (app/Subsystems.h).

#include "income_reports/IncomeReportsForms.h"

namespace Subsystems {

void RegisterIncomeReportsSubsystem() { MivoIncomeReports::RegisterIncomeReportsForms(); }

} // namespace Subsystems
