// The inspection wizard driven through its pages with keys and clicks: the
// supplier looked up with its number at the material and its scheme's
// criteria split before and after, a locked supplier refused, a value
// changed through the picker, the block found at the quantity step going on
// to the after evaluations, and the short walk of rejected material.
// Each page shown is saved as a picture in the test's build folder.

#include "incoming/frmMaterialIncome.h"

#include "incoming/IncomeSampling.h"

#include "common/ReturnArray.h"
#include "materials/MaterialTables.h"
#include "platform/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "shell/Rights.h"
#include "shell/ShellRegistrations.h"
#include "supplier_evaluation/SupplierEvaluationKinds.h"
#include "testing/TableFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Platform::FlexGrid;
const char *const From = "2000-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

class IncomeWizard : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        MivoForms::RegisterShell();
        MivoSupplierEvaluation::RegisterSupplierEvaluationForms();
        MivoIncoming::RegisterIncomeForms();
        MivoMaterials::RegisterMaterialLinkTables();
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
        const char *rows = "SupplierEvaluationID, SupplierCriteriaID, SupplierEvaluationPercent, VisiblePositionType, OrderRow";
        insertRow("SupplierEvaluationRow", 31, From, Open, rows, {5, 1, "60", 1, 1});
        insertRow("SupplierEvaluationRow", 32, From, Open, rows, {5, 2, "40", 2, 2});
        insertRow("Supplier", 1, From, Open, "Number, Name, SupplierEvaluationID", {"S-1", "Steel works", 5});
        // The supplier is listed for the material with its own number, locked.
        insertRow("MaterialSupplier", 41, From, Open,
                  "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, TestID",
                  {0, 1, 1, "SN-9", 1, 7});
    }

    // Runs the menu command as the main window does: its opening properties, then the stack.
    QWidget *OpenWizard(const char *command)
    {
        QWidget *wizard = nullptr;
        EXPECT_TRUE(MivoForms::RunMenuCommand(command, nullptr,
                                              [&wizard](QWidget *form, int, int materialType, int, bool) {
                                                  form->setProperty("MaterialType", materialType);
                                                  wizard = form;
                                                  return MivoForms::ShowMivoForm(form, nullptr, true);
                                              }));
        QApplication::processEvents();
        EXPECT_NE(wizard, nullptr) << command;
        return wizard;
    }
    static auto *Wizard(QWidget *w) { return static_cast<MivoIncoming::frmMaterialIncome *>(w); }
    static int Step(QWidget *w) { return Wizard(w)->CurrentPageKey().toInt(); }
    static void Click(QWidget *w, const char *name)
    {
        QTest::mouseClick(w->findChild<QPushButton *>(name), Qt::LeftButton);
        QApplication::processEvents();
    }
    static void Type(QWidget *w, const char *box, const QString &text)
    {
        auto *edit = w->findChild<QLineEdit *>(box);
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString Text(QWidget *w, const char *label) { return w->findChild<QLabel *>(label)->text(); }
    static QStringList Column(FlexGrid *grid, int c)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, c);
        return out;
    }
    static void Picture(QWidget *w, const QString &name)
    {
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/income-wizard-") + name + ".png");
    }
    QStringList Boxes()
    {
        QStringList out;
        for (const auto &box : presenter->boxes) out << box.text;
        presenter->boxes.clear();
        return out;
    }
};

