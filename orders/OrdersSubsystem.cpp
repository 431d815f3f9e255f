// What the orders subsystem registers at start (app/Subsystems.h).

#include "orders/OrderTables.h"

namespace Subsystems {

void RegisterOrdersSubsystem() { MivoOrders::RegisterOrderTables(); }

} // namespace Subsystems
