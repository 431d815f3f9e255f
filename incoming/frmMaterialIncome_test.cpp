// The inspection wizard driven through its pages with keys and clicks, on
// data stored as the program's forms store it (delivery, invoice with its
// depot row, material card with its tests and supplier, tests, schemes): the
// invoice and material typed, the supplier looked up with its number at the
// material and its scheme's criteria split before and after, a locked
// supplier refused, a value changed through the picker, the test list and
// the depot quantity, the block found at the quantity step going on to the
// after evaluations and the block page, the short walk of rejected material.
// Each page shown is saved as a picture in the test's build folder.

#include "incoming/frmMaterialIncome.h"
#include "incoming/IncomingSubsystem.h"

#include "incoming/IncomeSampling.h"
#include "common/Globals.h"
#include "database/Texts.h"
#include "fillers/Loaders.h"
#include "core/Values.h"
#include "materials/MaterialKinds.h"
#include "reference/ReferenceKinds.h"
#include "reference/ReferenceTables.h"
#include "shell/StackedForm.h"

#include "common/ReturnArray.h"
#include "materials/MaterialTables.h"
#include "ui/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "supplier_evaluation/SupplierEvaluationKinds.h"
#include "supplier_evaluation/SupplierEvaluationTables.h"
#include "database/Schema.h"
#include "tests/TestKinds.h"
#include "tests/TestTables.h"
#include "tests/frmTest.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TypedNumberCases.h"
#include "testing/TableFixture.h"
#include "testing/WorkAreaFit.h"
#include "testing/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Testing::Click;
using Testing::Column;
using Testing::Type;

using Platform::FlexGrid;
const char *const From = "2000-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

class IncomeWizard : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        MivoForms::RegisterShell();
        MivoSupplierEvaluation::RegisterSupplierEvaluationForms();
        Subsystems::RegisterIncomingSubsystem();
        MivoMaterials::RegisterMaterialLinkTables();
        MivoMaterials::RegisterMaterialForms();
        MivoReference::RegisterReferenceForms();
        // The test's card, opened from step 4.
        MivoTests::RegisterTestForms();
        MivoTests::RegisterTestEditor();
        // The block captions come from the dictionary, as in the program.
        MivoDataBase::InstallComboServices();
        // The invoice list answers as a chooser: the test picks the row.
        MivoForms::RegisterForm(QStringLiteral("frmInvoices"), [] {
            auto *list = new MivoForms::StackedForm;
            list->setObjectName(QStringLiteral("frmInvoices"));
            (new MivoForms::MivoCaption(list))->setObjectName(QStringLiteral("tcCaption"));
            return list;
        });
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void Restore() override { MivoForms::SetCommandRightCheck({}); }

    void Data()
    {
        insertRow("SupplierCriteria", 1, From, Open, "Number, Name", {"K-1", "Delivery"});
        insertRow("SupplierCriteria", 2, From, Open, "Number, Name", {"K-2", "Packaging"});
        const char *values = "SupplierCriteriaID, CriteriaNumber, CriteriaName, CriteriaPercent, CriteriaBlockType, "
                             "DefaultValue, OrderRow";
        insertRow("SupplierCriteriaRow", 11, From, Open, values, {1, "1", "On time", "100", 1, true, 1});
        insertRow("SupplierCriteriaRow", 12, From, Open, values, {1, "2", "Late", "20", 3, false, 2});
        insertRow("SupplierCriteriaRow", 21, From, Open, values, {2, "1", "Intact", "100", 1, true, 1});
        insertRow("SupplierCriteriaRow", 22, From, Open, values, {2, "2", "Damaged", "0", 2, false, 2});
        insertRow("SupplierEvaluation", 5, From, Open, "Number, Name", {"E-5", "Standard"});
        const char *rows =
            "SupplierEvaluationID, SupplierCriteriaID, SupplierEvaluationPercent, VisiblePositionType, OrderRow";
        insertRow("SupplierEvaluationRow", 31, From, Open, rows, {5, 1, "60", 1, 1});
        insertRow("SupplierEvaluationRow", 32, From, Open, rows, {5, 2, "40", 2, 2});
        insertRow("Supplier", 1, From, Open, "Number, Name, SupplierEvaluationID", {"S-1", "Steel works", 5});
        // The article's card: an invoice is asked for, its two tests in order,
        // the supplier listed with its own number, locked, and its test.
        insertRow("Article", 100, From, Open,
                  "Number, Name, Unit, ObligatoryInvoice, ObligatorySupplier, ObligatoryManufacturer, TestPriority1,"
                  " LotBarcodeLength",
                  {"A-100", "Bolt", 3, true, false, false, 0, 8});
        insertRow("MaterialSupplier", 41, From, Open,
                  "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, SupplierFixed, TestID",
                  {100, 1, 1, "SN-9", 1, true, 7});
        const char *test = "Number, Name, TestType, ResultTestType, NormalBlockType";
        insertRow("Test", 7, From, Open, test, {"T-7", "Visual", 1, 1, 0});
        insertRow("Test", 8, From, Open, test, {"T-8", "Dimensions", 1, 2, 3});
        insertRow("Criteria", 70, From, Open, "Number, Name", {"C-1", "Surface"});
        insertRow("TestCriteria", 71, From, Open, "TestID, CriteriaID, OrderRow", {7, 70, 1});
        insertRow("TestCriteria", 72, From, Open, "TestID, CriteriaID, OrderRow", {8, 70, 1});
        insertRow("MaterialTest", 81, From, Open, "MaterialID, MaterialType, TestID, OrderRow", {100, 1, 7, 1});
        insertRow("MaterialTest", 82, From, Open, "MaterialID, MaterialType, TestID, OrderRow", {100, 1, 8, 2});
        // The delivery of invoice INV-1 with 50 bolts; INV-2 belongs to no delivery.
        insertRow("Delivery", 300, From, Open, "Number, DeliveryDate", {"D-1", "2024-05-06 00:00:00"});
        insertRow("Invoice", 200, From, Open, "Number, InvoiceDate, SupplierID, InvoiceStatus",
                  {"INV-1", "2024-05-06 00:00:00", 1, 0});
        insertRow("Invoice", 201, From, Open, "Number, InvoiceDate, SupplierID, InvoiceStatus",
                  {"INV-2", "2024-05-07 00:00:00", 1, 0});
        insertRow("DeliveryInvoice", 301, From, Open, "DeliveryID, InvoiceID", {300, 200});
        insertRow("InvoiceRow", 210, From, Open,
                  "InvoiceID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType",
                  {200, 100, 1, "50", "2.5", 3});
        insertRow("Depot", 220, From, Open,
                  "InvoiceRowID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType, TotalQuantity,"
                  " RestQuantity, TestQuantity",
                  {210, 100, 1, "50", "2.5", 3, "50", "50", "50"});
    }

    // Step 1 of the test's sampling plan for lots of 1 to 1000: the sample
    // given, accepted with no fault, rejected at the faults given.
    void SamplingStep(int id, int test, int sample, int rejection)
    {
        insertRow("TestSamplingPlanStep", id, From, Open,
                  "TestID, OrderRow, LotSizeFrom, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber, "
                  "CumulativeSampleSize",
                  {test, 1, 1, 1000, sample, 0, rejection, sample});
    }
    // Runs the menu command as the main window does: its opening properties, then the stack.
    QWidget *OpenWizard(const char *command)
    {
        QWidget *wizard = nullptr;
        EXPECT_TRUE(
            MivoForms::RunMenuCommand(command, nullptr, [&wizard](QWidget *form, int, int materialType, int, bool) {
                form->setProperty("MaterialType", materialType);
                wizard = form;
                return MivoForms::ShowMivoForm(form, nullptr, true);
            }));
        QApplication::processEvents();
        EXPECT_NE(wizard, nullptr) << command;
        return wizard;
    }
    // The article wizard on the supplier step, with invoice INV-1 and article A-100 entered.
    QWidget *OpenAtSupplierStep()
    {
        QWidget *w = OpenWizard("WareIncomeArticles");
        if (!w) return nullptr;
        Type(w, "txtInvoice", "INV-1");
        Type(w, "txtMaterial", "A-100");
        Click(w, "cmdNext");
        return w;
    }
    static auto *Wizard(QWidget *w) { return static_cast<MivoIncoming::frmMaterialIncome *>(w); }
    static int Step(QWidget *w) { return Wizard(w)->CurrentPageKey().toInt(); }
    static QString Text(QWidget *w, const char *label) { return w->findChild<QLabel *>(label)->text(); }
    // The page at the work area's size on a small screen: everything fits;
    // then its picture.
    static void Picture(QWidget *w, const QString &name)
    {
        EXPECT_EQ(Testing::UnfitAt(w), "") << name.toStdString();
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/income-wizard-") + name + ".png");
    }
    // A measured value typed into the sampling's box; Enter takes it and moves on.
    static void TypeSample(MivoSamplingControls::MivoAcceptanceSampling *control, const char *text)
    {
        QLineEdit *box = control->ValueBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, Testing::Local(text));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString Box(QWidget *w, const char *box) { return w->findChild<QLineEdit *>(box)->text(); }
    static bool Checked(QWidget *w, const char *option) { return w->findChild<QRadioButton *>(option)->isChecked(); }
    static bool Enabled(QWidget *w, const char *option) { return w->findChild<QRadioButton *>(option)->isEnabled(); }
    QStringList Boxes()
    {
        QStringList out;
        for (const auto &box : presenter->boxes) out << box.text;
        presenter->boxes.clear();
        return out;
    }
    // The message boxes shown since the last call, one text each, and whether
    // one box holds the texts of the keys in this order.
    // In the chooser a card opened, which lists `listed` in its first
    // column, the first row is chosen; the card is then saved, back to the
    // wizard `w`.
    void ChooseFirstAndSaveCard(QWidget *card, QWidget *w, const QStringList &listed)
    {
        QWidget *chooser = FormStack::At(FormStack::Count());
        ASSERT_NE(chooser, card);
        auto *grid = chooser->findChild<FlexGrid *>();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(Column(grid, 0), listed);
        grid->SetRow(1);
        Testing::CaptionOK(chooser);
        QApplication::processEvents();
        ASSERT_EQ(FormStack::At(FormStack::Count()), card);
        Testing::CaptionOK(card);
        QApplication::processEvents();
        ASSERT_EQ(FormStack::At(FormStack::Count()), w) << Boxes().join('|').toStdString();
    }
    static bool Holds(const QString &box, const QStringList &keys)
    {
        qsizetype at = 0;
        for (const QString &key : keys) {
            at = box.indexOf(MivoDataBase::GetMessageText(key), at);
            if (at < 0) return false;
        }
        return true;
    }
};

