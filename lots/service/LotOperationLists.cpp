/*
 * Gathers what is needed to record one operation at a workplace: the materials it needs, the
 * stock, machines and tools at hand there, and the employees, and turns the chosen ones into
 * record arrays. LoadOperationStock collects material keys per type, and those keys then limit the
 * reads of the production tables. SideOf decides which types count as materials and which as
 * machines or tools, and the reading, picking and adding code follows it. A row may also come from
 * a barcode or a chooser's answer, and AddProductionRow guards the list against repeats. The
 * record builders run last, on finished lists, and put column names in row 0 and data from row 1.
 */
#include "lots/service/LotOperationLists.h"

#include "common/ErrorLog.h"
#include "common/ExtraInfo.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"

#include <map>
#include <set>

namespace MivoLots {

namespace {

using MivoCommon::TextArray;

// Puts a number text into the form Currency writes. Text that ProgramCurrency does not accept is
// replaced by the fallback, so a numeric column in the records does not receive it.
QString NumberOr(const QString &text, const QString &fallback)
{
    Currency value;
    return MivoCommon::ProgramCurrency(text, value) ? value.toString() : fallback;
}

// The rows of a read as of the working date; false (logged by the reader)
// when it failed.
bool Read(const QStringList &tables, const QString &sql, Db::Recordset &rs, const QVariantList &params = {})
{
    // A call that reports success but leaves the recordset closed counts as a failure too, so
    // callers may go straight to moveFirst.
    return MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(),
                                      MivoDataBase::ViewAtDate, rs, params)
           && rs.isOpen();
}

// Trims the value, so a field holding nothing but blanks comes back empty. The isEmpty tests on
// MaterialID in the readers rely on this.
QString Text(Db::Recordset &rs, const char *name)
{
    return MivoDataBase::GetFieldValue(rs.field(QString::fromLatin1(name)), QStringLiteral(" ")).trimmed();
}

// A stored date as the day, and the time when it is not midnight.
QString DateText(const QString &stored)
{
    // The suffix with its leading blank is 9 characters long: "2020-01-01 00:00:00" becomes
    // "2020-01-01", while "2020-01-01 08:30:00" stays whole.
    return stored.endsWith(QStringLiteral(" 00:00:00")) ? stored.left(stored.size() - 9) : stored;
}

// The columns a production-row read selects, P the production table, M the
// material table of the type.
QString RowColumns(int type, const QString &p, const QString &m)
{
    // Lot keys are read from the table for type 10 alone. The other types select zeros under the
    // same names, because the parts of a UNION ALL must agree in the number and order of their
    // columns.
    const QString lot = type == 10 ? p + QStringLiteral(".ProductLotID AS ProductLotID, ") + p
                                         + QStringLiteral(".ProductLotBarcodeID AS ProductLotBarcodeID")
                                   : QStringLiteral("0 AS ProductLotID, 0 AS ProductLotBarcodeID");
    // The aliases are the names RowOf reads and ReadStock sorts by, so a renamed or added column
    // has to be changed in those places as well. The type is written in as a constant, since after
    // the union nothing else tells which table a row came from. Quantity is the rest still in
    // stock.
    return p + QStringLiteral(".ObjectID AS ProductionMaterialID, ") + p + QStringLiteral(".MaterialID AS MaterialID, ")
           + QString::number(type) + QStringLiteral(" AS MaterialType, ") + p
           + QStringLiteral(".WarehouseID AS WarehouseID, ") + p
           + QStringLiteral(".MaterialIncomeID AS MaterialIncomeID, ") + p + QStringLiteral(".UnitType AS UnitType, ")
           + lot + QStringLiteral(", ") + m + QStringLiteral(".Number AS MaterialNumber, ") + m
           + QStringLiteral(".Name AS MaterialName, ") + p + QStringLiteral(".StoreDate AS StoreDate, ") + p
           + QStringLiteral(".LotNumber AS LotNumber, ") + p + QStringLiteral(".BarCode AS BarCode, ") + p
           + QStringLiteral(".RestQuantity AS Quantity");
}

// Turns the current record of a RowColumns read into a row; it does not move the recordset.
ProductionRow RowOf(Db::Recordset &rs)
{
    ProductionRow row;
    row.productionId = Text(rs, "ProductionMaterialID");
    row.materialId = Text(rs, "MaterialID");
    row.materialType = Text(rs, "MaterialType").toInt();
    row.quantity = Text(rs, "Quantity");
    row.unitType = Text(rs, "UnitType");
    row.incomeId = Text(rs, "MaterialIncomeID");
    row.warehouseId = Text(rs, "WarehouseID");
    row.barcode = Text(rs, "BarCode");
    row.lotNumber = Text(rs, "LotNumber");
    row.number = Text(rs, "MaterialNumber");
    row.name = Text(rs, "MaterialName");
    row.storeDate = DateText(Text(rs, "StoreDate"));
    row.lotId = Text(rs, "ProductLotID");
    row.lotBarcodeId = Text(rs, "ProductLotBarcodeID");
    // Machines and tools start with a time of 0 in unit 1. LoadMachineToolTimes later overwrites
    // this where the operation has times for them; otherwise the defaults stay.
    if (SideOf(row.materialType) == StockSide::MachineTools) {
        row.timeValue = QStringLiteral("0");
        row.timeUnitType = QStringLiteral("1");
    }
    return row;
}

// The material keys of each type the operation names (as needs or as
// machines and tools), as SQL lists of keys.
using KeyLists = std::map<int, QStringList>;

// Reads the workplace's production rows with a rest of the listed keys of
// the side's types, by type and then oldest first.
bool ReadStock(StockSide side, const KeyLists &keys, const QString &workplaceId, int productType,
               const QString &productId, std::vector<ProductionRow> &rows)
{
    // One SELECT is built per type, and its two tables are noted alongside, so that a single read
    // covers all types of the side.
    QStringList members, tables;
    for (const auto &[type, list] : keys) {
        // Both sides share one key map, so the types of the other side are passed over here. An
        // empty list is skipped as well, because "IN ()" is not valid SQL.
        if (SideOf(type) != side || list.isEmpty()) continue;
        const MivoCommon::MaterialTypeInfo *info = MivoCommon::FindMaterialType(type);
        if (!info || info->productionTable.isEmpty() || info->materialTable.isEmpty()) continue;
        const QString &p = info->productionTable, &m = info->materialTable;
        QString where = QStringLiteral(" WHERE ") + p + QStringLiteral(".MaterialID IN (") + list.join(u',')
                        + QStringLiteral(") AND ") + p + QStringLiteral(".WorkplaceID = ")
                        + MivoDataBase::IDToSQL(workplaceId) + QStringLiteral(" AND ") + p
                        + QStringLiteral(".RestQuantity > 0");
        // Machines and tools are not tied to a product: for them the key, the workplace and a
        // positive rest are enough.
        if (side == StockSide::Materials) {
            // Material issued for this very product: its key and its kind.
            // Sub-modules are issued for products only.
            if (type != 10)
                where += QStringLiteral(" AND ") + p + QStringLiteral(".ProductType = ") + QString::number(productType);
            else if (productType != 8)
                continue;
            where += QStringLiteral(" AND ") + p + QStringLiteral(".ProductID = ") + MivoDataBase::IDToSQL(productId);
        }
        // Reached only by types that were not skipped above. A sub-module type under a product
        // type other than 8 therefore adds neither a SELECT nor its tables.
        members << QStringLiteral("SELECT ") + RowColumns(type, p, m) + QStringLiteral(" FROM ") + p
                       + QStringLiteral(" INNER JOIN ") + m + QStringLiteral(" ON ") + p
                       + QStringLiteral(".MaterialID = ") + m + QStringLiteral(".ObjectID") + where;
        tables << p << m;
    }
    // Cleared before the query, so after a failed read the list is empty and does not show the
    // stock of an earlier operation. No SELECT at all is a success with an empty list.
    rows.clear();
    if (members.isEmpty()) return true;
    // The order applies to the whole union and so must use the aliases. Within a type, materials
    // go by store date and then key, which puts the oldest stock first; machines and tools go by
    // key.
    const QString order = side == StockSide::Materials
                              ? QStringLiteral(" ORDER BY MaterialType, StoreDate, ProductionMaterialID")
                              : QStringLiteral(" ORDER BY MaterialType, ProductionMaterialID");
    Db::Recordset rs;
    if (!Read(tables, members.join(QStringLiteral(" UNION ALL ")) + order, rs)) return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) rows.push_back(RowOf(rs));
    return true;
}

