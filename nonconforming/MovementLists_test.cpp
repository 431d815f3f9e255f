// The blocked stock and isolator lists with their row editors: what they
// list, what the editor hands back into the grid, what OK writes, and the
// notification handed to the template field.

#include "nonconforming/MovementLists.h"
#include "nonconforming/NonconformingFixture_test.h"
#include "shell/FormStack.h"
#include "ui/FlexGrid.h"
#include "users/MailSend.h"
#include "shell/SaveNotice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using namespace MivoNonconforming;
using NonconformingTesting::NonconformingTest;

class Lists : public NonconformingTest {
protected:
    // Change on the row: the editor opened above the list.
    QWidget *change(QWidget *list, Platform::FlexGrid *g, int row)
    {
        g->SetRow(row);
        click(list, "cmdChange");
        return top();
    }
};

TEST_P(Lists, BlockedMaterialsListsEveryKindWithARest)
{
    QWidget *list = openFromMenu("BlockedMaterials");
    ASSERT_NE(list, nullptr);
    Platform::FlexGrid *g = grid(list, "flexBlockedMaterials");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(column(g, 1), (QStringList{"1", "2", "3"})) << "articles before machines";
    EXPECT_EQ(column(g, 11), (QStringList{"Pump", "Pump", "Workshop"}));
    EXPECT_EQ(column(g, 13), (QStringList{"Piece", "Piece", "Piece"}));
    EXPECT_EQ(column(g, 7), (QStringList{"Cracks", "Cracks", "Noise"}));
    EXPECT_EQ(g->TextMatrix(0, 9), "Material name");
    screenshot(list, "nonconforming_blocked_materials");
}

TEST_P(Lists, MoveFourWithTheNotificationText)
{
    QWidget *list = openFromMenu("BlockedMaterials");
    Platform::FlexGrid *g = grid(list, "flexBlockedMaterials");
    ASSERT_EQ(g->Rows(), 4);
    QWidget *editor = change(list, g, 1);
    ASSERT_EQ(editor->objectName(), "frmBlockedMaterialsRow");
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtRestQuantity")->text(), g->TextMatrix(1, 17));
    EXPECT_TRUE(editor->findChild<QLineEdit *>("txtMaterial")->isReadOnly());
    editor->findChild<QLineEdit *>("txtQuantity")->setText("4");
    editor->findChild<QPlainTextEdit *>("txtRemark")->setPlainText("see the lab");
    screenshot(editor, "nonconforming_blocked_row");
    ok(editor);
    EXPECT_EQ(top(), list);
    EXPECT_EQ(g->TextMatrix(1, 18), "4");
    EXPECT_EQ(g->TextMatrix(1, 8), "see the lab");
    // The machine's row stays out of this move.
    change(list, g, 3);
    top()->findChild<QLineEdit *>("txtQuantity")->setText("0");
    ok(top());

    auto *blocked = qobject_cast<frmBlockedMaterials *>(list);
    ASSERT_NE(blocked, nullptr);
    MivoForms::ClearSaveNotice();
    ok(list);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("MovedToIsolator", {"2"}));
    EXPECT_EQ(isolator(), (QStringList{"1|4|4|4|0|see the lab|Cracks|", "2|5|5|5|0||Cracks|"}));
    EXPECT_EQ(current("BlockDepot", 3, "RestQuantity"), "2");
    const QString cr(QChar(13));
    EXPECT_EQ(blocked->MailField()->HandedLines().value(1),
              "A-1   Bolt" + cr + "4" + cr + "Blocked by the user" + cr + "Cracks" + cr + "see the lab" + cr + cr
                  + "A-1   Bolt" + cr + "5" + cr + "Blocked by the user" + cr + "Cracks" + cr + cr);
}

