// A delivery followed from the goods-in door to the workshop, through the
// program's own forms opened from the menu and driven with keys and clicks:
// the inspection wizard walked step by step (invoice and article typed, the
// supplier confirmed, the sampling measured piece by piece, the lots split
// through the lot dialog) and saved; the kept lot booked into its warehouse
// with its barcode and lot number scanned; then part of it issued to a
// workplace from the stock list. The rows each save leaves are read back
// from the database; the main pages are saved as pictures beside the test.

#include "app/EndToEndFixture_test.h"
#include "common/Messages.h"
#include "core/Currency.h"
#include "database/FieldText.h"
#include "database/Texts.h"
#include "incoming/save/IncomeLots.h"
#include "incoming/IncomeSampling.h"
#include "incoming/frmMaterialIncome.h"
#include "ui/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"
#include "stock/service/StockBooking.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/UserInput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Testing::Caption;
using Testing::Click;
using Testing::Column;
using Testing::Type;

using AppTesting::From;
using AppTesting::Open;
using Platform::FlexGrid;
const char *const Now = " AND ObjectEndDate >= '9999-12-31 23:59:59'";

class IncomeEndToEnd : public AppTesting::WizardWalkTest {
protected:
    // What the cards, the invoice and the delivery forms store.
    void Data()
    {
        // The supplier's evaluation scheme: delivery judged before, packaging after the measurements.
        insertRow("SupplierCriteria", 1, From, Open, "Number, Name", {"K-1", "Delivery"});
        insertRow("SupplierCriteria", 2, From, Open, "Number, Name", {"K-2", "Packaging"});
        const char *values = "SupplierCriteriaID, CriteriaNumber, CriteriaName, CriteriaPercent, CriteriaBlockType, "
                             "DefaultValue, OrderRow";
        insertRow("SupplierCriteriaRow", 11, From, Open, values, {1, "1", "On time", "100", 1, true, 1});
        insertRow("SupplierCriteriaRow", 21, From, Open, values, {2, "1", "Intact", "100", 1, true, 1});
        insertRow("SupplierEvaluation", 5, From, Open, "Number, Name", {"E-5", "Standard"});
        const char *rows =
            "SupplierEvaluationID, SupplierCriteriaID, SupplierEvaluationPercent, VisiblePositionType, OrderRow";
        insertRow("SupplierEvaluationRow", 31, From, Open, rows, {5, 1, "60", 1, 1});
        insertRow("SupplierEvaluationRow", 32, From, Open, rows, {5, 2, "40", 2, 2});
        insertRow("Supplier", 1, From, Open, "Number, Name, SupplierEvaluationID", {"S-1", "Steel works", 5});
        // Where new lots go, and what each lot records: its colour (a list) and a remark (a text).
        insertRow("Product", 8, From, Open, "Number, Name", {"P-8", "Pump"});
        insertRow("Warehouse", 3, From, Open, "Number, Name", {"W-3", "Main store"});
        insertRow("ExtraInfo", 5, From, Open, "Number, Name", {"X-5", "Steel"});
        const char *condition = "Name, ConditionType, ValueFrom, ValueTo, DefaultValue, DefaultText";
        insertRow("Condition", 1, From, Open, condition, {"Colour", 1, 0, 0, 0, ""});
        insertRow("Condition", 3, From, Open, condition, {"Remark", 3, 0, 0, 0, "none"});
        insertRow("ConditionRow", 12, From, Open, "ConditionID, Name, ConditionPercent, DefaultValue, OrderRow",
                  {1, "blue", "90", true, 1});
        insertRow("ExtraInfoRow", 21, From, Open, "ExtraInfoID, ConditionID, OrderRow", {5, 1, 1});
        insertRow("ExtraInfoRow", 23, From, Open, "ExtraInfoID, ConditionID, OrderRow", {5, 3, 2});
        // The article's card: invoice and supplier asked for, barcodes of 6, its
        // default parent and warehouse, its one test; the supplier listed for it.
        insertRow("Article", 100, From, Open,
                  "Number, Name, Unit, ObligatoryInvoice, ObligatorySupplier, ObligatoryManufacturer, TestPriority1, "
                  "BarcodeLength, LotBarcodeLength, ParentID, WarehouseID, ParentType, ExtraInfoID, SetPeriod, "
                  "AllQuantity, Price",
                  {"A-100", "Bolt", 3, true, true, false, 0, 6, 0, 8, 3, 8, 5, false, false, "2.5"});
        insertRow("MaterialSupplier", 41, From, Open,
                  "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, SupplierFixed, TestID",
                  {100, 1, 1, "SN-9", 2, true, 0});
        // The test: 5 pieces of any lot measured for their length; 2 out of range still accept, 3 reject.
        MeasuredTest(100, 1, "Dimensions", {"L", "Length", "10", "20", "15"}, {5, 2, 3});
        // The delivery with its purchase invoice of 50 bolts and the depot row
        // the invoice made; who takes the bolts, and where.
        Delivered(100, 1, "50", "2.5", 3);
    }

