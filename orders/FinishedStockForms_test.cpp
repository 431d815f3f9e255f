// The finished-product forms on both engines: the booking opened from the
// menu with its line dialog (the lot finder answered by a stand-in that
// records what it was given), the chooser of an outgoing invoice row, and
// the road of a lot from the booking to the invoice that ships part of it.

#include "testing/LocalNumbers.h"
#include "orders/FinishedStockFixture_test.h"

#include "common/ReturnArray.h"
#include "fillers/Loaders.h"
#include "invoices/StockLotsChooser.h"
#include "invoices/frmInvoiceRow.h"
#include "orders/frmOutProductIncome.h"
#include "orders/frmStockProducts.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/StackedForm.h"
#include "testing/ChosenMaterial.h"
#include "testing/OpenFromMenu.h"
#include "testing/UserInput.h"
#include "shell/SaveNotice.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVariantMap>

namespace {

using namespace OrderTesting;

// The lot finder as the line dialog sees it: it keeps the properties it was
// given and answers the row the test puts into the return array.
class FinderStandIn : public MivoForms::StackedForm {
public:
    FinderStandIn()
    {
        setObjectName(QStringLiteral("frmProductLotEnd"));
        (new MivoForms::MivoCaption(this))->setObjectName(QStringLiteral("tcCaption"));
    }
    QVariantMap given() const
    {
        QVariantMap out;
        for (const char *name : {"Action", "ChangeProductType", "ID", "MaterialType", "ProductName"})
            out.insert(QString::fromLatin1(name), property(name));
        return out;
    }
    void answer(const QStringList &row)
    {
        MivoCommon::SetReturnRows({row});
        close();
    }
};

class FinishedForms : public FinishedTest {
protected:
    void Register() override
    {
        FinishedTest::Register();
        MivoForms::ReplaceForm(QStringLiteral("frmProductLotEnd"), [] { return new FinderStandIn; });
    }
    void SetUp() override
    {
        FinishedTest::SetUp();
        if (HasFatalFailure()) return;
        lot(1, 40, 1, "5");
        lot(2, 40, 1, "4");
        barcode(21, 2, 1, "2");
        barcode(22, 2, 1, "2");
    }
    // The line dialog opened by Add New, the product in it as its chooser hands it back.
    MivoOrders::frmOutProductIncome *lineWithProduct(QWidget *booking)
    {
        Testing::Click(booking, "cmdAddNew");
        auto *dialog = qobject_cast<MivoOrders::frmOutProductIncome *>(Testing::TopForm());
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        MivoOrders::FinishedLine product;
        product.productId = "40";
        product.productNumber = "P-40";
        product.productName = "Pump";
        dialog->SetRow(product);
        return dialog;
    }
    // The lot finder the dialog's lot button opened.
    static FinderStandIn *finderOf(QWidget *dialog)
    {
        Testing::Click(dialog, "cmdLotNumber");
        return dynamic_cast<FinderStandIn *>(Testing::TopForm());
    }
    // A line through the dialog: the lot as the finder answers, the serial number typed.
    void addLine(QWidget *booking, const QStringList &found, const QString &serial)
    {
        MivoOrders::frmOutProductIncome *dialog = lineWithProduct(booking);
        ASSERT_NE(dialog, nullptr);
        FinderStandIn *finder = finderOf(dialog);
        ASSERT_NE(finder, nullptr);
        finder->answer(found);
        ASSERT_EQ(Testing::TopForm(), dialog);
        box(dialog, "txtSerialNumber")->setText(serial);
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), booking);
    }
    static QStringList found(const char *lotId, const char *barcodeId, const char *lotNumber, const char *barcodeText,
                             const char *rest)
    {
        return {lotId, barcodeId, lotNumber, barcodeText, rest, "1", "7"};
    }
    void readyLot(int id, int product, int type, const char *rest, const QStringList &serials)
    {
        insertRow("ReadyProduction", id, From, Open,
                  "MaterialID, MaterialType, LotNumber, BarCode, TotalQuantity, RestQuantity, Quantity, "
                  "OutgoingInvoiceRowID",
                  {product, type, QStringLiteral("L%1").arg(id), "", "5", rest, rest, 0});
        int n = 0;
        for (const QString &serial : serials)
            insertRow("ProductSerialNumber", id * 10 + n++, From, Open, "ReadyProductionID, SerialNumber",
                      {id, serial});
    }
    // The outgoing invoice row of Acme's pumps, its chooser opened.
    QWidget *openChooser(MivoInvoices::frmInvoiceRow *&row)
    {
        row = qobject_cast<MivoInvoices::frmInvoiceRow *>(MivoForms::NewForm(QStringLiteral("frmInvoiceRow")));
        EXPECT_NE(row, nullptr);
        if (!row) return nullptr;
        row->setProperty("Action", 1);
        row->setProperty("OutgoingInvoise", true);
        row->setProperty("CustomerID", "1");
        row->setProperty("GreatNumber", 3);
        EXPECT_TRUE(MivoForms::ShowMivoForm(row, nullptr, true));
        row->TakeMaterial(Testing::ChosenMaterial("40", "P-40", "1", "Pump"));
        EXPECT_TRUE(row->findChild<QPushButton *>("cmdSelectQuantity")->isEnabled());
        Testing::Click(row, "cmdSelectQuantity");
        return Testing::TopForm();
    }
    static void type(QWidget *chooser, const QString &text, Qt::Key key)
    {
        QLineEdit *quantity = box(chooser, "txtQuantity");
        quantity->setText(text);
        QTest::keyClick(quantity, key);
    }
};

