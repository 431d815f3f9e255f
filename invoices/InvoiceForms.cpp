/*
 * Makes the invoice and delivery forms available by name and adds the menu commands that open the
 * two lists. Each factory lambda returns a newly allocated form, so nothing is built at
 * registration.
 */
#include "invoices/InvoiceForms.h"

#include "invoices/InvoiceLists.h"
#include "invoices/frmDelivery.h"
#include "invoices/frmInvoice.h"
#include "invoices/frmInvoiceRow.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"

#include <QVariant>

namespace MivoInvoices {

void RegisterInvoiceForms()
{
    using namespace MivoForms;
    RegisterForm(QStringLiteral("frmInvoiceRow"), [] { return new frmInvoiceRow; });
    RegisterForm(QStringLiteral("frmInvoice"), [] { return new frmInvoice; });
    RegisterForm(QStringLiteral("frmInvoices"), [] { return new frmInvoices; });
    RegisterForm(QStringLiteral("frmDelivery"), [] { return new frmDelivery; });
    RegisterForm(QStringLiteral("frmDeliveries"), [] { return new frmDeliveries; });
    RegisterMenuCommand({QStringLiteral("Delivery"), QStringLiteral("frmDeliveries"), 0, 0, 0, true});
    // The purchase invoices, each opened for cancelling.
    MenuCommand cancelInvoice{QStringLiteral("CancelInvoice"), QStringLiteral("frmInvoices"), 0, 3, 0, true};
    // The spelling must match the Q_PROPERTY of frmInvoices: Qt would store any other name as a
    // dynamic property without calling the setter.
    cancelInvoice.prepare = [](QWidget *form, QWidget *) { form->setProperty("OutgoingInvoise", false); };
    RegisterMenuCommand(cancelInvoice);
}

} // namespace MivoInvoices
