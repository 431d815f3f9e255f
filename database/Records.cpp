#include "database/Records.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "database/SqlLiterals.h"

namespace MivoDataBase {

bool GetDBObject(const QString &table, const QString &objectId, const QDateTime &date, int viewMode, int index, Db::Recordset &out)
{
    out.close();
    ConnectionUse use(index);
    Db::Connection *conn = use.ok() ? use.connection() : nullptr;
    if (!conn) {
        MivoCommon::ReportError(QStringLiteral("GetDBObject"), QStringLiteral("3709"),
                                QStringLiteral("The connection cannot be used to perform this operation."), QString(), false);
        return false;
    }
    QString sql;
    if (MivoTableName(conn, table)) {
        QDateTime at = date;
        if (MivoCommon::IsEmptyDate(at)) at = GetViewDate();
        if (MivoCommon::IsEmptyDate(at)) at = GetServerDate(false);
        sql = GetVersionViewSQL(table, at, IDToSQL(objectId), viewMode); // never an unrestricted read
    } else {
        const QDateTime removed = Db::dbTextToDateTime(RemovedEndDateText());
        sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ObjectID = ") + IDToSQL(objectId)
              + QStringLiteral(" AND ObjectEndDate > ") + DateToSQL(removed, true, true, index, true) + QStringLiteral(" ORDER BY ObjectID");
    }
    if (sql.isEmpty() || !RunQuery(conn, sql, out)) {
        MivoCommon::ReportError(QStringLiteral("GetDBObject"), QString::number(sql.isEmpty() ? 5 : conn->lastErrorCode()),
                                sql.isEmpty() ? QStringLiteral("Invalid procedure call or argument") : conn->lastError(), sql, false);
        out.close();
        return false;
    }
    out.moveFirst();
    return true;
}

} // namespace MivoDataBase
