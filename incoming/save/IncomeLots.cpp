/*
 * Builds, numbers, sums and checks the lot rows of an incoming inspection together with their
 * extra-information values. SetDefaultLot and UpdateCheckCounts supply what AddDefaultLots needs
 * to propose rows, and AddLotsFromReturn and DeleteLot change the same two lists later. Nothing is
 * remembered between calls: the caller owns both lists, and a lot is tied to its values only by
 * equal texts in LotKey and InfoLotKey. Code that renumbers or removes a lot must therefore treat
 * both lists together.
 */
#include "incoming/save/IncomeLots.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Scalars.h"
#include "material_data/ExtraInfoDefaults.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace MivoIncoming {

namespace {

bool Empty(const QString &key) { return key.isEmpty() || key == QLatin1String("0"); }

// The quantity of a lot; false when it is not a number.
bool QuantityOf(const LotRow &lot, Currency &out) { return MivoCommon::ProgramCurrency(lot.value(LotQuantity), out); }

LotRow DefaultLotRow(const DefaultLot &d, int key, bool isolated, Currency quantity)
{
    // The row starts with empty texts in all columns, so the barcode, which is not set below,
    // stays empty.
    LotRow row(LotColumns);
    row[LotParentNumber] = d.parentNumber;
    row[LotParentID] = d.parentId;
    row[LotKey] = QString::number(key);
    row[LotParentType] = d.parentType;
    row[LotWarehouseID] = d.warehouseId;
    row[LotIsolator] = isolated ? QStringLiteral("True") : QStringLiteral("False");
    row[LotDate] = NoExpiryDate();
    row[LotPeriod] = QStringLiteral("0");
    row[LotPeriodUnit] = QStringLiteral("0");
    row[LotParentName] = d.parentName;
    row[LotWarehouseNumber] = d.warehouseNumber;
    row[LotWarehouseName] = d.warehouseName;
    row[LotQuantity] = quantity.toString();
    return row;
}

} // namespace

DefaultLot SetDefaultLot(int materialType, const QString &parentId, const QString &warehouseId,
                         const QString &parentType)
{
    DefaultLot d;
    d.parentId = parentId;
    d.warehouseId = warehouseId;
    // A parent type that is no whole number becomes "0", so "x" ends as "0" even when no parent is
    // looked up.
    d.parentType = QString::number(MivoCommon::ProgramWholeNumber(parentType, 0));
    if (!Empty(d.parentId)) {
        QString table;
        // For a product-typed material the caller's parent type picks the table, so parent 8 is
        // sought in one table with type 8 and in another with type 10. For other materials the
        // caller's type is replaced by the material type's own.
        if (MivoCommon::MaterialTypeOf(materialType).productTyped) {
            table = MivoCommon::MaterialTypeOf(d.parentType.toInt()).materialTable;
        } else {
            d.parentType =
                QString::number(MivoCommon::ProgramWholeNumber(MivoCommon::MaterialTypeOf(materialType).parentType, 0));
            table = MivoCommon::MaterialTypeOf(materialType).parentTable;
        }
        // When the lookup fails the key goes as well as the texts, and AddDefaultLots then
        // proposes nothing because it stops at an empty parent key.
        if (!MivoDataBase::GetNumberNameByObjectID(table, d.parentId, MivoCommon::EmptyDate(), d.parentNumber,
                                                   d.parentName, QStringLiteral("Number"), QStringLiteral("Name"),
                                                   false)) {
            d.parentId.clear();
            d.parentNumber.clear();
            d.parentName.clear();
        }
    }
    // A warehouse that is not found costs only the warehouse: lots are still proposed, with empty
    // warehouse texts.
    if (!Empty(d.warehouseId)
        && !MivoDataBase::GetNumberNameByObjectID(QStringLiteral("Warehouse"), d.warehouseId, MivoCommon::EmptyDate(),
                                                  d.warehouseNumber, d.warehouseName, QStringLiteral("Number"),
                                                  QStringLiteral("Name"), false)) {
        d.warehouseId.clear();
        d.warehouseNumber.clear();
        d.warehouseName.clear();
    }
    return d;
}

bool UpdateCheckCounts(const QString &quantity, int blockType, int resultKind, Currency defectiveCount,
                       Currency sampleCount, CheckCounts &out)
{
    if (!MivoCommon::IsProgramNumber(quantity)) return false;
    UpdateCheckCounts(MivoCommon::ProgramAmount(quantity), blockType, resultKind, defectiveCount, sampleCount, out);
    return true;
}

