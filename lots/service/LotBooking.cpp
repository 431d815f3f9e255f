#include "lots/service/LotBooking.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "lots/service/LotOperations.h"
#include "material_data/StockChanges.h"
#include "platform/MessagePresenter.h"
#include "shell/records/SaveRun.h"

#include <array>
#include <map>

namespace MivoLots {

namespace {

using MivoCommon::TextArray;

QString Quoted(const QString &text) { return u'"' + text + u'"'; }

QString NumberOr(const QString &text, const QString &fallback)
{
    Currency value;
    return MivoCommon::ProgramCurrency(text, value) ? value.toString() : fallback;
}

void Fail()
{
    if (!MivoDataBase::IsDBActionFailed()) MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
}

} // namespace

namespace {

// What the operation asks for, machines before tools, from its own table
// alone.
MivoDataBase::DBObjectsRead MachineToolNeedsRead(const QString &operationId, Db::Recordset &rs)
{
    return {{QStringLiteral("OperationMachineTool")},
            QStringLiteral("SELECT MaterialID, MaterialType, SUM(Quantity) AS Needed FROM OperationMachineTool WHERE "
                           "OperationID = ? AND MaterialType IN (5, 11) GROUP BY MaterialType, MaterialID ORDER BY "
                           "MaterialType, MaterialID"),
            MivoCommon::EmptyDate(),
            MivoDataBase::ViewAtDate,
            {MivoDataBase::IDToSQL(operationId).toLongLong()},
            &rs};
}

// The check of CheckMachineToolCounts on the operation's needs read.
bool CheckMachineToolNeeds(Db::Recordset &rs, const std::vector<ProductionRow> &rows, std::vector<LotRefusal> &refusals)
{
    // The number and name only of a material listed the wrong number of
    // times (one the register does not hold is not asked for).
    if (!rs.isOpen()) return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString material = MivoDataBase::GetFieldValue(rs.field(0), QString());
        const QString type = MivoDataBase::GetFieldValue(rs.field(1), QString());
        qint64 listed = 0;
        for (const ProductionRow &use : rows)
            if (use.materialId.trimmed() == material && QString::number(use.materialType) == type) ++listed;
        if (Currency::fromInt(listed) == MivoCommon::ProgramAmount(MivoDataBase::GetFieldValue(rs.field(2), QString())))
            continue;
        const QString table = type == QStringLiteral("5") ? QStringLiteral("Machine") : QStringLiteral("Tool");
        MivoCommon::TextList names;
        const int found =
            MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex,
                                         QStringLiteral("SELECT COUNT(*), MAX(Number), MAX(Name) FROM ") + table
                                             + QStringLiteral(" WHERE ObjectID = ") + MivoDataBase::IDToSQL(material),
                                         {table}, MivoCommon::EmptyDate(), names, QString(), QString(), false);
        if (found != MivoDataBase::OneRow) return false;
        if (names.value(1).toLongLong() == 0) continue;
        refusals.push_back(
            {QStringLiteral("WrongQuantityFor"), Quoted(names.value(2) + QStringLiteral("   ") + names.value(3))});
    }
    return true;
}

} // namespace

LotRefusal LotNumberRefusal(const LotBooking &booking, const MivoQuality::LotInfo &lot, const QStringList &next)
{
    const bool byLot = booking.barcodeType == WholeLot;
    if (!lot.Found())
        return {byLot ? QStringLiteral("UnknownLotNumber") : QStringLiteral("UnknownBarcode"),
                booking.number.trimmed()};
    if (QString::number(booking.productType) != lot.materialType || booking.productId.trimmed() != lot.materialId)
        return {QStringLiteral("LotOfAnotherProduct"), booking.number.trimmed()};
    if (next.isEmpty() || lot.status.trimmed() == QString::number(LotStatusClosed))
        return MivoQuality::NoNextOperationReason(booking.number, booking.barcodeType, lot,
                                                  MivoQuality::ProductionFilter, true);
    if (!next.contains(booking.operationId.trimmed()))
        return {byLot ? QStringLiteral("NotSuitableOperationForLotNumber")
                      : QStringLiteral("NotSuitableOperationForBarcode"),
                QString()};
    return {};
}

bool CheckMachineToolCounts(const QString &operationId, const std::vector<ProductionRow> &rows,
                            std::vector<LotRefusal> &refusals)
{
    Db::Recordset rs;
    const MivoDataBase::DBObjectsRead read = MachineToolNeedsRead(operationId, rs);
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, read.tables, read.sql, read.date, read.viewMode, rs,
                                    read.params))
        return false;
    return CheckMachineToolNeeds(rs, rows, refusals);
}

