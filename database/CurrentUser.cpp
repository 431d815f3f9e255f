/*
 * Keeps the user's id and name in two process-wide strings that SetCurrentUser replaces together;
 * the language is asked afresh on each call.
 */
#include "database/CurrentUser.h"

#include "database/Connections.h"

namespace MivoDataBase {

namespace {
QString g_userId, g_userName;
}

QString GetMainUserID() { return g_userId; }
QString GetMainUserName() { return g_userName; }
qint16 GetLanguageID() { return CurrentLanguageID(); }

void SetCurrentUser(const QString &userId, const QString &userName)
{
    g_userId = userId;
    g_userName = userName;
}

} // namespace MivoDataBase
