/*
 * Makes the order and export screens known to the shell: first the two record kinds, then the
 * forms by name, then the menu commands that open the lists, and last the finished stock forms.
 * The parts are tied together only by their texts, so a form name must be spelled alike in its
 * record kind, its registration, its menu command and wherever NewForm asks for it.
 */
#include "orders/OrderForms.h"

#include "orders/ExportForms.h"
#include "orders/FinishedStockForms.h"
#include "orders/OrderLists.h"
#include "orders/frmOrder.h"
#include "orders/frmOrderRow.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace MivoOrders {

using namespace MivoForms;

void RegisterOrderForms()
{
    RecordKind order = ListKind(OrderKind, QStringLiteral("CustomerOrder"), QStringLiteral("frmOrder"),
                                QStringLiteral("ChooseOrder"), QStringLiteral("CustomerOrders"));
    order.cardTitleKey = QStringLiteral("CustomerOrder");
    // The same name as the menu command registered below, which opens frmOrders.
    order.commands = {QStringLiteral("Orders")};
    RegisterRecordKind(order);
    RecordKind shipment = ListKind(ExportKind, QStringLiteral("Export"), QStringLiteral("frmExport"),
                                   QStringLiteral("ChooseExport"), QStringLiteral("Exports"));
    shipment.cardTitleKey = QStringLiteral("Export");
    shipment.commands = {QStringLiteral("Export")};
    RegisterRecordKind(shipment);

    // Each call of a factory makes a fresh form.
    RegisterForm(QStringLiteral("frmOrderRow"), [] { return new frmOrderRow; });
    RegisterForm(QStringLiteral("frmOrder"), [] { return new frmOrder; });
    RegisterForm(QStringLiteral("frmOrders"), [] { return new frmOrders; });
    RegisterForm(QStringLiteral("frmOrderRows"), [] { return new frmOrderRows; });
    RegisterForm(QStringLiteral("frmExport"), [] { return new frmExport; });
    RegisterForm(QStringLiteral("frmExports"), [] { return new frmExports; });
    RegisterMenuCommand({QStringLiteral("Orders"), QStringLiteral("frmOrders"), 0, 0, 0, true});
    RegisterMenuCommand({QStringLiteral("Export"), QStringLiteral("frmExports"), 0, 0, 0, true});
    RegisterFinishedStockForms();
}

} // namespace MivoOrders
