#pragma once
// The users subsystem's tables, its first administrator, and what it
// installs at program start.

#include "platform/DbConnection.h"

#include <QString>
#include <vector>

namespace MivoUsers {

// MivoUser, MivoUserPermissions, MivoUserMenu, MivoUserToolbar, the mail
// templates and the count of failed logins.
void RegisterUserTables();

// The permission types the system asks for (block, calibrate, substitute).
inline constexpr int PermissionTypes[] = {1, 2, 3};

// Inserts the first administrator into a new main database: enabled, with the
// password's stored form, every permission and a right to every menu item.
bool CreateFirstAdministrator(Db::Connection &conn, const QString &name, const QString &password,
                              const std::vector<int> &menuItems, QString *error);

// Start of the program: the password check of the login, where failed
// logins are counted, and the login form.
void Install();

} // namespace MivoUsers
