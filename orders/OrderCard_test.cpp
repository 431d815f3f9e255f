// The order row dialog and the order card: what a row may hold, how the
// card stores an order with its rows and their rests in one action, what it
// refuses, and how a stored order is shown.

#include "orders/OrdersFixture_test.h"

#include "common/ReturnArray.h"
#include "orders/OrderData.h"
#include "orders/frmOrder.h"
#include "orders/frmOrderRow.h"
#include "shell/SaveNotice.h"
#include "core/DayTexts.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/UserInput.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>

namespace {

using namespace OrderTesting;
using MivoOrders::OrderRowEntry;

class OrderCard : public OrderTest {
protected:
    static OrderRowEntry pump(const char *quantity, QDate delivery)
    {
        OrderRowEntry row;
        row.materialId = QStringLiteral("40");
        row.materialNumber = QStringLiteral("P-40");
        row.materialName = QStringLiteral("Pump");
        row.unitType = QStringLiteral("1");
        row.unitName = QStringLiteral("pcs");
        row.quantity = QString::fromLatin1(quantity);
        row.deliveryDate = delivery;
        return row;
    }
    // Opens a new order card from nothing.
    MivoOrders::frmOrder *newCard()
    {
        auto *card = qobject_cast<MivoOrders::frmOrder *>(MivoForms::NewForm(QStringLiteral("frmOrder")));
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        card->setProperty("Action", 1);
        EXPECT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
        return card;
    }
    // A row entered through Add New and the row dialog's OK.
    void addRow(QWidget *card, const OrderRowEntry &row)
    {
        Testing::Click(card, "cmdAddNewRow");
        auto *dialog = qobject_cast<MivoOrders::frmOrderRow *>(Testing::TopForm());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(card->isEnabled());
        // The quantity typed into its box, as a person of the running locale does.
        OrderRowEntry given = row;
        given.quantity.clear();
        dialog->SetRow(given);
        Testing::Retype(dialog->findChild<QLineEdit *>("txtQuantity"), row.quantity);
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), card) << boxes().join(u'\n').toStdString();
    }
};

// The dialog's checks, in order: a product, then a quantity that is a
// number above 0 that a quantity can hold.
TEST_P(OrderCard, RowDialogRefusesWithoutProductOrPositiveQuantity)
{
    struct Case {
        const char *product, *quantity;
        QStringList keys;
    };
    const Case cases[] = {
        {"40", "2.5", {}},
        {"", "2", {"EnterName"}},
        {"40", "", {"EnterDigitQuantity"}},
        {"40", "abc", {"EnterDigitQuantity"}},
        {"40", "0", {"QuantityGreaterThanZero"}},
        {"40", "-3", {"QuantityGreaterThanZero"}},
        {"40", "1000000000000000", {"QuantityTooLarge"}},
        // The quantity's box refusal joins the row's own check in one box.
        {"", "0", {"EnterName", "QuantityGreaterThanZero"}},
    };
    for (const Case &c : cases) {
        auto *dialog = qobject_cast<MivoOrders::frmOrderRow *>(MivoForms::NewForm(QStringLiteral("frmOrderRow")));
        ASSERT_NE(dialog, nullptr);
        dialog->setProperty("Action", 1);
        OrderRowEntry row = pump(c.quantity, QDate(2026, 5, 6));
        row.quantity.clear();
        row.materialId = QString::fromLatin1(c.product);
        dialog->SetRow(row);
        ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
        // The quantity typed as the person of the running locale types it.
        Testing::Retype(dialog->findChild<QLineEdit *>("txtQuantity"), Testing::Local(c.quantity));
        MivoCommon::ClearReturnArray();
        presenter->boxes.clear(); // only what OK tells
        ok(dialog);
        QStringList shown;
        for (const auto &b : presenter->boxes) shown << b.text.split("\r\n", Qt::SkipEmptyParts);
        presenter->boxes.clear();
        EXPECT_EQ(shown, c.keys) << c.product << " / " << c.quantity;
        if (c.keys.isEmpty()) {
            // Without a taker the row goes into the return array as the older forms read it.
            const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
            ASSERT_EQ(r.UBound(1), 10);
            QStringList row;
            for (int col = 1; col <= 10; ++col) row << r(col, 1);
            // The quantity leaves the dialog canonical, whatever the desktop.
            EXPECT_EQ(row, QStringList({"40", "P-40", "0", "8", "1", "2026-05-06", "Pump", "2.5", "pcs",
                                        MivoCommon::ShortDateText(QDate(2026, 5, 6))}));
        } else {
            EXPECT_EQ(Testing::TopForm(), dialog);
            closeForm(dialog);
        }
    }
}