TEST_P(IncomeWizard, InvoiceMaterialSupplierQuantityAndBlock)
{
    Data();
    // The first test samples 3 pieces of any lot and measures their length:
    // one piece out of range rejects.
    direct->execute("UPDATE Test SET TestType = 6 WHERE ObjectID = 7");
    direct->execute("UPDATE Criteria SET CriteriaType = 1, ValueFrom = '10', ValueTo = '20', DefaultValue = '15'"
                    " WHERE ObjectID = 70");
    direct->execute("UPDATE TestCriteria SET TestCriteriaBlockType = 2 WHERE ObjectID = 71");
    SamplingStep(13, 7, 3, 1);
    QWidget *w = OpenWizard("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    auto *wizard = Wizard(w);
    EXPECT_EQ(w->property("MaterialType").toInt(), 1);
    ASSERT_EQ(Step(w), 1);
    EXPECT_FALSE(w->findChild<QPushButton *>("cmdBack")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton *>("cmdNext")->isEnabled());
    EXPECT_EQ(Box(w, "txtMaterial"), "") << "the box's caption is not left in it";
    EXPECT_EQ(w->findChild<QPushButton *>("cmdMaterial")->text(), "...");

    // Nothing chosen: the material is asked for.
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 1);
    QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"ChooseArticle"})) << shown[0].toStdString();

    // An invoice outside every delivery is said so and stays chosen; a wrong
    // number afterwards keeps it, and the box shows it again.
    Type(w, "txtInvoice", "INV-2");
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"NoDeliveryInvoice"}));
    EXPECT_EQ(Text(w, "lblInvoiceInfo"), MivoCommon::FormatDateTimeText(Testing::At("2024-05-07 00:00:00")));
    Type(w, "txtInvoice", "INV-404");
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"NotFoundInvoice"}));
    EXPECT_EQ(Box(w, "txtInvoice"), "INV-2");
    EXPECT_EQ(wizard->Context().invoiceId, "201");

    Type(w, "txtMaterial", "A-100");
    EXPECT_EQ(Text(w, "lblMaterialInfo"), "Bolt");
    EXPECT_EQ(wizard->Context().lotBarcodeLength, 8);
    Picture(w, "type1-step1");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 1);
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"NoDeliveryInvoice"}));
    // Without an invoice the card asks for one.
    Type(w, "txtInvoice", "");
    Click(w, "cmdNext");
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"ChooseInvoice"}));
    Type(w, "txtInvoice", "INV-1");
    EXPECT_TRUE(Boxes().isEmpty());
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2);
    EXPECT_EQ(Box(w, "txtSupplier"), "S-1") << "the supplier of the invoice";
    EXPECT_EQ(Text(w, "lblSupplierInfo"), "Steel works");
    EXPECT_TRUE(w->findChild<QPushButton *>("cmdSupplier")->isEnabled());
    Type(w, "txtSupplier", "");
    EXPECT_FALSE(Enabled(w, "optSupplierNumber0")) << "no supplier chosen";

    // An unknown number: the lookup says so and nothing is chosen.
    Type(w, "txtSupplier", "S-404");
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Text(w, "lblSupplierInfo"), "");

    Type(w, "txtSupplier", "S-1");
    EXPECT_EQ(Text(w, "lblSupplierInfo"), "Steel works");
    EXPECT_EQ(Text(w, "lblSupplierNumber"), "SN-9");
    EXPECT_TRUE(Enabled(w, "optSupplierNumber0"));
    EXPECT_TRUE(Checked(w, "optSupplierNumber1")) << "a recorded number is asked to be confirmed";
    FlexGrid *before = wizard->EvaluationGrid(3, 1), *after = wizard->EvaluationGrid(3, 2);
    EXPECT_EQ(Column(before, 0), QStringList{"Delivery"});
    EXPECT_EQ(Column(before, 8), QStringList{"On time"});
    EXPECT_EQ(Column(after, 0), QStringList{"Packaging"});
    EXPECT_EQ(Column(after, 8), QStringList{"Intact"});
    EXPECT_TRUE(Column(wizard->EvaluationGrid(5, 1), 0).isEmpty());
    EXPECT_EQ(wizard->Context().supplierLinkId, "41");
    Picture(w, "type1-step2");

    // Locked for the material: the step stays.
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 2);
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"SupplierLocked"}));
    direct->execute("UPDATE MaterialSupplier SET SupplierLocked = 2 WHERE ObjectID = 41");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 3) << Boxes().join('|').toStdString();
    Picture(w, "type1-step3");

    // The picker changes the value; a stop value turns the row red.
    before->SetRow(1);
    Click(w, "cmdChangeSupplierEvaluationBefore");
    QWidget *picker = FormStack::At(FormStack::Count());
    ASSERT_NE(picker, w);
    auto *values = picker->findChild<FlexGrid *>("flexValue");
    ASSERT_NE(values, nullptr);
    ASSERT_EQ(values->Rows(), 3);
    values->SetRow(2);
    Testing::CaptionOK(picker);
    QApplication::processEvents();
    ASSERT_EQ(FormStack::At(FormStack::Count()), w);
    EXPECT_EQ(Column(before, 8), QStringList{"Late"});
    EXPECT_EQ(Column(before, 5), QStringList{"3"});
    before->SetRow(1);
    before->SetCol(0);
    EXPECT_EQ(before->CellBackColor(), 255) << "red";
    EXPECT_TRUE(before->CellFontBold());

    // Leaving the evaluations lists the material's tests in order and reads
    // the depot row of the invoice for the first of them.
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4);
    auto *tests = w->findChild<FlexGrid *>("flexTest");
    ASSERT_NE(tests, nullptr);
    EXPECT_TRUE(w->findChild<QWidget *>("fraTest")->isVisible());
    EXPECT_EQ(Column(tests, 0), (QStringList{"T-7", "T-8"}));
    EXPECT_EQ(Column(tests, 8), (QStringList{"Normal", "Destructive"}));
    EXPECT_EQ(Box(w, "txtQuantity"), "50");
    EXPECT_EQ(Box(w, "txtInvoiceQuantity"), "50");
    EXPECT_EQ(Box(w, "txtRestQuantity"), "50");
    MivoIncoming::IncomeContext context = wizard->Context();
    EXPECT_EQ(context.depotId, "220");
    EXPECT_EQ(context.testId, "7");
    EXPECT_EQ(context.testRow, 1);
    EXPECT_EQ(context.testCount, 2);
    EXPECT_EQ(context.pricePerUnit, "2.5");
    EXPECT_EQ(context.unitType, "3");
    EXPECT_EQ(context.testType, 6);
    EXPECT_EQ(context.historyPriorities.size(), 4);
    EXPECT_FALSE(MivoIncoming::IsIncomeFinal(context));
    Picture(w, "type1-step4");
    // More than the depot row holds is refused, so is nothing, and a text
    // that is no number with its own message: by the box when it is left
    // (an empty box then passes) and again at Next, the text kept as typed.
    const struct {
        const char *typed, *key;
    } refusals[] = {
        {"60", "QuantityGreaterThanRest"},
        {"many", "EnterDigitCount"},
        {"0", "QuantityGreaterThanZero"},
        {"", "EnterDigitCount"},
    };
    w->activateWindow();
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.typed);
        Type(w, "txtQuantity", c.typed);
        shown = Boxes();
        if (*c.typed) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(Holds(shown[0], {c.key})) << shown[0].toStdString();
            EXPECT_EQ(QApplication::focusWidget(), w->findChild<QLineEdit *>("txtQuantity"));
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        }
        Click(w, "cmdNext");
        EXPECT_EQ(Step(w), 4);
        EXPECT_EQ(Box(w, "txtQuantity"), c.typed);
        shown = Boxes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(Holds(shown[0], {c.key})) << shown[0].toStdString();
    }
    Picture(w, "type1-step4-refused");
    Type(w, "txtQuantity", "40");

    // The stop value and the unconfirmed number block: on past the sampling.
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 9);
    EXPECT_EQ(wizard->State().blockType, 6);
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"StopSupplierEvaluation", "BadSupplierNumber"})) << shown[0].toStdString();
    Picture(w, "type1-step9");
    // The block page shows the automatic block: stop level, nothing to choose.
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 10);
    EXPECT_TRUE(Checked(w, "optBlocked2"));
    for (const char *option : {"optBlocked0", "optBlocked1", "optBlocked2"}) EXPECT_FALSE(Enabled(w, option));
    EXPECT_FALSE(w->findChild<QLineEdit *>("txtBlocked")->isReadOnly());
    EXPECT_FALSE(Text(w, "lblBlockedInfo").isEmpty());
    Picture(w, "type1-step10-blocked");
    EXPECT_EQ(wizard->Context().visitedSteps, (QList<int>{1, 2, 3, 4, 9, 10}));
    Click(w, "cmdBack");
    Click(w, "cmdBack");
    EXPECT_EQ(Step(w), 4);
    Click(w, "cmdBack");
    Click(w, "cmdBack");
    ASSERT_EQ(Step(w), 2);
    // Confirmed number, value back to "On time": no block, the sampling steps follow.
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Click(w, "cmdNext");
    before->SetTextMatrix(1, 5, "1");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4);
    EXPECT_EQ(Box(w, "txtQuantity"), "40") << "typed for the same depot row and test, it stays";
    // The second test: what the first accepted less what the second inspected.
    tests->SetRow(2);
    QApplication::processEvents();
    EXPECT_EQ(wizard->Context().testId, "8");
    EXPECT_EQ(Box(w, "txtQuantity"), "0") << "nothing accepted by the first test yet";
    tests->SetRow(1);
    QApplication::processEvents();
    EXPECT_EQ(Box(w, "txtQuantity"), "50");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 5);
    EXPECT_EQ(wizard->State().blockType, 0);
    EXPECT_TRUE(Boxes().isEmpty());
    // The plan of the first test for the lot of 50: 3 pieces, no preliminary step.
    auto *sampling = wizard->Sampling();
    EXPECT_EQ(sampling->SamplingInfo()->LotSize(), 50);
    EXPECT_FALSE(wizard->State().hasPreliminarySampling);
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 7) << Boxes().join('|').toStdString();
    MivoSamplingControls::MivoAcceptanceSampling *data = sampling->SamplingData();
    EXPECT_TRUE(data->isVisible());
    EXPECT_EQ(data->Grid(0)->Rows(), 4);
    for (const char *value : {"12", "14.5", "19"}) TypeSample(data, value);
    EXPECT_EQ(data->Model().Cell(0, 2, 1), Testing::Local("14.5"));
    EXPECT_TRUE(data->Finished());
    EXPECT_EQ(data->DefectiveCount(), 0);
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 8) << Boxes().join('|').toStdString();
    EXPECT_EQ(sampling->SampleCount(), 3);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 10);
    // Not blocked: the user may block or stop with a reason.
    EXPECT_TRUE(Checked(w, "optBlocked0"));
    EXPECT_TRUE(Enabled(w, "optBlocked1"));
    EXPECT_TRUE(w->findChild<QLineEdit *>("txtBlocked")->isReadOnly());
    QTest::mouseClick(w->findChild<QRadioButton *>("optBlocked1"), Qt::LeftButton);
    EXPECT_EQ(wizard->State().blockType, 2);
    EXPECT_TRUE(Checked(w, "optBlocked1"));
    EXPECT_TRUE(Enabled(w, "optBlocked2")) << "the user's own choice can be changed";
    Type(w, "txtBlocked", "Wet cartons");
    context = wizard->Context();
    EXPECT_EQ(context.blockType, 2);
    EXPECT_EQ(context.blockText, "Wet cartons");
    EXPECT_EQ(context.quantity, Currency::fromInt(50));
    EXPECT_TRUE(MivoIncoming::IsIncomeFinal(context));
    Picture(w, "type1-step10");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(LogCount("GetDBObjects"), 0);
}