    static QString Label(QWidget *w, const char *label) { return w->findChild<QLabel *>(label)->text(); }
    static void Picture(QWidget *w, const QString &name)
    {
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/e2e-") + name + ".png");
    }
    QString one(const QString &sql)
    {
        const QStringList answer = rows(sql);
        return answer.size() == 1 ? answer.first() : QStringLiteral("<%1 rows>").arg(answer.size());
    }
};

TEST_P(IncomeEndToEnd, InspectionBookingAndIssueFromTheMenu)
{
    Data();

    // ---- The inspection.
    QWidget *w = OpenCommand("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    auto *wizard = static_cast<MivoIncoming::frmMaterialIncome *>(w);
    ASSERT_EQ(Step(w), 1);
    Type(w, "txtInvoice", "INV-1");
    Type(w, "txtMaterial", "A-100");
    EXPECT_EQ(Label(w, "lblMaterialInfo"), "Bolt");
    Picture(w, "income-1-invoice-and-article");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    Type(w, "txtSupplier", "S-1");
    EXPECT_EQ(Label(w, "lblSupplierInfo"), "Steel works");
    EXPECT_EQ(Label(w, "lblSupplierNumber"), "SN-9");
    // The supplier's number on the delivery papers is the one recorded.
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Picture(w, "income-2-supplier");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 3) << Boxes().join('|').toStdString();
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    EXPECT_EQ(Column(w->findChild<FlexGrid *>("flexTest"), 0), QStringList{"T-7"});
    EXPECT_EQ(w->findChild<QLineEdit *>("txtQuantity")->text(), "50");
    Picture(w, "income-4-quantity-and-test");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 5) << Boxes().join('|').toStdString();
    MivoIncoming::IncomeSampling *sampling = wizard->Sampling();
    EXPECT_EQ(sampling->SamplingInfo()->LotSize(), 50);
    Picture(w, "income-5-sampling-plan");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 7) << "no preliminary step in the plan";

    // Five pieces measured; two out of range is within the acceptance number.
    MivoSamplingControls::MivoAcceptanceSampling *data = sampling->SamplingData();
    // Typed as the inspector of the running locale types them.
    for (const char *length : {"12", "25", "14.5", "9", "16"})
        Measure(data, Testing::Local(length).toLatin1().constData());
    EXPECT_EQ(data->DefectiveCount(), 2);
    EXPECT_TRUE(data->Finished());
    Picture(w, "income-7-sampling");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 8) << Boxes().join('|').toStdString();
    EXPECT_EQ(wizard->State().blockType, 0);
    Picture(w, "income-8-chart");
    // On to the last page.
    QList<int> walked;
    for (int guard = 0; guard < 6 && w->findChild<QPushButton *>("cmdNext")->isEnabled(); ++guard) {
        Click(w, "cmdNext");
        walked << Step(w);
    }
    ASSERT_EQ(Step(w), 12) << Boxes().join('|').toStdString();
    EXPECT_TRUE(Boxes().isEmpty());
    Picture(w, "income-12-lots-proposed");

    // The lots proposed: 48 kept for the pump in the main store, the 2 bad pieces isolated.
    FlexGrid *lots = wizard->LotPages()->LotGrid();
    QWidget *lotPage = wizard->LotPages()->LotPage();
    EXPECT_EQ(Label(lotPage, "lblCheckCountNormal"), "48");
    EXPECT_EQ(Label(lotPage, "lblCheckCountStop"), "2");
    EXPECT_EQ(Column(lots, MivoIncoming::LotQuantity), (QStringList{"48", "2"}));
    EXPECT_EQ(Column(lots, MivoIncoming::LotIsolator), (QStringList{"False", "True"}));
    EXPECT_GT(lots->columnWidth(MivoIncoming::LotIsolator), 0) << "the isolator flag is shown";
    EXPECT_EQ(lots->model()->headerData(MivoIncoming::LotIsolator, Qt::Horizontal).toString(), "Isolator");
    auto *flag = qobject_cast<QStyledItemDelegate *>(lots->itemDelegateForColumn(MivoIncoming::LotIsolator));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->displayText(QStringLiteral("True"), QLocale()), "Yes");
    EXPECT_EQ(flag->displayText(QStringLiteral("False"), QLocale()), "No");
    EXPECT_EQ(Column(lots, MivoIncoming::LotParentName), (QStringList{"Pump", "Pump"}));
    EXPECT_EQ(Column(lots, MivoIncoming::LotWarehouseName), (QStringList{"Main store", "Main store"}));
    Type(lotPage, "txtLotNumber", "LOT-1");

    // The kept lot split in two boxes of 24: the proposed lot deleted first,
    // which the save refuses as long as the lots do not hold what was accepted.
    lots->SetRow(1);
    Click(lotPage, "cmdDeleteBOM");
    Testing::CaptionOK(w);
    QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(MivoDataBase::GetMessageText("WrongQuantity"))) << shown[0].toStdString();
    // With the figures: nothing kept in lots of the 48 required, 2 isolated of 2.
    EXPECT_TRUE(shown[0].contains(MivoCommon::FillParameters(MivoDataBase::GetMessageText("LotQuantityFigures"),
                                                             MivoCommon::TextList::fromItems({"0", "2", "48", "2"}))))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(MivoDataBase::GetMessageText("IsolatorLotHint"))) << shown[0].toStdString();
    ASSERT_EQ(Top(), w) << "the wizard stays open with everything entered";
    EXPECT_EQ(one("SELECT COUNT(*) FROM ArticleIncome"), "0");
    Click(lotPage, "cmdAddNewBOM");
    QWidget *dialog = Top();
    ASSERT_NE(dialog, w);
    ASSERT_EQ(dialog->objectName(), "frmPartIncome");
    dialog->resize(900, 600);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtParent")->text(), "P-8   Pump");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtWarehouse")->text(), "W-3   Main store");
    Type(dialog, "txtQuantity", "24");
    Type(dialog, "txtCount", "2");
    Picture(dialog, "income-12-lot-dialog");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), w) << Boxes().join('|').toStdString();
    EXPECT_EQ(Column(lots, MivoIncoming::LotQuantity), (QStringList{"2", "24", "24"}));
    EXPECT_EQ(Column(lots, MivoIncoming::LotIsolator), (QStringList{"True", "False", "False"}));
    EXPECT_EQ(Label(lotPage, "lblBarCodeCountNormal"), "48");
    Picture(w, "income-12-lots");

    // OK: the inspection is saved and the wizard closes.
    Testing::CaptionOK(w);
    const QStringList told = Boxes();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(FormStack::Count(), 0);

    const QString income = one(QStringLiteral("SELECT ObjectID FROM ArticleIncome WHERE MaterialID = 100") + Now);
    // The save says what it saved: the inspection, its lots, what goes to the store and what is blocked.
    EXPECT_EQ(told, QStringList{"The inspection " + income + " was saved with 3 lot(s): 48 for the store, 2 blocked."});
    ASSERT_FALSE(income.startsWith('<')) << income.toStdString();
    EXPECT_EQ(
        one(QStringLiteral("SELECT SupplierID, InvoiceID, TestID, Quantity, DepotID, BlockType, Finished, "
                           "OutgoingQuantity, QuantityStore, QuantityIsolator FROM ArticleIncome WHERE ObjectID = ")
            + income),
        "1|200|7|50|220|0|True|48|48|2");
    // The sampling: its plan, its step and the five measured lengths.
    const QString sampled =
        one(QStringLiteral("SELECT ObjectID FROM MaterialSampling WHERE MaterialIncomeID = ") + income);
    ASSERT_FALSE(sampled.startsWith('<')) << sampled.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM MaterialSamplingStep WHERE MaterialSamplingID = ") + sampled),
              "1");
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ArticleIncomeCriteria WHERE MaterialIncomeID = ") + income),
              "1");
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ArticleIncomeData WHERE MaterialIncomeID = ") + income), "5");
    // The supplier's evaluation, before and after.
    EXPECT_EQ(
        one(QStringLiteral("SELECT COUNT(*) FROM ArticleIncomeSupplierEvaluation WHERE MaterialIncomeID = ") + income),
        "1");
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ArticleIncomeManufacturerEvaluation")), "0");
    // The two boxes of 24 in the store for the pump, the 2 bad pieces in the isolator (block 9).
    const QStringList stored =
        rows(QStringLiteral("SELECT ObjectID, Quantity, RestQuantity, LotNumber, ProductID, ProductType, WarehouseID, "
                            "DepotID, EndStoreID FROM ArticleStore WHERE MaterialIncomeID = ")
             + income + Now + QStringLiteral(" ORDER BY ObjectID"));
    ASSERT_EQ(stored.size(), 2);
    for (const QString &row : stored) EXPECT_TRUE(row.endsWith("|24|24|LOT-1|8|8|3|220|0")) << row.toStdString();
    EXPECT_EQ(
        one(QStringLiteral("SELECT Quantity, RestQuantity, LotNumber, BlockType, ParentID, DepotID FROM BlockDepot "
                           "WHERE MaterialIncomeID = ")
            + income + Now),
        "2|2|LOT-1|9|8|220");
    // Each lot's colour and remark: store rows (2) and the isolator's (3).
    EXPECT_EQ(rows(QStringLiteral("SELECT StoreType, COUNT(*) FROM ArticleIncomeExtraInfo WHERE MaterialIncomeID = ")
                   + income + QStringLiteral(" GROUP BY StoreType ORDER BY StoreType")),
              (QStringList{"2|2", "3|1"}));
    // The depot row is used up by its only test (Quantity: the movement of this inspection).
    EXPECT_EQ(one(QStringLiteral("SELECT Quantity, RestQuantity, TestQuantity FROM Depot WHERE ObjectID = 220") + Now),
              "-50|0|0");

    // ---- The first box booked into the store: its barcode and lot number scanned.
    QWidget *booking = OpenCommand("BookInTheStoreArticle");
    ASSERT_NE(booking, nullptr);
    auto *lines = booking->findChild<FlexGrid *>("flexStockIncome");
    Click(booking, "cmdResult");
    ASSERT_EQ(lines->Rows(), 3) << "the two boxes waiting";
    EXPECT_EQ(Column(lines, MivoStock::ColQuantity), (QStringList{"24", "24"}));
    EXPECT_EQ(Column(lines, MivoStock::ColLotNumber), (QStringList{"LOT-1", "LOT-1"}));
    const QString firstBox = lines->TextMatrix(1, MivoStock::ColSourceID);
    lines->SetRow(1);
    Type(booking, "txtBarcode", "100001");
    EXPECT_EQ(lines->TextMatrix(1, MivoStock::ColBarCode), "100001");
    Type(booking, "txtBarcode", "LOT-1A");
    EXPECT_EQ(lines->TextMatrix(1, MivoStock::ColLotNumber), "LOT-1A");
    Picture(booking, "booking-scanned");
    Click(booking, "cmdSave");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(lines->Rows(), 2) << "the booked line leaves the list; the other box waits";
    Picture(booking, "booking-saved");
    const QString stock =
        one(QStringLiteral("SELECT ObjectID FROM ArticleEndStore WHERE ArticleStoreID = ") + firstBox + Now);
    ASSERT_FALSE(stock.startsWith('<')) << stock.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT BarCode, LotNumber, Quantity, RestQuantity, WarehouseID, ProductID, "
                                 "MaterialIncomeID FROM ArticleEndStore WHERE ObjectID = ")
                  + stock + Now),
              QStringLiteral("100001|LOT-1A|24|24|3|8|") + income);
    EXPECT_EQ(one(QStringLiteral("SELECT RestQuantity FROM ArticleStore WHERE ObjectID = ") + firstBox + Now), "0");
    Testing::CaptionClose(booking);

    // ---- Five bolts issued from the stock list to the press.
    QWidget *list = OpenCommand("StoreArticle");
    ASSERT_NE(list, nullptr);
    auto *grid = list->findChild<FlexGrid *>("flexStockIncome");
    Click(list, "cmdResult");
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 0), "A-100");
    Picture(list, "stock-list");
    grid->SetRow(1);
    Click(list, "cmdOutgoing");
    QWidget *editor = Top();
    ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
    editor->resize(900, 650);
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtRestQuantity")->text(), "24");
    EXPECT_EQ(editor->findChild<QLineEdit *>("txtStartDate")->text(), "") << "a lot without expiry shows no date";
    // The inspection behind the row, read-only in the view of stored inspections.
    ASSERT_TRUE(editor->findChild<QPushButton *>("cmdMaterialIncome")->isEnabled());
    Click(editor, "cmdMaterialIncome");
    QWidget *view = Top();
    ASSERT_EQ(view->objectName(), "frmMaterialIncomeView");
    EXPECT_EQ(view->property("MaterialID").toString(), income);
    EXPECT_EQ(view->findChild<QLineEdit *>("txtName")->text(), "A-100   Bolt");
    EXPECT_FALSE(view->findChild<QPushButton *>("cmdCancel")->isVisible()) << "viewed, not cancelled";
    Picture(view, "stock-income-view");
    Testing::CaptionClose(view);
    ASSERT_EQ(Top(), editor);
    Type(editor, "txtQuantity", "5");
    Type(editor, "txtEmployee", "E-1");
    Type(editor, "txtWorkplace", "WP-1");
    EXPECT_EQ(Label(editor, "lblWorkplaceInfo"), "Press");
    Picture(editor, "stock-issue");
    Testing::CaptionOK(editor);
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_EQ(Top(), list);
    EXPECT_EQ(one(QStringLiteral("SELECT RestQuantity FROM ArticleEndStore WHERE ObjectID = ") + stock + Now), "19");
    EXPECT_EQ(
        one(QStringLiteral("SELECT Quantity, WorkplaceID FROM ArticleProduction WHERE EndStoreID = ") + stock + Now),
        "5|1");
    Picture(list, "stock-list-after-issue");
    EXPECT_EQ(LogCount("GetDBObjects"), 0);
}

