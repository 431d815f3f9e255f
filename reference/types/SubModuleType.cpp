#include "reference/types/SubModuleType.h"

#include "common/MaterialType.h"

namespace MivoReference {

void RegisterSubModuleType()
{
    MivoCommon::MaterialTypeInfo t;
    t.type = 10;
    t.owner = QStringLiteral("reference");
    t.cardForm = QStringLiteral("frmSubModule");
    t.listForm = QStringLiteral("frmSubModules");
    t.materialTable = QStringLiteral("SubModule");
    // Sub-modules are made from product lots and controlled as such; they are
    // never inspected at delivery.
    MivoCommon::SetProductLotControl(t);
    t.criteriaTable = QStringLiteral("ProductLotCriteria");
    t.dataTable = QStringLiteral("ProductLotData");
    // Their stock: booked from finished lots, without a store of accepted lots.
    t.endStoreTable = QStringLiteral("SubModuleEndStore");
    t.blockStoreTable = QStringLiteral("SubModuleBlockStore");
    t.productionTable = QStringLiteral("SubModuleProduction");
    t.notProductionTable = QStringLiteral("SubModuleNotProduction");
    t.stockCaption = QStringLiteral("SubModulesStore");
    t.stockRowCaption = QStringLiteral("SubModuleInStore");
    t.bookingCaption = QStringLiteral("BookSubModulesInTheStore");
    t.bookingCommand = QStringLiteral("BookInTheStoreSubModule");
    t.storeColumns = {QStringLiteral("0"),   QStringLiteral("ExpiryDate"),   QStringLiteral("'0'"),
                      QStringLiteral("'1'"), QStringLiteral("ProductLotID"), QStringLiteral("ProductLotBarcodeID")};
    t.storedByProductLot = t.orderRows = t.exactQuantity = true;
    // A sub-module belongs to a product.
    t.parentType = QStringLiteral("8");
    t.parentKey = t.parentTable = QStringLiteral("Product");
    t.parentIdColumn = QStringLiteral("ProductID");
    t.wizardSteps = {0};
    MivoCommon::RegisterMaterialType(t);
}

} // namespace MivoReference
