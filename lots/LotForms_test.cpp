// The lot forms on both engines: the lot list from the menu with its
// filters, the lot card adding, changing and refusing lots with their
// barcodes, and the barcode dialog.

#include "lots/LotFormFixture_test.h"
#include "lots/frmLot.h"
#include "lots/frmLots.h"
#include "lots/frmProductLotBarcode.h"
#include "shell/Caption.h"
#include "testing/OpenFromMenu.h"
#include "ui/FlexGrid.h"

#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "testing/ScopedLocale.h"
#include "testing/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace LotTesting;

namespace {

// Drives the lot list, lot card and barcode card through their widgets, then checks the grid, the
// message boxes and the stored rows. Set-up writes two products, a sub-module and an order with
// one row; tests add their own lots with datedLot, lot or barcode before opening a form, because
// the form reads them from the tables. openCard shows a card, scan and the Testing helpers enter
// data, and column reads the result back. Boxes collect in presenter->boxes across steps, so a
// test that counts them must clear them between its cases.
class LotForms : public LotFormTest {
protected:
    // Materials 40 and 41 are products (type 8) and 50 is a sub-module (type 10). Order 5 has the
    // single row 6 for product 40, so a lot made with order row 6 leads back to order CO-5.
    void SetUp() override
    {
        LotFormTest::SetUp();
        // A failed ASSERT in the base set-up leaves only that function, so the failure has to be
        // asked for here before rows are written to a database that may not be ready.
        if (HasFatalFailure()) return;
        // Read once per test from the database server; day() and the expected filter dates are
        // both counted from this value.
        today = MivoDataBase::GetServerDate(true).date();
        product(40, 0);
        product(41, 0);
        product(50, 0, 10);
        insertRow("CustomerOrder", 5, Start, Open, "Number, OrderDate, CustomerID", {"CO-5", Start, 0});
        insertRow("CustomerOrderRow", 6, Start, Open, "CustomerOrderID, MaterialID, MaterialType", {5, 40, 8});
    }
    // Gives a timestamp text for a day counted from today. With today at 2027-01-05, day(-1) is
    // "2027-01-04 00:00:00" and day(0, "18:00:00") is "2027-01-05 18:00:00"; the space between the
    // parts comes from the date format.
    QString day(int offset, const char *time = "00:00:00") const
    {
        return today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromLatin1(time);
    }
    // Writes a new lot (status 1) straight into the table with all three quantities at 2, so that
    // tests differ only in number, material, start and order. An order row of 0 means the lot has
    // no order.
    void datedLot(int id, const char *number, int material, int type, const QString &start, int orderRow = 0)
    {
        insertRow("ProductLot", id, Start, Open,
                  "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
                  "RestQuantity, Quantity",
                  {number, start, 1, type, material, orderRow, 2, 2, 2});
    }
    static void caption(QWidget *form, const char *method) { Testing::Caption(form, method); }
    // Row 0 holds the headers, so reading starts at row 1 and a grid without data gives an empty
    // list.
    static QStringList column(Platform::FlexGrid *grid, int col)
    {
        QStringList texts;
        for (int r = 1; r < grid->Rows(); ++r) texts << grid->TextMatrix(r, col);
        return texts;
    }
    static void shoot(QWidget *form, const char *name)
    {
        form->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name)));
    }
    // setText alone does not emit editingFinished, which a line edit sends on Enter or on losing
    // focus, so it is emitted by hand. Pending events then run, so that the form has reacted
    // before the caller looks at it.
    static void scan(QLineEdit *box, const QString &text)
    {
        box->setText(text);
        emit box->editingFinished();
        QCoreApplication::processEvents();
    }
    // Opens a lot card for an action: 1 adds, 2 changes, 3 deletes and 4 shows. ID and Action are
    // set before the form is shown, since they decide what it loads. The checks are EXPECT because
    // a fatal assertion cannot be used in a function that returns a value; callers must therefore
    // test for nullptr.
    MivoLots::frmLot *openCard(int action, const QString &id = {})
    {
        auto *card = qobject_cast<MivoLots::frmLot *>(MivoForms::CreateFormByType(MivoLots::LotFormType));
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        if (!id.isEmpty()) card->setProperty("ID", id);
        card->setProperty("Action", action);
        EXPECT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
        return card;
    }
    QDate today;
};

