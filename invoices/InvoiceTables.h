#pragma once
// Purchase and outgoing invoices with their rows, the depot rows that
// incoming inspection works down, the bills of material of purchase rows,
// deliveries with their invoice links, and the currencies.

namespace MivoInvoices {

void RegisterInvoiceTables();

} // namespace MivoInvoices
