#pragma once
// The logged-in user: empty before login.

#include <QString>

namespace MivoDataBase {

QString GetMainUserID();
QString GetMainUserName();
qint16 GetLanguageID();
// Set by a successful login (and by tests).
void SetCurrentUser(const QString &userId, const QString &userName);

} // namespace MivoDataBase
