// The view of a stored inspection: the steps each kind of inspection has,
// and on both engines the evaluation groups, the stock rows with their own
// extra information, the walk through the steps without OK, and Cancel,
// which only a view for cancelling offers.

#include "testing/UserInput.h"
#include "common/MaterialType.h"
#include "income_reports/IncomeReportsFixture_test.h"
#include "income_reports/frmMaterialIncomeView.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "testing/ScopedLocale.h"
#include "ui/FlexGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace IncomeReportsTesting;
using MivoIncomeReports::frmMaterialIncomeView;
using MivoIncomeReports::IncomeViewSteps;

// One row of the table below: a material type, whether preliminary and main sampling are stored,
// and the step numbers expected in their order.
struct StepCase {
    qint32 type;
    bool preliminary, main;
    QList<int> steps;
};

TEST(IncomeViewSteps, FollowTheKindAndTheStoredSampling)
{
    // This is a plain TEST without the database fixture, so nothing has registered the types yet;
    // MaterialTypeOf below needs them.
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
    // The type sets the outer frame and the stored sampling fills it. Preliminary sampling adds
    // step 4, main sampling adds 5 and 6, and either of them adds 3: type 1 goes from 1, 2, 7 to
    // 1, 2, 3, 4, 7 with preliminary sampling. Type 8 lacks steps 2 and 7, type 9 lacks 7, and
    // types 10 and 12 stay at step 1 even with both flags set.
    const StepCase cases[] = {
        {1, false, false, {1, 2, 7}},
        {1, true, false, {1, 2, 3, 4, 7}},
        {3, false, true, {1, 2, 3, 5, 6, 7}},
        {4, true, true, {1, 2, 3, 4, 5, 6, 7}},
        {8, false, false, {1}},
        {8, true, true, {1, 3, 4, 5, 6}},
        {9, false, false, {1, 2}},
        {9, false, true, {1, 2, 3, 5, 6}},
        {10, true, true, {1}},
        {12, true, true, {1}},
    };
    for (const StepCase &c : cases)
        EXPECT_EQ(IncomeViewSteps(MivoCommon::MaterialTypeOf(c.type).wizardSteps, c.preliminary, c.main), c.steps)
            << "type " << c.type << " preliminary " << c.preliminary << " main " << c.main;
}

