// A tool followed from the goods-in door to its calibration, through the
// program's own forms opened from the menu: two calipers delivered and
// inspected (two pieces measured, none may fail), each piece a lot with its
// six-month calibration period; both booked into the store with their
// barcodes scanned; one issued to a workplace from the stock list; then
// calibrated from the list of tools in production, its period kept in its
// history. The lists and the stock row caption the tool's columns for what
// they hold (its department, its calibration start).

#include "app/EndToEndFixture_test.h"
#include "core/Currency.h"
#include "database/FieldText.h"
#include "incoming/frmMaterialIncome.h"
#include "incoming/IncomeSampling.h"
#include "incoming/save/IncomeLots.h"
#include "production_materials/ProductionListQuery.h"
#include "production_materials/ToolCalibrationForms.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/HistoryGrid.h"
#include "shell/MenuDispatcher.h"
#include "shell/SaveNotice.h"
#include "stock/service/StockBooking.h"
#include "ui/FlexGrid.h"
#include "testing/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
// Walks tools through the real forms, finding widgets by object name and checking the outcome in
// grids, save notices and the tables. Data() seeds linked rows under fixed ids, which the expected
// values repeat. The stages of the first test build on each other: the inspection makes the lots,
// booking gives them barcodes and calibrations, issuing moves one to a workplace, and that piece
// is calibrated. Top() is the form in front, so each dialog has to close before its caller can be
// used again. This condition, appended to a query, keeps only rows whose end date is still open.
const char *const Now = " AND ObjectEndDate >= '9999-12-31 23:59:59'";

// There is no SetUp here: each test calls Data() itself before it opens a form.
class ToolEndToEnd : public AppTesting::WizardWalkTest {
protected:
    // The rows refer to each other by literal id: supplier 1 uses evaluation 5, whose rows 31 and
    // 32 point to criteria 1 and 2. Values follow the order of the column list, so a column added
    // to the list needs its value at the same place.
    void Data()
    {
        // The supplier's evaluation: delivery judged before, packaging after the measurements.
        insertRow("SupplierCriteria", 1, From, Open, "Number, Name", {"K-1", "Delivery"});
        insertRow("SupplierCriteria", 2, From, Open, "Number, Name", {"K-2", "Packaging"});
        const char *values = "SupplierCriteriaID, CriteriaNumber, CriteriaName, CriteriaPercent, CriteriaBlockType, "
                             "DefaultValue, OrderRow";
        insertRow("SupplierCriteriaRow", 11, From, Open, values, {1, "1", "On time", "100", 1, true, 1});
        insertRow("SupplierCriteriaRow", 21, From, Open, values, {2, "1", "Intact", "100", 1, true, 1});
        insertRow("SupplierEvaluation", 5, From, Open, "Number, Name", {"E-5", "Standard"});
        const char *rows =
            "SupplierEvaluationID, SupplierCriteriaID, SupplierEvaluationPercent, VisiblePositionType, OrderRow";
        // The two shares, 60 and 40, add up to 100 percent.
        insertRow("SupplierEvaluationRow", 31, From, Open, rows, {5, 1, "60", 1, 1});
        insertRow("SupplierEvaluationRow", 32, From, Open, rows, {5, 2, "40", 2, 2});
        insertRow("Supplier", 1, From, Open, "Number, Name, SupplierEvaluationID", {"S-1", "Gauge works", 5});
        // Department 4 and warehouse 3 are named by the tool's card below and come back in the
        // stored lots as "4|3".
        insertRow("Department", 4, From, Open, "Number, Name", {"D-4", "Tool room"});
        insertRow("Warehouse", 3, From, Open, "Number, Name", {"W-3", "Main store"});
        // The caliper's card: invoice and supplier asked for, barcodes of any
        // length, its department and warehouse, lots with a period of their own.
        insertRow("Tool", 110, From, Open,
                  "Number, Name, Unit, ObligatoryInvoice, ObligatorySupplier, ObligatoryManufacturer, TestPriority1, "
                  "BarcodeLength, LotBarcodeLength, ParentID, WarehouseID, SetPeriod, AllQuantity, Price",
                  {"TL-1", "Caliper", 1, true, true, false, 0, 0, 0, 4, 3, true, false, "80"});
        // Links the tool to supplier 1 alone. The chooser test relies on this: a supplier without
        // such a row must not be listed as possible.
        insertRow("MaterialSupplier", 41, From, Open,
                  "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, SupplierFixed, TestID",
                  {110, 11, 1, "", 2, true, 0});
        // The test: both pieces measured, none may be out of range.
        MeasuredTest(110, 11, "Accuracy", {"E", "Error", "0", "5", "1"}, {2, 0, 1});
        Delivered(110, 11, "2", "80", 1);
        // The storekeeper may calibrate tools and name their substitutes.
        for (int type : {2, 3})
            insertRow("MivoUserPermissions", 900 + type, From, Open, "MivoUserID, PermissionType, PermissionEnable",
                      {900, type, true});
    }

