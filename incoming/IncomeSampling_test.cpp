// The sampling steps of the inspection wizard walked through the wizard's own
// step rules without the rest of the wizard: the context stands for what the
// earlier steps chose. Tests, their plan steps and criteria are stored rows
// as the test card keeps them.

#include "incoming/IncomeSampling.h"

#include "ui/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "sampling_designer/frmDistributionTest.h"
#include "shell/FormStack.h"
#include "shell/StepFlow.h"
#include "testing/LocalNumbers.h"
#include "testing/TableFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

using MivoIncoming::IncomeContext;
using MivoIncoming::IncomeSampling;
using MivoSamplingControls::MivoAcceptanceSampling;

const char *const From = "2000-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

// Test 1: user-defined plan, lots of 1 to 1000 take 4 samples, accepted with
// no defective, rejected with 2. Test 2: the same with a preliminary step of
// 2 samples when the material was last inspected 30 days ago or earlier.
// Test 3: test 1 measured with a tool that is out of production.
class SamplingSteps : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        QLocale::setDefault(QLocale::c());
        const char *test = "Number, Name, TestType, PreliminaryStepCount, PreliminaryStepPeriod, "
                           "PreliminaryStepPeriodType, PreliminaryStepAcceptanceNumber, PreliminaryStepRejectionNumber";
        insertRow("Test", 1, From, Open, test, {"T-1", "Dimensions", 6, 1, 0, 1, 0, 1});
        insertRow("Test", 2, From, Open, test, {"T-2", "Dimensions, first check", 6, 2, 30, 1, 0, 1});
        insertRow("Test", 3, From, Open, test, {"T-3", "Dimensions by gauge", 6, 1, 0, 1, 0, 1});
        const char *step = "TestID, OrderRow, LotSizeFrom, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber, "
                           "CumulativeSampleSize";
        for (int t = 1; t <= 3; ++t)
            insertRow("TestSamplingPlanStep", 10 + t, From, Open, step, {t, 1, 1, 1000, 4, 0, 2, 4});
        insertRow("Criteria", 21, From, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue, ToolID",
                  {"L", "Length", 1, "10", "20", "15", 0});
        insertRow("Criteria", 22, From, Open, "Number, Name, CriteriaType, DefaultYesNoValue, ToolID",
                  {"S", "Surface", 2, true, 0});
        insertRow("Criteria", 23, From, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue, ToolID",
                  {"G", "Gauge length", 1, "10", "20", "15", 10});
        const char *criterion = "TestID, CriteriaID, TestCriteriaBlockType, OrderRow";
        int key = 30;
        for (int t = 1; t <= 2; ++t) {
            insertRow("TestCriteria", ++key, From, Open, criterion, {t, 21, 2, 1});
            insertRow("TestCriteria", ++key, From, Open, criterion, {t, 22, 3, 2});
        }
        insertRow("TestCriteria", ++key, From, Open, criterion, {3, 23, 2, 1});
        insertRow("ToolProduction", 10, From, Open,
                  "BarCode, MaterialID, RestQuantity, ToolCalibrationID, ToolSubstituteID", {"B10", 100, "0", 50, 0});
        insertRow("ToolCalibration", 50, From, Open, "EndDate",
                  {QDate::currentDate().addDays(60).toString("yyyy-MM-dd 00:00:00")});
        // Article 7 was last inspected long ago.
        insertRow("ArticleIncome", 1, From, Open,
                  "MaterialID, MaterialType, TestID, TestType, IncomeDate, BlockType, Finished",
                  {7, 1, 1, 6, "2001-05-01 10:00:00", 0, true});

        context.materialType = 1;
        context.materialId = "7";
        context.supplierId = "4";
        context.testId = "1";
        context.testType = 6;
        context.quantity = Currency::fromInt(40);
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        sampling = new IncomeSampling(host.get(), [this] { return context; });
        state.materialType = 1;
        MivoIncoming::DeclareIncomeSteps(
            state, routines, [this](const QString &k, MivoForms::StepFlow::Page p) { flow.AddPage(k, std::move(p)); },
            [this](int kind, const QStringList &keys) { flow.SetPageList(kind, keys); });
        MivoIncoming::HookSamplingSteps(*sampling, state, routines);
        ASSERT_TRUE(sampling->Prepare());
        ASSERT_TRUE(flow.Start(1));
    }
    void TearDown() override
    {
        host.reset();
        QLocale::setDefault(QLocale::system());
        Testing::TableTest::TearDown();
    }

    int Step() const { return flow.Current().toInt(); }
    // Next with the keys that kept the step ("" moved on; "-" for a check
    // that showed its own message).
    QString Next()
    {
        QStringList keys;
        flow.Next(&keys);
        for (QString &key : keys)
            if (key.isEmpty()) key = "-";
        return keys.join('|');
    }
    void NextTo(int step)
    {
        while (Step() < step && Next().isEmpty()) {}
        ASSERT_EQ(Step(), step);
    }
    // Shows the page of the step, as the wizard does, so keys reach its control.
    void Show(int step)
    {
        for (int s = 5; s <= 8; ++s) sampling->Page(s)->setVisible(s == step);
        sampling->Page(step)->resize(host->size());
        host->show();
        QApplication::processEvents();
    }
    // A value typed into the entry box of a sampling and ended with Enter.
    static void Type(MivoAcceptanceSampling *control, const char *text)
    {
        QLineEdit *box = control->ValueBox();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
    }
    static int Samples(MivoAcceptanceSampling *control) { return control->Grid(0) ? control->Grid(0)->Rows() - 1 : -1; }

    IncomeContext context;
    std::unique_ptr<QWidget> host;
    IncomeSampling *sampling = nullptr;
    MivoIncoming::IncomeWizardState state;
    MivoIncoming::IncomeStepRoutines routines;
    MivoForms::StepFlow flow;
};

