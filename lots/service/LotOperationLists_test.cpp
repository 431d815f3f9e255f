// What a lot operation is prepared from, on both engines: the needs and the
// workplace's stock of an operation, rows picked by barcode or from the
// production-stock chooser, employees found by number, and the record lists
// a booking writes.

#include "lots/service/LotData_test.h"
#include "lots/service/LotOperationLists.h"
#include "testing/LocalNumbers.h"

using namespace LotTesting;
using namespace MivoLots;

namespace {

// Joins ten fields with bars so that a whole row compares as one string. An empty field leaves
// nothing between its bars, so an article ends in "||" for its missing time value and unit.
// Barcode, warehouse, income, unit and lot number are not part of it; the barcode test compares
// those itself.
QString Shown(const ProductionRow &r)
{
    return QStringList({QString::number(r.materialType), r.productionId, r.materialId, r.number, r.storeDate, r.lotId,
                        r.lotBarcodeId, r.quantity, r.timeValue, r.timeUnitType})
        .join(u'|');
}

// Keeps the order of the rows, so comparing two such lists checks the sorting as well as the
// content.
QStringList Shown(const std::vector<ProductionRow> &rows)
{
    QStringList out;
    for (const ProductionRow &r : rows) out << Shown(r);
    return out;
}

// Loads one operation with stock at workplaces 7 and 8 before each test. The article rows that
// must stay out each miss one condition (workplace, product kind, product or rest), so a condition
// dropped from the query shows up as one extra row in the expected list.
class LotOperationLists : public LotData {
protected:
    void SetUp() override
    {
        LotData::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // inserts below would still run on a database that was not set up.
        if (HasFatalFailure()) return;
        // Operation 1 needs articles 11, consumables 31, sub-modules 51 and a
        // spare part 66 (no stock of that kind is loaded); it uses machine 71
        // (30 minutes), tool 61 and lists article 12 among its machines.
        insertRow("Article", 11, Start, Open, "Number, Name", {"A-11", "Bolt"});
        insertRow("Article", 12, Start, Open, "Number, Name", {"A-12", "Shim"});
        insertRow("Consumable", 31, Start, Open, "Number, Name", {"C-31", "Oil"});
        insertRow("SubModule", 51, Start, Open, "Number, Name", {"S-51", "Board"});
        insertRow("MachineSparePart", 66, Start, Open, "Number, Name", {"M-66", "Belt"});
        insertRow("Machine", 71, Start, Open, "Number, Name", {"MC-71", "Press"});
        insertRow("Tool", 61, Start, Open, "Number, Name", {"TL-61", "Gauge"});
        need(1, 11, 1, "0.5");
        need(2, 31, 3, "1");
        // Type 10 goes in before type 6, while the needs are expected with 6 ahead of 10, so the
        // order has to come from the type as a number and not from the order of insertion.
        need(3, 51, 10, "1");
        need(4, 66, 6, "2");
        insertRow("OperationMachineTool", 1, Start, Open,
                  "OperationID, MaterialID, MaterialType, Quantity, TimeValue, TimeUnitType", {1, 71, 5, 1, 30, 2});
        insertRow("OperationMachineTool", 2, Start, Open,
                  "OperationID, MaterialID, MaterialType, Quantity, TimeValue, TimeUnitType", {1, 61, 11, 1, 5, 1});
        // Article 12 is listed here with type 1 and has no row among the needs, yet its production
        // row 7 is expected with the materials. The side a row lands on follows its type, not the
        // table that names it.
        insertRow("OperationMachineTool", 3, Start, Open,
                  "OperationID, MaterialID, MaterialType, Quantity, TimeValue, TimeUnitType", {1, 12, 1, 1, 0, 1});

        // Articles at workplace 7 made for product 40: rows 2 and 1 by store
        // date, 7 (article 12); not row 3 (workplace 8), 4 (issued for the
        // sub-module 40), 5 (product 41) or 6 (used up).
        article(1, 11, 7, 40, 8, "3", "2020-02-01 00:00:00", "SB-1");
        // Row 2 has the higher key but the earlier store date, so it must come out before row 1.
        // Its time of day is kept in the text, while a date at midnight is expected without one.
        article(2, 11, 7, 40, 8, "2", "2020-01-15 10:30:00", "SB-2");
        // Shares the barcode DUP with row 5 at another workplace. Both have a rest, so a lookup by
        // barcode finds two rows and must pick neither.
        article(3, 11, 8, 40, 8, "4", Start, "DUP");
        // The quote in the barcode would end a text literal early if the value were spliced into
        // the statement; the lookup finds this row only when the value is bound.
        article(4, 11, 7, 40, 10, "4", Start, "O'Brien");
        article(5, 11, 7, 41, 8, "4", Start, "DUP");
        article(6, 11, 7, 40, 8, "0", Start, "SB-6");
        article(7, 12, 7, 40, 8, "1", "2020-03-01 00:00:00", "SB-7");
        // Stored in 2019, before every article, yet expected after them: the type sorts first and
        // the store date only within a type.
        insertRow("ConsumableProduction", 1, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, RestQuantity, StoreDate, "
                  "ProductID, ProductType, BarCode",
                  {31, 7, 9, 61, 3, "5", "2019-01-01 00:00:00", 40, 8, "CB-1"});
        // The row names a product but no product type. Lot 3 and barcode 4 are expected back as
        // lotId and lotBarcodeId, where the other kinds show "0".
        insertRow("SubModuleProduction", 1, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, RestQuantity, StoreDate, "
                  "ProductID, ProductLotID, ProductLotBarcodeID, BarCode",
                  {51, 7, 9, 0, 1, "1", Start, 40, 3, 4, "SM-1"});
        insertRow("MachineProduction", 1, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, RestQuantity, BarCode",
                  {71, 7, 9, 81, 1, "1", "MB-1"});
        // The same machine at workplace 8: it must be missing from the stock of workplace 7 and be
        // the only row when workplace 8 is asked for.
        insertRow("MachineProduction", 2, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, RestQuantity, BarCode",
                  {71, 8, 9, 82, 1, "1", "MB-2"});
        insertRow("ToolProduction", 1, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, RestQuantity, BarCode",
                  {61, 7, 9, 83, 1, "1", "TB-1"});
    }
    // Adds a need of operation 1 in unit type 1. The quantity is passed as text, so "0.5" can be
    // compared with what is read back.
    void need(int id, int material, int type, const char *quantity)
    {
        insertRow("OperationMaterial", id, Start, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
                  {1, material, type, quantity, 1});
    }
    // Derives the other keys from the id, so each field of a row has a value of its own and a
    // mixed-up column is noticed. Row 2 gets warehouse 92, income 52 and lot number SL-2, which
    // the barcode test expects.
    void article(int id, int material, int workplace, int product, int productType, const char *rest,
                 const QString &stored, const QString &barcode)
    {
        insertRow("ArticleProduction", id, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, LotNumber, BarCode, "
                  "TotalQuantity, RestQuantity, Quantity, StoreDate, ProductID, ProductType",
                  {material, workplace, 90 + id, 50 + id, 2, QStringLiteral("SL-%1").arg(id), barcode, rest, rest, rest,
                   stored, product, productType});
    }
};

TEST_P(LotOperationLists, NeedsAndTheWorkplaceStockOfAnOperation)
{
    OperationStock stock;
    ASSERT_TRUE(LoadOperationStock("1", "7", 8, "40", stock));
    QStringList needs;
    for (const MaterialNeed &n : stock.needs)
        needs << QStringList({QString::number(n.materialType), n.materialId, n.perPiece, n.number, n.name}).join(u'|');
    EXPECT_EQ(needs, QStringList({"1|11|0.5|A-11|Bolt", "3|31|1|C-31|Oil", "6|66|2|M-66|Belt", "10|51|1|S-51|Board"}));
    // By type, oldest first; a sub-module row carries the lot it was made in.
    EXPECT_EQ(Shown(stock.materials),
              QStringList({"1|2|11|A-11|2020-01-15 10:30:00|0|0|2||", "1|1|11|A-11|2020-02-01|0|0|3||",
                           "1|7|12|A-12|2020-03-01|0|0|1||", "3|1|31|C-31|2019-01-01|0|0|5||",
                           "10|1|51|S-51|2020-01-01|3|4|1||"}));
    // Machines and tools by workplace alone, with the operation's times.
    EXPECT_EQ(Shown(stock.machineTools), QStringList({"5|1|71|MC-71||0|0|1|30|2", "11|1|61|TL-61||0|0|1|5|1"}));

    // Material issued for a sub-module of the same key is not this product's;
    // sub-module rows are issued for products only.
    ASSERT_TRUE(LoadOperationStock("1", "7", 10, "40", stock));
    // Only row 4 was issued for kind 10. The five rows of the first call are gone, so a load
    // replaces the list and does not add to it.
    EXPECT_EQ(Shown(stock.materials), QStringList({"1|4|11|A-11|2020-01-01|0|0|4||"}));

    // Without a workplace only the needs are emptied.
    ASSERT_TRUE(LoadOperationStock("1", "", 8, "40", stock));
    EXPECT_TRUE(stock.needs.empty());
    // The one row is left over from the call for kind 10 above, so this check depends on the order
    // of the calls.
    EXPECT_EQ(stock.materials.size(), 1u);

    std::vector<ProductionRow> machines;
    ASSERT_TRUE(LoadOperationMachineTools("1", "8", machines));
    // The tool has no row at workplace 8. The 30 and unit 2 come from the operation, as the
    // production row itself stores no time.
    EXPECT_EQ(Shown(machines), QStringList({"5|2|71|MC-71||0|0|1|30|2"}));
}

TEST_P(LotOperationLists, BarcodePickReadsEveryFieldItBooks)
{
    ProductionRow row;
    ASSERT_TRUE(FindProductionRowByBarcode(1, "SB-2", row));
    EXPECT_EQ(
        QStringList({row.productionId, row.materialId, row.barcode, row.number, row.name, row.quantity, row.warehouseId,
                     row.incomeId, row.unitType, row.lotNumber, row.storeDate, row.lotId, row.lotBarcodeId}),
        QStringList(
            {"2", "11", "SB-2", "A-11", "Bolt", "2", "92", "52", "2", "SL-2", "2020-01-15 10:30:00", "0", "0"}));

    // The machine is expected with time 0 in unit 1, since a lookup by barcode knows no operation
    // to take the 30 minutes from.
    const struct {
        int type;
        const char *barcode;
        const char *found; // Shown() of the row, or empty: no pick
    } cases[] = {
        {1, "O'Brien", "1|4|11|A-11|2020-01-01|0|0|4||"}, // any workplace or product; bound, not spliced
        {1, "DUP", ""},                                   // two rows hold it
        {1, "SB-6", ""},                                  // used up
        {1, "x' OR '1'='1", ""},
        {10, "SM-1", "10|1|51|S-51|2020-01-01|3|4|1||"},
        {5, "MB-2", "5|2|71|MC-71||0|0|1|0|1"},
        {11, "SB-1", ""}, // another kind's barcode
        {6, "SB-1", ""},  // a kind neither side takes
    };
    for (const auto &c : cases) {
        ProductionRow pick;
        // A marker that must survive a failed lookup: when nothing is picked, the check below
        // compares this key instead of the whole row.
        pick.productionId = "earlier";
        const bool found = FindProductionRowByBarcode(c.type, c.barcode, pick);
        EXPECT_EQ(found, *c.found != '\0') << c.barcode;
        EXPECT_EQ(found ? Shown(pick) : pick.productionId, found ? c.found : "earlier") << c.barcode;
    }
}

TEST_P(LotOperationLists, EmployeesFoundByNumber)
{
    insertRow("Employee", 5, Start, Open, "Number, Name", {"E-5", "Anna"});
    insertRow("Employee", 6, Start, Open, "Number, Name", {"E-6", "Bob"});
    // The second employee with number E-6 makes that number ambiguous.
    insertRow("Employee", 7, Start, Open, "Number, Name", {"E-6", "Carl"});
    const struct {
        const char *number, *answer, *id;
    } cases[] = {
        {"E-5", "", "5"},
        {"E-9", "NotFoundEmployee", ""},
        {"E-6", "MoreThanOneEmployee", ""},
        {"E' OR '1'='1", "NotFoundEmployee", ""},
    };
    for (const auto &c : cases) {
        // Starts filled, so an empty id afterwards proves that a failed search clears the entry
        // and does not merely leave it alone.
        EmployeeEntry entry{"old", "old", "old"};
        EXPECT_EQ(FindEmployeeByNumber(c.number, entry), c.answer) << c.number;
        EXPECT_EQ(entry.id, c.id) << c.number;
    }
    EmployeeEntry anna;
    ASSERT_TRUE(FindEmployeeByNumber("E-5", anna).isEmpty());
    EXPECT_EQ(anna.name, "Anna");
    std::vector<EmployeeEntry> list;
    EXPECT_EQ(AddEmployee(list, anna), AddAnswer::Added);
    EXPECT_EQ(AddEmployee(list, anna), AddAnswer::Duplicate);
    EXPECT_EQ(AddEmployee(list, {}), AddAnswer::Passed);
    EXPECT_EQ(list.size(), 1u);
}

// A row picked by hand: only with a key and a rest, and once per production
// row of a kind.
TEST(LotOperationRows, AddingPickedRows)
{
    // A rest of 0.3 must count as above 0; cutting it to a whole number would turn the row away.
    const ProductionRow article{.productionId = "1", .materialId = "11", .materialType = 1, .quantity = "0.3"};
    ProductionRow noKey = article, empty = article, sameKeyOtherKind = article, machine = article;
    noKey.productionId.clear();
    empty.quantity = "0";
    // Key 1 with another type is a different row, because each kind has its own production table
    // with its own keys. A duplicate needs both to match.
    sameKeyOtherKind.materialType = 3;
    machine.materialType = 5;
    machine.timeValue = "x";
    std::vector<ProductionRow> rows;
    const struct {
        const ProductionRow *row;
        AddAnswer answer;
    } cases[] = {{&noKey, AddAnswer::Passed},      {&empty, AddAnswer::Passed},           {&article, AddAnswer::Added},
                 {&article, AddAnswer::Duplicate}, {&sameKeyOtherKind, AddAnswer::Added}, {&machine, AddAnswer::Added}};
    // The cases share one list and run in order: the second article is a duplicate only because
    // the first was added just before it.
    for (const auto &c : cases) EXPECT_EQ(AddProductionRow(rows, *c.row), c.answer) << Shown(*c.row).toStdString();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].timeValue + rows[2].timeUnitType, "01") << "a machine starts at 0 seconds";
    EXPECT_EQ(ExistingRowKey(10), "ExistingSubModule");
    EXPECT_EQ(ExistingRowKey(11), "ExistingTool");
}