// The operation's machines and tools, their keys added to the lists.
bool ReadMachineToolKeys(const QString &operationId, KeyLists &keys)
{
    Db::Recordset rs;
    if (!Read({QStringLiteral("OperationMachineTool")},
              QStringLiteral("SELECT MaterialID, MaterialType FROM OperationMachineTool WHERE OperationID = ")
                  + MivoDataBase::IDToSQL(operationId) + QStringLiteral(" ORDER BY MaterialType"),
              rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString material = Text(rs, "MaterialID");
        // Appends to the list of the type, which may already hold keys from the operation's
        // materials. A repeated key does no harm inside an IN list.
        if (!material.isEmpty()) keys[Text(rs, "MaterialType").toInt()] << MivoDataBase::IDToSQL(material);
    }
    return true;
}

// Fills the stock in a fixed order: needs, their names, machine and tool keys, stock rows, times.
// Each step uses what the one before left behind, and the first failure ends the work, leaving
// what was already filled in place. Without materials, the needs and the material list are not
// touched.
bool LoadStock(const QString &operationId, const QString &workplaceId, int productType, const QString &productId,
               OperationStock &stock, bool withMaterials)
{
    KeyLists keys;
    if (withMaterials) {
        // The material rows, then the numbers and names from each type's table.
        Db::Recordset rs;
        if (!Read({QStringLiteral("OperationMaterial")},
                  QStringLiteral("SELECT ObjectID, MaterialID, MaterialType, Quantity, UnitType FROM OperationMaterial "
                                 "WHERE OperationID = ")
                      + MivoDataBase::IDToSQL(operationId) + QStringLiteral(" ORDER BY MaterialType, ObjectID"),
                  rs))
            return false;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString material = Text(rs, "MaterialID");
            // A need without a material key could match neither a name nor stock, so it is left
            // out.
            if (material.isEmpty()) continue;
            MaterialNeed need;
            need.materialId = material;
            need.materialType = Text(rs, "MaterialType").toInt();
            need.perPiece = Text(rs, "Quantity");
            need.unitType = Text(rs, "UnitType");
            stock.needs.push_back(need);
            // The same key goes into the need as plain text and into the map as SQL text: the
            // first is compared with read values, the second is pasted into queries.
            keys[need.materialType] << MivoDataBase::IDToSQL(material);
        }
        // Names are fetched for all types in one union, with the type as a constant column to tell
        // the tables apart. This runs before the machine and tool keys join the map, so it looks
        // up the needs' materials alone.
        QStringList names, tables;
        for (const auto &[type, list] : keys) {
            const MivoCommon::MaterialTypeInfo *info = MivoCommon::FindMaterialType(type);
            if (!info || info->materialTable.isEmpty()) continue;
            names << QStringLiteral("SELECT ObjectID, ") + QString::number(type)
                         + QStringLiteral(" AS MaterialType, Number, Name FROM ") + info->materialTable
                         + QStringLiteral(" WHERE ObjectID IN (") + list.join(u',') + u')';
            tables << info->materialTable;
        }
        // If no type has a material table there is nothing to query, and the needs keep an empty
        // number and name.
        if (!names.isEmpty()) {
            Db::Recordset named;
            if (!Read(tables, names.join(QStringLiteral(" UNION ALL ")), named)) return false;
            for (named.moveFirst(); !named.eof(); named.moveNext()) {
                const QString id = Text(named, "ObjectID");
                const int type = Text(named, "MaterialType").toInt();
                // Key and type must both match, as different types have their own tables and may
                // use the same key: key 12 of type 1 is not key 12 of type 3. The loop runs on
                // after a hit because one material may be needed in several rows.
                for (MaterialNeed &need : stock.needs)
                    if (need.materialId == id && need.materialType == type) {
                        need.number = Text(named, "Number");
                        need.name = Text(named, "Name");
                    }
            }
        }
    }
    // Must come before both ReadStock calls, which find their types and keys in this map.
    if (!ReadMachineToolKeys(operationId, keys)) return false;
    if (withMaterials && !ReadStock(StockSide::Materials, keys, workplaceId, productType, productId, stock.materials))
        return false;
    if (!ReadStock(StockSide::MachineTools, keys, workplaceId, productType, productId, stock.machineTools))
        return false;
    // Times are stored per operation and material, not with the production row, so they can be
    // filled in only once the rows are known.
    return LoadMachineToolTimes(operationId, stock.machineTools);
}

} // namespace

