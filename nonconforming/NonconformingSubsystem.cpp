// What nonconforming material registers at start (app/Subsystems.h).

#include "nonconforming/NonconformingForms.h"
#include "nonconforming/NonconformingTables.h"

namespace Subsystems {

void RegisterNonconformingSubsystem()
{
    MivoNonconforming::RegisterNonconformingTables();
    MivoNonconforming::RegisterNonconformingForms();
}

} // namespace Subsystems
