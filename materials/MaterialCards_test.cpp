// The material cards driven as a user would, on both engines: every kind
// added, changed, read back column by column, seen in its history and
// deleted with all its link rows; the article's tests, suppliers and
// manufacturers chosen, moved and saved by their change list; the supplier
// step's twelve-column answer; a failing link write undoing the whole save.

#include "materials/MaterialCard.h"
#include "materials/MaterialKinds.h"
#include "materials/MaterialTables.h"
#include "materials/frmMaterialSupplierStep.h"

#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "ui/FlexGrid.h"
#include "reference/CardFixture_test.h"
#include "reference/ReferenceTables.h"
#include "shell/Caption.h"
#include "shell/HistoryGrid.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/StackedForm.h"
#include "tests/TestKinds.h"
#include "tests/TestTables.h"
#include "shell/records/RecordSave.h"
#include "testing/RegionalTexts.h"
#include "testing/LocalNumbers.h"
#include "testing/UserInput.h"
#include "testing/WorkAreaFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// Texts shown as texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using Platform::FlexGrid;

// A form of another subsystem that opens the supplier step.
class AskingForm : public MivoForms::StackedForm {
public:
    // Names its caption tcCaption, the object name by which these tests look up the caption of the
    // other forms.
    AskingForm()
    {
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
    }
};

// Gives each test the same small set of open records, and helpers that work the forms by object
// name and read the tables directly through SQL.
class MaterialCards : public ReferenceTesting::CardTest {
protected:
    // The commands are cleared first so that registering starts from an empty set. The test forms
    // are registered as well, because the cards let the user choose tests from their list.
    void Register() override
    {
        MivoForms::ClearMenuCommands();
        CardTest::Register();
        MivoTests::RegisterTestForms();
        MivoMaterials::RegisterMaterialForms();
    }
    void SetUp() override
    {
        CardTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the tables are used.
        if (HasFatalFailure()) return;
        MivoReference::RegisterReferenceTables();
        MivoMaterials::RegisterMaterialLinkTables();
        MivoTests::RegisterTestTables();
        // Earlier than the 2001 dates of the rows the tests insert themselves, so these records
        // are already valid when such rows refer to them.
        const QString from = "2000-01-01 00:00:00";
        auto record = [&](const char *table, int id, const char *number, const char *name) {
            insertRow(table, id, from, Open, "Number, Name", {QString(number), QString(name)});
        };
        // Department, product, sub-module and machine all get the ID 1. A default parent with ID 1
        // thus shows by its text, D-1, P-1, SM-1 or MA-1, which table the card read.
        record("Department", 1, "D-1", "Assembly");
        record("Warehouse", 1, "W-1", "Main store");
        record("Product", 1, "P-1", "Pump");
        record("SubModule", 1, "SM-1", "Rotor");
        record("Machine", 1, "MA-1", "Press");
        record("OperationPlan", 1, "OP-1", "Pump routing");
        record("ExtraInfo", 1, "X-1", "Lot data");
        // Three tests are the least that let a row move without touching every other row, and let
        // one be removed while two remain.
        record("Test", 1, "T-1", "Test A");
        record("Test", 2, "T-2", "Test B");
        record("Test", 3, "T-3", "Test C");
        record("Supplier", 1, "S-1", "Supplier One");
        record("Supplier", 2, "S-2", "Supplier Two");
        record("Manufacturer", 1, "M-1", "Maker One");
        record("Manufacturer", 2, "M-2", "Maker Two");
    }
    // The end date of a version that is still current. The queries below pick current versions
    // with an end date after 9000-01-01, which a closed version does not have.
    static constexpr const char *Open = "9999-12-31 23:59:59";