// A washer whose card names no product for its lots: the wizard proposes no
// lot, the lot dialog refuses one without a product and says so, and the lot
// with its product chosen is saved and listed for booking.
TEST_P(IncomeEndToEnd, ArticleWithoutDefaultProductIsBookedWithTheProductChosen)
{
    Data();
    insertRow("Article", 101, From, Open,
              "Number, Name, Unit, ObligatoryInvoice, ObligatorySupplier, ObligatoryManufacturer, TestPriority1, "
              "BarcodeLength, LotBarcodeLength, ParentID, WarehouseID, ParentType, SetPeriod, AllQuantity, Price",
              {"A-101", "Washer", 3, true, true, false, 0, 0, 0, 0, 3, 8, false, false, "0.1"});
    insertRow("MaterialSupplier", 42, From, Open,
              "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, SupplierFixed, TestID",
              {101, 1, 1, "", 2, true, 0});
    insertRow("MaterialTest", 82, From, Open, "MaterialID, MaterialType, TestID, OrderRow", {101, 1, 7, 1});
    insertRow("InvoiceRow", 211, From, Open, "InvoiceID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType",
              {200, 101, 1, "20", "0.1", 3});
    insertRow("Depot", 221, From, Open,
              "InvoiceRowID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType, TotalQuantity,"
              " RestQuantity, TestQuantity",
              {211, 101, 1, "20", "0.1", 3, "20", "20", "20"});

    QWidget *w = OpenCommand("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    auto *wizard = static_cast<MivoIncoming::frmMaterialIncome *>(w);
    Type(w, "txtInvoice", "INV-1");
    Type(w, "txtMaterial", "A-101");
    Click(w, "cmdNext");
    Type(w, "txtSupplier", "S-1");
    for (int guard = 0; guard < 4 && Step(w) < 7; ++guard) Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 7) << Boxes().join('|').toStdString();
    for (const char *length : {"12", "13", "14", "15", "16"}) Measure(wizard->Sampling()->SamplingData(), length);
    for (int guard = 0; guard < 6 && Step(w) < 12; ++guard) Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 12) << Boxes().join('|').toStdString();

    // Nothing proposed without a product; a lot without one is refused by name.
    FlexGrid *lots = wizard->LotPages()->LotGrid();
    QWidget *lotPage = wizard->LotPages()->LotPage();
    EXPECT_EQ(Label(lotPage, "lblCheckCountNormal"), "20");
    EXPECT_EQ(lots->Rows(), 1);
    Click(lotPage, "cmdAddNewBOM");
    QWidget *dialog = Top();
    ASSERT_EQ(dialog->objectName(), "frmPartIncome");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtParent")->text().trimmed(), "");
    Type(dialog, "txtQuantity", "20");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(MivoDataBase::GetMessageText("ChooseLotProduct"))) << shown[0].toStdString();
    ASSERT_EQ(Top(), dialog) << "the dialog stays open";
    Click(dialog, "cmdChooseParent");
    QWidget *chooser = Top();
    ASSERT_NE(chooser, dialog);
    auto *products = chooser->findChild<FlexGrid *>();
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(products->Rows(), 2);
    products->SetRow(1);
    Testing::CaptionOK(chooser);
    ASSERT_EQ(Top(), dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtParent")->text(), "P-8   Pump");
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), w) << Boxes().join('|').toStdString();
    EXPECT_EQ(Column(lots, MivoIncoming::LotParentID), QStringList{"8"});
    Testing::CaptionOK(w);
    const QStringList told = Boxes();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The inspection ")) << told[0].toStdString();
    EXPECT_EQ(FormStack::Count(), 0);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT RestQuantity, ProductID, ProductType FROM ArticleStore WHERE MaterialID = 101")
             + Now),
        QStringList{"20|8|8"});

    // The lot waits in the booking list and is booked.
    QWidget *booking = OpenCommand("BookInTheStoreArticle");
    ASSERT_NE(booking, nullptr);
    auto *lines = booking->findChild<FlexGrid *>("flexStockIncome");
    Click(booking, "cmdResult");
    ASSERT_EQ(lines->Rows(), 2);
    EXPECT_EQ(lines->TextMatrix(1, 0), "A-101");
    lines->SetRow(1);
    Type(booking, "txtBarcode", "W-0001");
    Type(booking, "txtBarcode", "LOT-W");
    Click(booking, "cmdSave");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT Quantity, ProductID, WarehouseID FROM ArticleEndStore WHERE MaterialID = 101")
                   + Now),
              QStringList{"20|8|3"});
    Testing::CaptionClose(booking);
}

