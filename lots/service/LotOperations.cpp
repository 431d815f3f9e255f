/*
 * Books a passed lot operation and the extra information and employees that belong to it.
 * InsertLotOperation writes the main row and hands out its key, which InsertLotOperationDetails
 * then needs for the rows beside it. A record without an order number gets the next one: the table
 * is locked, the highest number read and one added, all inside the active database action. Results
 * are failure codes with 0 for success, while the order functions answer with an empty text when
 * they fail.
 */
#include "lots/service/LotOperations.h"

#include "lots/service/LotOperationLists.h"

#include "common/ErrorLog.h"
#include "common/ExtraInfo.h"
#include "common/Globals.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/SqlDialect.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"

#include <utility>
#include <vector>

namespace MivoLots {

namespace {

const QString OperationTable = QStringLiteral("ProductLotOperation");

// Returns the number in the program's own notation, or the fallback when the text is not a number.
QString NumberOr(const QString &text, const QString &fallback)
{
    Currency value;
    return MivoCommon::ProgramCurrency(text, value) ? value.toString() : fallback;
}

QString FlagText(const QString &text)
{
    const QString t = text.trimmed();
    if (!MivoCommon::IsBoolText(t)) return QStringLiteral("False");
    // The words are tested before the text is read as an amount, so only a text that is neither
    // word is judged by being other than zero.
    const bool on =
        t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
        || (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0 && MivoCommon::ProgramAmount(t) != Currency());
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// Keeps two bookings from reading the same highest order: if both read 7, both would write 8. True
// also comes back when the action has no lock set or the engine takes no such locks, so it does
// not prove that a lock is held.
bool LockLotOperations()
{
    using namespace MivoDataBase;
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    if (!conn) return false;
    if (LockSet *locks = ActionLocks(); locks && DialectOf(conn->engine()).takesTransactionLocks()
                                        && !locks->take(conn, OperationTable, LockSet::TableLock)) {
        RecordStatementFailure(conn, FailureRunTime);
        return false;
    }
    return true;
}

QString NextLotOperationOrder()
{
    using namespace MivoDataBase;
    try {
        Db::Connection *conn = MivoCommon::GetOpenConnection();
        if (!conn || !IsDBActionActive()) {
            SetDBActionFailureCode(FailureRunTime);
            return {};
        }
        // The lock has to come before the read; taken afterwards, the highest number could already
        // be outdated.
        if (!LockLotOperations()) return {};
        Db::Recordset rs;
        // Only the statement text is taken from the read, so the value for its one placeholder is
        // passed again here.
        if (!conn->query(LastLotOperationOrderRead(rs).sql, rs, {0})) {
            RecordStatementFailure(conn, FailureRunTime);
            return {};
        }
        return NextLotOperationOrderOf(rs);
    } catch (...) {
        MivoCommon::ReportCaught("NextLotOperationOrder");
        SetDBActionFailureCode(FailureRunTime);
        return {};
    }
}

// The result keeps the address of rs, so the recordset must outlive it. With no date condition,
// numbers of ended versions count too and are not given out again.
MivoDataBase::DBObjectsRead LastLotOperationOrderRead(Db::Recordset &rs)
{
    // Every version of the table: no table listed. The 0 of an empty table
    // is bound: a text with a bound value is kept prepared by a server
    // connection, which then plans it only once.
    return {{},
            QStringLiteral("SELECT COALESCE(MAX(OrderRow), ?) AS LastOrder FROM ProductLotOperation"),
            MivoCommon::EmptyDate(),
            MivoDataBase::ViewAtDate,
            {0},
            &rs};
}

// A last order of 7 gives "8"; an empty table yields the bound 0 and so "1", as does a value that
// is no whole number. A recordset that is not open gives an empty text, which counts as a failure.
QString NextLotOperationOrderOf(Db::Recordset &rs)
{
    using namespace MivoDataBase;
    if (!rs.isOpen()) return {};
    rs.moveFirst();
    const QString last = rs.eof() ? QString() : GetFieldValue(rs.field(QStringLiteral("LastOrder")), QString());
    bool ok = false;
    const qlonglong value = last.trimmed().toLongLong(&ok);
    return QString::number((ok ? value : 0) + 1);
}

qint32 InsertLotOperation(const LotOperationRecord &record, QString &newKey)
{
    using namespace MivoDataBase;
    // Cleared first, so an early return cannot leave the caller with an older key.
    newKey.clear();
    const QString order = record.order.isEmpty() ? NextLotOperationOrder() : record.order;
    // Falls back to a general code when none was recorded, since returning 0 here would report
    // success without a row.
    if (order.isEmpty()) return DBActionFailureCode() ? DBActionFailureCode() : FailureRunTime;
    const QString quantity = NumberOr(record.quantity, QStringLiteral("0"));
    // A missing total takes the quantity: quantity 5 without a total books 5 and 5, while a total
    // of 8 stays 8 with a rest of 5.
    const QString total = NumberOr(record.total, quantity);
    const std::vector<std::pair<QString, QString>> fields = {
        {QStringLiteral("ProductLotID"), IDToSQL(record.lotId.trimmed())},
        {QStringLiteral("ProductLotBarcodeID"), IDToSQL(record.barcodeId.trimmed())},
        {QStringLiteral("OperationPlanRowID"), IDToSQL(record.planRowId.trimmed())},
        {QStringLiteral("OperationID"), IDToSQL(record.operationId.trimmed())},
        {QStringLiteral("WorkplaceID"), IDToSQL(record.workplaceId.trimmed())},
        {QStringLiteral("OperationObligatory"), FlagText(record.obligatory)},
        {QStringLiteral("OperationType"), QString::number(record.operationType)},
        {QStringLiteral("OperationDate"), GetActionDate().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("TotalQuantity"), total},
        {QStringLiteral("RestQuantity"), quantity},
        {QStringLiteral("Quantity"), quantity},
        {QStringLiteral("BarcodeType"), QString::number(record.barcodeType)},
        {QStringLiteral("OperationPrice"), NumberOr(record.price, QStringLiteral("0"))},
        {QStringLiteral("OrderRow"), order},
    };
    // The first index selects name (1) or value (2) and the second the field, unlike the record
    // lists, where the names stand in row 0 of the second index.
    MivoCommon::TextArray array(3, static_cast<int>(fields.size()));
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        array(1, i + 1) = fields[i].first;
        array(2, i + 1) = fields[i].second;
    }
    const qint32 code = InsertDBObject(array, OperationTable, MivoCommon::EmptyDate(), newKey,
                                       QStringLiteral("ObjectID"), QStringLiteral("0"));
    if (code != 0) newKey.clear();
    return code;
}

// The employees are written even when the extra information failed; the first failure is the one
// returned.
qint32 InsertLotOperationDetails(const QString &key, const QList<QStringList> &extraInfo, const QStringList &employees)
{
    using namespace MivoDataBase;
    MivoCommon::TextArray record = ExtraInfoRecord(extraInfo, key);
    // Too many conditions leave the list without a record, which is reported as a failure and not
    // passed over.
    const qint32 failure = record.UBound(2) >= 1 ? InsertMultipleDBObject(record, QStringLiteral("ProductLotExtraInfo"),
                                                                          MivoCommon::EmptyDate())
                                                 : FailureRunTime;
    MivoCommon::TextArray rows = EmployeeRecords(employees, key);
    // Having no employees is no error, so the result of the extra information stands.
    if (rows.UBound(2) < 1) return failure;
    const qint32 written = InsertMultipleDBObject(rows, QStringLiteral("ProductLotEmployee"), MivoCommon::EmptyDate());
    return failure != 0 ? failure : written;
}

} // namespace MivoLots
