// The lot operation form on both engines, from the menu: a product, one
// operation of its plan and a workplace chosen in their choosers, the
// workplace's stock loaded, a row picked by barcode and moved first, an
// employee added by number, then a lot processed: its passage is written,
// the stock lowered in grid order and the next operation offered.

#include "shell/SaveNotice.h"
#include "lots/LotFormFixture_test.h"
#include "lots/frmLotOperationWorkplace.h"
#include "routing/RoutingKinds.h"
#include "testing/OpenFromMenu.h"
#include "testing/UserInput.h"
#include "ui/FlexGrid.h"

#include "common/ReturnArray.h"
#include "core/DayTexts.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
#include "testing/TopForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace LotTesting;
using MivoLots::frmLotOperation;

namespace {

class LotOperationForm : public LotFormTest {
protected:
    void SetUp() override
    {
        LotFormTest::SetUp();
        if (HasFatalFailure()) return;
        // Product 40 passes A (1), then the obligatory B (2); C (3) is a
        // control and D (4) adds no materials: neither is offered.
        operation(1, 1, true, 1, "2.5");
        operation(2, 1, true);
        operation(3, 2, true);
        operation(4, 1, false);
        planRow(11, 1, 1, 1, false);
        planRow(14, 1, 4, 2, false);
        planRow(13, 1, 3, 3, false);
        planRow(12, 1, 2, 4, true);
        product(40, 1);
        insertRow("Workplace", 7, Start, Open, "Number, Name", {"W-7", "Assembly"});
        insertRow("Employee", 5, Start, Open, "Number, Name", {"E-5", "Anna"});
        // A needs half a bolt a piece and the press for 30 minutes.
        insertRow("Article", 11, Start, Open, "Number, Name", {"A-11", "Bolt"});
        insertRow("OperationMaterial", 1, Start, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
                  {1, 11, 1, "0.5", 1});
        insertRow("Machine", 71, Start, Open, "Number, Name", {"MC-71", "Press"});
        insertRow("OperationMachineTool", 1, Start, Open,
                  "OperationID, MaterialID, MaterialType, Quantity, TimeValue, TimeUnitType", {1, 71, 5, 1, 30, 2});
        insertRow("MachineProduction", 1, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, RestQuantity, BarCode",
                  {71, 7, 9, 81, 1, "1", "MB-1"});
        // Bolts at the workplace for product 40 (3 and 4), and one issued for
        // product 41 that is picked by its barcode.
        stock(1, 40, "3", "2020-01-01 00:00:00");
        stock(2, 40, "4", "2020-02-01 00:00:00");
        stock(3, 41, "1", "2020-03-01 00:00:00");
        lot(1, "L-1", 40, 8, "4");
        // A asks for the colour, a free text given "red" by default.
        ASSERT_TRUE(direct->execute(QStringLiteral("UPDATE Operation SET ExtraInfoID = 8 WHERE ObjectID = 1")));
        insertRow("ExtraInfo", 8, Start, Open, "Number, Name", {"X-8", "Finish"});
        insertRow("ExtraInfoRow", 81, Start, Open, "ExtraInfoID, ConditionID, OrderRow", {8, 90, 1});
        insertRow("Condition", 90, Start, Open, "Number, Name, ConditionType, DefaultText",
                  {"C-90", "Colour", 3, "red"});
    }
    void stock(int id, int product, const char *rest, const char *stored)
    {
        insertRow("ArticleProduction", id, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, LotNumber, BarCode, "
                  "TotalQuantity, RestQuantity, Quantity, StoreDate, ProductID, ProductType",
                  {11, 7, 90 + id, 50 + id, 1, QStringLiteral("SL-%1").arg(id), QStringLiteral("SB-%1").arg(id), rest,
                   rest, rest, stored, product, 8});
    }