    // Reports a missing box by name without ending the test, since a function that returns a value
    // cannot use ASSERT. type and setKey skip a null result.
    static QLineEdit *box(QWidget *form, const char *name)
    {
        auto *edit = form->findChild<QLineEdit *>(name);
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }
    // setText sends no key events and does not finish an edit, so a box is filled here without
    // what happens when a person types and leaves it. Tests of that behaviour use QTest keys.
    static void type(QWidget *form, const char *name, const QString &text)
    {
        if (QLineEdit *edit = box(form, name)) edit->setText(text);
    }
    // Sets the chosen record's ID, which the box keeps in its Tag property apart from its text.
    // This stands in for opening the list, and the shown text stays as it was.
    static void setKey(QWidget *form, const char *name, const QString &key)
    {
        if (QLineEdit *edit = box(form, name)) edit->setProperty("Tag", key);
    }
    static FlexGrid *grid(QWidget *form, const char *name) { return form->findChild<FlexGrid *>(name); }
    // Starts at row 1 because row 0 is the heading; a grid with the heading alone gives an empty
    // list.
    static QStringList column(FlexGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, col);
        return out;
    }
    // Chooses the row of the list on top whose name (column 3) is given.
    static void choose(const QString &name)
    {
        // Takes whatever form is on top, so the button that opens the list must have been clicked
        // just before. An ASSERT in here leaves this helper and not the test, which is why callers
        // check the top form afterwards.
        QWidget *chooser = Testing::TopForm();
        FlexGrid *list = grid(chooser, "flexCommon");
        ASSERT_NE(list, nullptr) << chooser->objectName().toStdString();
        const QStringList names = column(list, 3);
        ASSERT_TRUE(names.contains(name)) << names.join(',').toStdString();
        // The names were collected without the heading, so a name at index 1 stands in grid row 2.
        list->SetRow(names.indexOf(name) + 1);
        ok(chooser);
    }
    // Turns each record into one text with its fields joined by slashes, so a whole row can be
    // compared at once. An empty field leaves nothing between the slashes: an empty number with a
    // ticked flag reads /1.
    QStringList rows(const QString &sql)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(sql, rs)) << direct->lastError().toStdString() << " " << sql.toStdString();
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.value(c);
                // Writes a boolean as 1 or 0, so a flag compares alike whether it arrives as a
                // boolean or as a number.
                row << (v.typeId() == QMetaType::Bool ? (v.toBool() ? "1" : "0") : v.toString());
            }
            out << row.join('/');
        }
        return out;
    }
    // The first record, or an empty text when there is none, so a missing record shows up as a
    // failed comparison.
    QString one(const QString &sql) { return rows(sql).value(0); }
    // Writes the picture next to the test program, after pending events have been handled so that
    // it shows the finished form. An earlier picture of the same name is replaced.
    static void screenshot(QWidget *form, const QString &name)
    {
        QApplication::processEvents();
        form->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name + ".png"));
    }
    // Looks for the word Missing in tooltips, buttons, labels and tab titles, the mark of a text
    // without a translation. Names of test records shown in such places must not contain the word.
    static void expectNoMissingTexts(QWidget *form)
    {
        for (QWidget *w : form->findChildren<QWidget *>()) {
            QString shown = w->toolTip();
            if (auto *b = qobject_cast<QAbstractButton *>(w)) shown += b->text();
            if (auto *l = qobject_cast<QLabel *>(w)) shown += l->text();
            if (auto *t = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < t->count(); ++i) shown += t->tabText(i);
            EXPECT_FALSE(shown.contains("Missing"))
                << form->objectName().toStdString() << " " << w->objectName().toStdString();
        }
    }
    // Lets the form's layout, the scroll ranges that follow it and the scroll
    // bars those show settle.
    static void settle()
    {
        // One round is not enough, because handling the layout posts the events that change the
        // scroll ranges, and those in turn show or hide the bars.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // The form at the small screen's work area; each tab of its inspection
    // settings clicked in turn, its texts checked as soon as it is up and
    // pictured (name_1, name_2, ...).
    static void expectEveryTabFits(QWidget *card, const QString &name)
    {
        settle(); // the card takes the size it opens with first
        EXPECT_EQ(Testing::UnfitAt(card), "");
        auto *tabs = card->findChild<QTabWidget *>("sstabMaterial");
        ASSERT_NE(tabs, nullptr);
        QTabBar *bar = tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            // Clicks the middle of the tab as a person would, not setCurrentIndex, so a tab that
            // cannot be reached fails the check of the current index below.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QApplication::processEvents();
            ASSERT_EQ(tabs->currentIndex(), i);
            EXPECT_EQ(Testing::DescribeClipped(Testing::ClippedTexts(card)).toStdString(), "")
                << tabs->tabText(i).toStdString();
            // Counts from 1, so the first tab's picture ends in _1.
            screenshot(card, name + QStringLiteral("_%1").arg(i + 1));
        }
    }
    // Hands over the messages shown since the last call and empties the list, so each check sees
    // its own messages alone. A box with several lines gives one entry for each line.
    QStringList messages()
    {
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text.split("\r\n");
        presenter->boxes.clear();
        return out;
    }
};