TEST(LotOperationRows, ChooserAnswerBecomesAPick)
{
    MivoCommon::TextArray answer(34, 1);
    // Each cell holds its own column number, so the expected texts below spell out which column
    // feeds which field.
    for (int c = 1; c <= 34; ++c) answer(c, 1) = QStringLiteral("c%1").arg(c);
    ProductionRow row;
    ASSERT_TRUE(ProductionRowFromChooser(10, answer, row));
    EXPECT_EQ(
        QStringList({row.productionId, row.number, row.materialId, row.warehouseId, row.incomeId, row.unitType,
                     row.lotId, row.lotBarcodeId, row.name, row.storeDate, row.lotNumber, row.barcode, row.quantity}),
        QStringList({"c1", "c2", "c3", "c6", "c7", "c11", "c17", "c18", "c23", "c9", "c31", "c32", "c34"}));
    // Reuses the row filled as a sub-module, so the old lot keys and store date must be reset and
    // not just left unread.
    ASSERT_TRUE(ProductionRowFromChooser(11, answer, row));
    EXPECT_EQ(row.lotId + row.lotBarcodeId + row.storeDate, "00") << "tools carry no lot and no store date";
    EXPECT_FALSE(ProductionRowFromChooser(6, answer, row));
    EXPECT_FALSE(ProductionRowFromChooser(1, MivoCommon::TextArray(34, 0), row)) << "a cancelled chooser";
}

