#pragma once
// The record kinds, forms and menu command of the routing: operation plans
// (kind 8, the list of "OperationPlans") and operations (kind 15, chosen from
// the plan card), their cards and the operation's row dialogs.

namespace MivoRouting {

void RegisterRoutingForms();

} // namespace MivoRouting
