/*
 * Describes the tables of users, their rights, mail texts and failed logins to the database layer,
 * fills a new database with its first administrator, and connects the login to this subsystem.
 * RegisterUserTables hands over descriptions, while CreateFirstAdministrator writes rows through
 * the connection it is given, so those tables must exist by then. It inserts the user first and
 * then the permission and menu rows that point to that user's key. Install passes on functions
 * that the login calls later: the password check, the request for an own password and the maker of
 * the login form.
 */
#include "users/UserTables.h"

#include "database/Login.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "shell/Startup.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"
#include "users/LoginFailures.h"
#include "users/LoginForm.h"
#include "users/PasswordForm.h"

#include <QApplication>
#include "users/Passwords.h"

namespace MivoUsers {

using MivoDataBase::ColumnKind;

void RegisterUserTables()
{
    // ObjectID, ObjectDate, ObjectEndDate and ObjectUser, which the inserts below fill, are not
    // listed: an entry names the table's own columns. UserPassword takes what EncodePassword
    // returns, so its 128 characters must hold that whole text; a shortened one could not be
    // checked again.
    MivoDataBase::RegisterTables({
        {QStringLiteral("MivoUser"),
         {{QStringLiteral("UserName"), ColumnKind::Text, 100},
          {QStringLiteral("UserPassword"), ColumnKind::Text, 128},
          {QStringLiteral("UserLanguage"), ColumnKind::Integer},
          {QStringLiteral("UserEnable"), ColumnKind::Boolean},
          // A one-time password given by an administrator: changed at the next login.
          {QStringLiteral("PasswordChange"), ColumnKind::Boolean}},
         true,
         {{QStringLiteral("UserName")}}},
        {QStringLiteral("MivoUserPermissions"),
         {{QStringLiteral("MivoUserID"), ColumnKind::Integer},
          {QStringLiteral("PermissionType"), ColumnKind::Integer},
          {QStringLiteral("PermissionEnable"), ColumnKind::Boolean}},
         true,
         {{QStringLiteral("MivoUserID"), QStringLiteral("PermissionType")}}},
        {QStringLiteral("MivoUserMenu"),
         {{QStringLiteral("MivoUserID"), ColumnKind::Integer},
          {QStringLiteral("MivoMenuIndexID"), ColumnKind::Integer},
          {QStringLiteral("MenuEnable"), ColumnKind::Boolean}},
         true,
         {{QStringLiteral("MivoUserID"), QStringLiteral("MivoMenuIndexID")}}},
        {QStringLiteral("MivoUserToolbar"),
         {{QStringLiteral("MivoUserID"), ColumnKind::Integer},
          {QStringLiteral("MivoMenuIndexID"), ColumnKind::Integer},
          {QStringLiteral("OrderRow"), ColumnKind::Integer}},
         true,
         {{QStringLiteral("MivoUserID"), QStringLiteral("OrderRow")}}},
        {QStringLiteral("Email"),
         {{QStringLiteral("Name"), ColumnKind::Text, 100},
          {QStringLiteral("Number"), ColumnKind::Text, 100},
          {QStringLiteral("Subject"), ColumnKind::Text, 255},
          {QStringLiteral("MailContent"), ColumnKind::LongText}},
         true,
         {{QStringLiteral("Number")}}},
        {QStringLiteral("PersonEmail"),
         {{QStringLiteral("EmailID"), ColumnKind::Integer}, {QStringLiteral("PersonID"), ColumnKind::Integer}},
         true,
         {{QStringLiteral("EmailID")}}},
        LoginFailureTable(),
    });
}

// No transaction is opened here: when a later insert fails, undoing the rows already written is up
// to the caller.
bool CreateFirstAdministrator(Db::Connection &conn, const QString &name, const QString &password,
                              const std::vector<int> &menuItems, QString *error)
{
    // Lets a refusal be a single return statement; error may be null when the caller does not want
    // the reason.
    auto fail = [&](const QString &text) {
        if (error) *error = text;
        return false;
    };
    // A name of blanks counts as none, and the insert stores the trimmed name: " admin " becomes
    // "admin".
    if (name.trimmed().isEmpty()) return fail(QStringLiteral("The administrator needs a name."));
    // The password itself is not stored. An empty encoded text ends the call before the first
    // insert, so no user without a stored password is written.
    const QString stored = MivoCommon::EncodePassword(password);
    if (stored.isEmpty()) return fail(QStringLiteral("The administrator needs a password."));
    // Start and end make the rows current: the start lies in the past, the end is the open date
    // that marks a version not yet replaced.
    const QString start = QStringLiteral("2000-01-01 00:00:00");
    const QString open = MivoDataBase::OpenEndDateText();
    const QVariant yes = MivoDataBase::DialectOf(conn.engine()).boolValue(true);
    // A fixed key, so the table must not hold a user 1 yet; the rows below refer to it.
    const int userId = 1;
    if (!conn.execute(QStringLiteral("INSERT INTO MivoUser (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, UserName, "
                                     "UserPassword, UserLanguage, UserEnable) VALUES (?, ?, ?, 0, ?, ?, 2, ?)"),
                      {userId, start, open, name.trimmed(), stored, yes}))
        return fail(conn.lastError() + QStringLiteral(" in MivoUser"));
    // Keys are counted within a table: the types 1, 2 and 3 get the rows 1, 2 and 3.
    int id = 0;
    for (int type : PermissionTypes) {
        if (!conn.execute(
                QStringLiteral("INSERT INTO MivoUserPermissions (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                               "MivoUserID, PermissionType, PermissionEnable) VALUES (?, ?, ?, 0, ?, ?, ?)"),
                {++id, start, open, userId, type, yes}))
            return fail(conn.lastError() + QStringLiteral(" in MivoUserPermissions"));
    }
    // Another table, so the keys start at 1 again. An empty menuItems writes no row here and still
    // succeeds.
    id = 0;
    for (int item : menuItems) {
        if (!conn.execute(QStringLiteral("INSERT INTO MivoUserMenu (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                         "MivoUserID, MivoMenuIndexID, MenuEnable) VALUES (?, ?, ?, 0, ?, ?, ?)"),
                          {++id, start, open, userId, item, yes}))
            return fail(conn.lastError() + QStringLiteral(" in MivoUserMenu"));
    }
    return true;
}

void Install()
{
    MivoDataBase::SetPasswordCheck(&MivoCommon::CheckPassword);
    MivoDataBase::SetFailedLoginStore(DatabaseFailedLoginStore());
    // A one-time password is replaced by one of the user's own before the login goes on.
    MivoDataBase::SetPasswordChangeRequest([](const QString &userId, const QString &userName) {
        // Runs inside the login. The properties are set before exec because that call returns when
        // the dialog is closed; a result other than Accepted is passed back as false, and the
        // login is then refused.
        MivoCommon::ShowMessage(QStringLiteral("ChooseOwnPassword"), Platform::vbInformation);
        frmMivoPassword form(QApplication::activeWindow());
        form.setProperty("Action", 2);
        form.setProperty("ID", userId);
        form.setProperty("UserName", userName);
        return form.exec() == QDialog::Accepted;
    });
    MivoForms::SetLoginFormFactory([]() -> QWidget * { return new frmMivoLogin; });
}

} // namespace MivoUsers