void UpdateCheckCounts(Currency all, int blockType, int resultKind, Currency defectiveCount, Currency sampleCount,
                       CheckCounts &out)
{
    // Stays zero unless the inspection is unblocked and the kind is 1, 2 or 3, so in the remaining
    // cases the whole quantity is isolated.
    Currency keep;
    if (blockType == 0) {
        switch (resultKind) {
        case 1: keep = all - defectiveCount; break;
        case 2: keep = all - sampleCount; break;
        case 3: keep = all; break;
        default: break;
        }
    }
    out.keep = keep;
    // Taking the remainder makes both figures add up to the quantity in every case. With 100
    // pieces, 3 defective and 13 samples, kind 1 gives 97 and 3, kind 2 gives 87 and 13, kind 3
    // gives 100 and 0.
    out.isolate = all - keep;
}

LotSums CountBarCodeQuantities(const QList<LotRow> &lots)
{
    LotSums sums;
    for (const LotRow &lot : lots) {
        Currency quantity;
        if (!QuantityOf(lot, quantity)) continue;
        // A flag that is no Boolean text falls back to False, so its quantity counts as kept.
        const bool isolated =
            MivoCommon::GetBoolTextOrDefault(lot.value(LotIsolator), QStringLiteral("False")) == QLatin1String("True");
        (isolated ? sums.isolated : sums.kept) += quantity;
    }
    return sums;
}

void AddLotExtraInfo(QList<ExtraInfoValue> &extraInfo, const MivoCommon::TextArray &values, int lotKey)
{
    // The array counts columns and rows from 1 while a value row counts from 0, hence c + 1.
    // Missing columns stay empty, and whatever key the source held is overwritten.
    for (int r = 1; r <= values.UBound(2); ++r) {
        ExtraInfoValue value(InfoColumns);
        for (int c = 0; c < InfoColumns && c + 1 <= values.UBound(1); ++c) value[c] = values(c + 1, r);
        value[InfoLotKey] = QString::number(lotKey);
        extraInfo << value;
    }
}

void AddDefaultLots(const IncomeContext &context, const DefaultLot &defaults, const CheckCounts &counts,
                    QList<LotRow> &lots, QList<ExtraInfoValue> &extraInfo)
{
    // The lots are emptied before the early return, so rows proposed earlier go even when no new
    // ones come. extraInfo is only appended to: a caller who proposes again has to clear it first,
    // or the old values remain under the same keys.
    lots.clear();
    if (Empty(defaults.parentId) || !IsIncomeFinal(context)) return;
    const Currency zero;
    MivoCommon::TextArray values;
    if (counts.keep > zero || counts.isolate > zero)
        MivoDataBase::LoadExtraInfoArray(values, context.materialId, context.materialType, 0);
    if (values.UBound(2) < 1) values = MivoCommon::TextArray();
    if (counts.keep > zero) {
        lots << DefaultLotRow(defaults, 1, false, counts.keep);
        AddLotExtraInfo(extraInfo, values, 1);
    }
    if (counts.isolate > zero) {
        // The isolated lot takes key 2 behind a kept lot but key 1 when nothing is kept, as with
        // counts of 0 and 100.
        const int key = lots.isEmpty() ? 1 : 2;
        lots << DefaultLotRow(defaults, key, true, counts.isolate);
        AddLotExtraInfo(extraInfo, values, key);
    }
}

int NextLotKey(const QList<LotRow> &lots)
{
    int largest = 0;
    for (const LotRow &lot : lots) {
        const QString key = lot.value(LotKey);
        // A key that is no whole number counts as 0. Keys 1 and 3 give 4, so gaps are not filled,
        // but a deleted highest key is handed out again, and DeleteLot must have removed its
        // values by then.
        largest = std::max(largest, MivoCommon::ProgramWholeNumber(key, 0));
    }
    return largest + 1;
}

