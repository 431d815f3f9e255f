// The lot and barcode finder on both engines: what an outgoing-stock opener
// sees (open lots and barcodes of its own product with a rest, loaded once
// its kind and product are in place), the typed patterns, the row OK hands
// back, and a sub-module lot picked in the manual booking line and booked
// into stock, which closes it.

#include "testing/UserInput.h"
#include "lots/LotViewFixture_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

using namespace LotTesting;

namespace {

using Finder = MivoLots::frmProductLotEnd;

class LotFinder : public LotViewForms {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        if (HasFatalFailure()) return;
        product(40, 0);
        product(50, 0, 10);
        product(51, 0, 10);
        lot(1, "A-1", 50, 10, "5", 1, 6); // open, no barcodes
        lot(2, "A-2", 50, 10, "5", 4);    // closed
        lot(3, "A-3", 50, 10, "0");       // nothing left
        lot(4, "A-4", 50, 10, "3");       // barcodes below
        barcode(41, 4, "B-2");
        barcode(42, 4, "B-1", 2); // controlled with a warning: still open
        barcode(43, 4, "B-3", 4); // closed
        insertRow("ProductLotBarcode", 44, Start, Open,
                  "ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus",
                  {4, "B-4", 1, 0, 0, 1}); // nothing left
        lot(5, "A-5", 51, 10);             // another sub-module
        lot(6, "A-6", 40, 8);              // a product
        lot(7, "A-7", 50, 10, "2", 2);     // controlled with a warning: still open
    }
    // Lot number and barcode of each listed row.
    static QStringList listed(Finder *finder)
    {
        Platform::FlexGrid *grid = finder->Grid();
        QStringList texts;
        for (int r = 1; r < grid->Rows(); ++r)
            texts << grid->TextMatrix(r, Finder::ColLotNumber) + u'/' + grid->TextMatrix(r, Finder::ColBarcode);
        return texts;
    }
    // Opened as the outgoing stock row of sub-module 50 opens it.
    Finder *openAsOpener(int action)
    {
        MivoCommon::ClearReturnArray();
        auto *finder = qobject_cast<Finder *>(MivoForms::NewForm(QStringLiteral("frmProductLotEnd")));
        EXPECT_NE(finder, nullptr);
        if (!finder) return nullptr;
        finder->setProperty("Action", action);
        finder->setProperty("ChangeProductType", false);
        finder->setProperty("ID", "50");
        finder->setProperty("MaterialType", 10);
        finder->setProperty("ProductName", "P-50   Product 50");
        EXPECT_TRUE(MivoForms::ShowMivoForm(finder, nullptr, true));
        QCoreApplication::processEvents();
        return finder;
    }
};

