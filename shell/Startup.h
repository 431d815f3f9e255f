#pragma once
// Program start: settings, the database test, the language, the login form.

#include <QWidget>
#include <functional>

namespace MivoForms {

// Runs start-up; false when it ended with the start-up failure message.
bool Main();
bool InitVisualStyles();
bool ReleaseLoginForm();
// The login form in use (nullptr before start-up or after release).
QWidget *LoginForm();

// The form that start-up hands over to; set by the users subsystem.
void SetLoginFormFactory(std::function<QWidget *()> factory);

} // namespace MivoForms
