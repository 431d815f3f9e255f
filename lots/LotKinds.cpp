#include "lots/LotKinds.h"

#include "lots/frmLot.h"
#include "lots/frmLots.h"
#include "lots/frmProductLotBarcode.h"
#include "lots/service/LotRules.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace MivoLots {

using namespace MivoForms;

void RegisterLotForms()
{
    RecordKind lot = ListKind(LotFormType, QStringLiteral("ProductLot"), QStringLiteral("frmLot"),
                              QStringLiteral("ChooseLot"), QStringLiteral("Lots"));
    lot.cardTitleKey = QStringLiteral("Lot");
    lot.commands = {QStringLiteral("Lots")};
    // The lot's history: its number, start, status and quantity version by
    // version, with its product as of each version's date.
    lot.historyCaptionKey = QStringLiteral("Lot");
    lot.historySelect =
        QStringLiteral("Number, ObjectID, MaterialID, LotStartDate, LotStatus, TotalQuantity, CustomerOrderRowID");
    lot.historyDateColumn = 3;
    lot.historyColumns = {
        {QStringLiteral("Number"), QStringLiteral("1000"), {}, {}},
        {}, // ObjectID
        {}, // MaterialID
        {QStringLiteral("StoreDate"), QStringLiteral("1000"), {}, {}},
        {QStringLiteral("Status"), QStringLiteral("800"), {}, {}},
        {QStringLiteral("Quantity"), QStringLiteral("1000"), {}, {}},
        {}, // CustomerOrderRowID
    };
    // Its quantities: whole pieces, above 0, whoever saves the lot.
    const MivoCommon::ValueCondition quantity = LotQuantityCondition();
    lot.columnConditions = {{QStringLiteral("Quantity"), quantity, QStringLiteral("txtQuantity"), QString()},
                            {QStringLiteral("TotalQuantity"), quantity, QString(), QString()},
                            {QStringLiteral("RestQuantity"), quantity, QString(), QString()}};
    RegisterRecordKind(lot);

    RegisterForm(QStringLiteral("frmLot"), [] { return new frmLot; });
    RegisterForm(QStringLiteral("frmProductLotBarcode"), [] { return new frmProductLotBarcode; });
    RegisterForm(QStringLiteral("frmLots"), [] { return new frmLots; });
    RegisterMenuCommand({QStringLiteral("Lots"), QStringLiteral("frmLots"), 0, 0, 0, true});
}

} // namespace MivoLots