TEST_P(IncomeWizard, ChoosersHandTheirRowsBack)
{
    Data();
    QWidget *w = OpenWizard("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    auto *wizard = Wizard(w);
    // The invoice list: the chosen row comes back; closed without a row, nothing changes.
    Click(w, "cmdInvoice");
    QWidget *list = FormStack::At(FormStack::Count());
    ASSERT_EQ(list->objectName(), "frmInvoices");
    EXPECT_EQ(list->property("Action").toInt(), 4);
    MivoCommon::TextArray row(3, 1);
    row(1, 1) = "200";
    row(2, 1) = "INV-1";
    row(3, 1) = "2024-05-06";
    MivoCommon::ReturnArray() = row;
    list->close();
    QApplication::processEvents();
    EXPECT_EQ(Box(w, "txtInvoice"), "INV-1");
    EXPECT_EQ(Text(w, "lblInvoiceInfo"), "2024-05-06");
    EXPECT_EQ(wizard->Context().invoiceId, "200");
    Click(w, "cmdInvoice");
    MivoCommon::ClearReturnArray();
    FormStack::At(FormStack::Count())->close();
    QApplication::processEvents();
    EXPECT_EQ(wizard->Context().invoiceId, "200");

    // The material's chooser is the list of articles.
    Click(w, "cmdMaterial");
    QWidget *chooser = FormStack::At(FormStack::Count());
    ASSERT_NE(chooser, w);
    auto *grid = chooser->findChild<FlexGrid *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Rows(), 2);
    grid->SetRow(1);
    Testing::CaptionOK(chooser);
    QApplication::processEvents();
    ASSERT_EQ(FormStack::At(FormStack::Count()), w);
    EXPECT_EQ(Box(w, "txtMaterial"), "A-100");
    EXPECT_EQ(Text(w, "lblMaterialInfo"), "Bolt");
    EXPECT_EQ(wizard->Context().materialId, "100");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_P(IncomeWizard, ManufacturerFromItsOwnSchemeAndItsAnswers)
{
    Data();
    // The manufacturer's scheme judges only after the measurements.
    insertRow("SupplierEvaluation", 6, From, Open, "Number, Name", {"E-6", "After only"});
    insertRow("SupplierEvaluationRow", 33, From, Open,
              "SupplierEvaluationID, SupplierCriteriaID, SupplierEvaluationPercent, VisiblePositionType, OrderRow",
              {6, 2, "100", 2, 1});
    insertRow("Manufacturer", 2, From, Open, "Number, Name, SupplierEvaluationID", {"M-1", "Mill", 6});
    // A tool that needs no invoice but a manufacturer.
    insertRow("Tool", 110, From, Open, "Number, Name, ObligatoryInvoice, ObligatorySupplier, ObligatoryManufacturer",
              {"W-1", "Wrench", false, false, true});
    QWidget *w = OpenWizard("WareIncomeTools");
    ASSERT_NE(w, nullptr);
    Type(w, "txtMaterial", "W-1");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    // The manufacturer is asked for.
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 2);
    QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"ChooseManufacturer"}));
    EXPECT_FALSE(Holds(shown[0], {"ChooseSupplier"}));
    Type(w, "txtManufacturer", "M-1");
    EXPECT_EQ(Text(w, "lblManufacturerInfo"), "Mill");
    EXPECT_TRUE(Checked(w, "optManufacturerNumber0")) << "no number recorded";
    EXPECT_TRUE(Enabled(w, "optManufacturer1"));
    EXPECT_TRUE(Column(Wizard(w)->EvaluationGrid(5, 1), 0).isEmpty());
    EXPECT_EQ(Column(Wizard(w)->EvaluationGrid(5, 2), 0), QStringList{"Packaging"});
    EXPECT_TRUE(Column(Wizard(w)->EvaluationGrid(3, 2), 0).isEmpty()) << "the supplier's grids stay empty";
    // Nothing to judge before the measurements: refused here, though step 3
    // would pass; the offer to open the scheme is declined.
    presenter->answers.push_back(Platform::vbNo);
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 2);
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"MissingManufacturerEvaluation"})) << shown[0].toStdString();
    // The number typed away: the manufacturer is no longer chosen and its answers go back to "No".
    Type(w, "txtManufacturer", "");
    EXPECT_FALSE(Enabled(w, "optManufacturer1"));
    EXPECT_TRUE(Checked(w, "optManufacturer1"));
    direct->execute("UPDATE Tool SET ObligatoryManufacturer = FALSE WHERE ObjectID = 110");
    Click(w, "cmdBack");
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 4);
    EXPECT_TRUE(Boxes().isEmpty());
    // A tool without tests: nothing listed, and step 4 asks for a test.
    EXPECT_EQ(w->findChild<FlexGrid *>("flexTest")->Rows(), 1);
    Type(w, "txtQuantity", "3");
    EXPECT_EQ(Box(w, "txtInvoiceQuantity"), "3") << "without an invoice the typed quantity is the delivery";
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 4);
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"ChooseTest"}));
    EXPECT_EQ(Wizard(w)->Context().depotId, "0");
}