TEST_P(FinishedForms, LinesAreCollectedInTheDialogAndBookedTogether)
{
    QWidget *booking = Testing::OpenFromMenu("BookInTheOutgoingStore");
    ASSERT_NE(booking, nullptr);
    ASSERT_EQ(booking->objectName(), "frmStockProducts");
    EXPECT_EQ(booking->property("Action").toInt(), 2);
    EXPECT_EQ(booking->property("MaterialType").toInt(), 8);
    Platform::FlexGrid *lines = grid(booking, "flexStockProducts");
    EXPECT_EQ(lines->TextMatrix(0, 0), "Number");
    EXPECT_EQ(lines->ColWidth(4), 0);

    // The dialog names everything missing at once, and finds no lot before a product.
    Testing::Click(booking, "cmdAddNew");
    QWidget *dialog = Testing::TopForm();
    ASSERT_EQ(dialog->objectName(), "frmOutProductIncome");
    EXPECT_EQ(box(dialog, "txtQuantity")->text(), "0");
    // The serial number is said to be required before OK is pressed.
    auto *required = dialog->findChild<QLabel *>("lblSerialNumberRequired");
    ASSERT_NE(required, nullptr);
    EXPECT_TRUE(required->isVisible());
    EXPECT_FALSE(required->text().isEmpty());
    screenshot(dialog, "finished-line-serial-required");
    ok(dialog);
    EXPECT_EQ(boxes(), QStringList{"EnterName\nEnterLotNumber\nEnterSerialNumber"});
    Testing::Click(dialog, "cmdLotNumber");
    EXPECT_EQ(boxes(), QStringList{"ChooseMaterial"});
    ASSERT_EQ(Testing::TopForm(), dialog);
    closeForm(dialog);
    ASSERT_EQ(Testing::TopForm(), booking);
    EXPECT_EQ(lines->Rows(), 1);

    // The finder is asked for the product's lots; its answer fills the line.
    MivoOrders::frmOutProductIncome *line = lineWithProduct(booking);
    ASSERT_NE(line, nullptr);
    FinderStandIn *finder = finderOf(line);
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->given(), (QVariantMap{{"Action", 1},
                                            {"ChangeProductType", false},
                                            {"ID", "40"},
                                            {"MaterialType", 8},
                                            {"ProductName", "P-40   Pump"}}));
    // A lot with nothing left is refused at OK.
    finder->answer(found("1", "", "PL-1", "", "0"));
    box(line, "txtSerialNumber")->setText("S-1");
    ok(line);
    EXPECT_EQ(boxes(), QStringList{"QuantityGreaterThanZero"});
    finderOf(line)->answer(found("1", "", "PL-1", "", "5"));
    EXPECT_EQ(box(line, "txtSerialNumber")->text(), "S-1") << "another lot keeps the serial number";
    ok(line);
    ASSERT_EQ(Testing::TopForm(), booking);
    addLine(booking, found("2", "21", "PL-2", "PB-21", "2"), "S-21");
    // The same lot again is refused by the grid.
    addLine(booking, found("1", "", "PL-1", "", "5"), "S-X");
    EXPECT_EQ(boxes(), QStringList{"DuplicateProductLot\"PL-1\""});
    EXPECT_EQ(cells(lines, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
              QStringList({"P-40|40|8|7|1||S-1|Pump|5|PL-1|", "P-40|40|8|7|2|21|S-21|Pump|2|PL-2|PB-21"}));

    // A line is viewed, not changed; a deleted one is gone.
    lines->SetRow(2);
    emit lines->DblClick();
    QWidget *view = Testing::TopForm();
    ASSERT_EQ(view->objectName(), "frmOutProductIncome");
    EXPECT_EQ(box(view, "txtProduct")->text(), "P-40  Pump");
    EXPECT_EQ(box(view, "txtSerialNumber")->text(), "S-21");
    EXPECT_TRUE(box(view, "txtSerialNumber")->isReadOnly());
    EXPECT_FALSE(view->findChild<QPushButton *>("cmdLotNumber")->isEnabled());
    closeForm(view);
    addLine(booking, found("2", "22", "PL-2", "PB-22", "2"), "S-22");
    lines->SetRow(3);
    Testing::Click(booking, "cmdDelete");
    ASSERT_EQ(lines->Rows(), 3);
    screenshot(booking, "finished_booking");

    MivoForms::ClearSaveNotice();
    ok(booking);
    EXPECT_EQ(FormStack::Count(), 0) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("FinishedBooked", {"2"}));
    EXPECT_EQ(rows("SELECT s.SerialNumber, r.LotNumber, r.BarCode FROM ProductSerialNumber s"
                   " JOIN ReadyProduction r ON s.ReadyProductionID = r.ObjectID ORDER BY s.ObjectID"),
              QStringList({"S-1|PL-1|", "S-21|PL-2|PB-21"}));
    EXPECT_EQ(rows("SELECT ObjectID, LotStatus" + current("ProductLot") + " ORDER BY ObjectID"),
              QStringList({"1|4", "2|1"}));
}

