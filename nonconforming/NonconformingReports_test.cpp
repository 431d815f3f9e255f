// The isolator report and the returned material report on both engines:
// what they list at opening and under their filters, the parent chooser of
// each material type, and the rows shown read-only in their row dialogs.

#include "database/Connections.h"
#include "materials/MaterialKinds.h"
#include "nonconforming/NonconformingFixture_test.h"
#include "nonconforming/NonconformingReports.h"
#include "shell/Caption.h"
#include "ui/ComboRoutines.h"
#include "testing/ScopedLocale.h"
#include "ui/FlexGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using NonconformingTesting::NonconformingTest;
using NonconformingTesting::Open;

// Common ground of both report suites: the material forms registered beside the fixture's own, and
// one fixed day from which the rows stored and the days searched are counted as offsets.
class Reports : public NonconformingTest {
protected:
    // Choosing a material type, its parent or a product opens forms that belong to the materials,
    // so they have to be registered as well before a test clicks those buttons.
    void Register() override
    {
        NonconformingTest::Register();
        // The lists and parent choosers of the material types.
        MivoMaterials::RegisterMaterialForms();
    }
    void SetUp() override
    {
        NonconformingTest::SetUp();
        // A fatal assertion ends just the function it stands in, so a failed base set-up would
        // otherwise run on into the server query below.
        if (HasFatalFailure()) return;
        // The reports open on the server's today, so the rows are dated from the same clock; the
        // desktop's date could differ from it around midnight.
        today = MivoDataBase::GetServerDate(true).date();
    }
    // Builds a stored date text from an offset in days: day(-1, "23:59:59") is yesterday's last
    // second, as yyyy-MM-dd, a space and the time.
    QString day(int offset, const char *time) const
    {
        return today.addDays(offset).toString(Qt::ISODate) + u' ' + QLatin1String(time);
    }
    // Whether the form's caption bar offers OK. The reports and their read-only row dialogs are
    // all expected to answer false.
    static bool shown(QWidget *form) { return form->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible(); }
    // Days from today, then Result.
    void search(QWidget *report, int from, int to)
    {
        // Setting the days lists nothing by itself; the rows change at the click on Result. A from
        // after to is passed on as it is, which the tests use to get an empty list.
        report->findChild<QDateEdit *>("dtpFromDate")->setDate(today.addDays(from));
        report->findChild<QDateEdit *>("dtpToDate")->setDate(today.addDays(to));
        Testing::Click(report, "cmdResult");
    }

    // Set in SetUp, so it holds no valid day before that has run.
    QDate today;
};

// Isolator rows of the fixture's blocked stock (1, 2: the article under
// product P-1; 3: the machine under department D-1), kept on several days.
class IsolatorReport : public Reports {
protected:
    // Four rows around the edges of a day: 1 at today's first second, 2 at yesterday's last, 3 at
    // today's last, 4 at tomorrow's first. Row 3 belongs to the machine, the others to the
    // article, so today's article rows come down to row 1.
    void SetUp() override
    {
        Reports::SetUp();
        if (HasFatalFailure()) return;
        // Fully decided: nothing is left in the rest and the quantity is negative. The report must
        // list it all the same.
        stored(1, 1, day(0, "00:00:00"), "-4", "0", 1, "scrapped");
        stored(2, 2, day(-1, "23:59:59"), "5", "5", 0, "");
        stored(3, 3, day(0, "23:59:59"), "2", "2", 0, "");
        // Decision 9 is a code without a caption, which lets the tests see that such a row is
        // listed with an empty decision cell.
        stored(4, 1, day(1, "00:00:00"), "6", "6", 9, "");
    }
    // Stores one isolator row. The arguments are what the tests vary; the total quantity, remark
    // and block text are the same for each row.
    void stored(int id, int blockDepot, const QString &date, const char *quantity, const char *rest, int decision,
                const char *comment)
    {
        // The values follow the order of the column names in the text, so a column added to one
        // must be added at the same place in the other.
        insertRow("Isolator", id, NonconformingTesting::From, Open,
                  "BlockDepotID, StoreDate, Quantity, RestQuantity, TotalQuantity, Remark, BlockText, DecisionID, "
                  "Comment",
                  {blockDepot, date, quantity, rest, "4", "kept apart", "Cracks", decision, comment});
    }
    // Selects the type by its code, not by its caption. The assertion ends this helper alone:
    // after a failure the calling test runs on with the former type.
    static void selectType(QWidget *report, int type)
    {
        ASSERT_TRUE(MivoCommon::SelectComboByID(report->findChild<QComboBox *>("cboType"), type, false, QString()));
    }
};

