/*
 * Answers whether the logged-in user may do something, through a chain that ends in one query: a
 * record kind becomes its commands, a command becomes the keys of its menu items, and the keys are
 * looked up among the user's enabled menu rows. A replaceable check can stand in for the command
 * part of that chain, while permissions go to the database regardless. A failed read stays apart
 * from a refusal all the way up, and the bool variants alone fold the two together.
 */
#include "shell/records/Rights.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"
#include "shell/records/RecordKinds.h"

#include <exception>

namespace MivoForms {

namespace {

// The keys of the menu items that run the command, as a list for IN (…);
// false when they could not be read.
bool ReadMenuItemKeys(const QString &command, QString &keys)
{
    keys.clear();
    const QString sql = QStringLiteral("SELECT ObjectID FROM MivoMenuIndex WHERE MenuName = ")
                        + MivoDataBase::QuoteText(command) + QStringLiteral(" ORDER BY ObjectID");
    Db::Recordset rs;
    // The menu index is read through SystemIndex but the user's menu through MainIndex, so the
    // keys travel between the two queries as text.
    if (!MivoDataBase::GetDBObjects(MivoDataBase::SystemIndex, {QStringLiteral("MivoMenuIndex")}, sql,
                                    MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs))
        return false;
    QStringList found;
    for (; !rs.eof(); rs.moveNext()) {
        const QString key = MivoDataBase::IDToSQL(MivoDataBase::GetFieldValue(rs.field(0), QString()));
        if (!key.isEmpty()) found << key;
    }
    keys = found.join(QStringLiteral(", "));
    return true;
}

CommandRightCheck &Override()
{
    // Built at the first call, so a check may be set however early the program does it. An empty
    // function means that the database decides.
    static CommandRightCheck check;
    return check;
}

// Whether a query of the main database finds a row; Unread when it fails.
RightAnswer AnyRow(const QString &table, const QString &sql)
{
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table}, sql, MivoCommon::EmptyDate(),
                                    MivoDataBase::ViewAtDate, rs))
        return RightAnswer::Unread;
    // The end of the rows is asked only of an open recordset; one that is not open counts as no
    // row.
    return rs.isOpen() && !rs.eof() ? RightAnswer::Granted : RightAnswer::Refused;
}

QString LoggedInUser()
{
    if (MivoDataBase::GetMainUserID().trimmed().isEmpty()) return QString();
    const QString user = MivoDataBase::IDToSQL(MivoDataBase::GetMainUserID());
    // A user key of 0 counts as nobody logged in, as a blank one does.
    return user == QStringLiteral("0") ? QString() : user;
}

RightAnswer DatabaseCommandRight(const QString &command)
{
    try {
        const QString user = LoggedInUser();
        if (user.isEmpty()) return RightAnswer::Refused;
        if (command.isEmpty()) return RightAnswer::Granted;
        QString items;
        if (!ReadMenuItemKeys(command, items)) return RightAnswer::Unread;
        // A command without menu items ends here, since an empty IN () would not be valid SQL.
        if (items.isEmpty()) return RightAnswer::Refused;
        return AnyRow(QStringLiteral("MivoUserMenu"),
                      QStringLiteral("SELECT MivoMenuIndexID FROM MivoUserMenu WHERE MivoUserID = ") + user
                          + QStringLiteral(" AND MenuEnable = ")
                          + MivoDataBase::BoolToSQL(QStringLiteral("True"), MivoDataBase::MainIndex)
                          + QStringLiteral(" AND MivoMenuIndexID IN (") + items + u')');
    } catch (...) {
        // An exception becomes Unread, so a broken read is not shown to the user as "NoRight".
        MivoCommon::ReportCaught("DatabaseCommandRight", false);
        return RightAnswer::Unread;
    }
}

} // namespace

QString MenuItemKeys(const QString &command)
{
    QString keys;
    ReadMenuItemKeys(command, keys);
    return keys;
}

void SetCommandRightCheck(CommandRightCheck check) { Override() = std::move(check); }

void ShowNoRight() { MivoCommon::ShowMessage(QStringLiteral("NoRight"), Platform::vbExclamation); }

bool ShowRightAnswer(RightAnswer answer)
{
    if (answer == RightAnswer::Refused) ShowNoRight();
    return answer == RightAnswer::Granted;
}

RightAnswer CommandRightAnswer(const QString &command)
{
    // The replacement knows only yes and no, so Unread cannot come from it.
    if (Override()) return Override()(command) ? RightAnswer::Granted : RightAnswer::Refused;
    return DatabaseCommandRight(command);
}

bool UserHasCommandRight(const QString &command) { return CommandRightAnswer(command) == RightAnswer::Granted; }

RightAnswer AnyCommandRightAnswer(const QStringList &commands)
{
    if (commands.isEmpty()) return CommandRightAnswer(QString());
    // One grant settles the answer at once. Otherwise an unread command outweighs the refusals,
    // whatever the order: Refused, Unread, Refused gives Unread, because the unread one might have
    // been the grant.
    RightAnswer answer = RightAnswer::Refused;
    for (const QString &command : commands) {
        const RightAnswer one = CommandRightAnswer(command);
        if (one == RightAnswer::Granted) return one;
        if (one == RightAnswer::Unread) answer = one;
    }
    return answer;
}

RightAnswer KindRightAnswer(int formType)
{
    const RecordKind *kind = FindRecordKind(formType);
    if (!kind) return RightAnswer::Refused;
    return AnyCommandRightAnswer(kind->commands);
}

bool UserHasKindRight(int formType) { return KindRightAnswer(formType) == RightAnswer::Granted; }

// Does not ask the replacement check, so the database is read even while one is set.
RightAnswer PermissionAnswer(qint32 permissionType)
{
    try {
        const QString user = LoggedInUser();
        if (user.isEmpty()) return RightAnswer::Refused;
        return AnyRow(QStringLiteral("MivoUserPermissions"),
                      QStringLiteral("SELECT PermissionEnable FROM MivoUserPermissions WHERE MivoUserID = ") + user
                          + QStringLiteral(" AND PermissionType = ") + QString::number(permissionType)
                          + QStringLiteral(" AND PermissionEnable = ")
                          + MivoDataBase::BoolToSQL(QStringLiteral("True"), MivoDataBase::MainIndex));
    } catch (...) {
        MivoCommon::ReportCaught("PermissionAnswer", false);
        return RightAnswer::Unread;
    }
}

} // namespace MivoForms