// Starts from the default panel and changes one filter at a time, so each expected list follows
// from the step before it. The five lots differ in day, kind and order; each of them is the probe
// for one filter.
TEST_P(LotForms, ListFromTheMenuWithItsFilters)
{
    // An upper limit taken as midnight of the "To" day would lose this lot.
    datedLot(1, "L-B", 40, 8, day(0, "18:00:00")); // the "To" day, late
    datedLot(2, "L-A", 40, 8, day(0), 6);          // with an order row
    datedLot(3, "L-C", 41, 8, day(1));             // tomorrow
    datedLot(4, "L-D", 50, 10, day(0));            // a sub-module
    datedLot(5, "L-E", 41, 8, day(-1));            // yesterday
    ASSERT_TRUE(MivoForms::FindMenuCommand(QStringLiteral("Lots")));
    EXPECT_FALSE(MivoForms::IsPlannedCommand(QStringLiteral("Lots")));
    auto *list = qobject_cast<MivoLots::frmLots *>(Testing::OpenFromMenu(QStringLiteral("Lots")));
    ASSERT_NE(list, nullptr);
    Platform::FlexGrid *grid = list->Grid();
    // Products started today, with and without order, by number.
    EXPECT_EQ(column(grid, 0), QStringList({"L-A", "L-B"}));
    // Column 2 holds the order's key, reached from the lot through order row 6; a lot without an
    // order shows 0 here and empty text in the order's number and date columns.
    EXPECT_EQ(column(grid, 2), QStringList({"5", "0"}));
    EXPECT_EQ(column(grid, 9), QStringList({"CO-5", ""}));
    EXPECT_FALSE(grid->TextMatrix(1, 10).isEmpty());
    EXPECT_EQ(grid->TextMatrix(2, 10), "");
    EXPECT_EQ(column(grid, 7), QStringList({"P-40", "P-40"}));
    shoot(list, "lot_list.png");

    // Widening the range by a day each way brings in L-E and L-C. L-D starts today and also
    // matches "L-%", but stays out because the kind is still products.
    list->findChild<QDateEdit *>("dtpFromDate")->setDate(today.addDays(-1));
    list->findChild<QDateEdit *>("dtpToDate")->setDate(today.addDays(1));
    list->findChild<QLineEdit *>("txtNumber")->setText("L-%");
    ASSERT_TRUE(list->LoadList());
    EXPECT_EQ(column(grid, 0), QStringList({"L-A", "L-B", "L-C", "L-E"}));
    // A chosen order keeps its own lots.
    auto *order = list->findChild<QLineEdit *>("txtOrder");
    // The filter goes by the Key property and not by the text shown in the box, so setting the key
    // stands in for choosing an order. An empty key turns the filter off again.
    order->setProperty("Key", "5");
    ASSERT_TRUE(list->LoadList());
    EXPECT_EQ(column(grid, 0), QStringList({"L-A"}));
    order->setProperty("Key", QString());
    // Sub-modules; a pattern typed with a quote finds nothing and breaks nothing.
    auto *type = list->findChild<QComboBox *>("cboType");
    // Index 0 of the kind box is products and index 1 is sub-modules.
    type->setCurrentIndex(1);
    ASSERT_TRUE(list->LoadList());
    EXPECT_EQ(column(grid, 0), QStringList({"L-D"}));
    list->findChild<QLineEdit *>("txtNumber")->setText("L-' OR 1=1 --");
    ASSERT_TRUE(list->LoadList());
    EXPECT_EQ(grid->Rows(), 1);
    // Clear puts the panel back without loading.
    list->ClearSearch();
    EXPECT_EQ(type->currentIndex(), 0);
    // The header alone is still there. A reload with the restored panel would have found L-A and
    // L-B and given 3 rows.
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(list->findChild<QDateEdit *>("dtpFromDate")->date(), today);
    EXPECT_TRUE(presenter->boxes.empty());

    // As a chooser, OK hands the lot back.
    ASSERT_TRUE(list->LoadList());
    // The reload lists L-A and L-B, so row 2 is L-B, whose key is 1 although it stands second.
    grid->SetRow(2);
    // A list opened from the menu is in start position and has no OK; switching this off makes it
    // act as a chooser that returns its row.
    list->SetStartPosition(false);
    Testing::CaptionOK(list);
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    // The first index of the return array is the field and the second the row: field 1 is the
    // lot's key and field 2 its number.
    ASSERT_GE(r.UBound(1), 2);
    EXPECT_EQ(r(1, 1), "1");
    EXPECT_EQ(r(2, 1), "L-B");
}

// The list from the menu is a working list: it has no OK, and a lot card
// opened from it and saved leaves it so, as does opening it again.
TEST_P(LotForms, TheListFromTheMenuKeepsItsButtonsAfterACardSaves)
{
    datedLot(1, "L-B", 40, 8, day(0));
    auto *list = qobject_cast<MivoLots::frmLots *>(Testing::OpenFromMenu(QStringLiteral("Lots")));
    ASSERT_NE(list, nullptr);
    auto *bar = list->findChild<MivoForms::MivoCaption *>("tcCaption");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->OKvisible());
    list->Grid()->SetRow(1);
    // The change card comes first and saves L-B untouched; the add card follows and needs its
    // fields filled in.
    for (const char *button : {"cmdUpdate", "cmdAddNew"}) {
        QTest::mouseClick(list->findChild<QPushButton *>(button), Qt::LeftButton);
        QCoreApplication::processEvents();
        QWidget *card = Testing::TopForm();
        ASSERT_NE(card, list) << button;
        auto *number = card->findChild<QLineEdit *>("txtNumber");
        // Only the add card opens with an empty number, which is how the loop tells the two cards
        // apart.
        if (number->text().isEmpty()) {
            QTest::mouseClick(number, Qt::LeftButton);
            QTest::keyClicks(number, "NEW-1");
            auto *product = card->findChild<QLineEdit *>("txtProduct");
            // The product's key is carried in the Tag property. The text is only what the user
            // sees, so both are set as the product chooser would leave them.
            product->setProperty("Tag", "40");
            product->setText("P-40   Product 40");
            // With this box ticked, a finished entry in the barcode box becomes a row at once.
            // Unticked, it would open the barcode card instead.
            card->findChild<QCheckBox *>("chkNumberAuto")->setChecked(true);
            scan(card->findChild<QLineEdit *>("txtBarCode"), "S-1");
        }
        Testing::CaptionOK(card);
        ASSERT_EQ(Testing::TopForm(), list) << button << ": " << boxTexts().join(" | ").toStdString();
        EXPECT_FALSE(bar->OKvisible()) << button;
        EXPECT_TRUE(list->StartPosition()) << button;
    }
    EXPECT_EQ(column(list->Grid(), 0), QStringList({"L-B", "NEW-1"}));
    list->resize(1024, 768);
    shoot(list, "lot_list_after_save.png");

    // Closed and opened from the menu again: still a working list.
    Testing::CaptionClose(list);
    list = qobject_cast<MivoLots::frmLots *>(Testing::OpenFromMenu(QStringLiteral("Lots")));
    ASSERT_NE(list, nullptr);
    // The caption bar belongs to the form, so it has to be looked up again after the list was
    // closed and reopened.
    bar = list->findChild<MivoForms::MivoCaption *>("tcCaption");
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->OKvisible()) << "opened again";
    EXPECT_TRUE(list->StartPosition());
}