// Sorts a type into one of the two lists, or None. Types answered with None, such as 8, are
// skipped by the stock read and refused by the barcode search and the chooser.
StockSide SideOf(int materialType)
{
    switch (materialType) {
    case 1:
    case 3:
    case 4:
    case 10: return StockSide::Materials;
    case 5:
    case 11: return StockSide::MachineTools;
    default: return StockSide::None;
    }
}

// Gives the text key for a row of this type that is already listed. It covers the same six types
// as SideOf and is empty for the rest, so a type added there needs a key here.
QString ExistingRowKey(int materialType)
{
    switch (materialType) {
    case 1: return QStringLiteral("ExistingArticle");
    case 3: return QStringLiteral("ExistingConsumable");
    case 4: return QStringLiteral("ExistingPackingMaterial");
    case 5: return QStringLiteral("ExistingMachine");
    case 10: return QStringLiteral("ExistingSubModule");
    case 11: return QStringLiteral("ExistingTool");
    default: return {};
    }
}

bool LoadOperationStock(const QString &operationId, const QString &workplaceId, int productType,
                        const QString &productId, OperationStock &stock)
{
    // LoadStock appends to the needs, so without this a second load would list them twice.
    stock.needs.clear();
    // No operation or no workplace chosen yet is not an error: nothing is read and the answer is
    // true.
    if (operationId.trimmed().isEmpty() || workplaceId.trimmed().isEmpty()) return true;
    try {
        return LoadStock(operationId, workplaceId, productType, productId, stock, true);
    } catch (...) {
        MivoCommon::ReportCaught("LoadMaterials");
        return false;
    }
}

