#pragma once
// What a lot operation is prepared from before it is booked, without
// widgets: the needs of the chosen operation and the production-stock rows
// at the workplace that can supply them and its machines and tools, rows
// found by barcode or handed back by the production-stock chooser,
// employees found by number, and the record lists a booking inserts beside
// the passed operation (machines and tools, employees, extra information)
// in the layouts of their tables.

#include "core/TextArray.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace MivoLots {

// A material the operation needs, per piece.
struct MaterialNeed {
    QString materialId;
    int materialType = 0;
    QString perPiece; // quantity per piece; 0 or less needs nothing
    QString unitType;
    QString number, name; // shown in a shortfall message
};

// One production-stock row as a grid of the lot operation holds it. A
// machine or tool row also carries the time the operation uses it for.
struct ProductionRow {
    QString productionId{}, materialId{};
    int materialType = 0;
    QString quantity{}; // the row's rest
    QString unitType{}, incomeId{}, warehouseId{}, barcode{}, lotNumber{};
    QString timeValue{}, timeUnitType{}; // machines and tools: "0" / "1" when no number
    QString number{}, name{}, storeDate{};
    // Sub-modules: the lot and barcode the row was made in; "0" otherwise.
    QString lotId = QStringLiteral("0"), lotBarcodeId = QStringLiteral("0");
};

// The two sides of a lot operation that take production-stock rows.
enum class StockSide { None, Materials, MachineTools };
// Articles, consumables, packing materials and sub-modules are materials;
// machines and tools the other side; every other type neither.
StockSide SideOf(int materialType);
// The warning shown for a production row listed twice ("ExistingArticle" …).
QString ExistingRowKey(int materialType);

// The needs of an operation and the stock that can meet them.
struct OperationStock {
    std::vector<MaterialNeed> needs; // one per material row of the operation
    // The workplace's rows of the needed materials made for the product, by
    // type, oldest store date first: the order in which a booking takes them.
    std::vector<ProductionRow> materials;
    // The workplace's rows of the operation's machines and tools, their times
    // filled from the operation.
    std::vector<ProductionRow> machineTools;
};

// Loads the needs of the operation and the workplace's production stock
// for them, as of the working date. The material rows must have been
// issued for the product of the given kind (8 product, 10 sub-module):
// sub-module rows are always issued for a product. False when a read
// failed (logged; the lists hold what was read).
bool LoadOperationStock(const QString &operationId, const QString &workplaceId, int productType,
                        const QString &productId, OperationStock &stock);
// Only the machines and tools of the operation at the workplace.
bool LoadOperationMachineTools(const QString &operationId, const QString &workplaceId,
                               std::vector<ProductionRow> &rows);

// Fills the time value and unit of the machine and tool rows from the
// operation's settings for their material; rows the operation does not
// list keep theirs. False when the read failed.
bool LoadMachineToolTimes(const QString &operationId, std::vector<ProductionRow> &rows);

// Finds the production row of the type holding the barcode with a rest,
// wherever it was issued. True and every field of the row when exactly one
// row holds it; false (row unchanged) for none, several or a failed read.
// The barcode reaches the database only as a bound value.
bool FindProductionRowByBarcode(int materialType, const QString &barcode, ProductionRow &row);

// The row the production-stock chooser handed back (row 1 of its answer);
// false when the answer is empty or the type belongs to neither side.
bool ProductionRowFromChooser(int materialType, const MivoCommon::TextArray &answer, ProductionRow &row);

enum class AddAnswer { Added, Passed, Duplicate };
// Appends the row unless it lacks a key or a rest above 0 (Passed) or the
// list holds the same production row of the same type (Duplicate: warn with
// ExistingRowKey). A machine or tool starts with time 0 in seconds.
AddAnswer AddProductionRow(std::vector<ProductionRow> &rows, const ProductionRow &row);

struct EmployeeEntry {
    QString id, number, name;
};
// Finds the one employee with the number (bound value, as of the working
// date). Empty and the entry filled when found; else the message key
// ("NotFoundEmployee", "MoreThanOneEmployee", "CannotSaveData" for a failed
// read) and the entry emptied.
QString FindEmployeeByNumber(const QString &number, EmployeeEntry &entry);
// Appends the employee unless its key is empty (Passed) or listed (Duplicate:
// "ExistingEmployee").
AddAnswer AddEmployee(std::vector<EmployeeEntry> &employees, const EmployeeEntry &employee);

// The record lists a passed operation writes beside it, field names in row
// 0 as the tables name them, one record a row from 1; key is the new
// passed operation (empty while it is not known).
// ProductLotMachineTool: one record per row, the three quantities from the
// row's quantity, a time that is no number as 0 seconds.
MivoCommon::TextArray MachineToolRecords(const QString &operationId, const std::vector<ProductionRow> &rows,
                                         const QString &key);
// ProductLotEmployee: one record per non-empty employee key.
MivoCommon::TextArray EmployeeRecords(const QStringList &employees, const QString &key);
// ProductLotExtraInfo: exactly one record from the rows of the extra
// information grid (nine columns each: 1 set, 3 set row, 4 condition,
// 5 condition type, 6 to 8 the answer as its type keeps it). With more than
// ten conditions no record can be built: the answer then has no record row.
MivoCommon::TextArray ExtraInfoRecord(const QList<QStringList> &extraInfo, const QString &key);
// The most conditions one extra-information record holds.
inline constexpr int MaxExtraInfoConditions = 10;

} // namespace MivoLots
