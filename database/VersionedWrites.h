#pragma once
// Writing versioned records inside the running database action: inserts
// with a new key, updates as new dated versions (a back-dated update splits
// the history), removals that close the current version. The writes never
// raise: a failure is recorded as the action's failure code, which turns the
// commit into a roll back.
//
// Every value a write stores, in a new record or a changed one, is held to
// the condition its column is registered with (HeldColumns.h): the field
// writer refuses a value the condition refuses, with the condition's
// message naming the field, and nothing of the action is written.
//
// FieldValueArray: TextArray (0..3, 0..n): (1, i) field name, (2, i) value
// as text, (3, i) the operator of a condition. FieldValueTable: TextArray
// (0..m, 0..n): (f, 0) field names, (f, i) the values of record i, and (0, i)
// receives the new key of record i.
//
// Two workstations may write at once on a server database: keys come from
// the table's maximum (inside an action the key is reserved by its record
// lock; elsewhere the table is locked), and a record's current version is
// read and closed under a per-record lock, so that no key is given twice and
// no record gets two current versions. Inside an action the locks are taken
// in one order (see LockSet).
//
// The date of a new version is settled once the record's lock is held: the
// caller's date; else the action's date, or the clock for the writes that
// ask for it; and never earlier than the start of the record's latest
// version: a write that waited for another user's change comes after it.
// So no version starts before the one it follows, nor after the commit that
// writes it. A record changed again in the same action is changed in the
// version that action wrote. Two actions that change one record within the
// same second both keep their version: the earlier one closes a second
// before its own start, valid at no moment, but kept with its values and
// its user in the record's history.

#include "core/TextArray.h"
#include "database/FieldWriter.h"
#include "database/Transactions.h"
#include "platform/DbConnection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoDataBase {

qint32 InsertDBObject(MivoCommon::TextArray &fields, const QString &table, const QDateTime &date, QString &newKey,
                      const QString &templateField, const QString &templateValue);
qint32 InsertDBSubObject(MivoCommon::TextArray &fields, const QString &table, const QDateTime &date, QString &newKey,
                         const QString &templateField, const QString &templateValue);
qint32 InsertMultipleDBObject(MivoCommon::TextArray &records, const QString &table, const QDateTime &date);
qint32 InsertMultipleDBSubObject(MivoCommon::TextArray &records, const QString &table, const QDateTime &date);
// InsertMultipleDBObject of records whose values the caller holds typed
// (see TypedField): records[i][f] is the value of field names[f] of record
// i, stored as its text would be; keys[i] receives the new key of record i.
qint32 InsertTypedRecords(const QStringList &names, const std::vector<std::vector<QVariant>> &records,
                          const QString &table, const QDateTime &date, std::vector<qlonglong> &keys);
// The same of `count` records made as they go in: valuesOf(i) (i from 0, in
// order, each once) gives the values of record i, read before record i + 1
// is asked for (so that one room may hold each in turn).
qint32 InsertTypedRecords(const QStringList &names, size_t count,
                          const std::function<const std::vector<QVariant> &(size_t)> &valuesOf, const QString &table,
                          const QDateTime &date, std::vector<qlonglong> &keys);
// InsertMultipleDBObject of records that stay as they are: field
// `fixedField` of every record takes `fixedValue` instead of its own, and the
// new keys are not handed back.
qint32 InsertMultipleDBObjectWith(const MivoCommon::TextArray &records, const QString &table, const QDateTime &date,
                                  int fixedField, const QString &fixedValue);

