#pragma once
// The texts of Qt's own dialogs and controls (the file dialog's columns and
// buttons, the standard buttons of a message box, an entry box's menu) in
// the desktop's language: the program's start loads Qt's translations for
// the desktop's locale, as the desktop's own dialogs would speak it.

#include <QLocale>

namespace Platform {

// Puts Qt's translations for the locale's language in place of any loaded
// before; true when the language has them (English needs none and has none).
bool InstallQtTranslations(const QLocale &locale);

} // namespace Platform