// A chosen product brings its unit; the quantity and the delivery date
// typed before it was chosen stay; a product without a numeric unit leaves
// the unit empty.
TEST_P(OrderCard, RowDialogTakesTheChosenProduct)
{
    auto *dialog = qobject_cast<MivoOrders::frmOrderRow *>(MivoForms::NewForm(QStringLiteral("frmOrderRow")));
    dialog->setProperty("Action", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
    EXPECT_EQ(dialog->findChild<QComboBox *>("cboType")->currentData().toInt(), 8);
    EXPECT_FALSE(dialog->findChild<QComboBox *>("cboType")->isEnabled());
    // The quantity and the delivery date typed first, as a user fills the
    // dialog from the top, then the product chosen with "=>".
    QApplication::setActiveWindow(dialog->window());
    QLineEdit *quantity = box(dialog, "txtQuantity");
    QTest::mouseClick(quantity, Qt::LeftButton);
    QTest::keyClicks(quantity, "7");
    auto *delivery = dialog->findChild<Platform::DateBox *>("dtpDeliveryDate");
    ASSERT_NE(delivery, nullptr);
    const QDate day(2026, 7, 15);
    // A click on the date's text, where the window system delivers it.
    auto *dateText = delivery->findChild<QLineEdit *>();
    ASSERT_NE(dateText, nullptr);
    QTest::mouseClick(dateText, Qt::LeftButton, {}, QPoint(dateText->width() / 2, dateText->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), delivery);
    QTest::keyClicks(delivery, "2026-07-15");
    Testing::Click(dialog, "cmdChooseMaterial");
    EXPECT_EQ(delivery->date(), day) << "the typed date is taken when the box is left";
    QWidget *chooser = Testing::TopForm();
    ASSERT_NE(chooser, dialog);
    auto *products = grid(chooser, "flexCommon");
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->Rows(), 3);
    products->SetRow(1);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), dialog);
    EXPECT_EQ(box(dialog, "txtName")->text(), "P-40   Pump");
    EXPECT_EQ(box(dialog, "txtName")->property("Tag").toString(), "40");
    EXPECT_EQ(box(dialog, "txtUnits")->property("Tag").toString(), "1");
    EXPECT_FALSE(box(dialog, "txtUnits")->text().isEmpty());
    EXPECT_EQ(box(dialog, "txtQuantity")->text(), "7");
    EXPECT_EQ(delivery->date(), day);
    screenshot(dialog, "order-row-product-chosen");
    // Closing the chooser without a choice keeps the product.
    Testing::Click(dialog, "cmdChooseMaterial");
    closeForm(Testing::TopForm());
    EXPECT_EQ(box(dialog, "txtName")->text(), "P-40   Pump");
    Testing::Click(dialog, "cmdChooseMaterial");
    grid(Testing::TopForm(), "flexCommon")->SetRow(2);
    ok(Testing::TopForm());
    EXPECT_EQ(box(dialog, "txtName")->text(), "P-41   Valve");
    EXPECT_TRUE(box(dialog, "txtUnits")->property("Tag").toString().isEmpty());
    EXPECT_TRUE(box(dialog, "txtUnits")->text().isEmpty()) << "the unit of the product chosen before goes";
    EXPECT_EQ(box(dialog, "txtQuantity")->text(), "7");
    EXPECT_EQ(delivery->date(), day);
}

