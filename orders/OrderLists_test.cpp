// The order and order-row lists (searches, chooser answers, the order card
// they open) and the export shipments (list and card: add, change, view).

#include "core/DayTexts.h"
#include "orders/OrdersFixture_test.h"

#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "orders/OrderData.h"
#include "testing/OpenFromMenu.h"
#include "testing/ScopedLocale.h"
#include "testing/UserInput.h"
#include "testing/WorkAreaFit.h"

#include <QLocale>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>

namespace {

QString Shown(const QDate &day) { return MivoCommon::ShortDateText(day); } // the regional short date, its year in full

using namespace OrderTesting;

class OrderLists : public OrderTest {
protected:
    // Orders 1 (C-1, rows due 5 and 6 June of P-40 and 9 June of P-41 as a
    // sub-module), 2 (C-2, a row due 7 June of P-41), 3 (no customer, due
    // 5 June) and 4 ("O-4'", due 5 June).
    void orders()
    {
        order(1, "O-1", 1, "2026-05-01 00:00:00", "X-1");
        orderRow(11, 1, 40, "2026-06-05 00:00:00", 1);
        orderRow(12, 1, 40, "2026-06-06 00:00:00", 2);
        orderRow(13, 1, 41, "2026-06-09 00:00:00", 3, 10);
        order(2, "O-2", 2, "2026-05-02 00:00:00", "X-2");
        orderRow(21, 2, 41, "2026-06-07 00:00:00", 1);
        order(3, "O-3", 0, "2026-05-03 00:00:00");
        orderRow(31, 3, 40, "2026-06-05 00:00:00", 1);
        order(4, "O-4'", 1, "2026-05-04 00:00:00");
        orderRow(41, 4, 40, "2026-06-05 00:00:00", 1);
    }
    QStringList listed(const MivoForms::ListQuery &query, int column = 0)
    {
        Db::Recordset rs;
        EXPECT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, query.tables, query.sql,
                                               MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs, query.params));
        QStringList out;
        for (rs.moveFirst(); rs.isOpen() && !rs.eof(); rs.moveNext()) out << rs.value(column).toString();
        return out;
    }
    static void range(QWidget *list, QDate from, QDate to)
    {
        list->findChild<QDateEdit *>("dtpFromDate")->setDate(from);
        list->findChild<QDateEdit *>("dtpToDate")->setDate(to);
    }
    // The list shown and searched for the delivery days from..to; nullptr
    // (a failure) when it does not show.
    QWidget *searched(const char *form, QDate from, QDate to)
    {
        QWidget *list = MivoForms::NewForm(QString::fromLatin1(form));
        const bool shown = MivoForms::ShowMivoForm(list, nullptr, true);
        EXPECT_TRUE(shown) << form;
        if (!shown) return nullptr;
        range(list, from, to);
        Testing::Click(list, "cmdSearch");
        return list;
    }
    static QStringList returned()
    {
        const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
        QStringList out;
        for (int c = 1; c <= r.UBound(1); ++c) out << r(c, 1);
        return out;
    }
};

