/*
 * Reduces a read as of a date to text, a count or a yes/no answer. The readers fetch into a local
 * Recordset through GetDBObjects or GetDBObject, check how many rows came, and turn fields into
 * text with GetFieldValue. GetCountByTables builds on GetOneValueBySQL, which in turn builds on
 * GetOneRowValue, so the clearing and row checks there hold for all three. Trouble is answered
 * with a code, a default, zero or false.
 */
#include "database/Scalars.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "core/DayTexts.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Records.h"
#include "platform/MessagePresenter.h"

#include <QLocale>

namespace MivoDataBase {

namespace {

const QString MissingField =
    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");

// An empty key shows nothing, which lets GetCountByTables and other callers probe for a row
// without a message box.
void Warn(const QString &key)
{
    if (!key.isEmpty()) MivoCommon::ShowMessage(key, Platform::vbExclamation);
}

// A name that holds a stored date is shown as a local date.
QString NameText(const QString &text, bool timeFlag)
{
    // The text decides, not the column type: "Alpha" does not parse as a date and comes back
    // unchanged, while "2020-06-01 08:30:00" is reformatted.
    const QDateTime dt = Db::dbTextToDateTime(text);
    if (!dt.isValid()) return text;
    return LocalDateText(dt, timeFlag);
}

} // namespace

QString LocalDateText(const QDateTime &date, bool withTime)
{
    if (!date.isValid()) return QString();
    QString text = MivoCommon::ShortDateText(date.date());
    // Midnight counts as no time given, so 2020-06-01 00:00:00 yields the day alone even with
    // withTime set.
    if (withTime && date.time() != QTime(0, 0)) text += u' ' + QLocale().toString(date.time(), QLocale::LongFormat);
    return text;
}

int GetOneRowValue(int index, const QString &sql, const QStringList &tables, const QDateTime &date,
                   MivoCommon::TextList &values, const QString &noRowKey, const QString &manyRowsKey, bool localDates,
                   const QVariantList &params)
{
    // Cleared before the read, so an answer other than OneRow leaves nothing of the caller's
    // earlier values.
    values = MivoCommon::TextList();
    Db::Recordset rs;
    // A failed read has its own code and shows neither message, so a caller can tell it from an
    // empty result.
    if (!GetDBObjects(index, tables, sql, date, ViewAtDate, rs, params)) return NoResult;
    if (rs.recordCount() == 0) {
        Warn(noRowKey);
        return NoRow;
    }
    if (rs.recordCount() > 1) {
        Warn(manyRowsKey);
        return ManyRows;
    }
    rs.moveFirst();
    for (int f = 0; f < rs.fieldCount(); ++f) {
        const Db::Field field = rs.field(f);
        QString text = GetFieldValue(field, QString());
        // Here the column type decides, so a date kept in a text column stays as stored. Date text
        // that does not parse becomes empty.
        if (localDates && Db::isDateType(field.type)) text = LocalDateText(Db::dbTextToDateTime(text), true);
        values.append(text);
    }
    return OneRow;
}

QString GetOneValueBySQL(int index, const QString &sql, const QStringList &tables, const QDateTime &date,
                         const QString &noRowKey, const QString &manyRowsKey, const QString &defaultText,
                         bool localDates)
{
    MivoCommon::TextList values;
    // Slot 0 is the empty filler, so the first field is values[1], and the bound check covers a
    // row without fields. An empty first field is returned as it is; defaultText stands in only
    // when there is no single row to read.
    if (GetOneRowValue(index, sql, tables, date, values, noRowKey, manyRowsKey, localDates) == OneRow
        && values.UBound() >= 1)
        return values[1];
    return defaultText;
}

QString GetAggregateValue(int index, const QString &table, const QString &field, const QDateTime &date, int kind,
                          const QString &condition, const QString &defaultText)
{
    // The order must follow AggregateKind, whose values start at 1: AggregateSum is 5 and reads
    // functions[4].
    static const char *const functions[] = {"MIN", "MAX", "AVG", "COUNT", "SUM"};
    // Must come before the lookup below: kind 0 would index -1 and kind 6 would index 5, both
    // outside the array.
    if (kind < AggregateMin || kind > AggregateSum) return defaultText;
    // The parts are joined as given, so "*" works as the field for COUNT, and a condition needs
    // its own leading space to stay apart from the table name.
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(functions[kind - 1]) + QStringLiteral(" (") + field
                        + QStringLiteral(") AS AggregateResult FROM ") + table + condition;
    // An aggregate over no rows is NULL; it answers the default on both
    // engines (SQLite gives such a column no type to read a "0" from).
    Db::Recordset rs;
    if (!GetDBObjects(index, {table}, sql, date, ViewAtDate, rs) || rs.recordCount() != 1 || rs.fieldCount() < 1)
        return defaultText;
    const Db::Field result = rs.field(0);
    if (result.isNull() || Db::isDateType(result.type)) return defaultText; // a date is not a number
    const QString value = GetFieldValue(result, QString());
    // Catches what the type check lets through, such as the MIN of a text column.
    return MivoCommon::IsProgramNumber(value) ? value : defaultText;
}

QString GetOneFieldDBObject(int index, const QString &table, const QString &field, const QString &objectId,
                            const QDateTime &date, const QString &defaultText, const QString &noRowKey,
                            const QString &manyRowsKey)
{
    Db::Recordset rs;
    // A failed read answers an empty string; defaultText is kept for reads that worked but gave no
    // usable value.
    if (!GetDBObject(table, objectId, date, ViewAtDate, index, rs)) return QString();
    if (rs.recordCount() == 0) {
        Warn(noRowKey);
        return defaultText;
    }
    if (rs.recordCount() > 1) {
        Warn(manyRowsKey);
        return defaultText;
    }
    // Checked before the field is fetched by name. The absence goes to the error log and the
    // caller still gets the default.
    if (!rs.hasField(field)) {
        MivoCommon::ReportError(QStringLiteral("GetOneFieldDBObject"), QStringLiteral("3265"), MissingField, QString(),
                                false);
        return defaultText;
    }
    rs.moveFirst();
    return GetFieldValue(rs.field(field), defaultText);
}

// Counts the rows returned, not a value in them: a plain SELECT COUNT(*) would answer 1 here, and
// belongs in GetCountByTables instead.
qint32 GetCountBySQL(int index, const QString &sql, const QStringList &tables, const QDateTime &date, int viewMode)
{
    Db::Recordset rs;
    if (!GetDBObjects(index, tables, sql, date, viewMode, rs)) return 0;
    return rs.recordCount();
}

qint32 GetCountByTables(int index, const QStringList &tables, const QDateTime &date, const QString &countSql)
{
    QString sql = countSql;
    if (sql.isEmpty()) {
        // A statement can be built for exactly one named table; with two, nothing says how to join
        // them, so the answer is 0.
        if (tables.size() != 1 || tables[0].isEmpty()) return 0;
        sql = QStringLiteral("SELECT COUNT(*) FROM ") + tables[0];
    }
    // Both message keys are empty, so a query with no row or several quietly becomes "0".
    const QString value = GetOneValueBySQL(index, sql, tables, date, QString(), QString(), QStringLiteral("0"), true);
    bool ok = false;
    const double number = MivoCommon::NumericValue(value, &ok);
    // The range is tested while the number is still a double, because casting one that does not
    // fit qint32 is undefined: 3000000000 answers 0.
    if (!ok || number < -2147483648.0 || number > 2147483647.0) return 0;
    return static_cast<qint32>(MivoCommon::RoundHalfEven(number));
}

bool GetNumberNameByObjectID(const QString &table, const QString &objectId, const QDateTime &date, QString &number,
                             QString &name, const QString &numberField, const QString &nameField, bool timeFlag)
{
    // Emptied before the first check, so a false answer leaves no number or name from an earlier
    // call.
    number.clear();
    name.clear();
    // The key "0" means no record, like an empty one, and is refused without a read.
    if (objectId.isEmpty() || objectId == QStringLiteral("0") || table.isEmpty()) return false;
    Db::Recordset rs;
    if (!GetDBObject(table, objectId, date, ViewAtDate, MainIndex, rs) || rs.eof()) return false;
    // Both fields are checked before either is read, so the caller gets the pair or nothing.
    if (!rs.hasField(nameField) || !rs.hasField(numberField)) {
        MivoCommon::ReportError(QStringLiteral("GetNumberNameByObjectID"), QStringLiteral("3265"), MissingField,
                                QString(), false);
        return false;
    }
    name = NameText(GetFieldValue(rs.field(nameField), QString()), timeFlag);
    number = GetFieldValue(rs.field(numberField), QString());
    return true;
}

bool GetNumberNameBySQL(const QString &sql, const QStringList &tables, const QDateTime &date, QString &key,
                        QString &number, QString &name, const QString &keyField, const QString &numberField,
                        const QString &nameField, bool timeFlag)
{
    number.clear();
    name.clear();
    if (sql.isEmpty()) return false;
    Db::Recordset rs;
    // Several rows are no error here: the first is taken, so the query's ORDER BY decides which
    // record is shown.
    if (!GetDBObjects(MainIndex, tables, sql, date, ViewAtDate, rs) || rs.eof()) return false;
    if (!rs.hasField(keyField) || !rs.hasField(nameField) || !rs.hasField(numberField)) {
        MivoCommon::ReportError(QStringLiteral("GetNumberNameBySQL"), QStringLiteral("3265"), MissingField, QString(),
                                false);
        return false;
    }
    // Assigned only once a row with all three fields is found; after a false answer key still
    // holds what the caller put there.
    key = GetFieldValue(rs.field(keyField), QString());
    name = NameText(GetFieldValue(rs.field(nameField), QString()), timeFlag);
    number = GetFieldValue(rs.field(numberField), QString());
    return true;
}

} // namespace MivoDataBase
