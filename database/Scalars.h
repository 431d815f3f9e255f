#pragma once
// Single values read as of a date: one row's fields, one field of a record,
// counts and aggregates, a record's number and name.

#include "core/TextArray.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace MivoDataBase {

enum OneRowAnswer : int { OneRow = 0, NoRow = 1, ManyRows = 2, NoResult = 11 };
enum AggregateKind : int { AggregateMin = 1, AggregateMax = 2, AggregateAvg = 3, AggregateCount = 4, AggregateSum = 5 };

// Runs the query (view mode 1) and insists on exactly one row: its fields go
// to values[1..] (values[0] empty). No row / more rows show the given message
// key (when not empty) with the exclamation icon. localDates gives date
// fields in the platform's local form. Answers an OneRowAnswer code.
int GetOneRowValue(int index, const QString &sql, const QStringList &tables, const QDateTime &date,
                   MivoCommon::TextList &values, const QString &noRowKey, const QString &manyRowsKey, bool localDates,
                   const QVariantList &params = {});
// The first field of the single row, else the default.
QString GetOneValueBySQL(int index, const QString &sql, const QStringList &tables, const QDateTime &date,
                         const QString &noRowKey, const QString &manyRowsKey, const QString &defaultText,
                         bool localDates);
// MIN/MAX/AVG/COUNT/SUM of the field over the table with the condition text
// appended as written (e.g. " WHERE …"); the default when it is not a
// number (a date, or NULL over no rows).
QString GetAggregateValue(int index, const QString &table, const QString &field, const QDateTime &date, int kind,
                          const QString &condition, const QString &defaultText);
// One field of the record with the key; the default when there is no single
// row or the value is empty.
QString GetOneFieldDBObject(int index, const QString &table, const QString &field, const QString &objectId,
                            const QDateTime &date, const QString &defaultText, const QString &noRowKey,
                            const QString &manyRowsKey);
// The number of rows of the query in the view mode (0 on failure).
qint32 GetCountBySQL(int index, const QString &sql, const QStringList &tables, const QDateTime &date, int viewMode);
// COUNT(*) of the one listed table when countSql is empty; else countSql's value.
qint32 GetCountByTables(int index, const QStringList &tables, const QDateTime &date, const QString &countSql);
// The number and name of a record (main database). A name that is a date is
// given in the local form, with its time when timeFlag is set.
bool GetNumberNameByObjectID(const QString &table, const QString &objectId, const QDateTime &date, QString &number,
                             QString &name, const QString &numberField, const QString &nameField, bool timeFlag);
// The same for the first row of a query; key gets its key field (it is not
// cleared beforehand).
bool GetNumberNameBySQL(const QString &sql, const QStringList &tables, const QDateTime &date, QString &key,
                        QString &number, QString &name, const QString &keyField, const QString &numberField,
                        const QString &nameField, bool timeFlag);

// The platform's local text of a date: the day as every form shows it
// (ShortDateText, core/DayTexts.h), and the time when it is not midnight and
// withTime is set.
QString LocalDateText(const QDateTime &date, bool withTime);

} // namespace MivoDataBase