// Runs one record of each kind through its whole life, with the flags of the kind deciding which
// boxes are filled and compared. Each round must end with all link rows closed, because the last
// check counts over whole link tables and not by material.
TEST_P(MaterialCards, EveryKindAddedChangedReadBackSeenInHistoryAndDeletedWithItsLinks)
{
    const struct Case {
        int code, type;
        const char *table, *priceMessage;
    } cases[] = {
        {25, 5, "Machine", "Please enter the price."},          {23, 11, "Tool", "Please enter the price."},
        {50, 6, "MachineSparePart", "Please enter the price."}, {47, 1, "Article", "Please enter the article's price."},
        {48, 3, "Consumable", "Please enter the price."},       {49, 4, "PackingMaterial", "Please enter the price."},
        {41, 8, "Product", "Please enter the price."},          {51, 12, "OtherMaterial", "Please enter the price."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const auto *kind = MivoMaterials::FindMaterialCardKind(c.code);
        ASSERT_NE(kind, nullptr);
        // The second argument says how the card opens: 1 adds, 2 changes, 3 deletes and 4 only
        // shows. Adding has no ID yet, hence the empty text.
        QWidget *card = openCard(c.code, 1, "");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->objectName(), kind->form);
        expectNoMissingTexts(card);
        EXPECT_EQ(box(card, "txtPrice")->text(), "0");
        // Distinct for each kind, such as N-25 for the machine; the new record's ID is looked up
        // by it after the save.
        const QString number = QStringLiteral("N-%1").arg(c.code);
        type(card, "txtNumber", number);
        type(card, "txtName", "First name");
        // A price that is no number is refused on every card.
        type(card, "txtPrice", "abc");
        // Packing material checks length and width before the price and height after it. With all
        // three valid, the price is the one thing left to refuse.
        if (kind->packDimensions)
            for (const char *b : {"txtLength", "txtWidth", "txtHeight"}) type(card, b, Testing::Local("2.5"));
        if (kind->operationPlan) setKey(card, "txtOperationPlan", "1");
        presenter->boxes.clear();
        ok(card);
        ASSERT_EQ(Testing::TopForm(), card);
        EXPECT_EQ(messages(), QStringList{c.priceMessage});
        // The number is typed in the regional form the card expects, which may have another
        // decimal sign than the point written here.
        type(card, "txtPrice", Testing::Local("12.5"));
        // The stored unit is the index plus one: index 2 comes back as unit 3 in the query below.
        card->findChild<QComboBox *>("cboUnits")->setCurrentIndex(2);
        if (kind->description) card->findChild<QPlainTextEdit *>("txtDescription")->setPlainText("Described");
        type(card, "txtLink", "https://example.com/m");
        if (kind->inspection) {
            type(card, "txtBarcodeLength", "8");
            type(card, "txtLotBarcodeLength", "12");
            setKey(card, "txtExtraInfo", "1");
            setKey(card, "txtDefaultWarehouse", "1");
            setKey(card, "txtDefaultParent", "1");
            card->findChild<QCheckBox *>("chkInvoiceObligatory")->setChecked(true);
            // Ticked for all inspected kinds, so the stored SetPeriod is 1 whether or not the card
            // opened with the box ticked, as the tool's setting asks.
            card->findChild<QCheckBox *>("chkSetPeriod")->setChecked(true);
            // "Test" to the top of the test priorities.
            FlexGrid *priority = grid(card, "flexTestPriority");
            // Row 3 needs two clicks to reach the top, and the selection has to travel with it.
            // The third click finds it there already and must change nothing.
            priority->SetRow(3);
            Testing::Click(card, "cmdTestPriorityUp");
            Testing::Click(card, "cmdTestPriorityUp");
            Testing::Click(card, "cmdTestPriorityUp");
        }
        if (kind->notification) type(card, "txtNotification", "14");
        ok(card);
        // A card that refuses the save stays on top. The messages are fetched only when the check
        // fails, so they are still there for later checks when it passes.
        ASSERT_NE(Testing::TopForm(), card) << messages().join('|').toStdString();

        const QString table = c.table;
        const QString id = one("SELECT ObjectID FROM " + table + " WHERE Number = '" + number + "'");
        ASSERT_FALSE(id.isEmpty());
        const QString row = " FROM " + table + " WHERE ObjectID = " + id;
        // The price is multiplied by ten and cut to a whole number, 12.5 to 125, so that the
        // comparison does not depend on how an engine writes decimals.
        EXPECT_EQ(one("SELECT Name, CAST(Price * 10 AS INTEGER), Unit, DocumentLink" + row),
                  "First name/125/3/https://example.com/m");
        if (kind->description) { EXPECT_EQ(one("SELECT Description" + row), "Described"); }
        if (kind->packDimensions) {
            EXPECT_EQ(one("SELECT CAST(PackLength * 10 AS INTEGER), CAST(PackWidth * 10 AS INTEGER), "
                          "CAST(PackHeight * 10 AS INTEGER)"
                          + row),
                      "25/25/25");
        }
        if (kind->operationPlan) { EXPECT_EQ(one("SELECT OperationPlanID" + row), "1"); }
        if (kind->notification) { EXPECT_EQ(one("SELECT NotificationPeriod, SetPeriod" + row), "14/1"); }
        if (kind->inspection) {
            // After the lengths and the three IDs come the flags: the invoice is 1 because it was
            // ticked above, supplier 1 and manufacturer 0 are what the card sets by itself, and
            // the last 1 is the period.
            EXPECT_EQ(one("SELECT BarcodeLength, LotBarcodeLength, ExtraInfoID, WarehouseID, ParentID, "
                          "ObligatoryInvoice, ObligatorySupplier, ObligatoryManufacturer, SetPeriod"
                          + row),
                      "8/12/1/1/1/1/1/0/1");
            // The test priorities began as 5, 3, 0, and moving the third to the top gives 0, 5, 3.
            // The history priorities were not touched and keep their starting order 5, 3, 2, 0.
            EXPECT_EQ(one("SELECT TestPriority1, TestPriority2, TestPriority3, HistoryPriority1, HistoryPriority2, "
                          "HistoryPriority3, HistoryPriority4"
                          + row),
                      "0/5/3/5/3/2/0");
        }
        if (kind->parent == MivoMaterials::MaterialCardKind::ByProductType) {
            // Parent type 8 is the material type of a product, the first entry of the product-type
            // combo; a sub-module is stored as 10.
            EXPECT_EQ(one("SELECT ParentType, ExactQuantity" + row), "8/0");
        }

        // Read back into the card, then changed.
        QTest::qWait(1100);
        card = openCard(c.code, 2, id);
        EXPECT_EQ(box(card, "txtNumber")->text(), number);
        EXPECT_EQ(box(card, "txtName")->text(), "First name");
        // Compares the value first and then the exact text, so a wrong number can be told from a
        // right one in the wrong format.
        EXPECT_DOUBLE_EQ(MivoCommon::NumericValue(box(card, "txtPrice")->text()), 12.5);
        EXPECT_EQ(box(card, "txtPrice")->text(), Testing::Local("12.5"));
        if (kind->packDimensions) {
            for (const char *b : {"txtLength", "txtWidth", "txtHeight"}) {
                EXPECT_EQ(box(card, b)->text(), Testing::Local("2.5")) << b;
            }
        }
        EXPECT_EQ(card->findChild<QComboBox *>("cboUnits")->currentIndex(), 2);
        EXPECT_EQ(box(card, "txtLink")->text(), "https://example.com/m");
        if (kind->operationPlan) { EXPECT_EQ(box(card, "txtOperationPlan")->text(), "OP-1   Pump routing"); }
        if (kind->notification) { EXPECT_EQ(box(card, "txtNotification")->text(), "14"); }
        if (kind->inspection) {
            EXPECT_EQ(box(card, "txtBarcodeLength")->text(), "8");
            EXPECT_EQ(box(card, "txtLotBarcodeLength")->text(), "12");
            EXPECT_EQ(box(card, "txtExtraInfo")->text(), "X-1   Lot data");
            EXPECT_EQ(box(card, "txtDefaultWarehouse")->text(), "W-1   Main store");
            // Each parent has the ID 1 in its own table, so the text proves that the kind's parent
            // setting chose the table. The last case is the product, for the kinds that use the
            // product-type combo.
            const char *parent = kind->parent == MivoMaterials::MaterialCardKind::Department      ? "D-1   Assembly"
                                 : kind->parent == MivoMaterials::MaterialCardKind::MachineParent ? "MA-1   Press"
                                                                                                  : "P-1   Pump";
            EXPECT_EQ(box(card, "txtDefaultParent")->text(), parent);
            EXPECT_TRUE(card->findChild<QCheckBox *>("chkInvoiceObligatory")->isChecked());
            EXPECT_EQ(column(grid(card, "flexTestPriority"), 1), (QStringList{"0", "5", "3"}));
            // Column 0 holds the position and is numbered 1 to 3 again after the move, while
            // column 1 holds the priority codes that moved.
            EXPECT_EQ(column(grid(card, "flexTestPriority"), 0), (QStringList{"1", "2", "3"}));
        }
        type(card, "txtName", "Second name");
        ok(card);
        ASSERT_NE(Testing::TopForm(), card) << messages().join('|').toStdString();
        // A change closes the old version and adds a new one under the same ID, so two rows exist
        // and one of them is current.
        EXPECT_EQ(one("SELECT COUNT(*)" + row), "2");
        EXPECT_EQ(one("SELECT Name" + row + " AND ObjectEndDate > '9000-01-01'"), "Second name");
        // The numbers shown and not touched are stored again as they were.
        EXPECT_EQ(one("SELECT CAST(Price * 10 AS INTEGER)" + row + " AND ObjectEndDate > '9000-01-01'"), "125");
        if (kind->packDimensions) {
            EXPECT_EQ(one("SELECT CAST(PackLength * 10 AS INTEGER), CAST(PackWidth * 10 AS INTEGER), "
                          "CAST(PackHeight * 10 AS INTEGER)"
                          + row + " AND ObjectEndDate > '9000-01-01'"),
                      "25/25/25");
        }

        // Its history: both versions.
        AskingForm asking;
        // The history opens from a form that is already shown, so this one is put up first and
        // closed after it.
        ASSERT_TRUE(MivoForms::ShowMivoForm(&asking, nullptr, true));
        ASSERT_TRUE(MivoForms::OpenHistoryForm(4, c.code, id, &asking));
        auto *history = Testing::TopForm()->findChild<MivoForms::MivoHistoryShow *>("thsHistory");
        ASSERT_NE(history, nullptr);
        // The heading and the two versions make three rows.
        EXPECT_EQ(history->FlexRows(), 3);
        closeForm(Testing::TopForm());
        asking.close();

        // Seen: locked, no OK.
        card = openCard(c.code, 4, id);
        EXPECT_TRUE(box(card, "txtName")->isReadOnly());
        EXPECT_FALSE(card->findChild<QComboBox *>("cboUnits")->isEnabled());
        EXPECT_FALSE(card->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
        closeForm(card);

        // Deleted: the material and every link row it has are closed.
        if (kind->inspection) {
            // Link rows are put straight into the tables, as this card was saved without any. The
            // ID 100 plus the form type, 125 for the machine, does not clash with the closed rows
            // left by earlier kinds, and the material type is needed because IDs are counted for
            // each table.
            insertRow("MaterialTest", 100 + c.code, "2001-01-01 00:00:00", Open,
                      "MaterialID, MaterialType, TestID, OrderRow", {id.toInt(), c.type, 1, 1});
            insertRow("MaterialSupplier", 100 + c.code, "2001-01-01 00:00:00", Open,
                      "MaterialID, MaterialType, SupplierID, SupplierLocked", {id.toInt(), c.type, 1, 2});
            insertRow("MaterialManufacturer", 100 + c.code, "2001-01-01 00:00:00", Open,
                      "MaterialID, MaterialType, ManufacturerID, ManufacturerLocked", {id.toInt(), c.type, 1, 2});
            if (kind->machines)
                insertRow("MaterialMachine", 100 + c.code, "2001-01-01 00:00:00", Open,
                          "MaterialID, MaterialType, MachineID", {id.toInt(), c.type, 1});
        }
        card = openCard(c.code, 3, id);
        ok(card);
        ASSERT_NE(Testing::TopForm(), card) << messages().join('|').toStdString();
        // Deleting closes the current version and removes nothing, so the count looks at open end
        // dates.
        EXPECT_EQ(one("SELECT COUNT(*)" + row + " AND ObjectEndDate > '9000-01-01'"), "0");
        // Counts over all materials, so a link row left open by an earlier kind would show here
        // too.
        for (const char *link : {"MaterialTest", "MaterialSupplier", "MaterialManufacturer", "MaterialMachine"})
            EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ObjectEndDate > '9000-01-01'").arg(link)), "0")
                << link;
        // The list was emptied after the refused price, so a box shown at any later step of this
        // kind is caught here.
        EXPECT_TRUE(presenter->boxes.empty());
    }
}

// Follows one article through several saves. Each save is judged by the versions in the link
// tables, which grow by one for every row written anew, so a needless write shows in the count.
TEST_P(MaterialCards, ArticleLinkGridsChosenMovedAndSavedByTheirChanges)
{
    QWidget *card = openCard(47, 1, "");
    type(card, "txtNumber", "A-1");
    type(card, "txtName", "Bolt");
    // The second Test A must be refused while the list from the first two choices stays as it is.
    for (const char *test : {"Test A", "Test B", "Test A"}) {
        Testing::Click(card, "cmdAddNewTest");
        choose(test);
        ASSERT_EQ(Testing::TopForm(), card);
    }
    // The test chosen twice is refused once.
    EXPECT_EQ(messages(), QStringList{"This test is already in the list."});
    EXPECT_EQ(column(grid(card, "flexTest"), 3), (QStringList{"Test A", "Test B"}));
    EXPECT_TRUE(card->findChild<QPushButton *>("cmdTestUp")->isEnabled());

    // A supplier with its test, number and fixed flag; a manufacturer without.
    Testing::Click(card, "cmdAddNewSupplier");
    QWidget *step = Testing::TopForm();
    ASSERT_EQ(step->objectName(), "frmMaterialSupplierStep");
    Testing::Click(step, "cmdChooseOrganization");
    choose("Supplier One");
    Testing::Click(step, "cmdChooseTest");
    choose("Test C");
    type(step, "txtNumber", "S-ART");
    step->findChild<QCheckBox *>("chkFixed")->setChecked(true);
    ok(step);
    ASSERT_EQ(Testing::TopForm(), card);
    // Only the manufacturer is chosen, which leaves lock, fixed flag and test at their starting
    // values for the query after the save.
    Testing::Click(card, "cmdAddNewManufacturer");
    step = Testing::TopForm();
    Testing::Click(step, "cmdChooseOrganization");
    choose("Maker One");
    ok(step);
    FlexGrid *suppliers = grid(card, "flexSupplier");
    // The heading and one supplier. Column 7 is the supplier's own number, column 4 the fixed flag
    // as the text True, column 11 the name of the test.
    ASSERT_EQ(suppliers->Rows(), 2);
    EXPECT_EQ(suppliers->TextMatrix(1, 7), "S-ART");
    EXPECT_EQ(suppliers->TextMatrix(1, 4), "True");
    EXPECT_EQ(suppliers->TextMatrix(1, 11), "Test C");
    screenshot(card, "frmArticle_new");
    ok(card);
    ASSERT_NE(Testing::TopForm(), card) << messages().join('|').toStdString();
    // Rows are numbered from 1 in the order of the grid, and the last field is the article's
    // material type 1.
    EXPECT_EQ(rows("SELECT TestID, OrderRow, MaterialType FROM MaterialTest ORDER BY OrderRow"),
              (QStringList{"1/1/1", "2/2/1"}));
    // In order: supplier 1, its number, lock 2 for not locked, fixed, test 3 and obligatory.
    EXPECT_EQ(rows("SELECT SupplierID, SupplierNumber, SupplierLocked, SupplierFixed, TestID, Obligatory FROM "
                   "MaterialSupplier"),
              QStringList{"1/S-ART/2/1/3/1"});
    // A manufacturer without a test is stored with test 0 and not with an empty field, which would
    // read as nothing after the last slash.
    EXPECT_EQ(rows("SELECT ManufacturerID, ManufacturerLocked, ManufacturerFixed, TestID FROM MaterialManufacturer"),
              QStringList{"1/2/0/0"});
    const QString id = one("SELECT ObjectID FROM Article");

    // Saved unchanged: no link row written.
    auto *article = static_cast<MivoMaterials::MaterialCard *>(openCard(47, 2, id));
    EXPECT_EQ(column(grid(article, "flexTest"), 3), (QStringList{"Test A", "Test B"}));
    // The boxes below the grid show the supplier although no row was clicked, so a row must be
    // current as soon as the card is filled.
    EXPECT_EQ(box(article, "txtSupplierNumber")->text(), "S-ART");
    EXPECT_TRUE(article->findChild<QCheckBox *>("chkFixedSupplier")->isChecked());
    ok(article);
    ASSERT_NE(Testing::TopForm(), article);
    // Counts closed versions along with current ones: two tests, one supplier and one manufacturer
    // make 4. Rewriting an unchanged row would raise it.
    const QString linkRows = "SELECT (SELECT COUNT(*) FROM MaterialTest) + (SELECT COUNT(*) FROM MaterialSupplier) + "
                             "(SELECT COUNT(*) FROM MaterialManufacturer)";
    EXPECT_EQ(one(linkRows), "4");

    // Test B moved up: its row and Test A's are written, nothing else.
    QTest::qWait(1100);
    article = static_cast<MivoMaterials::MaterialCard *>(openCard(47, 2, id));
    grid(article, "flexTest")->SetRow(2);
    Testing::Click(article, "cmdTestUp");
    ok(article);
    ASSERT_NE(Testing::TopForm(), article);
    EXPECT_EQ(rows("SELECT TestID, OrderRow FROM MaterialTest WHERE ObjectEndDate > '9000-01-01' ORDER BY OrderRow"),
              (QStringList{"2/1", "1/2"}));
    // Test A and Test B changed places, so each got a new version: 4 plus 2 is 6.
    EXPECT_EQ(one(linkRows), "6");

    // A failing link write undoes the whole save: the material's new name and
    // the supplier's new lock are not kept either.
    QTest::qWait(1100);
    article = static_cast<MivoMaterials::MaterialCard *>(openCard(47, 2, id));
    type(article, "txtName", "Lost name");
    // The earlier pointer belonged to a card that has been closed, so the grid is looked up again
    // on the new one.
    suppliers = grid(article, "flexSupplier");
    suppliers->SetRow(1);
    auto *lock = article->findChild<QComboBox *>("cboSupplierLocked");
    lock->setCurrentIndex(0);
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so the signal is
    // sent by hand to make the card take over the new lock.
    emit lock->activated(0);
    // Index 0 of the combo is stored as 1, locked; the row had 2 before.
    EXPECT_EQ(suppliers->TextMatrix(1, 3), "1");
    // The new row makes sure that the save has something to write into the manufacturer table.
    Testing::Click(article, "cmdAddNewManufacturer");
    step = Testing::TopForm();
    Testing::Click(step, "cmdChooseOrganization");
    choose("Maker Two");
    ok(step);
    ASSERT_EQ(grid(article, "flexManufacturer")->Rows(), 3);
    // Dropped only after the card has read its rows, so that opening succeeds and the failure
    // comes from the save.
    ASSERT_TRUE(direct->execute("DROP TABLE MaterialManufacturer")) << direct->lastError().toStdString();
    ok(article);
    EXPECT_EQ(Testing::TopForm(), article);
    // The user is told that nothing was saved.
    EXPECT_EQ(presenter->boxes.size() + presenter->reports.size(), 1u);
    presenter->boxes.clear();
    presenter->reports.clear();
    // The new name and the supplier's lock were changed on the same card and had no fault of their
    // own. Finding the old values shows that they were undone together with the failed write.
    EXPECT_EQ(one("SELECT Name FROM Article WHERE ObjectEndDate > '9000-01-01'"), "Bolt");
    EXPECT_EQ(rows("SELECT SupplierLocked FROM MaterialSupplier WHERE ObjectEndDate > '9000-01-01'"), QStringList{"2"});
    closeForm(article);
}

// Compares the card's own count with the rows expected from each change. The steps build on each
// other, as each one opens the record the previous step saved.
TEST_P(MaterialCards, SavingCountsOnlyTheLinkRowsItWrote)
{
    QWidget *card = openCard(25, 1, "");
    type(card, "txtNumber", "M-9");
    type(card, "txtName", "Lathe");
    for (const char *test : {"Test A", "Test B", "Test C"}) {
        Testing::Click(card, "cmdAddNewTest");
        choose(test);
    }
    auto *machine = static_cast<MivoMaterials::MaterialCard *>(card);
    ok(machine);
    ASSERT_NE(Testing::TopForm(), card) << messages().join('|').toStdString();
    const QString id = one("SELECT ObjectID FROM Machine WHERE Number = 'M-9'");
    ASSERT_FALSE(id.isEmpty());
    // From the order A, B, C, moving the last up gives A, C, B and renumbers two rows. Removing A
    // then renumbers C and B and closes one row, which makes three.
    struct Step {
        const char *what;
        std::function<void(QWidget *)> change;
        int written;
    } steps[] = {{"unchanged", [](QWidget *) {}, 0},
                 {"last moved up",
                  [](QWidget *c) {
                      grid(c, "flexTest")->SetRow(3);
                      Testing::Click(c, "cmdTestUp");
                  },
                  2},
                 {"first removed: two move up, one is closed",
                  [](QWidget *c) {
                      grid(c, "flexTest")->SetRow(1);
                      Testing::Click(c, "cmdDeleteTest");
                  },
                  3}};
    for (const Step &s : steps) {
        QTest::qWait(1100);
        card = openCard(25, 2, id);
        s.change(card);
        // Stays at -1 when the caption never reports OK, which no expected count matches.
        int written = -1;
        auto *material = static_cast<MivoMaterials::MaterialCard *>(card);
        // The count is read while the signal is being handled, because the card may be gone once
        // ok returns. Slots run in the order they were connected, so this one comes after those
        // the card connected when it was built.
        QObject::connect(material->findChild<MivoForms::MivoCaption *>("tcCaption"), &MivoForms::MivoCaption::CaptionOK,
                         material, [&written, material] { written = material->LinkRowsWritten(); });
        ok(card);
        EXPECT_EQ(written, s.written) << s.what;
    }
    // The state after the last step: Test C first and Test B second, with no gap left by the
    // removed row.
    EXPECT_EQ(rows("SELECT TestID, OrderRow FROM MaterialTest WHERE ObjectEndDate > '9000-01-01' ORDER BY OrderRow"),
              (QStringList{"3/1", "2/2"}));
}

// Opens the step directly from a plain form and grid, first to add a supplier, then a
// manufacturer, and last to view a row. The answer travels through the shared ReturnArray, so it
// is read right after the step closes.
TEST_P(MaterialCards, SupplierStepHandsBackTwelveColumns)
{
    AskingForm asking;
    ASSERT_TRUE(MivoForms::ShowMivoForm(&asking, nullptr, true));
    FlexGrid grid(&asking);
    grid.SetCols(12);
    grid.SetRows(1);
    // 1 adds a row, and 56 stands for the supplier as 62 does for the manufacturer. The call
    // returns while the step is still open, so the test goes on to work the form.
    ASSERT_EQ(MivoForms::OpenMaterialSupplierStep(&asking, grid, 1, 56), 56);
    QWidget *step = Testing::TopForm();
    ASSERT_EQ(step->objectName(), "frmMaterialSupplierStep");
    EXPECT_EQ(step->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Supplier");
    expectNoMissingTexts(step);
    // Index 1 is not locked, so a row added without touching the combo gets lock 2.
    EXPECT_EQ(step->findChild<QComboBox *>("cboLocked")->currentIndex(), 1);
    EXPECT_FALSE(step->findChild<QCheckBox *>("chkFixed")->isChecked());
    // Without an organisation the row could not be stored: refused.
    ok(step);
    ASSERT_EQ(Testing::TopForm(), step);
    EXPECT_EQ(messages(), QStringList{"Please choose the supplier."});
    Testing::Click(step, "cmdChooseOrganization");
    choose("Supplier Two");
    EXPECT_EQ(box(step, "txtOrganization")->text(), "S-2   Supplier Two");
    ok(step);
    // Reads the first returned row column by column; both indexes of the array count from 1.
    auto answer = [] {
        QStringList row;
        const MivoCommon::TextArray &a = MivoCommon::ReturnArray();
        for (int c = 1; c <= a.UBound(1); ++c) row << a(c, 1);
        return row;
    };
    // ID, number, lock, fixed flag and name are in columns 1, 2, 4, 5 and 7. The test's columns 6,
    // 11 and 12 and the own number in column 8 stay empty because nothing was entered.
    EXPECT_EQ(answer(), (QStringList{"2", "S-2", "", "2", "False", "", "Supplier Two", "", "", "", "", ""}));

    ASSERT_EQ(MivoForms::OpenMaterialSupplierStep(&asking, grid, 1, 62), 62);
    step = Testing::TopForm();
    EXPECT_EQ(step->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionText(), "Manufacturer");
    Testing::Click(step, "cmdChooseOrganization");
    choose("Maker One");
    Testing::Click(step, "cmdChooseTest");
    choose("Test B");
    step->findChild<QComboBox *>("cboLocked")->setCurrentIndex(0);
    step->findChild<QCheckBox *>("chkFixed")->setChecked(true);
    type(step, "txtNumber", "MK-7");
    ok(step);
    // Now the test fills column 6 with its ID and columns 11 and 12 with its number and name, the
    // own number MK-7 is in column 8, and index 0 of the combo gives lock 1.
    EXPECT_EQ(answer(), (QStringList{"1", "M-1", "", "1", "True", "2", "Maker One", "MK-7", "", "", "T-2", "Test B"}));

    // Seen from a grid row: filled, locked, no OK; nothing comes back.
    grid.AddItem("M-1\t1\t77\t1\tTrue\t2\tMaker One\tMK-7\t\t\tT-2\tTest B");
    grid.SetRow(1);
    // A view opens the form but returns 0, as no answer will follow.
    EXPECT_EQ(MivoForms::OpenMaterialSupplierStep(&asking, grid, 4, 62), 0);
    step = Testing::TopForm();
    ASSERT_EQ(step->objectName(), "frmMaterialSupplierStep");
    // Two spaces here against three after a choice from the list; the two ways of filling the box
    // do not produce the same text.
    EXPECT_EQ(box(step, "txtOrganization")->text(), "M-1  Maker One");
    EXPECT_EQ(box(step, "txtTest")->text(), "T-2  Test B");
    EXPECT_EQ(box(step, "txtNumber")->text(), "MK-7");
    EXPECT_TRUE(box(step, "txtNumber")->isReadOnly());
    EXPECT_TRUE(step->findChild<QCheckBox *>("chkFixed")->isChecked());
    EXPECT_EQ(step->findChild<QComboBox *>("cboLocked")->currentIndex(), 0);
    EXPECT_FALSE(step->findChild<QPushButton *>("cmdChooseOrganization")->isEnabled());
    EXPECT_FALSE(step->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    closeForm(step);
    // Without a selected row nothing opens for a view.
    grid.SetRows(1);
    EXPECT_EQ(MivoForms::OpenMaterialSupplierStep(&asking, grid, 4, 56), 0);
    EXPECT_EQ(Testing::TopForm(), &asking);
    asking.close();
}

// Covers three states of the article card: a stored pilot run with an unknown parent type, a new
// pilot run without a number, and a parent that is a sub-module.
TEST_P(MaterialCards, PilotRunNumberAndUnknownParentType)
{
    // A stored pilot-run article keeps its number until the box is ticked;
    // a parent type that is neither product nor sub-module names no parent.
    insertRow("Article", 5, "2001-01-01 00:00:00", Open, "Number, Name, Price, PilotRun, ParentID, ParentType",
              {"A-9", "Pilot bolt", 1, true, 1, 7});
    QWidget *card = openCard(47, 2, "5");
    EXPECT_EQ(box(card, "txtNumber")->text(), "A-9");
    EXPECT_FALSE(box(card, "txtNumber")->isEnabled());
    EXPECT_TRUE(card->findChild<QCheckBox *>("chkPilotRun")->isChecked());
    EXPECT_EQ(box(card, "txtDefaultParent")->text(), "");
    // Parent type 7 matches no entry, so the combo falls back to the first one, the product.
    EXPECT_EQ(card->findChild<QComboBox *>("cboDefaultProductType")->currentIndex(), 0);
    ok(card);
    ASSERT_NE(Testing::TopForm(), card) << messages().join('|').toStdString();
    // Saving keeps the number although its box is disabled. The parent that could not be named
    // becomes 0, and the type is stored as 8 from the combo.
    EXPECT_EQ(one("SELECT Number, ParentID, ParentType FROM Article WHERE ObjectEndDate > '9000-01-01'"), "A-9/0/8");

    // Ticking the box empties the number; a new pilot-run article needs none.
    card = openCard(47, 1, "");
    type(card, "txtNumber", "A-10");
    type(card, "txtName", "Trial");
    auto *pilot = card->findChild<QCheckBox *>("chkPilotRun");
    // A real click sends clicked, which setChecked does not. The point 6 pixels from the left
    // edge, at half height, falls on the tick box itself.
    QTest::mouseClick(pilot, Qt::LeftButton, {}, QPoint(6, pilot->height() / 2));
    EXPECT_EQ(box(card, "txtNumber")->text(), "");
    EXPECT_FALSE(box(card, "txtNumber")->isEnabled());
    // The article normally requires a number; with the pilot run ticked the save must pass without
    // one.
    ok(card);
    ASSERT_NE(Testing::TopForm(), card) << messages().join('|').toStdString();
    EXPECT_EQ(one("SELECT Number, PilotRun FROM Article WHERE Name = 'Trial'"), "/1");

    // A sub-module parent: the combo follows, and changing it empties the parent.
    insertRow("Article", 60, "2001-01-01 00:00:00", Open, "Number, Name, Price, ParentID, ParentType",
              {"A-11", "Nut", 1, 1, 10});
    card = openCard(47, 2, "60");
    auto *types = card->findChild<QComboBox *>("cboDefaultProductType");
    EXPECT_EQ(types->currentIndex(), 1);
    EXPECT_EQ(box(card, "txtDefaultParent")->text(), "SM-1   Rotor");
    types->setCurrentIndex(0);
    // Sent by hand for the same reason as with the supplier's lock: the change of index alone does
    // not count as a user's choice.
    emit types->activated(0);
    EXPECT_EQ(box(card, "txtDefaultParent")->text(), "");
    closeForm(card);
}

// Fills the tables directly, so the pictures show the same rows on each run whatever the card's
// own saving does.
TEST_P(MaterialCards, ArticleTabsPictured)
{
    insertRow("Article", 5, "2001-01-01 00:00:00", Open,
              "Number, Name, Price, Unit, TestPriority1, TestPriority2, TestPriority3, HistoryPriority1, "
              "HistoryPriority2, HistoryPriority3, HistoryPriority4, ObligatorySupplier",
              {"A-1", "Bolt M8", 0.12, 1, 5, 3, 0, 5, 3, 2, 0, true});
    insertRow("MaterialTest", 1, "2001-01-01 00:00:00", Open, "MaterialID, MaterialType, TestID, OrderRow",
              {5, 1, 1, 1});
    insertRow("MaterialTest", 2, "2001-01-01 00:00:00", Open, "MaterialID, MaterialType, TestID, OrderRow",
              {5, 1, 2, 2});
    insertRow("MaterialSupplier", 1, "2001-01-01 00:00:00", Open,
              "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, SupplierFixed, TestID",
              {5, 1, 1, "S-88", 2, true, 3});
    insertRow("MaterialManufacturer", 1, "2001-01-01 00:00:00", Open,
              "MaterialID, MaterialType, ManufacturerID, ManufacturerNumber, ManufacturerLocked, ManufacturerFixed",
              {5, 1, 1, "MK-1", 1, false});
    QWidget *card = openCard(47, 2, "5");
    auto *tabs = card->findChild<QTabWidget *>("sstabMaterial");
    // Three tabs, since the article has no machines tab.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Tests");
    // The supplier was stored with lock 2 and the manufacturer with 1; column 9 shows these codes
    // as words.
    EXPECT_EQ(grid(card, "flexSupplier")->TextMatrix(1, 9), "Not locked");
    EXPECT_EQ(grid(card, "flexManufacturer")->TextMatrix(1, 9), "Locked");
    // At the small screen every tab, reached by a click, shows its texts
    // whole as soon as it is up.
    expectEveryTabFits(card, "frmArticle_small_screen");
    closeForm(card);
}

// The tool shows the notification period on top of the inspection settings, which makes it a
// demanding card for a small screen.
TEST_P(MaterialCards, ToolCardFitsTheWorkAreaOfASmallScreen)
{
    QWidget *card = openCard(23, 1, "");
    ASSERT_NE(card, nullptr);
    settle(); // the card takes the size it opens with first
    EXPECT_EQ(Testing::UnfitAt(card), "");
    settle();
    // Everything is seen by scrolling down at most: nothing lies beyond the right edge.
    auto *area = card->findChild<QScrollArea *>("scrPane");
    ASSERT_NE(area, nullptr);
    // Compares the least width the content needs with the width that is visible. A wider content
    // would call for the horizontal bar, whose absence is checked next.
    EXPECT_LE(area->widget()->minimumSizeHint().width(), area->viewport()->width());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
        << area->widget()->minimumSizeHint().width() << " px wide in " << area->viewport()->width();
    expectEveryTabFits(card, "frmTool_small_screen");
    closeForm(card);
}

// A length, a day count or a price that its box refuses is never stored,
// however the person goes on from the box: OK clicked with the mouse at once
// (the click takes no focus from the box) or Enter. The box's own message is
// shown once, naming the field as the save does, and the focus stays in the
// box. The sub-module card keeps the same barcode-length conditions as the
// material cards.
TEST_P(MaterialCards, AValueItsBoxRefusesIsNeverStored)
{
    const QString length = "The barcode length must be a whole number, 0 or more.",
                  lotLength = "The lot barcode length must be a whole number, 0 or more.",
                  days = "The notification period must be a whole number of days, 0 or more.";
    // Each text breaks the rule in one way: a fraction, a negative number or a text that is no
    // number. Code 52 is the sub-module, which is not among the material kinds.
    const struct Case {
        int code;
        const char *table, *box, *text;
        QString message;
    } cases[] = {
        {25, "Machine", "txtBarcodeLength", "12.5", length},
        {25, "Machine", "txtLotBarcodeLength", "-1", lotLength},
        {25, "Machine", "txtPrice", "x", "Please enter the price."},
        {23, "Tool", "txtBarcodeLength", "-1", length},
        {23, "Tool", "txtLotBarcodeLength", "7.5", lotLength},
        {23, "Tool", "txtNotification", "2.5", days},
        {23, "Tool", "txtNotification", "-3", days},
        {47, "Article", "txtBarcodeLength", "12.5", length},
        {47, "Article", "txtLotBarcodeLength", "-1", lotLength},
        {52, "SubModule", "txtBarcodeLength", "12.5", length},
        {52, "SubModule", "txtLotBarcodeLength", "-2", lotLength},
    };
    enum Way { MouseOnOk, Enter };
    int n = 0;
    for (const Case &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\" %4").arg(c.table, c.box, c.text).arg(way).toStdString());
            QWidget *card = openCard(c.code, 1, "");
            ASSERT_NE(card, nullptr);
            // The keys and the focus check need an active window, or focusWidget could not return
            // the box.
            card->activateWindow();
            // A new number for each pass, so a record stored by mistake in one pass cannot be
            // taken for that of another.
            const QString number = QStringLiteral("R-%1").arg(++n);
            type(card, "txtNumber", number);
            type(card, "txtName", "Refused");
            presenter->boxes.clear();
            // Clicked into, the "0" there deleted, the value typed.
            QLineEdit *edit = box(card, c.box);
            // Works with real clicks and keys, because setText would go past the checks that
            // depend on typing and on leaving the box.
            QTest::mouseClick(edit, Qt::LeftButton);
            // The cursor goes to the end first, so that Backspace can empty the box and the loop
            // below comes to its end.
            QTest::keyClick(edit, Qt::Key_End);
            while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, Testing::Local(c.text));
            if (way == MouseOnOk) Testing::ClickOK(card);
            if (way == Enter) QTest::keyClick(edit, Qt::Key_Return);
            QApplication::processEvents();
            // Exactly one message, although both the box and the save hold the value to the
            // condition.
            EXPECT_EQ(messages(), QStringList{c.message});
            EXPECT_EQ(Testing::TopForm(), card);
            // The focus stays where the value must be corrected, also after the click on OK.
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Number = '%2'").arg(c.table, number)), "0");
            card->close();
            QApplication::processEvents();
        }
}

