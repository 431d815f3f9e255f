#pragma once
// The forms of production planning with their menu commands and the record
// kind of a plan.

namespace MivoProduction {

// The kind of a saved production plan.
inline constexpr int PlanningKind = 172;

void RegisterPlanForms();

} // namespace MivoProduction