// A lot added from the list whose search does not find it (another number,
// another kind) is listed all the same, with its dates and product, and
// selected; the search stays as it was set.
TEST_P(LotForms, ALotAddedFromTheListIsShownAndSelectedThoughTheSearchHidesIt)
{
    struct Case {
        const char *what;
        std::function<void(QWidget *)> search;
    };
    // The first search asks for "L-%", which a number such as NEW-1 does not match. The second
    // lists sub-modules, while the card adds a product.
    const Case cases[] = {
        {"another number", [](QWidget *list) { Testing::ClickAndType(list, "txtNumber", "L-%"); }},
        {"another kind",
         [](QWidget *list) {
             auto *type = list->findChild<QComboBox *>("cboType");
             type->setFocus();
             QTest::keyClick(type, Qt::Key_Down);
             ASSERT_EQ(type->currentIndex(), 1);
         }},
    };
    int added = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases run in one database and insert lots 1 and 4 again, so the rows of the case
        // before are removed first. The counter goes on, which gives NEW-1 and then NEW-2.
        ASSERT_TRUE(direct->execute("DELETE FROM ProductLot"));
        ASSERT_TRUE(direct->execute("DELETE FROM ProductLotBarcode"));
        datedLot(1, "L-B", 40, 8, day(0));
        datedLot(4, "L-D", 50, 10, day(0));
        auto *list = qobject_cast<MivoLots::frmLots *>(Testing::OpenFromMenu(QStringLiteral("Lots")));
        ASSERT_NE(list, nullptr);
        Platform::FlexGrid *grid = list->Grid();
        c.search(list);
        // The ASSERT inside the search function ends only that function, so the test has to stop
        // itself here.
        if (HasFatalFailure()) return;
        Testing::Click(list, "cmdSearch");
        // Exactly one lot passes each search: L-B for the number pattern, L-D for the sub-modules.
        const QStringList found = column(grid, 0);
        ASSERT_EQ(found.size(), 1);

        Testing::Click(list, "cmdAddNew");
        QWidget *card = Testing::TopForm();
        ASSERT_NE(card, list);
        const QString number = QStringLiteral("NEW-%1").arg(++added);
        Testing::ClickAndType(card, "txtNumber", number);
        Testing::Click(card, "cmdChooseProduct");
        QWidget *chooser = Testing::TopForm();
        ASSERT_NE(chooser, card);
        // OK takes the row the chooser has selected on opening. That may be either product, so the
        // test checks only for "P-4" and compares the list with the card's own text later.
        Testing::CaptionOK(chooser);
        ASSERT_EQ(Testing::TopForm(), card);
        const QString product = card->findChild<QLineEdit *>("txtProduct")->text();
        ASSERT_TRUE(product.startsWith("P-4")) << product.toStdString();
        QTest::mouseClick(card->findChild<QCheckBox *>("chkNumberAuto"), Qt::LeftButton);
        Testing::ClickAndType(card, "txtBarCode", "S-1");
        QTest::keyClick(card->findChild<QLineEdit *>("txtBarCode"), Qt::Key_Return);
        QCoreApplication::processEvents();
        Testing::CaptionOK(card);
        ASSERT_EQ(Testing::TopForm(), list) << boxTexts().join(" | ").toStdString();
        EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join(" | ").toStdString();

        // The new lot is put after the rows the search found and does not replace them, as in L-B,
        // NEW-1 for the first case.
        EXPECT_EQ(column(grid, 0), found + QStringList{number});
        EXPECT_EQ(Testing::SelectedText(grid, 0), number);
        EXPECT_EQ(Testing::SelectedText(grid, 1),
                  rows("SELECT ObjectID" + current("ProductLot") + " AND Number = '" + number + "'").value(0));
        // The card shows number and name together while the list shows the number alone: "P-40
        // Product 40" is cut at its first space to "P-40".
        EXPECT_EQ(Testing::SelectedText(grid, 7), product.section(' ', 0, 0));
        // Row 1 is a lot started today at midnight, so equal texts show that the added row was
        // given the same date format as the loaded ones.
        EXPECT_EQ(Testing::SelectedText(grid, MivoLots::frmLots::ColLotDate),
                  grid->TextMatrix(1, MivoLots::frmLots::ColLotDate))
            << "in the desktop's format, as the lot of the same day";
        EXPECT_EQ(column(grid, 0).size(), 2);
        list->resize(1024, 768);
        shoot(list, c.what == cases[0].what ? "lot_list_added_other_number.png" : "lot_list_added_other_kind.png");
        Testing::CaptionClose(list);
    }
}

