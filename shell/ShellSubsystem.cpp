// What the shell registers at start (app/Subsystems.h).

#include "shell/ShellRegistrations.h"

namespace Subsystems {

void RegisterShellSubsystem() { MivoForms::RegisterShell(); }

} // namespace Subsystems
