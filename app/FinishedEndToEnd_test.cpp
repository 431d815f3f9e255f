// A finished product's lot followed from the lots into the outgoing store
// and onto an outgoing invoice row, through the program's own forms: the
// booking opened from the menu, the product chosen from the product list,
// its lot found by the lot finder (which offers only the product's open
// lots and barcodes with a rest), the line booked; then the outgoing
// invoice row's chooser offers the booked stock lot and hands back part of it.

#include "app/EndToEndFixture_test.h"
#include "common/Messages.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "testing/OpenFromMenu.h"
#include "ui/FlexGrid.h"
#include "testing/UserInput.h"
#include "testing/TopForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using AppTesting::From;
using AppTesting::Open;
using Platform::FlexGrid;
const char *const Now = " WHERE ObjectEndDate >= '9999-12-31 23:59:59'";

class FinishedEndToEnd : public AppTesting::EndToEndTest {
protected:
    void lot(int id, int product, int status, const char *rest)
    {
        insertRow("ProductLot", id, From, Open,
                  "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
                  "RestQuantity, Quantity",
                  {QStringLiteral("PL-%1").arg(id), From, status, 8, product, 0, rest, rest, rest});
    }
    void barcode(int id, int lotId, int status, const char *rest)
    {
        insertRow("ProductLotBarcode", id, From, Open,
                  "ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus",
                  {lotId, QStringLiteral("PB-%1").arg(id), rest, rest, rest, status});
    }
    static void ok(QWidget *w)
    {
        Testing::CaptionOK(w);
        QApplication::processEvents();
    }
    static FlexGrid *grid(QWidget *w, const char *name) { return w->findChild<FlexGrid *>(name); }
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name); }
    // The first data row whose cell in the column reads the text; 0 for none.
    static int rowOf(FlexGrid *g, int column, const QString &text)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, column) == text) return r;
        return 0;
    }
    static QStringList shownRows(FlexGrid *g, std::initializer_list<int> columns)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList row;
            for (const int c : columns) row << g->TextMatrix(r, c);
            out << row.join(u'/');
        }
        out.sort();
        return out;
    }
    QStringList shown()
    {
        QStringList out;
        for (const auto &b : presenter->boxes) out << b.text;
        presenter->boxes.clear();
        return out;
    }
    // A line through the dialog: the product from the product list, the lot
    // or barcode picked in the lot finder by its barcode (or lot number).
    void addLine(QWidget *booking, const QString &picked, int pickedColumn, const QString &serial,
                 QStringList *offered = nullptr)
    {
        Testing::Click(booking, "cmdAddNew");
        QWidget *dialog = Testing::TopForm();
        ASSERT_EQ(dialog->objectName(), "frmOutProductIncome");
        Testing::Click(dialog, "cmdChooseProduct");
        QWidget *products = Testing::TopForm();
        ASSERT_NE(products, dialog);
        FlexGrid *list = grid(products, "flexCommon");
        ASSERT_NE(list, nullptr);
        const int product = rowOf(list, 0, "P-40");
        ASSERT_GT(product, 0);
        list->SetRow(product);
        ok(products);
        ASSERT_EQ(Testing::TopForm(), dialog);
        EXPECT_EQ(box(dialog, "txtProduct")->text(), "P-40   Pump");
        Testing::Click(dialog, "cmdLotNumber");
        QWidget *finder = Testing::TopForm();
        ASSERT_EQ(finder->objectName(), "frmProductLotEnd");
        // Opened to add a line, the finder lists on Result.
        Testing::Click(finder, "cmdResult");
        FlexGrid *lots = grid(finder, "flexLotNumberBarcode");
        ASSERT_NE(lots, nullptr);
        if (offered) *offered = shownRows(lots, {0, 9});
        const int row = rowOf(lots, pickedColumn, picked);
        ASSERT_GT(row, 0) << picked.toStdString();
        lots->SetRow(row);
        ok(finder);
        ASSERT_EQ(Testing::TopForm(), dialog);
        box(dialog, "txtSerialNumber")->setText(serial);
        ok(dialog);
        ASSERT_EQ(Testing::TopForm(), booking) << shown().join(u'\n').toStdString();
    }
};