// Among many lots of other days the list finds a day's lots of the kind by
// their start date (on SQLite: not by reading every current lot) and lists
// what it listed before.
TEST_P(LotForms, ADaysLotsAreFoundByTheirStartDate)
{
    datedLot(1, "L-B", 40, 8, day(0, "18:00:00"));
    datedLot(2, "L-A", 40, 8, day(0), 6);
    datedLot(3, "L-C", 41, 8, day(1));
    datedLot(4, "L-D", 50, 10, day(0));
    auto conn = install->connectMain();
    const bool pg = GetParam() == Db::Engine::Postgres;
    // Each engine has its own date arithmetic, but both expressions give the same day: i % 730
    // days after 2020-01-01. Lots i and i + 730 therefore share a day, and the rows end in 2021,
    // so they stay out of the ranges around today.
    const QString start = pg ? QStringLiteral("(DATE '2020-01-01' + (i % 730))::timestamp")
                             : QStringLiteral("datetime('2020-01-01', '+' || (i % 730) || ' days')");
    // Adds 20000 lots with keys from 101 up, clear of the four above. Every fourth is a sub-module
    // lot and the rest are product lots.
    ASSERT_TRUE(conn->execute(
        QStringLiteral("INSERT INTO ProductLot (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, LotStartDate, "
                       "LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, RestQuantity, "
                       "Quantity) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "SELECT 100 + i, '%1', '%2', 1, 'M-' || i, %3, 1, CASE WHEN i % 4 = 0 THEN 10 ELSE 8 END, "
                       "40, 0, 2, 2, 2 FROM n")
            .arg(Start, Open, start)))
        << qPrintable(conn->lastError());
    // The planner chooses an index by its statistics, which must take in the bulk rows before the
    // plan is looked at.
    ASSERT_TRUE(MivoDataBase::RefreshStatistics(*conn));

    // On 2020-01-02 i % 730 is 1, so i is 1, 731, 1461 and so on up to 19711, which makes 28 lots.
    // All of these are odd, so none is a sub-module lot and the last case finds 0. Numbers sort as
    // text, which puts M-10221 right after M-1 and ahead of M-731.
    const struct {
        int type;
        QDate from, to;
        int count;
        QStringList first; // the first four
    } cases[] = {
        {8, today, today, 2, {"L-A", "L-B"}},
        {8, today, today.addDays(1), 3, {"L-A", "L-B", "L-C"}},
        {10, today, today, 1, {"L-D"}},
        {8, QDate(2020, 1, 2), QDate(2020, 1, 2), 28, {"M-1", "M-10221", "M-10951", "M-11681"}},
        {10, QDate(2020, 1, 2), QDate(2020, 1, 2), 0, {}},
    };
    for (const auto &c : cases) {
        // The list's own query is built and run without the form, so that the same query can be
        // explained below.
        const MivoForms::ListQuery query = MivoLots::LotListQuery(c.type, {}, {}, {}, c.from, c.to);
        Db::Recordset rs;
        ASSERT_TRUE(
            MivoDataBase::GetDBObjects(1, query.tables, query.sql, MivoCommon::EmptyDate(), 1, rs, query.params));
        QStringList lots;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) lots << rs.value(QStringLiteral("LotNumber")).toString();
        EXPECT_EQ(lots.size(), c.count) << c.type << " " << qPrintable(c.from.toString(Qt::ISODate));
        EXPECT_EQ(lots.mid(0, 4), c.first) << c.type << " " << qPrintable(c.from.toString(Qt::ISODate));
    }
    if (pg) return; // the server finds them by the dates already

    const MivoForms::ListQuery query = MivoLots::LotListQuery(8, {}, {}, {}, today, today);
    QString text;
    QVariantList values;
    // Gives the final SQL text with its bound values, so the plan is asked for the statement the
    // read would run and not for a copy written in the test.
    ASSERT_TRUE(MivoDataBase::DatedReadText(1, query.tables, query.sql, MivoCommon::EmptyDate(), 1, query.params, text,
                                            values));
    Db::Recordset plan;
    ASSERT_TRUE(conn->query(QStringLiteral("EXPLAIN QUERY PLAN ") + text, plan, values))
        << qPrintable(conn->lastError());
    QStringList lotsRead;
    for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
        const QString step = plan.value(QStringLiteral("detail")).toString();
        // The spaces on both sides keep out tables and indexes whose names only begin with
        // ProductLot. A step that ends at the table's name, as a plain full scan does, is not
        // collected either and then fails the count of 1 below.
        if (step.contains(QLatin1String(" ProductLot "))) lotsRead << step;
    }
    ASSERT_EQ(lotsRead.size(), 1) << qPrintable(lotsRead.join(QLatin1String(" | ")));
    // SQLite writes a column with ">?" in a step only when an index range on that column bounds
    // the search. A filter applied after reading the rows would not appear here.
    EXPECT_TRUE(lotsRead.first().contains(QLatin1String("LotStartDate>?"))) << qPrintable(lotsRead.first());
}

