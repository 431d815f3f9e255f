#include "stock/service/LotClosing.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"

namespace MivoQuality {

bool CloseProductLot(const QString &id, int kind)
{
    using namespace MivoDataBase;
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral("0") || (kind != 1 && kind != 2)) return true;
    try {
        const QString key = IDToSQL(trimmed);
        const QString closed = QStringLiteral("4");
        if (kind == 2)
            return UpdateOneField(QStringLiteral("LotStatus"), closed, QStringLiteral("ProductLot"), key,
                                  MivoCommon::EmptyDate())
                   == 0;
        if (UpdateOneField(QStringLiteral("LotBarcodeStatus"), closed, QStringLiteral("ProductLotBarcode"), key,
                           MivoCommon::EmptyDate())
            != 0)
            return false;
        // Read on the action's connection: the barcode just closed counts as closed.
        Db::Recordset rs;
        if (!GetDBObjects(MainIndex, {QStringLiteral("ProductLotBarcode")},
                          QStringLiteral("SELECT ProductLotID FROM ProductLotBarcode WHERE ObjectID = ") + key,
                          MivoCommon::EmptyDate(), ViewAtDate, rs))
            return false;
        if (rs.eof()) return true;
        const QString lot = IDToSQL(GetFieldValue(rs.field(QStringLiteral("ProductLotID")), QString()));
        if (lot == QStringLiteral("0")) return true;
        if (!GetDBObjects(MainIndex, {QStringLiteral("ProductLotBarcode")},
                          QStringLiteral("SELECT ObjectID FROM ProductLotBarcode WHERE ProductLotID = ") + lot
                              + QStringLiteral(" AND LotBarcodeStatus <> 4"),
                          MivoCommon::EmptyDate(), ViewAtDate, rs))
            return false;
        if (rs.recordCount() > 0) return true;
        return UpdateOneField(QStringLiteral("LotStatus"), closed, QStringLiteral("ProductLot"), lot,
                              MivoCommon::EmptyDate())
               == 0;
    } catch (...) {
        MivoCommon::ReportCaught("CloseProductLot");
        SetDBActionFailureCode(FailureRunTime);
        return false;
    }
}

} // namespace MivoQuality