TEST_P(LotFinder, OpenerSeesOnlyOpenLotsOfItsProductWithARest)
{
    Finder *finder = openAsOpener(4);
    ASSERT_NE(finder, nullptr);
    // Loaded at once, for the opener's sub-module: no closed or empty lot or
    // barcode, no other product's lot; barcodes in order.
    EXPECT_EQ(listed(finder), QStringList({"A-1/", "A-4/B-1", "A-4/B-2", "A-7/"}));
    Platform::FlexGrid *grid = finder->Grid();
    // Each status column shows its own code's caption (a lot's and its
    // barcode's codes differ on row 2; a lot without barcodes has none).
    const struct {
        int row, column;
        const char *caption;
    } captions[] = {
        {1, Finder::ColLotStatusText, "New"},     {1, Finder::ColBarcodeStatusText, ""},
        {2, Finder::ColLotStatusText, "New"},     {2, Finder::ColBarcodeStatusText, "Controlled, warning"},
        {3, Finder::ColBarcodeStatusText, "New"}, {4, Finder::ColLotStatusText, "Controlled, warning"},
    };
    for (const auto &c : captions)
        EXPECT_EQ(grid->TextMatrix(c.row, c.column), c.caption) << "row " << c.row << ", column " << c.column;
    // Both status columns are captioned and hold every status caption in
    // full (the style's text margins on both sides).
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    for (int column : {Finder::ColLotStatusText, Finder::ColBarcodeStatusText}) {
        EXPECT_EQ(grid->TextMatrix(0, column), "Status") << "column " << column;
        for (const char *status : {"New", "Controlled, warning", "Controlled, stopped", "Closed"})
            EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(status) + margins)
                << status << " in column " << column;
    }
    EXPECT_FALSE(finder->findChild<QComboBox *>("cboProductType")->isEnabled());
    EXPECT_FALSE(finder->findChild<QPushButton *>("cmdChooseProduct")->isEnabled());
    EXPECT_EQ(finder->findChild<QLineEdit *>("txtProduct")->text(), "P-50   Product 50");
    finder->resize(700, 500);
    shoot(finder, "lot_finder.png");

    auto *number = finder->findChild<QLineEdit *>("txtLotNumber");
    auto *code = finder->findChild<QLineEdit *>("txtBarCode");
    const struct {
        const char *name, *number, *barcode;
        QStringList rows;
    } searches[] = {
        {"one lot's barcodes", "A-4", "", {"A-4/B-1", "A-4/B-2"}},
        {"a barcode pattern leaves out lots without barcodes", "", "B-%", {"A-4/B-1", "A-4/B-2"}},
        {"a closed barcode", "", "B-3", {}},
        {"a barcode without rest", "", "B-4", {}},
        {"a closed lot by number", "A-2", "", {}},
        {"another product's lot by number", "A-5", "", {}},
        {"a quote in the number", "A-' OR '1'='1", "", {}},
        {"a quote in the barcode", "%", "x' OR 1=1 --", {}},
    };
    for (const auto &s : searches) {
        SCOPED_TRACE(s.name);
        number->setText(QString::fromUtf8(s.number));
        code->setText(QString::fromUtf8(s.barcode));
        Testing::Click(finder, "cmdResult");
        EXPECT_EQ(listed(finder), s.rows);
    }
    // Esc empties the search fields and keeps the product and the list.
    number->setText("A-4");
    code->clear();
    Testing::Click(finder, "cmdResult");
    code->setText("B-%");
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Escape);
    EXPECT_EQ(number->text(), "");
    EXPECT_EQ(code->text(), "");
    EXPECT_EQ(finder->ID(), "50");
    EXPECT_EQ(listed(finder), QStringList({"A-4/B-1", "A-4/B-2"}));

    // OK on a barcode: the barcode's key, text, rest and status.
    grid->SetRow(2);
    Testing::CaptionOK(finder);
    EXPECT_NE(Testing::TopForm(), finder);
    EXPECT_EQ(returned(), QStringList({"4", "41", "A-4", "B-2", "1", "1", "0"}));
}

