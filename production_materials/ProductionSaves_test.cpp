// The saves of materials in production on both engines: a return to a
// warehouse and out of production read back, the refusals of a return
// (no reason, no rest, a rest lowered meanwhile), the calibration links
// behind permissions 2 and 3 asked where they are written, a calibration
// period saved twice as two versions, the period check and the report's
// totals against the list's.

#include "production_materials/ProductionFixture_test.h"
#include "production_materials/ProductionListQuery.h"
#include "production_materials/ProductionSaves.h"

#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "platform/DbConnection.h"
#include "testing/ChangedElsewhere.h"

namespace {

using namespace MivoProductionMaterials;
using namespace ProductionTesting;

// Builds the row a list would hand to the editor without reading it from the database, so a test
// can make the shown row differ from the one stored with articleRow or toolRow.
class ProductionSaves : public ProductionTest {
protected:
    // The rest is text because some cases show an empty or unreadable quantity. The fixed
    // warehouse 1, order row 4, inspection 5 and product type 8 come back in the expected strings
    // of the return test.
    static ProductionRow article(int id, const char *rest)
    {
        ProductionRow row;
        row.materialType = 1;
        row.id = QString::number(id);
        row.materialId = "1";
        row.parentId = "1";
        row.workplaceId = "1";
        row.warehouseId = "1";
        row.orderRowId = "4";
        row.lotNumber = "L-1";
        row.barCode = "B-" + QString::number(id);
        row.restQuantity = rest;
        // Kind 1 is not calibrated, so a return writes this date as ExpiryDate.
        row.startDate = "2030-06-30 00:00:00";
        row.materialIncomeId = "5";
        row.unitType = 1;
        row.pricePerUnit = Currency::fromDouble(2.5);
        row.productType = 8;
        return row;
    }
    // The calibration key is the one the editor opened with, and it decides whether a new link is
    // written. The substitute given here is not read by SaveCalibrationLinks, which compares the
    // chosen one with the stored value.
    static ProductionRow tool(int id, const char *calibration, const char *substitute)
    {
        ProductionRow row;
        row.materialType = 11;
        row.id = QString::number(id);
        row.materialId = "1";
        row.parentId = "1";
        row.restQuantity = "1";
        row.toolCalibrationId = calibration;
        row.toolSubstituteId = substitute;
        return row;
    }
    QString today() const { return MivoDataBase::GetServerDate(true).date().toString("yyyy-MM-dd") + " 00:00:00"; }
    // The values of the current rows of a table, one row a line.
    QStringList currentRows(const QString &columns, const QString &table)
    {
        // An open end date marks the current version of a record, so closed versions stay out. The
        // order by key keeps the lines comparable with a fixed list.
        return rows("SELECT " + columns + " FROM " + table + " WHERE ObjectEndDate >= '9999-12-31 23:59:59'"
                    + " ORDER BY ObjectID");
    }
};

// Follows one whole rest through both targets: the production row drops to 0 and a new row in the
// store or out-of-production table takes the rest over, with its links and dates.
TEST_P(ProductionSaves, ReturnToAWarehouseAndOutOfProductionReadBack)
{
    articleRow(1, "5", "5");
    articleRow(2, "4", "4");
    // Warehouse 2 is the editor's choice and wins over the row's own warehouse 1, which would be
    // used if this were empty.
    ASSERT_TRUE(SaveReturn(article(1, "5"), {BackToStock, "2", "worn"}));
    EXPECT_EQ(current("ArticleProduction", 1, "RestQuantity"), "0");
    // The row's Quantity holds the last change, here the rest of 5 passed on as a negative amount.
    EXPECT_EQ(current("ArticleProduction", 1, "Quantity"), "-5");
    EXPECT_EQ(current("ArticleProduction", 1, "Reason"), "worn");
    EXPECT_EQ(current("ArticleProduction", 1, "StoreDate").left(10), today().left(10)) << "the action's date";
    // ArticleStoreID 1 is the key of the production row the rest came from. BlockedQuantity 0 and
    // MovementType 3 are fixed by the save for a return to stock; the other keys are copied from
    // the row, and both StoreDate and ChangeDate are the server's day.
    EXPECT_EQ(currentRows("ArticleStoreID, MaterialID, ProductID, WarehouseID, BlockedQuantity, MovementType, "
                          "ProductType, ExpiryDate, StoreDate, ChangeDate, MaterialIncomeID",
                          "ArticleEndStore"),
              QStringList({"1|1|1|2|0|3|8|2030-06-30 00:00:00|" + today() + "|" + today() + "|5"}));
    // The save gives the shown rest to Quantity, TotalQuantity and RestQuantity alike.
    EXPECT_EQ(amount(rows("SELECT TotalQuantity FROM ArticleEndStore")[0]), "5");
    EXPECT_EQ(amount(rows("SELECT RestQuantity FROM ArticleEndStore")[0]), "5");

    again();
    // The direction picks the target table and is not stored itself: OutOfProduction is 3, yet
    // DirectionType below reads 2, which says that the material came from production.
    ASSERT_TRUE(SaveReturn(article(2, "4"), {OutOfProduction, "2", "scrapped"}));
    EXPECT_EQ(current("ArticleProduction", 2, "RestQuantity"), "0");
    // Out of production from the row's own workplace and order, with the editor's warehouse.
    EXPECT_EQ(currentRows("EndStoreID, Reason, DirectionType, EmployeeID, WorkplaceID, CustomerOrderRowID, "
                          "WarehouseID, ProductType",
                          "ArticleNotProduction"),
              QStringList({"2|scrapped|2|0|1|4|2|8"}));
    EXPECT_EQ(amount(rows("SELECT RestQuantity FROM ArticleNotProduction")[0]), "4");
    EXPECT_TRUE(boxes().isEmpty());
}

// The refusals come from two places. A missing reason or rest is found by ReturnChecks before any
// write; a rest lowered meanwhile is found when the stock change tests the stored quantity. Either
// way neither table may change.
TEST_P(ProductionSaves, AReturnThatCannotBeMadeWritesNothing)
{
    // "stored" is the rest in the table, "shown" the rest in the row handed to the save.
    struct Case {
        const char *name, *stored, *shown, *reason;
        QStringList messages;
    };
    // "five" is refused although 5 is stored, because the checks read the shown text. In the last
    // case 5 is asked of a stored 3, which passes the checks and fails in the stock change.
    const Case cases[] = {
        {"no reason", "5", "5", "", {"EnterReason"}},
        {"rest 0 (listed with Out)", "0", "0", "worn", {"NoRestToReturn"}},
        {"a rest that is no number", "5", "five", "worn", {"NoRestToReturn"}},
        {"rest lowered meanwhile", "3", "5", "worn", {"NotEnoughSystemQuantity"}},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a key of its own, so the row of an earlier case cannot affect it.
        articleRow(++id, "5", c.stored);
        EXPECT_FALSE(SaveReturn(article(id, c.shown), {BackToStock, "1", c.reason}));
        // The list must hold this case's message alone, so nothing may be left over from the case
        // before.
        EXPECT_EQ(boxes(), c.messages);
        EXPECT_EQ(current("ArticleProduction", id, "RestQuantity"), amount(c.stored));
    }
    // The stock change runs before the insert, and its failure ends the action, so no store row
    // appears for the lowered rest either.
    EXPECT_TRUE(rows("SELECT ObjectID FROM ArticleEndStore").isEmpty());
    // Without the right of the kind's list nothing is written either.
    denied.insert("ProductionArticles");
    // This return has a rest and a reason and would pass the checks, which leaves the denied
    // command as the cause of the refusal.
    articleRow(++id, "5", "5");
    EXPECT_FALSE(SaveReturn(article(id, "5"), {BackToStock, "1", "worn"}));
    EXPECT_EQ(boxes(), QStringList({"NoRight"}));
    EXPECT_EQ(current("ArticleProduction", id, "RestQuantity"), "5");
}

// Permission 2 is asked when a calibration link is added, permission 3 when the substitute differs
// from the stored one. Each case grants or withholds them separately to show which one the save
// depends on.
TEST_P(ProductionSaves, CalibrationLinksAskTheirPermissionsWhereTheyAreWritten)
{
    // The link is written when "opened" has no key and "now" has one; equal keys leave the
    // calibration column out of the write.
    struct Case {
        const char *name;
        bool calibrate, substitute;             // the user's permissions 2 and 3
        const char *opened, *now, *substitute_; // calibration as opened and now, substitute chosen
        bool saved;
        const char *calibrationAfter, *substituteAfter;
    };
    // From "0" to "12" is a new link and needs permission 2. From "7" to "7" is none, so the fifth
    // case saves with no permission at all, its empty substitute counting as the stored 0. In the
    // last case the substitute 1 is the tool's own key, refused before any permission is asked.
    const Case cases[] = {
        {"a new calibration linked", true, false, "0", "12", "0", true, "12", "0"},
        {"a new calibration without permission 2", false, true, "0", "12", "0", false, "0", "0"},
        {"a substitute chosen", false, true, "7", "7", "2", true, "7", "2"},
        {"a substitute without permission 3", true, false, "7", "7", "2", false, "7", "0"},
        {"substitute unchanged needs no permission", false, false, "7", "7", "", true, "7", "0"},
        {"the tool as its own substitute", true, true, "7", "7", "1", false, "7", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse keys 1 and 2, so the rows and versions of the previous case have to go
        // first.
        ASSERT_TRUE(direct->execute("DELETE FROM ToolProduction"));
        toolRow(1, 1, "1", c.opened);
        toolRow(2, 2, "1");
        permission(2, c.calibrate);
        permission(3, c.substitute);
        again();
        EXPECT_EQ(SaveCalibrationLinks(tool(1, c.opened, "0"), {c.now, c.substitute_}), c.saved);
        EXPECT_EQ(current("ToolProduction", 1, "ToolCalibrationID"), c.calibrationAfter);
        EXPECT_EQ(current("ToolProduction", 1, "ToolSubstituteID"), c.substituteAfter);
        // A refusal must show a message and a save must show none.
        EXPECT_EQ(boxes().isEmpty(), c.saved);
    }
}

// On the server another workstation sets the tool's substitute while this
// user, without permission 3, saves the links with the substitute as the
// editor showed it: the save reads the substitute once that change
// committed, and refuses to change it back.
TEST_P(ProductionSaves, ASubstituteSetMeanwhileIsNotChangedBackWithoutPermission)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    toolRow(1, 1, "1", "7");
    toolRow(2, 2, "1");
    permission(2, true);
    permission(3, false);
    again();
    // The stored substitute turns from 0 to 2 while the save runs. The save asks for an empty one,
    // which counts as 0. If it compared that with the value from before the other change, 0 would
    // equal 0, permission 3 would not be asked and the 2 would be overwritten.
    Testing::ChangedElsewhere other(*install, "ToolProduction", 1, "ToolSubstituteID", "2");
    const bool saved = SaveCalibrationLinks(tool(1, "7", "0"), {"7", ""});
    // Without the other change committed, the refusal below would prove nothing.
    ASSERT_TRUE(other.committed());
    EXPECT_FALSE(saved);
    EXPECT_EQ(current("ToolProduction", 1, "ToolSubstituteID"), "2");
    EXPECT_FALSE(boxes().isEmpty());
}

// Setting 0 to 2 and clearing 2 to 0 both differ from the stored value, so both saves ask
// permission 3.
TEST_P(ProductionSaves, ASubstituteChosenAndCleared)
{
    toolRow(1, 1, "1", "7");
    toolRow(2, 2, "1");
    ASSERT_TRUE(SaveCalibrationLinks(tool(1, "7", "0"), {"7", "2"}));
    EXPECT_EQ(current("ToolProduction", 1, "ToolSubstituteID"), "2");
    again();
    // An empty substitute is written as 0. The calibration key stays out of the written fields, so
    // the new version keeps 7.
    ASSERT_TRUE(SaveCalibrationLinks(tool(1, "7", "2"), {"7", ""}));
    EXPECT_EQ(current("ToolProduction", 1, "ToolSubstituteID"), "0");
    EXPECT_EQ(current("ToolProduction", 1, "ToolCalibrationID"), "7");
}

// PeriodChecks is tried alone and then through the save, which runs it again inside its action;
// both must agree on every text.
TEST_P(ProductionSaves, PeriodIsAWholeNumberFromOneToHundred)
{
    struct Case {
        const char *period;
        QStringList keys;
    };
    // The checks go from number to whole number to range, and the first that fails gives the one
    // key. So "1.5" is a number but not whole, while "-1" is whole and fails at the range.
    const Case cases[] = {
        {"-1", {"CheckValueBetween"}},
        {"0", {"CheckValueBetween"}},
        {"1.5", {"EnterIntegerDigit"}},
        {"1", {}},
        {"100", {}},
        {"101", {"CheckValueBetween"}},
        {"", {"EnterDigit"}},
        {"abc", {"EnterDigit"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.period);
        QStringList keys;
        for (const auto &m : PeriodChecks(c.period)) keys << m.key;
        EXPECT_EQ(keys, c.keys);
        // The save refuses it as well, and writes nothing.
        QString newId;
        again();
        // The end date is left empty because the save computes it from start, period and unit.
        EXPECT_EQ(SaveToolCalibration("0", {QDate(2024, 1, 31), {}, c.period, 2}, newId), c.keys.isEmpty());
        // The key is cleared at the start of the save and filled by the insert, so a refused save
        // leaves it empty.
        EXPECT_EQ(newId.isEmpty(), !c.keys.isEmpty());
        boxes();
    }
    // February 2024 has no 31st, so a month from 31 January ends on its last day, the 29th. The
    // year keeps the day, and ten days are counted plainly into February.
    EXPECT_EQ(PeriodEndDate(QDate(2024, 1, 31), "1", 2), QDate(2024, 2, 29));
    EXPECT_EQ(PeriodEndDate(QDate(2024, 1, 31), "1", 3), QDate(2025, 1, 31));
    EXPECT_EQ(PeriodEndDate(QDate(2024, 1, 31), "10", 1), QDate(2024, 2, 10));
}

// A save with the key "0" inserts a record, one with an existing key adds a version under the same
// key. The older version has to stay readable, since the versions are the tool's history.
TEST_P(ProductionSaves, ACalibrationSavedTwiceKeepsBothVersions)
{
    QString id;
    ASSERT_TRUE(SaveToolCalibration("0", {QDate(2024, 1, 31), {}, "1", 2}, id));
    ASSERT_FALSE(id.isEmpty());
    // The first version as of an earlier second, so that the second save adds one.
    ASSERT_TRUE(
        direct->execute("UPDATE ToolCalibration SET ObjectDate = '2024-01-31 08:00:00' WHERE ObjectID = " + id));
    again();
    QString none;
    // Updating an existing record makes no new key, so the output argument stays empty.
    ASSERT_TRUE(SaveToolCalibration(id, {QDate(2024, 3, 1), {}, "2", 3}, none));
    EXPECT_TRUE(none.isEmpty());
    // The query does not filter on the end date, so both versions come back, oldest first. Their
    // end dates are 31 January plus one month, 29 February 2024, and 1 March plus two years, 1
    // March 2026.
    EXPECT_EQ(
        rows("SELECT StartDate, Period, PeriodType, EndDate FROM ToolCalibration WHERE ObjectID = " + id
             + " ORDER BY ObjectDate"),
        QStringList({"2024-01-31 00:00:00|1|2|2024-02-29 00:00:00", "2024-03-01 00:00:00|2|3|2026-03-01 00:00:00"}));
    // Without permission 2 the period is refused where it is written.
    permission(2, false);
    again();
    EXPECT_FALSE(SaveToolCalibration(id, {QDate(2024, 5, 1), {}, "3", 2}, none));
    EXPECT_EQ(boxes(), QStringList({"NoRight"}));
    // Still the two versions from before: the refused save added none.
    EXPECT_EQ(rows("SELECT ObjectID FROM ToolCalibration WHERE ObjectID = " + id).size(), 2);
}

// Compares the report's single line with the rows the list shows under the same filter, then
// switches to used-up rows and to another product type.
TEST_P(ProductionSaves, ReportSumsWhatTheListShowsRowsWithoutAWorkplaceIncluded)
{
    // The two amounts are the total quantity and the rest. Row 3 has product type 10, and row 4 is
    // used up, with a total of 6 and a rest of 0.
    articleRow(1, "5", "5");
    articleRow(2, "4", "3", 0); // no workplace
    articleRow(3, "2", "2", 1, 10);
    articleRow(4, "6", "0");
    auto read = [](const MivoForms::ListQuery &q) {
        Db::Recordset rs;
        EXPECT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, q.tables, q.sql, MivoCommon::EmptyDate(),
                                               MivoDataBase::ViewAtDate, rs, q.params));
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i) cells << rs.value(i).toString();
            out << cells.join('|');
        }
        return out;
    };
    ProductionFilter f;
    f.materialType = 1;
    const QStringList list = read(BuildProductionQuery(f, QString()));
    // Rows 1 and 2 remain: row 3 is left out by its product type and row 4 by its rest of 0.
    ASSERT_EQ(list.size(), 2);
    const QStringList report = read(BuildProductionReportQuery(f));
    ASSERT_EQ(report.size(), 1);
    // Both rows share material and parent and so fall into one line, 5 + 3 = 8. The quantity is
    // field 10, the last, and the 3 of the row without a workplace is counted.
    EXPECT_EQ(amount(report[0].section('|', 10)), "8");
    f.out = true;
    const QStringList out = read(BuildProductionReportQuery(f));
    ASSERT_EQ(out.size(), 1);
    // With Out the used-up rows are taken and their total quantity is summed, since their rest is
    // 0: row 4 gives 6.
    EXPECT_EQ(amount(out[0].section('|', 10)), "6");
    f.out = false;
    f.productType = 10;
    EXPECT_EQ(read(BuildProductionQuery(f, QString())).size(), 1);
    EXPECT_EQ(amount(read(BuildProductionReportQuery(f))[0].section('|', 10)), "2");
}

