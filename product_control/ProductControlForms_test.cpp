// The product control forms on both engines: the wizard's first step with
// its lookups and refusals, a lot booked through its production operation
// and then controlled through every step of the wizard, saved, listed by
// the report and shown by the view, and the view's extra information.

#include "product_control/ProductControlForms.h"
#include "product_control/frmProductControl.h"
#include "product_control/frmProductControlReport.h"
#include "product_control/frmProductControlView.h"
#include "product_control/save/ControlData_test.h"

#include "database/Constants.h"
#include "database/AsOf.h"
#include "database/FieldText.h"
#include "incoming/IncomeSampling.h"
#include "lots/LotKinds.h"
#include "lots/service/LotBooking.h"
#include "reference/ReferenceKinds.h"
#include "routing/RoutingKinds.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "platform/DbConnection.h"
#include "shell/Caption.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/ShellRegistrations.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "testing/FormShots.h"
#include "testing/UserInput.h"
#include "testing/OpenFromMenu.h"
#include "core/DayTexts.h"
#include "testing/ScopedLocale.h"
#include "ui/FlexGrid.h"
#include "shell/SaveNotice.h"
#include "testing/TopForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace ControlTesting;
using namespace MivoProductControl;

namespace {

class ProductControlForms : public FormTesting::FormFixture<ControlData> {
protected:
    void Register() override
    {
        MivoForms::ClearRecordKinds();
        MivoForms::ClearMenuCommands();
        MivoForms::RegisterShell();
        MivoReference::RegisterReferenceForms();
        MivoLots::RegisterLotForms();
        MivoRouting::RegisterRoutingForms();
        RegisterProductControlForms();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void Restore() override { MivoForms::SetCommandRightCheck({}); }
    void SetUp() override
    {
        FormFixture::SetUp();
        if (HasFatalFailure()) return;
        seed();
        // Lot L-5 of product 40 has passed nothing yet; lot L-4 has passed
        // its control; product 43's plan controls with test 6, which has a
        // preliminary step.
        lot(5, "L-5", 40, 8, "10");
        lot(4, "L-4", 40, 8, "10");
        passed(104, 4, 0, 2, 4);
        control(8, 6);
        test(6, 70, true);
        planRow(31, 3, 8, 1, true);
        product(43, 3);
        lot(6, "L-6", 43, 8, "6");
        insertRow("CustomerOrder", 50, Start, Open, "Number, OrderDate, CustomerID", {"CO-50", Start, 0});
        insertRow("CustomerOrderRow", 51, Start, Open, "CustomerOrderID, MaterialID, MaterialType", {50, 40, 8});
        ASSERT_TRUE(direct->execute("UPDATE ProductLot SET CustomerOrderRowID = 51 WHERE ObjectID = 5"));
    }
    template <class T>
    static T *child(QWidget *form, const char *name)
    {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void ok(QWidget *form)
    {
        Testing::CaptionOK(form);
        QApplication::processEvents();
    }
    // The row of the chooser on top whose name (column 3) is the name given, chosen.
    static void choose(const QString &name)
    {
        QWidget *chooser = Testing::TopForm();
        auto *list = chooser->findChild<Platform::FlexGrid *>("flexCommon");
        ASSERT_NE(list, nullptr) << chooser->objectName().toStdString();
        QStringList names;
        for (int r = 1; r < list->Rows(); ++r) names << list->TextMatrix(r, 3);
        ASSERT_TRUE(names.contains(name)) << names.join(',').toStdString();
        list->SetRow(names.indexOf(name) + 1);
        ok(chooser);
    }
    static QStringList column(Platform::FlexGrid *grid, int col)
    {
        QStringList texts;
        for (int r = 1; r < grid->Rows(); ++r) texts << grid->TextMatrix(r, col);
        return texts;
    }
    static frmProductControl *openWizard()
    {
        auto *wizard = qobject_cast<frmProductControl *>(Testing::OpenFromMenu("DoLotControl"));
        QApplication::processEvents();
        return wizard;
    }
    // Lot L-7 of product 44, which plan 4 routes, having passed nothing;
    // then the wizard opened.
    frmProductControl *openWizardForPlan4()
    {
        product(44, 4);
        lot(7, "L-7", 44, 8, "5");
        return openWizard();
    }
    // The lot (kind 2) or barcode (kind 1) typed into the first step.
    static void typeLot(frmProductControl *wizard, const QString &text, int kind = MivoLots::WholeLot)
    {
        auto *type = child<QComboBox>(wizard, "cboBarcodeType");
        type->setCurrentIndex(type->findData(kind));
        child<QLineEdit>(wizard, "txtLot")->setText(text);
        wizard->LoadLot();
    }
    // A value typed into the entry box of a sampling and ended with Enter.
    static void enter(MivoSamplingControls::MivoAcceptanceSampling *control, const char *text)
    {
        QLineEdit *box = control->ValueBox();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
    }
    QStringList boxTexts() const { return Testing::BoxTexts(*presenter); }
};

// The first step: what a number finds, the tests of the lot's own plan, and
// the keys that keep the inspector there.
TEST_P(ProductControlForms, FirstStepFindsTheLotAndItsTests)
{
    // Lot L-12 of product 45, whose plan 5 controls with test 12; the
    // test's one criterion is not stored: it has nothing to measure.
    test(12, 999);
    control(12, 12);
    planRow(51, 5, 12, 1, false);
    product(45, 5);
    lot(12, "L-12", 45, 8, "5");
    frmProductControl *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->CurrentPageKey(), "1");
    auto *tests = child<Platform::FlexGrid>(wizard, "flexTest");
    const struct {
        const char *name, *number;
        int kind;
        QStringList shown, planRows;
        const char *product;
    } cases[] = {
        // Control 2 stands in the plans of products 40 and 41: only the
        // lot's own plan row is offered.
        {"lot of product 40", "L-5", MivoLots::WholeLot, {}, {}, "P-40   Product 40"},
        {"lot of product 41", "L-3", MivoLots::WholeLot, {}, {"21"}, "P-41   Product 41"},
        {"lot after its control",
         "L-4",
         MivoLots::WholeLot,
         {"The lot may not pass the chosen operation now."},
         {},
         "P-40   Product 40"},
        {"unknown lot",
         "L-77",
         MivoLots::WholeLot,
         {"No lot of the chosen product with this number may pass an operation now."},
         {},
         ""},
        {"unknown barcode",
         "BC-77",
         MivoLots::BarcodeOfLot,
         {"No barcode of a lot of the chosen product with this text may pass an operation now."},
         {},
         ""},
        {"barcode of lot L-2", "BC-1", MivoLots::BarcodeOfLot, {}, {"12"}, "P-40   Product 40"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        // The offer of the plan, where there is no test to pass, declined.
        if (QString(c.number) == "L-4") presenter->answers.push_back(Platform::vbNo);
        typeLot(wizard, c.number, c.kind);
        EXPECT_EQ(boxTexts().size(), c.shown.size()) << boxTexts().join('|').toStdString();
        for (int i = 0; i < c.shown.size() && i < boxTexts().size(); ++i)
            EXPECT_TRUE(boxTexts()[i].startsWith(c.shown[i].left(20))) << boxTexts()[i].toStdString();
        if (QString(c.number) == "L-5") {
            EXPECT_EQ(column(tests, TestPlanRow), QStringList({"12"}));
        } else {
            EXPECT_EQ(column(tests, TestPlanRow), c.planRows);
        }
        EXPECT_EQ(child<QLabel>(wizard, "lblProductInfo")->text(), c.product);
    }
    // L-5 with its order, test and quantity.
    typeLot(wizard, "L-5");
    EXPECT_EQ(child<QLabel>(wizard, "lblOrderInfo")->text().left(8), "CO-50   ");
    EXPECT_EQ(wizard->SelectedTest(), "5");
    EXPECT_EQ(column(tests, TestName), QStringList({"Test 5"}));
    EXPECT_EQ(child<QLineEdit>(wizard, "txtRestQuantity")->text(), "10");
    Testing::SaveScreenshot(wizard, "product_control_step1");

    // Changing the kind empties the number, not the lot read.
    auto *type = child<QComboBox>(wizard, "cboBarcodeType");
    type->setCurrentIndex(type->findData(MivoLots::BarcodeOfLot));
    emit type->activated(type->currentIndex());
    EXPECT_EQ(child<QLineEdit>(wizard, "txtLot")->text(), "");
    EXPECT_EQ(wizard->Lot().lotId, "5");

    // Next answers every key in one box.
    const struct {
        const char *name, *number;
        int kind;
        const char *quantity;
        QStringList keys;
    } refusals[] = {
        {"unknown barcode",
         "BC-77",
         MivoLots::BarcodeOfLot,
         "0",
         {"EnterLotNumber", "EnterWorkplace", "EnterBarcode", "ChooseTest", "QuantityGreaterThanZero"}},
        {"letters as quantity", "L-5", MivoLots::WholeLot, "ten", {"EnterWorkplace", "EnterDigitCount"}},
        {"closed lot", "L-9", MivoLots::WholeLot, "3", {"EnterWorkplace", "ClosedLotControl"}},
        // The test's lack of criteria stands after the entries and before the quantity.
        {"test without criteria",
         "L-12",
         MivoLots::WholeLot,
         "ten",
         {"EnterWorkplace", "NoProductCriteries", "EnterDigitCount"}},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        typeLot(wizard, r.number, r.kind);
        child<QLineEdit>(wizard, "txtRestQuantity")->setText(r.quantity);
        EXPECT_EQ(wizard->CheckLotStep(), r.keys);
    }
    presenter->boxes.clear();
    EXPECT_FALSE(wizard->GoNext());
    EXPECT_EQ(wizard->CurrentPageKey(), "1");
    EXPECT_EQ(presenter->boxes.size(), 1u);
}

// The lot as a person types it: the kind chosen in its list with the keys,
// the number typed into the box after a click and left with Tab.
static void TypeLotByHand(frmProductControl *wizard, const QString &number, int kind)
{
    auto *type = wizard->findChild<QComboBox *>("cboBarcodeType");
    ASSERT_NE(type, nullptr);
    QTest::mouseClick(type, Qt::LeftButton);
    QApplication::processEvents();
    // The list open, its item moved to with the arrow keys and taken with Enter.
    QWidget *list = type->view();
    const int wanted = type->findData(kind);
    ASSERT_GE(wanted, 0);
    for (int i = 0; i < type->count(); ++i) QTest::keyClick(list, Qt::Key_Up);
    for (int i = 0; i < wanted; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(type->currentData().toInt(), kind);
    auto *box = wizard->findChild<QLineEdit *>("txtLot");
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_End);
    while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, number);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
}

// Two obligatory production operations stand before the next test
// operation of a lot's plan: the box names the first of them, the one the
// lot must pass next.
TEST_P(ProductControlForms, OfTwoObligatoryOperationsBeforeTheTestTheFirstIsNamed)
{
    // Plan 4: the obligatory production operations 1 and 3, then control 2;
    // lot L-7 of its product has passed nothing.
    control(7, 5);
    planRow(41, 4, 1, 1, true);
    planRow(43, 4, 3, 2, true);
    planRow(42, 4, 2, 3, false);
    frmProductControl *wizard = openWizardForPlan4();
    ASSERT_NE(wizard, nullptr);
    presenter->answers.push_back(Platform::vbNo);
    TypeLotByHand(wizard, "L-7", MivoLots::WholeLot);
    if (HasFatalFailure()) return;
    const QStringList shown = boxTexts();
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].contains("the obligatory operation OP-1   Operation 1 comes before the next test operation"))
        << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains("OP-3")) << shown[0].toStdString();
}