// A serial number typed first stays when the product and then the lot are
// chosen, and is booked with the line.
TEST_P(FinishedForms, ASerialNumberTypedBeforeTheProductIsKept)
{
    QWidget *booking = Testing::OpenFromMenu("BookInTheOutgoingStore");
    ASSERT_NE(booking, nullptr);
    Testing::Click(booking, "cmdAddNew");
    QWidget *dialog = Testing::TopForm();
    ASSERT_EQ(dialog->objectName(), "frmOutProductIncome");
    Testing::ClickAndType(dialog, "txtSerialNumber", "S-7");
    Testing::Click(dialog, "cmdChooseProduct");
    QWidget *products = Testing::TopForm();
    ASSERT_NE(products, dialog);
    Platform::FlexGrid *list = grid(products, "flexCommon");
    ASSERT_NE(list, nullptr);
    int product = 0;
    for (int r = 1; r < list->Rows() && product == 0; ++r)
        if (list->TextMatrix(r, 0) == "P-40") product = r;
    ASSERT_GT(product, 0);
    list->SetRow(product);
    ok(products);
    ASSERT_EQ(Testing::TopForm(), dialog);
    EXPECT_EQ(box(dialog, "txtProduct")->text(), "P-40   Pump");
    EXPECT_EQ(box(dialog, "txtSerialNumber")->text(), "S-7") << "the product chosen kept the serial number";
    FinderStandIn *finder = finderOf(dialog);
    ASSERT_NE(finder, nullptr);
    finder->answer(found("1", "", "PL-1", "", "5"));
    ASSERT_EQ(Testing::TopForm(), dialog);
    EXPECT_EQ(box(dialog, "txtSerialNumber")->text(), "S-7") << "the lot chosen kept the serial number";
    ok(dialog);
    ASSERT_EQ(Testing::TopForm(), booking) << boxes().join(u'\n').toStdString();
    ok(booking);
    EXPECT_EQ(FormStack::Count(), 0) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT s.SerialNumber, r.LotNumber FROM ProductSerialNumber s"
                   " JOIN ReadyProduction r ON s.ReadyProductionID = r.ObjectID"),
              QStringList({"S-7|PL-1"}));
}