    // Chooses the row of the chooser on top that shows the text, by its OK.
    static void choose(const QString &text)
    {
        QWidget *chooser = Testing::TopForm();
        for (auto *grid : chooser->findChildren<Platform::FlexGrid *>())
            for (int r = 1; r < grid->Rows(); ++r)
                for (int c = 0; c < grid->Cols(); ++c)
                    if (grid->TextMatrix(r, c) == text) {
                        grid->SetRow(r);
                        grid->SetRowSel(r);
                        Testing::CaptionOK(chooser);
                        QCoreApplication::processEvents();
                        return;
                    }
        ADD_FAILURE() << text.toStdString() << " not in " << chooser->objectName().toStdString();
    }
    static QStringList column(const QWidget *form, const char *grid, int col)
    {
        auto *g = form->findChild<Platform::FlexGrid *>(grid);
        QStringList texts;
        for (int r = 1; g && r < g->Rows(); ++r) texts << g->TextMatrix(r, col);
        return texts;
    }
    static void type(QWidget *form, const char *box, const QString &text)
    {
        auto *edit = form->findChild<QLineEdit *>(box);
        edit->setText(text);
        emit edit->editingFinished();
        QCoreApplication::processEvents();
    }
    static bool enabled(QWidget *form, const char *name) { return form->findChild<QWidget *>(name)->isEnabled(); }
    static void shoot(QWidget *form, const char *name)
    {
        form->resize(1100, 900);
        QCoreApplication::processEvents();
        form->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name)));
    }
    // The form from the menu with product 40, operation A and the
    // workplace chosen and employee E-5 listed.
    frmLotOperation *prepared()
    {
        auto *form = qobject_cast<frmLotOperation *>(Testing::OpenFromMenu(QStringLiteral("LotAddMaterial")));
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        EXPECT_TRUE(form->ChooseProduct());
        choose("Product 40");
        EXPECT_TRUE(form->ChooseOperation());
        choose("OP-1");
        EXPECT_TRUE(form->ChooseWorkplace());
        choose("Assembly");
        type(form, "txtEmployee", "E-5");
        Testing::Click(form, "cmdAddNewEmployee");
        return form;
    }
    QStringList rests() { return rows("SELECT RestQuantity" + current("ArticleProduction") + " ORDER BY ObjectID"); }
};

