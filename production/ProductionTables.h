#pragma once
// The production plans: the plan header with its period and hours, the
// customer-order rows it plans, the materials it needs (with what it blocked
// of the warehouse stock), the machine and tool hours and the working times
// per operation.

#include "database/Schema.h"

#include <vector>

namespace MivoProduction {

// The five tables of a plan.
std::vector<MivoDataBase::TableDecl> PlanningTables();
void RegisterPlanningTables();

} // namespace MivoProduction
