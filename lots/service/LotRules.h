#pragma once
// Product lots and their barcodes without widgets: the status codes, the
// checks of a lot before it is saved, and the lookup of a lot (or one of its
// barcodes) by the number an operator typed or scanned, with the operations
// of its product's plan it may pass next.

#include "common/ValueChecks.h"
#include "database/ReadsTogether.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MivoLots {

// The status of a lot or a barcode (constant group "ProductLotStatusType").
enum LotStatusCode : int { LotStatusNew = 1, LotStatusWarning = 2, LotStatusStop = 3, LotStatusClosed = 4 };
// What a number names: one barcode of a lot, or the whole lot.
enum BarcodeKind : int { BarcodeOfLot = 1, WholeLot = 2 };
// The kinds of operation a lot passes.
enum OperationKind : int { ProductionOperation = 1, ControlOperation = 2 };

// Why a lot's refusal was made, for the callers that go on by it: a barcode
// that is empty, repeated or another lot's; a need of the booking not
// covered by the stock; the lot's barcode closed; any other cause.
enum class LotCause { Other, BarcodeTaken, NotEnoughQuantity, LotClosed };

// A refusal with its parameter (a quoted barcode, a material's name) and
// its cause.
struct LotRefusal {
    QString key, parameter;
    LotCause cause = LotCause::Other;
    bool operator==(const LotRefusal &o) const { return key == o.key && parameter == o.parameter; }
};

// The condition of a lot's quantity, registered with the lot's record kind
// (its box and every save alike): a whole number above 0 written plainly
// ("5", not "05" nor "5.0").
MivoCommon::ValueCondition LotQuantityCondition();
// What refuses a lot's quantity by that condition: the refusal naming the
// field, no key when it passes.
MivoCommon::ValueRefusal LotQuantityRefusal(const QString &quantity);

// The checks of the lot's own values, as message keys in their order: a
// number, a product, and a quantity LotQuantityRefusal takes (its refusal
// else).
QStringList LotChecks(const QString &number, const QString &productId, const QString &quantity);

// The barcodes of a lot, in grid order: "ExistingBarcode" with the quoted
// text for an empty barcode and for each later repeat of one; only when
// there is none of those, for each barcode a current row of another lot
// holds (one query for all of them). lotId: the stored lot ("" for a new
// one), whose own barcodes do not count. Read as of now (inside a running
// action: within it). A failed read answers "CannotSaveData".
std::vector<LotRefusal> BarcodeRefusals(const QString &lotId, const QStringList &barcodes);

// Shows the refusals together in one box with the error icon (nothing
// without refusals).
void ShowLotRefusals(const std::vector<LotRefusal> &refusals);

} // namespace MivoLots

namespace MivoQuality {

// What the lookup hands back of the lot it found; the defaults stand when
// nothing was found.
struct LotInfo {
    QString lotId = QStringLiteral("0");
    QString barcodeId = QStringLiteral("0"); // "0" when a lot number was looked up
    QString lotNumber;
    QString barcode;
    QString rest = QStringLiteral("0");   // of the lot, or of the barcode looked up (canonical)
    QString status = QStringLiteral("0"); // of the lot, also for a barcode
    QString materialId = QStringLiteral("0");
    QString materialType = QStringLiteral("0");
    QString customerOrderRowId;
    QString operationPlanId; // the plan of the lot's product or sub-module
    QString total;           // of the lot, or of the barcode looked up
    bool Found() const { return !lotId.isEmpty() && lotId != QStringLiteral("0"); }
};

// Which operations a lookup keeps.
enum OperationFilter : int {
    AnyOperation = 0,
    ProductionFilter = 1, // production operations whose AddMaterials is the flag given
    ControlFilter = 2,    // control operations
};

// The operations of the plan (read as of the date) a lot may pass after
// its last operation (none: from the first row): the rows after the first
// row of that operation up to and including the first obligatory one, as
// far as they pass the filter, in plan order. Empty when the plan is empty
// or unknown, or the last operation is not in it or is its last row.
QStringList GetNextOperations(const QString &plan, const QString &lastOperation, const QDateTime &date, int filter,
                              bool addMaterials);

// Finds the lot with the number (kind 2) or the lot of the barcode (kind 1)
// as of now; only a single match counts. info is filled from it (set to its
// defaults first). The last operation counts by the lot's newest passed
// operation (kind 2: of the lot or any of its barcodes; kind 1: of that
// barcode alone). Answers its next operations; empty when nothing was found.
// The typed text reaches the database only as a bound value.
// alongside, when given, answers further reads of the found lot that go to
// the database with the reads of its operations, together.
using LotReads = std::function<std::vector<MivoDataBase::DBObjectsRead>(const LotInfo &)>;
QStringList GetLotNextOperation(const QString &text, int kind, LotInfo &info, int filter, bool addMaterials,
                                const LotReads &alongside = {});

// Why the lot or barcode GetLotNextOperation found for the text (info) may
// pass no operation the filter keeps now, as the message that follows the
// refusal of the operation: the lot or barcode is closed (gone into the
// finished store or out of stock), its product has no operation plan, an
// obligatory operation of the plan stands before the next one the filter
// keeps (its number and name the parameter), or none the filter keeps
// follows the operations it passed. The control filter's messages speak of
// tests, the production filter's of giving materials back (operations that
// add none) or of the operations booked in Lot operation (that add some).
MivoLots::LotRefusal NoNextOperationReason(const QString &text, int kind, const LotInfo &info, int filter,
                                           bool addMaterials);

} // namespace MivoQuality
