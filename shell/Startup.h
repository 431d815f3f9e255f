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

// The settings file of the installation the run script makes (in the user's
// data folder), used when the command line names none and the program's
// folder holds none.
QString DefaultSettingsFile();
// Names that file as the run's settings file in that case (Main does it
// first; calling it earlier changes nothing).
void ChooseSettingsFile();
// Why the databases of the settings cannot be used, in the user's words
// (the file or setting at fault); empty when nothing is found wrong. With
// connected true the databases opened, and only their content is checked.
QString StartupProblem(bool connected);

// Runs once the settings file is known and before any database opens (the
// program brings an older installation's dictionary up to date there).
void SetBeforeConnect(std::function<void()> step);

// The form that start-up hands over to; set by the users subsystem.
void SetLoginFormFactory(std::function<QWidget *()> factory);

} // namespace MivoForms
