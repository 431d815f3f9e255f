// What the orders subsystem registers at start (app/Subsystems.h).

#include "orders/OrderForms.h"
#include "orders/OrderTables.h"

namespace Subsystems {

void RegisterOrdersSubsystem()
{
    MivoOrders::RegisterOrderTables();
    MivoOrders::RegisterOrderForms();
}

} // namespace Subsystems
