#pragma once
// The rights of the logged-in user: a menu command may be run, and the
// records of a kind opened for change and saved, only by a user whose menu
// holds the command (enabled). The checks are made where the form opens and
// again where the record is written.

#include <QString>
#include <QStringList>
#include <functional>

namespace MivoForms {

// The answer of a rights check: granted, refused, or not known because the
// rights could not be read (the database cannot be reached): a user is told
// "NoRight" only for a refusal.
enum class RightAnswer { Granted, Refused, Unread };

// Whether the logged-in user's menu holds the command enabled (an empty
// name: whether anybody is logged in); false when nobody is logged in or the
// rights cannot be read.
bool UserHasCommandRight(const QString &command);
// The same as an answer that tells a refusal from rights that could not be read.
RightAnswer CommandRightAnswer(const QString &command);
// The right of any of the commands (none: anybody logged in).
RightAnswer AnyCommandRightAnswer(const QStringList &commands);
// The right to change records of the kind (see UserHasKindRight).
RightAnswer KindRightAnswer(int formType);
// Whether the logged-in user's permission of the type is enabled.
RightAnswer PermissionAnswer(qint32 permissionType);
// Whether the logged-in user may change records of the kind: the right of
// any command that owns the kind; a kind no command owns needs a logged-in
// user only. False for a code that is no registered kind.
bool UserHasKindRight(int formType);

// The keys of the menu items that run the command, as a list for IN (…);
// empty when it has none or they cannot be read.
QString MenuItemKeys(const QString &command);

// Replaces the check of a command's right ({} restores the database's); it
// is asked with an empty name whether anybody is logged in.
using CommandRightCheck = std::function<bool(const QString &command)>;
void SetCommandRightCheck(CommandRightCheck check);

// Shows that a right is missing ("NoRight").
void ShowNoRight();
// Shows "NoRight" for a refusal; for rights that could not be read nothing
// (the lost connection is told by the connection itself). True when granted.
bool ShowRightAnswer(RightAnswer answer);

} // namespace MivoForms
