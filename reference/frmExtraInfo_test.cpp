// The extra-information set card: conditions chosen (each once), removed,
// renumbered and closed with the set, on both engines.

#include "reference/CardFixture_test.h"
#include "reference/frmExtraInfo.h"
#include "reference/ReferenceKinds.h"

#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/TableFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Platform::FlexGrid;

// The tests drive the card through its own buttons and grids, then read the stored rows back with
// plain SQL, so what the card shows and what it saved are checked separately.
class ExtraInfoCard : public ReferenceTesting::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this test
        // the inserts below would still run on a fixture that was not fully set up.
        if (HasFatalFailure()) return;
        for (int i = 1; i <= 3; ++i)
            insertRow("Condition", i, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name, ConditionType",
                      {QString("C-%1").arg(i), QString("Cond %1").arg(i), 1});
    }
    // The actions used with this helper are 1 to add, 2 to change, 3 to delete and 4 to view.
    // Adding passes an empty id because there is no record yet.
    QWidget *open(int action, const QString &id) { return openCard(2, action, id); }
    // Chooses the list rows first..last of the condition chooser.
    void choose(QWidget *card, int first, int last)
    {
        QTest::mouseClick(card->findChild<QPushButton *>("cmdAddNewItem"), Qt::LeftButton);
        QApplication::processEvents();
        QWidget *chooser = Testing::TopForm();
        ASSERT_NE(chooser, card);
        auto *list = chooser->findChild<FlexGrid *>("flexCommon");
        // The header plus the three conditions from SetUp make four rows, so list rows 1 to 3 are
        // the conditions to choose from.
        ASSERT_EQ(list->Rows(), 4);
        list->SetRow(first);
        // The selection runs from Row to RowSel, so first 2 and last 3 hand back two conditions in
        // one answer.
        list->SetRowSel(last);
        ok(chooser);
        ASSERT_EQ(Testing::TopForm(), card);
    }
    static QStringList names(QWidget *card)
    {
        auto *grid = card->findChild<FlexGrid *>("flexValue");
        QStringList rows;
        // Row 0 holds the captions, so reading starts at 1; column 3 is the condition's name.
        for (int r = 1; r < grid->Rows(); ++r) rows << grid->TextMatrix(r, 3);
        return rows;
    }
    // The current rows of the set: condition:order.
    QStringList stored(const QString &set)
    {
        Db::Recordset rs;
        // The far end date marks a row still in force. Rows the card has closed have an earlier
        // end date and drop out of this result.
        EXPECT_TRUE(direct->query("SELECT ConditionID, OrderRow FROM ExtraInfoRow WHERE ExtraInfoID = " + set
                                      + " AND ObjectEndDate = '9999-12-31 23:59:59' ORDER BY OrderRow",
                                  rs));
        QStringList rows;
        for (; !rs.eof(); rs.moveNext()) rows << rs.value(0).toString() + ":" + rs.value(1).toString();
        return rows;
    }
};

// One long scenario on purpose: the set added first gets key 1, and the later steps change, view
// and delete that same set, so their order matters.
TEST_P(ExtraInfoCard, KeepsItsConditionsInOrder)
{
    QWidget *card = open(1, QString());
    card->findChild<QLineEdit *>("txtNumber")->setText("S-1");
    card->findChild<QLineEdit *>("txtName")->setText("Incoming");
    choose(card, 1, 2);
    // Two chosen at once, one of them listed: one warning, the other appended.
    presenter->boxes.clear();
    // Row 2 is already in the set from the first choice and row 3 is new, which gives one warning
    // and one added condition.
    choose(card, 2, 3);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "This condition is already in the set.");
    EXPECT_EQ(names(card), (QStringList{"Cond 1", "Cond 2", "Cond 3"}));
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_EQ(stored("1"), (QStringList{"1:1", "2:2", "3:3"}));

    // The second removed: its row closed, the third renumbered.
    QTest::qWait(1100);
    // The pause before this lasts more than a second, so the change falls in a later second than
    // the save it follows.
    card = open(2, "1");
    EXPECT_EQ(names(card), (QStringList{"Cond 1", "Cond 2", "Cond 3"}));
    card->findChild<FlexGrid *>("flexValue")->SetRow(2);
    QTest::mouseClick(card->findChild<QPushButton *>("cmdDeleteItem"), Qt::LeftButton);
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    // Condition 3 moves from order 3 to order 2, leaving no gap. Its earlier row no longer counts
    // as current, so it appears once.
    EXPECT_EQ(stored("1"), (QStringList{"1:1", "3:2"}));

    // Viewing: a double click opens the condition read-only; the header opens nothing.
    QTest::qWait(1100);
    card = open(4, "1");
    EXPECT_EQ(names(card), (QStringList{"Cond 1", "Cond 3"}));
    card->grab().save(QDir::currentPath() + "/extra_info_card.png");
    auto *grid = card->findChild<FlexGrid *>("flexValue");
    grid->SetRow(0);
    // The signal is emitted directly, without a mouse position, so the card's handler has to
    // notice from Row alone that the header is selected.
    emit grid->DblClick();
    QApplication::processEvents();
    EXPECT_EQ(Testing::TopForm(), card);
    // With Cond 2 gone, grid row 2 is now Cond 3.
    grid->SetRow(2);
    emit grid->DblClick();
    QApplication::processEvents();
    QWidget *condition = Testing::TopForm();
    ASSERT_NE(condition, card);
    EXPECT_EQ(condition->findChild<QLineEdit *>("txtName")->text(), "Cond 3");
    EXPECT_TRUE(condition->findChild<QLineEdit *>("txtName")->isReadOnly());
    condition->close();
    QApplication::processEvents();
    card->close();
    QApplication::processEvents();

    // Deleting closes the set and its rows in one action.
    QTest::qWait(1100);
    card = open(3, "1");
    ok(card);
    ASSERT_NE(Testing::TopForm(), card);
    EXPECT_TRUE(stored("1").isEmpty());
    Db::Recordset rs;
    // The scenario made just one set, so a count of zero over the whole table shows that the set
    // itself was closed along with its rows.
    ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM ExtraInfo WHERE ObjectEndDate = '9999-12-31 23:59:59'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 0);

    // A new set with a used number and no name says both at once.
    card = open(1, QString());
    card->findChild<QLineEdit *>("txtNumber")->setText("C-1");
    presenter->boxes.clear();
    ok(card);
    EXPECT_EQ(Testing::TopForm(), card);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("name")) << presenter->boxes[0].text.toStdString();
}

PELVARINE_BOTH_ENGINES(ExtraInfoCard);

} // namespace
