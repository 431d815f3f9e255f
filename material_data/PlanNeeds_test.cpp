#include "material_data/PlanNeeds.h"
#include "testing/RegionalTexts.h"

#include "common/Globals.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace MivoDataBase;

namespace {

const char *const From = "2020-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

Currency C(const char *text)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(text), c)) << text;
    return c;
}

// Product 1 (plan 1) planned with operations 10 and 11; operation 11 uses two
// of sub-module 5 (plan 2, operation 12).
class PlanNeeds : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        if (HasFatalFailure()) return;
        using MivoDataBase::Column;
        using MivoDataBase::ColumnKind;
        const auto number = Column("Number", ColumnKind::Text, 100);
        const auto name = Column("Name", ColumnKind::Text, 100);
        std::vector<TableDecl> tables = {{"Product", {number, name, Column("OperationPlanID")}, true, {}},
                                         {"SubModule", {number, name, Column("OperationPlanID")}, true, {}}};
        for (const char *t : {"Article", "Consumable", "PackingMaterial", "Machine", "Tool"})
            tables.push_back({t, {number, name}, true, {}});
        ASSERT_NO_FATAL_FAILURE(createTables(tables));
        insertRow("Product", 1, From, Open, "Number, OperationPlanID", {"P-1", 1});
        insertRow("Product", 2, From, Open, "Number, OperationPlanID", {"P-2", 0});
        insertRow("SubModule", 5, From, Open, "Number, Name, OperationPlanID", {"S-5", "Frame", 2});
        insertRow("Article", 1, From, Open, "Number, Name", {"A-1", "Bolt"});
        insertRow("Consumable", 2, From, Open, "Number, Name", {"C-2", "Oil"});
        insertRow("Machine", 7, From, Open, "Number, Name", {"M-7", "Press"});
        insertRow("Tool", 8, From, Open, "Number, Name", {"T-8", "Die"});
        operation(10, 1, "90", 2, 2, "5");
        operation(11, 1, "1", 3, 1, "0");
        operation(12, 2, "30", 1, 1, "1");
        material(100, 10, 1, 1, 1, "2");
        material(101, 10, 1, 1, 2, "3"); // the same article in another unit
        material(102, 11, 2, 3, 1, "1");
        material(103, 11, 5, 10, 1, "2");
        material(104, 12, 1, 1, 1, "1");
        machine(200, 10, 7, 5, "7200", 1);
        machine(201, 10, 8, 11, "1", 3);
        machine(202, 12, 7, 5, "90", 2);
    }
    void operation(qlonglong id, int plan, const char *time, int unit, int count, const char *price)
    {
        insertRow("Operation", id, From, Open, "Number, Name, EmployeeTime, EmployeeTimeUnitType, EmployeeCount, Price",
                  {QString("O-%1").arg(id), "Op", QString(time), unit, count, QString(price)});
        insertRow("OperationPlanRow", id + 1000, From, Open, "OperationPlanID, OperationID, OrderRow", {plan, id, 1});
    }
    void material(qlonglong id, int op, int materialId, int type, int unit, const char *quantity)
    {
        insertRow("OperationMaterial", id, From, Open, "OperationID, MaterialID, MaterialType, UnitType, Quantity",
                  {op, materialId, type, unit, QString(quantity)});
    }
    void machine(qlonglong id, int op, int materialId, int type, const char *time, int unit)
    {
        insertRow("OperationMachineTool", id, From, Open,
                  "OperationID, MaterialID, MaterialType, UnitType, Quantity, TimeValue, TimeUnitType",
                  {op, materialId, type, 1, "1", QString(time), unit});
    }
    // Rows of the needs array as "material/type/unit=amount" (column 8 or 13).
    static QStringList Rows(const MivoCommon::TextArray &needs, int amountColumn)
    {
        QStringList out;
        for (int r = 1; r <= needs.UBound(2); ++r)
            out << needs(5, r) + '/' + needs(6, r) + '/' + needs(7, r) + '=' + needs(amountColumn, r);
        // Rows of one part of a plan come in no fixed order.
        out.sort();
        return out;
    }
    // The three kinds of the products read into rows: each product's rows
    // are the rows of its arrays read into fresh arrays, in their order, and
    // every amount is what its cell reads as.
    static void ExpectRowsAsArrays(const QStringList &products, Currency quantity)
    {
        std::vector<MivoCommon::TextArray> arrays[3];
        ASSERT_TRUE(
            LoadPlanNeedsOfAllKinds(products, MivoCommon::EmptyDate(), arrays[0], arrays[1], arrays[2], quantity));
        std::vector<std::vector<PlanNeed>> rows[3];
        const qint64 before = PlanNeedsQueryCount();
        ASSERT_TRUE(LoadPlanNeedRowsOfAllKinds(products, MivoCommon::EmptyDate(), rows, quantity));
        EXPECT_EQ(PlanNeedsQueryCount() - before, arrays[0].empty() ? 0 : 4);
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(rows[k].size(), arrays[k].size()) << k;
            for (size_t i = 0; i < rows[k].size(); ++i) {
                const MivoCommon::TextArray &array = arrays[k][i];
                ASSERT_EQ(rows[k][i].size(), static_cast<size_t>(array.UBound(2))) << k << " product " << i;
                for (int r = 1; r <= array.UBound(2); ++r) {
                    const PlanNeed &need = rows[k][i][static_cast<size_t>(r - 1)];
                    ASSERT_EQ(need.Cells().size(), 17) << k;
                    for (int c = 1; c <= 16; ++c)
                        EXPECT_EQ(need.cell(c), array(c, r)) << k << " product " << i << " row " << r << " cell " << c;
                    const int amountCells[3] = {13, 8, 14};
                    for (int a = 0; a < 3; ++a) {
                        Currency amount;
                        const bool numeric = MivoCommon::ProgramCurrency(array(amountCells[a], r).trimmed(), amount);
                        EXPECT_EQ(need.numeric[a], numeric) << k << " row " << r << " cell " << amountCells[a];
                        if (numeric) {
                            EXPECT_EQ(need.amounts[a], amount) << k << " row " << r << " cell " << amountCells[a];
                        }
                    }
                }
            }
        }
        // Without the amounts' texts: the same rows and amounts; only the
        // cells of amounts kept as numbers may be left unwritten.
        std::vector<std::vector<PlanNeed>> bare[3];
        ASSERT_TRUE(LoadPlanNeedRowsOfAllKinds(products, MivoCommon::EmptyDate(), bare, quantity, false));
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(bare[k].size(), rows[k].size()) << k;
            for (size_t i = 0; i < rows[k].size(); ++i) {
                ASSERT_EQ(bare[k][i].size(), rows[k][i].size()) << k << " product " << i;
                for (size_t r = 0; r < rows[k][i].size(); ++r) {
                    const PlanNeed &need = rows[k][i][r], &without = bare[k][i][r];
                    const int amountCells[3] = {13, 8, 14};
                    bool amountCell[17] = {};
                    for (int a = 0; a < 3; ++a) {
                        EXPECT_EQ(without.numeric[a], need.numeric[a]) << k << " row " << r << " amount " << a;
                        if (need.numeric[a]) {
                            EXPECT_EQ(without.amounts[a], need.amounts[a]) << k << " row " << r << " amount " << a;
                            amountCell[amountCells[a]] = true;
                        }
                    }
                    for (int c = 1; c <= 16; ++c)
                        if (!amountCell[c]) {
                            EXPECT_EQ(without.cell(c), need.cell(c)) << k << " row " << r << " cell " << c;
                        }
                }
            }
        }
    }
};

} // namespace