// The searches of both lists: the delivery dates of the rows (both days
// included), number patterns, a product of type 8; an order is listed once
// in the order list and once per matching row in the row list; an order
// without a customer is in neither.
TEST_P(OrderLists, SearchByRowDatesNumbersAndProduct)
{
    orders();
    using MivoOrders::OrderSearch;
    struct Case {
        const char *name;
        OrderSearch search;
        QStringList orders, rows;
    };
    const QDate d5(2026, 6, 5), d6(2026, 6, 6), d7(2026, 6, 7), d9(2026, 6, 9);
    const Case cases[] = {
        {"one day", {d5, d5, {}, {}, {}}, {"O-1", "O-4'"}, {"11", "41"}},
        {"range", {d5, d9, {}, {}, {}}, {"O-1", "O-2", "O-4'"}, {"11", "12", "13", "21", "41"}},
        {"from after to", {d7, d5, {}, {}, {}}, {}, {}},
        {"number as typed", {d5, d9, "O-", {}, {}}, {}, {}},
        {"number pattern", {d5, d9, "O-_", {}, {}}, {"O-1", "O-2"}, {"11", "12", "13", "21"}},
        {"apostrophe", {d5, d9, "O-4'", {}, {}}, {"O-4'"}, {"41"}},
        {"special number", {d5, d9, {}, "X-2", {}}, {"O-2"}, {"21"}},
        {"product of type 8", {d5, d9, {}, {}, "41"}, {"O-2"}, {"21"}},
        {"product", {d6, d6, {}, {}, "40"}, {"O-1"}, {"12"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(listed(MivoOrders::OrderListQuery(c.search)), c.orders) << c.name;
        // The rows of one order come in no fixed order.
        QStringList found = listed(MivoOrders::OrderRowListQuery(c.search), 1);
        found.sort();
        EXPECT_EQ(found, c.rows) << c.name;
    }
}

// Among many orders of other periods both lists find a period's rows by
// their delivery date (on SQLite: not by reading every current row), and
// list what they listed before.
TEST_P(OrderLists, APeriodsRowsAreFoundByTheirDeliveryDate)
{
    orders();
    const bool pg = GetParam() == Db::Engine::Postgres;
    auto conn = install->connectMain();
    const QString day = pg ? QStringLiteral("(DATE '2024-01-01' + (i % 730))::timestamp")
                           : QStringLiteral("datetime('2024-01-01', '+' || (i % 730) || ' days')");
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                          "3000) ");
    ASSERT_TRUE(conn->beginTransaction());
    ASSERT_TRUE(conn->execute(
        QStringLiteral("INSERT INTO CustomerOrder (ObjectID, ObjectDate, ObjectEndDate, "
                       "ObjectUser, Number, CustomerID, OrderDate, Status, DocumentType) ")
        + series
        + QStringLiteral("SELECT 100 + i, '%1', '%2', 1, 'M-' || i, 1 + i % 2, %3, 1, 4 FROM n").arg(From, Open, day)))
        << qPrintable(conn->lastError());
    ASSERT_TRUE(conn->execute(QStringLiteral("INSERT INTO CustomerOrderRow (ObjectID, ObjectDate, ObjectEndDate, "
                                             "ObjectUser, CustomerOrderID, MaterialID, MaterialType, UnitType, "
                                             "Quantity, DeliveryDate, MaterialOrder) ")
                              + series
                              + QStringLiteral("SELECT 1000 + i, '%1', '%2', 1, 100 + i, 40 + i % 2, 8, 1, 3, %3, 1 "
                                               "FROM n")
                                    .arg(From, Open, day)))
        << qPrintable(conn->lastError());
    ASSERT_TRUE(conn->commit());
    ASSERT_TRUE(MivoDataBase::RefreshStatistics(*conn));

    const MivoOrders::OrderSearch search{QDate(2026, 6, 5), QDate(2026, 6, 9), {}, {}, {}};
    EXPECT_EQ(listed(MivoOrders::OrderListQuery(search)), QStringList({"O-1", "O-2", "O-4'"}));
    QStringList rows = listed(MivoOrders::OrderRowListQuery(search), 1);
    rows.sort();
    EXPECT_EQ(rows, QStringList({"11", "12", "13", "21", "41"}));
    rows = listed(MivoOrders::OrderRowListQuery({QDate(2024, 1, 2), QDate(2024, 1, 2), {}, {}, {}}), 1);
    rows.sort();
    EXPECT_EQ(rows, QStringList({"1001", "1731", "2461", "3191", "3921"}));
    if (pg) return; // the server finds them by the dates already

    for (const MivoForms::ListQuery &query :
         {MivoOrders::OrderListQuery(search), MivoOrders::OrderRowListQuery(search)}) {
        QString text;
        QVariantList values;
        ASSERT_TRUE(MivoDataBase::DatedReadText(MivoDataBase::MainIndex, query.tables, query.sql,
                                                MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, query.params, text,
                                                values));
        Db::Recordset plan;
        ASSERT_TRUE(conn->query(QStringLiteral("EXPLAIN QUERY PLAN ") + text, plan, values))
            << qPrintable(conn->lastError());
        QStringList rowsRead;
        for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
            const QString step = plan.value(QStringLiteral("detail")).toString();
            if (step.contains(QLatin1String(" CustomerOrderRow "))) rowsRead << step;
        }
        ASSERT_EQ(rowsRead.size(), 1) << qPrintable(rowsRead.join(QLatin1String(" | ")));
        EXPECT_TRUE(rowsRead.first().contains(QLatin1String("DeliveryDate>?"))) << qPrintable(rowsRead.first());
    }
}

