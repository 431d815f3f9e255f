#pragma once
// The invoice and delivery forms and their menu commands.

namespace MivoInvoices {

void RegisterInvoiceForms();

} // namespace MivoInvoices