TEST_P(FinishedForms, ARefusedBookingKeepsTheFormAndItsLines)
{
    QWidget *booking = Testing::OpenFromMenu("BookInTheOutgoingStore");
    ASSERT_NE(booking, nullptr);
    addLine(booking, found("1", "", "PL-1", "", "5"), "S-1");
    // Booked by another workstation meanwhile.
    ASSERT_TRUE(direct->execute("UPDATE ProductLot SET LotStatus = 4 WHERE ObjectID = 1"));
    MivoForms::ClearSaveNotice();
    ok(booking);
    EXPECT_EQ(boxes(), QStringList{"ProductLotClosed\"PL-1\""});
    EXPECT_EQ(MivoForms::LastSaveNotice(), "") << "a refused booking confirms nothing";
    EXPECT_EQ(Testing::TopForm(), booking);
    EXPECT_EQ(grid(booking, "flexStockProducts")->Rows(), 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OutgoingStock"), QStringList{"0"});
}

TEST_P(FinishedForms, TheChooserListsTheProductsLotsAndHandsBackWhatIsTaken)
{
    readyLot(901, 40, 8, "3", {"S-901"});
    readyLot(902, 40, 8, "0", {"S-902"});            // nothing left
    readyLot(903, 40, 8, "2", {});                   // no serial number
    readyLot(904, 40, 8, "4", {"S-904a", "S-904b"}); // listed once per serial number
    readyLot(905, 41, 8, "1", {"S-905"});            // another product
    readyLot(906, 40, 9, "1", {"S-906"});            // another material type
    MivoInvoices::frmInvoiceRow *row = nullptr;
    QWidget *chooser = openChooser(row);
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->objectName(), "frmStockProductsOut");
    EXPECT_EQ(box(chooser, "txtProduct")->text(), "P-40   Pump");
    EXPECT_FALSE(chooser->findChild<QPushButton *>("cmdChooseProduct")->isEnabled()) << "the row's product stays";
    Platform::FlexGrid *lots = grid(chooser, "flexStockProducts");
    // What goes out is shown and typed as a positive quantity.
    EXPECT_EQ(cells(lots, {2, 7, 9, 10}), QStringList({"901|S-901|3|3", "904|S-904a|4|4", "904|S-904b|4|4"}));
    // The loaded list's total is that of the selected lot, not of the column.
    EXPECT_EQ(box(chooser, "txtTotal")->text(), "3");

    // Typing: below 0 is refused, Enter stores and moves on, the total follows the block.
    lots->SetRow(1);
    lots->SetRowSel(1);
    emit lots->SelChange();
    type(chooser, "-2", Qt::Key_Return);
    EXPECT_EQ(boxes(), QStringList{"CheckValueGreaterThanOrEqualТо0"});
    EXPECT_EQ(lots->TextMatrix(1, 10), "3");
    type(chooser, "1", Qt::Key_Return);
    EXPECT_EQ(lots->TextMatrix(1, 10), "1");
    EXPECT_EQ(lots->Row(), 2);
    EXPECT_EQ(box(chooser, "txtQuantity")->text(), "4");
    type(chooser, "0", Qt::Key_Down);
    EXPECT_EQ(lots->TextMatrix(2, 10), "0");
    EXPECT_EQ(lots->Row(), 2);
    type(chooser, "6", Qt::Key_Return);
    EXPECT_EQ(lots->Row(), 3);
    lots->SetRow(1);
    lots->SetRowSel(3);
    emit lots->SelChange();
    EXPECT_EQ(box(chooser, "txtTotal")->text(), "11");
    screenshot(chooser, "finished_chooser");

    // More than a lot's rest is refused; the lot that takes nothing stays out.
    ok(chooser);
    EXPECT_EQ(boxes(), QStringList{"NotEnoughQuantityFor\"P-40 Pump\""});
    ASSERT_EQ(Testing::TopForm(), chooser);
    lots->SetTextMatrix(2, 10, "0");
    lots->SetRow(1);
    lots->SetRowSel(3);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), row) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(box(row, "txtQuantity")->text(), "5");
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    ASSERT_EQ(answer.UBound(2), 2);
    EXPECT_EQ(QStringList({answer(1, 1), answer(4, 1), answer(9, 1), answer(12, 1)}),
              QStringList({"3", "901", "S-901", "-1"}));
    EXPECT_EQ(QStringList({answer(1, 2), answer(4, 2), answer(9, 2), answer(12, 2)}),
              QStringList({"3", "904", "S-904b", "-4"}));
}