// A lot whose plan holds no test operation after its operations: the box
// says why and offers the product's plan; a control operation added there
// and saved, the wizard is back on its first step with the lot and offers
// the new operation's test. An obligatory production operation before the
// next test is named.
TEST_P(ProductControlForms, WithoutATestOperationLeftThePlanIsOffered)
{
    control(7, 5);
    insertRow("OperationPlan", 1, Start, Open, "Number, Name", {"PL-1", "Pump routing"});
    // Plan 4: the obligatory production operation 1, then control 2; lot L-7
    // of its product has passed nothing.
    planRow(41, 4, 1, 1, true);
    planRow(42, 4, 2, 2, false);
    frmProductControl *wizard = openWizardForPlan4();
    ASSERT_NE(wizard, nullptr);
    auto *tests = child<Platform::FlexGrid>(wizard, "flexTest");
    // The step says which kind takes a lot's own number.
    auto *kindHint = child<QLabel>(wizard, "lblLotKind");
    ASSERT_NE(kindHint, nullptr);
    EXPECT_TRUE(kindHint->isVisible());
    EXPECT_TRUE(kindHint->text().contains("lot's own number")) << kindHint->text().toStdString();
    EXPECT_TRUE(kindHint->text().contains("Large barcode")) << kindHint->text().toStdString();

    // L-4 has passed control 2; only production 3 follows in its plan.
    presenter->answers.push_back(Platform::vbNo);
    TypeLotByHand(wizard, "L-4", MivoLots::WholeLot);
    if (HasFatalFailure()) return;
    QStringList shown = boxTexts();
    presenter->boxes.clear();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("The lot may not pass the chosen operation now.")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("holds no test operation after the operations this lot has passed"))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("Open the product's operation plan now?")) << shown[0].toStdString();
    EXPECT_EQ(presenter->boxes.size(), 0u);
    EXPECT_EQ(Testing::TopForm(), wizard) << "declined: nothing opens";
    EXPECT_EQ(tests->Rows(), 1);

    // L-7 must first pass its obligatory production operation.
    presenter->answers.push_back(Platform::vbNo);
    TypeLotByHand(wizard, "L-7", MivoLots::WholeLot);
    if (HasFatalFailure()) return;
    shown = boxTexts();
    presenter->boxes.clear();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("the obligatory operation OP-1   Operation 1 comes before the next test operation"))
        << shown[0].toStdString();

    // Accepted for L-4: its product's plan opens above the wizard.
    presenter->answers.push_back(Platform::vbYes);
    TypeLotByHand(wizard, "L-4", MivoLots::WholeLot);
    if (HasFatalFailure()) return;
    presenter->boxes.clear();
    QWidget *plan = Testing::TopForm();
    ASSERT_NE(plan, wizard);
    EXPECT_EQ(plan->objectName(), "frmOperationPlan");
    EXPECT_EQ(plan->property("ID").toString(), "1");
    EXPECT_EQ(plan->property("Action").toInt(), 2);
    Testing::SaveScreenshot(plan, "product_control_plan_offered");
    QTest::mouseClick(child<QPushButton>(plan, "cmdAddNewOperation"), Qt::LeftButton);
    QApplication::processEvents();
    choose("Control 7");
    ASSERT_EQ(Testing::TopForm(), plan);
    Testing::ClickOK(plan);

    // Back on the first step with the lot: the new operation's test is offered.
    ASSERT_EQ(Testing::TopForm(), wizard) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(wizard->CurrentPageKey(), "1");
    EXPECT_EQ(child<QLineEdit>(wizard, "txtLot")->text(), "L-4");
    EXPECT_EQ(column(tests, TestName), QStringList({"Test 5"}));
    EXPECT_EQ(column(tests, TestOperation), QStringList({"7"}));
    Testing::SaveScreenshot(wizard, "product_control_after_plan");
}