// Start and order dates show in the desktop's format (German here, where
// the text order of "05.01.2027" and "15.12.2026" is not their order in time);
// a click on the start date's header orders the lots by their start, and
// the lot chosen after it comes back with its own dates.
TEST_P(LotForms, DatesShowInTheDesktopsFormatAndSortByTheDay)
{
    // Set before the list opens, because the dates become text when the rows are loaded.
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    datedLot(1, "L-1", 40, 8, "2027-01-05 00:00:00", 6);
    // A start at midnight is shown as the day alone, while any other time is shown with it, so
    // both forms stand in one column.
    datedLot(2, "L-2", 40, 8, "2026-12-15 09:30:00");
    datedLot(3, "L-3", 40, 8, "2027-01-20 00:00:00");
    auto *list = qobject_cast<MivoLots::frmLots *>(Testing::OpenFromMenu(QStringLiteral("Lots")));
    ASSERT_NE(list, nullptr);
    list->findChild<QDateEdit *>("dtpFromDate")->setDate(QDate(2026, 12, 1));
    list->findChild<QDateEdit *>("dtpToDate")->setDate(QDate(2027, 1, 31));
    ASSERT_TRUE(list->LoadList());
    Platform::FlexGrid *grid = list->Grid();
    using Lots = MivoLots::frmLots;
    ASSERT_EQ(column(grid, 0), QStringList({"L-1", "L-2", "L-3"}));
    EXPECT_EQ(column(grid, Lots::ColLotDate), QStringList({"05.01.2027", "15.12.2026 09:30:00", "20.01.2027"}));
    EXPECT_EQ(column(grid, Lots::ColOrderDate), QStringList({"01.01.2020", "", ""})) << "only a lot with an order";

    // A mouse click on a header sends the pressed signal and then the clicked one; both are raised
    // here in that order.
    QMetaObject::invokeMethod(grid->horizontalHeader(), "sectionPressed", Q_ARG(int, Lots::ColLotDate));
    QMetaObject::invokeMethod(grid->horizontalHeader(), "sectionClicked", Q_ARG(int, Lots::ColLotDate));
    QCoreApplication::processEvents();
    // By time, 15 December comes before 5 January. Sorted as text, "05.01.2027" would stay first
    // and the order would be L-1, L-2, L-3 as before the click.
    EXPECT_EQ(column(grid, 0), QStringList({"L-2", "L-1", "L-3"}));

    grid->SetRow(1);
    list->SetStartPosition(false);
    Testing::CaptionOK(list);
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    ASSERT_GE(r.UBound(1), 12);
    // Field 7 carries the start as the list shows it and field 12 the same moment in the fixed
    // form of the database, which does not depend on the desktop. Row 1 is L-2 only after the
    // sort, so key 2 also shows that the hidden columns moved with their row.
    EXPECT_EQ(QStringList({r(1, 1), r(2, 1), r(7, 1), r(12, 1)}),
              QStringList({"2", "L-2", "15.12.2026 09:30:00", "2026-12-15 09:30:00"}));
}

// Three scans make three barcode rows and fix the lot's quantity at 3. The lot and its barcodes
// are written together by one OK.
TEST_P(LotForms, NewLotWithScannedBarcodes)
{
    auto *card = openCard(1);
    ASSERT_NE(card, nullptr);
    card->findChild<QLineEdit *>("txtNumber")->setText("NEW-1");
    auto *product = card->findChild<QLineEdit *>("txtProduct");
    product->setProperty("Tag", "40");
    product->setText("P-40   Product 40");
    card->findChild<QCheckBox *>("chkNumberAuto")->setChecked(true);
    // While scans add rows by themselves, the button for adding one by hand is off.
    EXPECT_FALSE(card->findChild<QPushButton *>("cmdAddNewBarcode")->isEnabled());
    auto *entry = card->findChild<QLineEdit *>("txtBarCode");
    for (const char *text : {"S-1", "S-2", "S-3"}) scan(entry, text);
    auto *quantity = card->findChild<QLineEdit *>("txtQuantity");
    EXPECT_EQ(quantity->text(), "3");
    EXPECT_EQ(card->findChild<QLineEdit *>("txtStatus")->text(), "New");
    // With barcodes present the quantity is their count, so it cannot be typed.
    EXPECT_TRUE(quantity->isReadOnly());
    shoot(card, "lot_card.png");
    Testing::CaptionOK(card);
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join(" | ").toStdString();
    const QStringList lots = rows("SELECT ObjectID, Number, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, "
                                  "TotalQuantity, RestQuantity, Quantity"
                                  + current("ProductLot"));
    ASSERT_EQ(lots.size(), 1);
    // The key is given out by the save and not known beforehand. It is cut from the front of the
    // row and used again to check that each barcode points to this lot.
    const QString id = lots[0].section(u'|', 0, 0);
    EXPECT_EQ(lots[0].section(u'|', 1), "NEW-1|1|8|40|0|3|3|3");
    EXPECT_EQ(rows("SELECT ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus"
                   + current("ProductLotBarcode") + " ORDER BY Barcode"),
              QStringList({id + "|S-1|1|1|1|1", id + "|S-2|1|1|1|1", id + "|S-3|1|1|1|1"}));
}