// A typed quantity is read by the strict reader of the locale (no grouping,
// only the locale's decimal separator) and handed on as a plain number.
TEST(OrderQuantities, AreReadAsTypedAndHandedOnPlain)
{
    struct Case {
        QLocale locale;
        const char *typed, *key, *handed;
    };
    const QLocale german(QLocale::German, QLocale::Germany), us(QLocale::English, QLocale::UnitedStates);
    const Case cases[] = {
        {german, "1,5", "", "1.5"},
        {german, "2", "", "2"},
        // Digit grouping is no number here: refused, never stored as 1000 or 1.
        {german, "1.000", "EnterDigitQuantity", ""},
        {german, "12.5", "EnterDigitQuantity", ""},
        {us, "1,500", "EnterDigitQuantity", ""},
        {us, "0.25", "", "0.25"},
        {us, "x", "EnterDigitQuantity", ""},
        {us, "0", "QuantityGreaterThanZero", ""},
    };
    for (const Case &c : cases) {
        const Testing::ScopedLocale scoped(c.locale);
        Currency value;
        EXPECT_EQ(MivoOrders::TypedOrderQuantityRefusal(QString::fromLatin1(c.typed), value),
                  QString::fromLatin1(c.key))
            << c.typed;
        if (*c.handed) {
            EXPECT_EQ(value.toString(), QString::fromLatin1(c.handed)) << c.typed;
            // The service judges the value handed on with the same keys.
            EXPECT_EQ(MivoOrders::OrderQuantityRefusal(value.toString()), "") << c.typed;
        }
    }
}

// The quantity of an order row is read as the person of the desktop types
// it, however the person goes on from the box (Tab, OK clicked with the
// mouse, Enter): grouped or written with the other decimal separator it is
// refused with the box's own message, the focus and the selection stay in
// the box and nothing goes to the card; the locale's own way is stored.
TEST_P(OrderCard, ARowQuantityIsReadAsTheDesktopTypesIt)
{
    const struct {
        const char *locale;
        QString typed;
    } refused[] = {
        {"de_DE", "1.000"}, {"de_DE", "12.5"}, {"fr_FR", QStringLiteral("1\u202F200")}, {"C", "12,5"}, {"C", "1,000"},
    };
    using Testing::Leave;
    for (const auto &c : refused)
        for (const Leave way : {Leave::Tab, Leave::MouseOnOk, Leave::Enter}) {
            SCOPED_TRACE(std::string(c.locale) + " " + c.typed.toStdString() + " way "
                         + std::to_string(static_cast<int>(way)));
            const Testing::ScopedLocale scoped(QLocale(QString::fromLatin1(c.locale)));
            auto *dialog = qobject_cast<MivoOrders::frmOrderRow *>(MivoForms::NewForm(QStringLiteral("frmOrderRow")));
            ASSERT_NE(dialog, nullptr);
            dialog->setProperty("Action", 1);
            int handedBack = 0;
            dialog->SetHandBack([&handedBack](const OrderRowEntry &) { ++handedBack; });
            dialog->SetRow(pump("", QDate(2026, 5, 6)));
            ASSERT_TRUE(MivoForms::ShowMivoForm(dialog, nullptr, true));
            QLineEdit *quantity = box(dialog, "txtQuantity");
            Testing::Retype(quantity, c.typed);
            presenter->boxes.clear();
            Testing::LeaveBox(dialog, quantity, way);
            ASSERT_EQ(Testing::TopForm(), dialog);
            EXPECT_EQ(boxes(), QStringList{"EnterDigitQuantity"});
            EXPECT_EQ(QApplication::focusWidget(), quantity);
            EXPECT_EQ(quantity->selectedText(), c.typed) << "the refused text selected";
            EXPECT_EQ(handedBack, 0);
            closeForm(dialog);
        }
    const struct {
        const char *locale, *number, *typed;
    } taken[] = {{"de_DE", "O-DE", "12,5"}, {"C", "O-C", "12.5"}};
    for (const auto &c : taken) {
        SCOPED_TRACE(c.locale);
        const Testing::ScopedLocale scoped(QLocale(QString::fromLatin1(c.locale)));
        auto *card = newCard();
        ASSERT_NE(card, nullptr);
        box(card, "txtNumber")->setText(QString::fromLatin1(c.number));
        box(card, "txtCustomer")->setProperty("Tag", "1");
        Testing::Click(card, "cmdAddNewRow");
        auto *dialog = qobject_cast<MivoOrders::frmOrderRow *>(Testing::TopForm());
        ASSERT_NE(dialog, nullptr);
        dialog->SetRow(pump("", QDate(2026, 5, 6)));
        Testing::Type(dialog, "txtQuantity", QString::fromLatin1(c.typed), false);
        Testing::ClickOK(dialog);
        ASSERT_EQ(Testing::TopForm(), card) << boxes().join(u'|').toStdString();
        EXPECT_EQ(cells(grid(card, "flexOrder"), {7}), QStringList{QString::fromLatin1(c.typed)}) << "shown as typed";
        ok(card);
        EXPECT_TRUE(boxes().isEmpty());
        ASSERT_EQ(FormStack::Count(), 0);
    }
    EXPECT_EQ(fixedRows(QStringLiteral("SELECT Quantity") + current("CustomerOrderRow")),
              QStringList({"12.5", "12.5"}));
    EXPECT_EQ(fixedRows(QStringLiteral("SELECT RestQuantity") + current("OrderInvoice")),
              QStringList({"12.5", "12.5"}));
}