// A tool's manufacturer answered as not the right one ("Correct" starts at
// No) is said on the supplier step, where it is answered: declined, the
// step stays to change it; confirmed, the walk goes on and the block
// follows. Going back to change the answer keeps the quantity typed.
TEST_P(IncomeWizard, ManufacturerNotTheRightOneIsSaidWhereItIsAnswered)
{
    Data();
    insertRow("Manufacturer", 2, From, Open, "Number, Name, SupplierEvaluationID", {"M-1", "Mill", 5});
    insertRow("Tool", 110, From, Open, "Number, Name, ObligatoryInvoice, ObligatorySupplier, ObligatoryManufacturer",
              {"W-1", "Wrench", false, false, true});
    insertRow("MaterialTest", 83, From, Open, "MaterialID, MaterialType, TestID, OrderRow", {110, 11, 7, 1});
    SamplingStep(13, 7, 1, 1);
    QWidget *w = OpenWizard("WareIncomeTools");
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    Type(w, "txtMaterial", "W-1");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    Type(w, "txtManufacturer", "M-1");
    EXPECT_TRUE(Checked(w, "optManufacturer1")) << "the answer starts at No";
    Picture(w, "type11-step2");

    presenter->answers.push_back(Platform::vbNo);
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 2);
    QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"BadManufacturer", "BadManufacturerQuestion"})) << shown[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QRadioButton *>("optManufacturer0"));

    // Confirmed: on to the quantity, where the block is found.
    presenter->answers.push_back(Platform::vbYes);
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 3) << Boxes().join('|').toStdString();
    Boxes();
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    Type(w, "txtQuantity", "1");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 9);
    EXPECT_EQ(Wizard(w)->State().blockType, 15);
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"BadManufacturer"})) << shown[0].toStdString();

    // Back to the answer, changed to Yes: no question, no block, the quantity as typed.
    Click(w, "cmdBack");
    Click(w, "cmdBack");
    Click(w, "cmdBack");
    ASSERT_EQ(Step(w), 2);
    QTest::mouseClick(w->findChild<QRadioButton *>("optManufacturer0"), Qt::LeftButton);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Box(w, "txtQuantity"), "1");
    Picture(w, "type11-step4-back");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 5) << Boxes().join('|').toStdString();
    EXPECT_EQ(Wizard(w)->State().blockType, 0);
}

