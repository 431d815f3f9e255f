#pragma once
// A number box that shows a zero selects it when it takes the focus, by Tab,
// by a click or from the form, and when it is clicked into while it has the
// focus already: what the user types then replaces the zero
// instead of joining it (typing 100 into a box showing 0 gives 100, not
// 1000). Applies to every text box and number spin box, wherever a form
// makes it; an empty box or one holding another value is left as it is.
// The program's main and the widget test runner install it at start.

class QString;

namespace Platform {

void InstallZeroSelection();

// Whether a box's text is a zero ("0", "0.00", "-0,0"), spaces around it allowed.
bool ShowsZero(const QString &text);

} // namespace Platform