    static QString Header(FlexGrid *grid, int c) { return grid->model()->headerData(c, Qt::Horizontal).toString(); }
    // Writes a PNG beside the test program for a person to look at. The result of the save is not
    // checked, and a run on another engine writes to the same name.
    static void Picture(QWidget *w, const QString &name)
    {
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/e2e-tool-") + name + ".png");
    }
};

TEST_P(ToolEndToEnd, DeliveredInspectedBookedIssuedAndCalibrated)
{
    Data();

    // ---- The inspection: two calipers, both measured within range.
    QWidget *w = OpenCommand("WareIncomeTools");
    ASSERT_NE(w, nullptr);
    auto *wizard = static_cast<MivoIncoming::frmMaterialIncome *>(w);
    // The card makes invoice and supplier obligatory, so both are typed before the wizard is taken
    // past their pages.
    Type(w, "txtInvoice", "INV-1");
    Type(w, "txtMaterial", "TL-1");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    Type(w, "txtSupplier", "S-1");
    // The guard bounds the clicks, so a page that refuses to go on ends in the assertion below,
    // with its messages, and not in an endless loop. Four clicks are enough from step 2 to 7
    // because not every step number is visited.
    for (int guard = 0; guard < 4 && Step(w) < 7; ++guard) Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 7) << Boxes().join('|').toStdString();
    // One measurement for each piece; 1 and 2 both lie between the 0 and 5 given to MeasuredTest
    // in Data().
    for (const char *error : {"1", "2"}) Measure(wizard->Sampling()->SamplingData(), error);
    EXPECT_TRUE(wizard->Sampling()->SamplingData()->Finished());
    for (int guard = 0; guard < 6 && Step(w) < 12; ++guard) Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 12) << Boxes().join('|').toStdString();

    // Each piece a lot of one, in the tool room, calibrated every six months.
    FlexGrid *lots = wizard->LotPages()->LotGrid();
    QWidget *lotPage = wizard->LotPages()->LotPage();
    Type(lotPage, "txtLotNumber", "CAL-1");
    // Row 0 is the header, so the loop ends when no lot is left. Row 1 is selected anew each time
    // because the remaining rows move up. The lots checked later are then only those added by the
    // dialog.
    while (lots->Rows() > 1) {
        lots->SetRow(1);
        Click(lotPage, "cmdDeleteBOM");
    }
    Click(lotPage, "cmdAddNewBOM");
    QWidget *dialog = Top();
    ASSERT_EQ(dialog->objectName(), "frmPartIncome");
    // The department is proposed from the card's ParentID 4, shown as number, three spaces and
    // name.
    EXPECT_EQ(dialog->findChild<QLineEdit *>("txtParent")->text(), "D-4   Tool room");
    EXPECT_EQ(dialog->findChild<QLabel *>("lblStartDate")->text(), "Start date");
    Type(dialog, "txtQuantity", "1");
    // A quantity of 1 with a count of 2 makes two lots of one piece each, not one lot of two.
    Type(dialog, "txtCount", "2");
    Type(dialog, "txtPeriod", "6");
    auto *unit = dialog->findChild<QComboBox *>("cboPeriodUnit");
    ASSERT_NE(unit, nullptr);
    // The unit is looked up by its stored value, which returns as PeriodType 2 in the queries
    // below. findData gives -1 when the value is absent, hence the check before it is used as an
    // index.
    const int months = unit->findData(2);
    ASSERT_GE(months, 0);
    unit->setCurrentIndex(months);
    // Read while the dialog is still open; the calibrations made by the booking must start on this
    // date.
    const QDate start = dialog->findChild<QDateEdit *>("dtpStartDate")->date();
    Click(dialog->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), w) << Boxes().join('|').toStdString();
    EXPECT_EQ(Column(lots, MivoIncoming::LotQuantity), (QStringList{"1", "1"}));
    Testing::CaptionOK(w);
    const QStringList told = Boxes();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The inspection ")) << told[0].toStdString();
    // Saving has closed the wizard, so the next command starts from an empty stack.
    ASSERT_EQ(FormStack::Count(), 0);
    // Each row is joined with '|': "1|4|3|6|2" is one piece left, department 4, warehouse 3,
    // period 6 and unit 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT RestQuantity, DepartmentID, WarehouseID, Period, PeriodType FROM ToolStore "
                                  "WHERE MaterialID = 110")
                   + Now),
              (QStringList{"1|4|3|6|2", "1|4|3|6|2"}));

    // ---- Both booked: the department's columns say so; the barcodes scanned.
    QWidget *booking = OpenCommand("BookInTheStoreTool");
    ASSERT_NE(booking, nullptr);
    EXPECT_EQ(booking->findChild<QLabel *>("lblParent")->text(), "Department");
    auto *lines = booking->findChild<FlexGrid *>("flexStockIncome");
    Click(booking, "cmdResult");
    // The header and one line for each of the two lots.
    ASSERT_EQ(lines->Rows(), 3);
    EXPECT_EQ(Header(lines, MivoStock::ColParentNumber), "Department number");
    EXPECT_EQ(Header(lines, MivoStock::ColParentName), "Department name");
    EXPECT_EQ(Column(lines, MivoStock::ColParentName), (QStringList{"Tool room", "Tool room"}));
    auto *kind = booking->findChild<QComboBox *>("cboBarcodeType");
    kind->setCurrentIndex(kind->findData(1));
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is raised by hand for the form to react.
    emit kind->activated(kind->currentIndex());
    lines->SetRow(1);
    Type(booking, "txtBarcode", "CB-1");
    // No row is selected between the two scans: the first barcode has to move the selection on to
    // the next line, or CB-2 would not land in the second row.
    Type(booking, "txtBarcode", "CB-2");
    EXPECT_EQ(Column(lines, MivoStock::ColBarCode), (QStringList{"CB-1", "CB-2"}));
    Picture(booking, "booking");
    // Emptied first, so that the notice read afterwards can only come from this booking.
    MivoForms::ClearSaveNotice();
    Testing::CaptionOK(booking);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(FormStack::Count(), 0) << "every line booked";
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("BookedIntoStore", {"2"}));
    // Each booked piece has its first calibration: the start and six months.
    const QStringList calibrations =
        rows(QStringLiteral("SELECT c.StartDate, c.Period, c.PeriodType FROM ToolEndStore e JOIN ToolCalibration c "
                            "ON e.ToolCalibrationID = c.ObjectID WHERE e.MaterialID = 110 ORDER BY e.BarCode"));
    ASSERT_EQ(calibrations.size(), 2);
    for (const QString &row : calibrations) {
        // Only the beginning is compared, so a time stored after the date does not matter.
        EXPECT_TRUE(row.startsWith(start.toString("yyyy-MM-dd"))) << row.toStdString();
        EXPECT_TRUE(row.endsWith("|6|2")) << row.toStdString();
    }

    // ---- The first caliper issued to the press from the stock list.
    QWidget *list = OpenCommand("StoreTool");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->findChild<QLabel *>("lblParent")->text(), "Department");
    auto *grid = list->findChild<FlexGrid *>("flexStockIncome");
    Click(list, "cmdResult");
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(Header(grid, 20), "Department number");
    EXPECT_EQ(Header(grid, 21), "Department name");
    grid->SetRow(1);
    Click(list, "cmdOutgoing");
    QWidget *editor = Top();
    ASSERT_EQ(editor->objectName(), "frmStockIncomeOutRow");
    editor->resize(900, 650);
    EXPECT_EQ(editor->findChild<QLabel *>("lblStartDate")->text(), "Start date");
    EXPECT_EQ(editor->findChild<QLabel *>("lblParent")->text(), "Department");
    Picture(editor, "stock-row");
    // The employee E-1 and the workplace WP-1 are not inserted by Data() itself; the notice below
    // also expects the workplace's name, Press.
    Type(editor, "txtQuantity", "1");
    Type(editor, "txtEmployee", "E-1");
    Type(editor, "txtWorkplace", "WP-1");
    MivoForms::ClearSaveNotice();
    Click(editor->findChild<QWidget *>("tcCaption"), "cmdOK");
    EXPECT_TRUE(Boxes().isEmpty());
    ASSERT_EQ(Top(), list);
    EXPECT_EQ(MivoForms::LastSaveNotice().toStdString(), "1 of TL-1 Caliper issued to the workplace WP-1 Press.");
    Testing::CaptionClose(list);
    const QStringList issued =
        rows(QStringLiteral("SELECT ObjectID, BarCode, RestQuantity, WorkplaceID FROM ToolProduction WHERE "
                            "MaterialID = 110")
             + Now);
    ASSERT_EQ(issued.size(), 1);
    const QString piece = issued[0].section(u'|', 0, 0);
    // Fields from the third on: a row "17|CB-1|1|1" gives "1|1", quantity and workplace. The
    // barcode is left out, as either piece may stand in row 1 of the list.
    EXPECT_EQ(issued[0].section(u'|', 2), "1|1");

    // ---- Calibrated from the tools in production: its lot and barcode beside its number.
    QWidget *production = OpenCommand("ProductionTools");
    ASSERT_NE(production, nullptr);
    // A narrow window, so the check further down means something: the lot number and barcode must
    // be visible without scrolling. Events are processed next so that the layout has settled
    // before widths are read.
    production->resize(700, 500);
    QApplication::processEvents();
    auto *tools = production->findChild<FlexGrid *>();
    ASSERT_NE(tools, nullptr);
    Click(production, "cmdResult");
    // The header and the one issued piece; the other is still in the store.
    ASSERT_EQ(tools->Rows(), 2);
    EXPECT_EQ(Header(tools, MivoProductionMaterials::ColParentNumber), "Department number");
    const int right = tools->viewport()->width();
    // A column is on screen when its left edge plus its width stays within the viewport: at 400
    // with a width of 120 it needs a viewport of at least 520.
    for (int c : {MivoProductionMaterials::ColLotNumber, MivoProductionMaterials::ColBarCode})
        EXPECT_LE(tools->columnViewportPosition(c) + tools->columnWidth(c), right) << "column " << c << " on screen";
    Picture(production, "in-production");
    tools->SetRow(1);
    Click(production, "cmdCalibrate");
    QWidget *row = Top();
    ASSERT_EQ(row->objectName(), "frmProductionIncomeOutRow");
    // Depends on the permissions given to user 900 in Data().
    ASSERT_TRUE(row->findChild<QPushButton *>("cmdCalibration")->isEnabled());
    Click(row, "cmdCalibration");
    // The cast gives null when another form is in front, and the failure text then names that form
    // and any messages shown.
    auto *history = qobject_cast<MivoProductionMaterials::frmToolCalibration *>(Top());
    ASSERT_NE(history, nullptr) << Top()->objectName().toStdString() << " " << Boxes().join('|').toStdString();
    EXPECT_EQ(history->History()->FlexRows(), 2) << "the first period, from the booking";
    EXPECT_EQ(history->History()->GetFlexTextMatrix(1, 6), "6");
    Click(history, "cmdCalibrate");
    auto *calibrate = qobject_cast<MivoProductionMaterials::frmToolCalibrate *>(Top());
    ASSERT_NE(calibrate, nullptr);
    calibrate->SetPeriod("12");
    Testing::CaptionOK(calibrate);
    ASSERT_EQ(Top(), history) << Boxes().join('|').toStdString();
    // Header, the first period and the new one. The new period is in row 2, where its start is
    // read for the notice expected below.
    ASSERT_EQ(history->History()->FlexRows(), 3);
    const QString from = history->History()->GetFlexTextMatrix(2, 0);
    MivoForms::ClearSaveNotice();
    Click(history->findChild<QWidget *>("tcCaption"), "cmdOK");
    ASSERT_EQ(Top(), row);
    // Read before the row form is confirmed, since that save puts its own notice in place of this
    // one.
    EXPECT_EQ(MivoForms::LastSaveNotice().toStdString(),
              ("The calibration starting " + from + " was saved: period 12, unit Month.").toStdString());
    Click(row->findChild<QWidget *>("tcCaption"), "cmdOK");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(MivoForms::LastSaveNotice().toStdString(), "The calibration of TL-1 Caliper was saved.");
    // The end date is written out for both tables because each has that column: the shared
    // condition, which names no table, would be ambiguous in a join. The piece's id from the issue
    // finds its row, which must now point to the period of 12.
    EXPECT_EQ(rows(QStringLiteral("SELECT c.Period FROM ToolProduction p JOIN ToolCalibration c ON "
                                  "p.ToolCalibrationID = c.ObjectID WHERE p.ObjectID = ")
                   + piece
                   + QStringLiteral(" AND p.ObjectEndDate >= '9999-12-31 23:59:59' AND c.ObjectEndDate >= "
                                    "'9999-12-31 23:59:59'")),
              QStringList{"12"});
}