// A delivery of 12.5 (a length of wire, say) inspected under a test without
// a preliminary step, on a desktop with a decimal point and on one with a
// decimal comma: the quantity typed as the inspector types it, the lot of
// 12 pieces planned and measured, the proposed lot given its number, OK
// clicked. The inspection is stored with its 12.5, its lot holds 12.5, and
// the sampling records the whole pieces of the lot, not a fraction of one.
TEST_P(IncomeEndToEnd, AnInspectionOfADecimalQuantityIsSavedOnEveryDesktop)
{
    Data();
    QString depotRest = "50";
    for (const char *locale : {"C", "de_DE"}) {
        SCOPED_TRACE(locale);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(locale))};
        QWidget *w = OpenCommand("WareIncomeArticles");
        ASSERT_NE(w, nullptr);
        auto *wizard = static_cast<MivoIncoming::frmMaterialIncome *>(w);
        Type(w, "txtInvoice", "INV-1");
        Type(w, "txtMaterial", "A-100");
        Click(w, "cmdNext");
        Type(w, "txtSupplier", "S-1");
        QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
        for (int guard = 0; guard < 3 && Step(w) < 4; ++guard) Click(w, "cmdNext");
        ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
        Type(w, "txtQuantity", Testing::Local("12.5"), false);
        Click(w, "cmdNext");
        ASSERT_EQ(Step(w), 5) << Boxes().join('|').toStdString();
        EXPECT_EQ(wizard->Sampling()->SamplingInfo()->LotSize(), 12);
        Click(w, "cmdNext");
        ASSERT_EQ(Step(w), 7) << "no preliminary step in the plan";
        for (const char *length : {"12", "13", "14.5", "15", "16"})
            Measure(wizard->Sampling()->SamplingData(), Testing::Local(length).toLatin1().constData());
        EXPECT_EQ(wizard->Sampling()->SamplingData()->DefectiveCount(), 0);
        for (int guard = 0; guard < 6 && Step(w) < 12; ++guard) Click(w, "cmdNext");
        ASSERT_EQ(Step(w), 12) << Boxes().join('|').toStdString();
        FlexGrid *lots = wizard->LotPages()->LotGrid();
        EXPECT_EQ(Column(lots, MivoIncoming::LotQuantity), QStringList{Testing::Local("12.5")});
        Type(wizard->LotPages()->LotPage(), "txtLotNumber", "LOT-W");
        EXPECT_TRUE(Boxes().isEmpty());
        Testing::ClickOK(w);
        const QStringList told = Boxes();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith("The inspection ")) << told[0].toStdString();
        ASSERT_EQ(FormStack::Count(), 0) << "the wizard closed";

        const QString income = one(QStringLiteral("SELECT MAX(ObjectID) FROM ArticleIncome WHERE MaterialID = 100"));
        EXPECT_EQ(one(QStringLiteral("SELECT Quantity, QuantityStore, QuantityIsolator, BlockType FROM ArticleIncome "
                                     "WHERE ObjectID = ")
                      + income),
                  "12.5|12.5|0|0");
        EXPECT_EQ(one(QStringLiteral("SELECT PreliminaryStepCount, PreliminaryStepAcceptanceNumber, "
                                     "PreliminaryStepRejectionNumber FROM MaterialSampling WHERE MaterialIncomeID = ")
                      + income),
                  "12|11|12");
        EXPECT_EQ(one(QStringLiteral("SELECT Quantity, RestQuantity, LotNumber FROM ArticleStore WHERE "
                                     "MaterialIncomeID = ")
                      + income + Now),
                  "12.5|12.5|LOT-W");
        depotRest = one(QStringLiteral("SELECT RestQuantity FROM Depot WHERE ObjectID = 220") + Now);
    }
    EXPECT_EQ(depotRest, "25") << "each inspection took its 12.5 off the invoice's rest";
}

PELVARINE_BOTH_ENGINES(IncomeEndToEnd);

} // namespace