TEST_P(LotOperationForm, LotPassesAnOperationTakingStockInGridOrder)
{
    EXPECT_FALSE(MivoForms::IsPlannedCommand(QStringLiteral("LotAddMaterial")));
    auto *form = qobject_cast<frmLotOperation *>(Testing::OpenFromMenu(QStringLiteral("LotAddMaterial")));
    ASSERT_NE(form, nullptr);
    // Only the product can be chosen yet.
    EXPECT_TRUE(enabled(form, "cmdChooseProduct"));
    for (const char *name : {"cmdChooseOperation", "cmdChooseWorkplace", "cmdProcessLot", "cmdAddNewMaterial"})
        EXPECT_FALSE(enabled(form, name)) << name;
    shoot(form, "lot_operation_empty.png");

    ASSERT_TRUE(form->ChooseProduct());
    choose("Product 40");
    EXPECT_EQ(form->findChild<QLineEdit *>("txtProduct")->text(), "P-40   Product 40");
    EXPECT_TRUE(enabled(form, "cmdChooseOperation"));
    EXPECT_FALSE(enabled(form, "cmdProcessLot"));

    // The plan's production operations adding materials, in plan order.
    ASSERT_TRUE(form->ChooseOperation());
    EXPECT_EQ(column(Testing::TopForm(), "flexWorkplaceOperation", 0), QStringList({"OP-1", "OP-2"}));
    shoot(Testing::TopForm(), "lot_operation_chooser.png");
    choose("OP-1");
    EXPECT_EQ(form->findChild<QLineEdit *>("txtOperation")->text(), "OP-1   Operation 1");
    EXPECT_TRUE(enabled(form, "cmdProcessLot"));

    ASSERT_TRUE(form->ChooseWorkplace());
    choose("Assembly");
    // The workplace's bolts for this product, oldest first, and its press
    // with the operation's time.
    EXPECT_EQ(column(form, "flexMaterial", frmLotOperation::MatProduction), QStringList({"1", "2"}));
    EXPECT_EQ(column(form, "flexMachineTool", frmLotOperation::McNumber), QStringList({"MC-71"}));
    EXPECT_EQ(column(form, "flexMachineTool", frmLotOperation::McTime), QStringList({"30"}));
    EXPECT_EQ(column(form, "flexExtraInfo", 0), QStringList({"Colour"}));
    EXPECT_EQ(column(form, "flexExtraInfo", 8), QStringList({"red"}));
    // The colour changed in the value dialog.
    form->findChild<Platform::FlexGrid *>("flexExtraInfo")->SetRow(1);
    ASSERT_TRUE(form->ChangeExtraInfo(2));
    QWidget *editor = Testing::TopForm();
    ASSERT_EQ(editor->objectName(), "frmExtraInfoRow");
    editor->setProperty("TextValue", QStringLiteral("blue"));
    Testing::CaptionOK(editor);
    QCoreApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), form);
    EXPECT_EQ(column(form, "flexExtraInfo", 8), QStringList({"blue"}));

    // A bolt issued elsewhere, picked by its barcode: every field of its row.
    type(form, "txtMaterial", "SB-3");
    EXPECT_EQ(form->findChild<QLabel *>("lblMaterialInfo")->text(), "Bolt");
    Testing::Click(form, "cmdAddNewMaterial");
    auto *materials = form->findChild<Platform::FlexGrid *>("flexMaterial");
    ASSERT_EQ(materials->Rows(), 4);
    QStringList picked;
    for (int c = 1; c <= 15; ++c) picked << materials->TextMatrix(3, c);
    EXPECT_EQ(picked.join('|'),
              "3|11|1|93|53|1|0|0|A-11|Bolt|" + MivoCommon::ShortDateText(QDate(2020, 3, 1)) + "|SL-3|SB-3|Piece|1");
    Testing::Click(form, "cmdAddNewMaterial");
    EXPECT_EQ(boxTexts(), QStringList({"This article is already in the list."}));
    EXPECT_EQ(materials->Rows(), 4);
    // It is used first.
    materials->SetRow(3);
    Testing::Click(form, "cmdMaterialUp");
    Testing::Click(form, "cmdMaterialUp");
    EXPECT_EQ(column(form, "flexMaterial", frmLotOperation::MatProduction), QStringList({"3", "1", "2"}));

    type(form, "txtEmployee", "E-5");
    EXPECT_EQ(form->findChild<QLabel *>("lblEmployeeInfo")->text(), "Anna");
    Testing::Click(form, "cmdAddNewEmployee");
    EXPECT_EQ(column(form, "flexEmployee", 3), QStringList({"Anna"}));

    form->findChild<QLineEdit *>("txtNumber")->setText("L-1");
    form->findChild<QLineEdit *>("txtCount")->setText("4");
    shoot(form, "lot_operation_ready.png");
    presenter->boxes.clear();
    MivoForms::ClearSaveNotice();
    Testing::Click(form, "cmdProcessLot");
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join(" | ").toStdString();
    // The status bar tells what was booked.
    EXPECT_EQ(MivoForms::LastSaveNotice(),
              MivoForms::SaveNoticeText("LotOperationBooked",
                                        {"L-1", form->findChild<QLineEdit *>("txtOperation")->text().trimmed(), "4"}));

    // One passage, 2 bolts taken: 1 from the picked row, 1 from the oldest.
    const QStringList passed = rows("SELECT ObjectID, ProductLotID, ProductLotBarcodeID, OperationPlanRowID, "
                                    "WorkplaceID, OperationPrice, OrderRow"
                                    + current("ProductLotOperation"));
    ASSERT_EQ(passed.size(), 1);
    const QString key = passed[0].section(u'|', 0, 0);
    EXPECT_EQ(passed[0].section(u'|', 1), "1|0|11|7|2.5|1");
    EXPECT_EQ(rests(), QStringList({"2", "4", "0"}));
    EXPECT_EQ(rows("SELECT MaterialProductionID, Quantity" + current("ProductLotMaterial")
                   + " ORDER BY MaterialProductionID"),
              QStringList({"1|1", "3|1"}));
    EXPECT_EQ(rows("SELECT MaterialProductionID, TimeValue, TimeUnitType, ProductLotOperationID"
                   + current("ProductLotMachineTool")),
              QStringList({"1|30|2|" + key}));
    EXPECT_EQ(rows("SELECT EmployeeID" + current("ProductLotEmployee")), QStringList({"5"}));
    EXPECT_EQ(rows("SELECT ProductLotOperationID, ExtraInfoID1, ExtraInfoRowID1, ConditionID1, ConditionType1, "
                   "CurrentText1, ExtraInfoID2"
                   + current("ProductLotExtraInfo")),
              QStringList({key + "|8|81|90|3|blue|0"}));
    EXPECT_EQ(column(form, "flexLot", 3), QStringList({"L-1"}));
    EXPECT_EQ(column(form, "flexLot", 4), QStringList({"4"}));
    // The stock shown is read again; the lot's status stays, B comes next.
    EXPECT_EQ(column(form, "flexMaterial", frmLotOperation::MatQuantity), QStringList({"2", "4"}));
    EXPECT_EQ(rows("SELECT LotStatus, RestQuantity" + current("ProductLot")), QStringList({"1|4"}));
    MivoQuality::LotInfo info;
    EXPECT_EQ(MivoQuality::GetLotNextOperation("L-1", MivoLots::WholeLot, info, MivoQuality::ProductionFilter, true),
              QStringList({"2"}));
    shoot(form, "lot_operation_booked.png");

    // A passes once: the same number again, when the user says so, is
    // refused, nothing written or told.
    MivoForms::ClearSaveNotice();
    presenter->boxes.clear();
    presenter->answers.push_back(Platform::vbYes);
    Testing::Click(form, "cmdProcessLot");
    EXPECT_EQ(MivoForms::LastSaveNotice(), "");
    EXPECT_EQ(boxTexts(), QStringList({"L-1 has passed an operation here already. Process it again?",
                                       "The lot may not pass the chosen operation now."}));
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"1"}));
}

