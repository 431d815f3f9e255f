// The menu's lists and the shared record cards come from one form registry,
// which hands out a new instance for each new use: these walks keep one
// registry through all their steps, as the program does, and check that each
// use starts from what its opener gives. A record added through a card that
// added another kind's record before is listed and selected at once, even
// when its key is the key the card's last record got (keys are counted per
// table); a list opened for another kind holds none of the last kind's
// search texts.

#include "app/EndToEndFixture_test.h"
#include "database/FieldText.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "testing/FormShots.h"
#include "testing/OpenFromMenu.h"
#include "testing/UserInput.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using AppTesting::From;
using AppTesting::Open;
using Platform::FlexGrid;
using Testing::Click;
using Testing::ClickOK;
using Testing::Column;
using Testing::SelectedText;

class FormsReused : public AppTesting::WizardWalkTest {
protected:
    // The key stored for the number in the table.
    QString KeyOf(const char *table, const char *number)
    {
        const QStringList keys = rows(QStringLiteral("SELECT ObjectID FROM %1 WHERE Number = '%2'")
                                          .arg(QString::fromLatin1(table), QString::fromLatin1(number)));
        return keys.size() == 1 ? keys[0] : QString();
    }
    // Add New on the list, the number and name typed into the card it
    // opens, OK clicked: back on the list, whose grid is answered.
    FlexGrid *AddThroughTheCard(QWidget *list, const char *number, const char *name, QWidget **cardUsed)
    {
        Click(list, "cmdAddNew");
        QWidget *card = Top();
        EXPECT_NE(card, list);
        if (card == list) return nullptr;
        if (cardUsed) *cardUsed = card;
        EXPECT_TRUE(card->property("ID").toString().isEmpty()) << number << ": the card opened to add holds a record";
        Testing::ClickAndType(card, "txtNumber", QString::fromLatin1(number));
        Testing::ClickAndType(card, "txtName", QString::fromLatin1(name));
        ClickOK(card);
        EXPECT_EQ(Top(), list) << number << ": " << Boxes().join('|').toStdString();
        return list->findChild<FlexGrid *>("flexCommon");
    }
};

// Customer C-2, then supplier S-2 from the supplier chooser the inspection
// wizard opens (the article's suppliers only, "Possible" ticked), then
// manufacturer M-2 from the manufacturer chooser: all three through the
// organisation card, opened afresh for each, each getting key 2 of its own
// table.
TEST_P(FormsReused, RecordsAddedThroughTheSharedCardAreListedAndSelectedWhateverTheLastKey)
{
    insertRow("Article", 100, From, Open, "Number, Name, Unit", {"A-100", "Bolt", 3});
    insertRow("Customer", 1, From, Open, "Number, Name", {"C-1", "First customer"});
    insertRow("Supplier", 1, From, Open, "Number, Name", {"S-1", "Steel works"});
    insertRow("Manufacturer", 1, From, Open, "Number, Name", {"M-1", "Castings"});
    insertRow("MaterialSupplier", 41, From, Open, "MaterialID, MaterialType, SupplierID", {100, 1, 1});
    insertRow("MaterialManufacturer", 42, From, Open, "MaterialID, MaterialType, ManufacturerID", {100, 1, 1});

    QWidget *customers = Testing::OpenFromMenu("Customers");
    ASSERT_NE(customers, nullptr);
    QApplication::processEvents();
    QWidget *card = nullptr;
    FlexGrid *grid = AddThroughTheCard(customers, "C-2", "Second customer", &card);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Column(grid, 0), (QStringList{"C-1", "C-2"}));
    EXPECT_EQ(SelectedText(grid, 0), "C-2");
    Testing::Caption(customers, "CaptionClose");
    ASSERT_EQ(FormStack::Count(), 0);

    // The choosers the wizard opens for article 100.
    const struct {
        int kind;
        const char *table, *listed, *number, *name, *shot;
    } choosers[] = {{56, "Supplier", "S-1", "S-2", "Second works", "supplier"},
                    {62, "Manufacturer", "M-1", "M-2", "Second castings", "manufacturer"}};
    for (const auto &c : choosers) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(
            MivoForms::OpenCommonChooser(nullptr, c.kind, true, true, 0, QStringLiteral("100"), QStringLiteral("1")),
            c.kind);
        QApplication::processEvents();
        QWidget *chooser = Top();
        auto *possible = chooser->findChild<QCheckBox *>("chkPossible");
        ASSERT_NE(possible, nullptr);
        EXPECT_TRUE(possible->isChecked());
        QWidget *used = nullptr;
        grid = AddThroughTheCard(chooser, c.number, c.name, &used);
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(used, nullptr);
        // The new record has the key the card's previous record had.
        EXPECT_EQ(KeyOf(c.table, c.number), KeyOf("Customer", "C-2"));
        EXPECT_EQ(Column(grid, 0), (QStringList{c.listed, c.number}));
        EXPECT_EQ(SelectedText(grid, 0), c.number);
        EXPECT_EQ(SelectedText(grid, 3), c.name);
        EXPECT_TRUE(possible->isChecked());
        Testing::SaveScreenshot(chooser, QStringLiteral("forms-reused-%1-added").arg(c.shot));
        Testing::Caption(chooser, "CaptionClose");
        ASSERT_EQ(FormStack::Count(), 0);
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

