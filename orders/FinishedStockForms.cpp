#include "orders/FinishedStockForms.h"

#include "orders/FinishedStock.h"
#include "orders/frmOutProductIncome.h"
#include "orders/frmStockProducts.h"
#include "orders/frmStockProductsOut.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace MivoOrders {

using namespace MivoForms;

void RegisterFinishedStockForms()
{
    // The booking's kind has no list and no card of its own: it names the
    // command whose right opens the booking form and its save.
    RecordKind booking;
    booking.formType = FinishedBookingKind;
    booking.table = QStringLiteral("OutgoingStock");
    booking.cardTitleKey = QStringLiteral("FinishedProductsStore");
    booking.commands = {FinishedBookingCommand};
    RegisterRecordKind(booking);

    RegisterForm(QStringLiteral("frmStockProducts"), [] { return new frmStockProducts; });
    RegisterForm(QStringLiteral("frmOutProductIncome"), [] { return new frmOutProductIncome; });
    RegisterForm(QStringLiteral("frmStockProductsOut"), [] { return new frmStockProductsOut; });
    RegisterMenuCommand({FinishedBookingCommand, QStringLiteral("frmStockProducts"), 0, 2, 8, false});
}

} // namespace MivoOrders