TEST(TimeUnits, ConvertedToHours)
{
    struct Case {
        const char *amount;
        int unit;
        const char *hours;
    } cases[] = {{"180", 2, "3"}, {"7200", 1, "2"},   {"5", 3, "5"},
                 {"5", 0, "5"},   {"1", 1, "0.0003"}, {"1", 2, "0.0167"}};
    for (const Case &c : cases) EXPECT_EQ(TimeInHours(C(c.amount), c.unit).toString(), c.hours) << c.amount;
}

// A cell read once into its type stands for the same text, and two cells
// are equal (and hash alike) exactly when their texts are: whole numbers
// only where the text is the number's own digits.
TEST(NeedCells, EqualExactlyWhenTheirTextsAre)
{
    const char *const texts[] = {"0",
                                 "7",
                                 "-7",
                                 "007",
                                 "-0",
                                 "+7",
                                 " 7",
                                 "7 ",
                                 "7.0",
                                 "1024",
                                 "1500",
                                 "-",
                                 "",
                                 "A-1",
                                 "1,5",
                                 "999999999999999",
                                 "9223372036854775807",
                                 "-9223372036854775808",
                                 "9223372036854775808",
                                 "123456789012345678901234567"};
    std::vector<NeedCell> cells;
    for (const char *t : texts) {
        cells.push_back(NeedCell::Of(QString::fromLatin1(t)));
        EXPECT_EQ(cells.back().Text(), QString::fromLatin1(t)) << t;
    }
    for (size_t a = 0; a < cells.size(); ++a)
        for (size_t b = 0; b < cells.size(); ++b) {
            EXPECT_EQ(cells[a] == cells[b], a == b) << texts[a] << " / " << texts[b];
        }
    // A number read as such equals its digits read as a text.
    for (qint64 value : {qint64(0), qint64(7), qint64(-7), qint64(1500), qint64(999999999999999),
                         std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
        const NeedCell whole = NeedCell::Whole(value), read = NeedCell::Of(QString::number(value));
        EXPECT_EQ(whole.Text(), QString::number(value));
        EXPECT_TRUE(whole == read) << value;
        EXPECT_EQ(qHash(whole), qHash(read)) << value;
    }
}

// A caller's array is added to as the program reads its own texts: the
// amount already in a cell is what ProgramCurrency reads of it (0 for no
// number), plain numbers read at once from their digits alike, and every
// other form of a text too.
TEST_P(PlanNeeds, AnArrayIsAddedToAsTheProgramReadsItsCells)
{
    // Every form of a text, the regional one too: the needs must read each
    // as the program's reader does.
    const Testing::RegionalProgramTextsAllowed everyForm;
    const char *const texts[] = {"0",
                                 "12",
                                 "-12.5",
                                 "3.14159",
                                 "0.00005",
                                 "-0.00004",
                                 "-0.00005",
                                 "007",
                                 "1.",
                                 ".5",
                                 "-",
                                 "",
                                 " 4",
                                 "4 ",
                                 "+4",
                                 "1,5",
                                 "1.000",
                                 "1e3",
                                 "abc",
                                 "1.2.3",
                                 "--1",
                                 "12a",
                                 "92233720368547",
                                 "922337203685477.5807",
                                 "9223372036854775808",
                                 "123456789012345678901234567"};
    for (const char *t : texts) {
        const QString text = QString::fromLatin1(t);
        // The bolt in unit 1, which the product's own plan needs 2 of.
        MivoCommon::TextArray needs(16, 1);
        needs(5, 1) = "1";
        needs(6, 1) = "1";
        needs(7, 1) = "1";
        needs(13, 1) = text;
        ASSERT_TRUE(LoadPlanMaterialNeeds("1", MivoCommon::EmptyDate(), needs, C("1"), true, false, 1)) << t;
        Currency before;
        if (!MivoCommon::ProgramCurrency(text, before)) before = Currency();
        EXPECT_EQ(needs(13, 1), (before + C("2")).toString()) << t;
    }
}

TEST_P(PlanNeeds, MaterialsOfPlanAndSubModules)
{
    MivoCommon::TextArray needs(16, 0);
    ASSERT_TRUE(LoadPlanMaterialNeeds("1", MivoCommon::EmptyDate(), needs, C("10"), false, false, 1));
    // The sub-module is no need; its plan adds 2 × 10 bolts to the product's own 20.
    EXPECT_EQ(Rows(needs, 13), (QStringList{"1/1/1=40", "1/1/2=30", "2/3/1=10"}));
    EXPECT_EQ(needs(11, 1), "A-1");
    EXPECT_EQ(needs(12, 3), "Oil");
    EXPECT_EQ(needs(1, 1), "1");
    EXPECT_EQ(needs(10, 3), "11");
    EXPECT_EQ(needs(4, 3), "102");
    // A second order row of the product adds into the same rows.
    ASSERT_TRUE(LoadPlanMaterialNeeds("1", MivoCommon::EmptyDate(), needs, C("20"), false, false, 1));
    EXPECT_EQ(Rows(needs, 13), (QStringList{"1/1/1=120", "1/1/2=90", "2/3/1=30"}));
    // Without expansion the sub-module's plan is not read.
    MivoCommon::TextArray own(16, 0);
    ASSERT_TRUE(LoadPlanMaterialNeeds("1", MivoCommon::EmptyDate(), own, C("1"), true, false, 1));
    EXPECT_EQ(Rows(own, 13), (QStringList{"1/1/1=2", "1/1/2=3", "2/3/1=1"}));
    // No plan, or no product: nothing, and done.
    MivoCommon::TextArray empty(16, 0);
    EXPECT_TRUE(LoadPlanMaterialNeeds("2", MivoCommon::EmptyDate(), empty, C("1"), false, false, 1));
    EXPECT_TRUE(LoadPlanMaterialNeeds("99", MivoCommon::EmptyDate(), empty, C("1"), false, false, 1));
    EXPECT_EQ(empty.UBound(2), 0);
}

TEST_P(PlanNeeds, MachinesAndToolsInHours)
{
    MivoCommon::TextArray needs(16, 0);
    ASSERT_TRUE(LoadPlanMaterialNeeds("1", MivoCommon::EmptyDate(), needs, C("1"), false, true, 1));
    // 7200 s = 2 h for the product, 90 min × 2 sub-modules = 3 h; the die 1 h.
    EXPECT_EQ(Rows(needs, 8), (QStringList{"7/5/1=5", "8/11/1=1"}));
    EXPECT_EQ(needs(9, 1), "1");
    EXPECT_EQ(needs(12, 2), "Die");
}

TEST_P(PlanNeeds, TimesPerOperation)
{
    MivoCommon::TextArray needs(16, 0);
    ASSERT_TRUE(LoadPlanTimeNeeds("1", MivoCommon::EmptyDate(), needs, C("10"), false, 2));
    ASSERT_TRUE(LoadPlanTimeNeeds("1", MivoCommon::EmptyDate(), needs, C("10"), false, 2));
    ASSERT_EQ(needs.UBound(2), 3);
    struct Row {
        const char *operation, *hours, *count, *price, *number;
    } rows[] = {
        {"10", "30", "40", "100", "O-10"}, {"11", "20", "20", "0", "O-11"}, {"12", "0.3334", "40", "40", "O-12"}};
    for (const Row &e : rows) {
        int r = 1;
        while (r <= needs.UBound(2) && needs(10, r) != e.operation) ++r;
        ASSERT_LE(r, needs.UBound(2)) << e.operation;
        EXPECT_EQ(needs(8, r), e.hours) << e.operation;
        EXPECT_EQ(needs(13, r), e.count) << e.operation;
        EXPECT_EQ(needs(14, r), e.price) << e.operation;
        EXPECT_EQ(needs(15, r), e.number) << e.operation;
        EXPECT_EQ(needs(2, r), e.operation == QString("12") ? "2" : "1") << e.operation;
    }
    // The sub-module's operation comes after the product's own.
    EXPECT_EQ(needs(10, 3), "12");
    // Match mode 1 folds the operations into the first.
    MivoCommon::TextArray folded(16, 0);
    ASSERT_TRUE(LoadPlanTimeNeeds("1", MivoCommon::EmptyDate(), folded, C("1"), false, 1));
    EXPECT_EQ(folded.UBound(2), 1);
}

TEST_P(PlanNeeds, SubModulesThatReachThemselvesEnd)
{
    // Sub-module 5 uses sub-module 6, which uses 5 again.
    insertRow("SubModule", 6, From, Open, "Number, Name, OperationPlanID", {"S-6", "Arm", 3});
    operation(13, 3, "1", 3, 1, "0");
    material(105, 12, 6, 10, 1, "1");
    material(106, 13, 5, 10, 1, "1");
    material(107, 13, 2, 3, 1, "1");
    MivoCommon::TextArray needs(16, 0);
    ASSERT_TRUE(LoadPlanMaterialNeeds("1", MivoCommon::EmptyDate(), needs, C("1"), false, false, 1));
    // 5 → 6 is expanded once; 6 → 5 is not.
    EXPECT_EQ(Rows(needs, 13), (QStringList{"1/1/1=4", "1/1/2=3", "2/3/1=3"}));
}

TEST_P(PlanNeeds, FailedReadIsAFailure)
{
    ASSERT_TRUE(direct->execute("DROP TABLE Consumable"));
    MivoCommon::TextArray needs(16, 0);
    EXPECT_FALSE(LoadPlanMaterialNeeds("1", MivoCommon::EmptyDate(), needs, C("1"), false, false, 1));
    EXPECT_EQ(needs.UBound(2), 0);
}

TEST_P(PlanNeeds, ProductsReadTogetherGetWhatEachReadAloneGets)
{
    // Product 3 (plan 4) uses the bolt and three of sub-module 5, like product 1.
    insertRow("Product", 3, From, Open, "Number, OperationPlanID", {"P-3", 4});
    operation(14, 4, "2", 3, 1, "7");
    material(108, 14, 1, 1, 1, "1");
    material(109, 14, 5, 10, 1, "3");
    machine(203, 14, 8, 11, "30", 2);
    // Every row with all its cells, in no fixed order.
    auto cells = [](const MivoCommon::TextArray &needs) {
        QStringList out;
        for (int r = 1; r <= needs.UBound(2); ++r) {
            QStringList row;
            for (int c = 1; c <= 16; ++c) row << needs(c, r);
            out << row.join(u'|');
        }
        out.sort();
        return out;
    };
    const QStringList products = {"1", "2", "3", "1", "99"};
    const struct {
        int kind; // 0 materials, 1 machines and tools, 2 times
        int matchMode;
    } kinds[] = {{0, 1}, {1, 1}, {2, 2}, {2, 1}};
    auto load = [](int kind, const QString &product, MivoCommon::TextArray &needs, int matchMode) {
        return kind == 2 ? LoadPlanTimeNeeds(product, MivoCommon::EmptyDate(), needs, C("4"), false, matchMode)
                         : LoadPlanMaterialNeeds(product, MivoCommon::EmptyDate(), needs, C("4"), false, kind == 1,
                                                 matchMode);
    };
    for (const auto &k : kinds) {
        std::vector<MivoCommon::TextArray> together;
        const qint64 before = PlanNeedsQueryCount();
        ASSERT_TRUE(k.kind == 2
                        ? LoadPlanTimeNeedsOf(products, MivoCommon::EmptyDate(), together, C("4"), false, k.matchMode)
                        : LoadPlanMaterialNeedsOf(products, MivoCommon::EmptyDate(), together, C("4"), false,
                                                  k.kind == 1, k.matchMode));
        // The product and the sub-module level: plans and rows, one query each.
        EXPECT_EQ(PlanNeedsQueryCount() - before, 4) << k.kind;
        ASSERT_EQ(together.size(), size_t(products.size()));
        for (qsizetype i = 0; i < products.size(); ++i) {
            MivoCommon::TextArray alone(16, 0);
            ASSERT_TRUE(load(k.kind, products[i], alone, k.matchMode));
            EXPECT_EQ(cells(together[i]), cells(alone)) << k.kind << " product " << products[i].toStdString();
        }
        EXPECT_FALSE(cells(together[2]).isEmpty()) << k.kind;
    }

    // The three kinds at once: each as read kind by kind (times with
    // matchMode 2), their plans and rows read once for the three.
    std::vector<MivoCommon::TextArray> all[3];
    const qint64 before = PlanNeedsQueryCount();
    ASSERT_TRUE(LoadPlanNeedsOfAllKinds(products, MivoCommon::EmptyDate(), all[0], all[1], all[2], C("4")));
    EXPECT_EQ(PlanNeedsQueryCount() - before, 4);
    for (int kind = 0; kind < 3; ++kind) {
        ASSERT_EQ(all[kind].size(), size_t(products.size()));
        for (qsizetype i = 0; i < products.size(); ++i) {
            MivoCommon::TextArray alone(16, 0);
            ASSERT_TRUE(load(kind, products[i], alone, kind == 2 ? 2 : 1));
            EXPECT_EQ(cells(all[kind][i]), cells(alone)) << kind << " product " << products[i].toStdString();
        }
    }

    // Into rows instead of arrays: the same rows, with their amounts.
    ASSERT_NO_FATAL_FAILURE(ExpectRowsAsArrays(products, C("4")));
    ASSERT_NO_FATAL_FAILURE(ExpectRowsAsArrays(products, C("0.3333")));

    // A failed read changes none of the arrays it was given.
    ASSERT_TRUE(direct->execute("DROP TABLE Consumable"));
    std::vector<MivoCommon::TextArray> kept(1, MivoCommon::TextArray(16, 0));
    ASSERT_TRUE(LoadPlanMaterialNeeds("1", MivoCommon::EmptyDate(), kept[0], C("1"), false, true, 1));
    const QStringList kept0 = cells(kept[0]);
    EXPECT_FALSE(LoadPlanMaterialNeedsOf(products, MivoCommon::EmptyDate(), kept, C("1"), false, false, 1));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(cells(kept[0]), kept0);
    std::vector<MivoCommon::TextArray> none[3] = {kept, kept, kept};
    EXPECT_FALSE(LoadPlanNeedsOfAllKinds(products, MivoCommon::EmptyDate(), none[0], none[1], none[2], C("1")));
    for (const auto &arrays : none) {
        ASSERT_EQ(arrays.size(), 1u);
        EXPECT_EQ(cells(arrays[0]), kept0);
    }
    std::vector<std::vector<PlanNeed>> keptRows[3];
    keptRows[1].resize(1);
    EXPECT_FALSE(LoadPlanNeedRowsOfAllKinds(products, MivoCommon::EmptyDate(), keptRows, C("1")));
    EXPECT_TRUE(keptRows[0].empty());
    EXPECT_EQ(keptRows[1].size(), 1u);
}

TEST_P(PlanNeeds, RowsOfOneKeyAddUpToTheTextOfTheirSum)
{
    // Product 4 (plan 5) uses the bolt in three rows of one unit and two of
    // sub-module 5 (whose plan adds a bolt each); the sums are the texts a
    // cell by cell addition gives, also where a sum is too large to be kept
    // as a number between the additions.
    insertRow("Product", 4, From, Open, "Number, OperationPlanID", {"P-4", 5});
    operation(15, 5, "1", 3, 1, "0");
    const struct {
        const char *quantity;
        const char *rows[3];
        const char *bolts; // column 13 of the bolt's row
    } cases[] = {
        {"4", {"0.3333", "0.3333", "0.3334"}, "12"},
        {"1", {"-2", "1.5", "0"}, "1.5"},
        {"3", {"0.0001", "0.0002", "0"}, "6.0009"},
        {"1", {"450000000000000", "460000000000000", "1"}, "910000000000003"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(direct->execute("DELETE FROM OperationMaterial WHERE OperationID = 15"));
        for (int r = 0; r < 3; ++r) material(110 + r, 15, 1, 1, 1, c.rows[r]);
        material(113, 15, 5, 10, 1, "2");
        MivoCommon::TextArray needs(16, 0);
        ASSERT_TRUE(LoadPlanMaterialNeeds("4", MivoCommon::EmptyDate(), needs, C(c.quantity), false, false, 1));
        EXPECT_EQ(Rows(needs, 13).join(u' ').toStdString(), std::string("1/1/1=") + c.bolts) << c.rows[0];
        ASSERT_NO_FATAL_FAILURE(ExpectRowsAsArrays({"4", "1", "4"}, C(c.quantity))) << c.rows[0];
    }
}

TEST_P(PlanNeeds, LargeKeysAndFractionsKeepTheirTexts)
{
    // Keys past the small numbers and fractional quantities, each on several
    // rows: every row keeps its own keys and amounts.
    insertRow("Product", 7, From, Open, "Number, OperationPlanID", {"P-7", 3000});
    insertRow("Article", 1500, From, Open, "Number, Name", {"A-1500", "Nut"});
    operation(2000, 3000, "45", 2, 1, "2.5");
    operation(2001, 3000, "75", 2, 2, "0.5");
    material(5000, 2000, 1, 1, 1, "0.5");
    material(5001, 2001, 1, 1, 2, "2.25");
    material(5002, 2001, 2, 3, 1, "0.5");
    material(5003, 2000, 1500, 1, 1, "2.25");
    material(5004, 2001, 1500, 1, 3, "0.5");
    MivoCommon::TextArray needs(16, 0);
    ASSERT_TRUE(LoadPlanMaterialNeeds("7", MivoCommon::EmptyDate(), needs, C("2"), false, false, 1));
    const struct {
        const char *row, *operation, *planRow, *material, *unit, *quantity, *number;
    } rows[] = {{"5000", "2000", "3000", "1", "1", "1", "A-1"},
                {"5001", "2001", "3001", "1", "2", "4.5", "A-1"},
                {"5002", "2001", "3001", "2", "1", "1", "C-2"},
                {"5003", "2000", "3000", "1500", "1", "4.5", "A-1500"},
                {"5004", "2001", "3001", "1500", "3", "1", "A-1500"}};
    ASSERT_EQ(needs.UBound(2), 5);
    for (const auto &e : rows) {
        int r = 1;
        while (r <= needs.UBound(2) && needs(4, r) != e.row) ++r;
        ASSERT_LE(r, needs.UBound(2)) << e.row;
        EXPECT_EQ(needs(1, r), "7") << e.row;
        EXPECT_EQ(needs(2, r), "3000") << e.row;
        EXPECT_EQ(needs(3, r), e.planRow) << e.row;
        EXPECT_EQ(needs(5, r), e.material) << e.row;
        EXPECT_EQ(needs(7, r), e.unit) << e.row;
        EXPECT_EQ(needs(10, r), e.operation) << e.row;
        EXPECT_EQ(needs(11, r), e.number) << e.row;
        EXPECT_EQ(needs(13, r), e.quantity) << e.row;
    }
    MivoCommon::TextArray times(16, 0);
    ASSERT_TRUE(LoadPlanTimeNeeds("7", MivoCommon::EmptyDate(), times, C("2"), false, 2));
    // Operation, hours, employees and price.
    QStringList timeRows;
    for (int r = 1; r <= times.UBound(2); ++r)
        timeRows << QStringList({times(10, r), times(8, r), times(13, r), times(14, r)}).join(u' ');
    timeRows.sort();
    EXPECT_EQ(timeRows, QStringList({"2000 1.5 2 5", "2001 2.5 4 1"}));
    ASSERT_NO_FATAL_FAILURE(ExpectRowsAsArrays({"7", "1", "7"}, C("2")));
}

TEST_P(PlanNeeds, WorkHoursOfWholeDays)
{
    ASSERT_TRUE(direct->execute("DELETE FROM MivoCalendar"));
    insertRow("MivoCalendar", 1, From, Open, "WorkDate, WorkHours", {"2026-03-02 00:00:00", "8"});
    insertRow("MivoCalendar", 2, From, "2026-01-01 00:00:00", "WorkDate, WorkHours", {"2026-03-03 00:00:00", "8"});
    insertRow("MivoCalendar", 2, "2026-01-01 00:00:01", Open, "WorkDate, WorkHours", {"2026-03-03 00:00:00", "6.5"});
    insertRow("MivoCalendar", 3, From, Open, "WorkDate, WorkHours", {"2026-03-04 00:00:00", "0"});
    struct Case {
        const char *first, *last, *hours;
    } cases[] = {{"2026-03-02 15:00:00", "2026-03-04 08:00:00", "14.5"},
                 {"2026-03-03 00:00:00", "2026-03-03 23:59:59", "6.5"},
                 {"2026-03-04 00:00:00", "2026-03-02 00:00:00", "0"},
                 {"2026-04-01 00:00:00", "2026-04-30 00:00:00", "0"}};
    for (const Case &c : cases)
        EXPECT_EQ(GetWorkHours(Testing::At(c.first), Testing::At(c.last)).toString(), c.hours) << c.first;
}

PELVARINE_BOTH_ENGINES(PlanNeeds);
