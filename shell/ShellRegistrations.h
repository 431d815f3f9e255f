#pragma once
// What the shell registers itself: its generic forms (the list, the code-list
// card, the history viewer), its own menu commands, and the planned commands
// of the subsystems that are not built into the program yet.

namespace MivoForms {

// frmCommon, frmCommonSingle and frmMivoHistory (again does no harm).
void RegisterCommonForms();
// "About" and "Help".
void RegisterShellCommands();
// Both.
void RegisterShell();

} // namespace MivoForms