namespace {

// The checks before anything is written, in the order the user meets them.
// False when a read failed (the action's failure code set).
// The running number of the passed operation is read along (the action
// holds the lock of the table of passed operations); empty when it was not.
// The stock rows the take lists, when given, are read along too, and the
// operation's materials, which the take takes as stored.
bool CheckBooking(const LotBooking &booking, MivoQuality::LotInfo &lot, std::vector<LotRefusal> &refusals,
                  QString &order, MivoDataBase::LotOperationStockRows *stock, bool &stockRead, Db::Recordset &materials)
{
    const bool byLot = booking.barcodeType == WholeLot;
    if (booking.number.isEmpty()) {
        refusals.push_back({QStringLiteral("EnterLotNumber"), QString()});
        return true;
    }
    // What the checks below read goes with the reads of the lot's next
    // operations: the operation's machines and tools and its employee
    // count, the lot's barcodes; and the last running number, and the
    // stock rows when given.
    Db::Recordset tools, operation, barcodes, last;
    const auto checked = [&](const MivoQuality::LotInfo &found) {
        std::vector<MivoDataBase::DBObjectsRead> reads{
            MachineToolNeedsRead(booking.operationId, tools),
            {{QStringLiteral("Operation")},
             QStringLiteral("SELECT EmployeeCount FROM Operation WHERE ObjectID = ?"),
             MivoCommon::EmptyDate(),
             MivoDataBase::ViewAtDate,
             {MivoDataBase::IDToSQL(booking.operationId).toLongLong()},
             &operation},
            // In the order the operation's stock lists them.
            {{QStringLiteral("OperationMaterial")},
             QStringLiteral("SELECT MaterialID, MaterialType, Quantity, UnitType FROM OperationMaterial WHERE "
                            "OperationID = ? ORDER BY MaterialType, ObjectID"),
             MivoCommon::EmptyDate(),
             MivoDataBase::ViewAtDate,
             {MivoDataBase::IDToSQL(booking.operationId).toLongLong()},
             &materials}};
        if (byLot)
            reads.push_back({{QStringLiteral("ProductLotBarcode")},
                             // Whether it has any: one row is enough.
                             QStringLiteral("SELECT ObjectID FROM ProductLotBarcode WHERE ProductLotID = ? LIMIT 1"),
                             MivoCommon::EmptyDate(),
                             MivoDataBase::ViewAtDate,
                             {MivoDataBase::IDToSQL(found.lotId).toLongLong()},
                             &barcodes});
        reads.push_back(LastLotOperationOrderRead(last));
        if (stock) {
            reads.insert(reads.end(), stock->reads().begin(), stock->reads().end());
            stockRead = true;
        }
        return reads;
    };
    const QStringList next = MivoQuality::GetLotNextOperation(booking.number, booking.barcodeType, lot,
                                                              MivoQuality::ProductionFilter, true, checked);
    order = NextLotOperationOrderOf(last);
    if (LotRefusal refused = LotNumberRefusal(booking, lot, next); !refused.key.isEmpty()) {
        refusals.push_back(std::move(refused));
        return true;
    }
    if (!CheckMachineToolNeeds(tools, booking.machineTools, refusals)) return Fail(), false;
    const QString employees = operation.isOpen() && operation.recordCount() == 1
                                  ? MivoDataBase::GetFieldValue(operation.field(0), QString())
                                  : QStringLiteral("0");
    qint64 listed = 0;
    for (const QString &employee : booking.employees)
        if (!employee.trimmed().isEmpty()) ++listed;
    if (employees.toLongLong() > listed) refusals.push_back({QStringLiteral("WrongEmployeeCount"), QString()});
    if (!refusals.empty()) return true;

    // The count of pieces: a whole number above 0, no more than the lot's
    // or barcode's rest.
    QString key = ProcessedCountRefusal(booking.count);
    if (key.isEmpty() && *booking.count > MivoCommon::ProgramAmount(lot.rest))
        key = QStringLiteral("QuantityRestQuantity");
    if (!key.isEmpty()) refusals.push_back({key, QString()});
    if (byLot && barcodes.isOpen() && barcodes.recordCount() > 0)
        refusals.push_back({QStringLiteral("LotHasBarcodes"), QString()});
    // The record of extra information holds ten conditions at most.
    if (booking.extraInfo.size() > MaxExtraInfoConditions)
        refusals.push_back({QStringLiteral("TooManyExtraInfoConditions"), QString()});
    return true;
}

// The needs of the take (see TakeLotOperationStock) from the operation's
// materials read: the quantity per piece and the unit as stored, the number
// and name of the caller's need of the same material when it listed one.
TextArray StoredNeeds(Db::Recordset &materials, const LotBooking &booking, const QString &key)
{
    std::vector<std::array<QString, 4>> stored;
    for (materials.moveFirst(); !materials.eof(); materials.moveNext()) {
        const QString material = MivoDataBase::GetFieldValue(materials.field(0), QString()).trimmed();
        if (material.isEmpty()) continue;
        stored.push_back({material, MivoDataBase::GetFieldValue(materials.field(1), QStringLiteral("0")).trimmed(),
                          MivoDataBase::GetFieldValue(materials.field(2), QString()),
                          MivoDataBase::GetFieldValue(materials.field(3), QString())});
    }
    TextArray needs(9, static_cast<int>(stored.size()));
    for (int r = 1; r <= static_cast<int>(stored.size()); ++r) {
        const auto &[material, type, perPiece, unit] = stored[static_cast<size_t>(r - 1)];
        needs(1, r) = MivoDataBase::IDToSQL(material);
        needs(2, r) = type;
        needs(3, r) = NumberOr(perPiece, QStringLiteral("0"));
        needs(5, r) = NumberOr(unit, QStringLiteral("0"));
        needs(6, r) = MivoDataBase::IDToSQL(booking.operationId);
        needs(7, r) = key;
        for (const MaterialNeed &listed : booking.needs)
            if (MivoDataBase::IDToSQL(listed.materialId.trimmed()) == needs(1, r)
                && QString::number(listed.materialType) == type) {
                needs(8, r) = listed.number;
                needs(9, r) = listed.name;
                break;
            }
    }
    return needs;
}

// The number and name of need r for a shortfall message: as the caller
// listed them, else read from the material's table.
QString NeedName(const TextArray &needs, int r)
{
    QString number = needs(8, r), name = needs(9, r);
    const MivoCommon::MaterialTypeInfo *type = MivoCommon::FindMaterialType(needs(2, r).toInt());
    if (number.isEmpty() && name.isEmpty() && type && !type->materialTable.isEmpty()) {
        MivoCommon::TextList names;
        if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex,
                                         QStringLiteral("SELECT Number, Name FROM ") + type->materialTable
                                             + QStringLiteral(" WHERE ObjectID = ") + needs(1, r),
                                         {type->materialTable}, MivoCommon::EmptyDate(), names, QString(), QString(),
                                         false)
            == MivoDataBase::OneRow) {
            number = names.value(1);
            name = names.value(2);
        }
    }
    return Quoted(number + QStringLiteral("   ") + name);
}