// At opening the type is article and both days are today, so one of the four rows is listed.
// Widening the days by one on each side brings in rows 2 and 4, while row 3 stays out because it
// is a machine.
TEST_P(IsolatorReport, OpensWithTodaysArticleRowsDecidedOrNot)
{
    QWidget *report = openFromMenu("IsolatorReport");
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->objectName(), "frmIsolatorReport");
    EXPECT_FALSE(shown(report));
    Platform::FlexGrid *g = grid(report, "flexIsolator");
    ASSERT_NE(g, nullptr);
    // Column 1 holds the row's ID, by which the tests tell which rows are listed.
    EXPECT_EQ(column(g, 1), QStringList{"1"}) << "today's article rows, a rest of 0 too";
    EXPECT_EQ(g->TextMatrix(1, 0), "A-1");
    EXPECT_EQ(g->TextMatrix(1, 13), "P-1");
    EXPECT_EQ(g->TextMatrix(1, 16), "Piece");
    EXPECT_EQ(g->TextMatrix(1, 10), "scrapped");
    EXPECT_EQ(g->TextMatrix(1, 22), "Scrap");
    EXPECT_EQ(g->TextMatrix(0, 22), "Decision");
    // A width of 0 is how the grid hides a column; its cells can still be read.
    EXPECT_EQ(g->ColWidth(11), 0);
    search(report, -1, 1);
    EXPECT_EQ(column(g, 1), (QStringList{"1", "2", "4"}));
    // The three captions belong to decisions 1, 0 and 9: code 0 has the caption None, whereas the
    // unknown 9 gives an empty cell.
    EXPECT_EQ(column(g, 22), (QStringList{"Scrap", "None", ""})) << "decision 9 has no caption";
    screenshot(report, "nonconforming_isolator_report");
}

