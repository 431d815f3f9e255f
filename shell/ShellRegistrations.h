#pragma once
// What the shell registers itself: its generic forms (the list, the code-list
// card, the history viewer), its own menu commands, and the planned commands
// of the subsystems that are not built into the program yet.

namespace MivoForms {

// frmCommon, frmCommonSingle and frmMivoHistory (again does no harm).
void RegisterCommonForms();
// "About" and "Help".
void RegisterShellCommands();
// The commands of subsystems not built yet (DeclarePlannedCommand): the
// menu shows them disabled and running one says "FormNotAvailable". The
// subsystem that builds one registers its own command of the name, which
// takes the planned one's place; its line here can go then.
void RegisterPlannedCommands();
// All three.
void RegisterShell();

} // namespace MivoForms