// On a desktop with a decimal comma the workplace's stock shows a rest with
// a fraction in the desktop's form, and the lot takes from the rows as they
// are stored.
TEST_P(LotOperationForm, AFractionalRestShowsInTheDesktopsFormAndIsTakenAsStored)
{
    const Testing::ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    ASSERT_TRUE(direct->execute(QStringLiteral("UPDATE ArticleProduction SET RestQuantity = 2.5 WHERE ObjectID = 1")));
    frmLotOperation *form = prepared();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(column(form, "flexMaterial", frmLotOperation::MatQuantity), QStringList({"2,5", "4"}));
    form->findChild<QLineEdit *>("txtNumber")->setText("L-1");
    form->findChild<QLineEdit *>("txtCount")->setText("4");
    presenter->boxes.clear();
    Testing::Click(form, "cmdProcessLot");
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join(" | ").toStdString();
    // 2 bolts from the oldest row.
    EXPECT_EQ(rests(), QStringList({"0.5", "4", "1"}));
}

TEST_P(LotOperationForm, OperationChooserNarrowsToOneOperation)
{
    auto *chooser = qobject_cast<MivoLots::frmLotOperationWorkplace *>(
        MivoForms::NewForm(QStringLiteral("frmLotOperationWorkplace")));
    ASSERT_NE(chooser, nullptr);
    chooser->SetAction(4);
    chooser->SetID("1");
    ASSERT_TRUE(chooser->LoadRecordset());
    ASSERT_TRUE(MivoForms::ShowMivoForm(chooser, nullptr, true));
    EXPECT_EQ(column(chooser, "flexWorkplaceOperation", 6), QStringList({"No", "Yes"}));
    auto *filter = chooser->findChild<QLineEdit *>("txtOperation");
    const struct {
        const char *operation;
        QStringList listed;
    } cases[] = {{"2", {"OP-2"}}, {"3", {}}, {"", {"OP-1", "OP-2"}}};
    for (const auto &c : cases) {
        filter->setProperty("Key", c.operation);
        Testing::Click(chooser, "cmdSearch");
        EXPECT_EQ(column(chooser, "flexWorkplaceOperation", 0), c.listed) << c.operation;
    }
    // Clear empties the filter and leaves the list until the next search.
    filter->setProperty("Key", "2");
    Testing::Click(chooser, "cmdClear");
    EXPECT_EQ(filter->property("Key").toString(), "");
    EXPECT_EQ(column(chooser, "flexWorkplaceOperation", 0).size(), 2);

    // A double click shows the row's operation read-only and chooses nothing.
    MivoRouting::RegisterRoutingForms();
    chooser->Grid()->SetRow(2);
    emit chooser->Grid()->DblClick();
    QCoreApplication::processEvents();
    QWidget *card = Testing::TopForm();
    ASSERT_EQ(card->objectName(), "frmOperation");
    EXPECT_EQ(card->property("ID").toString(), "2");
    EXPECT_EQ(card->property("Action").toInt(), 4);
    Testing::CaptionClose(card);
    QCoreApplication::processEvents();
    ASSERT_EQ(Testing::TopForm(), chooser);
    EXPECT_EQ(column(chooser, "flexWorkplaceOperation", 0).size(), 2);

    Testing::CaptionOK(chooser);
    QCoreApplication::processEvents();
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    ASSERT_GE(r.UBound(1), 8);
    EXPECT_EQ(QStringList({r(1, 1), r(2, 1), r(3, 1), r(6, 1), r(8, 1)}),
              QStringList({"OP-2", "12", "2", "Operation 2", "0"}));
}