// Runs one combination of filters after another on the same open report, then checks what Clear
// resets and what it leaves alone.
TEST_P(IsolatorReport, FiltersByTypeDaysMaterialAndParent)
{
    // One search: the type code, the days as offsets from today, the keys of material and parent
    // (empty for no filter) and the IDs expected in order.
    struct Case {
        const char *name;
        int type, from, to;
        const char *material, *parent;
        QStringList rows;
    };
    // The days count whole: from -1 to 0 finds row 2 at yesterday's 23:59:59, and from 0 to 1
    // finds row 4 at tomorrow's 00:00:00. Material 2 and department 2 match no stored row and must
    // empty the list, not be ignored.
    const Case cases[] = {
        {"today's articles", 1, 0, 0, "", "", {"1"}},
        {"whole days: yesterday's last second", 1, -1, 0, "", "", {"1", "2"}},
        {"whole days: tomorrow's first second", 1, 0, 1, "", "", {"1", "4"}},
        {"from after to", 1, 1, -1, "", "", {}},
        {"machines", 5, -1, 1, "", "", {"3"}},
        {"the article", 1, -1, 1, "1", "", {"1", "2", "4"}},
        {"another article", 1, -1, 1, "2", "", {}},
        {"the product", 1, -1, 1, "", "1", {"1", "2", "4"}},
        {"the machine's department", 5, -1, 1, "", "1", {"3"}},
        {"another department", 5, -1, 1, "", "2", {}},
        {"consumables", 3, -1, 1, "", "", {}},
    };
    QWidget *report = openFromMenu("IsolatorReport");
    ASSERT_NE(report, nullptr);
    Platform::FlexGrid *g = grid(report, "flexIsolator");
    for (const Case &c : cases) {
        // Clear first, so that no filter of the case before is left over. The type comes before
        // the keys, because changing it can drop the parent's key.
        Testing::Click(report, "cmdClear");
        selectType(report, c.type);
        // The filter reads the Key property, not the text shown, so a test can set it directly
        // without going through the chooser.
        report->findChild<QLineEdit *>("txtName")->setProperty("Key", QString::fromLatin1(c.material));
        report->findChild<QLineEdit *>("txtBillOfMaterial")->setProperty("Key", QString::fromLatin1(c.parent));
        search(report, c.from, c.to);
        EXPECT_EQ(column(g, 1), c.rows) << c.name;
    }
    // Clear resets the filters and leaves the list.
    selectType(report, 5);
    // Lists machine row 3, a result that the default filters would not give; that makes it visible
    // below whether Clear has listed again.
    search(report, -1, 1);
    report->findChild<QLineEdit *>("txtName")->setProperty("Key", QStringLiteral("1"));
    Testing::Click(report, "cmdClear");
    // The type is article again, yet the machine row still stands: the filters are reset and the
    // list is not.
    EXPECT_EQ(column(g, 1), QStringList{"3"});
    EXPECT_TRUE(report->findChild<QLineEdit *>("txtName")->property("Key").toString().isEmpty());
    EXPECT_EQ(report->findChild<QDateEdit *>("dtpFromDate")->date(), today);
    EXPECT_EQ(MivoCommon::GetComboValue(report->findChild<QComboBox *>("cboType")), "1");
}

// The parent filter chooses from the type's parent table: products for
// articles, departments for machines and tools, machines for spare parts.
TEST_P(IsolatorReport, TheParentChooserIsTheTypesParentTable)
{
    QWidget *report = openFromMenu("IsolatorReport");
    ASSERT_NE(report, nullptr);
    // For each type code the form that must open and, for the common list, the list type it must
    // show; 0 means that the list type is not checked.
    const struct {
        int type;
        const char *form;
        int listType;
    } choosers[] = {{1, "frmCommon", 41},     {3, "frmCommon", 41}, {4, "frmCommon", 41},
                    {5, "frmDepartments", 0}, {6, "frmCommon", 25}, {11, "frmDepartments", 0}};
    for (const auto &c : choosers) {
        selectType(report, c.type);
        Testing::Click(report, "cmdChooseBillOfMaterial");
        QWidget *chooser = Testing::TopForm();
        // If no chooser had opened, the top form would still be the report, and closing it would
        // take the report away from the rest of the test.
        ASSERT_NE(chooser, report) << c.type;
        EXPECT_EQ(chooser->objectName(), c.form) << c.type;
        if (c.listType) { EXPECT_EQ(chooser->property("SecondryFormType").toInt(), c.listType) << c.type; }
        closeForm(chooser);
        // Closing the chooser without a choice must lead back to the report, from which the next
        // type is tried.
        ASSERT_EQ(Testing::TopForm(), report);
    }

    // The machine's department, chosen in the department tree, finds the machine's row.
    selectType(report, 5);
    Testing::Click(report, "cmdChooseBillOfMaterial");
    auto *tree = Testing::TopForm()->findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // The tree's current item is what OK hands back, so it is set before OK is pressed.
    tree->setCurrentItem(tree->topLevelItem(0));
    ok(Testing::TopForm());
    ASSERT_EQ(Testing::TopForm(), report);
    auto *parent = report->findChild<QLineEdit *>("txtBillOfMaterial");
    EXPECT_EQ(parent->property("Key").toString(), "1");
    EXPECT_TRUE(parent->text().endsWith("Workshop")) << parent->text().toStdString();
    // Today alone is enough: machine row 3 is stored at today's 23:59:59.
    search(report, 0, 0);
    EXPECT_EQ(column(grid(report, "flexIsolator"), 1), QStringList{"3"});
    // Tools share the parent table and keep the choice; articles do not.
    selectType(report, 11);
    // Types 5 and 11 both take their parent from the departments, so key 1 still means the same
    // department and may stay.
    EXPECT_EQ(parent->property("Key").toString(), "1");
    auto *material = report->findChild<QLineEdit *>("txtName");
    material->setProperty("Key", QStringLiteral("1"));
    selectType(report, 1);
    // For an article the parent is a product, where key 1 would name something else. Key and text
    // must go together, or the box would show a parent that no longer filters.
    EXPECT_TRUE(parent->property("Key").toString().isEmpty());
    EXPECT_TRUE(parent->text().isEmpty());
    EXPECT_EQ(material->property("Key").toString(), "1") << "the material stays until Clear";
}

