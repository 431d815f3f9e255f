#pragma once
// The login check, the current user's permissions and the language lists.

#include <QString>
#include <functional>

namespace MivoDataBase {

// Compares a typed password with a stored form; installed by the users
// subsystem at start. Without one every password is refused.
using PasswordCheck = std::function<bool(const QString &typed, const QString &stored)>;
void SetPasswordCheck(PasswordCheck check);

// Checks the typed name and password against the current MivoUser rows and
// makes the user and the language current. Each refusal shows its message
// ("EnterUserName", "EnterPassword", "CannotFindTheUser", "MoreThanOneUser",
// "WrongPassword", "UserIsDisabled") and answers False. A language below 1
// (none chosen) keeps the language in force.
bool SetMainUser(const QString &userName, const QString &password, qint16 language);

// Whether the current user's permission of the type is enabled; False before
// login, for a missing row and on any error.
bool GetUserPermission(qint32 permissionType);

} // namespace MivoDataBase