// As choosers both lists hand back the selected row: the key first, then
// the grid's other columns in order.
TEST_P(OrderLists, ChoosersHandBackTheirColumns)
{
    orders();
    QWidget *list = searched("frmOrders", QDate(2026, 6, 5), QDate(2026, 6, 9));
    ASSERT_NE(list, nullptr);
    auto *g = grid(list, "flexCommon");
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->TextMatrix(0, 6), "Order date");
    screenshot(list, "order_list");
    g->SetRow(1);
    MivoCommon::ClearReturnArray();
    ok(list);
    EXPECT_EQ(returned(), QStringList({"1", "O-1", "1", "X-1", "C-1", "Acme", Shown(QDate(2026, 5, 1))}));

    QWidget *rowsList = MivoForms::NewForm(QStringLiteral("frmOrderRows"));
    ASSERT_TRUE(MivoForms::ShowMivoForm(rowsList, nullptr, true));
    EXPECT_EQ(rowsList->findChild<QWidget *>("cmdAddNew"), nullptr);
    range(rowsList, QDate(2026, 6, 7), QDate(2026, 6, 7));
    Testing::Click(rowsList, "cmdSearch");
    ASSERT_EQ(grid(rowsList, "flexCommon")->Rows(), 2);
    MivoCommon::ClearReturnArray();
    ok(rowsList);
    EXPECT_EQ(returned(), QStringList({"21", "O-2", "2", "2", "41", "8", "X-2", "P-41", "Valve", "C-2", "Brill",
                                       Shown(QDate(2026, 5, 2)), Shown(QDate(2026, 6, 7))}));
    // With no row listed OK says so and keeps the list.
    rowsList = MivoForms::NewForm(QStringLiteral("frmOrderRows"));
    ASSERT_TRUE(MivoForms::ShowMivoForm(rowsList, nullptr, true));
    ok(rowsList);
    EXPECT_EQ(boxes(), QStringList({"ChooseOrder"}));
    EXPECT_EQ(Testing::TopForm(), rowsList);
}

// Both lists find orders by their rows' delivery days, which the order list
// does not show beside its order date: the range is captioned as the
// delivery days, so orders of May are listed for a range in June. Each list
// fits the work area of a 1024 x 768 window.
TEST_P(OrderLists, TheRangeIsCaptionedAsTheDeliveryDaysItSearches)
{
    orders();
    const struct {
        const char *form;
        int rows, orderDate;
    } cases[] = {{"frmOrders", 3, 6}, {"frmOrderRows", 5, 11}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        QWidget *list = searched(c.form, QDate(2026, 6, 5), QDate(2026, 6, 9));
        ASSERT_NE(list, nullptr);
        auto *g = grid(list, "flexCommon");
        ASSERT_EQ(g->Rows(), c.rows + 1);
        EXPECT_EQ(g->TextMatrix(0, c.orderDate), "Order date");
        EXPECT_EQ(g->TextMatrix(1, c.orderDate), Shown(QDate(2026, 5, 1))) << "an order day outside the range";
        EXPECT_EQ(list->findChild<QLabel *>("lblFromDate")->text(), "Delivery from");
        EXPECT_EQ(list->findChild<QLabel *>("lblToDate")->text(), "Delivery to");
        EXPECT_EQ(Testing::UnfitAt(list), "");
        list->grab().save(QCoreApplication::applicationDirPath() + "/" + c.form + "_delivery_range.png");
        closeForm(list);
    }
}

