#pragma once
// The names that belong to each material type: its tables, key columns,
// message and translation keys, the pages of its inspection wizard and a few
// classifications. Pure code, no database.

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoCommon {

// Slots of the descriptor that callers address by number.
enum MaterialTypeSlot : qint32 {
    MaterialTableNameSlot = 3,
    MaterialIncomeTableNameSlot = 4,
    MaterialStoreTableSlot = 12,
    MaterialEndStoreTableSlot = 13,
    MaterialBlockStoreTableSlot = 14,
    MaterialProductionTableNameSlot = 28,
    ParentTypeSlot = 32,
    ParentIDNameSlot = 38,
    ParentTableNameSlot = 39,
    ProductLotControlSlot = 45,
};
inline constexpr int MaterialTypeSlotCount = 46; // indexes 0 to 45; 0 is never set

// The 46 texts of the type (all empty for a type without a descriptor); for a
// type that has a wizard page list, the step list is replaced by it.
QStringList BuildMaterialTypeNames(qint32 materialType, std::vector<qint32> &stepList);
QStringList GetMaterialTypeNames(qint32 materialType);
// One slot; empty for a slot outside 0 to 45.
QString GetMaterialTypeName(qint32 materialType, qint32 slot);
// The wizard's page list, index 0 first; empty for a type without one.
std::vector<qint32> GetMaterialTypeNumbers(qint32 materialType);
// Six select-list columns (ProductType, ExpiryDate, Period, PeriodUnitType,
// ProductLotID, ProductLotBarcodeID) each followed by ", "; empty for types
// without store rows.
QString GetMaterialSqlColumns(qint32 materialType, const QString &tableName);
// 1, 3, 4 and 10: issues into production refer to a customer-order row.
bool IsStoreMaterialType(qint32 materialType);
// 1, 3 and 4: records carry a product type and a typed parent.
bool IsIncomeMaterialType(qint32 materialType);
// Row colour of a criteria block type as a Windows colour value
// (blue * 65536 + green * 256 + red): 2 yellow, 3 red, others white.
qint32 GetCriteriaBlockTypeColor(qint32 criteriaBlockType);

} // namespace MivoCommon
