#pragma once
// Registers the record kinds, forms and menu commands of customer orders
// and export shipments.

namespace MivoOrders {

void RegisterOrderForms();

} // namespace MivoOrders