// In German the days show as "05.01.2027", whose texts do not order as the
// days: a click on a date header of the order lists and the export list
// orders the rows by the day (a time included), and as a chooser a row still
// hands back its day as shown.
TEST_P(OrderLists, DateHeadersSortByTheDay)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    order(5, "O-5", 1, "2027-01-05 00:00:00");
    orderRow(51, 5, 40, "2027-01-06 00:00:00", 1);
    order(6, "O-6", 2, "2026-12-15 09:30:00");
    orderRow(61, 6, 40, "2027-01-21 00:00:00", 1);
    order(7, "O-7", 1, "2027-01-20 00:00:00");
    orderRow(71, 7, 41, "2026-12-16 00:00:00", 1);
    insertRow("Export", 5, From, Open, "Number, ExportDate", {"E-5", "2027-01-05 00:00:00"});
    insertRow("Export", 6, From, Open, "Number, ExportDate", {"E-6", "2026-12-15 09:30:00"});
    insertRow("Export", 7, From, Open, "Number, ExportDate", {"E-7", "2027-01-20 00:00:00"});
    const struct {
        const char *what, *form;
        int column;
        QStringList listed, byDay;
        QString shown;
    } cases[] = {
        {"orders by the order date",
         "frmOrders",
         6,
         {"O-5", "O-6", "O-7"},
         {"O-6", "O-5", "O-7"},
         "15.12.2026 09:30:00"},
        {"rows by the order date",
         "frmOrderRows",
         11,
         {"O-5", "O-6", "O-7"},
         {"O-6", "O-5", "O-7"},
         "15.12.2026 09:30:00"},
        {"rows by the delivery date", "frmOrderRows", 12, {"O-5", "O-6", "O-7"}, {"O-7", "O-5", "O-6"}, "16.12.2026"},
        {"exports by the export date",
         "frmExports",
         2,
         {"E-5", "E-6", "E-7"},
         {"E-6", "E-5", "E-7"},
         "15.12.2026 09:30:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *list = searched(c.form, QDate(2026, 12, 1), QDate(2027, 1, 31));
        ASSERT_NE(list, nullptr);
        auto *g = grid(list, "flexCommon");
        ASSERT_EQ(cells(g, {0}), c.listed);
        QMetaObject::invokeMethod(g->horizontalHeader(), "sectionPressed", Q_ARG(int, c.column));
        QMetaObject::invokeMethod(g->horizontalHeader(), "sectionClicked", Q_ARG(int, c.column));
        QApplication::processEvents();
        EXPECT_EQ(cells(g, {0}), c.byDay);
        g->SetRow(1);
        MivoCommon::ClearReturnArray();
        ok(list);
        // The key first, then the other columns: the date's column at its own number.
        const QStringList back = returned();
        ASSERT_GT(back.size(), c.column);
        EXPECT_EQ(back[c.column], c.shown);
    }
}