// Two rows of one product (one removed before OK is not stored): the order,
// each row at its position and each row's rests to invoice and to plan, all
// in one action; the quantities as plain numbers.
TEST_P(OrderCard, StoresTheOrderWithItsRowsAndTheirRests)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *card = newCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(box(card, "txtStatus")->property("Tag").toString(), "1");
    EXPECT_EQ(box(card, "txtStatus")->text(), "In force");
    EXPECT_EQ(card->findChild<QComboBox *>("cboDocumentType")->currentData().toInt(), 4);
    // The numbers typed into their boxes, each after a click.
    QApplication::setActiveWindow(card->window());
    QApplication::processEvents();
    for (const auto &[name, typed] : {std::pair{"txtNumber", "O-100"}, std::pair{"txtSpecialNumber", "S-7"}}) {
        QTest::mouseClick(box(card, name), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), box(card, name)) << name;
        QTest::keyClicks(box(card, name), typed);
    }
    card->findChild<QDateEdit *>("dtpOrderDate")->setDate(QDate(2026, 4, 1));
    Testing::Click(card, "cmdChooseCustomer");
    QWidget *customers = Testing::TopForm();
    ASSERT_NE(customers, card);
    grid(customers, "flexCommon")->SetRow(1);
    ok(customers);
    ASSERT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(box(card, "txtCustomer")->text(), "C-1   Acme");

    addRow(card, pump("1,5", QDate(2026, 5, 2)));
    addRow(card, pump("9", QDate(2026, 5, 3)));
    addRow(card, pump("4", QDate(2026, 5, 4)));
    auto *lines = grid(card, "flexOrder");
    ASSERT_EQ(lines->Rows(), 4);
    EXPECT_EQ(cells(lines, {0, 2, 5, 6, 7}),
              QStringList({"P-40|0|2026-05-02|Pump|1,5", "P-40|0|2026-05-03|Pump|9", "P-40|0|2026-05-04|Pump|4"}));
    lines->SetRow(2);
    Testing::Click(card, "cmdDeleteRow");
    ASSERT_EQ(lines->Rows(), 3);
    screenshot(card, "order_card");
    // OK clicked: stored, and said so on the status bar.
    MivoForms::ClearSaveNotice();
    tellInEnglish();
    Testing::ClickOK(card);
    tellKeys();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(MivoForms::LastSaveNotice().toStdString(), "The customer order O-100 was saved with 2 row(s).");
    for (const auto &r : presenter->reports) ADD_FAILURE() << r.text.toStdString();
    EXPECT_EQ(FormStack::Count(), 0) << Testing::TopForm()->objectName().toStdString();
    QLocale::setDefault(QLocale::c());

    EXPECT_EQ(rows(QStringLiteral("SELECT Number, SpecialNumber, DocumentType, Status, CustomerID, OrderDate")
                   + current("CustomerOrder")),
              QStringList({"O-100|S-7|4|1|1|2026-04-01 00:00:00"}));
    const QString order = rows(QStringLiteral("SELECT ObjectID") + current("CustomerOrder")).value(0);
    EXPECT_EQ(fixedRows(QStringLiteral("SELECT CustomerOrderID, MaterialID, MaterialType, UnitType, Quantity, "
                                       "DeliveryDate, MaterialOrder")
                        + current("CustomerOrderRow") + QStringLiteral(" ORDER BY MaterialOrder")),
              QStringList({order + "|40|8|1|1.5|2026-05-02 00:00:00|1", order + "|40|8|1|4|2026-05-04 00:00:00|2"}));
    // The rests start at the row's quantity; no change yet, dated with the order.
    const QString stored = rows(QStringLiteral("SELECT ObjectDate") + current("CustomerOrder")).value(0);
    for (const char *rest : {"OrderInvoice", "OrderPlanning"})
        EXPECT_EQ(fixedRows(QStringLiteral("SELECT CustomerOrderRow.MaterialOrder, r.TotalQuantity, r.RestQuantity, "
                                           "r.Quantity, r.StoreDate FROM ")
                            + rest
                            + QStringLiteral(" r INNER JOIN CustomerOrderRow ON CustomerOrderRow.ObjectID = "
                                             "r.CustomerOrderRowID WHERE r.ObjectEndDate = '9999-12-31 23:59:59' "
                                             "ORDER BY CustomerOrderRow.MaterialOrder")),
                  QStringList({"1|1.5|1.5|1.5|" + stored, "2|4|4|4|" + stored}))
            << rest;
    EXPECT_EQ(rows(QStringLiteral("SELECT OutgoingInvoiceRowID") + current("OrderInvoice")), QStringList({"0", "0"}));
}