// Gives the tests one finished inspection with two evaluated criteria and two lots, and helpers
// that open the view and read its grids.
class IncomeView : public IncomeReportsTest {
protected:
    void SetUp() override
    {
        IncomeReportsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked
        // again here before rows are written.
        if (HasFatalFailure()) return;
        // The defaults apply: 20 pieces, status 1, finished, not blocked. No sampling rows are
        // written, which is why the view later offers only steps 1, 2 and 7.
        income({.id = 1});
        insertRow("SupplierCriteria", 1, From, Open, "Number, Name", {"C-1", "Finish"});
        insertRow("SupplierCriteria", 2, From, Open, "Number, Name", {"C-2", "Delivery"});
        // The evaluation refers to rows 11 and 12, not to the criteria. The criterion's name
        // (Finish) is reached through SupplierCriteriaID, while the row supplies the chosen answer
        // (Smooth).
        insertRow("SupplierCriteriaRow", 11, From, Open, "SupplierCriteriaID, CriteriaName, CriteriaPercent",
                  {1, "Smooth", "100"});
        insertRow("SupplierCriteriaRow", 12, From, Open, "SupplierCriteriaID, CriteriaName, CriteriaPercent",
                  {2, "Late", "50"});
        // Groups 1 and 3 hold criteria; group 2 was left empty.
        insertRow("ArticleIncomeSupplierEvaluation", 1, From, Open,
                  "MaterialIncomeID, SupplierCriteriaRowID1, CriteriaPercent1, CriteriaEvaliationPercent1, BlockType1, "
                  "VisiblePositionType1, SupplierCriteriaRowID2, SupplierCriteriaRowID3, CriteriaPercent3, "
                  "CriteriaEvaliationPercent3, BlockType3, VisiblePositionType3",
                  {1, 11, "100", "60", 1, 1, 0, 12, "50", "40", 2, 2});
        // An accepted and a blocked lot whose keys are the same number, each
        // with a note of its own.
        storeRow(5, 1, "12", "12");
        // Same ObjectID 5 as the accepted lot, in another table. The two quantities, 12 and 8, add
        // up to the 20 inspected.
        blockRow(5, 1, "8", "8");
        insertRow("Condition", 1, From, Open, "Number, Name, ConditionType", {"N-1", "Note", 3});
        // StoreID is 5 in both notes, so only StoreType, 2 for the accepted lot and 3 for the
        // blocked one, says which lot a note belongs to.
        extraInfo(1, 5, 2, "accepted note");
        extraInfo(2, 5, 3, "blocked note");
    }
    // Writes one note for a lot of inspection 1, filling only the first numbered group of columns.
    void extraInfo(int id, int store, int storeType, const char *text)
    {
        insertRow("ArticleIncomeExtraInfo", id, From, Open,
                  "MaterialIncomeID, StoreID, StoreType, ExtraInfoID1, ExtraInfoRowID1, ConditionID1, ConditionType1, "
                  "CurrentText1",
                  {1, store, storeType, 1, 1, 1, 3, text});
    }
    // Opens the view on inspection 1 the way a caller would, with action 3 to offer cancelling or
    // 4 to look only. A failed load or show is recorded but the view is still returned; null comes
    // back only when the form could not be created.
    frmMaterialIncomeView *open(int action)
    {
        auto *view = qobject_cast<frmMaterialIncomeView *>(MivoForms::NewForm("frmMaterialIncomeView"));
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        // The three properties tell the view what to load, so they are set before LoadAll.
        view->setProperty("Action", action);
        view->setProperty("MaterialType", 1);
        view->setProperty("MaterialID", "1");
        EXPECT_TRUE(view->LoadAll(nullptr));
        EXPECT_TRUE(MivoForms::ShowMivoForm(view, nullptr, true));
        QApplication::processEvents();
        return view;
    }
    // The texts of one grid column from row 1 on; row 0 is left out.
    static QStringList column(Platform::FlexGrid *grid, int c)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, c);
        return out;
    }
};

TEST_P(IncomeView, StepsThroughWhatTheInspectionStoredWithoutOK)
{
    frmMaterialIncomeView *view = open(4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Steps(), (QList<int>{1, 2, 7})) << "no sampling stored";
    EXPECT_EQ(view->CurrentStep(), 1);
    EXPECT_EQ(view->findChild<QLineEdit *>("txtName")->text(), "A-1   Bolt");
    EXPECT_EQ(view->findChild<QLineEdit *>("txtSupplier")->text(), "S-1   Acme");
    EXPECT_TRUE(view->findChild<QLineEdit *>("txtInvoice")->text().startsWith("INV-1 / "));
    EXPECT_FALSE(view->findChild<QPushButton *>("cmdCancel")->isVisible()) << "a view only";
    auto *caption = view->findChild<MivoForms::MivoCaption *>("tcCaption");
    screenshot(view, "income-view-header");

    // Next moves along the list from Steps(), not to the next number: from 1 to 2 here, and
    // further down from 2 straight to 7.
    Testing::Click(view, "cmdNext");
    EXPECT_EQ(view->CurrentStep(), 2);
    auto *supplier = view->findChild<Platform::FlexGrid *>("flexSupplierEvaluation");
    EXPECT_EQ(column(supplier, 0), (QStringList{"Finish", "Delivery"})) << "the group after the empty one is shown";
    EXPECT_EQ(column(supplier, 8), (QStringList{"Smooth", "Late"}));

    Testing::Click(view, "cmdNext");
    EXPECT_EQ(view->CurrentStep(), 7);
    EXPECT_FALSE(view->findChild<QPushButton *>("cmdNext")->isEnabled());
    EXPECT_TRUE(view->findChild<QPushButton *>("cmdBack")->isEnabled());
    EXPECT_FALSE(caption->OKvisible()) << "a view saves nothing";
    auto *stock = view->findChild<Platform::FlexGrid *>("flexBarcode");
    // Column 5 tells the blocked lot from the accepted one and column 2 holds the key. Equal keys
    // in both rows prove that the notes below cannot be told apart by key alone.
    EXPECT_EQ(column(stock, 5), (QStringList{"False", "True"}));
    EXPECT_EQ(column(stock, 2), (QStringList{"5", "5"}));
    screenshot(view, "income-view-stock");
    // Each lot shows its own note, though both keys are 5.
    ASSERT_EQ(view->ExtraInfoOf(1).size(), 1);
    EXPECT_EQ(view->ExtraInfoOf(1)[0].value(8), "accepted note");
    // The size is asserted first because the next line reads element 0, which must not happen on
    // an empty list.
    ASSERT_EQ(view->ExtraInfoOf(2).size(), 1);
    EXPECT_EQ(view->ExtraInfoOf(2)[0].value(8), "blocked note");

    Testing::Click(view, "cmdBack");
    EXPECT_EQ(view->CurrentStep(), 2);
    EXPECT_FALSE(caption->OKvisible());
}

