#include "production_materials/ProductionSaves.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "database/SqlLiterals.h"
#include "database/StockQuantity.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "material_data/StockChanges.h"
#include "platform/DbConnection.h"
#include "production_materials/ProductionListQuery.h"
#include "common/ValueChecks.h"
#include "shell/ColumnChecks.h"
#include "shell/RowEditor.h"
#include "shell/records/RecordSave.h"
#include "shell/records/Rights.h"
#include "shell/records/SaveRun.h"

#include <limits>

namespace MivoProductionMaterials {

using MivoForms::RecordValues;

namespace {

QString KeyOrZero(const QString &key) { return key.trimmed().isEmpty() ? QStringLiteral("0") : key.trimmed(); }
bool IsKey(const QString &key) { return !key.trimmed().isEmpty() && key.trimmed() != QStringLiteral("0"); }

QString DayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }
QString Today() { return DayText(MivoDataBase::GetServerDate(true).date()); }

// The stored date when the text is one, else today's server date.
QString DateOrToday(const QString &text)
{
    QDateTime date = Db::dbTextToDateTime(text.trimmed());
    if (!date.isValid()) date = QDateTime(QDate::fromString(text.trimmed().left(10), Qt::ISODate), QTime(0, 0));
    return date.isValid() ? Db::dateTimeToDbText(date) : Today();
}

// Takes the lock of the record inside the running action on the server, so
// that what is read of it next is its last committed version and no other
// workstation changes it before the action ends. False with the action's
// failure code set when it could not be taken.
bool LockRecord(const QString &table, const QString &id)
{
    using namespace MivoDataBase;
    LockSet *locks = ActionLocks();
    Db::Connection *conn = MivoCommon::GetOpenConnection();
    bool whole = false;
    const qlonglong key = IDToSQL(id.trimmed()).toLongLong(&whole);
    if (!locks || !conn || !whole || key < std::numeric_limits<qint32>::min()
        || key > std::numeric_limits<qint32>::max())
        return true;
    if (locks->take(conn, table, key)) return true;
    RecordStatementFailure(conn, FailureRunTime);
    return false;
}

// The rest shown as a quantity above 0; false when there is none to move.
bool RestOf(const ProductionRow &row, Currency &rest)
{
    return MivoCommon::ProgramCurrency(row.restQuantity.trimmed(), rest) && rest > Currency();
}

// The checks and writes of one action behind the right of the kind's
// production command. A write that answered false without a failure code
// of its own still rolls everything back. A missing right and a failed
// write show their message; the checks' refusals are shown with their
// parameters.
bool RunProductionSave(const QStringList &commands, const std::function<MivoForms::RowMessages()> &checks,
                       const std::function<bool()> &writes)
{
    MivoForms::RowMessages refused;
    QStringList keys;
    const MivoForms::SaveEnd end = MivoForms::RunSave(
        {commands, 0},
        [&]() -> QStringList {
            refused = checks ? checks() : MivoForms::RowMessages();
            if (!refused.isEmpty()) {
                QStringList out;
                for (const auto &m : refused) out << m.key;
                return out;
            }
            if (!writes() && !MivoDataBase::IsDBActionFailed())
                MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
            return {};
        },
        true, &keys);
    if (end == MivoForms::SaveEnd::Refused && !refused.isEmpty()) MivoForms::ShowRowMessages(nullptr, refused);
    return end == MivoForms::SaveEnd::Saved;
}

// The permission asked inside the action: "NoRight" unless granted.
MivoForms::RowMessages Permitted(qint32 type)
{
    if (MivoForms::PermissionAnswer(type) == MivoForms::RightAnswer::Granted) return {};
    return {{QStringLiteral("NoRight"), {}, QString()}};
}

// The commands whose right allows saving a tool's calibration period: the
// stock and the production list of the calibrated kinds.
QStringList CalibrationCommands()
{
    QStringList commands;
    for (qint32 type : MivoCommon::RegisteredMaterialTypes()) {
        const MivoCommon::MaterialTypeInfo &info = MivoCommon::MaterialTypeOf(type);
        if (!info.IsCalibrated()) continue;
        if (!info.materialTable.isEmpty()) commands << QStringLiteral("Store") + info.materialTable;
        if (!ProductionCommand(type).isEmpty()) commands << ProductionCommand(type);
    }
    return commands;
}

} // namespace

QStringList ReturnChecks(const ProductionRow &row, const ReturnEntry &entry)
{
    QStringList keys;
    if (entry.reason.trimmed().isEmpty()) keys << QStringLiteral("EnterReason");
    Currency rest;
    if (!RestOf(row, rest)) keys << QStringLiteral("NoRestToReturn");
    return keys;
}