TEST_P(FinishedEndToEnd, ALotIsBookedIntoTheOutgoingStoreAndOfferedToAnInvoiceRow)
{
    insertRow("Product", 40, From, Open, "Number, Name, Unit", {"P-40", "Pump", 1});
    insertRow("Product", 41, From, Open, "Number, Name, Unit", {"P-41", "Valve", 1});
    insertRow("Customer", 1, From, Open, "Number, Name", {"C-1", "Acme"});
    lot(1, 40, 1, "5");
    lot(2, 40, 4, "5"); // closed
    lot(3, 41, 1, "5"); // another product
    lot(4, 40, 1, "0"); // nothing left
    lot(5, 40, 1, "5");
    barcode(51, 5, 1, "2");
    barcode(52, 5, 1, "3");
    barcode(53, 5, 4, "1"); // closed

    QWidget *booking = Testing::OpenFromMenu("BookInTheOutgoingStore");
    ASSERT_NE(booking, nullptr);
    ASSERT_EQ(booking->objectName(), "frmStockProducts");
    QStringList offered;
    addLine(booking, "PL-1", 0, "S-1", &offered);
    // Only the product's open lots and barcodes with a rest.
    EXPECT_EQ(offered, QStringList({"PL-1/", "PL-5/PB-51", "PL-5/PB-52"}));
    addLine(booking, "PB-52", 9, "S-52");
    EXPECT_EQ(grid(booking, "flexStockProducts")->Rows(), 3);
    ok(booking);
    ASSERT_EQ(FormStack::Count(), 0) << shown().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT LotNumber, BarCode, ProductLotBarcodeID FROM ReadyProduction") + Now
                   + " ORDER BY ObjectID"),
              QStringList({"PL-1||0", "PL-5|PB-52|52"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ObjectID, LotStatus FROM ProductLot") + Now
                   + " AND ObjectID IN (1, 5) ORDER BY ObjectID"),
              QStringList({"1|4", "5|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT LotBarcodeStatus FROM ProductLotBarcode") + Now + " AND ObjectID = 52"),
              QStringList{"4"});

    // The outgoing invoice row of Acme's pumps takes 2 of the whole lot.
    QWidget *row = MivoForms::NewForm(QStringLiteral("frmInvoiceRow"));
    ASSERT_NE(row, nullptr);
    row->setProperty("Action", 1);
    row->setProperty("OutgoingInvoise", true);
    row->setProperty("CustomerID", "1");
    row->setProperty("GreatNumber", 1);
    ASSERT_TRUE(MivoForms::ShowMivoForm(row, nullptr, true));
    Testing::Click(row, "cmdChooseMaterial");
    QWidget *products = Testing::TopForm();
    FlexGrid *list = grid(products, "flexCommon");
    ASSERT_NE(list, nullptr);
    list->SetRow(rowOf(list, 0, "P-40"));
    ok(products);
    ASSERT_EQ(Testing::TopForm(), row);
    Testing::Click(row, "cmdSelectQuantity");
    QWidget *chooser = Testing::TopForm();
    ASSERT_EQ(chooser->objectName(), "frmStockProductsOut");
    FlexGrid *stock = grid(chooser, "flexStockProducts");
    EXPECT_EQ(shownRows(stock, {5, 6, 7, 9, 10}), QStringList({"PL-1//S-1/5/5", "PL-5/PB-52/S-52/3/3"}));
    const int whole = rowOf(stock, 5, "PL-1");
    stock->SetRow(whole);
    stock->SetRowSel(whole);
    stock->SetTextMatrix(whole, 10, "2");
    ok(chooser);
    ASSERT_EQ(Testing::TopForm(), row) << shown().join(u'\n').toStdString();
    EXPECT_EQ(box(row, "txtQuantity")->text(), "2");
}

PELVARINE_BOTH_ENGINES(FinishedEndToEnd);

} // namespace