// An order or a shipment added from its list whose search does not find it
// (another number; an order without rows, which no search finds) is listed
// all the same and selected; the search stays as typed.
TEST_P(OrderLists, ARecordAddedFromTheListIsShownAndSelectedThoughTheSearchHidesIt)
{
    const QString today = MivoDataBase::GetServerDate(true).date().toString("yyyy-MM-dd 00:00:00");
    order(1, "O-1", 1, "2026-05-01 00:00:00");
    orderRow(11, 1, 40, today.toLatin1().constData(), 1);
    insertRow("Export", 1, From, Open, "Number, ExportDate", {"E-1", today});
    struct Case {
        const char *what, *command, *card, *pattern, *number, *table;
        QStringList found;
        std::function<void(QWidget *)> fill;
    };
    const Case cases[] = {
        {"order",
         "Orders",
         "frmOrder",
         "O-%",
         "N-1",
         "CustomerOrder",
         {"O-1"},
         [this](QWidget *card) {
             Testing::Click(card, "cmdChooseCustomer");
             QWidget *customers = Testing::TopForm();
             ASSERT_NE(customers, card);
             Testing::ClickOK(customers);
             ASSERT_EQ(Testing::TopForm(), card);
             EXPECT_FALSE(box(card, "txtCustomer")->text().isEmpty());
         }},
        {"shipment", "Export", "frmExport", "E-%", "X-1", "Export", {"E-1"}, [](QWidget *) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *list = Testing::OpenFromMenu(QString::fromLatin1(c.command));
        ASSERT_NE(list, nullptr);
        auto *g = grid(list, "flexCommon");
        Testing::ClickAndType(list, "txtNumber", c.pattern);
        Testing::Click(list, "cmdSearch");
        ASSERT_EQ(Testing::Column(g, 0), c.found);

        Testing::Click(list, "cmdAddNew");
        QWidget *card = Testing::TopForm();
        ASSERT_EQ(card->objectName(), c.card);
        Testing::ClickAndType(card, "txtNumber", c.number);
        c.fill(card);
        if (HasFatalFailure()) return;
        Testing::ClickOK(card);
        ASSERT_EQ(Testing::TopForm(), list) << boxes().join('|').toStdString();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();

        EXPECT_EQ(Testing::Column(g, 0), c.found + QStringList{c.number});
        EXPECT_EQ(Testing::SelectedText(g, 0), c.number);
        EXPECT_EQ(Testing::SelectedText(g, 1),
                  rows("SELECT ObjectID" + current(c.table) + " AND Number = '" + c.number + "'").value(0));
        EXPECT_EQ(box(list, "txtNumber")->text(), c.pattern);
        screenshot(list, QStringLiteral("%1_list_added_hidden_by_search").arg(c.what));
        closeForm(list);
    }
}

// Preview on an order row views the order that holds it; closing the card
// loads the list again.
TEST_P(OrderLists, PreviewOfARowViewsItsOrder)
{
    orders();
    QWidget *rowsList = MivoForms::NewForm(QStringLiteral("frmOrderRows"));
    ASSERT_TRUE(MivoForms::ShowMivoForm(rowsList, nullptr, true));
    Testing::Click(rowsList, "cmdView");
    EXPECT_EQ(boxes(), QStringList({"ChooseOrder"}));
    range(rowsList, QDate(2026, 6, 9), QDate(2026, 6, 9));
    Testing::Click(rowsList, "cmdSearch");
    Testing::Click(rowsList, "cmdView");
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmOrder");
    EXPECT_EQ(card->property("ID").toString(), "1");
    EXPECT_EQ(card->property("Action").toInt(), 4);
    EXPECT_EQ(box(card, "txtNumber")->text(), "O-1");
    closeForm(card);
    EXPECT_EQ(Testing::TopForm(), rowsList);
}

// The export list from the menu: today's shipments; a shipment added with
// two invoices chosen from the outgoing invoice list (one chosen twice is
// refused); changed (an invoice removed and chosen again, the number); viewed.
TEST_P(OrderLists, ExportShipmentsAreAddedChangedAndViewed)
{
    const QString today = MivoDataBase::GetServerDate(true).date().toString("yyyy-MM-dd");
    for (int i = 1; i <= 2; ++i)
        insertRow("OutgoingInvoice", 800 + i, From, Open, "Number, InvoiceDate, StoreDate, CustomerID, InvoiceStatus",
                  {QStringLiteral("F-%1").arg(i), today + " 00:00:00", From, 1, 1});
    insertRow("Export", 1, From, Open, "Number, ExportDate", {"E-old", "2020-01-01 00:00:00"});

    QWidget *list = Testing::OpenFromMenu(QStringLiteral("Export"));
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(grid(list, "flexCommon")->Rows(), 1) << "only today's shipments";
    Testing::Click(list, "cmdAddNew");
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmExport");
    box(card, "txtNumber")->setText("E-1");
    auto choose = [&](int row) {
        Testing::Click(card, "cmdAddNewInvoice");
        QWidget *invoices = Testing::TopForm();
        ASSERT_EQ(invoices->objectName(), "frmInvoices");
        auto *g = grid(invoices, "flexCommon");
        ASSERT_EQ(g->Rows(), 3);
        g->SetRow(row);
        ok(invoices);
        ASSERT_EQ(Testing::TopForm(), card);
    };
    choose(1);
    choose(2);
    choose(1);
    EXPECT_EQ(boxes(), QStringList({"ExistingInvoice"}));
    auto *invoices = grid(card, "flexInvoice");
    EXPECT_EQ(cells(invoices, {0, 1, 2}), QStringList({"F-1|801|", "F-2|802|"}));
    screenshot(card, "export_card");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    auto *g = grid(list, "flexCommon");
    ASSERT_EQ(g->Rows(), 2) << "the list loads again";
    // The list shows the day in the desktop's format.
    EXPECT_EQ(cells(g, {0, 2}), QStringList({"E-1|" + Shown(MivoDataBase::GetServerDate(true).date())}));
    const QString id = g->TextMatrix(1, 1);
    EXPECT_EQ(rows("SELECT ExportID, InvoiceID" + current("ExportInvoice") + " ORDER BY InvoiceID"),
              QStringList({id + "|801", id + "|802"}));
    const QStringList links = rows("SELECT ObjectID" + current("ExportInvoice") + " ORDER BY InvoiceID");

    // Changed: F-1 removed and chosen again, F-2 kept, the number changed.
    g->SetRow(1);
    Testing::Click(list, "cmdUpdate");
    card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmExport");
    invoices = grid(card, "flexInvoice");
    ASSERT_EQ(invoices->Rows(), 3) << cells(invoices, {0, 1, 2, 3, 4, 5}).join(u'\n').toStdString();
    // Stored invoices and one chosen again show their day alike, in the desktop's format.
    const QString day = Shown(MivoDataBase::GetServerDate(true).date());
    EXPECT_EQ(cells(invoices, {0, 5}), QStringList({"F-1|" + day, "F-2|" + day}));
    invoices->SetRow(1);
    Testing::Click(card, "cmdDeleteInvoice");
    choose(1);
    EXPECT_EQ(cells(invoices, {0, 5}), QStringList({"F-2|" + day, "F-1|" + day}));
    box(card, "txtNumber")->setText("E-2");
    ok(card);
    ASSERT_EQ(Testing::TopForm(), list);
    EXPECT_EQ(rows("SELECT Number" + current("Export") + " AND ObjectID = " + id), QStringList({"E-2"}));
    const QStringList now = rows("SELECT ObjectID, InvoiceID" + current("ExportInvoice") + " ORDER BY InvoiceID");
    ASSERT_EQ(now.size(), 2);
    EXPECT_NE(now[0], links[0] + "|801") << "the old link is closed, a new one written";
    EXPECT_EQ(now[1], links[1] + "|802") << "a kept link is not written";
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OutgoingInvoice"), QStringList({"2"}));

    // Viewed: locked; an invoice opens in the invoice card and the working
    // date is back afterwards. (Read within the second of the change, the
    // closed link would still be seen beside the new one.)
    QTest::qWait(1100);
    Testing::Click(list, "cmdView");
    card = Testing::TopForm();
    EXPECT_TRUE(box(card, "txtNumber")->isReadOnly());
    EXPECT_FALSE(card->findChild<QWidget *>("cmdAddNewInvoice")->isEnabled());
    invoices = grid(card, "flexInvoice");
    ASSERT_EQ(invoices->Rows(), 3) << cells(invoices, {0, 1, 2, 3}).join(u'\n').toStdString();
    invoices->SetRow(1);
    emit invoices->DblClick();
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmInvoice");
    EXPECT_EQ(box(Testing::TopForm(), "txtNumber")->text(), "F-1");
    EXPECT_EQ(MivoDataBase::GetViewDate(), MivoCommon::EmptyDate());
}

// An invoice just chosen in the card is viewed as it stands now, also when
// it was stored later on its invoice day (as of that day's start it did not
// exist yet). Today's invoice, for the list to choose from shows today's:
// stored a minute ago, though not before today's first second, at any hour.
TEST_P(OrderLists, AnInvoiceChosenInTheCardIsViewedAsItStandsNow)
{
    const QTime dayStarted(0, 0, 1);
    while (MivoDataBase::GetServerDate(false).time() <= dayStarted) QTest::qWait(200);
    const QDateTime now = MivoDataBase::GetServerDate(false);
    const QDateTime stored = std::max(now.addSecs(-60), QDateTime(now.date(), dayStarted));
    const QString at = stored.toString("yyyy-MM-dd HH:mm:ss");
    insertRow("OutgoingInvoice", 801, at, Open, "Number, InvoiceDate, StoreDate, CustomerID, InvoiceStatus",
              {"F-1", stored.date().toString("yyyy-MM-dd") + " 00:00:00", at, 1, 1});
    QWidget *card = MivoForms::NewForm(QStringLiteral("frmExport"));
    card->setProperty("Action", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    Testing::Click(card, "cmdAddNewInvoice");
    ok(Testing::TopForm());
    auto *invoices = grid(card, "flexInvoice");
    ASSERT_EQ(invoices->Rows(), 2);
    invoices->SetRow(1);
    emit invoices->DblClick();
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmInvoice");
    EXPECT_EQ(box(Testing::TopForm(), "txtNumber")->text(), "F-1");
}

PELVARINE_BOTH_ENGINES(OrderLists);

} // namespace