qint32 UpdateDBObject(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                      const QDateTime &date, bool useClock);
// The same change written to many records of one table, as UpdateDBObject
// writes it to each at the action's date (a new version, the old one
// closed), in a few statements: the records' locks taken in one round trip,
// their latest versions read in one, closed in one, the new versions
// inserted in batches. A record the common case does not cover (a version
// this action wrote, one starting at or after the action's date, none
// current) and every record outside an action go through UpdateDBObject.
// 0, or the failure of the first record that failed.
qint32 UpdateDBObjects(const MivoCommon::TextArray &fields, const QString &table, const QStringList &objectIds);
// Many records of one table, each changed to values of its own: fields[i]
// written to objectIds[i] as UpdateDBObject writes it without a date, or,
// with a field name, as UpdateDBObjectChecked writes it only while that
// field still holds expected[i]. The same versions, history and failures
// as those single updates in the order given, in a few statements: the
// records' locks taken in one round trip, their latest versions read in
// one, closed in one, the new versions inserted in batches. Records named
// twice, and every record outside an action or of a table without
// versions, go through the single updates. 0, or the answer of the first
// record that failed.
qint32 UpdateDBObjectsEach(const std::vector<MivoCommon::TextArray> &fields, const QString &table,
                           const QStringList &objectIds, const QString &fieldName = QString(),
                           const QStringList &expected = QStringList());
// A record whose rows are written while its own version stays as it is:
// its table and key, and the procedure its failures are recorded under.
struct OwnerCheck {
    QString table, id, procedure;
};
// UpdateDBObjectsEach (without a field check) of rows of a record the
// action leaves unchanged: first the record is locked and located as
// LocateRecordVersion locates it without a date, and when no version of it
// is valid any more (another user removed it meanwhile) the action fails
// with that answer before any row is written. Inside an action on the
// server its lock goes with the rows' locks and its version is read with
// theirs, in the same round trip.
qint32 UpdateDBObjectsEachUnder(const OwnerCheck &owner, const std::vector<MivoCommon::TextArray> &fields,
                                const QString &table, const QStringList &objectIds);
qint32 UpdateDBObjectChecked(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                             const QDateTime &date, const QString &expectedValue, const QString &fieldName,
                             bool useClock);
qint32 UpdateOneField(const QString &field, const QString &value, const QString &table, const QString &objectId,
                      const QDateTime &date, const QVariant &unused = {});
qint32 UpdateDBSubObject(const MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                         const QDateTime &date, const MivoCommon::TextArray &conditions, bool useClock);
qint32 DeleteDBObject(const QString &table, const QString &objectId, const QDateTime &date);

// The table's largest ObjectID plus one (all rows counted), or "" on failure.
QString GetMaxID(const QString &table);
// Inside an action: reserves the keys of new records of several tables at
// once (counts[i] of tables[i]), in one round trip on the server however
// many tables there are, for the inserts of the action to take; a table the
// action already reserved keys of is left to its own inserts. True outside
// an action (nothing to do); false when the server failed (the action's
// failure code set, the cause logged).
bool ReserveActionKeys(const QStringList &tables, const std::vector<int> &counts);
// ReserveActionKeys sent ahead: on the server, inside an action whose
// statements go to the server together, the reservation goes with the
// action's next statement, in its round trip, and the ReserveActionKeys of
// the same tables and counts that follows takes its answers in without a
// round trip of its own (a failure of the reservation fails the statement
// it went with). In any other action on the server it runs now; on the
// embedded engine nothing is done (ReserveActionKeys reserves).
void ReserveActionKeysWithNext(const QStringList &tables, const std::vector<int> &counts);
bool HasSystemFields(const MivoCommon::TextArray &fields);
bool HasSystemFieldsInRows(const MivoCommon::TextArray &records);

// The version of a record that an update supersedes, read and locked on the
// current connection. The stock-quantity changes read their quantities from
// it and write through WriteRecordVersion under the same lock.
struct RecordVersion {
    Db::Recordset row;      // the version, one row
    bool versioned = false; // the table keeps versions
    bool inPlace = false;   // the write changes this version (or the row of a table without versions)
    qlonglong key = 0;
    QDateTime versionDate; // the start of the version the write makes
    QDateTime oldStart;
};

