#include "users/UserSave.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "database/TextRules.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/Sodium.h"
#include "shell/records/Rights.h"

#include <exception>
#include <map>

namespace MivoUsers {

namespace {

using MivoDataBase::MainIndex;

const QString WriteFailed = QStringLiteral("UserRightsNotSaved");

// A current row of the user: its key and the two columns read.
struct StoredRow {
    QString id;
    int item = 0;
    QString value;
    bool used = false;
};

// The user's current rows of the table (key column, value column), in the order asked.
bool ReadRows(const QString &table, const QString &userId, const QString &keyColumn, const QString &valueColumn,
              const QString &order, std::vector<StoredRow> &rows)
{
    const QString user = MivoDataBase::IDToSQL(userId);
    if (user.isEmpty()) return false;
    const QString sql = QStringLiteral("SELECT ObjectID, ") + keyColumn + QStringLiteral(", ") + valueColumn
                        + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE MivoUserID = ") + user
                        + QStringLiteral(" ORDER BY ") + order;
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MainIndex, {table}, sql, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({MivoDataBase::GetFieldValue(rs.field(0), QString()),
                        MivoDataBase::GetFieldValue(rs.field(1), QStringLiteral("0")).toInt(),
                        MivoDataBase::GetFieldValue(rs.field(2), QString())});
    return true;
}

bool IsTrue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n != 0;
}

QString BoolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// One flag per key: changed rows get a new version, missing ones are
// inserted together.
QString WriteFlags(const QString &table, const QString &keyColumn, const QString &flagColumn, const QString &userId,
                   const std::vector<std::pair<int, bool>> &flags, bool newUser)
{
    std::vector<StoredRow> stored;
    if (!newUser && !ReadRows(table, userId, keyColumn, flagColumn, QStringLiteral("ObjectID"), stored))
        return WriteFailed;
    std::map<int, StoredRow *> byKey;
    for (StoredRow &row : stored) byKey.emplace(row.item, &row); // the first row of a key counts
    std::vector<std::pair<int, bool>> missing;
    for (const auto &[key, on] : flags) {
        const auto found = byKey.find(key);
        if (found == byKey.end()) {
            missing.emplace_back(key, on);
            continue;
        }
        if (IsTrue(found->second->value) == on) continue;
        MivoCommon::TextArray fields(3, 2);
        fields(1, 1) = QStringLiteral("MivoUserID");
        fields(2, 1) = userId;
        fields(1, 2) = flagColumn;
        fields(2, 2) = BoolText(on);
        if (MivoDataBase::UpdateDBObject(fields, table, found->second->id, MivoCommon::EmptyDate(), false) != 0)
            return WriteFailed;
    }
    if (missing.empty()) return QString();
    MivoCommon::TextArray records(3, static_cast<int>(missing.size()));
    records(1, 0) = QStringLiteral("MivoUserID");
    records(2, 0) = keyColumn;
    records(3, 0) = flagColumn;
    for (int i = 0; i < static_cast<int>(missing.size()); ++i) {
        records(1, i + 1) = userId;
        records(2, i + 1) = QString::number(missing[i].first);
        records(3, i + 1) = BoolText(missing[i].second);
    }
    return MivoDataBase::InsertMultipleDBObject(records, table, MivoCommon::EmptyDate()) == 0 ? QString() : WriteFailed;
}

} // namespace

QString WriteUserMenu(const QString &userId, const std::vector<std::pair<int, bool>> &menu, bool newUser)
{
    return WriteFlags(QStringLiteral("MivoUserMenu"), QStringLiteral("MivoMenuIndexID"), QStringLiteral("MenuEnable"),
                      userId, menu, newUser);
}

QString WriteUserPermissions(const QString &userId, const std::vector<std::pair<int, bool>> &permissions, bool newUser)
{
    return WriteFlags(QStringLiteral("MivoUserPermissions"), QStringLiteral("PermissionType"),
                      QStringLiteral("PermissionEnable"), userId, permissions, newUser);
}

QString WriteUserToolbar(const QString &userId, const std::vector<int> &toolbar, bool newUser)
{
    const QString table = QStringLiteral("MivoUserToolbar");
    std::vector<StoredRow> stored;
    if (!newUser
        && !ReadRows(table, userId, QStringLiteral("MivoMenuIndexID"), QStringLiteral("OrderRow"),
                     QStringLiteral("OrderRow"), stored))
        return WriteFailed;
    // Entries no longer listed go first, so that no two current entries share a position.
    std::vector<std::pair<int, int>> added; // position, item
    std::vector<std::pair<StoredRow *, int>> kept;
    for (int i = 0; i < static_cast<int>(toolbar.size()); ++i) {
        StoredRow *row = nullptr;
        for (StoredRow &candidate : stored)
            if (!candidate.used && candidate.item == toolbar[i]) {
                row = &candidate;
                break;
            }
        if (row) {
            row->used = true;
            kept.emplace_back(row, i + 1);
        } else {
            added.emplace_back(i + 1, toolbar[i]);
        }
    }
    for (const StoredRow &row : stored)
        if (!row.used && MivoDataBase::DeleteDBObject(table, row.id, MivoCommon::EmptyDate()) != 0) return WriteFailed;
    for (const auto &[row, position] : kept) {
        MivoCommon::TextArray fields(3, 1);
        fields(1, 1) = QStringLiteral("OrderRow");
        fields(2, 1) = QString::number(position);
        if (MivoDataBase::UpdateDBObject(fields, table, row->id, MivoCommon::EmptyDate(), false) != 0)
            return WriteFailed;
    }
    if (added.empty()) return QString();
    MivoCommon::TextArray records(3, static_cast<int>(added.size()));
    records(1, 0) = QStringLiteral("MivoUserID");
    records(2, 0) = QStringLiteral("MivoMenuIndexID");
    records(3, 0) = QStringLiteral("OrderRow");
    for (int i = 0; i < static_cast<int>(added.size()); ++i) {
        records(1, i + 1) = userId;
        records(2, i + 1) = QString::number(added[i].second);
        records(3, i + 1) = QString::number(added[i].first);
    }
    return MivoDataBase::InsertMultipleDBObject(records, table, MivoCommon::EmptyDate()) == 0 ? QString() : WriteFailed;
}

