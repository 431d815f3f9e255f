#pragma once
// Taking materials booked to a lot off it again, without widgets. The
// removal is booked on the lot (or one barcode of it) as a correcting
// operation: one of the operations the lot may pass next that adds no
// materials, with its machines and tools, employees and extra information,
// and one negative material row for every booked group a quantity is given
// back from. The given-back quantity goes back into the production-stock
// row at the workplace it was taken from. Everything is checked again
// inside the one database action, under the lock the bookings take, so two
// removals of the same booked quantity cannot both pass.

#include "lots/service/LotOperationLists.h"
#include "lots/service/LotRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace MivoLots {

// One booked group of a lot: the material rows of one material and kind,
// taken from one production-stock row by one booking operation in one
// unit, summed over the lot's whole history (earlier removals' negative
// rows lower the sum).
struct BookedMaterial {
    QString productionId, materialId;
    int materialType = 0;
    QString unitType, operationId;
    QString lastRowId, lastOperationId; // the group's largest material row and passed operation
    QString number, name, lotNumber, barcode, operationNumber, operationName;
    QString quantity; // booked, net of earlier removals
};

// The grouped query of a lot's booked materials (articles, consumables,
// packing materials, sub-modules), in the columns of the removal's list:
// 0 type caption (empty), 1 production row, 2 material, 3 kind, 4 unit,
// 5 booking operation, 6 largest material row, 7 largest passed operation,
// 8 number, 9 name, 10 lot number, 11 barcode, 12 and 13 the operation's
// number and name, 14 unit caption (empty), 15 booked, 16 given back (0).
// The lot's key is bound to every '?' of the text.
struct BookedMaterialsQuery {
    QString sql;
    QStringList tables;
    QVariantList params;
};
BookedMaterialsQuery BookedMaterialsSql(const QString &lotId);
// A group from the cells of one row in those columns.
BookedMaterial BookedMaterialOf(const std::function<QString(int column)> &cell);
// Reads the groups (as of the running action inside one). False when the
// read failed.
bool ReadBookedMaterials(const QString &lotId, std::vector<BookedMaterial> &groups);

struct MaterialGiveBack {
    BookedMaterial group;
    QString quantity; // to give back, as typed; empty or 0 gives nothing back
};

struct LotRemoval {
    QString number;             // the lot number or barcode as looked up
    int barcodeType = WholeLot; // what the number names
    QString lotId;              // the lot (and barcode) found for it
    QString barcodeId = QStringLiteral("0");
    QString operationId, planRowId; // the chosen correcting operation
    QString obligatory;             // as the operation list showed it
    QString price;                  // the operation's price, canonical
    QString workplaceId;
    std::vector<ProductionRow> machineTools;
    QStringList employees;
    QList<QStringList> extraInfo; // the extra-information grid's rows (nine columns)
    std::vector<MaterialGiveBack> giveBack;
};

struct LotRemovalResult {
    bool removed = false;
    QString operationKey;
    std::vector<LotRefusal> refusals;
};

// The right a removal needs.
inline const QString LotRemovalCommand = QStringLiteral("LotRemoveMaterial");

// The checks of the quantities to give back, against the booked quantities
// given: "WrongQuantityFor" (number and name) for each above its booked
// quantity or below 0, else "NoChanges" when nothing is given back.
std::vector<LotRefusal> CheckGiveBack(const std::vector<MaterialGiveBack> &giveBack);

// Books the removal, or refuses it, telling why (unless quiet).
LotRemovalResult RemoveLotMaterials(const LotRemoval &removal, bool quiet = false);

} // namespace MivoLots