// The same load without the materials. Product type 0 and an empty product key are enough, because
// only the material side filters by product.
bool LoadOperationMachineTools(const QString &operationId, const QString &workplaceId, std::vector<ProductionRow> &rows)
{
    if (operationId.trimmed().isEmpty() || workplaceId.trimmed().isEmpty()) return true;
    try {
        OperationStock stock;
        const bool loaded = LoadStock(operationId, workplaceId, 0, QString(), stock, false);
        // The rows are handed over whether or not the load succeeded, so the caller's list is
        // replaced in both cases. Only an exception, or an empty key above, leaves it as it was.
        rows = std::move(stock.machineTools);
        return loaded;
    } catch (...) {
        MivoCommon::ReportCaught("LoadMaterials");
        return false;
    }
}

// Sets the operation's time and time unit on the rows already in the list. Rows the operation has
// no entry for keep the values they came with.
bool LoadMachineToolTimes(const QString &operationId, std::vector<ProductionRow> &rows)
{
    // A set, because several production rows may hold the same material and its key is needed once
    // in the query.
    std::set<QString> keys;
    for (const ProductionRow &row : rows)
        if (!row.materialId.isEmpty()) keys.insert(MivoDataBase::IDToSQL(row.materialId));
    // An empty list needs no times, and the query would end in "IN ()".
    if (keys.empty()) return true;
    QStringList list(keys.begin(), keys.end());
    Db::Recordset rs;
    if (!Read({QStringLiteral("OperationMachineTool")},
              QStringLiteral("SELECT TimeUnitType, TimeValue, MaterialID, MaterialType FROM OperationMachineTool "
                             "WHERE OperationID = ")
                  + MivoDataBase::IDToSQL(operationId) + QStringLiteral(" AND MaterialID IN (") + list.join(u',')
                  + u')',
              rs))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString material = Text(rs, "MaterialID");
        const int type = Text(rs, "MaterialType").toInt();
        // The query filters by key alone, so the type is compared here. All rows of the material
        // get the same time; should the operation list a material twice, the record read last
        // wins.
        for (ProductionRow &row : rows)
            if (row.materialId == material && row.materialType == type) {
                row.timeUnitType = Text(rs, "TimeUnitType");
                row.timeValue = Text(rs, "TimeValue");
            }
    }
    return true;
}

