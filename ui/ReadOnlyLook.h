#pragma once
// Read-only boxes look read-only and are passed over by Tab, wherever a form
// makes them read-only and whenever it does: a text box, a text area or a
// spin box that turns read-only takes the window's background colour and
// only takes the focus by a click (its text can still be selected and
// copied); turning editable again gives back its own colour and focus.
// The program's main and the widget test runner install it at start.

class QWidget;

namespace Platform {

void InstallReadOnlyLook();

// Brings one box into line with its read-only state (what the installed look
// does on every change; for a box made read-only before the installation).
void ShowReadOnlyState(QWidget *box);

} // namespace Platform