// How the date of a write is settled, on a given connection.
struct VersionRule {
    QDateTime date;                        // a date the caller gave (valid): the version starts there
    bool useClock = false;                 // else the clock of the write
    std::function<QDateTime()> clock;      // the server clock, read once the lock is held
    std::function<QDateTime()> actionDate; // else the action's date (unset: the clock)
    // A version this transaction wrote itself.
    std::function<bool(const QString &, qlonglong, const QDateTime &)> own;
    LockSet *locks = nullptr; // the transaction's locks (nullptr: each lock waited for)
};
// 0, FailureNotFound (recorded) when no version is valid at the date, or a
// run-time error number (recorded as 1 and logged under the procedure).
// With useClock the version date is the server clock, moved past the start
// of the record's latest version so that versions never share a start.
qint32 LocateRecordVersion(const QString &table, const QString &objectId, const QDateTime &date, bool useClock,
                           RecordVersion &version, const QString &procedure);
// LocateRecordVersion without a date of a record a form showed, while the
// version it showed (its MainID, `shownMainId`) is still the record's
// latest: the record is locked first, so that no other user's change comes
// in between this and the write. When another user changed or removed the
// record since it was read, `changed` is set and the answer is
// FailureNotFound, recorded as no failure of the action (the caller
// refuses the save); nothing is written either way.
qint32 LocateShownVersion(const QString &table, const QString &objectId, const QString &shownMainId,
                          RecordVersion &version, bool &changed);
// Writes the fields as the record's new version (or into the version in
// place when it began at the version date, or into the row of a table
// without versions). 0, 12 when a field value was refused, a failure code,
// or a run-time error number.
qint32 WriteRecordVersion(const MivoCommon::TextArray &fields, const QString &table, RecordVersion &version,
                          const QString &procedure);

// Many records of one table located as LocateRecordVersion locates each
// with no date, with the clock (useClock) or at the action's date, the keys
// all different: inside an action on a table that keeps versions, their
// locks taken in one round trip, the clock read once they are held (when
// it is needed) and the latest versions read in a few statements; else one
// by one. versions[i] and answers[i] (0 or FailureNotFound, not recorded:
// the caller records the one that counts) belong to objectIds[i]. 0, or a
// run-time failure (recorded).
qint32 LocateRecordVersions(const QString &table, const QStringList &objectIds, std::vector<RecordVersion> &versions,
                            std::vector<qint32> &answers, const QString &procedure, bool useClock = true);
// The same at the clock, for a write through WriteRecordVersions of every
// version located: where that write has the engine copy the versions into
// their successors (many of them on the embedded engine), they are read for
// the columns in `reads` and their own (MainID, ObjectID and the dates)
// only; else whole.
qint32 LocateRecordVersionsReading(const QString &table, const QStringList &objectIds, const QStringList &reads,
                                   std::vector<RecordVersion> &versions, std::vector<qint32> &answers,
                                   const QString &procedure);
// fields[i] written as the new version of versions[i], as
// WriteRecordVersion writes each: the superseded versions closed in a
// statement per version date, the new ones inserted in batches, a version
// changed in place by itself. 0, FailureFieldValue (recorded by the field
// writer; then nothing is written), FailureNotFound (recorded) or a
// run-time failure.
qint32 WriteRecordVersions(const std::vector<MivoCommon::TextArray> &fields, const QString &table,
                           std::vector<RecordVersion> &versions, const QString &procedure);
// The same of typed fields (see TypedField).
qint32 WriteRecordVersions(const std::vector<TypedFields> &fields, const QString &table,
                           std::vector<RecordVersion> &versions, const QString &procedure);

// The same protocol on a given connection, inside its transaction; nothing
// is recorded or logged here. A failed statement answers
// StatementFailed and leaves its error in the connection.
inline constexpr qint32 StatementFailed = -1;
// The next key of the table under the table's lock ("" on failure).
QString NextObjectID(Db::Connection *conn, const QString &table, LockSet *locks = nullptr);
// Locks the record, settles the version date by the rule and reads the
// version the write supersedes. 0, FailureNotFound or StatementFailed.
qint32 LocateVersionOn(Db::Connection *conn, const QString &table, qlonglong key, bool versioned,
                       const VersionRule &rule, RecordVersion &version);
// 0, FailureFieldValue, FailureNotFound (the version is no longer valid) or
// StatementFailed.
qint32 WriteVersionOn(Db::Connection *conn, const MivoCommon::TextArray &fields, const QString &table,
                      RecordVersion &version);

} // namespace MivoDataBase
