#pragma once
// Opens a menu command's form in a test as the main window does: the
// command's action, material type, form type and start position set on the
// form, which is shown over the stack of forms.

#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"

#include <QWidget>

namespace Testing {

// The form the command opened; nullptr when it opened none.
inline QWidget *OpenFromMenu(const QString &command)
{
    QWidget *opened = nullptr;
    MivoForms::RunMenuCommand(command, nullptr, [&](QWidget *form, int action, int material, int type, bool sp) {
        if (type) form->setProperty("SecondryFormType", type);
        if (action) form->setProperty("Action", action);
        if (material) form->setProperty("MaterialType", material);
        if (sp) form->setProperty("StartPosition", true);
        opened = form;
        return MivoForms::ShowMivoForm(form, nullptr, true);
    });
    return opened;
}

} // namespace Testing