// A supplier and a manufacturer added with Add New in the wizard's choosers,
// which list only those of the tool ("Possible" ticked), are shown there
// and selected, Possible staying ticked; OK hands each to the wizard.
TEST_P(ToolEndToEnd, PartiesAddedInTheWizardsChoosersAreShownAndSelected)
{
    Data();
    // The counterexample: the same evaluation as S-1 but no link to the tool, so the chooser must
    // leave it out while Possible is ticked.
    insertRow("Supplier", 2, From, Open, "Number, Name, SupplierEvaluationID", {"S-2", "Other works", 5});
    QWidget *w = OpenCommand("WareIncomeTools");
    ASSERT_NE(w, nullptr);
    Type(w, "txtInvoice", "INV-1");
    Type(w, "txtMaterial", "TL-1");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    // Both parties go through the same steps; only the chooser button, the wizard's box and the
    // texts typed differ.
    const struct {
        const char *chooser, *box, *number, *name;
    } parties[] = {{"cmdSupplier", "txtSupplier", "S-9", "New gauge works"},
                   {"cmdManufacturer", "txtManufacturer", "M-9", "New gauge makers"}};
    for (const auto &party : parties) {
        SCOPED_TRACE(party.chooser);
        Click(w, party.chooser);
        QWidget *chooser = Top();
        ASSERT_NE(chooser, w);
        auto *possible = chooser->findChild<QCheckBox *>("chkPossible");
        ASSERT_NE(possible, nullptr);
        EXPECT_TRUE(possible->isVisible());
        EXPECT_TRUE(possible->isChecked());
        auto *grid = chooser->findChild<FlexGrid *>("flexCommon");
        ASSERT_NE(grid, nullptr);
        // Remembered so that the list after the save can be compared as a whole: the old entries
        // in their order, then the new one.
        const QStringList before = Column(grid, 0);
        EXPECT_FALSE(before.contains("S-2")) << "only the tool's own are listed";

        // Add New, the card filled by keys and saved with its OK button.
        Click(chooser, "cmdAddNew");
        QWidget *card = Top();
        ASSERT_NE(card, chooser);
        auto *number = card->findChild<QLineEdit *>("txtNumber");
        ASSERT_NE(number, nullptr);
        // Real mouse and key events, so the focus moves as it does for a user. Tab leads from the
        // number to the next field, which has to be the name; the check of the name below fails if
        // the tab order changes.
        QTest::mouseClick(number, Qt::LeftButton);
        QTest::keyClicks(number, party.number);
        QTest::keyClick(number, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), party.name);
        QTest::qWait(1100); // two saves within one second are refused
        Testing::ClickOK(card);
        ASSERT_EQ(Top(), chooser) << Boxes().join('|').toStdString();

        // Listed after the tool's own, selected, Possible still ticked.
        EXPECT_EQ(Column(grid, 0), before + QStringList{party.number});
        // Column 0 holds the number and column 3 the name of the selected row.
        EXPECT_EQ(Testing::SelectedText(grid, 0), party.number);
        EXPECT_EQ(Testing::SelectedText(grid, 3), party.name);
        EXPECT_TRUE(possible->isChecked());
        Picture(chooser, QStringLiteral("chooser-added-") + party.number);
        Testing::ClickOK(chooser);
        ASSERT_EQ(Top(), w);
        // OK must carry the selection, here the party just added, back into the wizard's own box.
        EXPECT_EQ(w->findChild<QLineEdit *>(party.box)->text(), party.number);
    }
}

} // namespace

// Instantiates the parameterised tests above, which would not run without it.
PELVARINE_BOTH_ENGINES(ToolEndToEnd);