// Opens today's single row from the grid and compares each field with what was stored, then checks
// that closing leaves the list as it was and that an empty list opens no dialog.
TEST_P(IsolatorReport, ADoubleClickShowsTheRowReadOnly)
{
    QWidget *report = openFromMenu("IsolatorReport");
    ASSERT_NE(report, nullptr);
    Platform::FlexGrid *g = grid(report, "flexIsolator");
    // The header counts as a row: two rows mean one listed row, and one row means an empty list.
    ASSERT_EQ(g->Rows(), 2);
    // The signal is emitted directly, without a mouse, so the row that a real click would have
    // made current has to be set first.
    g->SetRow(1);
    emit g->DblClick();
    QApplication::processEvents();
    QWidget *row = Testing::TopForm();
    ASSERT_EQ(row->objectName(), "frmIsolatorRow");
    EXPECT_FALSE(shown(row));
    auto *quantity = row->findChild<QLineEdit *>("txtQuantity");
    EXPECT_EQ(quantity->text(), "-4");
    EXPECT_TRUE(quantity->isReadOnly());
    EXPECT_EQ(row->findChild<QLineEdit *>("txtMaterial")->text(), "A-1  Bolt");
    EXPECT_EQ(row->findChild<QLineEdit *>("txtBillOfMaterial")->text(), "P-1  Pump");
    EXPECT_EQ(row->findChild<QPlainTextEdit *>("txtComment")->toPlainText(), "scrapped");
    auto *decision = row->findChild<QComboBox *>("cboDecision");
    EXPECT_EQ(decision->currentData().toInt(), 1);
    EXPECT_FALSE(decision->isEnabled());
    closeForm(row);
    ASSERT_EQ(Testing::TopForm(), report);
    // The dialog changes nothing, so its return must leave the listed rows standing.
    EXPECT_EQ(column(g, 1), QStringList{"1"}) << "not listed again";
    // An empty list opens nothing.
    search(report, 1, -1);
    ASSERT_EQ(g->Rows(), 1);
    emit g->DblClick();
    QApplication::processEvents();
    EXPECT_EQ(Testing::TopForm(), report);
}

PELVARINE_BOTH_ENGINES(IsolatorReport);

// Bookings of the store of rejected material on several days; one without a
// person, one of a product that does not exist.
class RejectedReport : public Reports {
protected:
    // Bookings 1 and 2 stand at today's first and last second, 3 yesterday and 4 today for product
    // 7, which does not exist. Today therefore lists 1 and 2, and yesterday to today lists 1, 2
    // and 3.
    void SetUp() override
    {
        Reports::SetUp();
        if (HasFatalFailure()) return;
        insertRow("Person", 1, NonconformingTesting::From, Open, "FirstName, LastName", {"Ann", "Lee"});
        booked(1, day(0, "00:00:00"), 1, 1, 2, "dented", "2020-03-04 00:00:00");
        // No person (0), a reason without a caption (9) and the null date as delivery date: the
        // row must be listed in spite of all three.
        booked(2, day(0, "23:59:59"), 1, 0, 9, "", "1753-01-01 00:00:00");
        booked(3, day(-1, "12:00:00"), 1, 1, 1, "", "2020-03-04 00:00:00");
        booked(4, day(0, "12:00:00"), 7, 1, 1, "", "2020-03-04 00:00:00");
    }
    // Stores one booking with quantities of 4 and depot 5. The ID also serves as the key of the
    // blocked row, so each booking has one of its own.
    void booked(int id, const QString &date, int product, int person, int reason, const char *remark,
                const char *delivery)
    {
        insertRow("RejectedStore", id, NonconformingTesting::From, Open,
                  "Quantity, RestQuantity, TotalQuantity, StoreDate, DeliveryDate, PersonID, RejectedType, Remark, "
                  "DepotID, ProductID, BlockedRejectedStoreID",
                  {"4", "4", "4", date, delivery, person, reason, remark, 5, product, id});
    }
};

