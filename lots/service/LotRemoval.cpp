/*
 * Takes quantities of booked material off a lot again and puts them back into production stock,
 * all in one database action. The caller picks its quantities from one read of the grouped query;
 * RemoveLotMaterials matches them by group key to a second read made under the lock of the passed
 * operations. The checks run first and collect refusals, which end the run before the first
 * insert. After that the correcting operation is written, and its new key ties together the
 * negative material rows, the machines and tools, the employees and the extra information.
 */
#include "lots/service/LotRemoval.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/VersionedWrites.h"
#include "database/Transactions.h"
#include "lots/service/LotBooking.h"
#include "lots/service/LotOperations.h"
#include "material_data/StockChanges.h"
#include "platform/MessagePresenter.h"
#include "shell/records/SaveRun.h"

#include <map>
#include <tuple>

namespace MivoLots {

namespace {

using MivoCommon::TextArray;

// The material types that can be given back, each giving one member of the union below. A group of
// another type is missing from the fresh read, so it counts as 0 booked and a quantity above 0 for
// it is refused.
constexpr int BookedTypes[] = {1, 3, 4, 10};

// Marks the running action as failed but keeps a failure code that is already set, so the first
// cause is not replaced by the general run-time one.
void Fail()
{
    if (!MivoDataBase::IsDBActionFailed()) MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
}

// A quantity as typed; empty counts as 0, anything else that is no number
// as no quantity.
bool GivenBack(const QString &text, Currency &value)
{
    value = Currency();
    return text.trimmed().isEmpty() || MivoCommon::ProgramCurrency(text, value);
}

QString Named(const BookedMaterial &group) { return u'"' + group.number + QStringLiteral("   ") + group.name + u'"'; }

using GroupKey = std::tuple<QString, QString, int, QString, QString>;
// The same five columns the query groups by, so no two groups of one read share a key. A column
// added to the GROUP BY has to be added here too, or the map in RemoveLotMaterials would merge
// groups. Trimming lets keys from the caller's list match freshly read ones.
GroupKey KeyOf(const BookedMaterial &g)
{
    return {g.productionId.trimmed(), g.materialId.trimmed(), g.materialType, g.operationId.trimmed(),
            g.unitType.trimmed()};
}

qint32 InsertRecords(TextArray &records, const QString &table)
{
    if (records.UBound(2) < 1) return 0;
    return MivoDataBase::InsertMultipleDBObject(records, table, MivoCommon::EmptyDate());
}

// The first refusal decides the form: with a parameter the whole list is shown, without one just
// the message of that first key.
void ShowRefusals(const std::vector<LotRefusal> &refusals)
{
    if (refusals.empty()) return;
    if (!refusals.front().parameter.isEmpty()) {
        ShowLotRefusals(refusals);
        return;
    }
    MivoCommon::ShowMessage(refusals.front().key, Platform::vbExclamation);
}

} // namespace

BookedMaterialsQuery BookedMaterialsSql(const QString &lotId)
{
    BookedMaterialsQuery q;
    q.tables = {QStringLiteral("ProductLotMaterial"), QStringLiteral("ProductLotOperation"),
                QStringLiteral("Operation")};
    QStringList members;
    for (int type : BookedTypes) {
        const QString m = MivoCommon::MaterialTypeOf(type).materialTable;
        // A type without a material table is left out. When that leaves no member at all the text
        // stays empty, and ReadBookedMaterials reports success with no groups instead of running
        // it.
        if (m.isEmpty()) continue;
        q.tables << m;
        members << QStringLiteral(
                       "SELECT '' AS MaterialTypeText, L.MaterialProductionID AS MaterialProductionID, L.MaterialID "
                       "AS MaterialID, %1 AS MaterialType, L.UnitType AS UnitType, L.OperationID AS OperationID, "
                       "MAX(L.ObjectID) AS ProductLotMaterialID, MAX(L.ProductLotOperationID) AS "
                       "ProductLotOperationID, MAX(%2.Number) AS MaterialNumber, MAX(%2.Name) AS MaterialName, "
                       "MAX(L.LotNumber) AS LotNumber, MAX(L.BarCode) AS BarCode, MAX(Operation.Number) AS "
                       "OperationNumber, MAX(Operation.Name) AS OperationName, '' AS UnitTypeText, SUM(L.Quantity) "
                       "AS Quantity, 0 AS NewQuantity FROM ProductLotMaterial L INNER JOIN %2 ON L.MaterialID = "
                       "%2.ObjectID INNER JOIN Operation ON L.OperationID = Operation.ObjectID INNER JOIN "
                       "ProductLotOperation ON L.ProductLotOperationID = ProductLotOperation.ObjectID WHERE "
                       "ProductLotOperation.ProductLotID = ? AND L.MaterialType = %1 GROUP BY L.MaterialID, "
                       "L.MaterialType, L.MaterialProductionID, L.OperationID, L.UnitType")
                       .arg(type)
                       .arg(m);
        // Bound in the same step that adds the member, because each member has its own '?'; the
        // two counts must stay equal.
        q.params << MivoDataBase::IDToSQL(lotId.trimmed()).toLongLong();
    }
    q.sql = members.join(QStringLiteral(" UNION ALL "));
    return q;
}

// The column numbers follow the SELECT list of BookedMaterialsSql by position, so a column moved
// there must be moved here. Columns 0, 14 and 16 are constants of the query and are not read.
BookedMaterial BookedMaterialOf(const std::function<QString(int column)> &cell)
{
    BookedMaterial g;
    g.productionId = cell(1);
    g.materialId = cell(2);
    g.materialType = cell(3).toInt();
    g.unitType = cell(4);
    g.operationId = cell(5);
    g.lastRowId = cell(6);
    g.lastOperationId = cell(7);
    g.number = cell(8);
    g.name = cell(9);
    g.lotNumber = cell(10);
    g.barcode = cell(11);
    g.operationNumber = cell(12);
    g.operationName = cell(13);
    g.quantity = cell(15);
    return g;
}

bool ReadBookedMaterials(const QString &lotId, std::vector<BookedMaterial> &groups)
{
    groups.clear();
    const BookedMaterialsQuery q = BookedMaterialsSql(lotId);
    if (q.sql.isEmpty()) return true;
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, q.tables, q.sql, MivoCommon::EmptyDate(),
                                    MivoDataBase::ViewAtDate, rs, q.params)
        || !rs.isOpen())
        return false;
    auto text = [&rs](int c) { return MivoDataBase::GetFieldValue(rs.field(c), QString()); };
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) groups.push_back(BookedMaterialOf(text));
    return true;
}