TextArray MaterialRecords(const TextArray &taken)
{
    // The take's sixteenth column (ExactQuantity) is no column of the table.
    TextArray records(15, taken.UBound(2));
    for (int r = 0; r <= taken.UBound(2); ++r)
        for (int c = 1; c <= 15 && c <= taken.UBound(1); ++c) records(c, r) = taken(c, r);
    return records;
}

qint32 InsertRecords(TextArray &records, const QString &table)
{
    if (records.UBound(2) < 1) return 0;
    return MivoDataBase::InsertMultipleDBObject(records, table, MivoCommon::EmptyDate());
}

void ShowRefusals(const std::vector<LotRefusal> &refusals)
{
    if (refusals.empty()) return;
    bool withParameters = false;
    for (const LotRefusal &r : refusals) withParameters = withParameters || !r.parameter.isEmpty();
    if (withParameters) {
        ShowLotRefusals(refusals);
        return;
    }
    TextArray keys(1, static_cast<int>(refusals.size()));
    for (int i = 0; i < static_cast<int>(refusals.size()); ++i) keys(1, i + 1) = refusals[i].key;
    MivoCommon::ShowMessages(keys, Platform::vbExclamation);
}

} // namespace

QString ProcessedCountRefusal(const std::optional<Currency> &count)
{
    if (!count) return QStringLiteral("EnterProcessedCount");
    if (!count->withinLimit()) return QStringLiteral("QuantityTooLarge");
    if (*count <= Currency()) return QStringLiteral("QuantityGreaterThanZero");
    if (count->raw() % Currency::Scale != 0) return QStringLiteral("EnterIntegerDigit");
    return QString();
}