// Follows one open report through its opening list, a wider range, a reversed range, two product
// filters and Clear, and ends with the product chooser.
TEST_P(RejectedReport, OpensWithTodaysBookingsAndFiltersByDayAndProduct)
{
    QWidget *report = openFromMenu("RejectedMaterialsReport");
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->objectName(), "frmRejectedMaterialReport");
    EXPECT_FALSE(shown(report));
    Platform::FlexGrid *g = grid(report, "flexRejectedMaterialReport");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(column(g, 1), (QStringList{"1", "2"})) << "a row whose product is missing is not listed";
    EXPECT_EQ(column(g, 8), (QStringList{"Lee", ""}));
    EXPECT_EQ(column(g, 3), (QStringList{"1", "0"})) << "a row without a person is listed";
    EXPECT_EQ(column(g, 12), (QStringList{"Customer", ""}));
    // Just the year is compared, since the rest of the text depends on the date format of the
    // desktop.
    EXPECT_TRUE(g->TextMatrix(1, 11).contains("2020")) << g->TextMatrix(1, 11).toStdString();
    EXPECT_TRUE(g->TextMatrix(2, 11).contains("1753")) << "no delivery date";
    EXPECT_EQ(g->TextMatrix(0, 11), "Delivery date");
    screenshot(report, "nonconforming_rejected_report");

    search(report, -1, 0);
    EXPECT_EQ(column(g, 1), (QStringList{"1", "2", "3"}));
    search(report, 1, -1);
    EXPECT_EQ(g->Rows(), 1) << "from after to";
    auto *product = report->findChild<QLineEdit *>("txtProduct");
    product->setProperty("Key", QStringLiteral("2"));
    search(report, -1, 0);
    EXPECT_EQ(g->Rows(), 1) << "another product";
    product->setProperty("Key", QStringLiteral("1"));
    search(report, -1, 0);
    // Four rows are the header and bookings 1, 2 and 3; booking 4 stays out for want of its
    // product.
    EXPECT_EQ(g->Rows(), 4);
    // Clear resets the filter and leaves the list.
    Testing::Click(report, "cmdClear");
    EXPECT_TRUE(product->property("Key").toString().isEmpty());
    EXPECT_EQ(g->Rows(), 4);

    // The product chooser is the product list.
    Testing::Click(report, "cmdChooseProduct");
    EXPECT_EQ(Testing::TopForm()->property("SecondryFormType").toInt(), 41);
    closeForm(Testing::TopForm());
    EXPECT_EQ(Testing::TopForm(), report);
}

