#pragma once
// Booking accepted material into warehouses, without widgets: the line of
// the booking list (29 text cells), whether a line is complete, the barcode
// check, and the save that turns the complete lines of one material kind
// into warehouse stock rows in one database action.

#include "core/Currency.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace MivoStock {

// The cells of a booking line, in the order of the booking grid.
enum BookingColumn : int {
    ColMaterialNumber = 0,
    ColSourceID = 1, // the accepted lot (<Type>Store row); "0" on a line made by hand
    ColMaterialID = 2,
    ColParentID = 3,
    ColWarehouseID = 4,
    ColMaterialIncomeID = 5,
    ColProductType = 6,
    ColExpiryDate = 7, // a tool's calibration start
    ColPeriod = 8,
    ColPeriodUnitType = 9,
    ColProductLotID = 10,
    ColProductLotBarcodeID = 11,
    ColMovementType = 12,
    ColUnitType = 13,
    ColPricePerUnit = 14,
    ColStoreDate = 15,
    ColBarcodeLength = 16,
    ColLotBarcodeLength = 17,
    ColMaterialName = 18,
    ColParentNumber = 19,
    ColParentName = 20,
    ColWarehouseNumber = 21,
    ColWarehouseName = 22,
    ColStoreDateText = 23,
    ColTotalQuantity = 24,
    ColRestQuantity = 25,
    ColQuantity = 26,
    ColBarCode = 27,
    ColLotNumber = 28,
    BookingColumnCount = 29,
};

// How a warehouse row came into the warehouse (MovementType).
enum MovementType : int { MovementFromLot = 1, MovementByHand = 2, MovementReturned = 3 };

// The date that stands for none (an expiry of a line without a period).
QString NoDateText();

using BookingLine = QStringList; // BookingColumnCount cells

// A line of the given cells (missing cells empty).
BookingLine MakeBookingLine(const QStringList &cells);

// The line is complete: lot number (and, but for sub-modules, barcode),
// a source key, a warehouse, and a quantity above 0.
bool IsLineBookable(int materialType, const BookingLine &line);
// Why a line is not complete, as the message key naming what it lacks
// (its "###" places take the line's number and its material); empty for a
// complete line.
QString BookingLineGap(int materialType, const BookingLine &line);

// A refusal: a message key and its parameter.
struct BookingRefusal {
    QString key, parameter;
    bool operator==(const BookingRefusal &o) const { return key == o.key && parameter == o.parameter; }
};

// The barcode check of the lines that carry a barcode: "ExistingBarcode"
// for a barcode a current warehouse row of the kind already holds,
// "DuplicateBarcode" for a barcode that stands on more than one line. Read
// as of now (inside a running action: within it).
std::vector<BookingRefusal> CheckBarcodes(int materialType, const std::vector<BookingLine> &lines);

// The menu command whose right a booking of the kind needs.
QString BookingCommand(int materialType);

struct BookingResult {
    bool saved = false;
    // Indexes (into the lines given) of the lines booked; filled only when
    // the action was committed.
    std::vector<int> booked;
    // What refused the save before or inside the action (shown unless
    // quiet); a failed write shows its own failure message instead.
    std::vector<BookingRefusal> refusals;
};

// Books the complete lines in one database action: per line a warehouse row
// (a tool's first calibration row before it), the sub-module's product lot
// or lot barcode closed, or the accepted lot lowered by the quantity. The
// user's right of the kind's booking command, the barcodes and the picked
// product lots (not closed, not booked beyond their rest) are checked
// again inside the action. Any refusal or failed write rolls the whole
// save back. Incomplete lines are left alone.
BookingResult BookLines(int materialType, const std::vector<BookingLine> &lines, bool quiet = false);

// A barcode or lot number has the required length: it is empty, the
// required length is 0 or less, or it has exactly that many characters.
bool IsBarcodeLengthValid(const QString &text, int requiredLength);

// The number of copies a count asks for: the nearest whole number (a half to
// the even neighbour); -1 when there is no count.
int CopyCount(const std::optional<Currency> &count);

// The checks of a line made by hand, as message keys in their order. The
// quantity and the count are what the dialog read from its boxes (none
// when a box held no number: "EnterDigitQuantity", "EnterDigitCount").
QStringList CheckManualLine(const QString &materialId, const QString &parentId, const QString &warehouseId,
                            const std::optional<Currency> &quantity, const std::optional<Currency> &count,
                            const QString &barcode, int barcodeLength, const QString &lotNumber, int lotLength);

// The checks of a changed line, as message keys in their order: the
// quantity read from the dialog's box (none: "EnterDigitQuantity") against
// the line's rest as the line holds it.
QStringList CheckChangedLine(const QString &parentText, const std::optional<Currency> &quantity,
                             const QString &restQuantity, const QString &barcode, int barcodeLength,
                             const QString &lotNumber, int lotLength);

} // namespace MivoStock