// The one generic list, opened for an article's suppliers ("Possible"
// ticked: the article's own), unticked by the person, who then sees every
// supplier, and closed: at its next opening for an article "Possible" stands
// ticked again and lists the article's suppliers only. The filter is its
// opener's, as the material is.
TEST_P(FormsReused, PossibleIsTickedAgainAtTheNextOpeningAfterItWasUnticked)
{
    insertRow("Article", 100, From, Open, "Number, Name, Unit", {"A-100", "Bolt", 3});
    insertRow("Supplier", 1, From, Open, "Number, Name", {"S-1", "Steel works"});
    insertRow("Supplier", 2, From, Open, "Number, Name", {"S-2", "Other works"});
    insertRow("MaterialSupplier", 41, From, Open, "MaterialID, MaterialType, SupplierID", {100, 1, 1});
    for (const bool untick : {true, false}) {
        SCOPED_TRACE(untick ? "first opening" : "next opening");
        QWidget *list = MivoForms::SharedForm(QStringLiteral("frmCommon"));
        ASSERT_NE(list, nullptr);
        list->setProperty("SecondryFormType", 56);
        list->setProperty("LoadFlexData", true);
        list->setProperty("MaterialType", 1);
        list->setProperty("MaterialID", QStringLiteral("100"));
        ASSERT_TRUE(MivoForms::ShowMivoForm(list, nullptr, false));
        QApplication::processEvents();
        ASSERT_EQ(Top(), list);
        auto *possible = list->findChild<QCheckBox *>("chkPossible");
        ASSERT_NE(possible, nullptr);
        auto *grid = list->findChild<FlexGrid *>("flexCommon");
        EXPECT_TRUE(possible->isVisible());
        EXPECT_TRUE(possible->isChecked());
        EXPECT_EQ(Column(grid, 0), QStringList{"S-1"});
        if (untick) {
            QTest::mouseClick(possible, Qt::LeftButton, {}, QPoint(possible->height() / 2, possible->height() / 2));
            ASSERT_FALSE(possible->isChecked());
            Click(list, "cmdSearch");
            EXPECT_EQ(Column(grid, 0), (QStringList{"S-1", "S-2"}));
        }
        Testing::Caption(list, "CaptionClose");
        ASSERT_EQ(FormStack::Count(), 0);
    }
}

