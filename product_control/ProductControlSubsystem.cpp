// What the product control subsystem registers at start (app/Subsystems.h).

#include "product_control/ProductControlForms.h"
#include "product_control/ProductControlTables.h"

namespace Subsystems {

void RegisterProductControlSubsystem()
{
    MivoProductControl::RegisterProductControlTables();
    MivoProductControl::RegisterProductControlForms();
}

} // namespace Subsystems