// A caller that builds the save itself, skipping the card, is refused the
// same values, the message naming the field; a whole length of 0 or more
// is stored.
TEST_P(MaterialCards, TheSaveRefusesALengthOrPeriodAnyCallerSends)
{
    // Texts in a person's form handed on purpose: the save refuses them.
    const Testing::RegionalProgramTextsAllowed regional;
    // A null message marks a value that must be stored; the other rows expect a refusal with that
    // text.
    const struct Case {
        int code;
        const char *table, *column, *text, *message;
    } cases[] = {
        {25, "Machine", "BarcodeLength", "12.5", "The barcode length must be a whole number, 0 or more."},
        {25, "Machine", "LotBarcodeLength", "-1", "The lot barcode length must be a whole number, 0 or more."},
        {23, "Tool", "NotificationPeriod", "2.5", "The notification period must be a whole number of days, 0 or more."},
        {23, "Tool", "NotificationPeriod", "-3", "The notification period must be a whole number of days, 0 or more."},
        {47, "Article", "BarcodeLength", "7.5", "The barcode length must be a whole number, 0 or more."},
        {52, "SubModule", "LotBarcodeLength", "-2", "The lot barcode length must be a whole number, 0 or more."},
        {23, "Tool", "NotificationPeriod", "14", nullptr},
        {52, "SubModule", "BarcodeLength", "8", nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"").arg(c.table, c.column, c.text).toStdString());
        const QString number = QStringLiteral("S-%1").arg(++n);
        // Number, name and price are valid, so the column under test is the only possible cause of
        // a refusal.
        MivoForms::RecordValues values;
        values.Set("Number", number);
        values.Set("Name", "Sent");
        values.Set("Price", "1");
        values.Set(c.column, Testing::Local(c.text));
        presenter->boxes.clear();
        QString id;
        // Goes straight to the save with 1 for adding, so no box has checked the value beforehand.
        const bool saved = MivoForms::RecordSave(c.code).Save(1, values, id);
        EXPECT_EQ(saved, c.message == nullptr);
        EXPECT_EQ(messages(), c.message ? QStringList{c.message} : QStringList{});
        // Looks in the table itself: a refused save must leave no row and an accepted one exactly
        // one.
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Number = '%2'").arg(c.table, number)),
                  c.message ? "0" : "1");
    }
}

// Tests written with TEST_P run only once they are instantiated; this line does it for both
// engines, so a new TEST_P above needs no line of its own.
PELVARINE_BOTH_ENGINES(MaterialCards);

} // namespace