// In German the days show as "05.01.2027", whose texts do not order as the
// days: a click on the delivery date's header orders the bookings by the day
// (the null date first).
TEST_P(RejectedReport, DeliveryDateHeaderSortsByTheDay)
{
    // In force before the report opens, so that the list is filled with German date texts. The
    // former locale returns when the test ends.
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // As texts these would order 05.01., 15.12., 20.01., so bookings 5, 6, 7; as days December
    // 2026 comes first, so 6, 5, 7. The two orders differ, which is what makes the check tell them
    // apart.
    booked(5, day(0, "08:00:00"), 1, 1, 1, "", "2027-01-05 00:00:00");
    booked(6, day(0, "08:00:00"), 1, 1, 1, "", "2026-12-15 09:30:00");
    booked(7, day(0, "08:00:00"), 1, 1, 1, "", "2027-01-20 00:00:00");
    QWidget *report = openFromMenu("RejectedMaterialsReport");
    ASSERT_NE(report, nullptr);
    Platform::FlexGrid *g = grid(report, "flexRejectedMaterialReport");
    ASSERT_NE(g, nullptr);
    // Before the click the bookings stand in the order of their IDs, so the order checked later
    // can come from the header alone.
    ASSERT_EQ(column(g, 1), (QStringList{"1", "2", "5", "6", "7"}));
    // A mouse click makes the header send pressed and then clicked; both are sent here in that
    // order.
    QMetaObject::invokeMethod(g->horizontalHeader(), "sectionPressed", Q_ARG(int, 11));
    QMetaObject::invokeMethod(g->horizontalHeader(), "sectionClicked", Q_ARG(int, 11));
    QApplication::processEvents();
    EXPECT_EQ(column(g, 1), (QStringList{"2", "1", "6", "5", "7"}));
    // The first two rows, the null date and 2020, are skipped. The time is shown for 09:30 and
    // left out at midnight.
    EXPECT_EQ(column(g, 11).mid(2), (QStringList{"15.12.2026 09:30:00", "05.01.2027", "20.01.2027"}));
}

// Opens both of today's bookings in turn. The second shows how the dialog presents what is
// lacking: no person, no known reason and no delivery date.
TEST_P(RejectedReport, ADoubleClickShowsTheBookingReadOnly)
{
    QWidget *report = openFromMenu("RejectedMaterialsReport");
    ASSERT_NE(report, nullptr);
    Platform::FlexGrid *g = grid(report, "flexRejectedMaterialReport");
    ASSERT_EQ(g->Rows(), 3);
    // An absent person leaves just the two blanks that join first and last name. Reason 9 appears
    // as None here, while its cell in the list is empty.
    struct {
        int row;
        const char *product, *person, *reason, *remark, *delivery;
    } const cases[] = {
        {1, "P-1  Pump", "Ann  Lee", "Customer", "dented", "2020"},
        {2, "P-1  Pump", "  ", "None", "", "1753"},
    };
    for (const auto &c : cases) {
        g->SetRow(c.row);
        emit g->DblClick();
        QApplication::processEvents();
        QWidget *view = Testing::TopForm();
        ASSERT_EQ(view->objectName(), "frmRejectedMaterialReportRow");
        EXPECT_FALSE(shown(view));
        // The button must not exist at all in the view; a hidden or disabled one would still be
        // found.
        EXPECT_EQ(view->findChild<QPushButton *>("cmdChoosePerson"), nullptr);
        EXPECT_EQ(view->findChild<QLineEdit *>("txtName")->text(), c.product);
        EXPECT_EQ(view->findChild<QLineEdit *>("txtPerson")->text(), c.person);
        auto *reason = view->findChild<QComboBox *>("cboReason");
        EXPECT_EQ(reason->currentText(), c.reason);
        EXPECT_FALSE(reason->isEnabled());
        auto *quantity = view->findChild<QLineEdit *>("txtQuantity");
        EXPECT_EQ(quantity->text(), "4");
        EXPECT_TRUE(quantity->isReadOnly());
        EXPECT_EQ(view->findChild<QPlainTextEdit *>("txtRemark")->toPlainText(), c.remark);
        EXPECT_TRUE(view->findChild<QLineEdit *>("txtDeliveryDate")->text().contains(c.delivery));
        if (c.row == 1) screenshot(view, "nonconforming_rejected_report_row");
        closeForm(view);
        ASSERT_EQ(Testing::TopForm(), report);
    }
}

// A parameterised suite runs nothing until it is instantiated, so this line is what makes the
// tests above run.
PELVARINE_BOTH_ENGINES(RejectedReport);

} // namespace