// A quantity typed into the chooser and not left goes with OK, clicked with
// the mouse at once; one below 0 is refused at OK and at Enter alike with the
// box's message, once, the focus kept in the box and the lot's quantity kept.
TEST_P(FinishedForms, AQuantityTypedAndNotLeftGoesWithOk)
{
    readyLot(901, 40, 8, "3", {"S-901"});
    MivoInvoices::frmInvoiceRow *row = nullptr;
    QWidget *chooser = openChooser(row);
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->objectName(), "frmStockProductsOut");
    chooser->activateWindow();
    Platform::FlexGrid *lots = grid(chooser, "flexStockProducts");
    ASSERT_EQ(lots->Rows(), 2);
    lots->SetRow(1);
    lots->SetRowSel(1);
    emit lots->SelChange();
    QLineEdit *quantity = box(chooser, "txtQuantity");
    const auto retype = [quantity](const QString &text) {
        QTest::mouseClick(quantity, Qt::LeftButton);
        QTest::keyClick(quantity, Qt::Key_End);
        while (!quantity->text().isEmpty()) QTest::keyClick(quantity, Qt::Key_Backspace);
        QTest::keyClicks(quantity, text);
    };
    enum Way { MouseOnOk, Enter };
    for (const char *typed : {"-1", "x"})
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(std::string(typed) + (way == MouseOnOk ? " OK" : " Enter"));
            boxes();
            retype(QString::fromLatin1(typed));
            if (way == MouseOnOk) Testing::ClickOK(chooser);
            if (way == Enter) QTest::keyClick(quantity, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(boxes(), QStringList{QString::fromLatin1(typed) == "x"
                                               ? QStringLiteral("EnterDigit")
                                               : QStringLiteral("CheckValueGreaterThanOrEqualТо0")});
            ASSERT_EQ(Testing::TopForm(), chooser);
            EXPECT_EQ(QApplication::focusWidget(), quantity);
            EXPECT_EQ(lots->TextMatrix(1, 10), "3");
        }
    retype("2");
    Testing::ClickOK(chooser);
    ASSERT_EQ(Testing::TopForm(), row) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(box(row, "txtQuantity")->text(), "2");
}

TEST_P(FinishedForms, WithoutAProductTheChooserTakesNothing)
{
    readyLot(901, 40, 8, "3", {"S-901"});
    readyLot(905, 41, 8, "1", {"S-905"});
    QWidget *chooser = MivoForms::NewForm(QStringLiteral("frmStockProductsOut"));
    ASSERT_NE(chooser, nullptr);
    chooser->setProperty("Action", 1);
    chooser->setProperty("MaterialType", 8);
    ASSERT_TRUE(MivoForms::ShowMivoForm(chooser, nullptr, true));
    Platform::FlexGrid *lots = grid(chooser, "flexStockProducts");
    EXPECT_EQ(cells(lots, {2}), QStringList({"901", "905"}));
    EXPECT_TRUE(chooser->findChild<QPushButton *>("cmdChooseProduct")->isEnabled());
    lots->SetRow(1);
    lots->SetRowSel(2);
    MivoCommon::ClearReturnArray();
    ok(chooser);
    EXPECT_EQ(boxes(), QStringList{"ChooseProduct"});
    EXPECT_EQ(Testing::TopForm(), chooser);
    EXPECT_EQ(MivoCommon::ReturnArray().UBound(2), 0);
}

TEST_P(FinishedForms, ViewedTheChooserShowsTheKeptChoiceOnly)
{
    readyLot(901, 40, 8, "3", {"S-901"});
    QWidget *chooser = MivoForms::NewForm(QStringLiteral("frmStockProductsOut"));
    ASSERT_NE(chooser, nullptr);
    chooser->setProperty("Action", 4);
    chooser->setProperty("ID", "40");
    chooser->setProperty("MaterialID", "40");
    // As the invoice row hands its kept lots over, to the chooser it opened by name.
    const QList<QStringList> kept = {{"3", "P-40", "40", "901", "", "Pump", "L901", "", "", "5", "3", "-2"}};
    auto *lots = dynamic_cast<MivoInvoices::StockLotsChooser *>(chooser);
    ASSERT_NE(lots, nullptr);
    ASSERT_TRUE(lots->LoadStockProducts(kept));
    ASSERT_TRUE(MivoForms::ShowMivoForm(chooser, nullptr, true));
    EXPECT_EQ(cells(grid(chooser, "flexStockProducts"), {2, 5, 9, 10}), QStringList({"901|L901|3|2"}));
    EXPECT_EQ(box(chooser, "txtTotal")->text(), "2");
    EXPECT_FALSE(chooser->findChild<QObject *>("tcCaption")->property("OKvisible").toBool());
}