// A supplier without a scheme stops the wizard at step 2: from the message
// its card opens above the wizard, a scheme is chosen there and saved, and
// the wizard is back on step 2 with everything kept and goes on. A scheme
// with nothing to judge before opens itself.
TEST_P(IncomeWizard, MissingSchemeIsMendedWithoutLeavingTheStep)
{
    // The supplier's card binds its scheme by the declared tables, as in the program.
    if (!MivoDataBase::FindTableDecl("Supplier")) MivoReference::RegisterReferenceTables();
    if (!MivoDataBase::FindTableDecl("SupplierEvaluation")) MivoSupplierEvaluation::RegisterSupplierEvaluationTables();
    Data();
    insertRow("Supplier", 2, From, Open, "Number, Name, SupplierEvaluationID", {"S-2", "New works", 0});
    insertRow("SupplierEvaluation", 6, From, Open, "Number, Name", {"E-6", "After only"});
    insertRow("SupplierEvaluationRow", 33, From, Open,
              "SupplierEvaluationID, SupplierCriteriaID, SupplierEvaluationPercent, VisiblePositionType, OrderRow",
              {6, 2, "100", 2, 1});
    insertRow("Supplier", 3, From, Open, "Number, Name, SupplierEvaluationID", {"S-3", "Late works", 6});
    QWidget *w = OpenAtSupplierStep();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    Type(w, "txtSupplier", "S-2");
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber1"), Qt::LeftButton);
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 2);
    QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"MissingSupplierEvaluation", "OpenSupplierEvaluationQuestion"}))
        << shown[0].toStdString();

    // The supplier's card, where its scheme is chosen.
    QWidget *card = FormStack::At(FormStack::Count());
    ASSERT_NE(card, w);
    EXPECT_EQ(card->objectName(), "frmCommonOrganization");
    EXPECT_EQ(card->property("ID").toString(), "2");
    Picture(card, "supplier-card-from-step2");
    QTest::mouseClick(card->findChild<QPushButton *>("cmdChooseSupplierEvaluation"), Qt::LeftButton);
    QApplication::processEvents();
    ChooseFirstAndSaveCard(card, w, {"E-5", "E-6"});
    if (HasFatalFailure()) return;

    // Back on step 2 with what was entered; the scheme's criteria are there.
    EXPECT_EQ(Step(w), 2);
    EXPECT_EQ(Box(w, "txtSupplier"), "S-2");
    EXPECT_EQ(Box(w, "txtInvoice"), "INV-1");
    EXPECT_TRUE(Checked(w, "optSupplierNumber1")) << "the answer given stays";
    EXPECT_EQ(Column(Wizard(w)->EvaluationGrid(3, 1), 0), QStringList{"Delivery"});
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 3) << Boxes().join('|').toStdString();

    // A scheme with nothing to judge before: the scheme itself opens.
    Click(w, "cmdBack");
    Type(w, "txtSupplier", "S-3");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 2);
    ASSERT_EQ(Boxes().size(), 1u);
    QWidget *scheme = FormStack::At(FormStack::Count());
    ASSERT_NE(scheme, w);
    EXPECT_EQ(scheme->objectName(), "frmSupplierEvaluation");
    EXPECT_EQ(scheme->property("ID").toString(), "6");
    Testing::CaptionClose(scheme);
    QApplication::processEvents();
    ASSERT_EQ(FormStack::At(FormStack::Count()), w);
    EXPECT_EQ(Step(w), 2);
    EXPECT_EQ(Box(w, "txtSupplier"), "S-3");
    EXPECT_EQ(Column(Wizard(w)->EvaluationGrid(3, 2), 0), QStringList{"Packaging"});
}

