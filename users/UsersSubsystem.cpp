// What the users subsystem registers at start (app/Subsystems.h).

#include "users/UserKinds.h"
#include "users/UserTables.h"

namespace Subsystems {

void RegisterUsersSubsystem()
{
    MivoUsers::RegisterUserTables();
    MivoUsers::RegisterUserForms();
}

} // namespace Subsystems
