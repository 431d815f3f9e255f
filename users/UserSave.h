#pragma once
// The save of a user without its widgets: the user's row, then its menu
// rights, permissions and personal toolbar, in one database action behind
// the right of the "Users" command. The action is refused (and rolled back)
// when it would leave no enabled user who may administer users.

#include "shell/records/RecordSave.h"

#include <QString>
#include <utility>
#include <vector>

namespace MivoUsers {

// The record kind of a user (its card and the right of the "Users" command).
inline constexpr int UserFormType = 100;

// What the user's three panels say when OK is pressed.
struct UserRights {
    std::vector<std::pair<int, bool>> menu;        // every menu item (key) and its tick
    std::vector<std::pair<int, bool>> permissions; // every permission type and whether it is allowed
    std::vector<int> toolbar;                      // the toolbar's menu items, top first
};

// The save of a user: the name is given and no other current user has it
// (without regard to case; id: the user being changed, empty for a new one),
// and the rights are written after the row (nothing of them when the user is
// deleted).
MivoForms::RecordSave UserSave(const UserRights &rights, const QString &id);

// The writers, inside the running database action; the empty text when
// written, else the message key of the failure. Only differences from the
// user's current rows are written (a new user has none to read); new rows
// go in one batch per table.
QString WriteUserMenu(const QString &userId, const std::vector<std::pair<int, bool>> &menu, bool newUser);
QString WriteUserPermissions(const QString &userId, const std::vector<std::pair<int, bool>> &permissions, bool newUser);
// Kept entries get their position (1 to n, in order), new ones are inserted,
// entries no longer listed are removed.
QString WriteUserToolbar(const QString &userId, const std::vector<int> &toolbar, bool newUser);
// "LastAdministrator" when no enabled user (other than the one being
// deleted) keeps the right of the "Users" command; empty otherwise.
QString CheckAdministratorLeft(const QString &deletedId = QString());

// The number of current users other than the one with the key that have the
// name (without regard to case); -1 when it cannot be read.
qint32 CountOtherUsersNamed(const QString &name, const QString &exceptId);

// A new one-time password: 12 letters and digits that cannot be mistaken
// for one another, from the system's random source.
QString GenerateOneTimePassword();

} // namespace MivoUsers