// A product lot booked into the outgoing store, part of it shipped by an
// outgoing invoice: the stock lot's rest falls and the product lot stays closed.
TEST_P(FinishedForms, ALotGoesFromTheLotsThroughTheStoreOntoAnInvoice)
{
    QWidget *booking = Testing::OpenFromMenu("BookInTheOutgoingStore");
    ASSERT_NE(booking, nullptr);
    addLine(booking, found("1", "", "PL-1", "", "5"), "S-1");
    ok(booking);
    ASSERT_EQ(FormStack::Count(), 0) << boxes().join(u'\n').toStdString();
    again();

    // The outgoing invoice: Acme's row of pumps takes 2 of the lot.
    MivoDataBase::InstallComboServices();
    QWidget *invoice = MivoForms::NewForm(QStringLiteral("frmInvoice"));
    ASSERT_NE(invoice, nullptr);
    invoice->setProperty("OutgoingInvoise", true);
    invoice->setProperty("Action", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(invoice, nullptr, true));
    box(invoice, "txtNumber")->setText("OUT-1");
    Testing::Click(invoice, "cmdChooseSupplier");
    QWidget *customers = Testing::TopForm();
    ASSERT_NE(customers, invoice);
    Platform::FlexGrid *listed = grid(customers, "flexCommon");
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->TextMatrix(1, 0), "C-1");
    listed->SetRow(1);
    ok(customers);
    ASSERT_EQ(Testing::TopForm(), invoice);
    box(invoice, "txtTax")->setText("0");
    Testing::Click(invoice, "cmdAddNewRow");
    auto *row = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
    ASSERT_NE(row, nullptr);
    row->TakeMaterial(Testing::ChosenMaterial("40", "P-40", "1", "Pump"));
    Testing::Click(row, "cmdSelectQuantity");
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmStockProductsOut");
    Platform::FlexGrid *lots = grid(chooser, "flexStockProducts");
    ASSERT_EQ(cells(lots, {5, 7, 9}), QStringList({"PL-1|S-1|5"}));
    lots->SetRow(1);
    lots->SetRowSel(1);
    emit lots->SelChange();
    type(chooser, "2", Qt::Key_Return);
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), row);
    EXPECT_EQ(box(row, "txtQuantity")->text(), "2");
    box(row, "txtUnitPrice")->setText("10");
    ok(row);
    ASSERT_EQ(Testing::TopForm(), invoice) << boxes().join(u'\n').toStdString();
    ok(invoice);
    ASSERT_EQ(FormStack::Count(), 0) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(fixedRows("SELECT TotalQuantity, RestQuantity, Quantity" + current("ReadyProduction")),
              QStringList({"5|3|-2"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ReadyProduction r, OutgoingInvoiceRow i"
                   " WHERE r.OutgoingInvoiceRowID = i.ObjectID AND r.ObjectEndDate = '9999-12-31 23:59:59'"),
              QStringList{"1"});
    EXPECT_EQ(rows("SELECT LotStatus" + current("ProductLot") + " AND ObjectID = 1"), QStringList{"4"});
}

