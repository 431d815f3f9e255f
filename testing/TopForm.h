#pragma once
// The form a form test looks at: the one on top of the stack of forms.

#include "shell/FormStack.h"

#include <QWidget>

namespace Testing {

// The form on top of the stack; nullptr when the stack is empty.
inline QWidget *TopForm() { return FormStack::At(FormStack::Count()); }

} // namespace Testing