TEST_P(SamplingSteps, SetUpLoadedOnEveryEntryWithoutPreliminaryStep)
{
    NextTo(5);
    MivoAcceptanceSampling *data = sampling->SamplingData();
    EXPECT_EQ(data->TestID(), "1");
    EXPECT_EQ(data->MaterialID(), "7");
    EXPECT_EQ(data->SupplierID(), "4");
    EXPECT_EQ(data->ManufacturerID(), "");
    EXPECT_EQ(data->Quantity(), Currency::fromInt(40));
    EXPECT_EQ(sampling->SamplingInfo()->LotSize(), 40);
    EXPECT_EQ(sampling->SamplingInfo()->StepGrid()->Rows(), 2) << "one plan step shown";
    EXPECT_FALSE(state.hasPreliminarySampling);
    EXPECT_EQ(Samples(data), 4) << "without a preliminary step the main sampling is loaded on the set-up page";
    EXPECT_EQ(Samples(sampling->PreliminarySamplingData()), -1);

    // No preliminary step: on to the sampling, and Back returns to the set-up.
    // The standard deviation typed on the set-up page goes to the sampling.
    sampling->SamplingInfo()->SigmaBox()->setText(Testing::Local("2.5"));
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Step(), 7);
    EXPECT_EQ(data->VariableSigma(), Currency::fromDouble(2.5));
    Show(7);
    Type(data, "25");
    EXPECT_EQ(data->Model().Cell(0, 1, 1), "25");
    ASSERT_TRUE(flow.Back());
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(data->Model().Cell(0, 1, 1), "15") << "entering the set-up again starts the sampling afresh";

    // What the earlier steps chose is read again at every entry.
    ASSERT_TRUE(flow.Back());
    struct Case {
        Currency handed;
        qint32 lotSize;
    } cases[] = {{Currency::fromDouble(12.5), 12}, {Currency::fromDouble(13.5), 14}, {Currency(), 0}};
    for (const Case &c : cases) {
        context.quantity = c.handed;
        EXPECT_EQ(Next(), "");
        ASSERT_EQ(Step(), 5);
        EXPECT_EQ(data->Quantity(), c.handed) << c.handed.toString().toStdString();
        EXPECT_EQ(sampling->SamplingInfo()->LotSize(), c.lotSize) << c.handed.toString().toStdString();
        ASSERT_TRUE(flow.Back());
    }
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_P(SamplingSteps, PreliminaryStepPreparedFirstAndMainSamplingOnItsPage)
{
    context.testId = "2";
    NextTo(5);
    EXPECT_TRUE(state.hasPreliminarySampling);
    EXPECT_EQ(sampling->SamplingInfo()->PreliminaryGrid()->Rows(), 2);
    MivoAcceptanceSampling *preliminary = sampling->PreliminarySamplingData();
    EXPECT_TRUE(preliminary->PreliminaryStep());
    EXPECT_EQ(preliminary->TestID(), "2");
    EXPECT_EQ(preliminary->MaterialID(), "7");
    EXPECT_EQ(preliminary->Quantity(), Currency::fromInt(40));
    EXPECT_EQ(preliminary->StoredTestType(), 6);
    EXPECT_EQ(Samples(preliminary), 2);
    EXPECT_EQ(Samples(sampling->SamplingData()), -1) << "the main sampling waits for the preliminary page";

    EXPECT_EQ(Next(), "");
    ASSERT_EQ(Step(), 6);
    EXPECT_EQ(Samples(sampling->SamplingData()), 4);
    EXPECT_EQ(Next(), "") << "the defaults pass the preliminary step";
    EXPECT_EQ(Step(), 7);
    EXPECT_EQ(state.blockType, 0);

    // Another test without a preliminary step: the earlier preliminary
    // sampling is not kept for the save.
    flow.Back();
    flow.Back();
    flow.Back();
    ASSERT_EQ(Step(), 4);
    context.testId = "1";
    EXPECT_EQ(Next(), "");
    EXPECT_FALSE(state.hasPreliminarySampling);
    EXPECT_EQ(Samples(preliminary), -1);
    EXPECT_EQ(preliminary->TestID(), "0");
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Step(), 7);
}

