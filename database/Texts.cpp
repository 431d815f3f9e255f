#include "database/Texts.h"

#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "database/Connections.h"

namespace MivoDataBase {

QString GetMessageText(const QString &key)
{
    ConnectionUse use(SystemIndex);
    if (!use.ok()) return QString();
    Db::Recordset rs;
    const QString sql = QStringLiteral("SELECT MessageText FROM MivoMessage WHERE Name = ? AND LanguageID = ?");
    if (!RunQuery(use.connection(), sql, rs, {key, static_cast<int>(CurrentLanguageID())})) {
        MivoCommon::ReportError(QStringLiteral("GetMessageText"), QString::number(use.connection()->lastErrorCode()),
                                use.connection()->lastError(), sql, false);
        return QString();
    }
    return rs.eof() ? QString() : rs.value(0).toString();
}

void InstallMessageLookup()
{
    MivoCommon::SetMessageLookup([](const QString &key) { return GetMessageText(key); });
}

} // namespace MivoDataBase