// A plan whose operations add no materials leaves the chooser empty; the
// chooser says why, and says nothing over a list that has rows or that a
// filter emptied.
TEST_P(LotOperationForm, AnEmptyOperationChooserSaysWhy)
{
    planRow(21, 2, 4, 1, true);
    product(42, 2);
    auto *form = qobject_cast<frmLotOperation *>(Testing::OpenFromMenu(QStringLiteral("LotAddMaterial")));
    ASSERT_NE(form, nullptr);
    form->resize(1024, 768);
    QCoreApplication::processEvents();
    const auto openChooser = [&](const QString &product) {
        QTest::mouseClick(form->findChild<QPushButton *>("cmdChooseProduct"), Qt::LeftButton);
        QCoreApplication::processEvents();
        choose(product);
        QTest::mouseClick(form->findChild<QPushButton *>("cmdChooseOperation"), Qt::LeftButton);
        QCoreApplication::processEvents();
        return Testing::TopForm();
    };
    QWidget *chooser = openChooser("Product 42");
    ASSERT_EQ(chooser->objectName(), "frmLotOperationWorkplace");
    EXPECT_TRUE(column(chooser, "flexWorkplaceOperation", 0).isEmpty());
    auto *why = chooser->findChild<QLabel *>("lblNoOperations");
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->isVisible());
    EXPECT_TRUE(why->text().contains("adds materials")) << why->text().toStdString();
    chooser->resize(1024, 768);
    QCoreApplication::processEvents();
    chooser->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("lot_operation_chooser_no_materials.png"));
    Testing::CaptionClose(chooser);
    QCoreApplication::processEvents();

    chooser = openChooser("Product 40");
    why = chooser->findChild<QLabel *>("lblNoOperations");
    EXPECT_EQ(column(chooser, "flexWorkplaceOperation", 0), QStringList({"OP-1", "OP-2"}));
    EXPECT_FALSE(why->isVisible());
    chooser->findChild<QLineEdit *>("txtOperation")->setProperty("Key", "3");
    QTest::mouseClick(chooser->findChild<QPushButton *>("cmdSearch"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(column(chooser, "flexWorkplaceOperation", 0).isEmpty());
    EXPECT_FALSE(why->isVisible()) << "the filter emptied the list, not the plan";
}

// Process clicked a second time for the lot just booked asks first; the
// form opened again from the menu starts empty, without the last lot, its
// materials and employees.
TEST_P(LotOperationForm, TheSameLotAgainIsAskedForAndTheFormReopensEmpty)
{
    frmLotOperation *form = prepared();
    ASSERT_NE(form, nullptr);
    // The form says which kind takes a lot's own number.
    auto *kindHint = form->findChild<QLabel *>("lblNumberKind");
    ASSERT_NE(kindHint, nullptr);
    EXPECT_TRUE(kindHint->isVisible());
    EXPECT_TRUE(kindHint->text().contains("lot's own number")) << kindHint->text().toStdString();
    EXPECT_TRUE(kindHint->text().contains("Large barcode")) << kindHint->text().toStdString();
    auto *number = form->findChild<QLineEdit *>("txtNumber");
    QTest::mouseClick(number, Qt::LeftButton);
    QTest::keyClicks(number, "L-1");
    QTest::keyClick(number, Qt::Key_Tab);
    auto *count = form->findChild<QLineEdit *>("txtCount");
    QTest::mouseClick(count, Qt::LeftButton);
    QTest::keyClicks(count, "4");
    presenter->boxes.clear();
    QTest::mouseClick(form->findChild<QPushButton *>("cmdProcessLot"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join('|').toStdString();
    ASSERT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"1"}));

    // A second click on Process: the question, answered No, books nothing.
    presenter->answers.push_back(Platform::vbNo);
    QTest::mouseClick(form->findChild<QPushButton *>("cmdProcessLot"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxTexts(), QStringList({"L-1 has passed an operation here already. Process it again?"}));
    ASSERT_FALSE(presenter->boxes.empty());
    EXPECT_TRUE(presenter->boxes.front().style & Platform::vbDefaultButton2) << "No is the default";
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"1"}));
    shoot(form, "lot_operation_again.png");

    // Worked at the foot of the form in a 1024x768 window, scrolled down.
    form->resize(1024, 768);
    QCoreApplication::processEvents();
    QScrollBar *scroll = form->findChild<QScrollArea *>("scrPane")->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    ASSERT_GT(scroll->value(), 0) << "the form scrolls at 1024x768";

    // Closed and opened again from the menu: nothing of the last opening.
    Testing::CaptionClose(form);
    QCoreApplication::processEvents();
    auto *again = qobject_cast<frmLotOperation *>(Testing::OpenFromMenu(QStringLiteral("LotAddMaterial")));
    ASSERT_NE(again, nullptr);
    QCoreApplication::processEvents();
    // It opens at its top: Type, Product and Operation in sight.
    EXPECT_EQ(again->findChild<QScrollArea *>("scrPane")->verticalScrollBar()->value(), 0);
    for (const char *label : {"lblProductType", "lblProduct", "lblOperation"})
        EXPECT_FALSE(again->findChild<QLabel *>(label)->visibleRegion().isEmpty()) << label;
    again->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("lot_operation_reopened_1024.png"));
    for (const char *box : {"txtProduct", "txtOperation", "txtWorkplace", "txtNumber", "txtEmployee"})
        EXPECT_EQ(again->findChild<QLineEdit *>(box)->text(), "") << box;
    for (const char *grid : {"flexLot", "flexMaterial", "flexMachineTool", "flexEmployee"})
        EXPECT_EQ(again->findChild<Platform::FlexGrid *>(grid)->Rows(), 1) << grid;
    EXPECT_FALSE(again->findChild<QPushButton *>("cmdProcessLot")->isEnabled());
    shoot(again, "lot_operation_reopened.png");
}