int AddLotsFromReturn(const MivoCommon::TextArray &answer, int firstKey, QList<LotRow> &lots,
                      QList<ExtraInfoValue> &extraInfo)
{
    if (answer.UBound(1) < 1 || answer.UBound(2) < 1) return 0;
    // Columns past the end of the answer read as empty text, so a short answer is accepted.
    const auto cell = [&answer](int c) { return c <= answer.UBound(1) ? answer(c, 1) : QString(); };
    const QString count = cell(15);
    // A count that is missing, 0 or negative still gives one lot.
    const int copies = std::max(MivoCommon::ProgramWholeNumber(count, 1), 1);
    LotRow row(LotColumns);
    // The answer has the parent's key before its number, the reverse of LotColumn, so these two
    // are set one by one; from LotKey on, column c + 1 belongs to position c.
    row[LotParentID] = cell(1);
    row[LotParentNumber] = cell(2);
    for (int c = LotKey; c < LotColumns; ++c) row[c] = cell(c + 1);
    QSet<QString> keys;
    for (int j = 0; j < copies; ++j) {
        row[LotKey] = QString::number(firstKey + j);
        keys.insert(row[LotKey]);
        lots << row;
    }
    // Values left from a lot that held one of these keys before go.
    extraInfo.erase(std::remove_if(extraInfo.begin(), extraInfo.end(),
                                   [&keys](const ExtraInfoValue &v) { return keys.contains(v.value(InfoLotKey)); }),
                    extraInfo.end());
    // With 69 columns and 3 copies there are (69 - 15) / 9 = 6 groups, 2 for each copy, so the
    // groups get firstKey plus 0, 0, 1, 1, 2, 2. When the groups do not divide evenly perCopy is 0
    // and the keys in the answer stay.
    const int chunks = std::max(0, (answer.UBound(1) - 15) / InfoColumns);
    const int perCopy = chunks % copies == 0 ? chunks / copies : 0;
    for (int i = 0; i < chunks; ++i) {
        ExtraInfoValue value(InfoColumns);
        for (int c = 0; c < InfoColumns; ++c) value[c] = cell(16 + i * InfoColumns + c);
        // Each copy its own values, whatever key the dialog wrote.
        if (perCopy > 0) value[InfoLotKey] = QString::number(firstKey + i / perCopy);
        extraInfo << value;
    }
    return copies;
}

bool DeleteLot(int index, QList<LotRow> &lots, QList<ExtraInfoValue> &extraInfo)
{
    if (index < 0 || index >= lots.size()) return false;
    const QString key = lots.takeAt(index).value(LotKey);
    extraInfo.erase(std::remove_if(extraInfo.begin(), extraInfo.end(),
                                   [&key](const ExtraInfoValue &v) { return v.value(InfoLotKey) == key; }),
                    extraInfo.end());
    return true;
}

QList<ExtraInfoValue> LotExtraInfoOf(const QList<ExtraInfoValue> &extraInfo, const QString &lotKey)
{
    QList<ExtraInfoValue> out;
    for (const ExtraInfoValue &v : extraInfo)
        if (v.value(InfoLotKey) == lotKey) out << v;
    return out;
}

QString LotParentMissingKey(int materialType)
{
    const QString parent = MivoCommon::MaterialTypeOf(materialType).parentKey;
    return QStringLiteral("ChooseLot") + (parent.isEmpty() ? QStringLiteral("Product") : parent);
}

// Trimming comes first, so " 0 " counts as no parent too.
bool HasLotParent(const QString &parentId) { return !Empty(parentId.trimmed()); }

QStringList CheckLots(const QList<LotRow> &lots, const QList<ExtraInfoValue> &extraInfo, bool setPeriod,
                      int materialType)
{
    QStringList keys;
    const auto add = [&keys](const QString &key) {
        if (!keys.contains(key)) keys << key;
    };
    // The parents have a pass of their own, which puts their message first even when an earlier
    // lot has a wrong quantity.
    for (const LotRow &lot : lots)
        if (!HasLotParent(lot.value(LotParentID))) add(LotParentMissingKey(materialType));
    // The values of each lot, counted in one pass over them.
    QHash<QString, int> valuesOfLot;
    for (const ExtraInfoValue &v : extraInfo) ++valuesOfLot[v.value(InfoLotKey)];
    for (const LotRow &lot : lots) {
        Currency quantity;
        const MivoCommon::ValueOutcome outcome = MivoCommon::JudgeProgramQuantity(lot.value(LotQuantity), quantity);
        if (outcome == MivoCommon::ValueOutcome::TooLarge)
            add(QStringLiteral("LotQuantityTooLarge"));
        else if (outcome != MivoCommon::ValueOutcome::Passed)
            add(QStringLiteral("LotQuantityGreaterThanZero"));
        const QString period = lot.value(LotPeriod);
        // The number test stays first because the other two read the text as a number. The
        // remainder finds fractions: 1.5 leaves half of Scale, 2 leaves nothing.
        if (setPeriod
            && (!MivoCommon::IsProgramNumber(period) || MivoCommon::ProgramNumberValue(period) < 0
                || MivoCommon::ProgramAmount(period).raw() % Currency::Scale != 0))
            add(QStringLiteral("LotPeriodNotWhole"));
        // Ten values pass and eleven do not; a lot without values is missing from the hash and
        // reads as 0.
        if (valuesOfLot.value(lot.value(LotKey)) > MaxLotExtraInfo) add(QStringLiteral("TooManyLotExtraInfo"));
    }
    return keys;
}

} // namespace MivoIncoming
