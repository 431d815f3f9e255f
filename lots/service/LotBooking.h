#pragma once
// Booking an operation on a lot or one barcode of it, without widgets: the
// lot is looked up by the number typed or scanned, the operation must be one
// it may pass next, the machines and tools and the employees must fit the
// operation; then one database action writes the passed operation, takes
// the operation's materials (as stored, times the count of pieces) out of
// the chosen production-stock rows and
// writes the materials, machines and tools, extra information and employees
// of the passage. Everything is checked inside that action, after the table
// of passed operations is locked, so two workstations booking the same lot
// at once cannot both pass it through one operation, and every passage gets
// a running number of its own.

#include "lots/service/LotOperationLists.h"
#include "lots/service/LotRules.h"

#include "core/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace MivoLots {

// A machine or tool listed for the operation (recorded, not taken).
using MachineToolUse = ProductionRow;

struct LotBooking {
    QString number;             // the lot number or barcode as typed
    int barcodeType = WholeLot; // what the number names
    // Pieces processed, as the form read them from its box (none when the
    // box held no number): multiplies the needs.
    std::optional<Currency> count;
    int productType = 8;            // the chosen product's kind
    QString productId;              // the chosen product or sub-module
    QString operationId, planRowId; // the chosen operation and its plan row
    QString obligatory;             // as the operation chooser showed it
    QString price;                  // the chosen operation's price, canonical
    QString workplaceId;
    // The chosen production-stock rows in the order they are used: key and kind.
    std::vector<std::pair<QString, int>> stockRows;
    // The needs as the form loaded them: only their numbers and names are
    // used (in a shortfall message); what is taken is the operation's
    // materials as stored, read inside the booking's action.
    std::vector<MaterialNeed> needs;
    std::vector<MachineToolUse> machineTools;
    QStringList employees; // keys; empty ones are left out
    // The extra-information grid's data rows (nine columns each, as loaded).
    QList<QStringList> extraInfo;
};

struct LotBookingResult {
    bool booked = false;
    QString operationKey;     // the new ProductLotOperation row
    MivoQuality::LotInfo lot; // the lot found for the number
    // What refused the booking (shown unless quiet); a failed write shows
    // the message of its failure code instead.
    std::vector<LotRefusal> refusals;
};

// Every machine and tool the operation asks for is listed exactly as many
// times as its quantity says; each that is not adds "WrongQuantityFor" with
// its number and name. False when the read failed.
bool CheckMachineToolCounts(const QString &operationId, const std::vector<ProductionRow> &rows,
                            std::vector<LotRefusal> &refusals);

// What refuses the number of a booking, as the lookup found it (lot) with
// the production operations adding materials it may pass next (next), each
// reason its own message: "UnknownLotNumber" / "UnknownBarcode" (the number
// the parameter) when it names no lot (barcode), "LotOfAnotherProduct" when
// it names one of another product than the chosen, why it may pass no
// operation here now (closed, no plan, an obligatory operation first, none
// left: NoNextOperationReason) when none follows or it is closed, and
// "NotSuitableOperationForLotNumber" / "…ForBarcode" when the chosen
// operation is not among them; no key when none of these.
LotRefusal LotNumberRefusal(const LotBooking &booking, const MivoQuality::LotInfo &lot, const QStringList &next);

// What refuses the count of pieces of a booking (none: the box held no
// number), "" when it may be booked as far as the count itself goes:
// "EnterProcessedCount" for none, "QuantityTooLarge" beyond what a quantity
// holds, "QuantityGreaterThanZero" for 0 or less, "EnterIntegerDigit" for a
// fraction. (The lot's rest is the booking's check.)
QString ProcessedCountRefusal(const std::optional<Currency> &count);

// The right a booking needs.
inline const QString LotBookingCommand = QStringLiteral("LotAddMaterial");

// Books the operation on the lot or barcode, or refuses it, telling why.
LotBookingResult BookLotOperation(const LotBooking &booking, bool quiet = false);

} // namespace MivoLots
