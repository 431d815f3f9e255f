// What the invoices subsystem registers at start (app/Subsystems.h).

#include "invoices/InvoiceForms.h"
#include "invoices/InvoiceTables.h"

namespace Subsystems {

void RegisterInvoicesSubsystem()
{
    MivoInvoices::RegisterInvoiceTables();
    MivoInvoices::RegisterInvoiceForms();
}

} // namespace Subsystems