LotBookingResult BookLotOperation(const LotBooking &booking, bool quiet)
{
    LotBookingResult result;
    QStringList refused;
    const MivoForms::SaveEnd end = MivoForms::RunSave(
        {{LotBookingCommand}},
        [&]() -> QStringList {
            result.refusals.clear();
            result.operationKey.clear();
            try {
                if (!LockLotOperations()) return {};
                // The keys of the records the booking writes, reserved
                // together (one line per need taken, as a rule: more are
                // reserved when a need takes from several rows): on the
                // server sent with the reads of the lot, taken in once the
                // checks passed.
                qint32 employees = 0;
                for (const QString &employee : booking.employees)
                    if (!employee.trimmed().isEmpty()) ++employees;
                const QStringList keyTables = {
                    QStringLiteral("ProductLotOperation"), QStringLiteral("ProductLotMaterial"),
                    QStringLiteral("ProductLotMachineTool"), QStringLiteral("ProductLotExtraInfo"),
                    QStringLiteral("ProductLotEmployee")};
                const std::vector<int> keyCounts = {1, static_cast<int>(booking.needs.size()),
                                                    static_cast<int>(booking.machineTools.size()), 1, employees};
                MivoDataBase::ReserveActionKeysWithNext(keyTables, keyCounts);
                // The chosen stock rows, in the order they are used, read
                // with the checks' reads (without a lock: the take locks
                // each row it changes).
                TextArray rows(2, static_cast<int>(booking.stockRows.size()));
                for (int r = 1; r <= static_cast<int>(booking.stockRows.size()); ++r) {
                    rows(1, r) = MivoDataBase::IDToSQL(booking.stockRows[r - 1].first);
                    rows(2, r) = QString::number(booking.stockRows[r - 1].second);
                }
                MivoDataBase::LotOperationStockRows stock(rows, MivoCommon::EmptyDate());
                bool stockRead = false;
                QString order;
                Db::Recordset materials;
                if (!CheckBooking(booking, result.lot, result.refusals, order,
                                  booking.stockRows.empty() ? nullptr : &stock, stockRead, materials))
                    return {};
                if (!result.refusals.empty()) return {result.refusals.front().key};
                if (!materials.isOpen()) return Fail(), QStringList();

                if (!MivoDataBase::ReserveActionKeys(keyTables, keyCounts)) return Fail(), QStringList();

                LotOperationRecord record;
                record.lotId = result.lot.lotId;
                record.barcodeId = result.lot.barcodeId;
                record.planRowId = booking.planRowId;
                record.operationId = booking.operationId;
                record.workplaceId = booking.workplaceId;
                record.obligatory = booking.obligatory;
                record.quantity = result.lot.rest;
                record.barcodeType = booking.barcodeType;
                record.price = booking.price;
                record.order = order;
                QString key;
                // The records of the passage (the passed operation, then
                // after the take its materials, machines and tools, extra
                // information, employees) change nothing the booking reads
                // or decides: each goes with the action's next statement
                // (the take's lock of the row it changes, the commit).
                MivoDataBase::SendInsertedRowsWithNext();
                if (InsertLotOperation(record, key) != 0 || key.isEmpty()) return Fail(), QStringList();

                // The operation's materials as stored (what the caller
                // listed only names them), out of the chosen stock rows, in
                // their order.
                TextArray needs = StoredNeeds(materials, booking, key);
                TextArray taken;
                bool written = true;
                if (needs.UBound(2) > 0) {
                    if (!stockRead) stock.read(MivoDataBase::MainIndex);
                    written = MivoDataBase::TakeLotOperationStock(stock, needs, MivoCommon::EmptyDate(), taken,
                                                                  booking.count.value_or(Currency()));
                }
                if (needs.UBound(2) > 0) {
                    TextArray materials = MaterialRecords(taken);
                    written = InsertRecords(materials, QStringLiteral("ProductLotMaterial")) == 0 && written;
                }
                TextArray machines = MachineToolRecords(booking.operationId, booking.machineTools, key);
                written = InsertRecords(machines, QStringLiteral("ProductLotMachineTool")) == 0 && written;
                written = InsertLotOperationDetails(key, booking.extraInfo, booking.employees) == 0 && written;

                // Every need covered in full, else nothing of the booking stays.
                for (int r = 1; r <= needs.UBound(2); ++r) {
                    Currency missing;
                    if (!MivoCommon::ProgramCurrency(needs(4, r), missing)) return Fail(), QStringList();
                    if (missing != Currency())
                        result.refusals.push_back(
                            {QStringLiteral("NotEnoughQuantityFor"), NeedName(needs, r), LotCause::NotEnoughQuantity});
                }
                if (!result.refusals.empty()) return {result.refusals.front().key};
                if (!written || MivoDataBase::IsDBActionFailed()) return Fail(), QStringList();
                result.operationKey = key;
            } catch (...) {
                MivoCommon::ReportCaught("SaveLotOperation");
                Fail();
            }
            return {};
        },
        !quiet, &refused);
    // Refusals found by checks whose reads failed refuse nothing: the
    // action failed as that read did (or as a row held back with it).
    if (end != MivoForms::SaveEnd::Refused) result.refusals.clear();
    if (end == MivoForms::SaveEnd::NoRight) result.refusals = {{QStringLiteral("NoRight"), QString()}};
    if (end == MivoForms::SaveEnd::Refused && !quiet) ShowRefusals(result.refusals);
    result.booked = end == MivoForms::SaveEnd::Saved;
    if (!result.booked) result.operationKey.clear();
    return result;
}

} // namespace MivoLots