QStringList CalibrationChecks(const ProductionRow &row, const CalibrationLinks &links)
{
    if (IsKey(links.toolSubstituteId) && links.toolSubstituteId.trimmed() == row.id.trimmed())
        return {QStringLiteral("SameToolSubstitution")};
    return {};
}

bool SaveReturn(const ProductionRow &row, const ReturnEntry &entry)
{
    using namespace MivoDataBase;
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(row.materialType);
    const QString production = type.productionTable;
    const bool back = entry.direction == BackToStock;
    const QString target = back ? type.endStoreTable : type.notProductionTable;
    if (production.isEmpty() || target.isEmpty() || !IsKey(row.id)) return false;

    RecordValues v;
    // The link to the production row: the store link column (a kind without
    // one carries none) or, out of production, EndStoreID.
    if (!back)
        v.Set(QStringLiteral("EndStoreID"), row.id);
    else if (!type.storeIdColumn.isEmpty())
        v.Set(type.storeIdColumn, row.id);
    v.Set(QStringLiteral("MaterialID"), KeyOrZero(row.materialId));
    if (!type.parentIdColumn.isEmpty()) v.Set(type.parentIdColumn, KeyOrZero(row.parentId));
    v.Set(QStringLiteral("LotNumber"), row.lotNumber);
    v.Set(QStringLiteral("BarCode"), row.barCode);
    Currency rest;
    RestOf(row, rest);
    for (const char *column : {"Quantity", "TotalQuantity", "RestQuantity"})
        v.Set(QString::fromLatin1(column), rest.toString());
    // The warehouse of the editor: the one the material came from, or the one chosen.
    v.Set(QStringLiteral("WarehouseID"),
          KeyOrZero(entry.warehouseId.trimmed().isEmpty() ? row.warehouseId : entry.warehouseId));
    v.Set(QStringLiteral("MaterialIncomeID"), KeyOrZero(row.materialIncomeId));
    v.Set(QStringLiteral("UnitType"), QString::number(row.unitType));
    v.Set(QStringLiteral("PricePerUnit"), row.pricePerUnit.toString());
    v.Set(QStringLiteral("BarcodeType"), QString::number(row.barcodeType));
    v.Set(QStringLiteral("LotNumberType"), QString::number(row.lotNumberType));
    const QString date = DateOrToday(row.startDate);
    v.Set(type.IsCalibrated() ? QStringLiteral("StartDate") : QStringLiteral("ExpiryDate"), date);
    if (type.productTyped) v.Set(QStringLiteral("ProductType"), QString::number(row.productType));
    if (type.HasPeriod()) {
        v.Set(QStringLiteral("Period"), KeyOrZero(row.period));
        v.Set(QStringLiteral("PeriodType"), QString::number(row.periodType));
    }
    if (type.storedByProductLot) {
        v.Set(QStringLiteral("ProductLotID"), KeyOrZero(row.productLotId));
        v.Set(QStringLiteral("ProductLotBarcodeID"), KeyOrZero(row.productLotBarcodeId));
    }
    if (type.IsCalibrated()) v.Set(QStringLiteral("ToolCalibrationID"), KeyOrZero(row.toolCalibrationId));
    if (back) {
        v.Set(QStringLiteral("MovementType"), QStringLiteral("3"));
        v.Set(QStringLiteral("BlockedQuantity"), QStringLiteral("0"));
    } else {
        v.Set(QStringLiteral("Reason"), entry.reason);
        // Where the material came from: production.
        v.Set(QStringLiteral("DirectionType"), QStringLiteral("2"));
        v.Set(QStringLiteral("EmployeeID"), QStringLiteral("0"));
        v.Set(QStringLiteral("WorkplaceID"), KeyOrZero(row.workplaceId));
        if (type.orderRows) v.Set(QStringLiteral("CustomerOrderRowID"), KeyOrZero(row.orderRowId));
    }
    return RunProductionSave(
        {ProductionCommand(row.materialType)}, [&] { return MivoForms::FromKeys(ReturnChecks(row, entry)); },
        [&] {
            // The stored rest is read and tested here, under the row's lock.
            if (!ChangeDBStockQuantity(MainIndex, production, row.id, QStringLiteral("Reason"), entry.reason, -rest,
                                       QStringLiteral("StoreDate"), QString(), QString()))
                return false;
            RecordValues returned = v;
            const QString today = Today();
            returned.Set(QStringLiteral("StoreDate"), today);
            if (back) returned.Set(QStringLiteral("ChangeDate"), today);
            MivoCommon::TextArray fields = returned.FieldArray();
            QString newKey;
            return InsertDBObject(fields, target, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                                  QStringLiteral("0"))
                       == 0
                   && !newKey.isEmpty();
        });
}