// A barcode typed into the entry box goes into the barcode card: Enter in
// the box opens it, as Add New does; the card holds the typed barcode and
// its quantity of 1, and its OK adds the row.
TEST_P(LotForms, TheTypedBarcodeIsCarriedIntoTheBarcodeCard)
{
    auto *card = openCard(1);
    ASSERT_NE(card, nullptr);
    auto *product = card->findChild<QLineEdit *>("txtProduct");
    product->setProperty("Tag", "40");
    product->setText("P-40   Product 40");
    auto *grid = card->findChild<Platform::FlexGrid *>("flexBarcode");
    auto *entry = card->findChild<QLineEdit *>("txtBarCode");
    // Typed, then Add New clicked.
    QTest::mouseClick(entry, Qt::LeftButton);
    QTest::keyClicks(entry, "BC-77");
    QTest::mouseClick(card->findChild<QPushButton *>("cmdAddNewBarcode"), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto *dialog = qobject_cast<MivoLots::frmProductLotBarcode *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    // The automatic box was left unticked in this test, so the typed text goes to the dialog and
    // not straight into a row.
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtBarcode")->text(), "BC-77");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtQuantity")->text(), "1");
    shoot(dialog, "lot_barcode_card_carried.png");
    Testing::CaptionOK(dialog);
    ASSERT_EQ(Testing::TopForm(), card) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(column(grid, 0), QStringList({"BC-77"}));

    // The selected row's barcode, shown in the box, is not carried.
    QTest::mouseClick(card->findChild<QPushButton *>("cmdAddNewBarcode"), Qt::LeftButton);
    QCoreApplication::processEvents();
    dialog = qobject_cast<MivoLots::frmProductLotBarcode *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtBarcode")->text(), "");
    Testing::CaptionClose(dialog);
    ASSERT_EQ(Testing::TopForm(), card);

    // Without a row, a barcode typed and ended with Enter opens the card with it.
    QTest::mouseClick(card->findChild<QPushButton *>("cmdDeleteBarcode"), Qt::LeftButton);
    ASSERT_EQ(grid->Rows(), 1);
    QTest::mouseClick(entry, Qt::LeftButton);
    // Deleting by key presses from the end sends the events a person's typing would, which setText
    // does not.
    QTest::keyClick(entry, Qt::Key_End);
    while (!entry->text().isEmpty()) QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, "BC-78");
    QTest::keyClick(entry, Qt::Key_Return);
    QCoreApplication::processEvents();
    dialog = qobject_cast<MivoLots::frmProductLotBarcode *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr) << "Enter opens the barcode card";
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtBarcode")->text(), "BC-78");
    Testing::CaptionOK(dialog);
    ASSERT_EQ(Testing::TopForm(), card) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(column(grid, 0), QStringList({"BC-78"}));
    // The first barcode was deleted before BC-78 was added, so the lot counts one.
    EXPECT_EQ(card->findChild<QLineEdit *>("txtQuantity")->text(), "1");
}

