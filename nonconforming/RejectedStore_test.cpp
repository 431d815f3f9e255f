// The store of rejected material on both engines: what a booking leaves in
// both rows, the person every booked row needs, the re-read of the rest and
// the list with its row editor.

#include "nonconforming/NonconformingFixture_test.h"
#include "nonconforming/NonconformingMoves.h"
#include "nonconforming/RejectedStoreForms.h"
#include "testing/ScopedLocale.h"
#include "testing/TopForm.h"
#include "testing/UserInput.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using namespace MivoNonconforming;
using NonconformingTesting::NonconformingTest;

class RejectedStore : public NonconformingTest {
protected:
    void SetUp() override
    {
        NonconformingTest::SetUp();
        if (HasFatalFailure()) return;
        insertRow("Person", 1, NonconformingTesting::From, NonconformingTesting::Open, "FirstName, LastName",
                  {"Ann", "Lee"});
        returned(1, 1, "10", "2020-03-04 10:30:00");
        returned(2, 0, "3", "");
    }
    void returned(int id, int person, const char *rest, const QString &delivery)
    {
        insertRow("BlockedRejectedStore", id, NonconformingTesting::From, NonconformingTesting::Open,
                  "Quantity, RestQuantity, TotalQuantity, PersonID, RejectedType, Remark, DepotID, StoreDate, "
                  "ProductID, DeliveryDate",
                  {rest, rest, rest, person, 0, "", 5, NonconformingTesting::From, 1,
                   delivery.isEmpty() ? QVariant() : QVariant(delivery)});
    }
    QStringList booked()
    {
        return fixedRows("SELECT BlockedRejectedStoreID, Quantity, RestQuantity, TotalQuantity, PersonID, "
                         "RejectedType, Remark, DepotID, ProductID, DeliveryDate FROM RejectedStore ORDER BY ObjectID");
    }
};

TEST(RejectedChecks, APersonAndAQuantityWithinTheRest)
{
    EXPECT_EQ(RejectedChecks("", "x", "5"), (QStringList{"EnterPerson", "EnterDigitQuantity"}));
    EXPECT_EQ(RejectedChecks("0", "1", "5"), QStringList{"EnterPerson"});
    EXPECT_EQ(RejectedChecks("3", "6", "5"), QStringList{"QuantityRestQuantity"});
    EXPECT_EQ(RejectedChecks("3", "0", "5"), QStringList{});
}

TEST_P(RejectedStore, BookFourOfTen)
{
    ASSERT_TRUE(BookRejectedRows({{"1", "1", "1", "5", "3", "dented", "2020-03-04 10:30:00", "4"}}));
    EXPECT_EQ(current("BlockedRejectedStore", 1, "RestQuantity"), "6");
    EXPECT_EQ(current("BlockedRejectedStore", 1, "Quantity"), "-4");
    EXPECT_EQ(current("BlockedRejectedStore", 1, "RejectedType"), "3");
    EXPECT_EQ(booked(), QStringList{"1|4|4|4|1|3|dented|5|1|2020-03-04 00:00:00"});
    EXPECT_EQ(rows("SELECT StoreDate FROM RejectedStore"), rows("SELECT ObjectDate FROM RejectedStore"));
}

TEST_P(RejectedStore, EveryBookedRowNeedsAPerson)
{
    // The second row was never opened in the editor: it has no person.
    EXPECT_FALSE(BookRejectedRows({{"1", "1", "1", "5", "0", "", "", "4"}, {"2", "1", "", "5", "0", "", "", "3"}}));
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(booked().isEmpty());
    EXPECT_EQ(current("BlockedRejectedStore", 1, "RestQuantity"), "10");
    // Without a quantity the row is not booked and needs nobody.
    ASSERT_TRUE(BookRejectedRows({{"2", "1", "", "5", "0", "", "", "0"}, {"1", "1", "1", "5", "0", "", "", "1"}}));
    EXPECT_EQ(booked(), QStringList{"1|1|1|1|1|0||5|1|1753-01-01 00:00:00"});
}

TEST_P(RejectedStore, ARestAlreadyBookedIsRefusedAndNothingStays)
{
    ASSERT_TRUE(BookRejectedRows({{"1", "1", "1", "5", "0", "", "", "10"}}));
    EXPECT_FALSE(BookRejectedRows({{"2", "1", "1", "5", "0", "", "", "3"}, {"1", "1", "1", "5", "0", "", "", "10"}}));
    EXPECT_EQ(current("BlockedRejectedStore", 2, "RestQuantity"), "3");
    EXPECT_EQ(booked().size(), 1);
    denied = {"RejectedMaterials"};
    EXPECT_FALSE(BookRejectedRows({{"2", "1", "1", "5", "0", "", "", "3"}}));
    EXPECT_EQ(current("BlockedRejectedStore", 2, "RestQuantity"), "3");
}

