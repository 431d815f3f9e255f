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

QString MenuItemKeys(const QString &command)
{
    const QString sql = QStringLiteral("SELECT ObjectID FROM MivoMenuIndex WHERE MenuName = ")
                        + MivoDataBase::QuoteText(command) + QStringLiteral(" ORDER BY ObjectID");
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::SystemIndex, {QStringLiteral("MivoMenuIndex")}, sql,
                                    MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs))
        return QString();
    QStringList keys;
    for (; !rs.eof(); rs.moveNext()) {
        const QString key = MivoDataBase::IDToSQL(MivoDataBase::GetFieldValue(rs.field(0), QString()));
        if (!key.isEmpty()) keys << key;
    }
    return keys.join(QStringLiteral(", "));
}

namespace {

CommandRightCheck &Override()
{
    static CommandRightCheck check;
    return check;
}

bool DatabaseCommandRight(const QString &command)
{
    try {
        if (MivoDataBase::GetMainUserID().trimmed().isEmpty()) return false;
        const QString user = MivoDataBase::IDToSQL(MivoDataBase::GetMainUserID());
        if (user.isEmpty()) return false;
        if (command.isEmpty()) return true;
        const QString items = MenuItemKeys(command);
        if (items.isEmpty()) return false;
        const QString sql = QStringLiteral("SELECT MivoMenuIndexID FROM MivoUserMenu WHERE MivoUserID = ") + user
                            + QStringLiteral(" AND MenuEnable = ")
                            + MivoDataBase::BoolToSQL(QStringLiteral("True"), MivoDataBase::MainIndex)
                            + QStringLiteral(" AND MivoMenuIndexID IN (") + items + u')';
        return MivoDataBase::GetCountBySQL(MivoDataBase::MainIndex, sql, {QStringLiteral("MivoUserMenu")},
                                           MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate)
               > 0;
    } catch (...) {
        return MivoCommon::ReportCaught("DatabaseCommandRight", false);
    }
}

} // namespace

void SetCommandRightCheck(CommandRightCheck check) { Override() = std::move(check); }

void ShowNoRight() { MivoCommon::ShowMessage(QStringLiteral("NoRight"), Platform::vbExclamation); }

bool UserHasCommandRight(const QString &command)
{
    return Override() ? Override()(command) : DatabaseCommandRight(command);
}

bool UserHasKindRight(int formType)
{
    const RecordKind *kind = FindRecordKind(formType);
    if (!kind) return false;
    if (kind->commands.isEmpty()) return UserHasCommandRight(QString());
    for (const QString &command : kind->commands)
        if (UserHasCommandRight(command)) return true;
    return false;
}

} // namespace MivoForms
