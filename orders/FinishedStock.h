#pragma once
// Finished products in the outgoing store, without widgets: the line that
// books one product lot (or one barcode of it) with its serial number, the
// save that turns lines into outgoing-store records, finished-product stock
// lots and serial numbers while it closes the lots, and the list and the
// takes of the finished-product chooser of outgoing invoice rows.

#include "shell/ListQuery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace MivoOrders {

// The menu command whose right books finished products.
inline const QString FinishedBookingCommand = QStringLiteral("BookInTheOutgoingStore");

// One line of a booking: the product, its lot (or a barcode of the lot) as
// the lot finder reported it, and the serial number typed for it.
struct FinishedLine {
    QString productId, productNumber, productName;
    QString materialType = QStringLiteral("8");
    QString customerOrderRowId; // the order row the lot was made for
    QString lotId, barcodeId;   // barcode empty or "0" for a whole lot
    QString serialNumber;
    QString quantity; // the rest the finder reported
    QString lotNumber, barcode;
};

// A whole lot is booked when the line names no barcode.
bool IsWholeLot(const FinishedLine &line);
// The lot text a message names a line by: its barcode, else its lot number.
QString LineLotText(const FinishedLine &line);

// A refusal: a message key and its parameter.
struct FinishedRefusal {
    QString key, parameter;
    bool operator==(const FinishedRefusal &o) const { return key == o.key && parameter == o.parameter; }
};

// Shows the refusals together in one box, each parameter in its message.
void ShowFinishedRefusals(const std::vector<FinishedRefusal> &refusals, int style);

// Whether the line may join the lines: a lot or barcode booked twice, or a
// whole lot beside one of its barcodes, is "DuplicateProductLot"; a
// quantity that is no number or not above 0 its quantity refusal. Empty
// key when it may.
FinishedRefusal LineRefusal(const std::vector<FinishedLine> &lines, const FinishedLine &line);

struct FinishedBooking {
    bool saved = false;
    std::vector<FinishedRefusal> refusals; // what refused the save (shown unless quiet)
};

// Books the lines in one database action: per line an OutgoingStock, a
// ReadyProduction and a ProductSerialNumber record, and its lot (or
// barcode, and its lot once none of its barcodes is open) closed. The right
// of the booking command, the lines' quantities, duplicates, and the lots
// as stored now (there, of the line's product, not closed, with rest enough)
// are checked inside the action; any refusal or failed write rolls the
// whole save back. No line: an empty action that only stamps the change.
FinishedBooking BookFinishedLines(const std::vector<FinishedLine> &lines, bool quiet = false);

// The columns of the finished-product chooser.
enum ChooserColumn : int {
    OutProductNumber = 0,
    OutProductID = 1,
    OutReadyProductionID = 2,
    OutSerialNumberID = 3,
    OutProductName = 4,
    OutLotNumber = 5,
    OutBarcode = 6,
    OutSerialNumber = 7,
    OutTotalQuantity = 8,
    OutRestQuantity = 9,
    OutTaken = 10, // the quantity taken out, as the user types it: not below 0
    OutColumns = 11
};

// The finished-product stock lots with a rest, one row per serial number,
// by product number and name: of the product and material type, or of
// every product when no product is given. The taken column is not read:
// the chooser fills it.
MivoForms::ListQuery FinishedStockQuery(const QString &productId, int materialType);

// The chosen rows (chooser columns) that take more than their rest, each
// as "NotEnoughQuantityFor" with the product in double quotes.
std::vector<FinishedRefusal> TakeRefusals(const QList<QStringList> &chosen);
// The rows the invoice row takes: those whose taken quantity is a number
// above 0, each as the invoice row's key followed by the chooser columns,
// the taken quantity as the stock change (negative: it goes out).
QList<QStringList> TakenRows(const QString &invoiceRowKey, const QList<QStringList> &chosen);

} // namespace MivoOrders