// Each case must show exactly one box, leave the card open and leave both tables as they were: lot
// 70 and barcode 71 are the single rows that may be counted afterwards. This also shows that a lot
// refused because of one barcode does not leave its other barcode, such as N-1, behind.
TEST_P(LotForms, RefusedLotsWriteNothing)
{
    lot(70, "OTHER", 40);
    barcode(71, 70, "TAKEN");
    const struct {
        const char *name;
        QStringList barcodes;
        const char *quantity;
        QStringList shown; // texts the boxes hold
    } cases[] = {
        {"two rows with one barcode", {"D-1", "D-1"}, "", {"\"D-1\""}},
        {"a barcode of another lot", {"N-1", "TAKEN"}, "", {"\"TAKEN\""}},
        {"no barcode and no count", {}, "0", {"quantity must be a whole number above 0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        auto *card = openCard(1);
        ASSERT_NE(card, nullptr);
        card->findChild<QLineEdit *>("txtNumber")->setText("R-1");
        card->findChild<QLineEdit *>("txtProduct")->setProperty("Tag", "40");
        card->findChild<QCheckBox *>("chkNumberAuto")->setChecked(true);
        for (const QString &b : c.barcodes) scan(card->findChild<QLineEdit *>("txtBarCode"), b);
        // The quantity can only be typed while there are no barcodes, so it is left alone in the
        // other cases.
        if (c.barcodes.isEmpty()) card->findChild<QLineEdit *>("txtQuantity")->setText(c.quantity);
        Testing::CaptionOK(card);
        ASSERT_EQ(presenter->boxes.size(), 1u) << boxTexts().join(" | ").toStdString();
        for (const QString &text : c.shown) EXPECT_TRUE(presenter->boxes[0].text.contains(text)) << text.toStdString();
        EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLot")), QStringList({"1"}));
        EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotBarcode")), QStringList({"1"}));
        EXPECT_EQ(Testing::TopForm(), card);
        // The card still holds unsaved entries, so a Yes is queued before closing for the question
        // that may come. The boxes are cleared at the start of each case, which keeps this one out
        // of the next count.
        presenter->answers.push_back(Platform::vbYes);
        Testing::CaptionClose(card);
    }
}

// The quantity box takes what the lot's save takes, a whole number above 0
// written plainly, however the person goes on after typing: OK clicked with
// the mouse while the focus is still in the box, or Enter. A refused text
// shows the box's message once, keeps the focus and stores nothing; an
// accepted one typed and not left is stored as typed.
TEST_P(LotForms, TheQuantityBoxRefusesWhatTheSaveRefuses)
{
    // Replaces the box's text by mouse and keys only, so the focus stays in the box and the text
    // counts as typed but not yet left.
    const auto retype = [](QLineEdit *box, const QString &text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    };
    enum Way { MouseOnOk, Enter };
    const char *const message = "The lot's quantity must be a whole number above 0.";
    // "1.0" and "05" are whole in value but not written plainly, "2.5" is not whole and "0" is not
    // above 0. Each is tried both ways, which gives 8 runs.
    const struct {
        const char *typed, *message;
    } cases[] = {
        {"1.0", message},
        {"05", message},
        {"2.5", message},
        {"0", message},
    };
    for (const auto &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(std::string(c.typed) + (way == MouseOnOk ? " OK" : " Enter"));
            presenter->boxes.clear();
            auto *card = openCard(1);
            ASSERT_NE(card, nullptr);
            // Focus is checked below, and a widget has it only in the active window.
            card->activateWindow();
            card->findChild<QLineEdit *>("txtNumber")->setText("Q-1");
            card->findChild<QLineEdit *>("txtProduct")->setProperty("Tag", "40");
            card->findChild<QCheckBox *>("chkNumberAuto")->setChecked(true);
            auto *quantity = card->findChild<QLineEdit *>("txtQuantity");
            retype(quantity, QString::fromLatin1(c.typed));
            if (way == MouseOnOk) Testing::ClickOK(card);
            if (way == Enter) QTest::keyClick(quantity, Qt::Key_Return);
            QCoreApplication::processEvents();
            // The list must hold this one text. Clicking OK both leaves the box and asks for the
            // save, so two checks could each show the message.
            EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf8(c.message)});
            ASSERT_EQ(Testing::TopForm(), card);
            EXPECT_EQ(QApplication::focusWidget(), quantity);
            EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLot")), QStringList({"0"}));
            presenter->answers.push_back(Platform::vbYes);
            Testing::CaptionClose(card);
        }
    presenter->boxes.clear();
    auto *card = openCard(1);
    ASSERT_NE(card, nullptr);
    card->activateWindow();
    card->findChild<QLineEdit *>("txtNumber")->setText("Q-2");
    card->findChild<QLineEdit *>("txtProduct")->setProperty("Tag", "40");
    card->findChild<QCheckBox *>("chkNumberAuto")->setChecked(true);
    retype(card->findChild<QLineEdit *>("txtQuantity"), "12");
    Testing::ClickOK(card);
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join(" | ").toStdString();
    // A lot without barcodes takes the typed number for its total as well as its quantity.
    EXPECT_EQ(rows("SELECT Number, TotalQuantity, Quantity" + current("ProductLot")), QStringList({"Q-2|12|12"}));
}

// The card's OK asked without the box being left, and a caller that builds
// the lot's save itself, are refused the quantities the box refuses, with
// its message; a plain whole number is stored.
TEST_P(LotForms, TheLotSaveRefusesTheQuantitiesItsBoxRefuses)
{
    const QString message = "The lot's quantity must be a whole number above 0.";
    const struct {
        const char *column, *quantity;
    } cases[] = {{"Quantity", "1.0"}, {"Quantity", "05"}, {"TotalQuantity", "2.5"}, {"RestQuantity", "0"}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.quantity);
        const QString number = QStringLiteral("S-%1").arg(++n);
        MivoForms::RecordValues values;
        values.Set("Number", number);
        values.Set("MaterialID", "40");
        // All three quantities start at a valid 7 and one is then overwritten, so a refusal can
        // only come from the column under test.
        for (const char *column : {"TotalQuantity", "RestQuantity", "Quantity"}) values.Set(column, "7");
        values.Set(c.column, c.quantity);
        presenter->boxes.clear();
        QString id;
        EXPECT_FALSE(MivoForms::RecordSave(MivoLots::LotFormType).Save(1, values, id));
        EXPECT_EQ(boxTexts(), QStringList{message});
        EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLot") + " AND Number = '" + number + "'"),
                  QStringList({"0"}));
    }
    for (const char *typed : {"1.0", "05"}) {
        SCOPED_TRACE(typed);
        presenter->boxes.clear();
        auto *card = openCard(1);
        ASSERT_NE(card, nullptr);
        card->findChild<QLineEdit *>("txtNumber")->setText("C-1");
        card->findChild<QLineEdit *>("txtProduct")->setProperty("Tag", "40");
        card->findChild<QCheckBox *>("chkNumberAuto")->setChecked(true);
        // setText does not emit editingFinished, so the box has not checked this text when OK is
        // asked and the save has to refuse it.
        card->findChild<QLineEdit *>("txtQuantity")->setText(typed);
        Testing::CaptionOK(card);
        EXPECT_EQ(boxTexts(), QStringList{message});
        EXPECT_EQ(Testing::TopForm(), card);
        EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLot")), QStringList({"0"}));
        presenter->answers.push_back(Platform::vbYes);
        Testing::CaptionClose(card);
    }
    MivoForms::RecordValues values;
    values.Set("Number", "S-7");
    values.Set("MaterialID", "40");
    for (const char *column : {"TotalQuantity", "RestQuantity", "Quantity"}) values.Set(column, "7");
    presenter->boxes.clear();
    QString id;
    EXPECT_TRUE(MivoForms::RecordSave(MivoLots::LotFormType).Save(1, values, id))
        << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(rows("SELECT TotalQuantity, RestQuantity, Quantity" + current("ProductLot") + " AND Number = 'S-7'"),
              QStringList({"7|7|7"}));
}

