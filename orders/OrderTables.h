#pragma once
// The customer orders, the quantities of their rows still to invoice and to
// plan, the export shipments with their outgoing invoices, and the
// finished-product lots of the outgoing store with their serial numbers.

namespace MivoOrders {

void RegisterOrderTables();

} // namespace MivoOrders