TEST(LotOperationRows, RecordListsInTheLayoutOfTheirTables)
{
    // Unit, income and warehouse are left empty and expected as 0 in the record, while the empty
    // barcode and lot number stay empty.
    ProductionRow tool{.productionId = "9", .materialId = "61", .materialType = 11, .quantity = "1"};
    tool.timeValue = "soon";
    const MivoCommon::TextArray machines = MachineToolRecords("4", {tool}, "77");
    // Row 0 holds the field names, so an upper bound of 1 means one record.
    ASSERT_EQ(machines.UBound(2), 1);
    QStringList record;
    for (int c = 1; c <= machines.UBound(1); ++c) record << machines(c, 0) + '=' + machines(c, 1);
    EXPECT_EQ(record.join(' '), "MaterialProductionID=9 MaterialID=61 MaterialType=11 TotalQuantity=1 "
                                "RestQuantity=1 Quantity=1 UnitType=0 OperationID=4 MaterialIncomeID=0 "
                                "WarehouseID=0 BarCode= LotNumber= ProductLotOperationID=77 TimeValue=0 "
                                "TimeUnitType=1");

    const MivoCommon::TextArray employees = EmployeeRecords({"5", " ", "", "6"}, "77");
    // The blank and the empty key are dropped and leave no gap: four keys give records 1 and 2.
    ASSERT_EQ(employees.UBound(2), 2);
    EXPECT_EQ(employees(2, 1) + employees(2, 2), "56");

    // Ten conditions fill the record up to the fields ending in 10, under
    // the names the table has.
    QList<QStringList> info;
    // Index 0 is a filler, because the grid columns count from 1; each entry thus has nine texts,
    // with the set at 1 and the text answer at 8.
    for (int i = 1; i <= 10; ++i)
        info << QStringList({"", QString::number(i), "", "8", "90", "3", "", "", QStringLiteral("t%1").arg(i)});
    const MivoCommon::TextArray extra = ExtraInfoRecord(info, "77");
    ASSERT_EQ(extra.UBound(2), 1);
    EXPECT_EQ(extra(1, 0) + '=' + extra(1, 1), "ProductLotOperationID=77");
    EXPECT_EQ(extra(2, 0) + '=' + extra(2, 1), "ExtraInfoID1=1");
    // Column 1 is the passed operation and each condition takes ten columns, so condition n starts
    // at 2 + 10 * (n - 1): 92 for the tenth, whose last field is column 101.
    EXPECT_EQ(extra(92, 0) + '=' + extra(92, 1), "ExtraInfoID10=10");
    EXPECT_EQ(extra(101, 0) + '=' + extra(101, 1), "CurrentText10=t10");
}

} // namespace

// Parameterised tests run only once their suite is instantiated. The plain tests above use no
// database and need no engine.
PELVARINE_BOTH_ENGINES(LotOperationLists);
