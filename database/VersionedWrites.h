#pragma once
// Writing versioned records inside the running database action: inserts
// with a new key, updates as new dated versions (a back-dated update splits
// the history), removals that close the current version. The writes never
// raise: a failure is recorded as the action's failure code, which turns the
// commit into a roll back.
//
// FieldValueArray: TextArray (0..3, 0..n): (1, i) field name, (2, i) value
// as text, (3, i) the operator of a condition. FieldValueTable: TextArray
// (0..m, 0..n): (f, 0) field names, (f, i) the values of record i, and (0, i)
// receives the new key of record i.
//
// Two workstations may write at once on a server database: keys come from
// the table's maximum under a per-table lock, and a record's current version
// is read and closed under a per-record lock, so that no key is given twice
// and no record gets two current versions.

#include "core/TextArray.h"
#include "platform/DbConnection.h"

#include <QDateTime>
#include <QString>

namespace MivoDataBase {

qint32 InsertDBObject(MivoCommon::TextArray &fields, const QString &table, const QDateTime &date, QString &newKey,
                      const QString &templateField, const QString &templateValue);
qint32 InsertDBSubObject(MivoCommon::TextArray &fields, const QString &table, const QDateTime &date, QString &newKey,
                         const QString &templateField, const QString &templateValue);
qint32 InsertMultipleDBObject(MivoCommon::TextArray &records, const QString &table, const QDateTime &date);
qint32 InsertMultipleDBSubObject(MivoCommon::TextArray &records, const QString &table, const QDateTime &date);

qint32 UpdateDBObject(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId, const QDateTime &date,
                      bool useClock);
qint32 UpdateDBObjectChecked(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                             const QDateTime &date, const QString &expectedValue, const QString &fieldName, bool useClock);
qint32 UpdateOneField(const QString &field, const QString &value, const QString &table, const QString &objectId,
                      const QDateTime &date, const QVariant &unused = {});
qint32 UpdateDBSubObject(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId, const QDateTime &date,
                         const MivoCommon::TextArray &conditions, bool useClock);
qint32 DeleteDBObject(const QString &table, const QString &objectId, const QDateTime &date);

// The table's largest ObjectID plus one (all rows counted), or "" on failure.
QString GetMaxID(const QString &table);
bool HasSystemFields(const MivoCommon::TextArray &fields);
bool HasSystemFieldsInRows(const MivoCommon::TextArray &records);

// The version of a record that an update supersedes, read and locked on the
// current connection. The stock-quantity changes read their quantities from
// it and write through WriteRecordVersion under the same lock.
struct RecordVersion {
    Db::Recordset row;      // the version, one row
    bool versioned = false; // the table keeps versions
    QDateTime versionDate;  // the start of the version the write makes
    QDateTime oldStart;
};
// 0, FailureNotFound (recorded) when no version is valid at the date, or a
// run-time error number (recorded as 1 and logged under the procedure).
// With useClock the version date is the server clock, moved past the start
// of the record's latest version so that versions never share a start.
qint32 LocateRecordVersion(const QString &table, const QString &objectId, const QDateTime &date, bool useClock,
                           RecordVersion &version, const QString &procedure);
// Writes the fields as the record's new version (or into the version in
// place when it began at the version date, or into the row of a table
// without versions). 0, 12 when a field value was refused, a failure code,
// or a run-time error number.
qint32 WriteRecordVersion(const MivoCommon::TextArray &fields, const QString &table, RecordVersion &version,
                          const QString &procedure);

// The same protocol on a given connection, inside its transaction; nothing
// is recorded or logged here. A failed statement answers
// StatementFailed and leaves its error in the connection.
inline constexpr qint32 StatementFailed = -1;
// The next key of the table under the table's lock ("" on failure).
QString NextObjectID(Db::Connection *conn, const QString &table);
// Locks the record and reads its version valid at the date; with a valid
// clock the version date is the clock (moved past the latest start) and the
// date is not used. 0, FailureNotFound or StatementFailed.
qint32 LocateVersionOn(Db::Connection *conn, const QString &table, qlonglong key, bool versioned, const QDateTime &date,
                       const QDateTime &clock, RecordVersion &version);
// 0, FailureFieldValue, FailureNotFound (the version is no longer valid) or
// StatementFailed.
qint32 WriteVersionOn(Db::Connection *conn, const MivoCommon::TextArray &fields, const QString &table, RecordVersion &version);

} // namespace MivoDataBase
