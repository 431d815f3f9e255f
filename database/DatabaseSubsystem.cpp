// What the database core registers at start (app/Subsystems.h).

#include "database/Schema.h"

namespace Subsystems {

void RegisterDatabaseSubsystem() { MivoDataBase::RegisterCoreTables(); }

} // namespace Subsystems
