#pragma once
// Taking back a stored incoming inspection, without widgets: every
// inspection in force on the inspected depot row gets the status cancelled,
// the stock rows they created are emptied (accepted rows of the type's store,
// blocked rows and the isolator rows fed from them) and the depot row gets
// its whole quantity back as quantity still to inspect. One database action
// behind the "CancelMaterialIncome" right, read where it writes: the depot
// row (without one, the inspection) and the blocked rows are locked before
// they and what hangs on them are read, so that another workstation's move
// into the isolator or cancellation is either wholly before or wholly after
// it. A stock row that has moved on refuses the whole action with the
// message of its write ("NoQuantityForCancel",
// "DifferentTotalAndRestQuantity", "ZeroQuantity").

#include <QString>

namespace MivoIncomeReports {

struct CancelTarget {
    qint32 materialType = 0;
    QString incomeId; // the viewed inspection
    QString depotId;  // its depot row; "0" or empty when it has none
    QString quantity; // the viewed inspection's quantity, as stored
};

// True when the action committed.
bool CancelMaterialIncome(const CancelTarget &target);

} // namespace MivoIncomeReports
