#include "database/StockQuantity.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlLiterals.h"
#include "database/TextRules.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"

#include <QSet>
#include <exception>
#include <optional>

namespace MivoDataBase {

namespace {

// Where a stock table's rows hold their rest and total, found once for the
// rows of one read (the versions of one table share their columns) rather
// than by name at every row.
struct QuantityColumns {
    explicit QuantityColumns(const Db::Recordset &rows)
        : rest(rows.fieldIndex(QStringLiteral("RestQuantity"))), total(rows.fieldIndex(QStringLiteral("TotalQuantity")))
    {
    }
    int rest;
    int total;
};

Currency Quantity(const Db::Recordset &row, int column)
{
    const QVariant v = row.value(column);
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
    Currency c;
    return Currency::parse(GetFieldValue(row.field(column), QStringLiteral("0")), c) ? c : Currency();
}

// A quantity stored beyond what the amount type holds (an import or another
// program may store one) is read as its text: no change is reckoned from
// it. The change is refused naming the field; 0 when the quantities read.
qint32 UnreadQuantity(const Db::Recordset &row, const QuantityColumns &columns, const QString &table)
{
    for (const int column : {columns.rest, columns.total}) {
        const QVariant v = row.value(column);
        Currency c;
        if (v.isNull() || v.metaType() == QMetaType::fromType<Currency>()
            || Currency::parse(GetFieldValue(row.field(column), QStringLiteral("0")), c))
            continue;
        const QString name = column == columns.rest ? QStringLiteral("RestQuantity") : QStringLiteral("TotalQuantity");
        RecordTextRefusal(FailureAmountTooLarge, table, name);
        return FailureAmountTooLarge;
    }
    return FailureNone;
}

// The quantity as the writer is handed one: the canonical text.
QString QuantityText(Currency value) { return value.toString(); }

void AppendField(MivoCommon::TextArray &fields, const QString &name, const QString &value)
{
    if (fields.UBound(1) < 2) {
        // Too narrow to hold names and values: widen, keeping what it held.
        MivoCommon::TextArray wider(3, fields.UBound(2));
        for (int c = 0; c <= fields.UBound(1); ++c)
            for (int r = 0; r <= fields.UBound(2); ++r) wider(c, r) = fields(c, r);
        fields = wider;
    }
    const int at = fields.UBound(2) + 1;
    fields.ReDimPreserve(fields.UBound(1), at);
    fields(1, at) = name;
    fields(2, at) = value;
}

// The text the date column gets (empty without a date column). The empty
// date reads "0100-01-01", which the field writer turns into the version's
// date.
QString DateColumnText(const QString &dateColumn, const QDateTime &date)
{
    if (dateColumn.isEmpty()) return QString();
    return DateToSQL(MivoCommon::IsEmptyDate(date) ? MivoCommon::EmptyDate() : date, false, true, MainIndex, false);
}

qint32 Refuse(qint32 code)
{
    SetDBActionFailureCode(code);
    return code;
}

// The moved quantity and the new rest (and the date column, when named,
// with its text of DateColumnText) added to the fields.
void AppendQuantities(MivoCommon::TextArray &fields, Currency quantity, Currency rest, const QString &dateColumn,
                      const QString &dateText)
{
    AppendField(fields, QStringLiteral("Quantity"), QuantityText(quantity));
    AppendField(fields, QStringLiteral("RestQuantity"), QuantityText(rest));
    if (!dateColumn.isEmpty()) AppendField(fields, dateColumn, dateText);
}

// The fields with the moved quantity and the new rest (and the date column,
// when named, with its text of DateColumnText) after them, as
// AppendQuantities adds them: the quantities handed over typed, with no
// text made of them to be read back.
TypedFields TypedWithQuantities(const MivoCommon::TextArray &fields, Currency quantity, Currency rest,
                                const QString &dateColumn, const QString &dateText)
{
    TypedFields out;
    out.reserve(static_cast<size_t>(std::max(0, fields.UBound(2))) + 3);
    if (fields.UBound(1) >= 1)
        for (int r = 1; r <= fields.UBound(2); ++r)
            out.push_back({fields(1, r), fields.UBound(1) >= 2 ? fields(2, r) : QString()});
    out.push_back({QStringLiteral("Quantity"), QVariant::fromValue(quantity)});
    out.push_back({QStringLiteral("RestQuantity"), QVariant::fromValue(rest)});
    if (!dateColumn.isEmpty()) out.push_back({dateColumn, dateText});
    return out;
}

// Writes them as the version that supersedes the one read.
qint32 WriteQuantities(MivoCommon::TextArray &fields, const QString &table, RecordVersion &version, Currency quantity,
                       Currency rest, const QString &dateColumn, const QDateTime &date, const QString &procedure)
{
    AppendQuantities(fields, quantity, rest, dateColumn, DateColumnText(dateColumn, date));
    return WriteRecordVersion(fields, table, version, procedure);
}

// The change tested against the row's rest and total: 0 with the moved
// quantity and the new rest, or the refusal's code (not recorded).
qint32 Settle(const Db::Recordset &row, const QuantityColumns &columns, Currency amount, bool cancel, bool totalTest,
              bool resetToTotal, Currency &quantity, Currency &newRest)
{
    const Currency rest = Quantity(row, columns.rest);
    const Currency total = Quantity(row, columns.total);
    const Currency zero;
    if (amount == zero) return FailureZeroQuantity;
    if (cancel) {
        if (rest == zero) return FailureNoQuantityForCancel;
        if (totalTest && total != rest) return FailureTotalAndRest;
    } else if (amount < zero && -amount > rest) {
        return FailureNotEnoughQuantity;
    }
    quantity = cancel ? -rest : amount;
    newRest = cancel ? zero : rest + amount;
    if (resetToTotal) {
        quantity = total - rest;
        newRest = total;
    }
    return FailureNone;
}

// A failure no test foresaw: the action's code set, the failure reported.
qint32 RunTimeFailure(const QString &procedure, const std::exception &e)
{
    SetDBActionFailureCode(FailureRunTime);
    MivoCommon::ReportError(procedure, QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), false);
    return 5;
}

} // namespace