TEST_P(IncomeWizard, SupplierEvaluationsPickerAndBlock)
{
    Data();
    QWidget *w = OpenWizard("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->property("MaterialType").toInt(), 1);
    ASSERT_EQ(Step(w), 1);
    EXPECT_FALSE(w->findChild<QPushButton *>("cmdBack")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton *>("cmdNext")->isEnabled());
    Picture(w, "type1-step1");
    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 2);
    EXPECT_FALSE(w->findChild<QRadioButton *>("optSupplierNumber0")->isEnabled()) << "no supplier chosen yet";

    // An unknown number: the lookup says so and nothing is chosen.
    Type(w, "txtSupplier", "S-404");
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Text(w, "lblSupplierInfo"), "");

    Type(w, "txtSupplier", "S-1");
    EXPECT_EQ(Text(w, "lblSupplierInfo"), "Steel works");
    EXPECT_EQ(Text(w, "lblSupplierNumber"), "SN-9");
    EXPECT_TRUE(w->findChild<QRadioButton *>("optSupplierNumber0")->isEnabled());
    EXPECT_TRUE(w->findChild<QRadioButton *>("optSupplierNumber1")->isChecked())
        << "a recorded number is asked to be confirmed";
    FlexGrid *before = Wizard(w)->EvaluationGrid(3, 1), *after = Wizard(w)->EvaluationGrid(3, 2);
    EXPECT_EQ(Column(before, 0), QStringList{"Delivery"});
    EXPECT_EQ(Column(before, 8), QStringList{"On time"});
    EXPECT_EQ(Column(after, 0), QStringList{"Packaging"});
    EXPECT_EQ(Column(after, 8), QStringList{"Intact"});
    EXPECT_TRUE(Column(Wizard(w)->EvaluationGrid(5, 1), 0).isEmpty());
    Picture(w, "type1-step2");

    // Locked for the material: the step stays.
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 2);
    EXPECT_EQ(Boxes().size(), 1);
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
    QMetaObject::invokeMethod(picker->findChild<QObject *>("tcCaption"), "CaptionOK");
    QApplication::processEvents();
    ASSERT_EQ(FormStack::At(FormStack::Count()), w);
    EXPECT_EQ(Column(before, 8), QStringList{"Late"});
    EXPECT_EQ(Column(before, 5), QStringList{"3"});
    before->SetRow(1);
    before->SetCol(0);
    EXPECT_EQ(before->CellBackColor(), 255) << "red";
    EXPECT_TRUE(before->CellFontBold());

    Click(w, "cmdNext");
    ASSERT_EQ(Step(w), 4);
    Picture(w, "type1-step4");
    // The stop value and the unconfirmed number block: on past the sampling.
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 9);
    EXPECT_EQ(Wizard(w)->State().blockType, 6);
    const QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("stops")) << shown[0].toStdString();
    Picture(w, "type1-step9");
    Click(w, "cmdBack");
    EXPECT_EQ(Step(w), 4);
    Click(w, "cmdBack");
    Click(w, "cmdBack");
    ASSERT_EQ(Step(w), 2);
    // Confirmed number, value back to "On time": no block, the sampling steps follow.
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    before->SetTextMatrix(1, 5, "1");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 5);
    EXPECT_EQ(Wizard(w)->State().blockType, 0);
    EXPECT_TRUE(Boxes().isEmpty());

    // Closed and opened again for rejected material: afresh, steps 1, 4, 11.
    QMetaObject::invokeMethod(w->findChild<QObject *>("tcCaption"), "CaptionClose");
    QApplication::processEvents();
    w = OpenWizard("IncomeRejectedMaterials");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Step(w), 1);
    EXPECT_EQ(w->findChild<QLineEdit *>("txtSupplier")->text(), "");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 4);
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 11);
    EXPECT_FALSE(w->findChild<QPushButton *>("cmdNext")->isEnabled());
    Picture(w, "type8-step11");
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(LogCount("GetDBObjects"), 0);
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
    QWidget *w = OpenWizard("WareIncomeTools");
    ASSERT_NE(w, nullptr);
    Click(w, "cmdNext");
    Type(w, "txtManufacturer", "M-1");
    EXPECT_EQ(Text(w, "lblManufacturerInfo"), "Mill");
    EXPECT_TRUE(w->findChild<QRadioButton *>("optManufacturerNumber0")->isChecked()) << "no number recorded";
    EXPECT_TRUE(w->findChild<QRadioButton *>("optManufacturer1")->isEnabled());
    EXPECT_TRUE(Column(Wizard(w)->EvaluationGrid(5, 1), 0).isEmpty());
    EXPECT_EQ(Column(Wizard(w)->EvaluationGrid(5, 2), 0), QStringList{"Packaging"});
    EXPECT_TRUE(Column(Wizard(w)->EvaluationGrid(3, 2), 0).isEmpty()) << "the supplier's grids stay empty";
    // Nothing to judge before the measurements: refused here, though step 3 would pass.
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 2);
    const QStringList shown = Boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("manufacturer has no evaluation criteria")) << shown[0].toStdString();
    // The number typed away: the manufacturer is no longer chosen and its answers go back to "No".
    Type(w, "txtManufacturer", "");
    EXPECT_FALSE(w->findChild<QRadioButton *>("optManufacturer1")->isEnabled());
    EXPECT_TRUE(w->findChild<QRadioButton *>("optManufacturer1")->isChecked());
    Click(w, "cmdNext");
    Click(w, "cmdNext");
    EXPECT_EQ(Step(w), 4);
    EXPECT_TRUE(Boxes().isEmpty());
}

