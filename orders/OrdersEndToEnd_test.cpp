// An order from entry to use: entered in the order card, offered to and
// allocated by an outgoing invoice row of its customer (its rest falls),
// and named by a stock issue through the order-row chooser.

#include "orders/OrdersFixture_test.h"

#include "common/ReturnArray.h"
#include "database/CurrentUser.h"
#include "invoices/InvoiceData.h"
#include "invoices/frmInvoiceRow.h"
#include "orders/OrderData.h"
#include "orders/frmOrderRow.h"
#include "shell/MenuDispatcher.h"
#include "testing/ChosenMaterial.h"

#include <QDateEdit>

namespace {

using namespace OrderTesting;

// Adds nothing to the fixture; the name of its own lets this test be instantiated separately for
// the database engines.
class OrderRoad : public OrderTest {};

// The steps build on each other: the IDs read after the order is saved are what the invoice
// allocates and what the stock issue must finally name.
TEST_P(OrderRoad, AnOrderIsInvoicedAndNamedByAStockIssue)
{
    articleInStock();
    insertRow("MivoUserPermissions", 900, From, Open, "MivoUserID, PermissionType, PermissionEnable", {900, 1, true});
    // Fifty pumps in lot L900, the lot the invoice below draws on by its ID 900.
    insertRow("ReadyProduction", 900, From, Open,
              "MaterialID, MaterialType, LotNumber, TotalQuantity, RestQuantity, Quantity, OutgoingInvoiceRowID",
              {40, 8, "L900", "50", "50", "50", 0});
    // The user ID matches the MivoUserID of the permission row above and of the menu row added
    // later.
    MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("clerk"));

    // The order: 10 pumps for Acme, due on 2 June.
    QWidget *card = MivoForms::NewForm(QStringLiteral("frmOrder"));
    card->setProperty("Action", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(card, nullptr, true));
    box(card, "txtNumber")->setText("O-77");
    // The customer's ID travels in the Tag property of the box, so the test sets it directly; 1 is
    // Acme.
    box(card, "txtCustomer")->setProperty("Tag", "1");
    Testing::Click(card, "cmdAddNewRow");
    auto *dialog = qobject_cast<MivoOrders::frmOrderRow *>(Testing::TopForm());
    ASSERT_NE(dialog, nullptr);
    MivoOrders::OrderRowEntry row;
    row.materialId = "40";
    row.materialNumber = "P-40";
    row.materialName = "Pump";
    row.unitType = "1";
    row.quantity = "10";
    row.deliveryDate = QDate(2026, 6, 2);
    dialog->SetRow(row);
    // The row dialog closes before the card, so that the order already has its row when the card
    // is saved.
    ok(dialog);
    ok(card);
    ASSERT_EQ(FormStack::Count(), 0) << boxes().join(u'\n').toStdString();
    // Both IDs are created by the save, so they are read back; value(0) gives an empty string if
    // no row was found.
    const QString orderRow = rows("SELECT ObjectID" + current("CustomerOrderRow")).value(0);
    const QString orderInvoice = rows("SELECT ObjectID" + current("OrderInvoice")).value(0);

    // The outgoing invoice row of Acme's pumps offers it.
    auto *invoiceRow = qobject_cast<MivoInvoices::frmInvoiceRow *>(MivoForms::NewForm(QStringLiteral("frmInvoiceRow")));
    ASSERT_NE(invoiceRow, nullptr);
    invoiceRow->setProperty("Action", 1);
    // Property names are plain strings: Qt takes an unknown spelling as a new dynamic property
    // without any error.
    invoiceRow->setProperty("OutgoingInvoise", true);
    invoiceRow->setProperty("CustomerID", "1");
    ASSERT_TRUE(MivoForms::ShowMivoForm(invoiceRow, nullptr, true));
    invoiceRow->TakeMaterial(Testing::ChosenMaterial("40", "P-40", "1", "Pump"));
    auto *offered = grid(invoiceRow, "flexOrders");
    // Row 0 is the heading, so two rows mean exactly one order is offered.
    ASSERT_EQ(offered->Rows(), 2);
    EXPECT_EQ(offered->TextMatrix(1, 0), "O-77");
    // The hidden link is the ID of the OrderInvoice record, not of the order row; the allocation
    // below uses the same ID.
    EXPECT_EQ(offered->TextMatrix(1, 1), orderInvoice);
    closeForm(invoiceRow);

