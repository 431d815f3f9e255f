#pragma once
// The saves of one warehouse stock row without widgets: issuing a quantity
// to a workplace in production or elsewhere, changing the row (material,
// parent, warehouse, with an optional addition) and blocking or releasing
// parts of it in block lines; the checks the row editor makes before each.
//
// Every save is one database action behind the user's right to work on the
// kind's stock (blocking also needs permission type 1): a refusal or a failed
// write rolls the whole action back and shows its message. The rests are read
// and tested inside the action, never taken from the form.

#include "core/Currency.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoStock {

// The stock row as the list hands it to the editor (keys and texts).
struct StockRow {
    qint32 materialType = 0;
    QString id; // ObjectID of the <Type>EndStore row
    QString materialId, parentId, warehouseId;
    QString lotNumber, barCode;
    QString startDate; // expiry date (tools: start date) as stored
    QString period;    // period text
    qint32 periodType = 0;
    QString materialIncomeId; // the row's incoming inspection ("PartInfo")
    QString toolCalibrationId;
    qint32 unitType = 0;
    Currency pricePerUnit;
    qint32 productType = 0;
    QString productLotId, productLotBarcodeId;
    qint32 barcodeType = 1, lotNumberType = 1;
};

// Where an issued quantity goes.
enum IssueDirection : qint32 { ToProduction = 2, Elsewhere = 3 };

struct IssueEntry {
    Currency quantity; // as read from the form's box
    qint32 direction = ToProduction;
    QString employeeId, workplaceId, orderRowId, reason;
};

// One line of the block grid: a saved line has its key; a new one "0" or "".
struct BlockLine {
    QString id;
    QString blockType = QStringLiteral("1"); // BlockQuantityType
    QString reason;
    QString storeDate;             // yyyy-mm-dd
    QString total, rest, quantity; // quantity: released (saved) / 0 (new)
    bool IsSaved() const { return !id.isEmpty() && id != QStringLiteral("0"); }
};

// The menu command whose right allows working on the kind's stock.
QString StockCommand(qint32 materialType);
// Whether the material must be taken all at once (its AllQuantity).
bool IsTakenAtOnce(qint32 materialType, const QString &materialId);

// The message keys of the checks, in their order (empty: the save may run).
QStringList IssueChecks(const StockRow &row, const IssueEntry &entry, const QString &restText);
QStringList ChangeChecks(const StockRow &row);
QStringList BlockChecks(const StockRow &row, const QString &blockText, const QString &restText);
// The checks of block lines as the block line dialog makes them: a quantity
// (and a new line's total) a number of at least 0 that a quantity holds, a
// saved line's release not above its rest.
QStringList BlockLineChecks(const std::vector<BlockLine> &lines);

// The part of the lines that stays blocked: the sum of rest minus quantity
// over the lines whose two cells are numbers.
Currency BlockedOfLines(const std::vector<BlockLine> &lines);

// Issues the quantity: the stock row loses it and a <Type>Production row
// (direction 2) or <Type>NotProduction row (else) records it. The checks of
// IssueChecks are made inside the action with the rest as stored; a refusal
// shows their message keys and writes nothing.
bool SaveIssue(const StockRow &row, const IssueEntry &entry);
// What refuses the addition read from the change's box, "" when it is taken:
// "QuantityTooLarge" for an amount beyond what a quantity holds. An addition
// not above 0 adds nothing (taken).
QString AdditionRefusal(Currency addition);
// Writes the row's new material, parent, warehouse (product type,
// calibration) and adds the addition when it is above 0; an addition
// AdditionRefusal refuses is refused with its key and nothing is written.
bool SaveChange(const StockRow &row, Currency addition);
// Writes the block lines that changed (releases from saved lines, new lines
// with something left blocked) and sets the row's blocked quantity to what
// its lines hold in the database after them, moving the difference between
// rest and blocked.
bool SaveBlock(const StockRow &row, const std::vector<BlockLine> &lines);

} // namespace MivoStock