// As a user walks it, with the mouse and the keys: Exports, a new shipment,
// its new invoice for Acme, a row of pumps whose quantity is typed as it
// goes out (10), given to Acme's two open order rows (shown with their
// document type and unit) by typing (Enter) and by a double click; saved
// with a word on the status bar, the orders' rests fall. Reopened from the
// list, the row shows what it gave to each order row beside its rest.
TEST_P(FinishedForms, AnExportInvoiceRowGivesItsQuantityToTheCustomersOrders)
{
    readyLot(901, 40, 8, "10", {"S-901"});
    order(500, "O-1", 1, "2026-01-02 00:00:00");
    orderRow(600, 500, 40, "2026-02-01 00:00:00", 1);
    order(501, "O-2", 1, "2026-01-03 00:00:00");
    orderRow(601, 501, 40, "2026-03-01 00:00:00", 1);
    const char *allocation = "CustomerOrderRowID, TotalQuantity, RestQuantity, OutgoingInvoiceRowID";
    insertRow("OrderInvoice", 700, From, Open, allocation, {600, "4", "4", 0});
    insertRow("OrderInvoice", 701, From, Open, allocation, {601, "10", "10", 0});
    MivoDataBase::InstallComboServices();
    const auto centre = [](Platform::FlexGrid *g, int row, int col) {
        return g->visualRect(g->gridModel()->index(row - 1, col)).center();
    };
    const auto activate = [](QWidget *form) {
        QApplication::setActiveWindow(form->window());
        QApplication::processEvents();
    };

    QWidget *exports = Testing::OpenFromMenu("Export");
    ASSERT_NE(exports, nullptr);
    Testing::Click(exports, "cmdAddNew");
    QWidget *shipment = Testing::TopForm();
    ASSERT_EQ(shipment->objectName(), "frmExport");
    Testing::Click(shipment, "cmdAddNewInvoice");
    QWidget *invoices = Testing::TopForm();
    ASSERT_EQ(invoices->objectName(), "frmInvoices");
    Testing::Click(invoices, "cmdAddNew");
    QWidget *invoice = Testing::TopForm();
    ASSERT_EQ(invoice->objectName(), "frmInvoice");
    box(invoice, "txtNumber")->setText("OUT-5");
    box(invoice, "txtTax")->setText("0");
    Testing::Click(invoice, "cmdChooseSupplier");
    grid(Testing::TopForm(), "flexCommon")->SetRow(1);
    ok(Testing::TopForm());
    ASSERT_EQ(Testing::TopForm(), invoice);
    Testing::Click(invoice, "cmdAddNewRow");
    auto *row = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
    ASSERT_NE(row, nullptr);
    Testing::Click(row, "cmdChooseMaterial");
    QWidget *products = Testing::TopForm();
    ASSERT_EQ(cells(grid(products, "flexCommon"), {0}), QStringList({"P-40", "P-41"}));
    grid(products, "flexCommon")->SetRow(1);
    ok(products);
    ASSERT_EQ(Testing::TopForm(), row);

    // The lot's rest goes out as 10, typed as 10.
    Testing::Click(row, "cmdSelectQuantity");
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmStockProductsOut");
    activate(chooser);
    Platform::FlexGrid *lots = grid(chooser, "flexStockProducts");
    ASSERT_EQ(cells(lots, {5, 9, 10}), QStringList({"L901|10|10"}));
    QTest::mouseClick(lots->viewport(), Qt::LeftButton, {}, centre(lots, 1, 5));
    QLineEdit *taken = box(chooser, "txtQuantity");
    EXPECT_EQ(QApplication::focusWidget(), taken);
    QTest::keyClick(taken, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(taken, "10");
    QTest::keyClick(taken, Qt::Key_Return);
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(lots->TextMatrix(1, 10), "10");
    EXPECT_EQ(box(chooser, "txtTotal")->text(), "10");
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), row) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(box(row, "txtQuantity")->text(), "10");

    // The price per unit shows 0: what is typed replaces it.
    activate(row);
    QLineEdit *price = box(row, "txtUnitPrice");
    ASSERT_EQ(price->text(), "0");
    QTest::mouseClick(price, Qt::LeftButton, {}, QPoint(3, price->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(price, "100");
    QTest::keyClick(price, Qt::Key_Tab);
    EXPECT_EQ(price->text(), "100");
    EXPECT_EQ(box(row, "txtPrice")->text(), Testing::Local("1000.00")); // as the user reads it

    // The older order row gets 4 typed with Enter, the next the rest of the row's 10 by a double click.
    Platform::FlexGrid *orders = grid(row, "flexOrders");
    ASSERT_EQ(cells(orders, {0, 12, 13}), QStringList({"O-1|4|0", "O-2|10|0"}));
    EXPECT_EQ(cells(orders, {7, 8}), QStringList({"Order|Piece", "Order|Piece"}));
    QTest::mouseClick(orders->viewport(), Qt::LeftButton, {}, centre(orders, 1, 0));
    QLineEdit *given = box(row, "txtOrderQuantity");
    EXPECT_EQ(QApplication::focusWidget(), given);
    QTest::keyClicks(given, "5");
    QTest::keyClick(given, Qt::Key_Return);
    EXPECT_TRUE(boxes().value(0).startsWith("CheckValueBetween")) << "not above the order row's rest";
    EXPECT_EQ(orders->TextMatrix(1, 13), "0");
    QTest::keyClick(given, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(given, "4");
    QTest::keyClick(given, Qt::Key_Return);
    EXPECT_EQ(orders->Row(), 2) << "Enter moves to the next order row";
    QTest::mouseDClick(orders->viewport(), Qt::LeftButton, {}, centre(orders, 2, 0));
    EXPECT_EQ(cells(orders, {0, 13}), QStringList({"O-1|4", "O-2|6"}));
    EXPECT_TRUE(boxes().isEmpty());
    row->resize(1024, 768);
    QApplication::processEvents();
    row->grab().save(QCoreApplication::applicationDirPath() + "/invoice_row_orders.png");
    ok(row);
    ASSERT_EQ(Testing::TopForm(), invoice) << boxes().join(u'\n').toStdString();
    MivoForms::ClearSaveNotice();
    tellInEnglish();
    Testing::ClickOK(invoice);
    tellKeys();
    ASSERT_EQ(Testing::TopForm(), invoices) << boxes().join(u'\n').toStdString();
    // The currency the new invoice took, as its form showed it.
    const QString currency = rows("SELECT c.Abbreviation FROM OutgoingInvoice i JOIN CurrencyType c"
                                  " ON c.ObjectID = i.CurrencyType")
                                 .value(0);
    EXPECT_EQ(MivoForms::LastSaveNotice().toStdString(), ("The outgoing invoice OUT-5 was saved with 1 row(s), total "
                                                          + Testing::Local("1000.00") + " " + currency + ".")
                                                             .toStdString());

    EXPECT_EQ(fixedRows("SELECT ObjectID, RestQuantity" + current("OrderInvoice") + " ORDER BY ObjectID"),
              QStringList({"700|0", "701|4"}));
    EXPECT_EQ(fixedRows("SELECT RestQuantity, Quantity" + current("ReadyProduction")), QStringList({"0|-10"}));
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("OrderInvoice") + " AND OutgoingInvoiceRowID > 0"), QStringList{"2"});

    // Reopened: the invoice chosen in the list and previewed, its row opened
    // by a double click, shows the 4 and the 6 it gave beside the rests left.
    Platform::FlexGrid *listed = grid(invoices, "flexCommon");
    ASSERT_EQ(cells(listed, {0}), QStringList({"OUT-5"}));
    activate(invoices);
    QTest::mouseClick(listed->viewport(), Qt::LeftButton, {}, centre(listed, 1, 0));
    Testing::Click(invoices, "cmdView");
    QWidget *stored = Testing::TopForm();
    ASSERT_EQ(stored->objectName(), "frmInvoice");
    Platform::FlexGrid *storedRows = grid(stored, "flexInvoice");
    ASSERT_EQ(storedRows->Rows(), 2);
    activate(stored);
    QTest::mouseDClick(storedRows->viewport(), Qt::LeftButton, {}, centre(storedRows, 1, 0));
    auto *storedRow = qobject_cast<MivoInvoices::frmInvoiceRow *>(Testing::TopForm());
    ASSERT_NE(storedRow, nullptr) << Testing::TopForm()->objectName().toStdString();
    Platform::FlexGrid *allocated = grid(storedRow, "flexOrders");
    EXPECT_EQ(cells(allocated, {0, 7, 8, 12, 13}), QStringList({"O-1|Order|Piece|0|4", "O-2|Order|Piece|4|6"}));
    EXPECT_TRUE(box(storedRow, "txtOrderQuantity")->isReadOnly());
    storedRow->resize(1024, 768);
    QApplication::processEvents();
    storedRow->grab().save(QCoreApplication::applicationDirPath() + "/invoice_row_reopened.png");
}

PELVARINE_BOTH_ENGINES(FinishedForms);

} // namespace