    // Saved by a clerk whose menu holds "Export" (as the database says): 4 allocated.
    const bool pg = GetParam() == Db::Engine::Postgres;
    insertRow("MivoUserMenu", 900, From, Open, "MivoUserID, MivoMenuIndexID, MenuEnable",
              {900, 69, pg ? QVariant("true") : QVariant(1)});
    // An empty check takes away any installed one, so the answer comes from the menu row just
    // written.
    MivoForms::SetCommandRightCheck({});
    ASSERT_TRUE(MivoForms::UserHasCommandRight("Export"));
    MivoInvoices::InvoiceData invoice;
    invoice.outgoing = true;
    invoice.invoiceDate = QDate(2026, 6, 1);
    invoice.number = "OUT-77";
    invoice.partyId = "1";
    invoice.tax = Currency();
    invoice.rows.push_back(
        {"1", "40", "P-40", "8", "1", "Pump", QString(), Currency::fromInt(4), Currency::fromInt(3)});
    // The 4 pieces of the invoice row appear here as -4 against the lot's 50, and as 4 in the
    // allocation.
    invoice.lots.push_back({"1", "P-40", "40", "900", "Pump", "L900", QString(), "50", "50", "-4"});
    invoice.allocations.push_back({orderInvoice, "1", "4"});
    MivoInvoices::CalculateAll(invoice);
    QString invoiceId;
    EXPECT_TRUE(MivoInvoices::SaveInvoice(invoice, invoiceId)) << boxes().join(u'\n').toStdString();
    // 10 ordered less 4 allocated leaves 6, while the total stays 10.
    EXPECT_EQ(fixedRows("SELECT RestQuantity, TotalQuantity" + current("OrderInvoice")), QStringList({"6|10"}));
    // Invoicing leaves the quantity still to plan untouched at 10.
    EXPECT_EQ(fixedRows("SELECT RestQuantity" + current("OrderPlanning")), QStringList({"10"}));
    MivoForms::SetCommandRightCheck([](const QString &) { return true; });

    // A stock issue names one of its rows through the order-row chooser.
    QWidget *stock = nullptr;
    // The callback receives the form from the menu command and keeps it in stock, which is set
    // nowhere else.
    ASSERT_TRUE(
        MivoForms::RunMenuCommand("StoreArticle", nullptr, [&stock](QWidget *form, int action, int type, int, bool) {
            form->setProperty("Action", action);
            form->setProperty("MaterialType", type);
            stock = form;
            return MivoForms::ShowMivoForm(form, nullptr, true);
        }));
    QApplication::processEvents();
    Testing::Click(stock, "cmdResult");
    grid(stock, "flexStockIncome")->SetRow(1);
    Testing::Click(stock, "cmdOutgoing");
    QWidget *issue = Testing::TopForm();
    ASSERT_EQ(issue->objectName(), "frmStockIncomeOutRow");
    ASSERT_TRUE(issue->findChild<QWidget *>("cmdChooseOrder")->isEnabled());
    Testing::Click(issue, "cmdChooseOrder");
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmOrderRows");
    // The range of 1 to 30 June takes in the order row's delivery date, 2 June.
    chooser->findChild<QDateEdit *>("dtpFromDate")->setDate(QDate(2026, 6, 1));
    chooser->findChild<QDateEdit *>("dtpToDate")->setDate(QDate(2026, 6, 30));
    Testing::Click(chooser, "cmdSearch");
    ASSERT_EQ(grid(chooser, "flexCommon")->Rows(), 2);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), issue);
    // Only the order number and the space after it are compared, not the rest of the text.
    EXPECT_EQ(box(issue, "txtOrderRow")->text().left(5), "O-77 ");
    box(issue, "txtQuantity")->setText("5");
    box(issue, "txtEmployee")->setText("E-1");
    // setText does not emit editingFinished, which normally follows Enter or loss of focus, so it
    // is raised by hand.
    QMetaObject::invokeMethod(box(issue, "txtEmployee"), "editingFinished");
    box(issue, "txtWorkplace")->setText("WP-1");
    QMetaObject::invokeMethod(box(issue, "txtWorkplace"), "editingFinished");
    QApplication::processEvents();
    ok(issue);
    // The earlier calls of boxes() run only when their check fails, so messages left over from
    // previous steps would show up here too.
    EXPECT_TRUE(boxes().isEmpty());
    // The issue must store the ID of the order row, not that of the order or its OrderInvoice
    // record.
    EXPECT_EQ(rows("SELECT CustomerOrderRowID" + current("ArticleProduction")), QStringList({orderRow}));
}

// A TEST_P body runs only once it is instantiated with parameters; the test reads its engine
// through GetParam().
PELVARINE_BOTH_ENGINES(OrderRoad);

} // namespace
