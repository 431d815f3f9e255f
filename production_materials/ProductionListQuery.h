#pragma once
// The queries of the materials-in-production list and report of one
// material kind, without widgets: the kind's rows issued to workplaces with
// their material, parent, workplace (rows without one included) and
// warehouse, narrowed by the filters the person set, and the sums per
// material and parent.

#include "shell/ListQuery.h"

#include <QString>

namespace MivoProductionMaterials {

struct ProductionFilter {
    qint32 materialType = 0;
    qint32 productType = 8;                    // the parent's kind for articles, consumables, packing materials
    QString materialId, parentId, workplaceId; // chosen keys
    QString lotNumber, barCode;                // typed (% and _ are wildcards)
    bool out = false;                          // used-up rows (rest 0) instead of those with a rest
};

// The grid columns of the list (34) and of the report (11).
inline constexpr int ProductionListColumns = 34;
inline constexpr int ProductionReportColumns = 11;

// Columns of the list the other forms read by number.
enum ProductionColumn : int {
    ColNumber = 0,
    ColKey = 1,
    ColMaterialId = 2,
    ColParentId = 3,
    ColWorkplaceId = 4,
    ColWarehouseId = 5,
    ColIncomeId = 6,
    ColOrderRowId = 7,
    ColStoreDate = 8,
    ColReason = 9,
    ColUnitType = 10,
    ColPrice = 11,
    ColProductType = 12,
    ColStartDate = 13,
    ColPeriod = 14,
    ColPeriodType = 15,
    ColProductLotId = 16,
    ColProductLotBarcodeId = 17,
    ColCalibrationId = 18,
    ColSubstituteId = 19,
    ColBarcodeType = 20,
    ColLotNumberType = 21,
    ColName = 22,
    ColParentNumber = 23,
    ColParentName = 24,
    ColWorkplaceNumber = 25,
    ColWorkplaceName = 26,
    ColWarehouseNumber = 27,
    ColWarehouseName = 28,
    ColStoreDateText = 29,
    ColLotNumber = 30,
    ColBarCode = 31,
    ColTotal = 32,
    ColRest = 33,
};

// The parent table of the kind (for the product-typed kinds that of the
// product type chosen).
QString ProductionParentTable(const ProductionFilter &filter);
// The caption keys of the kind's list ("ToolsInProduction") and of one of
// its rows ("ToolInProduction"); the general ones for a kind without stock.
QString ProductionListCaption(qint32 materialType);
QString ProductionRowCaption(qint32 materialType);
// The menu command of the kind's list ("ProductionTools"), whose right the
// saves of the kind's rows need; empty for a kind without a production table.
QString ProductionCommand(qint32 materialType);

// The list's query, reading the material, production, parent, Workplace and
// Warehouse tables; with a key only that row. Empty for a kind without a
// production table. Keys, texts and the product type are bound values.
MivoForms::ListQuery BuildProductionQuery(const ProductionFilter &filter, const QString &key);
// The report's query: per material and parent the rest at the workplaces
// (with "out" the issued quantity of the used-up rows), rows without a
// workplace included as in the list.
MivoForms::ListQuery BuildProductionReportQuery(const ProductionFilter &filter);

} // namespace MivoProductionMaterials