// A number typed into a list's search box is gone at the list's next
// opening: the menu's list opened for another kind, or for the same kind
// again, shows empty boxes and lists the kind's records.
TEST_P(FormsReused, ListsOpenWithoutTheSearchTextOfTheirLastUse)
{
    insertRow("Article", 100, From, Open, "Number, Name, Unit", {"A-100", "Bolt", 3});
    insertRow("Drawing", 5, From, Open, "Number, Name", {"D-5", "Flange"});
    insertRow("Tool", 6, From, Open, "Number, Name", {"T-6", "Gauge"});

    QWidget *articles = Testing::OpenFromMenu("AdministrationArticles");
    ASSERT_NE(articles, nullptr);
    QApplication::processEvents();
    Testing::ClickAndType(articles, "txtNumber", "A-100");
    Click(articles, "cmdSearch");
    EXPECT_EQ(Column(articles->findChild<FlexGrid *>("flexCommon"), 0), QStringList{"A-100"});
    Testing::Caption(articles, "CaptionClose");

    const struct {
        const char *command, *number;
    } others[] = {{"Drawings", "D-5"},
                  {"AdministrationTools", "T-6"},
                  {"Customers", nullptr},
                  {"AdministrationArticles", "A-100"}};
    for (const auto &o : others) {
        SCOPED_TRACE(o.command);
        QWidget *list = Testing::OpenFromMenu(o.command);
        ASSERT_NE(list, nullptr);
        QApplication::processEvents();
        for (const char *box : {"txtNumber", "txtName"})
            EXPECT_EQ(list->findChild<QLineEdit *>(box)->text(), "") << box;
        const QStringList listed = Column(list->findChild<FlexGrid *>("flexCommon"), 0);
        EXPECT_EQ(listed, o.number ? QStringList{o.number} : QStringList{});
        Testing::ClickAndType(list, "txtName", "x");
        Testing::Caption(list, "CaptionClose");
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

// The lot list chooses an order from the menu's order list with its buttons
// locked; opened from the menu afterwards, the order list adds orders.
TEST_P(FormsReused, AListUsedAsAChooserOpensFromTheMenuAsTheMenuGivesIt)
{
    QWidget *lots = Testing::OpenFromMenu("Lots");
    ASSERT_NE(lots, nullptr);
    QApplication::processEvents();
    Click(lots, "cmdChooseOrder");
    QWidget *chooser = Top();
    ASSERT_NE(chooser, lots);
    EXPECT_FALSE(chooser->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    Testing::Caption(chooser, "CaptionClose");
    Testing::Caption(lots, "CaptionClose");
    ASSERT_EQ(FormStack::Count(), 0);

    QWidget *orders = Testing::OpenFromMenu("Orders");
    ASSERT_NE(orders, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(orders->findChild<QPushButton *>("cmdAddNew")->isEnabled());
    EXPECT_TRUE(orders->findChild<QPushButton *>("cmdUpdate")->isEnabled());
    EXPECT_TRUE(Boxes().isEmpty());
}

// No closed form lives on: a list, a wizard and the cards a list opens,
// each closed after its use and opened again, the instance of the last use
// is deleted once the next use began (a card made for one use at once). A
// list's card is the shared one (customers) or one of its own (articles).
TEST_P(FormsReused, AClosedFormIsDeletedByTheTimeItsNextUseBegins)
{
    for (const char *command : {"Customers", "AdministrationArticles", "CreateProductionPlan", "Lots"}) {
        SCOPED_TRACE(command);
        QPointer<QWidget> lastForm, lastCard;
        for (int use = 1; use <= 2; ++use) {
            QWidget *form = Testing::OpenFromMenu(command);
            ASSERT_NE(form, nullptr);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(lastForm.isNull()) << "the form of the last use lives on";
            lastForm = form;
            if (auto *add = form->findChild<QPushButton *>("cmdAddNew"); add && add->isEnabled()) {
                Click(form, "cmdAddNew");
                QWidget *card = Top();
                ASSERT_NE(card, form);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(lastCard.isNull()) << "the card of the last use lives on";
                lastCard = card;
                Testing::Caption(card, "CaptionClose");
                ASSERT_EQ(Top(), form);
            }
            Testing::Caption(form, "CaptionClose");
            ASSERT_EQ(FormStack::Count(), 0);
        }
    }
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join('|').toStdString();
}

PELVARINE_BOTH_ENGINES(FormsReused);

} // namespace