// The chosen test has no criteria: step 4 offers its card above the
// wizard; declined, the step stays; accepted, a criterion is given to the
// test on its card and saved, and the wizard is back on step 4 with the
// quantity typed and goes on.
TEST_P(IncomeWizard, TestWithoutCriteriaIsMendedWithoutLeavingTheStep)
{
    if (!MivoDataBase::FindTableDecl("Test")) MivoTests::RegisterTestTables();
    Data();
    direct->execute("DELETE FROM TestCriteria WHERE TestID = 7");
    // Its sampling figures as its card saves them.
    direct->execute("UPDATE Test SET PreliminaryStepCount = 1, PreliminaryStepRejectionNumber = 1,"
                    " CheckAllAcceptanceNumber = 0, CheckAllRejectionNumber = 1 WHERE ObjectID = 7");
    direct->execute("UPDATE MaterialSupplier SET SupplierLocked = 2 WHERE ObjectID = 41");
    QWidget *w = OpenAtSupplierStep();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    Type(w, "txtQuantity", "40");

    presenter->answers.push_back(Platform::vbNo);
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 4);
    QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"NoArticleCriteries", "OpenTestQuestion"})) << shown[0].toStdString();
    EXPECT_EQ(FormStack::At(FormStack::Count()), w) << "declined: nothing opens";

    presenter->answers.push_back(Platform::vbYes);
    Click(w, "cmdNext");
    ASSERT_EQ(Boxes().size(), 1);
    QWidget *card = FormStack::At(FormStack::Count());
    ASSERT_NE(card, w);
    EXPECT_EQ(card->objectName(), "frmTest");
    EXPECT_EQ(card->property("ID").toString(), "7");
    EXPECT_EQ(card->property("Action").toInt(), 2);
    Picture(card, "test-card-from-step4");
    Click(card, "cmdAddNewCriteria");
    ChooseFirstAndSaveCard(card, w, {"C-1"});
    if (HasFatalFailure()) return;

    // Back on step 4 with the quantity typed and the same test; on to the sampling.
    EXPECT_EQ(Step(w), 4);
    EXPECT_EQ(Box(w, "txtQuantity"), "40");
    EXPECT_EQ(Wizard(w)->Context().testId, "7");
    Picture(w, "type1-step4-test-mended");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 5) << Boxes().join('|').toStdString();
    EXPECT_TRUE(Boxes().isEmpty());
}

// A supplier added with Add New in the supplier chooser, which lists only
// the suppliers of the material ("Possible"), is shown there and selected,
// and OK hands it to the wizard.
TEST_P(IncomeWizard, SupplierAddedInTheChooserIsShownAndChosen)
{
    if (!MivoDataBase::FindTableDecl("Supplier")) MivoReference::RegisterReferenceTables();
    Data();
    insertRow("Supplier", 2, From, Open, "Number, Name, SupplierEvaluationID", {"S-2", "Other works", 5});
    QWidget *w = OpenAtSupplierStep();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Step(w), 2) << Boxes().join('|').toStdString();
    Click(w, "cmdSupplier");
    QWidget *chooser = FormStack::At(FormStack::Count());
    ASSERT_NE(chooser, w);
    auto *possible = chooser->findChild<QCheckBox *>("chkPossible");
    ASSERT_NE(possible, nullptr);
    EXPECT_TRUE(possible->isVisible());
    EXPECT_TRUE(possible->isChecked());
    // Opened, before any Search, it lists what the ticked box says.
    auto *grid = chooser->findChild<FlexGrid *>("flexCommon");
    ASSERT_EQ(Column(grid, 0), QStringList{"S-1"}) << "the suppliers of the material";

    Click(chooser, "cmdAddNew");
    QWidget *card = FormStack::At(FormStack::Count());
    ASSERT_NE(card, chooser);
    EXPECT_EQ(card->objectName(), "frmCommonOrganization");
    Type(card, "txtNumber", "S-9");
    Type(card, "txtName", "New works");
    Testing::CaptionOK(card);
    QApplication::processEvents();
    ASSERT_EQ(FormStack::At(FormStack::Count()), chooser) << Boxes().join('|').toStdString();

    // The new supplier is listed, though not one of the material's, and selected.
    EXPECT_EQ(Column(grid, 0), (QStringList{"S-1", "S-9"}));
    EXPECT_EQ(grid->TextMatrix(grid->Row(), 3), "New works");
    EXPECT_TRUE(possible->isChecked());
    Picture(chooser, "supplier-added-in-chooser");
    Testing::CaptionOK(chooser);
    QApplication::processEvents();
    ASSERT_EQ(FormStack::At(FormStack::Count()), w);
    EXPECT_EQ(Box(w, "txtSupplier"), "S-9");
    EXPECT_EQ(Text(w, "lblSupplierInfo"), "New works");
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_P(IncomeWizard, RejectedMaterialWalksItsShortWay)
{
    Data();
    insertRow("Product", 500, From, Open, "Number, Name", {"P-1", "Gearbox"});
    insertRow("TestCriteria", 73, From, Open, "TestID, CriteriaID, OrderRow", {2, 70, 1});
    QWidget *w = OpenWizard("IncomeRejectedMaterials");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Step(w), 1);
    EXPECT_EQ(w->findChild<QLineEdit *>("txtSupplier")->text(), "");
    Click(w, "cmdMaterial");
    QWidget *chooser = FormStack::At(FormStack::Count());
    ASSERT_NE(chooser, w);
    auto *grid = chooser->findChild<FlexGrid *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->Rows(), 2);
    grid->SetRow(1);
    Testing::CaptionOK(chooser);
    QApplication::processEvents();
    EXPECT_EQ(Box(w, "txtMaterial"), "P-1");
    Picture(w, "type8-step1");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    EXPECT_FALSE(w->findChild<QWidget *>("fraTest")->isVisible()) << "no test list for rejected material";
    EXPECT_EQ(Wizard(w)->Context().testId, "2");
    Type(w, "txtQuantity", "2");
    Picture(w, "type8-step4");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 11) << Boxes().join('|').toStdString();
    EXPECT_FALSE(w->findChild<QPushButton *>("cmdNext")->isEnabled());
    Picture(w, "type8-step11");
    // The delivery date clicked into and typed over as a whole, then Tab.
    auto *delivery = w->findChild<QDateTimeEdit *>("dtpDeliveryDate");
    ASSERT_NE(delivery, nullptr);
    auto *dateText = delivery->findChild<QLineEdit *>();
    QApplication::setActiveWindow(w->window());
    QApplication::processEvents();
    QTest::mouseClick(dateText, Qt::LeftButton, {}, QPoint(dateText->width() / 3, dateText->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), delivery);
    QTest::keyClicks(delivery, QStringLiteral("2027-01-31 08:15"));
    QTest::keyClick(delivery, Qt::Key_Tab);
    EXPECT_EQ(Wizard(w)->LotPages()->DeliveryDate(), QDateTime(QDate(2027, 1, 31), QTime(8, 15)));
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(Wizard(w)->Context().visitedSteps, (QList<int>{1, 4, 11}));
}

