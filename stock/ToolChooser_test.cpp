// The chooser of tools in production, as the criterion card uses it.

#include "stock/ToolChooser.h"

#include "common/ReturnArray.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/TableFixture.h"
#include "tests/TestKinds.h"
#include "tests/frmCriteria.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// As an end date this marks a row version that is still current.
const char *const Open = "9999-12-31 23:59:59";
const char *const Start = "2000-01-01 00:00:00";

// Sets up the forms and a small set of tools for each test, on the engine that the test parameter
// selects.
class ToolChooserTest : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        MivoForms::ClearRecordKinds();
        MivoForms::RegisterShell();
        MivoTests::RegisterTestForms();
        MivoStock::RegisterToolChooser();
        // Grants every command, so that no missing right keeps the card or its button from
        // working.
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    // Takes the granting check out again; left in place, it would also apply to later tests in the
    // same process.
    void Restore() override { MivoForms::SetCommandRightCheck({}); }
    void SetUp() override
    {
        FormFixture::SetUp();
        // A fatal failure in the base only ends the base's own SetUp, so without this test the
        // inserts would still run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // The tools' own table comes with the materials.
        const MivoDataBase::TableDecl tools{
            "Tool",
            {{"Number", MivoDataBase::ColumnKind::Text, 100}, {"Name", MivoDataBase::ColumnKind::Text, 100}},
            true,
            {}};
        // The declaration outlives a single test and is registered only when absent, while the
        // table itself is created for each test.
        if (!MivoDataBase::FindTableDecl("Tool")) MivoDataBase::RegisterTables({tools});
        ASSERT_NO_FATAL_FAILURE(createTables({tools}));
        insertRow("Tool", 1, Start, Open, "Number, Name", {"T-1", "Caliper"});
        insertRow("Tool", 2, Start, Open, "Number, Name", {"T-2", "Micrometer"});
        // Of the four rows two are to be listed: B-1 with rest 1 and B-4 with rest 2.5. B-2 has no
        // rest, and B-3 has a rest of 5 but ended in 2001.
        insertRow("ToolProduction", 1, Start, Open, "MaterialID, BarCode, RestQuantity", {1, "B-1", "1"});
        insertRow("ToolProduction", 2, Start, Open, "MaterialID, BarCode, RestQuantity", {2, "B-2", "0"});
        insertRow("ToolProduction", 3, Start, "2001-01-01 00:00:00", "MaterialID, BarCode, RestQuantity",
                  {2, "B-3", "5"});
        insertRow("ToolProduction", 4, Start, Open, "MaterialID, BarCode, RestQuantity", {2, "B-4", "2.5"});
    }
    // The stack counts from 1, so the number of forms is also the position of the top one.
    static QWidget *top() { return FormStack::At(FormStack::Count()); }
    static void caption(QWidget *form, const char *method)
    {
        // Raises the caption's signal by name, as its button would, and then lets pending events
        // run.
        QMetaObject::invokeMethod(form->findChild<QObject *>("tcCaption"), method);
        QApplication::processEvents();
    }
};

TEST_P(ToolChooserTest, ListsToolsWithARestAndHandsTheChosenOneBack)
{
    QWidget *card = MivoForms::CreateFormByType(18);
    ASSERT_NE(card, nullptr);
    card->setProperty("Action", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    QTest::mouseClick(card->findChild<QPushButton *>("cmdChooseTool"), Qt::LeftButton);
    QApplication::processEvents();
    auto *chooser = qobject_cast<MivoStock::frmToolProductionChooser *>(top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->Action(), 4);
    EXPECT_EQ(chooser->MaterialType(), 11);
    // The card stays locked for as long as the chooser lies on top of it.
    EXPECT_FALSE(card->isEnabled());
    auto *grid = chooser->findChild<QTableWidget *>("flexTools");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->text(), "B-1");
    EXPECT_EQ(grid->item(1, 1)->text(), "B-4");
    EXPECT_EQ(grid->item(1, 3)->text(), "Micrometer");

    // Picks the second row because LoadTools preselects the first; this shows that the answer
    // follows the current cell.
    grid->setCurrentCell(1, 1);
    caption(chooser, "CaptionOK");
    ASSERT_EQ(top(), card);
    EXPECT_EQ(card->findChild<QLineEdit *>("txtToolName")->text(), "B-4   Micrometer");
    // This is the key of the ToolProduction row, not that of the tool, which is 2.
    EXPECT_EQ(qobject_cast<MivoTests::frmCriteria *>(card)->ToolKey(), "4");

    // The answer in the columns of the production list.
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // Stops the test here if the array is too small, before column 32 is read.
    ASSERT_GE(answer.UBound(1), 32);
    EXPECT_EQ(answer(1, 1), "4");
    EXPECT_EQ(answer(2, 1), "T-2");
    EXPECT_EQ(answer(23, 1), "Micrometer");
    EXPECT_EQ(answer(32, 1), "B-4");

    // Close hands nothing back and the tool stays.
    QTest::mouseClick(card->findChild<QPushButton *>("cmdChooseTool"), Qt::LeftButton);
    QApplication::processEvents();
    caption(top(), "CaptionClose");
    ASSERT_EQ(top(), card);
    EXPECT_EQ(qobject_cast<MivoTests::frmCriteria *>(card)->ToolKey(), "4");
    // No message box came up at any point of the test.
    EXPECT_TRUE(presenter->boxes.empty());
}

// A TEST_P body runs only once its suite is instantiated.
PELVARINE_BOTH_ENGINES(ToolChooserTest);

} // namespace