// A test with a preliminary step (the article was last inspected years ago)
// and a main sampling of 4 pieces, walked from the menu with keys: the
// set-up, the preliminary sampling, the sampling rejected by two pieces out
// of range, and the chart of the measured lengths.
TEST_P(IncomeWizard, SamplingStepsFromTheMenu)
{
    Data();
    insertRow("Article", 7, From, Open, "Number, Name", {"A-7", "Bolt"});
    insertRow("MaterialSupplier", 42, From, Open,
              "MaterialID, MaterialType, SupplierID, SupplierNumber, SupplierLocked, TestID", {7, 1, 1, "SN-7", 2, 2});
    insertRow("Test", 2, From, Open,
              "Number, Name, TestType, PreliminaryStepCount, PreliminaryStepPeriod, PreliminaryStepPeriodType, "
              "PreliminaryStepAcceptanceNumber, PreliminaryStepRejectionNumber",
              {"T-2", "Dimensions", 6, 2, 30, 1, 0, 1});
    insertRow("TestSamplingPlanStep", 12, From, Open,
              "TestID, OrderRow, LotSizeFrom, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber, "
              "CumulativeSampleSize",
              {2, 1, 1, 1000, 4, 0, 2, 4});
    insertRow("Criteria", 21, From, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue",
              {"L", "Length", 1, "10", "20", "15"});
    insertRow("Criteria", 22, From, Open, "Number, Name, CriteriaType, DefaultYesNoValue", {"S", "Surface", 2, true});
    insertRow("TestCriteria", 31, From, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {2, 21, 2, 1});
    insertRow("TestCriteria", 32, From, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {2, 22, 3, 2});
    insertRow("ArticleIncome", 1, From, Open, "MaterialID, MaterialType, TestID, TestType, IncomeDate, BlockType, Finished",
              {7, 1, 2, 6, "2001-05-01 10:00:00", 0, true});

    QWidget *w = OpenWizard("WareIncomeArticles");
    ASSERT_NE(w, nullptr);
    w->resize(1100, 650);
    MivoIncoming::IncomeSampling *sampling = Wizard(w)->Sampling();
    // The quantity and the test are handed over as the quantity step hands them.
    sampling->SetContextProvider([w] {
        MivoIncoming::IncomeContext context = Wizard(w)->Context();
        context.quantity = "40";
        context.testId = "2";
        context.testType = "6";
        return context;
    });
    Type(w, "txtMaterial", "A-7");
    EXPECT_EQ(Text(w, "lblMaterialInfo"), "Bolt");
    Click(w, "cmdNext");
    Type(w, "txtSupplier", "S-1");
    EXPECT_EQ(Text(w, "lblSupplierNumber"), "SN-7");
    QTest::mouseClick(w->findChild<QRadioButton *>("optSupplierNumber0"), Qt::LeftButton);
    Click(w, "cmdNext");
    Click(w, "cmdNext");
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
    auto typeInto = [](MivoSamplingControls::MivoAcceptanceSampling *control, const char *text) {
        QLineEdit *box = control->ValueBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    };
    typeInto(preliminary, "12");
    typeInto(preliminary, "14.5");
    EXPECT_EQ(preliminary->Model().Cell(0, 2, 1), "14.5");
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