// The block row says "Not blocked" on its own: no empty box beside it; a
// stored block text shows beside the block type's caption.
TEST_P(IncomeView, TheBlockRowShowsABoxOnlyForAStoredText)
{
    // The fixture's inspection has block type 0 and an empty block text, the case in which the box
    // must stay hidden.
    frmMaterialIncomeView *view = open(4);
    ASSERT_NE(view, nullptr);
    view->resize(1024, 768);
    QApplication::processEvents();
    auto *info = view->findChild<QLabel *>("lblBlockedInfo");
    auto *text = view->findChild<QLineEdit *>("txtBlocked");
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(text->isVisible()) << "an empty box beside the caption";
    view->grab().save(QCoreApplication::applicationDirPath() + "/income-view-not-blocked.png");
    // The first view is closed before the row changes, so that the second one has to load the new
    // values.
    Testing::CaptionClose(view);
    QApplication::processEvents();

    ASSERT_TRUE(direct->execute("UPDATE ArticleIncome SET BlockType = 2, BlockText = 'Cracks'"));
    view = open(4);
    ASSERT_NE(view, nullptr);
    // The pointer has to be fetched again: the earlier one belongs to the first view's box.
    text = view->findChild<QLineEdit *>("txtBlocked");
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), "Cracks");
}

// On a desktop with a decimal comma the inspected quantity shows the way
// the person reads numbers.
TEST_P(IncomeView, AStoredFractionShowsInTheDesktopsForm)
{
    // Set before the view opens, because the quantity is turned into text while it loads. The
    // object puts the former locale back at the end of the test.
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    ASSERT_TRUE(direct->execute("UPDATE ArticleIncome SET Quantity = 12.5"));
    frmMaterialIncomeView *view = open(4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->findChild<QLineEdit *>("txtQuantity")->text(), "12,5");
}

// Follows one inspection from status 1 to 3: the first view may cancel it, the second finds it
// cancelled and keeps the button visible but disabled.
TEST_P(IncomeView, CancelOnlyForAnInspectionInForceAndThenTheViewCloses)
{
    frmMaterialIncomeView *view = open(3);
    ASSERT_NE(view, nullptr);
    auto *cancel = view->findChild<QPushButton *>("cmdCancel");
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(cancel->isEnabled());
    // After this click the view may be gone, so the pointer is only compared below and no longer
    // used to reach the form.
    Testing::Click(view, "cmdCancel");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_NE(Testing::TopForm(), view) << "the view closed";
    // The result reads ObjectID|IncomeStatus. Only rows with the open end date are selected, so a
    // single entry also proves that cancelling left one current row.
    EXPECT_EQ(current("ArticleIncome", "IncomeStatus"), QStringList{"1|3"});

    frmMaterialIncomeView *again = open(3);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->findChild<QPushButton *>("cmdCancel")->isVisible());
    EXPECT_FALSE(again->findChild<QPushButton *>("cmdCancel")->isEnabled()) << "already cancelled";
}

// Creates the runs of the TEST_P cases, which have no engine to run on without it. The plain step
// test above does not depend on it.
PELVARINE_BOTH_ENGINES(IncomeView);

} // namespace
