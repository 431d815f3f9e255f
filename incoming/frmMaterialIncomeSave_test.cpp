/*
 * Tests the save without showing the wizard: each test fills an IncomeWizardPieces by hand, calls
 * SaveIncomeInspection and reads the tables back with SQL. One test follows a blocked inspection
 * into store, block depot and evaluation records, the other a refused one that must leave no
 * record. The fixture supplies the database tables, the recorded message boxes and a granted
 * command right.
 */
#include "incoming/frmMaterialIncomeSave.h"

#include "database/FieldText.h"
#include "ui/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "shell/records/Rights.h"
#include "testing/TableFixture.h"

using namespace MivoIncoming;

namespace {

class WizardSave : public Testing::TableTest {
protected:
    // The inspector holds the right of the inspection's command.
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void TearDown() override
    {
        // An empty function takes the granting check out again, so it does not outlast this test.
        MivoForms::SetCommandRightCheck({});
        Testing::TableTest::TearDown();
    }
    static void Fill(Platform::FlexGrid &grid, int cols, const QList<QStringList> &data)
    {
        grid.SetCols(cols);
        // One row more than the data, because row 0 is the header that GridRows skips; data[0]
        // therefore lands in grid row 1.
        grid.SetRows(1 + static_cast<int>(data.size()));
        for (int r = 0; r < data.size(); ++r)
            for (int c = 0; c < data[r].size(); ++c) grid.SetTextMatrix(r + 1, c, data[r][c]);
    }
};

// An inspection blocked by the supplier's evaluation before any sampling: the
// lots come from the lot page and the evaluations from the wizard's grids, the sampling control
// that never got a plan stores nothing, and the save commits.
TEST_P(WizardSave, BlockedBeforeTheSamplingSavesFromTheGrids)
{
    Platform::FlexGrid before, after, empty;
    // Cells 4 to 7 and 9 are what the query below expects back: criterion row 101, block type 2,
    // position 1, weight 60 and percent 40. The row of `after` becomes the second numbered set of
    // the same record.
    Fill(before, 10, {{"Delivery", "1", "2", "3", "101", "2", "1", "60", "Late", "40"}});
    Fill(after, 10, {{"Papers", "1", "4", "5", "102", "1", "2", "40", "Complete", "100"}});
    MivoSamplingControls::MivoAcceptanceSampling main, preliminary;
    main.SetMaterialType(1);
    preliminary.SetMaterialType(1);

    IncomeWizardPieces pieces;
    IncomeContext &c = pieces.context;
    c.materialType = 1;
    c.materialId = QStringLiteral("11");
    c.supplierId = QStringLiteral("31");
    c.quantity = Currency::fromInt(10);
    c.testId = QStringLiteral("71");
    c.testRow = 1;
    // This is the first of two tests, yet the record is expected as Finished, because the block
    // ends the inspection.
    c.testCount = 2;
    c.blockType = 7;
    // Step 5 is missing, so the gathering leaves the sampling unread although a main control is
    // passed.
    c.visitedSteps = {1, 2, 3, 4, 9, 10, 12};
    // Cell 5 tells whether a lot is blocked, cell 12 is its quantity and cell 13 its barcode. B1
    // with 4 goes to the store and B2 with 6 to the block depot, together the inspected 10.
    pieces.lots = {
        {"P-1", "81", "1", "8", "91", "False", "9999-12-31 23:59:59", "0", "0", "Product", "W1", "Hall", "4", "B1"},
        {"P-1", "81", "2", "8", "91", "True", "9999-12-31 23:59:59", "0", "0", "Product", "W1", "Hall", "6", "B2"}};
    pieces.lotNumber = QStringLiteral("L-7");
    pieces.acceptedQuantity = QStringLiteral("4");
    pieces.rejectedQuantity = QStringLiteral("6");
    pieces.evaluations[0][0] = &before;
    pieces.evaluations[0][1] = &after;
    // The fourth grid, [1][1], stays null and relies on GridRows answering with no rows.
    pieces.evaluations[1][0] = &empty;
    pieces.mainSampling = &main;
    pieces.preliminarySampling = &preliminary;

    const IncomeSaveInput in = GatherIncomeSaveInput(pieces);
    EXPECT_FALSE(in.sampling) << "no sampling was set up";
    ASSERT_EQ(in.lots.size(), 2);
    EXPECT_EQ(in.lots[1].value(LotBarcode), QStringLiteral("B2"));

    ASSERT_TRUE(SaveIncomeInspection(pieces));
    const QString id = rows("SELECT ObjectID FROM ArticleIncome").value(0);
    EXPECT_EQ(rows("SELECT BlockType, Finished, TestType, QuantityStore, QuantityIsolator FROM ArticleIncome"),
              QStringList({"7|True|1|4|6"}));
    EXPECT_EQ(rows("SELECT BarCode, LotNumber FROM ArticleStore WHERE MaterialIncomeID = " + id),
              QStringList({"B1|L-7"}));
    EXPECT_EQ(rows("SELECT BarCode, BlockType FROM BlockDepot WHERE MaterialIncomeID = " + id), QStringList({"B2|7"}));
    EXPECT_EQ(rows("SELECT SupplierCriteriaRowID1, CriteriaPercent1, CriteriaEvaliationPercent1, BlockType1, "
                   "VisiblePositionType1, SupplierCriteriaRowID2, VisiblePositionType2 "
                   "FROM ArticleIncomeSupplierEvaluation"),
              QStringList({"101|40|60|2|1|102|2"}));
    EXPECT_TRUE(rows("SELECT ObjectID FROM MaterialSampling").isEmpty());
}

// A wrong lot sum is refused by the checks and nothing is written.
TEST_P(WizardSave, RefusedChecksWriteNothing)
{
    IncomeWizardPieces pieces;
    pieces.context.materialType = 1;
    pieces.context.materialId = QStringLiteral("11");
    pieces.context.quantity = Currency::fromInt(10);
    pieces.context.visitedSteps = {1, 2, 3, 4, 12};
    // The only lot holds 5 of the 10 inspected, which is the wrong sum.
    pieces.lots = {{"", "81", "1", "8", "91", "False", "", "", "", "", "", "", "5", "B1"}};
    pieces.acceptedQuantity = QStringLiteral("10");
    pieces.rejectedQuantity = QStringLiteral("0");
    EXPECT_FALSE(SaveIncomeInspection(pieces));
    // Exactly one box: the refusal is shown and no saved message comes after it.
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(rows("SELECT ObjectID FROM ArticleIncome").isEmpty());
}

} // namespace

// The TEST_P bodies above need this instantiation to run.
PELVARINE_BOTH_ENGINES(WizardSave);
