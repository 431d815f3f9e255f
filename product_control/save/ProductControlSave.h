#pragma once
// The save of a product control without the wizard's widgets: one database
// action that writes the control operation the lot or barcode passed, the
// control with its decision, the sampling the sampling controls hand over,
// the extra information and the employees, and sets the status of the lot
// or of the barcode. Inside the action, after the table of passed
// operations is locked, the right of the command, the lot, its next control
// operations and the form's checks are read again, so that a closed lot, a
// control another workstation stored meanwhile or a changed plan refuses
// the save instead of storing a control that does not fit.

#include "lots/service/LotRules.h"
#include "sampling_controls/store/SamplingRows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace MivoProductControl {

// The right a control needs.
inline const QString ProductControlCommand = QStringLiteral("DoLotControl");

struct ProductControlInput {
    QString number;                       // the lot number or barcode as typed
    int barcodeType = MivoLots::WholeLot; // what the number names
    QString lotId, barcodeId;             // the lot (and barcode) read for the number
    QString workplaceId;
    // The chosen test's row: the test, the operation and its plan row, the
    // row's obligatory flag and the operation's price as listed.
    QString testId, operationId, planRowId, obligatory, price;
    QString quantity; // the quantity controlled, as typed
    QString total;    // the total quantity of the lot or barcode as read
    int materialType = 8;
    QString materialId;
    int blockType = 0;
    QString blockText;
    int testType = 1;
    // The accepted and rejected quantities as shown.
    QString accepted, rejected;
    // The extra-information grid's data rows (nine columns each).
    QList<QStringList> extraInfo;
    QStringList employees; // keys; empty ones are left out
    // The main sampling and, only when the test has a preliminary step, the
    // preliminary one; unset: nothing of it is stored.
    std::optional<MivoSamplingControls::SamplingRows> sampling, preliminarySampling;
};

struct ProductControlResult {
    bool saved = false;
    QString operationKey, controlKey; // the new rows
    QStringList refusals;             // what refused the save
};

// The status a lot or barcode takes from a control's decision: 1 for an
// accepted lot (0), 2 for a warning (1, 2, 7, 13, 16), 3 for a stop.
int ControlLotStatus(int blockType);

// The checks of the controlled lot or barcode as found by the lookup (and,
// for a barcode, the barcode's own status): "ClosedLotControl" for a lot or
// barcode that is closed. Empty when it may be controlled.
QStringList ClosedLotFindings(const MivoQuality::LotInfo &lot, int barcodeType, const QString &barcodeStatus);

// What the first step's entries lack: the boxes left empty, the quantity's
// refusal, and (the wizard's own finding, from the chosen test's criteria)
// a test that has nothing to measure.
struct ControlEntryFaults {
    bool noLot = false, noWorkplace = false, noBarcode = false, noTest = false;
    bool nothingToMeasure = false;
    QString quantityRefusal; // "EnterDigitCount", "QuantityGreaterThanZero", "QuantityTooLarge"; "" passes
    // The message keys in the order shown: "EnterLotNumber", "EnterWorkplace",
    // "EnterBarcode", the test's lack of criteria (nothingToMeasureKey),
    // "ChooseTest", the quantity's refusal.
    QStringList Keys(const QString &nothingToMeasureKey = QString()) const;
};

// The checks of the first step that do not need the database: the lot, the
// workplace, the barcode, the test and the quantity.
ControlEntryFaults ControlEntryFindings(const QString &lotId, const QString &workplaceId, int barcodeType,
                                        const QString &barcodeId, const QString &testId, const QString &quantity);

// Stores the control, or refuses it, telling why (unless quiet).
ProductControlResult ProductControlDoAction(const ProductControlInput &input, bool quiet = false);

} // namespace MivoProductControl
