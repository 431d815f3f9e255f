#pragma once
// The record of a lot (or one of its barcodes) passing an operation: the
// ProductLotOperation row with its running number, written inside the
// database action of the booking that passes it.

#include "lots/service/LotRules.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace MivoLots {

struct LotOperationRecord {
    QString lotId;
    QString barcodeId = QStringLiteral("0"); // "0": the whole lot passed
    QString planRowId, operationId, workplaceId;
    QString obligatory; // the plan row's flag as shown; "False" when no Boolean
    int operationType = ProductionOperation;
    QString quantity; // the rest of the lot or barcode as it passed
    QString total;    // its total quantity ("" or no number: the quantity)
    int barcodeType = WholeLot;
    QString price; // the operation's price as shown; "0" when no number
    // The running number when the action read it already, under the
    // table's lock (see LastLotOperationOrderRead); empty: read when written.
    QString order;
};

// Takes the lock on the table of passed operations, kept by the running
// action to its end: one writer of passed operations at a time, so that the
// lookup of a lot's last operation and the running number both read what
// committed before. False when it could not be taken (failure code set).
bool LockLotOperations();

// The running number of the next passed operation: one more than the
// largest of the whole table (every version, whatever the working date),
// read under the table's lock, which the running action keeps to its end,
// so that two bookings never share a number. Empty when it could not be
// read (the action's failure code is set then).
QString NextLotOperationOrder();

// The same read, to go together with other reads of an action that holds
// the table's lock already, and the next running number from its answer
// (empty when it failed).
MivoDataBase::DBObjectsRead LastLotOperationOrderRead(Db::Recordset &rs);
QString NextLotOperationOrderOf(Db::Recordset &rs);

// Writes the record as a new ProductLotOperation row of the running action
// with the next running number and the action's date; 0 and the new key,
// else the failure code (set on the action too).
qint32 InsertLotOperation(const LotOperationRecord &record, QString &newKey);

// Writes what goes with the passed operation `key` inside the running
// action: its extra information as one ProductLotExtraInfo row (the nine
// columns of each extra-information grid row, at most ten rows; written
// also without rows) and one ProductLotEmployee row per employee key, empty
// keys left out. 0, else the failure code of the first write that failed.
qint32 InsertLotOperationDetails(const QString &key, const QList<QStringList> &extraInfo, const QStringList &employees);

} // namespace MivoLots
