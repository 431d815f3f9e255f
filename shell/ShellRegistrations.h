#pragma once
// What the shell registers itself: its generic forms (the list, the code-list
// card, the history viewer), its own menu commands, and the commands and
// record kinds of the subsystems that are not built into the program yet.

namespace MivoForms {

// frmCommon, frmCommonSingle and frmMivoHistory (again does no harm).
void RegisterCommonForms();
// "About" and "Help".
void RegisterShellCommands();
// The commands and kinds of subsystems not built yet: their forms are not
// registered, so the menu shows them disabled and running one says
// "FormNotAvailable". A subsystem's own registration replaces its entries.
void RegisterPlannedCommands();
// All three.
void RegisterShell();

} // namespace MivoForms