TEST_P(LotFinder, HandsBackALotOrNothing)
{
    const struct {
        const char *name;
        int action;
        const char *number; // typed before Result; nullptr: no search
        bool ok;            // OK, else Close
        QStringList back;
    } cases[] = {
        {"a lot without barcodes", 4, "A-1", true, {"1", "", "A-1", "", "5", "1", "6"}},
        {"an empty list", 4, "NONE", true, {}},
        {"closed", 4, "A-1", false, {}},
        {"not loaded until Result", 1, nullptr, true, {}},
        {"an opener of another mode", 5, "A-1", true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Finder *finder = openAsOpener(c.action);
        ASSERT_NE(finder, nullptr);
        if (c.number) {
            finder->findChild<QLineEdit *>("txtLotNumber")->setText(QString::fromUtf8(c.number));
            Testing::Click(finder, "cmdResult");
        } else {
            EXPECT_EQ(finder->Grid()->Rows(), 1);
        }
        c.ok ? Testing::CaptionOK(finder) : Testing::CaptionClose(finder);
        EXPECT_EQ(returned(), c.back);
        if (Testing::TopForm() == finder) Testing::CaptionClose(finder);
        ASSERT_NE(Testing::TopForm(), finder);
    }
}

// A sub-module line made by hand takes its lot, barcode and quantity from
// the finder; the booking closes the barcode, and the finder offers it no
// more.
TEST_P(LotFinder, SubModuleLotPickedInTheManualLineAndBooked)
{
    insertRow("Warehouse", 7, Start, Open, "Number, Name", {"W-7", "Main store"});
    QWidget *booking = nullptr;
    ASSERT_TRUE(MivoForms::RunMenuCommand("BookInTheStoreSubModule", nullptr,
                                          [&booking](QWidget *form, int action, int material, int, bool) {
                                              form->setProperty("MaterialType", material);
                                              form->setProperty("Action", action);
                                              booking = form;
                                              return MivoForms::ShowMivoForm(form, nullptr, true);
                                          }));
    ASSERT_NE(booking, nullptr);
    booking->resize(1000, 600);
    QCoreApplication::processEvents();
    Testing::Click(booking, "cmdAddNew");
    QWidget *line = Testing::TopForm();
    ASSERT_EQ(line->objectName(), "frmOutStockIncome");
    auto *lotButton = line->findChild<QPushButton *>("cmdLotNumber");
    ASSERT_FALSE(lotButton->isHidden());
    Testing::Click(line, "cmdLotNumber"); // no sub-module yet
    ASSERT_EQ(presenter->boxes.size(), 1u);
    presenter->boxes.clear();
    EXPECT_EQ(Testing::TopForm(), line);
    Testing::Click(line, "cmdChooseMaterial");
    choose("Product 50");
    Testing::Click(line, "cmdChooseParent");
    choose("Product 40");
    Testing::Click(line, "cmdChooseWarehouse");
    choose("Main store");
    ASSERT_EQ(Testing::TopForm(), line);
    EXPECT_TRUE(lotButton->isEnabled());
    Testing::Click(line, "cmdLotNumber");
    auto *finder = qobject_cast<Finder *>(Testing::TopForm());
    ASSERT_NE(finder, nullptr);
    finder->findChild<QLineEdit *>("txtBarCode")->setText("B-2");
    Testing::Click(finder, "cmdResult");
    ASSERT_EQ(listed(finder), QStringList({"A-4/B-2"}));
    Testing::CaptionOK(finder);
    ASSERT_EQ(Testing::TopForm(), line);
    EXPECT_EQ(line->findChild<QLineEdit *>("txtLotNumber")->text(), "A-4");
    EXPECT_EQ(line->findChild<QLineEdit *>("txtBarCode")->text(), "B-2");
    EXPECT_EQ(line->findChild<QLineEdit *>("txtQuantity")->text(), "1");
    EXPECT_EQ(line->findChild<QLineEdit *>("txtCount")->text(), "1");
    Testing::CaptionOK(line);
    ASSERT_TRUE(presenter->boxes.empty()) << presenter->boxes[0].text.toStdString();
    ASSERT_EQ(Testing::TopForm(), booking);
    Testing::Click(booking, "cmdSave");
    EXPECT_TRUE(presenter->boxes.empty()) << (presenter->boxes.empty() ? "" : presenter->boxes[0].text.toStdString());
    EXPECT_EQ(rows("SELECT MaterialID, ProductLotID, ProductLotBarcodeID, BarCode, LotNumber, Quantity, ProductID, "
                   "WarehouseID FROM SubModuleEndStore"),
              QStringList({"50|4|41|B-2|A-4|1|40|7"}));
    EXPECT_EQ(rows("SELECT ObjectID, LotBarcodeStatus" + current("ProductLotBarcode")
                   + " AND ProductLotID = 4 "
                     "ORDER BY ObjectID"),
              QStringList({"41|4", "42|2", "43|4", "44|1"}));
    EXPECT_EQ(rows("SELECT LotStatus" + current("ProductLot") + " AND ObjectID = 4"), QStringList({"1"}));
    Finder *again = openAsOpener(4);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(listed(again), QStringList({"A-1/", "A-4/B-1", "A-7/"}));
}

} // namespace

PELVARINE_BOTH_ENGINES(LotFinder);