QString CheckAdministratorLeft(const QString &deletedId)
{
    const QString items = MivoForms::MenuItemKeys(QStringLiteral("Users"));
    if (items.isEmpty()) return QStringLiteral("LastAdministrator");
    const QString yes = MivoDataBase::BoolToSQL(QStringLiteral("True"), MainIndex);
    // A record removed in this action may still be read as current within its second.
    const QString deleted = MivoDataBase::IDToSQL(deletedId);
    const QString sql = QStringLiteral("SELECT MivoUser.ObjectID FROM MivoUser INNER JOIN MivoUserMenu ON "
                                       "MivoUser.ObjectID = MivoUserMenu.MivoUserID WHERE MivoUser.UserEnable = ")
                        + yes + QStringLiteral(" AND MivoUserMenu.MenuEnable = ") + yes
                        + QStringLiteral(" AND MivoUserMenu.MivoMenuIndexID IN (") + items + u')'
                        + (deleted.isEmpty() ? QString() : QStringLiteral(" AND MivoUser.ObjectID <> ") + deleted);
    const qint32 count =
        MivoDataBase::GetCountBySQL(MainIndex, sql, {QStringLiteral("MivoUser"), QStringLiteral("MivoUserMenu")},
                                    MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate);
    return count > 0 ? QString() : QStringLiteral("LastAdministrator");
}

qint32 CountOtherUsersNamed(const QString &name, const QString &exceptId)
{
    // No stored name holds a zero byte or a character the database's
    // character set does not have (the writes refuse such a text, naming the
    // field): nobody has it, and its write says why not.
    bool unasked = false;
    if (name.contains(QChar(0)) || !MivoDataBase::DatabaseHoldsText(name, &unasked)) return 0;
    // Name and key bound: the server keeps one statement for every name.
    QString sql = QStringLiteral("SELECT MivoUser.UserName FROM MivoUser WHERE MivoUser.UserName = ?");
    QVariantList params{name};
    const QString except = MivoDataBase::IDToSQL(exceptId);
    if (!except.isEmpty()) {
        sql += QStringLiteral(" AND MivoUser.ObjectID <> ") + MivoDataBase::BoundKey();
        params << except.toLongLong();
    }
    try {
        Db::Recordset rs;
        if (!MivoDataBase::GetDBObjects(MainIndex, {QStringLiteral("MivoUser")}, sql, MivoCommon::EmptyDate(),
                                        MivoDataBase::ViewAtDate, rs, params))
            return unasked && MivoDataBase::LookupRefusedText(QStringLiteral("MivoUser"), QStringLiteral("UserName"))
                       ? 0
                       : -1;
        qint32 count = 0;
        for (; !rs.eof(); rs.moveNext()) ++count;
        return count;
    } catch (...) {
        return MivoCommon::ReportCaught("CountOtherUsersNamed", -1);
    }
}

MivoForms::RecordSave UserSave(const UserRights &rights, const QString &id)
{
    MivoForms::RecordSave save(UserFormType);
    // A new user gets a row of every menu item, permission and toolbar entry.
    save.SetNewRowKeys(
        {QStringLiteral("MivoUserMenu"), QStringLiteral("MivoUserPermissions"), QStringLiteral("MivoUserToolbar")},
        {static_cast<int>(rights.menu.size()), static_cast<int>(rights.permissions.size()),
         static_cast<int>(rights.toolbar.size())});
    // A name is refused when another user has it, on an update as well: the
    // login looks users up by name.
    save.AddCheck([id](qint32 action, const MivoForms::RecordValues &values) {
        const QString name = values.Value(QStringLiteral("UserName"));
        if (name.isEmpty()) return QStringList{QStringLiteral("EnterUserName")};
        const qint32 count = CountOtherUsersNamed(name, action == 2 ? id : QString());
        if (count < 0) return QStringList{QStringLiteral("NumberCheckFailed")};
        return count > 0 ? QStringList{QStringLiteral("ExistingUser")} : QStringList{};
    });
    save.AddWriter([rights](qint32 action, const QString &id) {
        if (action == 3) return QString();
        // A new key has no rows yet: nothing to compare with.
        const bool newUser = action == 1;
        // A new user's rows are only inserted, and nothing of the save reads
        // them: on the server they go with the action's next statement, and
        // one refused there is refused as when its insert fails at once.
        if (newUser) MivoDataBase::SendInsertedRowsWithNext(WriteFailed);
        QString failure = WriteUserMenu(id, rights.menu, newUser);
        if (failure.isEmpty()) failure = WriteUserPermissions(id, rights.permissions, newUser);
        if (failure.isEmpty()) failure = WriteUserToolbar(id, rights.toolbar, newUser);
        return failure;
    });
    // Adding a user takes nobody's right away.
    save.AddWriter([](qint32 action, const QString &id) {
        return action == 1 ? QString() : CheckAdministratorLeft(action == 3 ? id : QString());
    });
    return save;
}

QString GenerateOneTimePassword()
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    if (!Platform::SodiumReady()) return QString();
    QString out;
    for (int i = 0; i < 12; ++i) out += QLatin1Char(alphabet[Platform::RandomBelow(sizeof alphabet - 1)]);
    return out;
}

} // namespace MivoUsers
