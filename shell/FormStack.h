#pragma once
// The stack of child forms open on top of each other.

#include <QPointer>
#include <QWidget>
#include <vector>

namespace FormStack {

// Empties the stack: position 0 never holds a form.
void Clear();
int Count();
QWidget *At(int position);

} // namespace FormStack