TEST_P(LotOperationForm, BarcodesOneByOneWithAutoAndAMissedPick)
{
    lot(2, "L-2", 40, 8, "2");
    barcode(21, 2, "BC-1");
    barcode(22, 2, "BC-2");
    frmLotOperation *form = prepared();
    ASSERT_NE(form, nullptr);
    auto *kind = form->findChild<QComboBox *>("cboBarcodeType");
    auto *count = form->findChild<QLineEdit *>("txtCount");
    // A lot divided into barcodes is booked barcode by barcode.
    form->findChild<QLineEdit *>("txtNumber")->setText("L-2");
    count->setText("2");
    Testing::Click(form, "cmdProcessLot");
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_TRUE(boxTexts().value(0).contains("barcode", Qt::CaseInsensitive)) << boxTexts().join('|').toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotOperation"), QStringList({"0"}));

    kind->setCurrentIndex(1);
    emit kind->activated(1);
    EXPECT_EQ(count->text(), "1");
    EXPECT_TRUE(count->isReadOnly());
    presenter->boxes.clear();
    // With Auto, leaving the number processes it.
    form->findChild<QCheckBox *>("chkNumberAuto")->setChecked(true);
    type(form, "txtNumber", "BC-1");
    type(form, "txtNumber", "BC-2");
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(rows("SELECT ProductLotID, ProductLotBarcodeID, BarcodeType, OrderRow" + current("ProductLotOperation")
                   + " ORDER BY OrderRow"),
              QStringList({"2|21|1|1", "2|22|1|2"}));
    EXPECT_EQ(column(form, "flexLot", 3), QStringList({"BC-1", "BC-2"}));
    // Half a bolt each, from the oldest row.
    EXPECT_EQ(rests(), QStringList({"2", "4", "1"}));

    // A barcode no row holds forgets the earlier pick: nothing stale is added.
    type(form, "txtMaterial", "SB-3");
    EXPECT_EQ(form->findChild<QLabel *>("lblMaterialInfo")->text(), "Bolt");
    type(form, "txtMaterial", "NOPE");
    EXPECT_EQ(form->findChild<QLabel *>("lblMaterialInfo")->text(), "");
    const int before = form->findChild<Platform::FlexGrid *>("flexMaterial")->Rows();
    Testing::Click(form, "cmdAddNewMaterial");
    EXPECT_EQ(form->findChild<Platform::FlexGrid *>("flexMaterial")->Rows(), before);
    EXPECT_TRUE(presenter->boxes.empty());

    // The whole-lot kind again: the count is typed.
    kind->setCurrentIndex(0);
    emit kind->activated(0);
    EXPECT_EQ(count->text(), "");
    EXPECT_FALSE(count->isReadOnly());
}

// With Auto ticked an employee typed and left is listed at once; the box
// then emptied by hand and left with Tab lets the focus go on without a
// word and lists nothing more.
TEST_P(LotOperationForm, AnEmptiedEmployeeBoxWithAutoLetsTheFocusGo)
{
    insertRow("Employee", 6, Start, Open, "Number, Name", {"E-6", "Ben"});
    frmLotOperation *form = prepared();
    ASSERT_NE(form, nullptr);
    QApplication::setActiveWindow(form->window());
    auto *autoBox = form->findChild<QCheckBox *>("chkEmployeeAuto");
    QTest::mouseClick(autoBox, Qt::LeftButton, {}, QPoint(autoBox->height() / 2, autoBox->height() / 2));
    ASSERT_TRUE(autoBox->isChecked());
    auto *box = form->findChild<QLineEdit *>("txtEmployee");
    Testing::TypeInto(box, "E-6");
    EXPECT_EQ(column(form, "flexEmployee", 3), QStringList({"Anna", "Ben"}));
    EXPECT_NE(QApplication::focusWidget(), box);
    Testing::EmptyAndTab(box);
    if (HasFatalFailure()) return;
    EXPECT_NE(QApplication::focusWidget(), box) << "the emptied box kept the focus";
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(column(form, "flexEmployee", 3), QStringList({"Anna", "Ben"}));
}