TEST_P(SamplingSteps, UndecidedSamplingKeepsThePageAndARejectionBlocks)
{
    NextTo(7);
    Show(7);
    MivoAcceptanceSampling *data = sampling->SamplingData();
    Type(data, "25");
    EXPECT_FALSE(data->Finished()) << "one defective: neither accepted nor rejected";
    EXPECT_EQ(Next(), "AcceptRejectQuantity");
    EXPECT_EQ(Step(), 7);
    Type(data, "9");
    ASSERT_TRUE(data->Finished());
    EXPECT_EQ(Next(), "");
    ASSERT_EQ(Step(), 8);
    EXPECT_EQ(state.blockType, 1) << "two samples out of a blocking criterion's range";
    EXPECT_EQ(sampling->DefectiveCount(), 2);
    EXPECT_EQ(sampling->SampleCount(), 4);
    auto *graph = sampling->SamplingGraph();
    EXPECT_EQ(graph->CriterionList()->count(), 2);
    EXPECT_EQ(graph->SelectedValues().size(), 5u) << "the four values of the first criterion, from 1";
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Step(), 9);

    // Back to the sampling: its decision is taken again when it is left.
    flow.Back();
    flow.Back();
    ASSERT_EQ(Step(), 7);
    Show(7);
    data->Grid(0)->SetRow(1);
    Type(data, "15");
    data->Grid(0)->SetRow(2);
    Type(data, "15");
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(state.blockType, 0);
}

TEST_P(SamplingSteps, PreliminaryRejectionGoesOnToTheAfterEvaluations)
{
    context.testId = "2";
    NextTo(6);
    Show(6);
    MivoAcceptanceSampling *preliminary = sampling->PreliminarySamplingData();
    preliminary->Grid(0)->SetCol(2);
    preliminary->findChild<QRadioButton *>("optValue1")->click();
    ASSERT_TRUE(preliminary->Finished());
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Step(), 9) << "main sampling and chart skipped";
    EXPECT_EQ(state.blockType, 17) << "a stopping criterion failed in the preliminary step";
    EXPECT_EQ(Samples(sampling->SamplingData()), -1) << "the main sampling's data removed";
    EXPECT_EQ(sampling->SamplingData()->TestID(), "2") << "its plan stays for the save";

    ASSERT_TRUE(flow.Back());
    EXPECT_EQ(Step(), 6);
    ASSERT_TRUE(flow.Back());
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(Samples(preliminary), 2);
    EXPECT_TRUE(preliminary->Model().Cell(0, 1, 2) == preliminary->Model().YesCaption()) << "started afresh";
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Step(), 7) << "passed this time";
    EXPECT_EQ(state.blockType, 0);

    // A block found at the quantity step: both samplings cleared for the save.
    flow.Back();
    flow.Back();
    flow.Back();
    ASSERT_EQ(Step(), 4);
    routines.blockFindings = [] {
        MivoIncoming::BlockFindings findings;
        findings.supplierChosen = true;
        findings.supplierEvaluation = 3;
        return findings;
    };
    EXPECT_EQ(Next(), "");
    EXPECT_EQ(Step(), 9);
    EXPECT_EQ(sampling->SamplingData()->TestID(), "0");
    EXPECT_EQ(Samples(sampling->SamplingData()), -1);
    EXPECT_EQ(preliminary->TestID(), "0");
    EXPECT_EQ(Samples(preliminary), -1);
}

