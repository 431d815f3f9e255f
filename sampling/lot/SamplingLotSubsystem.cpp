// What the plan of a lot registers at start (app/Subsystems.h).

#include "sampling/lot/StandardTables.h"

namespace Subsystems {

void RegisterSamplingLotSubsystem() { MivoSamplingLot::RegisterStandardTableDecls(); }

} // namespace Subsystems