// A test with a preliminary step, then one without: the preliminary
// sampling of the first is neither shown nor handed to the save.
TEST_P(ProductControlForms, PreliminaryStepOnlyForTheTestThatHasOne)
{
    // Product 43 was last controlled long ago: test 6 starts with its preliminary step.
    insertRow("ProductLotControl", 50, Start, Open,
              "ProductLotOperationID, MaterialID, MaterialType, TestID, ControlDate, ControlStatus",
              {0, 43, 8, 6, "2001-05-01 10:00:00", 1});
    frmProductControl *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    child<QPushButton>(wizard, "cmdChooseWorkplace")->click();
    choose("Bench 7");
    EXPECT_EQ(child<QLineEdit>(wizard, "txtWorkplace")->text(), "WP-7   Bench 7");
    typeLot(wizard, "L-6");
    ASSERT_TRUE(wizard->GoNext()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(wizard->CurrentPageKey(), "2");
    ASSERT_TRUE(wizard->HasPreliminary());
    ASSERT_TRUE(wizard->GoNext());
    EXPECT_EQ(wizard->CurrentPageKey(), "3");
    Testing::SaveScreenshot(wizard, "product_control_step3");
    EXPECT_TRUE(wizard->Input().preliminarySampling.has_value());
    // The defaults pass the preliminary step.
    ASSERT_TRUE(wizard->GoNext()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(wizard->CurrentPageKey(), "4");

    while (wizard->CurrentPageKey() != "1") ASSERT_TRUE(wizard->GoBack());
    typeLot(wizard, "L-1");
    ASSERT_TRUE(wizard->GoNext());
    EXPECT_FALSE(wizard->HasPreliminary());
    EXPECT_EQ(wizard->Sampling()->PreliminarySamplingData()->TestID(), "0");
    EXPECT_FALSE(wizard->Input().preliminarySampling.has_value());
    ASSERT_TRUE(wizard->GoNext());
    EXPECT_EQ(wizard->CurrentPageKey(), "4") << "no preliminary page";
    ASSERT_TRUE(wizard->GoBack());
    EXPECT_EQ(wizard->CurrentPageKey(), "2");
}

// An inspector on a desktop with a decimal comma controls a booked lot (the
// control operation's price read as "4,5"): the wizard saves it, says
// nothing against it, and stores what the same control stores under C.
TEST_P(ProductControlForms, ALotControlledWithADecimalCommaStoresWhatItStoresUnderC)
{
    lot(8, "L-8", 40, 8, "10");
    const struct {
        const char *locale, *lot;
    } runs[] = {{"C", "L-5"}, {"de_DE", "L-8"}};
    QStringList stored[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(runs[i].locale);
        {
            const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(runs[i].locale))};
            MivoLots::LotBooking booking;
            booking.number = runs[i].lot;
            booking.count = Currency::fromInt(10);
            booking.productId = "40";
            booking.operationId = "1";
            booking.planRowId = "11";
            booking.workplaceId = "7";
            ASSERT_TRUE(MivoLots::BookLotOperation(booking).booked) << boxTexts().join('|').toStdString();
            again();
            frmProductControl *wizard = openWizard();
            ASSERT_NE(wizard, nullptr);
            child<QPushButton>(wizard, "cmdChooseWorkplace")->click();
            choose("Bench 7");
            typeLot(wizard, runs[i].lot);
            ASSERT_TRUE(wizard->GoNext()) << boxTexts().join('|').toStdString();
            ASSERT_TRUE(wizard->GoNext());
            ASSERT_EQ(wizard->CurrentPageKey(), "4");
            MivoSamplingControls::MivoAcceptanceSampling *data = wizard->Sampling()->SamplingData();
            enter(data, "15");
            enter(data, "16");
            ASSERT_TRUE(data->Finished());
            ASSERT_TRUE(wizard->GoNext()) << boxTexts().join('|').toStdString();
            ASSERT_TRUE(wizard->GoNext());
            child<QRadioButton>(wizard, "optBlocked2")->click();
            child<QLineEdit>(wizard, "txtBlocked")->setText("Scratches");
            ASSERT_TRUE(wizard->GoNext());
            ASSERT_EQ(wizard->CurrentPageKey(), "7");
            EXPECT_EQ(child<QLabel>(wizard, "lblCountNormal")->text(), "0");
            EXPECT_EQ(child<QLabel>(wizard, "lblCountStop")->text(), "10");
            ASSERT_TRUE(wizard->GoNext());
            child<QLineEdit>(wizard, "txtEmployee")->setText("E-5");
            ASSERT_TRUE(wizard->FindEmployee());
            ASSERT_TRUE(wizard->AddEmployee());
            presenter->boxes.clear();
            MivoForms::ClearSaveNotice();
            ok(wizard);
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
            EXPECT_EQ(MivoForms::LastSaveNotice(),
                      MivoForms::SaveNoticeText("LotControlSaved", {runs[i].lot, "0", "10"}));
        }
        // Read back as values: the same texts whatever the desktop was.
        const Testing::ScopedLocale read{QLocale::c()};
        const QString lot = i == 0 ? "5" : "8";
        const QStringList control = rows("SELECT ProductLotOperationID, Quantity, BlockType, AcceptanceNumber, "
                                         "RejectionNumber, LotStatus"
                                         + current("ProductLotControl")
                                         + " AND MaterialID = 40 AND "
                                           "ProductLotOperationID IN (SELECT ObjectID FROM ProductLotOperation "
                                           "WHERE ProductLotID = "
                                         + lot + ")");
        ASSERT_EQ(control.size(), 1);
        stored[i] << control[0].section('|', 1)
                  << rows("SELECT OperationType, TotalQuantity, OperationPrice" + current("ProductLotOperation")
                          + " AND ObjectID = " + control[0].section('|', 0, 0));
    }
    EXPECT_EQ(stored[1], stored[0]);
    EXPECT_EQ(stored[0].value(1), "2|10|4.5");
}

