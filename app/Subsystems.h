#pragma once
// What every subsystem built into the program registers at start: its
// tables, record kinds, menu commands and forms.

namespace App {

// Registers every subsystem (again does no harm), then installs the users
// subsystem's login.
void InstallSubsystems();
// The registrations alone (tests).
void RegisterSubsystems();

} // namespace App