// Succeeds only when exactly one row with a positive rest carries the barcode. On every false
// answer, be it a wrong type, an empty barcode, no match, several matches or a failed read, the
// caller's row stays unchanged.
bool FindProductionRowByBarcode(int materialType, const QString &barcode, ProductionRow &row)
{
    if (SideOf(materialType) == StockSide::None || barcode.isEmpty()) return false;
    const MivoCommon::MaterialTypeInfo *info = MivoCommon::FindMaterialType(materialType);
    if (!info || info->productionTable.isEmpty() || info->materialTable.isEmpty()) return false;
    const QString &p = info->productionTable, &m = info->materialTable;
    Db::Recordset rs;
    try {
        if (!Read({p, m},
                  QStringLiteral("SELECT ") + RowColumns(materialType, p, m) + QStringLiteral(" FROM ") + p
                      + QStringLiteral(" INNER JOIN ") + m + QStringLiteral(" ON ") + m + QStringLiteral(".ObjectID = ")
                      + p + QStringLiteral(".MaterialID WHERE ") + p + QStringLiteral(".BarCode = ? AND ") + p
                      + QStringLiteral(".RestQuantity > 0"),
                  rs, {barcode}))
            return false;
        rs.moveFirst();
        if (rs.eof()) return false;
        ProductionRow found = RowOf(rs);
        // Looks for a second match. Two stock rows with one barcode give no ground for choosing
        // between them, so neither is returned.
        rs.moveNext();
        if (!rs.eof()) return false;
        row = found;
        return true;
    } catch (...) {
        MivoCommon::ReportCaught("FindProductionMaterialByBarcode");
        return false;
    }
}

// Builds a row from the first data record of a chooser's answer, indexed as column, then row. An
// answer without a data record, or a type without a side, gives false and leaves the row alone.
bool ProductionRowFromChooser(int materialType, const TextArray &answer, ProductionRow &row)
{
    if (SideOf(materialType) == StockSide::None || answer.UBound(2) < 1 || answer.UBound(1) < 1) return false;
    // Columns past the end of the answer read as empty, so a narrower answer leaves those fields
    // blank and does not index outside the array.
    auto at = [&answer](int col) { return col <= answer.UBound(1) ? answer(col, 1) : QString(); };
    ProductionRow picked;
    picked.materialType = materialType;
    picked.barcode = at(32);
    picked.productionId = at(1);
    picked.name = at(23);
    picked.number = at(2);
    picked.materialId = at(3);
    picked.quantity = at(34);
    picked.warehouseId = at(6);
    picked.incomeId = at(7);
    picked.lotNumber = at(31);
    picked.unitType = at(11);
    // The stored date, not the list's shown text of it.
    if (SideOf(materialType) == StockSide::Materials) picked.storeDate = DateText(at(9));
    // As in RowColumns, only sub-modules carry a lot and a lot barcode. For other types these
    // fields stay empty here, where a database read gives "0".
    if (materialType == 10) {
        picked.lotId = at(17);
        picked.lotBarcodeId = at(18);
    }
    if (SideOf(materialType) == StockSide::MachineTools) {
        picked.timeValue = QStringLiteral("0");
        picked.timeUnitType = QStringLiteral("1");
    }
    row = picked;
    return true;
}

// Adds a row once. Passed means the row is unusable and is tested first, so a listed row that
// comes again with quantity 0 answers Passed, not Duplicate.
AddAnswer AddProductionRow(std::vector<ProductionRow> &rows, const ProductionRow &row)
{
    Currency rest;
    // A quantity must be readable as a number and above zero: "0", "-1" and an empty text are all
    // turned away.
    if (row.productionId.trimmed().isEmpty() || row.materialId.trimmed().isEmpty()
        || !MivoCommon::ProgramCurrency(row.quantity, rest) || rest <= Currency())
        return AddAnswer::Passed;
    // Production keys are compared together with the type, since each type has its own production
    // table and keys may coincide between them.
    for (const ProductionRow &listed : rows)
        if (listed.productionId.trimmed() == row.productionId.trimmed() && listed.materialType == row.materialType)
            return AddAnswer::Duplicate;
    // The copy is changed, not the caller's row. A machine or tool starts with time 0 in unit 1
    // whatever time it brought along.
    ProductionRow added = row;
    if (SideOf(row.materialType) == StockSide::MachineTools) {
        added.timeValue = QStringLiteral("0");
        added.timeUnitType = QStringLiteral("1");
    }
    rows.push_back(added);
    return AddAnswer::Added;
}

// Returns a message key, or an empty text when there is nothing to report. An empty number also
// gives an empty text, so the caller must look at entry.id to know whether someone was found.
QString FindEmployeeByNumber(const QString &number, EmployeeEntry &entry)
{
    // Emptied first, so that after any message no earlier employee remains in the entry.
    entry = {};
    if (number.isEmpty()) return {};
    Db::Recordset rs;
    if (!Read({QStringLiteral("Employee")},
              QStringLiteral("SELECT ObjectID, Name, Number FROM Employee WHERE Number = ?"), rs, {number}))
        return QStringLiteral("CannotSaveData");
    rs.moveFirst();
    if (rs.eof()) return QStringLiteral("NotFoundEmployee");
    EmployeeEntry found{Text(rs, "ObjectID"), Text(rs, "Number"), Text(rs, "Name")};
    // The found employee is held back until this step shows there is no second one with the same
    // number.
    rs.moveNext();
    if (!rs.eof()) return QStringLiteral("MoreThanOneEmployee");
    entry = found;
    return {};
}