// Changes a lot by removing one stored barcode and adding another. Row keys decide what the save
// does: a row with a key is a stored barcode, and one with an empty key is inserted.
TEST_P(LotForms, ChangedLotKeepsItsStoredBarcodeTexts)
{
    lot(60, "OLD", 40, 8, "2");
    barcode(61, 60, "K-1");
    barcode(62, 60, "K-2");
    auto *card = openCard(2, "60");
    ASSERT_NE(card, nullptr);
    auto *grid = card->findChild<Platform::FlexGrid *>("flexBarcode");
    ASSERT_EQ(column(grid, 0), QStringList({"K-1", "K-2"}));
    EXPECT_FALSE(card->findChild<QComboBox *>("cboType")->isEnabled());
    EXPECT_TRUE(card->findChild<QLineEdit *>("txtQuantity")->isReadOnly());
    // Typed over a stored barcode: the text stays as stored.
    grid->SetRow(1);
    // Selecting a row puts its barcode into the entry box; events run so that this has happened
    // before the box is typed over.
    QCoreApplication::processEvents();
    auto *entry = card->findChild<QLineEdit *>("txtBarCode");
    scan(entry, "EDITED");
    EXPECT_EQ(grid->TextMatrix(1, 0), "K-1");
    EXPECT_EQ(entry->text(), "K-1");
    // One removed; one added in the barcode dialog, which hands back the
    // lot's key: the row is still a new barcode.
    grid->SetRow(2);
    card->DeleteBarcode();
    ASSERT_TRUE(card->AddBarcode());
    auto *dialog = qobject_cast<MivoLots::frmProductLotBarcode *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtQuantity")->text(), "1");
    EXPECT_FALSE(dialog->findChild<QPushButton *>("cmdPassedOperations")->isEnabled());
    Testing::CaptionOK(dialog); // no barcode yet
    // This box stays in the list on purpose: the count is still 1 after the lot is saved, which
    // shows that the save raised none of its own.
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(Testing::TopForm(), dialog);
    dialog->findChild<QLineEdit *>("txtBarcode")->setText("K-3");
    Testing::CaptionOK(dialog);
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(column(grid, 0), QStringList({"K-1", "K-3"}));
    EXPECT_EQ(column(grid, MivoLots::frmLot::ColKey), QStringList({"61", ""}));
    card->findChild<QLineEdit *>("txtNumber")->setText("OLD-2");
    Testing::CaptionOK(card);
    EXPECT_EQ(presenter->boxes.size(), 1u) << boxTexts().join(" | ").toStdString();
    EXPECT_EQ(rows("SELECT Number, TotalQuantity" + current("ProductLot")), QStringList({"OLD-2|2"}));
    // K-2 is no longer current and K-1 kept its key. K-3 has the highest key in the table, so it
    // was stored as a new row and did not take over the key of K-2.
    EXPECT_EQ(rows("SELECT ObjectID, Barcode" + current("ProductLotBarcode") + " ORDER BY Barcode"),
              QStringList({"61|K-1", rows("SELECT MAX(ObjectID) FROM ProductLotBarcode").value(0) + "|K-3"}));
}

// Opens the same lot first to show it and then to delete it. The barcode is written only between
// the two, so the first card has the stored quantity of 4 to show.
TEST_P(LotForms, StoredLotShownAndDeleted)
{
    lot(63, "SUB", 50, 10, "4", 1, 6);
    auto *card = openCard(4, "63");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QComboBox *>("cboType")->currentIndex(), 1);
    EXPECT_EQ(card->findChild<QLineEdit *>("txtProduct")->text(), "P-50   Product 50");
    EXPECT_TRUE(card->findChild<QLineEdit *>("txtOrderRow")->text().startsWith("CO-5   "));
    EXPECT_EQ(card->findChild<QLineEdit *>("txtQuantity")->text(), "4");
    EXPECT_TRUE(card->findChild<QLineEdit *>("txtNumber")->isReadOnly());
    Testing::CaptionClose(card);
    barcode(64, 63, "SB-1");
    again();
    card = openCard(3, "63");
    ASSERT_NE(card, nullptr);
    Testing::CaptionOK(card);
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join(" | ").toStdString();
    // The lot ends; its barcode stays.
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLot")), QStringList({"0"}));
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotBarcode")), QStringList({"1"}));
}

} // namespace

// Runs every test above once for each database engine; GetParam tells a test which one it is on.
PELVARINE_BOTH_ENGINES(LotForms);
