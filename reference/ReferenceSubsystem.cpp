// What the reference data registers at start (app/Subsystems.h).

#include "reference/ReferenceKinds.h"
#include "reference/ReferenceTables.h"

namespace Subsystems {

void RegisterReferenceSubsystem()
{
    MivoReference::RegisterReferenceTables();
    MivoReference::RegisterReferenceForms();
}

} // namespace Subsystems
