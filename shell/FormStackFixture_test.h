#pragma once
// Puts the form stack and the form registry back as a form test found them.

#include "shell/FormRegistry.h"
#include "shell/FormStack.h"

#include <QApplication>
#include <QWidget>

namespace FormTesting {

// Closes every form on the stack, top first, then empties the stack and the
// registry and lets the closed forms go.
inline void CloseStackedForms()
{
    for (int i = FormStack::Count(); i >= 1; --i)
        if (QWidget *w = FormStack::At(i)) w->close();
    FormStack::Clear();
    MivoForms::ClearFormRegistry();
    QApplication::processEvents();
}

} // namespace FormTesting