// OK refuses an order without a number, without a customer (the lists find
// an order through its customer) and with a row whose quantity is not above
// 0, and writes nothing.
TEST_P(OrderCard, RefusesWithoutNumberCustomerOrPositiveQuantities)
{
    struct Case {
        const char *number;
        bool customer;
        const char *quantity;
        QStringList keys;
    };
    const Case cases[] = {
        {"", true, "2", {"EnterNumber"}},
        {"O-1", false, "2", {"ChooseCustomer"}},
        {"O-1", true, "0", {"QuantityGreaterThanZero"}},
        {"O-1", true, "-1", {"QuantityGreaterThanZero"}},
        {"", false, "0", {"EnterNumber", "ChooseCustomer", "QuantityGreaterThanZero"}},
    };
    for (const Case &c : cases) {
        auto *card = newCard();
        ASSERT_NE(card, nullptr);
        box(card, "txtNumber")->setText(QString::fromLatin1(c.number));
        if (c.customer) box(card, "txtCustomer")->setProperty("Tag", "1");
        // A row as an older caller might hand it over, past the dialog's check.
        card->TakeRow(pump(c.quantity, QDate(2026, 5, 2)));
        ok(card);
        QStringList shown;
        for (const auto &b : presenter->boxes) shown << b.text.split("\r\n", Qt::SkipEmptyParts);
        presenter->boxes.clear();
        EXPECT_EQ(shown, c.keys) << c.number << " / " << c.quantity;
        EXPECT_EQ(Testing::TopForm(), card);
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM CustomerOrder")), QStringList({"0"}));
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM OrderPlanning")), QStringList({"0"}));
    }
    // One blank is a number.
    auto *card = newCard();
    box(card, "txtNumber")->setText(" ");
    box(card, "txtCustomer")->setProperty("Tag", "2");
    ok(card);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT Number, CustomerID") + current("CustomerOrder")), QStringList({" |2"}));
}