// The report's lines are those of the rows joined to their material, parent
// and workplace and grouped per material and parent: each column the highest
// over the group's rows (the workplace's number and name each on its own),
// the quantity summed over every joined row, as the plain grouped join reads
// them.
TEST_P(ProductionSaves, ReportLinesAreThoseOfTheGroupedJoinOfItsRows)
{
    const char *closed = "2020-06-30 23:59:59";
    // The material is joined by its current version, so row 7 of this closed tool must not reach
    // the report.
    insertRow("Tool", 3, From, closed, "Number, Name", {"T-3", "Drill"}); // no longer current
    insertRow("Department", 2, From, Open, "Number, Name", {"D-2", "Assembly"});
    insertRow("Workplace", 2, From, Open, "Number, Name", {"WP-2", "Lathe"});
    // A workplace with two versions at once: each of its rows joins twice.
    insertRow("Workplace", 3, From, Open, "Number, Name", {"WP-3", "Mill"});
    insertRow("Workplace", 3, "2021-01-01 00:00:00", Open, "Number, Name", {"WP-3b", "Mill two"});
    // "to" is the end date of the row's version; a closed one takes the row out of the current
    // data.
    struct Row {
        int id, tool, department, workplace;
        const char *rest, *total, *to;
    };
    // The rows cover a missing workplace (0), an unknown one (99), a closed version (row 8), a
    // closed tool (row 7) and used-up rows with rest 0 (6, 10, 11 and 12), so that each way of
    // dropping or keeping a row shows in the sums.
    const Row table[] = {
        {1, 1, 1, 1, "2", "2", Open},    {2, 1, 1, 2, "3.5", "4", Open},   {3, 1, 1, 0, "1", "1", Open},
        {4, 1, 2, 2, "4", "4", Open},    {5, 2, 1, 3, "2.25", "3", Open},  {6, 2, 1, 1, "0", "7", Open},
        {7, 3, 1, 1, "5", "5", Open},    {8, 1, 1, 1, "9", "9", closed},   {9, 2, 2, 99, "1.5", "2", Open},
        {10, 1, 1, 2, "0", "3", Open},   {11, 2, 1, 3, "0", "1.25", Open}, {12, 1, 2, 0, "0", "6", Open},
        {13, 1, 1, 1, "0.5", "1", Open}, // with row 1: one workplace, two rows
    };
    for (const Row &r : table)
        insertRow("ToolProduction", r.id, From, r.to,
                  "MaterialID, DepartmentID, WorkplaceID, RestQuantity, TotalQuantity, WarehouseID, LotNumber",
                  {r.tool, r.department, r.workplace, r.rest, r.total, 1, "TL"});
    auto read = [](const QString &sql, const QVariantList &params) {
        Db::Recordset rs;
        EXPECT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex,
                                               {"Tool", "ToolProduction", "Department", "Workplace"}, sql,
                                               MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs, params));
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            // Column 10 is the summed quantity; it goes through amount() to compare with plain
            // figures such as 4.5.
            for (int i = 0; i < rs.fieldCount(); ++i)
                cells << (i == 10 ? amount(rs.value(i).toString()) : rs.value(i).toString());
            out << cells.join('|');
        }
        return out;
    };
    // The plain grouped join of the rows, with the filter's conditions.
    auto grouped = [&](const char *quantity, const QString &where, const QVariantList &params) {
        // The sort order is part of the comparison, because the lines are compared as lists.
        // Material and parent keys come last to settle equal names.
        return read(QStringLiteral(
                        "SELECT MAX(Tool.Number), MAX(ToolProduction.ObjectID), MAX(ToolProduction.MaterialID), "
                        "MAX(ToolProduction.DepartmentID), MAX(ToolProduction.WorkplaceID), MAX(Tool.Name), "
                        "MAX(Department.Number), MAX(Department.Name), MAX(Workplace.Number), MAX(Workplace.Name), "
                        "SUM(ToolProduction.%1) FROM (((Tool INNER JOIN ToolProduction ON ToolProduction.MaterialID = "
                        "Tool.ObjectID) INNER JOIN Department ON ToolProduction.DepartmentID = Department.ObjectID) "
                        "LEFT OUTER JOIN Workplace ON ToolProduction.WorkplaceID = Workplace.ObjectID) WHERE %2 "
                        "GROUP BY ToolProduction.MaterialID, ToolProduction.DepartmentID ORDER BY MAX(Tool.Number), "
                        "MAX(Tool.Name), MAX(Department.Number), MAX(Department.Name), MAX(Workplace.Number), "
                        "MAX(Workplace.Name), ToolProduction.MaterialID, ToolProduction.DepartmentID")
                        .arg(QString::fromLatin1(quantity), where),
                    params);
    };
    auto report = [&](const ProductionFilter &f) {
        const MivoForms::ListQuery q = BuildProductionReportQuery(f);
        return read(q.sql, q.params);
    };
    ProductionFilter f;
    f.materialType = 11;
    const QStringList lines = report(f);
    // The first line sums rows 1, 2, 3 and 13: 2 + 3.5 + 1 + 0.5 = 7. Its workplace number WP-2
    // and name Press come from different workplaces, as each is the highest by itself. Row 5 joins
    // both versions of workplace 3, so its 2.25 counts twice and gives 4.5. Row 9 keeps its line
    // with empty workplace cells.
    EXPECT_EQ(
        lines.join('\n'),
        QStringList({"T-1|13|1|1|2|Caliper|D-1|Tooling|WP-2|Press|7", "T-1|4|1|2|2|Caliper|D-2|Assembly|WP-2|Lathe|4",
                     "T-2|5|2|1|3|Gauge|D-1|Tooling|WP-3b|Mill two|4.5", "T-2|9|2|2|99|Gauge|D-2|Assembly|||1.5"})
            .join('\n'));
    EXPECT_EQ(lines, grouped("RestQuantity", "ToolProduction.RestQuantity > 0", {}));
    f.out = true;
    // The used-up rows give three lines: 3 from row 10, 6 from row 12, and 9.5 from row 6 with 7
    // plus row 11 with 1.25 counted twice.
    EXPECT_EQ(report(f), grouped("TotalQuantity", "ToolProduction.RestQuantity = 0", {}));
    f.out = false;
    f.workplaceId = "2";
    f.materialId = "1";
    // Rows 2 and 4 are left, with 3.5 and 4. The parameters follow the order of the conditions,
    // material 1 and then workplace 2.
    EXPECT_EQ(report(f), grouped("RestQuantity",
                                 "ToolProduction.RestQuantity > 0 AND ToolProduction.MaterialID = ? AND "
                                 "ToolProduction.WorkplaceID = ?",
                                 {1, 2}));
    // Two empty results would also be equal, so the number of lines is checked too: one for each
    // of the two departments.
    EXPECT_EQ(report(f).size(), 2);
}

// The TEST_P cases take their engine from GetParam(), so they need an instantiation to run at all.
PELVARINE_BOTH_ENGINES(ProductionSaves);

} // namespace
