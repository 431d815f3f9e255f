#pragma once
// The login check, the current user's permissions and the language lists.

#include <QDateTime>
#include <QString>
#include <functional>

namespace MivoDataBase {

// Compares a typed password with a stored form; installed by the users
// subsystem at start. Without one every password is refused.
using PasswordCheck = std::function<bool(const QString &typed, const QString &stored)>;
void SetPasswordCheck(PasswordCheck check);

// Asks the user whose password an administrator set to choose a new one
// (user key, user name); true when it was changed. Installed by the users
// subsystem; without one such a user cannot log in.
using PasswordChangeRequest = std::function<bool(const QString &userId, const QString &userName)>;
void SetPasswordChangeRequest(PasswordChangeRequest request);
// Waits so many milliseconds before a repeated failure is answered
// (replaceable for tests; by default the thread sleeps).
using LoginPause = std::function<void(int milliseconds)>;
void SetLoginPause(LoginPause pause);
// Forgets what this program knows of failed logins (the counts it keeps
// itself and the pauses it has waited out); a store's counts stay.
void ForgetFailedLogins();

// The failed logins of a user name as every program and workstation sees
// them: how many in a row, when the last one was and the time now, both on
// the server's clock.
struct FailedLoginCount {
    int count = 0;
    QDateTime last, now;
};
// Where failed logins are kept: the count of a name (false when it cannot be
// read), one failure more (the count after it), a new start after a login.
// Installed by the users subsystem; without one the counts live in this
// program only.
struct FailedLoginStore {
    std::function<bool(const QString &userName, FailedLoginCount &out)> read;
    std::function<bool(const QString &userName, FailedLoginCount &out)> add;
    std::function<void(const QString &userName)> reset;
};
void SetFailedLoginStore(FailedLoginStore store);

// Checks the typed name and password against the current MivoUser rows and
// makes the user and the language current. Each refusal shows its message
// ("EnterUserName", "EnterPassword", "WrongUserOrPassword" for an unknown
// name and a wrong password alike, "MoreThanOneUser", "UserIsDisabled",
// "PasswordMustChange" when a one-time password was not changed) and answers
// False. Repeated failures of one name are answered later and later, and
// the password of a name is not checked before the pause of its last
// failure has passed, whichever program or workstation it came from. A
// language below 1 (none chosen) keeps the language in force.
bool SetMainUser(const QString &userName, const QString &password, qint16 language);

// Whether the current user's permission of the type is enabled; False before
// login, for a missing row and on any error.
bool GetUserPermission(qint32 permissionType);

} // namespace MivoDataBase