std::vector<LotRefusal> CheckGiveBack(const std::vector<MaterialGiveBack> &giveBack)
{
    std::vector<LotRefusal> refusals;
    Currency total;
    for (const MaterialGiveBack &g : giveBack) {
        Currency n;
        // The whole booked quantity may be given back, but no more: of 5 booked, 5 passes while 6,
        // -1 or a text that is no number is refused. An empty text passes as 0 and adds nothing to
        // the total.
        if (!GivenBack(g.quantity, n) || n < Currency() || n > MivoCommon::ProgramAmount(g.group.quantity))
            refusals.push_back({QStringLiteral("WrongQuantityFor"), Named(g.group)});
        else
            total = total + n;
    }
    if (refusals.empty() && !(total > Currency())) refusals.push_back({QStringLiteral("NoChanges"), QString()});
    return refusals;
}

LotRemovalResult RemoveLotMaterials(const LotRemoval &removal, bool quiet)
{
    LotRemovalResult result;
    QStringList refused;
    const MivoForms::SaveEnd end = MivoForms::RunSave(
        {{LotRemovalCommand}},
        [&]() -> QStringList {
            // Cleared at the start of the body, so that a repeated run would not carry over
            // refusals or a key from the one before.
            result.refusals.clear();
            result.operationKey.clear();
            try {
                // The running number's read takes the lock of the passed
                // operations for the rest of the action: what follows sees
                // every booking and removal committed before and none
                // committed meanwhile.
                if (NextLotOperationOrder().isEmpty()) return Fail(), QStringList();
                const bool byLot = removal.barcodeType == WholeLot;
                MivoQuality::LotInfo lot;
                const QStringList next = MivoQuality::GetLotNextOperation(removal.number, removal.barcodeType, lot,
                                                                          MivoQuality::ProductionFilter, false);
                // The number is looked up again and must still name the lot and barcode the caller
                // found for it; for a whole lot the barcode key has to be "0".
                if (!lot.Found() || lot.lotId != removal.lotId.trimmed()
                    || lot.barcodeId != (byLot ? QStringLiteral("0") : removal.barcodeId.trimmed()))
                    result.refusals.push_back(
                        {byLot ? QStringLiteral("WrongLotNumber") : QStringLiteral("WrongBarcode"), QString()});
                else if (!next.contains(removal.operationId.trimmed()))
                    result.refusals.push_back({byLot ? QStringLiteral("NotSuitableOperationForLotNumber")
                                                     : QStringLiteral("NotSuitableOperationForBarcode"),
                                               QString()});
                if (!result.refusals.empty()) return {result.refusals.front().key};

                // The booked quantities as they stand now, not as the list
                // showed them.
                std::vector<BookedMaterial> booked;
                if (!ReadBookedMaterials(lot.lotId, booked)) return Fail(), QStringList();
                std::map<GroupKey, const BookedMaterial *> now;
                // The map points into the vector, so booked must not be changed while the map is
                // in use.
                for (const BookedMaterial &g : booked) now[KeyOf(g)] = &g;
                std::vector<MaterialGiveBack> checked;
                for (const MaterialGiveBack &g : removal.giveBack) {
                    MaterialGiveBack fresh = g;
                    const auto found = now.find(KeyOf(g.group));
                    // A group that is no longer booked counts as 0. When two removals each ask for
                    // the 5 booked, the second reads 0 here, and 5 > 0 gives "WrongQuantityFor".
                    fresh.group.quantity = found == now.end() ? QStringLiteral("0") : found->second->quantity;
                    if (found != now.end()) fresh.group.lastRowId = found->second->lastRowId;
                    checked.push_back(fresh);
                }
                result.refusals = CheckGiveBack(checked);
                // Has to follow CheckGiveBack, whose result replaces the list, while this call
                // adds to it. A false return is handled as a failure of the action, not as a
                // refusal.
                if (!CheckMachineToolCounts(removal.operationId, removal.machineTools, result.refusals))
                    return Fail(), QStringList();
                if (!result.refusals.empty()) return {result.refusals.front().key};

                // The total and the running number stay empty: the quantity then serves as total,
                // and InsertLotOperation reads the number itself under the lock already held.
                LotOperationRecord record;
                record.lotId = lot.lotId;
                record.barcodeId = lot.barcodeId;
                record.planRowId = removal.planRowId;
                record.operationId = removal.operationId;
                record.workplaceId = removal.workplaceId;
                record.obligatory = removal.obligatory;
                record.quantity = lot.rest;
                record.barcodeType = removal.barcodeType;
                record.price = removal.price;
                QString key;
                if (InsertLotOperation(record, key) != 0 || key.isEmpty()) return Fail(), QStringList();

                bool written = true;
                for (const MaterialGiveBack &g : checked) {
                    Currency n;
                    GivenBack(g.quantity, n);
                    // Passes over groups with nothing to give back; they get neither a material
                    // row nor a stock change.
                    if (!(n > Currency()) || g.group.lastRowId.trimmed().isEmpty()) continue;
                    const Currency minus = Currency() - n;
                    // The negative copy of the group's last row, on the correcting operation.
                    TextArray fields(2, 4);
                    // None of these four is a grouping column, so the copy falls into the group it
                    // corrects and lowers its sum. Giving back 2 of 5 writes a total of 5 with
                    // rest and quantity -2, and the next read finds 3 booked.
                    const QString values[4][2] = {{QStringLiteral("ProductLotOperationID"), key},
                                                  {QStringLiteral("TotalQuantity"), g.group.quantity},
                                                  {QStringLiteral("RestQuantity"), minus.toString()},
                                                  {QStringLiteral("Quantity"), minus.toString()}};
                    for (int r = 0; r < 4; ++r) {
                        fields(1, r + 1) = values[r][0];
                        fields(2, r + 1) = values[r][1];
                    }
                    QStringList tables{QStringLiteral("ProductLotMaterial")};
                    QString copyId = MivoDataBase::IDToSQL(g.group.lastRowId.trimmed()), newId;
                    written = MivoDataBase::InsertStockRow(MivoDataBase::MainIndex, QString(), tables, fields,
                                                           MivoCommon::EmptyDate(), copyId, minus, newId)
                                  == 0
                              && written;
                    // What leaves the lot goes back into the production-stock
                    // row at the workplace it was taken from.
                    const QString production = MivoCommon::MaterialTypeOf(g.group.materialType).productionTable;
                    // A type without a production table counts as a failure, since the quantity
                    // would leave the lot without reaching any stock. The earlier result stands
                    // last in the condition so that a later success cannot hide a failed write.
                    written = !production.isEmpty()
                              && MivoDataBase::AddDBStockQuantity(MivoDataBase::MainIndex, production,
                                                                  MivoDataBase::IDToSQL(g.group.productionId.trimmed()),
                                                                  QString(), QString(), n, QString())
                              && written;
                }
                TextArray machines = MachineToolRecords(removal.operationId, removal.machineTools, key);
                written = InsertRecords(machines, QStringLiteral("ProductLotMachineTool")) == 0 && written;
                written = InsertLotOperationDetails(key, removal.extraInfo, removal.employees) == 0 && written;
                // An empty list is returned both here and after success; the failure code set by
                // Fail is what tells the two apart.
                if (!written || MivoDataBase::IsDBActionFailed()) return Fail(), QStringList();
                result.operationKey = key;
            } catch (...) {
                MivoCommon::ReportCaught("SaveMaterialRemoval");
                Fail();
            }
            return {};
        },
        !quiet, &refused);
    if (end == MivoForms::SaveEnd::NoRight) result.refusals = {{QStringLiteral("NoRight"), QString()}};
    if (end == MivoForms::SaveEnd::Refused && !quiet) ShowRefusals(result.refusals);
    result.removed = end == MivoForms::SaveEnd::Saved;
    // The key was set before the action ended, so it is dropped again when the save did not go
    // through.
    if (!result.removed) result.operationKey.clear();
    return result;
}

} // namespace MivoLots