// A stored row of 2,5 shows in the card's grid and in its dialog as the
// person of each locale reads it.
TEST_P(OrderCard, AStoredQuantityOfAPartIsShownInTheLocalesForm)
{
    order(7, "O-7", 2, "2026-03-01 00:00:00", "SP");
    orderRow(71, 7, 41, "2026-06-02 00:00:00", 1);
    ASSERT_TRUE(direct->execute("UPDATE CustomerOrderRow SET Quantity = 2.5"));
    for (const QLocale &locale : {QLocale::c(), QLocale(QStringLiteral("de_DE"))}) {
        SCOPED_TRACE(locale.name().toStdString());
        const Testing::ScopedLocale scoped(locale);
        auto *card = MivoForms::NewForm(QStringLiteral("frmOrder"));
        card->setProperty("ID", "7");
        card->setProperty("Action", 4);
        ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
        auto *rowsGrid = grid(card, "flexOrder");
        ASSERT_EQ(rowsGrid->Rows(), 2);
        EXPECT_EQ(rowsGrid->TextMatrix(1, 7), Testing::Local("2.5"));
        rowsGrid->SetRow(1);
        emit rowsGrid->DblClick();
        QApplication::processEvents();
        QWidget *dialog = Testing::TopForm();
        ASSERT_EQ(dialog->objectName(), "frmOrderRow");
        EXPECT_EQ(box(dialog, "txtQuantity")->text(), Testing::Local("2.5"));
        closeForm(dialog);
        closeForm(card);
    }
}

// A stored order is shown locked and without OK, its rows by position with
// their unit caption and delivery date; a double click shows a row in the
// dialog without OK.
TEST_P(OrderCard, ShowsAStoredOrder)
{
    // Stored rows show their delivery day as rows taken from the row dialog
    // do: in the desktop's format, here not the stored one.
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    order(7, "O-7", 2, "2026-03-01 00:00:00", "SP");
    orderRow(71, 7, 41, "2026-06-02 00:00:00", 2);
    orderRow(72, 7, 40, "2026-06-01 00:00:00", 1);
    auto *card = MivoForms::NewForm(QStringLiteral("frmOrder"));
    card->setProperty("ID", "7");
    card->setProperty("Action", 4);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    EXPECT_EQ(box(card, "txtNumber")->text(), "O-7");
    EXPECT_TRUE(box(card, "txtNumber")->isReadOnly());
    EXPECT_EQ(box(card, "txtSpecialNumber")->text(), "SP");
    EXPECT_EQ(box(card, "txtCustomer")->text(), "C-2   Brill");
    EXPECT_EQ(card->findChild<QDateEdit *>("dtpOrderDate")->date(), QDate(2026, 3, 1));
    for (const char *name : {"cmdAddNewRow", "cmdDeleteRow", "cmdChooseCustomer"})
        EXPECT_FALSE(card->findChild<QPushButton *>(name)->isEnabled()) << name;
    EXPECT_FALSE(card->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
    auto *rowsGrid = grid(card, "flexOrder");
    EXPECT_EQ(cells(rowsGrid, {0, 1, 2, 3, 6, 7, 9}),
              QStringList({"P-40|40|72|8|Pump|3|01.06.2026", "P-41|41|71|8|Valve|3|02.06.2026"}));
    EXPECT_FALSE(rowsGrid->TextMatrix(1, 8).isEmpty());
    rowsGrid->SetRow(2);
    emit rowsGrid->DblClick();
    QApplication::processEvents();
    QWidget *dialog = Testing::TopForm();
    ASSERT_EQ(dialog->objectName(), "frmOrderRow");
    EXPECT_EQ(box(dialog, "txtName")->text(), "P-41   Valve");
    EXPECT_EQ(box(dialog, "txtQuantity")->text(), "3");
    EXPECT_TRUE(box(dialog, "txtQuantity")->isReadOnly());
    EXPECT_EQ(dialog->findChild<QDateEdit *>("dtpDeliveryDate")->date(), QDate(2026, 6, 2));
    closeForm(dialog);
    EXPECT_EQ(Testing::TopForm(), card);
    EXPECT_EQ(rowsGrid->Rows(), 3);
}

PELVARINE_BOTH_ENGINES(OrderCard);

} // namespace