// Enter in the number looks it up: one that may pass moves on to the count
// (to Process where the count is fixed), one Process would refuse is told
// with its own reason (no such lot or barcode, another product's, closed)
// and stays to be corrected; nothing is booked by Enter. Process without a
// count names the count's box as it is captioned.
TEST_P(LotOperationForm, EnterInTheNumberLooksItUpAndTheCountIsNamedAsCaptioned)
{
    lot(2, "L-2", 40, 8, "2");
    barcode(21, 2, "BC-1");
    // A lot of another product, and one gone into the finished store.
    product(41, 1);
    lot(3, "L-3", 41, 8, "2");
    lot(4, "L-4", 40, 8, "2", MivoLots::LotStatusClosed);
    frmLotOperation *form = prepared();
    ASSERT_NE(form, nullptr);
    form->resize(1024, 768);
    form->show();
    QApplication::setActiveWindow(form->window());
    QCoreApplication::processEvents();
    auto *kind = form->findChild<QComboBox *>("cboBarcodeType");
    auto *number = form->findChild<QLineEdit *>("txtNumber");
    const struct {
        int kindIndex; // 0 the lot's number, 1 a barcode
        const char *typed, *focus, *told;
    } cases[] = {
        {0, "L-1", "txtCount", nullptr},
        {0, "NOPE", "txtNumber", "No lot has the number NOPE."},
        {0, "L-3", "txtNumber", "L-3 is a lot or barcode of another product than the one chosen."},
        {0, "L-4", "txtNumber", "gone into the finished store"},
        {1, "BC-1", "cmdProcessLot", nullptr},
        {1, "L-1", "txtNumber", "No lot has a barcode L-1."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        kind->setCurrentIndex(c.kindIndex);
        emit kind->activated(c.kindIndex);
        presenter->boxes.clear();
        QTest::mouseClick(number, Qt::LeftButton);
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(number, c.typed);
        QTest::keyClick(number, Qt::Key_Return);
        QCoreApplication::processEvents();
        QWidget *focused = form->window()->focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), c.focus);
        if (c.told) {
            ASSERT_EQ(boxTexts().size(), 1);
            EXPECT_TRUE(boxTexts()[0].contains(c.told)) << boxTexts()[0].toStdString();
        } else {
            EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join('|').toStdString();
        }
        EXPECT_EQ(number->text(), c.typed);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotOperation"), QStringList({"0"}));
    EXPECT_EQ(form->findChild<Platform::FlexGrid *>("flexLot")->Rows(), 1);

    // The lot's number, Enter, and Process clicked with no count typed.
    kind->setCurrentIndex(0);
    emit kind->activated(0);
    QTest::mouseClick(number, Qt::LeftButton);
    QTest::keyClicks(number, "L-1");
    QTest::keyClick(number, Qt::Key_Return);
    presenter->boxes.clear();
    QTest::mouseClick(form->findChild<QPushButton *>("cmdProcessLot"), Qt::LeftButton);
    QCoreApplication::processEvents();
    const QString caption = form->findChild<QLabel *>("lblCount")->text();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains("\"" + caption + "\"")) << boxTexts()[0].toStdString();
    EXPECT_TRUE(boxTexts()[0].contains("how many pieces")) << boxTexts()[0].toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotOperation"), QStringList({"0"}));
    shoot(form, "lot_operation_enter.png");
}

// The count of pieces is read the way the desktop writes numbers. A text that
// is no number there ("1.000" on a German desktop, once booked as 1 piece)
// is refused with the count's own message when Process is clicked at once,
// the focus kept in the count, and nothing is booked; a fraction is refused
// as no whole number; "4" is booked as 4 pieces.
TEST_P(LotOperationForm, TheCountIsReadTheWayTheDesktopWritesNumbers)
{
    frmLotOperation *form = prepared();
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::setActiveWindow(form->window());
    auto *number = form->findChild<QLineEdit *>("txtNumber");
    QTest::mouseClick(number, Qt::LeftButton);
    QTest::keyClicks(number, "L-1");
    QTest::keyClick(number, Qt::Key_Tab);
    auto *count = form->findChild<QLineEdit *>("txtCount");
    struct Case {
        const char *locale, *typed;
        const char *told; // a part of the message; nullptr: booked
    };
    std::vector<Case> cases;
    for (const Testing::UnreadableNumber &n : Testing::UnreadableNumbers)
        cases.push_back({n.locale, n.typed, "how many pieces"});
    cases.push_back({"de_DE", "12,5", "whole number"});
    cases.push_back({"de_DE", "4", nullptr});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        QTest::mouseClick(count, Qt::LeftButton);
        QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(count, Qt::Key_Backspace);
        QTest::keyClicks(count, c.typed);
        presenter->boxes.clear();
        QTest::mouseClick(form->findChild<QPushButton *>("cmdProcessLot"), Qt::LeftButton);
        QCoreApplication::processEvents();
        if (c.told) {
            ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
            EXPECT_TRUE(boxTexts()[0].contains(c.told)) << boxTexts()[0].toStdString();
            EXPECT_EQ(form->window()->focusWidget(), count);
            EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotOperation"), QStringList({"0"}));
        } else {
            EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join('|').toStdString();
            EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"1"}));
            // Half a bolt a piece: 2 bolts taken for 4 pieces.
            const Testing::ScopedLocale read{QLocale::c()};
            Currency taken;
            for (const QString &q : rows("SELECT Quantity" + current("ProductLotMaterial"))) {
                Currency value;
                ASSERT_TRUE(Currency::parse(q, value)) << q.toStdString();
                taken = taken + value;
            }
            EXPECT_EQ(taken, Currency::fromInt(2));
        }
    }
}