TEST_P(IncomeWizard, SupplierChosenAndItsTestByPriority)
{
    Data();
    // The card puts the supplier's own test first.
    direct->execute("UPDATE Article SET TestPriority1 = 3 WHERE ObjectID = 100");
    direct->execute("UPDATE MaterialSupplier SET SupplierLocked = 2 WHERE ObjectID = 41");
    QWidget *w = OpenWizard("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    auto *wizard = Wizard(w);
    Type(w, "txtInvoice", "INV-1");
    Type(w, "txtMaterial", "A-100");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2);
    Click(w, "cmdSupplier");
    QWidget *chooser = FormStack::At(FormStack::Count());
    ASSERT_NE(chooser, w);
    auto *grid = chooser->findChild<FlexGrid *>();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Rows(), 2);
    grid->SetRow(1);
    Testing::CaptionOK(chooser);
    QApplication::processEvents();
    ASSERT_EQ(FormStack::At(FormStack::Count()), w);
    EXPECT_EQ(Box(w, "txtSupplier"), "S-1");
    EXPECT_EQ(Text(w, "lblSupplierInfo"), "Steel works");
    EXPECT_EQ(Text(w, "lblSupplierNumber"), "SN-9");
    EXPECT_TRUE(Enabled(w, "optSupplierNumber0"));
    EXPECT_EQ(Column(wizard->EvaluationGrid(3, 1), 0), QStringList{"Delivery"});
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    auto *tests = w->findChild<FlexGrid *>("flexTest");
    EXPECT_EQ(Column(tests, 0), QStringList{"T-7"});
    EXPECT_EQ(Column(tests, 2), QStringList{"0"}) << "not a row of the material's list";
    EXPECT_EQ(wizard->Context().testCount, 1);
    EXPECT_TRUE(MivoIncoming::IsIncomeFinal(wizard->Context())) << "the only test is the last";

    // The supplier's test gone: the list is empty and the earlier test does not stay chosen.
    direct->execute("UPDATE MaterialSupplier SET TestID = 99 WHERE ObjectID = 41");
    Click(w, "cmdBack");
    Click(w, "cmdBack");
    ASSERT_EQ(Step(w), 2);
    Type(w, "txtSupplier", "S-1");
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4);
    EXPECT_EQ(tests->Rows(), 1);
    EXPECT_EQ(wizard->Context().testId, "");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 4);
    const QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"ChooseTest"})) << shown[0].toStdString();
}

TEST_P(IncomeWizard, SupplierNotFixedForTheMaterialBlocks)
{
    Data();
    // The article keeps a fixed supplier (S-1); S-2 is not listed for it.
    insertRow("Supplier", 2, From, Open, "Number, Name, SupplierEvaluationID", {"S-2", "Other works", 5});
    QWidget *w = OpenAtSupplierStep();
    ASSERT_NE(w, nullptr);
    Type(w, "txtSupplier", "S-2");
    EXPECT_EQ(Text(w, "lblSupplierNumber"), "");
    EXPECT_TRUE(Checked(w, "optSupplierNumber0")) << "no number to confirm";
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 9);
    EXPECT_EQ(Wizard(w)->State().blockType, 3);
    const QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(Holds(shown[0], {"FixedSupplier"})) << shown[0].toStdString();
}

