#pragma once
// Texts of the dictionary in the current language.

#include <QString>

namespace MivoDataBase {

// The text of a message key; empty when the key has none.
QString GetMessageText(const QString &key);
// Installs the dictionary lookup behind the message boxes.
void InstallMessageLookup();

} // namespace MivoDataBase