// The store dates of the workplace's stock and of a row picked by its
// barcode show in the desktop's format (German here) with the year in four
// figures, a time beside a day when the row was stored at one.
TEST_P(LotOperationForm, StoreDatesShowInTheDesktopsFormat)
{
    const Testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(direct->execute(
        QStringLiteral("UPDATE ArticleProduction SET StoreDate = '2020-03-01 09:30:00' WHERE ObjectID = 3")));
    frmLotOperation *form = prepared();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(column(form, "flexMaterial", frmLotOperation::MatStoreDate), QStringList({"01.01.2020", "01.02.2020"}));
    type(form, "txtMaterial", "SB-3");
    Testing::Click(form, "cmdAddNewMaterial");
    EXPECT_EQ(column(form, "flexMaterial", frmLotOperation::MatStoreDate),
              QStringList({"01.01.2020", "01.02.2020", "01.03.2020 09:30:00"}));
    EXPECT_EQ(column(form, "flexMaterial", frmLotOperation::MatProduction), QStringList({"1", "2", "3"}));
}

// A worker on a desktop with a decimal comma (the operation's price "2,5"
// and its need of "0,5" a piece are shown and handed on in that form)
// processes a lot: the form books it, says nothing against it, and stores
// and takes what the same lot processed under C stores and takes.
TEST_P(LotOperationForm, ALotProcessedWithADecimalCommaStoresWhatItStoresUnderC)
{
    lot(2, "L-2", 40, 8, "4");
    const struct {
        const char *locale, *lot;
    } runs[] = {{"C", "L-1"}, {"de_DE", "L-2"}};
    QStringList stored[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(runs[i].locale);
        clear({"ArticleProduction"});
        stock(1, 40, "3", "2020-01-01 00:00:00");
        stock(2, 40, "4", "2020-02-01 00:00:00");
        again();
        {
            const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(runs[i].locale))};
            frmLotOperation *form = prepared();
            ASSERT_NE(form, nullptr);
            auto *number = form->findChild<QLineEdit *>("txtNumber");
            QTest::mouseClick(number, Qt::LeftButton);
            QTest::keyClicks(number, runs[i].lot);
            QTest::keyClick(number, Qt::Key_Tab);
            auto *count = form->findChild<QLineEdit *>("txtCount");
            QTest::mouseClick(count, Qt::LeftButton);
            QTest::keyClicks(count, "4");
            presenter->boxes.clear();
            MivoForms::ClearSaveNotice();
            QTest::mouseClick(form->findChild<QPushButton *>("cmdProcessLot"), Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_TRUE(presenter->boxes.empty()) << boxTexts().join('|').toStdString();
            EXPECT_FALSE(MivoForms::LastSaveNotice().isEmpty());
            // The stock shown again is the stock left, as this desktop writes it.
            EXPECT_EQ(column(form, "flexMaterial", frmLotOperation::MatQuantity), QStringList({"1", "4"}));
            Testing::CaptionClose(form);
            QCoreApplication::processEvents();
        }
        // Read back as values: the same texts whatever the desktop was.
        const Testing::ScopedLocale read{QLocale::c()};
        const QStringList passed =
            rows("SELECT ObjectID, TotalQuantity, OperationPrice" + current("ProductLotOperation")
                 + " AND ProductLotID = " + QString::number(i + 1));
        ASSERT_EQ(passed.size(), 1);
        const QString key = passed[0].section(u'|', 0, 0);
        stored[i] << passed[0].section(u'|', 1) << rests()
                  << rows("SELECT MaterialProductionID, Quantity" + current("ProductLotMaterial")
                          + " AND ProductLotOperationID = " + key + " ORDER BY MaterialProductionID");
    }
    EXPECT_EQ(stored[0], QStringList({"4|2.5", "1", "4", "1|2"}));
    EXPECT_EQ(stored[1], stored[0]);
}

} // namespace

PELVARINE_BOTH_ENGINES(LotOperationForm);