// A test with a preliminary step (the article was last inspected years ago)
// and a main sampling of 4 pieces, walked from the menu with keys: the
// set-up, the preliminary sampling, the sampling rejected by two pieces out
// of range, and the chart of the measured lengths.
// The quantity of a delivery without an invoice is read the way the desktop
// writes numbers. A text that is no number there ("1.000" on a German
// desktop, once taken as 1 and leading to a sampling that could never
// decide) is refused on the quantity step with the box's own message when
// Next is clicked at once, and the wizard stays there; "12,5" goes on to
// the sampling as 12.5.
TEST_P(IncomeWizard, TheQuantityIsReadTheWayTheDesktopWritesNumbers)
{
    Data();
    insertRow("Article", 7, From, Open, "Number, Name, ObligatoryInvoice, TestPriority1", {"A-7", "Bolt", false, 3});
    insertRow("MaterialSupplier", 42, From, Open,
              "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, TestID", {7, 1, 1, "SN-7", 2, 2});
    insertRow("Test", 2, From, Open, "Number, Name, TestType", {"T-2", "Dimensions", 6});
    SamplingStep(12, 2, 4, 2);
    insertRow("Criteria", 21, From, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue",
              {"L", "Length", 1, "10", "20", "15"});
    insertRow("TestCriteria", 31, From, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {2, 21, 2, 1});

    QWidget *w = OpenWizard("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    w->resize(1100, 650);
    Type(w, "txtMaterial", "A-7");
    Click(w, "cmdNext");
    Type(w, "txtSupplier", "S-1");
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    w->activateWindow();
    Boxes();
    for (const Testing::UnreadableNumber &c : Testing::UnreadableNumbers) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        Type(w, "txtQuantity", QString::fromLatin1(c.typed), false);
        Click(w, "cmdNext");
        EXPECT_EQ(Step(w), 4);
        const QStringList shown = Boxes();
        ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
        EXPECT_TRUE(Holds(shown[0], {"EnterDigitCount"})) << shown[0].toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->findChild<QLineEdit *>("txtQuantity"));
        EXPECT_EQ(Box(w, "txtQuantity"), c.typed);
    }
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    Type(w, "txtQuantity", "12,5", false);
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 5) << Boxes().join('|').toStdString();
    EXPECT_EQ(Wizard(w)->Context().quantity, Currency::fromDouble(12.5));
    EXPECT_EQ(Wizard(w)->Sampling()->SamplingData()->Quantity(), Currency::fromDouble(12.5));
    EXPECT_EQ(Wizard(w)->Sampling()->SamplingInfo()->LotSize(), 12);
    EXPECT_EQ(Box(w, "txtInvoiceQuantity"), "12,5");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ArticleIncome"), QStringList{"0"}) << "nothing stored on the way";
}

TEST_P(IncomeWizard, SamplingStepsFromTheMenu)
{
    Data();
    // Inspected without an invoice, with its supplier's test.
    insertRow("Article", 7, From, Open, "Number, Name, ObligatoryInvoice, TestPriority1", {"A-7", "Bolt", false, 3});
    insertRow("MaterialSupplier", 42, From, Open,
              "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, TestID", {7, 1, 1, "SN-7", 2, 2});
    insertRow("Test", 2, From, Open,
              "Number, Name, TestType, PreliminaryStepCount, PreliminaryStepPeriod, PreliminaryStepPeriodType, "
              "PreliminaryStepAcceptanceNumber, PreliminaryStepRejectionNumber",
              {"T-2", "Dimensions", 6, 2, 30, 1, 0, 1});
    SamplingStep(12, 2, 4, 2);
    insertRow("Criteria", 21, From, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue",
              {"L", "Length", 1, "10", "20", "15"});
    insertRow("Criteria", 22, From, Open, "Number, Name, CriteriaType, DefaultYesNoValue", {"S", "Surface", 2, true});
    insertRow("TestCriteria", 31, From, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {2, 21, 2, 1});
    insertRow("TestCriteria", 32, From, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {2, 22, 3, 2});
    insertRow("ArticleIncome", 1, From, Open,
              "MaterialID, MaterialType, TestID, TestType, IncomeDate, BlockType, Finished",
              {7, 1, 2, 6, "2001-05-01 10:00:00", 0, true});

    QWidget *w = OpenWizard("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    w->resize(1100, 650);
    MivoIncoming::IncomeSampling *sampling = Wizard(w)->Sampling();
    Type(w, "txtMaterial", "A-7");
    EXPECT_EQ(Text(w, "lblMaterialInfo"), "Bolt");
    Click(w, "cmdNext");
    Type(w, "txtSupplier", "S-1");
    EXPECT_EQ(Text(w, "lblSupplierNumber"), "SN-7");
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4) << Boxes().join('|').toStdString();
    // The supplier's test is the only one listed; no invoice: the quantity typed is the delivery.
    EXPECT_EQ(Column(w->findChild<FlexGrid *>("flexTest"), 0), QStringList{"T-2"});
    Type(w, "txtQuantity", "40");
    EXPECT_EQ(Box(w, "txtInvoiceQuantity"), "40");
    EXPECT_EQ(Wizard(w)->Context().testType, 6);
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 5) << Boxes().join('|').toStdString();

    // The set-up of the plan for the lot of 40, with its preliminary step.
    EXPECT_EQ(sampling->SamplingData()->MaterialID(), "7");
    EXPECT_EQ(sampling->SamplingData()->SupplierID(), "1");
    EXPECT_EQ(sampling->SamplingInfo()->LotSize(), 40);
    EXPECT_EQ(sampling->SamplingInfo()->PreliminaryGrid()->Rows(), 2);
    EXPECT_TRUE(Wizard(w)->State().hasPreliminarySampling);
    EXPECT_TRUE(sampling->SamplingInfo()->isVisible());
    Picture(w, "type1-step5");

    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 6);
    MivoSamplingControls::MivoAcceptanceSampling *preliminary = sampling->PreliminarySamplingData();
    EXPECT_TRUE(preliminary->isVisible());
    const auto typeInto = TypeSample;
    typeInto(preliminary, "12");
    typeInto(preliminary, "14.5");
    EXPECT_EQ(preliminary->Model().Cell(0, 2, 1), Testing::Local("14.5"));
    EXPECT_EQ(preliminary->Model().Cell(0, 1, 2), "Yes") << "Enter on the last row moves on to the yes/no column";
    EXPECT_TRUE(preliminary->Finished());
    Picture(w, "type1-step6");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 7);

    MivoSamplingControls::MivoAcceptanceSampling *data = sampling->SamplingData();
    EXPECT_TRUE(data->isVisible());
    for (const char *value : {"11", "19.5", "25", "16"}) typeInto(data, value);
    EXPECT_EQ(data->DefectiveCount(), 1);
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 7) << "one piece out of range decides nothing yet";
    QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("accepted or rejected")) << shown[0].toStdString();
    data->Grid(0)->SetRow(4);
    data->Grid(0)->SetCol(1);
    typeInto(data, "30");
    Picture(w, "type1-step7");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 8);
    EXPECT_EQ(Wizard(w)->State().blockType, 1) << "two pieces out of a blocking criterion's range";
    EXPECT_EQ(Wizard(w)->Context().blockType, 1);
    EXPECT_EQ(sampling->SampleCount(), 4);
    auto *graph = sampling->SamplingGraph();
    EXPECT_TRUE(graph->isVisible());
    EXPECT_EQ(graph->CriterionList()->count(), 2);
    Picture(w, "type1-step8");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 9);
    Click(w, "cmdBack");
    EXPECT_EQ(Step(w), 8);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(LogCount("GetDBObjects"), 0);
}

PELVARINE_BOTH_ENGINES(IncomeWizard);

} // namespace
