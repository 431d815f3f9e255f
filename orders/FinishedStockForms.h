#pragma once
// Registers the finished-product booking with its line dialog and menu
// command, and the finished-product chooser of outgoing invoice rows.

namespace MivoOrders {

void RegisterFinishedStockForms();

} // namespace MivoOrders