// A lot booked through its production operation, found by the control,
// sampled, stopped by the inspector, saved; listed by the report and shown
// by the view.
TEST_P(ProductControlForms, BookedLotControlledSavedAndShown)
{
    MivoLots::LotBooking booking;
    booking.number = "L-5";
    booking.count = Currency::fromInt(10);
    booking.productId = "40";
    booking.operationId = "1";
    booking.planRowId = "11";
    booking.workplaceId = "7";
    ASSERT_TRUE(MivoLots::BookLotOperation(booking).booked) << boxTexts().join('|').toStdString();
    again();

    frmProductControl *wizard = openWizard();
    ASSERT_NE(wizard, nullptr);
    child<QPushButton>(wizard, "cmdChooseWorkplace")->click();
    choose("Bench 7");
    typeLot(wizard, "L-5");
    ASSERT_EQ(wizard->SelectedTest(), "5");
    ASSERT_TRUE(wizard->GoNext()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(wizard->CurrentPageKey(), "2");
    Testing::SaveScreenshot(wizard, "product_control_step2");
    ASSERT_TRUE(wizard->GoNext());
    ASSERT_EQ(wizard->CurrentPageKey(), "4");
    MivoSamplingControls::MivoAcceptanceSampling *data = wizard->Sampling()->SamplingData();
    enter(data, "15");
    enter(data, "16");
    ASSERT_TRUE(data->Finished());
    Testing::SaveScreenshot(wizard, "product_control_step4");
    ASSERT_TRUE(wizard->GoNext()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(wizard->CurrentPageKey(), "5");
    Testing::SaveScreenshot(wizard, "product_control_step5");
    ASSERT_TRUE(wizard->GoNext());
    EXPECT_EQ(wizard->CurrentPageKey(), "6");
    EXPECT_EQ(wizard->BlockType(), 0);
    EXPECT_TRUE(child<QRadioButton>(wizard, "optBlocked0")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(wizard, "txtBlocked")->isReadOnly());
    child<QRadioButton>(wizard, "optBlocked2")->click();
    EXPECT_EQ(wizard->BlockType(), 5);
    EXPECT_FALSE(child<QLineEdit>(wizard, "txtBlocked")->isReadOnly());
    child<QLineEdit>(wizard, "txtBlocked")->setText("Scratches");
    Testing::SaveScreenshot(wizard, "product_control_step6");
    ASSERT_TRUE(wizard->GoNext());
    EXPECT_EQ(wizard->CurrentPageKey(), "7");
    EXPECT_EQ(child<QLabel>(wizard, "lblCountNormal")->text(), "0");
    EXPECT_EQ(child<QLabel>(wizard, "lblCountStop")->text(), "10");
    ASSERT_TRUE(wizard->GoNext());
    EXPECT_EQ(wizard->CurrentPageKey(), "8");
    // One employee is needed.
    presenter->boxes.clear();
    MivoForms::ClearSaveNotice();
    ok(wizard);
    EXPECT_EQ(boxTexts(), QStringList({"The operation asks for more employees."}));
    EXPECT_EQ(MivoForms::LastSaveNotice(), "") << "a refused save confirms nothing";
    auto *employee = child<QLineEdit>(wizard, "txtEmployee");
    employee->setText("E-99");
    EXPECT_FALSE(wizard->FindEmployee());
    employee->setText("E-5");
    ASSERT_TRUE(wizard->FindEmployee());
    ASSERT_TRUE(wizard->AddEmployee());
    presenter->boxes.clear();
    EXPECT_FALSE(wizard->AddEmployee());
    EXPECT_EQ(boxTexts(), QStringList({"This employee is already in the list."}));
    // With Auto ticked the box emptied by hand and left with Tab lets the
    // focus go on without a word and lists nothing more.
    presenter->boxes.clear();
    QApplication::setActiveWindow(wizard->window());
    auto *autoBox = child<QCheckBox>(wizard, "chkEmployeeAuto");
    QTest::mouseClick(autoBox, Qt::LeftButton, {}, QPoint(autoBox->height() / 2, autoBox->height() / 2));
    ASSERT_TRUE(autoBox->isChecked());
    Testing::EmptyAndTab(employee);
    if (HasFatalFailure()) return;
    EXPECT_NE(QApplication::focusWidget(), employee) << "the emptied box kept the focus";
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(column(child<Platform::FlexGrid>(wizard, "flexEmployee"), 0), QStringList({"E-5"}));
    Testing::SaveScreenshot(wizard, "product_control_step8");
    presenter->boxes.clear();
    ok(wizard);
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_FALSE(wizard->isVisible());
    // The status bar tells the lot and its counts.
    EXPECT_EQ(MivoForms::LastSaveNotice(), MivoForms::SaveNoticeText("LotControlSaved", {"L-5", "0", "10"}));

    // The control and the lot's status.
    const QStringList control =
        rows("SELECT ProductLotOperationID, BlockType, BlockText, LotStatus, TestID" + current("ProductLotControl"));
    ASSERT_EQ(control.size(), 1);
    const QString operation = control[0].section('|', 0, 0);
    EXPECT_EQ(control[0].section('|', 1), "5|Scratches|3|5");
    EXPECT_EQ(rows("SELECT LotStatus" + current("ProductLot") + " AND ObjectID = 5"), QStringList({"3"}));
    EXPECT_EQ(rows("SELECT OperationType, OrderRow" + current("ProductLotOperation") + " AND ObjectID = " + operation),
              QStringList({"2|6"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotData WHERE ControlStepNumber = 2"), QStringList({"2"}));

    // The report of today's controls of products, and the view from it.
    auto *report = qobject_cast<frmProductControlReport *>(Testing::OpenFromMenu("LotControlReport"));
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    Platform::FlexGrid *list = report->Grid();
    ASSERT_EQ(list->Rows(), 2);
    EXPECT_EQ(list->TextMatrix(1, 0), "P-40");
    EXPECT_EQ(list->TextMatrix(1, 2), operation);
    EXPECT_EQ(list->TextMatrix(1, 12), "WP-7");
    EXPECT_EQ(list->TextMatrix(1, 14), "OP-2");
    EXPECT_FALSE(list->TextMatrix(1, 18).isEmpty());
    // The control's day as the other lists show theirs: the desktop's format.
    EXPECT_EQ(list->TextMatrix(1, 11), MivoCommon::ShortDateText(Db::dbTextToDateTime(list->TextMatrix(1, 8)).date()));
    Testing::SaveScreenshot(report, "product_control_report");
    list->SetRow(1);
    QMetaObject::invokeMethod(list, "DblClick");
    QApplication::processEvents();
    auto *view = qobject_cast<frmProductControlView *>(Testing::TopForm());
    ASSERT_NE(view, nullptr) << Testing::TopForm()->objectName().toStdString();
    EXPECT_EQ(view->ProductControlID(), rows("SELECT ObjectID FROM ProductLotControl")[0]);
    EXPECT_EQ(view->MaterialType(), 8);
    EXPECT_EQ(view->Steps(), QList<int>({1, 2, 4, 5, 6}));
    EXPECT_EQ(child<QLineEdit>(view, "txtTest")->text(), "T-5   Test 5");
    EXPECT_EQ(column(child<Platform::FlexGrid>(view, "flexEmployee"), 2), QStringList({"Inspector 5"}));
    Testing::SaveScreenshot(view, "product_control_view1");
    QStringList walked{view->CurrentPageKey()};
    while (view->GoNext()) walked << view->CurrentPageKey();
    EXPECT_EQ(walked, QStringList({"1", "2", "4", "5", "6"}));
    EXPECT_EQ(child<QLineEdit>(view, "txtBlocked")->text(), "Scratches");
    Testing::SaveScreenshot(view, "product_control_view6");
    ASSERT_TRUE(view->GoBack());
    ASSERT_TRUE(view->GoBack());
    Testing::SaveScreenshot(view, "product_control_view4");
}

// The view shows every stored extra-information slot, also after an empty
// one, and a lot operation without a control only its first and last page.
TEST_P(ProductControlForms, ViewShowsEveryStoredSlot)
{
    insertRow("Condition", 90, Start, Open, "Number, Name, ConditionType", {"CN-90", "Colour", 3});
    insertRow("Condition", 91, Start, Open, "Number, Name, ConditionType", {"CN-91", "Finish", 3});
    insertRow("ProductLotExtraInfo", 1, Start, Open,
              "ProductLotOperationID, ExtraInfoID2, ConditionID2, ConditionType2, CurrentText2, ExtraInfoID3, "
              "ConditionID3, ConditionType3, CurrentText3",
              {101, 8, 90, 3, "red", 8, 91, 3, "matt"});
    auto *view = qobject_cast<frmProductControlView *>(MivoForms::NewForm("frmProductControlView"));
    ASSERT_NE(view, nullptr);
    view->setProperty("Action", 4);
    view->findChild<MivoForms::MivoCaption *>("tcCaption")->setCaption(QString());
    view->setProperty("ID", "101");
    ASSERT_TRUE(view->LoadAll(nullptr));
    EXPECT_EQ(view->ProductControlID(), "");
    EXPECT_EQ(view->Steps(), QList<int>({1, 6}));
    auto *info = child<Platform::FlexGrid>(view, "flexExtraInfo");
    EXPECT_EQ(column(info, 0), QStringList({"Colour", "Finish"}));
    EXPECT_EQ(column(info, 7), QStringList({"red", "matt"}));
    EXPECT_TRUE(child<QLineEdit>(view, "txtTest")->text().isEmpty());
    delete view;
}

// The view shows the stored lot size as the person reads it, on each desktop.
TEST_P(ProductControlForms, ViewShowsTheQuantityInThePersonsForm)
{
    insertRow("ProductLotOperation", 102, Start, Open,
              "ProductLotID, OperationID, WorkplaceID, OperationType, OperationObligatory", {4, 2, 7, 2, true});
    insertRow("ProductLotControl", 60, Start, Open,
              "ProductLotOperationID, MaterialID, MaterialType, TestID, Quantity, ControlDate, BlockType, "
              "ControlStatus",
              {102, 40, 8, 5, "12.5", Start, 0, 1});
    const struct {
        const char *desktop, *shown;
    } cases[] = {{"C", "12.5"}, {"de_DE", "12,5"}, {"fr_FR", "12,5"}};
    for (const auto &c : cases) {
        const Testing::ScopedLocale desktop{QLocale(QString::fromLatin1(c.desktop))};
        auto *view = qobject_cast<frmProductControlView *>(MivoForms::NewForm("frmProductControlView"));
        ASSERT_NE(view, nullptr);
        view->setProperty("Action", 4);
        view->findChild<MivoForms::MivoCaption *>("tcCaption")->setCaption(QString());
        view->setProperty("ID", "102");
        ASSERT_TRUE(view->LoadAll(nullptr));
        EXPECT_EQ(view->ProductControlID(), "60");
        EXPECT_EQ(child<QLineEdit>(view, "txtQuantity")->text(), c.shown) << c.desktop;
        delete view;
    }
}

// The report's filters: the control day's first and last second, the kind
// of product, and a product of the other kind dropped on a type change.
TEST_P(ProductControlForms, ReportFiltersByDayTypeAndKeys)
{
    // One day read once: the texts and the filters agree across midnight.
    const QDate day = QDate::currentDate();
    const QString today = day.toString("yyyy-MM-dd");
    const QString tomorrow = day.addDays(1).toString("yyyy-MM-dd");
    product(60, 1, 10);
    auto stored = [this](int id, int operation, int material, int type, const QString &at) {
        insertRow("ProductLotOperation", operation, Start, Open,
                  "ProductLotID, OperationID, WorkplaceID, OperationType, OperationObligatory", {1, 2, 7, 2, true});
        insertRow("ProductLotControl", id, Start, Open,
                  "ProductLotOperationID, MaterialID, MaterialType, TestID, Quantity, ControlDate, BlockType, "
                  "ControlStatus",
                  {operation, material, type, 5, "3", at, 0, 1});
    };
    stored(1, 201, 40, 8, today + " 23:59:30");
    stored(2, 202, 40, 8, tomorrow + " 00:00:00");
    stored(3, 203, 60, 10, today + " 08:00:00");
    auto keys = [this](const MivoForms::ListQuery &q) {
        QStringList found;
        Db::Recordset rs;
        if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, q.tables, q.sql, MivoCommon::EmptyDate(),
                                        MivoDataBase::ViewAtDate, rs, q.params))
            return QStringList({"failed"});
        for (; !rs.eof(); rs.moveNext()) found << MivoDataBase::GetFieldValue(rs.field(1), QString());
        return found;
    };
    EXPECT_EQ(keys(ProductControlReportQuery(8, 1, day, day, {}, {}, {})), QStringList({"1"}));
    EXPECT_EQ(keys(ProductControlReportQuery(8, 1, day, day.addDays(1), {}, {}, {})), QStringList({"1", "2"}));
    EXPECT_EQ(keys(ProductControlReportQuery(8, 1, day.addDays(1), day, {}, {}, {})), QStringList());
    EXPECT_EQ(keys(ProductControlReportQuery(10, 1, day, day, {}, {}, {})), QStringList({"3"}));
    EXPECT_EQ(keys(ProductControlReportQuery(8, 3, day, day, {}, {}, {})), QStringList());
    EXPECT_EQ(keys(ProductControlReportQuery(8, 1, day, day.addDays(1), "40", "7", "2")), QStringList({"1", "2"}));
    EXPECT_EQ(keys(ProductControlReportQuery(8, 1, day, day, "40", "8", {})), QStringList());
    EXPECT_EQ(keys(ProductControlReportQuery(8, 1, day, day, "1 OR 1=1", {}, {})), QStringList());

    auto *report = qobject_cast<frmProductControlReport *>(Testing::OpenFromMenu("LotControlReport"));
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(column(report->Grid(), 1), QStringList({"1"}));
    // The obligation's and the block type's captions are the constants'.
    EXPECT_EQ(column(report->Grid(), 16), QStringList({MivoDataBase::GetConstantCaption("Obligatory", -1)}));
    EXPECT_EQ(column(report->Grid(), 18), QStringList({MivoDataBase::GetConstantCaption("BlockType", 0)}));
    EXPECT_FALSE(report->Grid()->TextMatrix(1, 16).isEmpty());
    auto *name = child<QLineEdit>(report, "txtName");
    name->setText("P-40   Product 40");
    name->setProperty("Tag", "40");
    auto *type = child<QComboBox>(report, "cboType");
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_EQ(name->text(), "");
    child<QPushButton>(report, "cmdResult")->click();
    EXPECT_EQ(column(report->Grid(), 1), QStringList({"3"}));
    // The control's day in the desktop's format, not as stored, in each locale.
    for (const char *locale : {"C", "de_DE"}) {
        SCOPED_TRACE(locale);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(locale))};
        QTest::mouseClick(child<QPushButton>(report, "cmdResult"), Qt::LeftButton);
        EXPECT_EQ(column(report->Grid(), 11), QStringList({MivoCommon::ShortDateText(day)}));
        EXPECT_NE(column(report->Grid(), 11), QStringList({today}));
    }
}

} // namespace

PELVARINE_BOTH_ENGINES(ProductControlForms);