// An employee without a key is Passed; one whose trimmed key is already listed is a Duplicate and
// is not added again.
AddAnswer AddEmployee(std::vector<EmployeeEntry> &employees, const EmployeeEntry &employee)
{
    if (employee.id.trimmed().isEmpty()) return AddAnswer::Passed;
    for (const EmployeeEntry &listed : employees)
        if (listed.id.trimmed() == employee.id.trimmed()) return AddAnswer::Duplicate;
    employees.push_back(employee);
    return AddAnswer::Added;
}

// Builds the records of the machines and tools used, one per row in list order. The given key goes
// into ProductLotOperationID of each record and ties them to the passed operation.
TextArray MachineToolRecords(const QString &operationId, const std::vector<ProductionRow> &rows, const QString &key)
{
    // These names and the values below are matched by position, and the array is made with 15
    // columns. A new column therefore changes all three places.
    const QStringList names = {"MaterialProductionID",  "MaterialID",  "MaterialType", "TotalQuantity",
                               "RestQuantity",          "Quantity",    "UnitType",     "OperationID",
                               "MaterialIncomeID",      "WarehouseID", "BarCode",      "LotNumber",
                               "ProductLotOperationID", "TimeValue",   "TimeUnitType"};
    TextArray records(15, static_cast<int>(rows.size()));
    for (int c = 0; c < names.size(); ++c) records(c + 1, 0) = names[c];
    int r = 0;
    for (const ProductionRow &row : rows) {
        ++r;
        // Total, rest and quantity all receive this one number; a row with quantity "3" is written
        // as 3, 3, 3.
        const QString quantity = NumberOr(row.quantity, QStringLiteral("0"));
        const QStringList values = {MivoDataBase::IDToSQL(row.productionId),
                                    MivoDataBase::IDToSQL(row.materialId),
                                    QString::number(row.materialType),
                                    quantity,
                                    quantity,
                                    quantity,
                                    NumberOr(row.unitType, QStringLiteral("0")),
                                    MivoDataBase::IDToSQL(operationId),
                                    MivoDataBase::IDToSQL(row.incomeId),
                                    MivoDataBase::IDToSQL(row.warehouseId),
                                    row.barcode,
                                    row.lotNumber,
                                    key,
                                    NumberOr(row.timeValue, QStringLiteral("0")),
                                    NumberOr(row.timeUnitType, QStringLiteral("1"))};
        for (int c = 0; c < values.size(); ++c) records(c + 1, r) = values[c];
    }
    return records;
}

// Blank entries are dropped before the array is sized, so "5", "" and "7" give two records with no
// gap between them. The keys are not checked for repeats; AddEmployee does that for its own list.
TextArray EmployeeRecords(const QStringList &employees, const QString &key)
{
    QStringList keys;
    for (const QString &employee : employees)
        if (!employee.trimmed().isEmpty()) keys << MivoDataBase::IDToSQL(employee.trimmed());
    TextArray records(2, static_cast<int>(keys.size()));
    records(1, 0) = QStringLiteral("ProductLotOperationID");
    records(2, 0) = QStringLiteral("EmployeeID");
    for (int r = 1; r <= keys.size(); ++r) {
        records(1, r) = key;
        records(2, r) = keys[r - 1];
    }
    return records;
}

// Offers the extra info as a grid with one more row than the list, because grid row 0 stands for a
// heading and list entry 0 is grid row 1. Rows or columns past the end read as empty text.
TextArray ExtraInfoRecord(const QList<QStringList> &extraInfo, const QString &key)
{
    const MivoCommon::ExtraInfoGrid grid{static_cast<int>(extraInfo.size()) + 1, [&extraInfo](int row, int col) {
                                             return row >= 1 ? extraInfo.value(row - 1).value(col) : QString();
                                         }};
    TextArray record = MivoCommon::AddExtraInfoIntoArray(grid);
    // With no data row in the result there is no place for the key, so the record is returned as
    // it came.
    if (record.UBound(2) >= 1) record(1, 1) = key;
    return record;
}

} // namespace MivoLots
