#pragma once
// The record of a lot (or one of its barcodes) passing an operation: the
// ProductLotOperation row with its running number, written inside the
// database action of the booking that passes it.

#include "lots/service/LotRules.h"

#include <QString>

namespace MivoLots {

struct LotOperationRecord {
    QString lotId;
    QString barcodeId = QStringLiteral("0"); // "0": the whole lot passed
    QString planRowId, operationId, workplaceId;
    QString obligatory; // the plan row's flag as shown; "False" when no Boolean
    int operationType = ProductionOperation;
    QString quantity; // the rest of the lot or barcode as it passed
    int barcodeType = WholeLot;
    QString price; // the operation's price as shown; "0" when no number
};

// The running number of the next passed operation: one more than the
// largest of the whole table (every version, whatever the working date),
// read under the table's lock, which the running action keeps to its end,
// so that two bookings never share a number. Empty when it could not be
// read (the action's failure code is set then).
QString NextLotOperationOrder();

// Writes the record as a new ProductLotOperation row of the running action
// with the next running number and the action's date; 0 and the new key,
// else the failure code (set on the action too).
qint32 InsertLotOperation(const LotOperationRecord &record, QString &newKey);

} // namespace MivoLots
