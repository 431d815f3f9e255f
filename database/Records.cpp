/*
 * Reads single records by key and copies whole query results into text arrays. GetDBObject takes a
 * connection for the given index, builds either a version query for a date or a plain query that
 * leaves out removed rows, and runs it into the caller's recordset. LoadDBArray gets its rows
 * through GetDBObjects and appends them as text, one array column per row.
 */
#include "database/Records.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "database/SqlLiterals.h"
#include "database/FieldText.h"
#include "common/ValueChecks.h"

namespace MivoDataBase {

bool GetDBObject(const QString &table, const QString &objectId, const QDateTime &date, int viewMode, int index,
                 Db::Recordset &out)
{
    // Closed first, so that no early return leaves the caller with an older result.
    out.close();
    ConnectionUse use(index);
    Db::Connection *conn = use.ok() ? use.connection() : nullptr;
    if (!conn) {
        MivoCommon::ReportError(QStringLiteral("GetDBObject"), QStringLiteral("3709"),
                                QStringLiteral("The connection cannot be used to perform this operation."), QString(),
                                false);
        return false;
    }
    // The date and the key are bound: one text per table and mode.
    QString sql;
    QVariantList params;
    if (MivoTableName(conn, table)) {
        QDateTime at = date;
        // An empty date falls back to the view date, and if that is empty too, to the server's
        // present time.
        if (MivoCommon::IsEmptyDate(at)) at = GetViewDate();
        if (MivoCommon::IsEmptyDate(at)) at = GetServerDate(false);
        sql = GetBoundVersionViewSQL(table, at, IDToSQL(objectId), viewMode, params); // never an unrestricted read
    } else {
        const QDateTime removed = Db::dbTextToDateTime(RemovedEndDateText());
        sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ObjectID = ") + BoundKey()
              + QStringLiteral(" AND ObjectEndDate > ") + DateToSQL(removed, true, true, index, true)
              + QStringLiteral(" ORDER BY ObjectID");
        // Text that is not a number converts to 0, so the key reaches the query as a number
        // whatever the caller passed.
        params << IDToSQL(objectId).toLongLong();
    }
    // An empty text means that no query could be built. It is not run, and the report then uses
    // error 5, because the connection's last error would belong to some earlier statement.
    if (sql.isEmpty() || !RunQuery(conn, sql, out, params)) {
        MivoCommon::ReportError(
            QStringLiteral("GetDBObject"), QString::number(sql.isEmpty() ? 5 : conn->lastErrorCode()),
            sql.isEmpty() ? QStringLiteral("Invalid procedure call or argument") : conn->lastError(), sql, false);
        out.close();
        return false;
    }
    out.moveFirst();
    return true;
}

namespace {

// Number types whose null is shown as "0"; a null of another type becomes an empty text.
bool DefaultsToZero(int type)
{
    return type == Db::adSmallInt || type == Db::adInteger || type == Db::adDouble || type == Db::adCurrency
           || type == Db::adDecimal;
}

} // namespace

bool LoadDBArray(int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                 MivoCommon::TextArray &target, bool reset, bool localDates, int viewMode)
{
    Db::Recordset rs;
    if (!GetDBObjects(index, tables, sql, date, viewMode, rs)) return false;
    // Returns before the target is touched: with no rows even a reset leaves the old contents in
    // place.
    if (!rs.isOpen() || rs.eof()) {
        rs.close();
        return false;
    }
    const int k = rs.fieldCount();
    // A first bound of 0 means the array has no width yet, so it is sized as if reset were asked
    // for.
    if (reset || target.UBound(1) == 0)
        target.ReDim(k, 0);
    else if (target.UBound(1) != k)
        return false; // an array of another width
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // Rows follow the last one: if the array holds 5, the first new row is 6.
        const int m = target.UBound(2) + 1;
        target.ReDimPreserve(k, m);
        for (int f = 0; f < k; ++f) {
            const Db::Field field = rs.field(f);
            if (Db::isDateType(field.type)) {
                const QDateTime d = Db::dbTextToDateTime(GetFieldValue(field, QString()));
                // Fields count from 0 in the result but from 1 in the array, hence f + 1.
                target(f + 1, m) =
                    localDates ? MivoCommon::FormatDateTimeText(d) : DateToSQL(d, false, true, index, false);
            } else {
                target(f + 1, m) = GetFieldValue(field, DefaultsToZero(field.type) ? QStringLiteral("0") : QString());
            }
        }
    }
    rs.close();
    return true;
}

} // namespace MivoDataBase