TEST_P(RejectedStore, TheListTakesTheEditorsEntriesAndBooks)
{
    QWidget *list = openFromMenu("RejectedMaterials");
    ASSERT_NE(list, nullptr);
    auto *g = list->findChild<Platform::FlexGrid *>("flexRejectedMaterialStore");
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(1, 8), "Lee");
    EXPECT_EQ(g->TextMatrix(2, 3), "0") << "a row without a person is listed";
    EXPECT_EQ(g->TextMatrix(1, 12), "None");
    g->SetRow(1);
    Testing::Click(list, "cmdChange");
    QWidget *editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmRejectedMaterialStoreRow");
    editor->findChild<QLineEdit *>("txtQuantity")->setText("4");
    auto *reason = editor->findChild<QComboBox *>("cboReason");
    reason->setCurrentIndex(reason->findData(2));
    editor->findChild<QPlainTextEdit *>("txtRemark")->setPlainText("dented");
    screenshot(editor, "nonconforming_rejected_row");
    ok(editor);
    EXPECT_EQ(g->TextMatrix(1, 15), "4");
    EXPECT_EQ(g->TextMatrix(1, 5), "2");
    // The row without a person keeps its rest out of this booking.
    g->SetTextMatrix(2, 15, "0");
    screenshot(list, "nonconforming_rejected_store");
    ok(list);
    EXPECT_EQ(booked(), QStringList{"1|4|4|4|1|2|dented|5|1|2020-03-04 00:00:00"});
}

// A row without a person and a quantity that is no number: OK clicked with
// the mouse tells both in one box, the person first, and hands nothing
// back; the focus goes to the person's chooser. With a number typed, OK
// tells the missing person alone.
TEST_P(RejectedStore, OkTellsEveryMissingEntryInOneBoxInOrder)
{
    QWidget *list = openFromMenu("RejectedMaterials");
    ASSERT_NE(list, nullptr);
    auto *g = list->findChild<Platform::FlexGrid *>("flexRejectedMaterialStore");
    ASSERT_EQ(g->TextMatrix(2, 3), "0") << "the second row has no person";
    const QString before = g->TextMatrix(2, 15);
    g->SetRow(2);
    Testing::Click(list, "cmdChange");
    QWidget *editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmRejectedMaterialStoreRow");
    editor->activateWindow();
    presenter->boxes.clear();
    Testing::Type(editor, "txtQuantity", "abc", false);
    Testing::ClickOK(editor);
    ASSERT_EQ(Testing::TopForm(), editor) << "nothing handed back";
    QStringList shown = boxTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    const qsizetype person = shown[0].indexOf("Please choose the person."),
                    quantity = shown[0].indexOf("Please enter the quantity as a number.");
    EXPECT_TRUE(person >= 0 && quantity > person) << shown[0].toStdString();
    EXPECT_EQ(shown[0].count("Please enter the quantity"), 1) << shown[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), editor->findChild<QWidget *>("cmdChoosePerson"));
    EXPECT_EQ(g->TextMatrix(2, 15), before);
    presenter->boxes.clear();
    Testing::Type(editor, "txtQuantity", "2", false);
    Testing::ClickOK(editor);
    ASSERT_EQ(Testing::TopForm(), editor);
    EXPECT_EQ(boxTexts(), QStringList{"Please choose the person."});
}

// In German the days show as "05.01.2027", whose texts do not order as the
// days: a click on the delivery date's header orders the rows by the day
// (the null date first).
TEST_P(RejectedStore, DeliveryDateHeaderSortsByTheDay)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    returned(3, 1, "1", "2027-01-05 00:00:00");
    returned(4, 1, "1", "2026-12-15 09:30:00");
    returned(5, 1, "1", "2027-01-20 00:00:00");
    QWidget *list = openFromMenu("RejectedMaterials");
    ASSERT_NE(list, nullptr);
    auto *g = list->findChild<Platform::FlexGrid *>("flexRejectedMaterialStore");
    const auto keys = [g] {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, 1);
        return out;
    };
    ASSERT_EQ(keys(), (QStringList{"1", "2", "3", "4", "5"}));
    QMetaObject::invokeMethod(g->horizontalHeader(), "sectionPressed", Q_ARG(int, 11));
    QMetaObject::invokeMethod(g->horizontalHeader(), "sectionClicked", Q_ARG(int, 11));
    QApplication::processEvents();
    EXPECT_EQ(keys(), (QStringList{"2", "1", "4", "3", "5"}));
    EXPECT_EQ(g->TextMatrix(3, 11), "15.12.2026 09:30:00");
}

PELVARINE_BOTH_ENGINES(RejectedStore);

} // namespace