TEST_P(SamplingSteps, ToolOutOfProductionKeepsThePageWithTheControlsMessageOnly)
{
    context.testId = "3";
    NextTo(7);
    ASSERT_EQ(presenter->boxes.size(), 1u) << "the sampling names the tool when it is loaded";
    EXPECT_TRUE(presenter->boxes[0].text.contains("B10")) << presenter->boxes[0].text.toStdString();
    EXPECT_EQ(Next(), "-") << "no message of the step's own";
    EXPECT_EQ(Step(), 7);
    EXPECT_EQ(presenter->boxes.size(), 2u) << "the tool named again";
}

// The inspector on the set-up step of a plan of the test's own clicks Graph:
// the designer opens with the plan's steps, and Design draws the plan's OC
// curve, one line a step.
TEST_P(SamplingSteps, GraphShowsThePlansStepsAndDesignDrawsTheirCurve)
{
    // Test 1 in two steps: 4 samples, accepted with none defective and
    // rejected with 2; else 4 more, accepted with at most 1 in the 8.
    insertRow("TestSamplingPlanStep", 20, From, Open,
              "TestID, OrderRow, LotSizeFrom, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber, "
              "CumulativeSampleSize",
              {1, 2, 1, 1000, 4, 1, 2, 8});
    MivoDesigner::RegisterSamplingDesignerForms();
    NextTo(5);
    Show(5);
    QPushButton *graph = sampling->SamplingInfo()->GraphButton();
    ASSERT_TRUE(graph->isVisible());
    const int below = FormStack::Count();
    QTest::mouseClick(graph, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(FormStack::Count(), below + 1);
    QPointer<MivoDesigner::frmDistributionTest> designer =
        qobject_cast<MivoDesigner::frmDistributionTest *>(FormStack::At(FormStack::Count()));
    ASSERT_TRUE(designer);
    auto *grid = designer->findChild<Platform::FlexGrid *>("flexUserDefinedSampling");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Rows(), 3) << "the plan's two steps";
    const QStringList shown[] = {{"1", "0", "1000", "4", "0", "2"}, {"1", "0", "1000", "4", "1", "2"}};
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(grid->TextMatrix(r, c), shown[r - 1][c]) << r << " " << c;

    QSignalSpy designed(designer.data(), &MivoDesigner::frmDistributionTest::DesignShown);
    QTest::mouseClick(designer->findChild<QAbstractButton *>("cmdDesign"), Qt::LeftButton);
    // A loaded machine may take long for the first drawing of a chart.
    ASSERT_TRUE(!designed.isEmpty() || designed.wait(180000)) << "Design drew nothing";
    ASSERT_TRUE(designed.first().first().toBool());
    const MivoDesigner::ChartTable &oc = designer->ChartData(MivoDesigner::ChartOC);
    ASSERT_EQ(oc.series.size(), 2u);
    ASSERT_FALSE(oc.series[0].points.isEmpty());
    ASSERT_EQ(oc.series[1].points.size(), oc.series[0].points.size());
    // Under the binomial model: accepted at the first step with none
    // defective of 4; by the second, also one of the first 4 and none of
    // the next 4.
    for (int k = 0; k < oc.series[0].points.size(); ++k) {
        const double p = oc.series[0].points[k].x() / 100;
        const double first = std::pow(1 - p, 4);
        const double second = first + 4 * p * std::pow(1 - p, 3) * std::pow(1 - p, 4);
        EXPECT_NEAR(oc.series[0].points[k].y(), 100 * first, 1e-3) << p;
        EXPECT_NEAR(oc.series[1].points[k].y(), 100 * second, 1e-3) << p;
    }
    designer->close();
    delete designer.data();
}

PELVARINE_BOTH_ENGINES(SamplingSteps);

} // namespace