bool SaveCalibrationLinks(const ProductionRow &row, const CalibrationLinks &links)
{
    using namespace MivoDataBase;
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(row.materialType);
    const QString production = type.productionTable;
    if (!type.IsCalibrated() || production.isEmpty() || !IsKey(row.id)) return false;
    // A calibration record made while the editor was open is linked now.
    const bool link = !IsKey(row.toolCalibrationId) && IsKey(links.toolCalibrationId);
    const QString substitute = KeyOrZero(links.toolSubstituteId);
    RecordValues v;
    if (link) v.Set(QStringLiteral("ToolCalibrationID"), links.toolCalibrationId.trimmed());
    v.Set(QStringLiteral("ToolSubstituteID"), substitute);
    return RunProductionSave(
        {ProductionCommand(row.materialType)},
        [&] {
            MivoForms::RowMessages refused = MivoForms::FromKeys(CalibrationChecks(row, links));
            if (!refused.isEmpty()) return refused;
            if (link && !Permitted(CalibratePermission).isEmpty()) return Permitted(CalibratePermission);
            // The substitute as stored now, read under the row's lock (a
            // substitute another workstation is changing is read once it
            // committed): changing it needs its permission.
            if (!LockRecord(production, row.id)) return MivoForms::RowMessages();
            const QString stored = GetOneValueBySQL(MainIndex,
                                                    QStringLiteral("SELECT ToolSubstituteID FROM ") + production
                                                        + QStringLiteral(" WHERE ObjectID = ") + IDToSQL(row.id),
                                                    {production}, MivoCommon::EmptyDate(), QString(), QString(),
                                                    QStringLiteral("0"), false);
            if (KeyOrZero(stored) != substitute) return Permitted(SubstitutePermission);
            return MivoForms::RowMessages();
        },
        [&] { return UpdateDBObject(v.FieldArray(), production, row.id, MivoCommon::EmptyDate(), false) == 0; });
}

// The calibration period's range: from 1 to 100 periods.
static const MivoCommon::ValueCondition &PeriodCondition()
{
    static const MivoCommon::ValueCondition period =
        MivoCommon::ValueCondition::AmountBetween(Currency::fromInt(1), Currency::fromInt(100), QString());
    return period;
}

MivoForms::RowMessages PeriodChecks(const QString &period, const QString &field)
{
    const QString text = period.trimmed();
    if (!MivoCommon::IsProgramNumber(text)) return {{QStringLiteral("EnterDigit"), {}, field}};
    bool whole = false;
    text.toInt(&whole);
    if (!whole) return {{QStringLiteral("EnterIntegerDigit"), {}, field}};
    return MivoForms::ConditionRefusal(PeriodCondition(), text, field);
}

QDate PeriodEndDate(const QDate &start, const QString &period, qint32 periodType)
{
    bool whole = false;
    const int amount = period.trimmed().toInt(&whole);
    if (!start.isValid() || !whole) return start;
    switch (periodType) {
    case 1: return start.addDays(amount);
    case 2: return start.addMonths(amount);
    case 3: return start.addYears(amount);
    default: return start;
    }
}

bool SaveToolCalibration(const QString &calibrationId, const CalibrationPeriod &period, QString &newId)
{
    using namespace MivoDataBase;
    newId.clear();
    const QDate end = PeriodEndDate(period.startDate, period.period, period.periodType);
    RecordValues v;
    v.Set(QStringLiteral("StartDate"), DayText(period.startDate));
    v.Set(QStringLiteral("Period"), period.period.trimmed());
    v.Set(QStringLiteral("PeriodType"), QString::number(period.periodType));
    v.Set(QStringLiteral("EndDate"), DayText(end));
    const QString table = QStringLiteral("ToolCalibration");
    return RunProductionSave(
        CalibrationCommands(),
        [&] {
            const MivoForms::RowMessages refused = PeriodChecks(period.period);
            if (!refused.isEmpty()) return refused;
            return Permitted(CalibratePermission);
        },
        [&] {
            MivoCommon::TextArray fields = v.FieldArray();
            if (IsKey(calibrationId))
                return UpdateDBObject(fields, table, calibrationId.trimmed(), MivoCommon::EmptyDate(), false) == 0;
            return InsertDBObject(fields, table, MivoCommon::EmptyDate(), newId, QStringLiteral("ObjectID"),
                                  QStringLiteral("0"))
                       == 0
                   && !newId.isEmpty();
        });
}

} // namespace MivoProductionMaterials
