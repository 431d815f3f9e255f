#pragma once
// The registration entry of incoming inspection (app/Subsystems.h).

namespace Subsystems {

// Its tables, its forms and the menu's commands that open an inspection.
void RegisterIncomingSubsystem();

} // namespace Subsystems