qint32 ChangeDBStockQuantityArray(int, MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                                  const QDateTime &date, Currency amount, const QString &dateColumn, bool cancel,
                                  bool totalTest, bool resetToTotal)
{
    const QString procedure = QStringLiteral("ChangeDBStockQuantityArray");
    try {
        // The version read is the one the change supersedes, locked until the
        // action ends: the rest cannot change between the test and the write.
        RecordVersion version;
        const qint32 located = LocateRecordVersion(table, objectId, date, true, version, procedure);
        if (located != FailureNone) return located;
        const QuantityColumns columns(version.row);
        if (const qint32 unread = UnreadQuantity(version.row, columns, table)) return unread;
        Currency quantity, rest;
        if (const qint32 refused =
                Settle(version.row, columns, amount, cancel, totalTest, resetToTotal, quantity, rest))
            return Refuse(refused);
        return WriteQuantities(fields, table, version, quantity, rest, dateColumn, date, procedure);
    } catch (const std::exception &e) {
        return RunTimeFailure(procedure, e);
    }
}

qint32 ChangeDBStockQuantities(const QString &table, const std::vector<StockQuantityChange> &changes,
                               const QString &dateColumn)
{
    const QString procedure = QStringLiteral("ChangeDBStockQuantities");
    try {
        // Runs of changes that name each record once, in their order: a
        // record named again is changed in the version the run before wrote.
        const QString dateText = DateColumnText(dateColumn, MivoCommon::EmptyDate());
        size_t from = 0;
        while (from < changes.size()) {
            QStringList ids;
            QSet<QString> named;
            size_t to = from;
            for (; to < changes.size(); ++to) {
                const QString key = IDToSQL(changes[to].objectId);
                if (named.contains(key)) break;
                named.insert(key);
                ids << changes[to].objectId;
            }
            std::vector<RecordVersion> versions;
            std::vector<qint32> answers;
            // Only the quantities are read of the versions (where the engine
            // copies them into their successors).
            if (const qint32 failed = LocateRecordVersionsReading(
                    table, ids, {QStringLiteral("RestQuantity"), QStringLiteral("TotalQuantity")}, versions, answers,
                    procedure))
                return failed;
            // Tested in their order: the first refusal answers.
            std::vector<TypedFields> written;
            written.reserve(versions.size());
            std::optional<QuantityColumns> columns;
            for (size_t i = 0; i < versions.size(); ++i) {
                if (answers[i] != FailureNone) return Refuse(answers[i]);
                if (!columns) columns.emplace(versions[i].row);
                if (const qint32 unread = UnreadQuantity(versions[i].row, *columns, table)) return unread;
                Currency quantity, rest;
                if (const qint32 refused = Settle(versions[i].row, *columns, changes[from + i].amount, false, false,
                                                  false, quantity, rest))
                    return Refuse(refused);
                written.push_back(TypedWithQuantities(changes[from + i].fields, quantity, rest, dateColumn, dateText));
            }
            if (const qint32 failed = WriteRecordVersions(written, table, versions, procedure)) return failed;
            from = to;
        }
        return FailureNone;
    } catch (const std::exception &e) {
        return RunTimeFailure(procedure, e);
    }
}

qint32 ChangeDBQuantity(int index, const QString &table, const QString &objectId, const QDateTime &date,
                        const QString &dateColumn, bool totalTest)
{
    MivoCommon::TextArray fields(3, 0);
    return ChangeDBStockQuantityArray(index, fields, table, objectId, date, Currency::fromInt(1), dateColumn, true,
                                      totalTest, false);
}

qint32 AddDBStockQuantityArray(int, MivoCommon::TextArray &fields, const QString &table, const QString &objectId,
                               const QDateTime &date, Currency amount, const QString &dateColumn)
{
    const QString procedure = QStringLiteral("AddDBStockQuantityArray");
    try {
        RecordVersion version;
        const qint32 located = LocateRecordVersion(table, objectId, date, true, version, procedure);
        if (located != FailureNone) return located;
        const QuantityColumns columns(version.row);
        if (const qint32 unread = UnreadQuantity(version.row, columns, table)) return unread;
        const Currency rest = Quantity(version.row, columns.rest);
        return WriteQuantities(fields, table, version, amount, rest + amount, dateColumn, date, procedure);
    } catch (const std::exception &e) {
        return RunTimeFailure(procedure, e);
    }
}

} // namespace MivoDataBase
