#pragma once
// The lots of an incoming inspection without widgets: the default parent and
// warehouse of new lots, the lots the wizard proposes from the sampling
// result, the figures the lots must reach and their sums, the lot dialog's
// answer turned into lot rows, and the checks of lots before saving.
//
// A lot row has 14 texts in the column order of the lot grid (LotColumn); an
// extra-information value row has 9 texts (ExtraInfoColumn), its lot key in
// position 2.

#include "core/Currency.h"
#include "core/TextArray.h"
#include "incoming/save/IncomeContext.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace MivoIncoming {

enum LotColumn {
    LotParentNumber = 0,
    LotParentID,
    LotKey,
    LotParentType,
    LotWarehouseID,
    LotIsolator,
    LotDate,
    LotPeriod,
    LotPeriodUnit,
    LotParentName,
    LotWarehouseNumber,
    LotWarehouseName,
    LotQuantity,
    LotBarcode,
    LotColumns
};

enum ExtraInfoColumn {
    InfoConditionName = 0,
    InfoExtraInfoID,
    InfoLotKey,
    InfoExtraInfoRowID,
    InfoConditionID,
    InfoConditionType,
    InfoRowOrFrom,
    InfoPercentOrTo,
    InfoValue,
    InfoColumns
};

// A lot row is kept with the store row and at most ten values with it.
inline constexpr int MaxLotExtraInfo = 10;
// The date of a lot without expiry.
inline QString NoExpiryDate() { return QStringLiteral("9999-12-31 23:59:59"); }

using LotRow = QStringList;
using ExtraInfoValue = QStringList;

// The parent a lot of the material is meant for and its warehouse.
struct DefaultLot {
    QString parentId, parentNumber, parentName, parentType, warehouseId, warehouseNumber, warehouseName;
};

// The default lot of a material from its parent, warehouse and parent type
// keys: numbers and names looked up as of now. The parent is a product or
// sub-module (by the parent type) for articles, consumables and packing
// material, else the type's own parent table with the type's default parent
// type; a parent or warehouse that is not found is cleared.
DefaultLot SetDefaultLot(int materialType, const QString &parentId, const QString &warehouseId,
                         const QString &parentType);

// What the lots must keep and isolate by the sampling result: nothing is kept
// of a blocked inspection; else by the test's result kind 1 the quantity less
// the defective samples, 2 less the samples, 3 all of it, any other none.
// False (figures unchanged) when the quantity is not a number.
struct CheckCounts {
    Currency keep, isolate;
};
bool UpdateCheckCounts(const QString &quantity, int blockType, int resultKind, Currency defectiveCount,
                       Currency sampleCount, CheckCounts &out);
// The same for the quantity as a value (always worked out).
void UpdateCheckCounts(Currency quantity, int blockType, int resultKind, Currency defectiveCount, Currency sampleCount,
                       CheckCounts &out);

// The sums of the kept and of the isolated lots; a quantity that is not a
// number counts in neither.
struct LotSums {
    Currency kept, isolated;
};
LotSums CountBarCodeQuantities(const QList<LotRow> &lots);

// Appends the values with their lot key (the default values of a material,
// in the loader's columns 1 to 9).
void AddLotExtraInfo(QList<ExtraInfoValue> &extraInfo, const MivoCommon::TextArray &values, int lotKey);
// The lots proposed on entering the lot step of a final inspection with a
// default parent: key 1 kept with what the sampling accepted, then one lot to
// the isolator with what it rejected, each with the material's default
// extra-information values. Empty for a non-final inspection or without a
// default parent.
void AddDefaultLots(const IncomeContext &context, const DefaultLot &defaults, const CheckCounts &counts,
                    QList<LotRow> &lots, QList<ExtraInfoValue> &extraInfo);

// The largest lot key plus one (1 without lots).
int NextLotKey(const QList<LotRow> &lots);
// The lot dialog's answer (one row: columns 1 to 15, then nine values per
// value row and copy) appended as `count` lots with keys firstKey, firstKey + 1 …,
// each with its own values; values held before for those keys are replaced.
// The number of lots added (0 for an empty answer).
int AddLotsFromReturn(const MivoCommon::TextArray &answer, int firstKey, QList<LotRow> &lots,
                      QList<ExtraInfoValue> &extraInfo);
// Removes the lot at the index and its extra-information values.
bool DeleteLot(int index, QList<LotRow> &lots, QList<ExtraInfoValue> &extraInfo);
// The values of one lot, in order.
QList<ExtraInfoValue> LotExtraInfoOf(const QList<ExtraInfoValue> &extraInfo, const QString &lotKey);

// The message asking for the parent a lot of the material type is meant
// for ("ChooseLotProduct", "ChooseLotDepartment", "ChooseLotMachine"): the
// booking into the store lists a lot only with its parent.
QString LotParentMissingKey(int materialType);
// Whether a parent key names a parent (neither empty nor "0").
bool HasLotParent(const QString &parentId);

// What keeps lots from being saved, as message keys: a lot without the
// parent the booking needs, a quantity that is not above 0, a period that is
// not a whole number of at least 0 when the material keeps periods, more than
// ten values for one lot.
QStringList CheckLots(const QList<LotRow> &lots, const QList<ExtraInfoValue> &extraInfo, bool setPeriod,
                      int materialType);

} // namespace MivoIncoming