TEST_P(Lists, TheEditorRefusesAndCloseChangesNothing)
{
    QWidget *list = openFromMenu("BlockedMaterials");
    Platform::FlexGrid *g = grid(list, "flexBlockedMaterials");
    QWidget *editor = change(list, g, 2);
    editor->findChild<QLineEdit *>("txtQuantity")->setText("6");
    ok(editor);
    EXPECT_EQ(top(), editor) << "above the rest of 5";
    EXPECT_EQ(boxTexts(), QStringList{"The quantity is larger than the rest quantity."});
    closeForm(editor);
    EXPECT_EQ(top(), list);
    EXPECT_EQ(g->TextMatrix(2, 18), g->TextMatrix(2, 17));
    // A double click views the row: nothing to enter, no OK.
    g->SetRow(2);
    emit g->DblClick();
    QApplication::processEvents();
    EXPECT_TRUE(top()->findChild<QLineEdit *>("txtQuantity")->isReadOnly());
    closeForm(top());
}

TEST_P(Lists, IsolatorDecidesFourOfTen)
{
    isolatorRow(1, 1, "10", "10");
    isolatorRow(2, 3, "2", "2");
    QWidget *list = openFromMenu("Isolator");
    ASSERT_NE(list, nullptr);
    Platform::FlexGrid *g = grid(list, "flexIsolator");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(column(g, 1), (QStringList{"1", "2"}));
    EXPECT_EQ(column(g, 21), (QStringList{"0", "0"})) << "nothing decided at load";
    QWidget *editor = change(list, g, 1);
    ASSERT_EQ(editor->objectName(), "frmIsolatorRow");
    editor->findChild<QLineEdit *>("txtQuantity")->setText("4");
    editor->findChild<QPlainTextEdit *>("txtComment")->setPlainText("scrapped");
    auto *decision = editor->findChild<QComboBox *>("cboDecision");
    decision->setCurrentIndex(decision->findData(1));
    screenshot(editor, "nonconforming_isolator_row");
    ok(editor);
    EXPECT_EQ(g->TextMatrix(1, 21), "4");
    EXPECT_EQ(g->TextMatrix(1, 11), "1");
    EXPECT_EQ(g->TextMatrix(1, 22), "Scrap");
    screenshot(list, "nonconforming_isolator");
    // Without the right the save is refused: nothing written, nothing confirmed.
    denied.insert("Isolator");
    MivoForms::ClearSaveNotice();
    ok(list);
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(MivoForms::LastSaveNotice(), "");
    denied.clear();
    ok(list);
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("IsolatorDecisionsSaved", {"1"}));
    EXPECT_EQ(isolator(), (QStringList{"1|-4|6|10|1|kept apart|Cracks|scrapped", "3|2|2|2|0|kept apart|Cracks|"}));
}

TEST_P(Lists, OkWithNothingEnteredSaysSoWritesNothingAndCloses)
{
    isolatorRow(1, 1, "10", "10");
    // Every row starts at 0 in the isolator; the blocked rows are set back to 0.
    QWidget *isolatorList = openFromMenu("Isolator");
    ASSERT_NE(isolatorList, nullptr);
    ok(isolatorList);
    EXPECT_FALSE(isolatorList->isVisible());
    EXPECT_EQ(boxTexts(), QStringList{"Nothing was decided: enter a quantity above 0 for at least one row."});
    presenter->boxes.clear();
    QWidget *blockedList = openFromMenu("BlockedMaterials");
    ASSERT_NE(blockedList, nullptr);
    Platform::FlexGrid *g = grid(blockedList, "flexBlockedMaterials");
    for (int r = 1; r < g->Rows(); ++r) g->SetTextMatrix(r, 18, "0");
    ok(blockedList);
    EXPECT_FALSE(blockedList->isVisible());
    EXPECT_EQ(boxTexts(),
              QStringList{"Nothing was moved into the isolator: enter a quantity above 0 for at least one row."});
    EXPECT_EQ(isolator(), QStringList{"1|10|10|10|0|kept apart|Cracks|"});
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10");
    EXPECT_TRUE(qobject_cast<frmBlockedMaterials *>(blockedList)->MailField()->HandedLines().value(1).isEmpty())
        << "no notice of a move that did not happen";
}

PELVARINE_BOTH_ENGINES(Lists);

} // namespace
