// The designer on screen (offscreen platform): the worked example designed
// and read from the result boxes, the model options redrawing the charts, a
// two-step user plan with one series per step, a design cancelled while it
// runs, the checks when a box is left and on OK, the read-only mode, and the
// step grid edited through the plan-step editor.

#include "sampling_designer/frmDistributionTest.h"

#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "fillers/FormTranslation.h"
#include "ui/FlexGrid.h"
#include "sampling/PlanDesign.h"
#include "sampling_designer/DesignRun.h"
#include "sampling_designer/DesignerChartView.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/FormStackFixture_test.h"
#include "shell/RecordFormParts.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TestEnvironment.h"
#include "testing/TypedNumberCases.h"
#include "testing/UserInput.h"
#include "testing/WorkAreaFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace {

// The chart a designer chart shows (an empty one when it shows none).
QChart *ChartOf(MivoDesigner::DesignerChartView *view)
{
    static QChart *const none = new QChart;
    auto *chartView = qobject_cast<QChartView *>(view->View());
    return chartView ? chartView->chart() : none;
}

using namespace MivoDesigner;
using Platform::FlexGrid;

// A stand-in for the plan-step editor: it keeps what the designer set and
// answers the row it is told to.
class StepEditorStub : public MivoForms::RecordForm {
    Q_OBJECT
    Q_PROPERTY(QString LotSizeFrom MEMBER from)
    Q_PROPERTY(QString LotSizeTo MEMBER to)
    Q_PROPERTY(QString SampleSize MEMBER sample)
    Q_PROPERTY(QString AcceptanceNumber MEMBER acceptance)
    Q_PROPERTY(QString RejectionNumber MEMBER rejection)

public:
    StepEditorStub()
    {
        setObjectName("frmDesignSamplingPlanStep");
        auto *caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
        caption->setCaption("Sample");
        last = this;
    }
    void SetSecondryFormType(qint32) override {}
    // OK with the row: ID, from, to, sample, acceptance, rejection.
    void Answer(const QStringList &row)
    {
        MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        answer.ReDim(6, 1);
        for (int c = 0; c < 6; ++c) answer(c + 1, 1) = row[c];
        close();
    }
    void Cancel() { MivoForms::CloseFormWithoutReturn(this); }

    QString from, to, sample, acceptance, rejection;
    static inline StepEditorStub *last = nullptr;
};

class Designer : public FormTesting::FormFixture<::testing::Test> {
protected:
    void Register() override
    {
        RegisterSamplingDesignerForms();
        MivoForms::RegisterForm("frmDesignSamplingPlanStep", [] { return new StepEditorStub; });
        // Captions are their keys; messages their key and parameters.
        previousReader = MivoDataBase::SetControlTextReader([](MivoCommon::TextArray &table) {
            for (int r = 1; r <= table.UBound(2); ++r) table(2, r) = table(1, r);
            return QString();
        });
        MivoCommon::SetMessageLookup([](const QString &key) {
            return key + (key == "PleaseEnterValue" || key == "DesignNoAcceptingStep" ? "(###)" : "(###,###)");
        });
        presenter = std::make_unique<Testing::RecordingPresenter>();
    }
    void Restore() override
    {
        presenter.reset();
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetControlTextReader(previousReader);
    }

    // The designer as the test editor opens it.
    frmDistributionTest *open(int action, int testType, const QStringList &inputs = {})
    {
        auto *form = qobject_cast<frmDistributionTest *>(MivoForms::NewForm("frmDistributionTest"));
        EXPECT_NE(form, nullptr);
        MivoCommon::ClearReturnArray();
        form->setProperty("Action", action);
        form->setProperty("TestType", testType);
        // The test editor hands over its boxes' texts, in the person's form.
        const char *names[] = {"AQL", "ProducersRisk", "LTPD", "ConsumersRisk"};
        for (int i = 0; i < inputs.size(); ++i) form->setProperty(names[i], Testing::Local(inputs[i]));
        EXPECT_TRUE(MivoForms::ShowMivoForm(form, nullptr, true));
        QApplication::processEvents();
        return form;
    }
    static QLineEdit *box(QWidget *form, const char *name) { return form->findChild<QLineEdit *>(name); }
    static void caption(QWidget *form, const char *signal) { Testing::Caption(form, signal); }
    // Design and wait until the charts are drawn.
    static bool design(frmDistributionTest *form)
    {
        QSignalSpy shown(form, &frmDistributionTest::DesignShown);
        Testing::Click(form, "cmdDesign");
        // A loaded machine may take long for the first drawing of a chart.
        if (shown.isEmpty() && !shown.wait(180000)) return false;
        return shown.first().first().toBool();
    }
    static QStringList results(QWidget *form)
    {
        QStringList texts;
        for (const char *name : {"txtSampleSizeSamplePlan", "txtConformSizeSamplePlan", "txtProducersRiskSamplePlan",
                                 "txtConsumersRiskSamplePlan", "txtAOQLSamplePlan", "txtAOQLprobabilitySamplePlan"})
            texts << box(form, name)->text();
        return texts;
    }
    static QStringList expectedResults(const MivoDataBase::PlanDesignArray &d, int base)
    {
        return {QString::number(d[base]),
                QString::number(d[base + 1]),
                Testing::Local(QString::number(d[base + 3], 'f', 3)),
                Testing::Local(QString::number(d[base + 4], 'f', 3)),
                Testing::Local(QString::number(d[base + 5] * 100, 'f', 5)),
                Testing::Local(QString::number(d[base + 6] * 100, 'f', 5))};
    }
    std::vector<QString> messages() const
    {
        std::vector<QString> texts;
        for (const auto &b : presenter->boxes) texts.push_back(b.text);
        return texts;
    }

    std::unique_ptr<Testing::RecordingPresenter> presenter;
    MivoDataBase::ControlTextReader previousReader;
};

TEST_F(Designer, WorkedExampleShowsThePlanOfEachModel)
{
    frmDistributionTest *form = open(2, 5, {"0.01", "0.05", "0.1", "0.1"});
    EXPECT_EQ(box(form, "txtLOTSize")->text(), "1000");
    EXPECT_FALSE(box(form, "txtLOTSize")->isReadOnly());
    EXPECT_TRUE(form->findChild<QWidget *>("picDesignedSamplingResult")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget *>("picUserDefinedSampling")->isVisible());
    ASSERT_TRUE(design(form));

    MivoDataBase::PlanDesignArray expected{};
    expected[1] = 1000;
    expected[2] = 0.01;
    expected[3] = 0.05;
    expected[4] = 0.1;
    expected[5] = 0.1;
    MivoDataBase::DesignSamplingPlan(expected);
    EXPECT_EQ(results(form), expectedResults(expected, 6));
    const ChartTable &oc = form->ChartData(ChartOC);
    ASSERT_EQ(oc.rowLabels.size(), 101);
    EXPECT_EQ(oc.rowLabels.back(), "10.00");
    EXPECT_DOUBLE_EQ(oc.series[0].points.front().y(), 100.0);
    EXPECT_EQ(form->findChild<MivoForms::MivoCaption *>("tcCaption")->percent(), 100);
    // Every chart is drawn when its page is shown: one line of 101 points.
    auto *tabs = form->findChild<QTabWidget *>("sstabGraph");
    for (int c = 0; c < ChartCount; ++c) {
        tabs->setCurrentIndex(c);
        QApplication::processEvents();
        const auto series = ChartOf(form->ChartView(Chart(c)))->series();
        ASSERT_EQ(series.size(), 1) << c;
        EXPECT_EQ(static_cast<QLineSeries *>(series[0])->count(), 101) << c;
    }
    tabs->setCurrentIndex(0);
    const QList<QPointF> binomialOC = oc.series[0].points;

    form->findChild<QRadioButton *>("optDistribution1")->click();
    QApplication::processEvents();
    EXPECT_EQ(results(form), expectedResults(expected, 13));
    EXPECT_EQ(form->Distribution(), 3);
    form->findChild<QRadioButton *>("optDistribution2")->click();
    EXPECT_EQ(results(form), expectedResults(expected, 20));
    form->findChild<QRadioButton *>("optDistribution0")->click();
    EXPECT_EQ(results(form), expectedResults(expected, 6));
    EXPECT_EQ(form->ChartData(ChartOC).series[0].points, binomialOC);

    // The OC chart as the user sees it; on a small screen everything fits.
    EXPECT_EQ(Testing::UnfitAt(form), "");
    form->resize(1200, 800);
    form->findChild<QTabWidget *>("sstabGraph")->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QDir::current().filePath("designer_oc_chart.png")));

    // OK hands the five figures back in the program's form.
    box(form, "txtAQL")->setText(Testing::Local("0.02"));
    form->SetDistribution(4);
    Testing::CaptionOK(form);
    EXPECT_EQ(FormStack::PositionOf(form), 0);
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    ASSERT_EQ(answer.UBound(1), 5);
    ASSERT_EQ(answer.UBound(2), 1);
    EXPECT_EQ(QStringList({answer(1, 1), answer(2, 1), answer(3, 1), answer(4, 1), answer(5, 1)}),
              QStringList({"0.02", "0.05", "0.1", "0.1", "4"}));
}

// A person on a desktop with a decimal comma opens the designer, types the
// risks as such a person types them and designs at once with the costs the
// designer offers: the plan, its shown figures and its cost charts are those
// of the same work under C, the offered inspection cost read, not refused.
TEST_F(Designer, ADecimalCommaDesktopDesignsWithTheOfferedCosts)
{
    struct Outcome {
        bool designed = false;
        QString offeredCost;
        QStringList results;
        QList<QPointF> inspectionCosts;
    };
    const auto designUnder = [this](const QLocale &locale) {
        const Testing::ScopedLocale scoped{locale};
        Outcome outcome;
        frmDistributionTest *form = open(2, 5);
        form->activateWindow();
        QApplication::processEvents();
        outcome.offeredCost = box(form, "txtInspectionCost")->text();
        const std::pair<const char *, const char *> typed[] = {
            {"txtAQL", "0.01"}, {"txtProducersRisk", "0.05"}, {"txtLTPD", "0.1"}, {"txtConsumersRisk", "0.1"}};
        for (const auto &[name, text] : typed) {
            QLineEdit *edit = box(form, name);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, Testing::Local(text));
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        outcome.designed = design(form);
        outcome.results = results(form);
        const ChartTable &costs = form->ChartData(ChartInspectionCost);
        if (!costs.series.empty()) outcome.inspectionCosts = costs.series[0].points;
        MivoForms::CloseFormWithoutReturn(form);
        QApplication::processEvents();
        return outcome;
    };
    const Outcome c = designUnder(QLocale::c());
    const Outcome german = designUnder(QLocale(QStringLiteral("de_DE")));
    ASSERT_TRUE(c.designed);
    ASSERT_TRUE(german.designed) << "the offered cost kept the design from running";
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(c.offeredCost, "0.03");
    EXPECT_EQ(german.offeredCost, "0,03");
    QStringList shownInGerman = c.results;
    for (QString &text : shownInGerman) text.replace(u'.', u',');
    EXPECT_EQ(german.results, shownInGerman);
    MivoDataBase::PlanDesignArray expected{};
    expected[1] = 1000;
    expected[2] = 0.01;
    expected[3] = 0.05;
    expected[4] = 0.1;
    expected[5] = 0.1;
    MivoDataBase::DesignSamplingPlan(expected);
    EXPECT_EQ(c.results.mid(0, 2), QStringList({QString::number(expected[6]), QString::number(expected[7])}));
    ASSERT_FALSE(german.inspectionCosts.empty());
    EXPECT_EQ(german.inspectionCosts, c.inspectionCosts);
    EXPECT_GT(german.inspectionCosts.back().y(), 0) << "the inspection cost was read as 0";
}

// The sampling set-up hands a designed plan's figures in the program's form
// ("0.01"): on a desktop with a decimal comma the boxes show them in the
// desktop's form and the plan designs from them without a message.
TEST_F(Designer, FiguresHandedInTheProgramsFormShowInTheDesktopsForm)
{
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    auto *form = qobject_cast<frmDistributionTest *>(MivoForms::NewForm("frmDistributionTest"));
    ASSERT_NE(form, nullptr);
    MivoCommon::ClearReturnArray();
    form->setProperty("Action", 4);
    form->setProperty("TestType", 5);
    const struct {
        const char *property, *box, *handed, *shown;
    } figures[] = {{"AQL", "txtAQL", "0.01", "0,01"},
                   {"ProducersRisk", "txtProducersRisk", "0.05", "0,05"},
                   {"LTPD", "txtLTPD", "0.1", "0,1"},
                   {"ConsumersRisk", "txtConsumersRisk", "0.1", "0,1"}};
    for (const auto &f : figures) form->setProperty(f.property, QString::fromLatin1(f.handed));
    ASSERT_TRUE(MivoForms::ShowMivoForm(form, nullptr, true));
    QApplication::processEvents();
    form->SetLotSize(500);
    for (const auto &f : figures) EXPECT_EQ(box(form, f.box)->text(), QString::fromLatin1(f.shown)) << f.box;
    ASSERT_TRUE(design(form));
    EXPECT_TRUE(messages().empty());
    MivoForms::CloseFormWithoutReturn(form);
    QApplication::processEvents();
}

TEST_F(Designer, TwoStepUserPlanDrawsOneSeriesPerStep)
{
    frmDistributionTest *form = open(2, 6);
    EXPECT_FALSE(form->findChild<QWidget *>("picDesignedSamplingDistribution")->isVisible());
    EXPECT_TRUE(form->findChild<QWidget *>("picUserDefinedSampling")->isVisible());
    MivoCommon::TextArray steps(6, 3);
    const QStringList rows[] = {
        {"1", "7", "5000", "13", "0", "3"}, {"1", "8", "5000", "13", "3", "4"}, {"5001", "9", "9000", "20", "1", "2"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) steps(c + 1, r + 1) = rows[r][c];
    ASSERT_TRUE(form->ShowMultiplePlan(steps));
    EXPECT_TRUE(form->findChild<QAbstractButton *>("cmdUserDefinedSampleUp")->isEnabled());
    ASSERT_TRUE(design(form));
    const ChartTable &oc = form->ChartData(ChartOC);
    ASSERT_EQ(oc.series.size(), 2u);
    EXPECT_EQ(oc.series[0].label, "Sample   1");
    EXPECT_EQ(oc.series[1].label, "Sample   2");
    EXPECT_EQ(ChartOf(form->ChartView(ChartOC))->series().size(), 2);
    form->findChild<QTabWidget *>("sstabGraph")->setCurrentIndex(ChartASN);
    QApplication::processEvents();
    EXPECT_EQ(ChartOf(form->ChartView(ChartASN))->series().size(), 1);
    EXPECT_EQ(oc.rowLabels.size(), 100);

    // OK hands every step back as a step array.
    Testing::CaptionOK(form);
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    ASSERT_EQ(answer.UBound(2), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) EXPECT_EQ(answer(c + 1, r + 1), rows[r][c]);
}

// The Graph button of a running inspection opens the designer over a
// user-defined plan at the size the work area has at 1024 x 768: every step's
// lot sizes, sample size, acceptance and rejection number can be read, no
// button lies over the grid and nothing on the form is cut off.
TEST_F(Designer, TheStepGridCanBeReadOnASmallScreen)
{
    frmDistributionTest *form = open(4, 6);
    MivoCommon::TextArray steps(6, 3);
    const QStringList rows[] = {{"1", "0", "500", "8", "0", "1"},
                                {"501", "0", "10000", "13", "1", "2"},
                                {"10001", "0", "100000", "125", "10", "11"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) steps(c + 1, r + 1) = rows[r][c];
    ASSERT_TRUE(form->ShowMultiplePlan(steps));
    form->SetLotSize(1000);
    EXPECT_EQ(Testing::UnfitAt(form), "");
    ASSERT_TRUE(design(form));
    QApplication::processEvents();
    form->grab().save(QCoreApplication::applicationDirPath() + "/designer_steps_small_screen.png");

    auto *grid = form->findChild<FlexGrid *>("flexUserDefinedSampling");
    const QRect shown(grid->viewport()->mapTo(form, QPoint(0, 0)), grid->viewport()->size());
    // Every cell of every step lies whole inside the grid's visible part.
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c : {0, 2, 3, 4, 5}) {
            const QModelIndex index = grid->model()->index(r - 1, c);
            const QRect cell(grid->viewport()->mapTo(form, grid->visualRect(index).topLeft()),
                             grid->visualRect(index).size());
            EXPECT_TRUE(shown.contains(cell)) << "row " << r << " column " << c;
            const int needed = grid->fontMetrics().horizontalAdvance(grid->TextMatrix(r, c));
            EXPECT_GE(cell.width(), needed) << "row " << r << " column " << c;
        }
    // No other control of the form lies over it.
    for (QWidget *other : form->findChildren<QWidget *>()) {
        if (!other->isVisible() || other == grid || grid->isAncestorOf(other) || other->isAncestorOf(grid)
            || other->isWindow())
            continue;
        const QRect at(other->mapTo(form, QPoint(0, 0)), other->size());
        EXPECT_FALSE(at.intersects(shown)) << other->objectName().toStdString() << " lies over the step grid";
    }
}

// Only a step that can accept the lot has curves. When every step for the
// lot size has an acceptance number below 0, Design says why nothing is
// drawn, and the curves of an earlier lot size do not stay to mislead.
TEST_F(Designer, DesignSaysWhyAPlanWithoutAnAcceptingStepDrawsNothing)
{
    frmDistributionTest *form = open(2, 6);
    MivoCommon::TextArray steps(6, 3);
    const QStringList rows[] = {
        {"1", "0", "500", "5", "-1", "3"}, {"1", "0", "500", "8", "-1", "3"}, {"501", "0", "5000", "13", "0", "2"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) steps(c + 1, r + 1) = rows[r][c];
    ASSERT_TRUE(form->ShowMultiplePlan(steps));
    // Lot 1000: the accepting step is drawn.
    ASSERT_TRUE(design(form));
    EXPECT_EQ(form->ChartData(ChartOC).series.size(), 1u);
    EXPECT_TRUE(presenter->boxes.empty());

    // Lot 200: only the two steps that never accept apply.
    QSignalSpy shown(form, &frmDistributionTest::DesignShown);
    Testing::Retype(box(form, "txtLOTSize"), "200");
    Testing::Click(form, "cmdDesign");
    EXPECT_FALSE(form->Designing());
    EXPECT_EQ(messages(), std::vector<QString>{"DesignNoAcceptingStep(200)"});
    for (int c = 0; c < ChartCount; ++c) {
        EXPECT_TRUE(form->ChartData(static_cast<Chart>(c)).series.empty()) << c;
        EXPECT_TRUE(ChartOf(form->ChartView(static_cast<Chart>(c)))->series().isEmpty()) << c;
    }
    // A model chosen now draws nothing either.
    form->findChild<QRadioButton *>("optDistribution2")->click();
    EXPECT_TRUE(form->ChartData(ChartOC).series.empty());
    EXPECT_TRUE(shown.isEmpty());
}

// The axes of the designer's charts tick at round numbers: a user-defined
// plan's fractions defective run to 9.9 % and are ticked 0, 2, 4 … 10 %,
// its acceptance probabilities 0, 20 … 100 %.
TEST_F(Designer, ChartAxesTickAtRoundNumbers)
{
    frmDistributionTest *form = open(2, 6);
    MivoCommon::TextArray steps(6, 1);
    const QStringList row = {"1", "0", "5000", "80", "1", "2"};
    for (int c = 0; c < 6; ++c) steps(c + 1, 1) = row[c];
    ASSERT_TRUE(form->ShowMultiplePlan(steps));
    ASSERT_TRUE(design(form));
    QChart *oc = ChartOf(form->ChartView(ChartOC));
    const struct {
        Qt::Orientation orientation;
        double from, to, step;
    } axes[] = {{Qt::Horizontal, 0, 10, 2}, {Qt::Vertical, 0, 100, 20}};
    for (const auto &wanted : axes) {
        auto *axis = qobject_cast<QValueAxis *>(oc->axes(wanted.orientation).value(0));
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
        EXPECT_DOUBLE_EQ(axis->tickAnchor(), 0);
        EXPECT_DOUBLE_EQ(axis->tickInterval(), wanted.step);
        EXPECT_NEAR(axis->min(), wanted.from, 1e-9);
        EXPECT_NEAR(axis->max(), wanted.to, 1e-9);
    }
}

TEST_F(Designer, CancelStopsALongDesignAndKeepsTheWindowResponsive)
{
    frmDistributionTest *form = open(2, 6);
    // Seven steps of large samples over a thousand points take long.
    MivoCommon::TextArray steps(6, 7);
    for (int r = 1; r <= 7; ++r) {
        const QStringList row = {"1", "0", "10000000", "2000", QString::number(2 * r - 2), QString::number(2 * r + 6)};
        for (int c = 0; c < 6; ++c) steps(c + 1, r) = row[c];
    }
    form->ShowMultiplePlan(steps);
    box(form, "txtLOTSize")->setText("1000000");
    box(form, "txtMaxProbability")->setText("100");
    QSignalSpy shown(form, &frmDistributionTest::DesignShown);
    Testing::Click(form, "cmdDesign");
    EXPECT_TRUE(form->Designing());
    EXPECT_FALSE(form->findChild<QAbstractButton *>("cmdDesign")->isEnabled());
    EXPECT_TRUE(form->findChild<QAbstractButton *>("cmdCancel")->isEnabled());
    // The window answers while the design runs: events are handled on its
    // thread and the design goes on.
    bool handled = false;
    QTimer::singleShot(0, form, [&handled] { handled = true; });
    QApplication::processEvents();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(form->Designing());
    Testing::Click(form, "cmdCancel");
    EXPECT_FALSE(form->Designing());
    EXPECT_TRUE(form->findChild<QAbstractButton *>("cmdDesign")->isEnabled());
    EXPECT_FALSE(form->findChild<QAbstractButton *>("cmdCancel")->isEnabled());
    EXPECT_FALSE(shown.wait(3 * DesignRun::PollMs));
    EXPECT_TRUE(form->ChartData(ChartOC).series.empty());
}

TEST_F(Designer, BoxesRefuseValuesWhenLeft)
{
    frmDistributionTest *form = open(1, 5);
    struct Case {
        const char *box, *text, *message;
    };
    const Case cases[] = {
        {"txtLOTSize", "12.5", "EnterIntegerDigit(###,###)"},
        {"txtStepProbability", "0.5", "CheckValueBetween(1,10)"},
        {"txtStepProbability", "11", "CheckValueBetween(1,10)"},
        {"txtMaxProbability", "101", "CheckValueBetween(1,100)"},
        {"txtAQL", "1.01", "CheckValueBetween(0,1)"},
        {"txtConsumersRisk", "", "EnterDigit(###,###)"},
        {"txtInspectionCost", "x", "EnterDigit(###,###)"},
        {"txtAQL", "1", nullptr},
        {"txtAQL", "0", nullptr},
        {"txtInspectionCost", "-3.5", nullptr},
        {"txtLOTSize", "-12", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        presenter->boxes.clear();
        box(form, c.box)->setText(Testing::Local(c.text));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box(form, c.box), &out);
        if (c.message)
            EXPECT_EQ(messages(), std::vector<QString>{c.message});
        else
            EXPECT_TRUE(messages().empty());
    }

    // The step box says what it holds: tenths of a percent.
    EXPECT_EQ(form->findChild<QLabel *>("lblStepProbabilityUnit")->text(), QString::fromUtf8("‰"));

    // OK lists every box that holds no number and keeps the form open.
    box(form, "txtStepProbability")->setText("1");
    box(form, "txtMaxProbability")->setText("10");
    QApplication::processEvents();
    presenter->boxes.clear();
    box(form, "txtAQL")->setText("a");
    box(form, "txtLOTSize")->setText("");
    box(form, "txtConsumersRisk")->setText(Testing::Local("0.1"));
    box(form, "txtInspectionCost")->setText(Testing::Local("0.03"));
    // The form's own OK, as the caption bar sends it (its boxes not asked first).
    emit form->findChild<MivoForms::MivoCaption *>("tcCaption")->CaptionOK();
    QApplication::processEvents();
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "PleaseEnterValue(AQL)\r\nPleaseEnterValue(LotSize)");
    EXPECT_EQ(presenter->boxes[0].style, 16);
    EXPECT_NE(FormStack::PositionOf(form), 0);

    // Distribution: 3 and 4 choose their models, anything else the binomial.
    for (auto [set, get] : std::vector<std::pair<int, int>>{{3, 3}, {4, 4}, {2, 2}, {0, 2}, {7, 2}}) {
        form->SetDistribution(set);
        EXPECT_EQ(form->Distribution(), get) << set;
    }
}

// A value a box refuses is never handed back to the test, however the person
// goes on from the box: OK clicked with the mouse at once (the click takes no
// focus from the box) or Enter. The box's own message is shown once and the
// focus stays in the box.
TEST_F(Designer, AValueItsBoxRefusesIsNeverHandedBack)
{
    const struct Case {
        const char *box, *text, *message;
    } cases[] = {
        {"txtAQL", "5", "CheckValueBetween(0,1)"},
        {"txtConsumersRisk", "-0.1", "CheckValueBetween(0,1)"},
        {"txtProducersRisk", "1.5", "CheckValueBetween(0,1)"},
        {"txtLTPD", "2", "CheckValueBetween(0,1)"},
        {"txtLOTSize", "12.5", "EnterIntegerDigit(###,###)"},
        {"txtStepProbability", "11", "CheckValueBetween(1,10)"},
        {"txtExternalFailureCost", "x", "EnterDigit(###,###)"},
    };
    enum Way { MouseOnOk, Enter };
    for (const Case &c : cases)
        for (const Way way : {MouseOnOk, Enter}) {
            SCOPED_TRACE(std::string(c.box) + " " + c.text + (way == Enter ? " Enter" : " OK"));
            frmDistributionTest *form = open(1, 5, {"0.01", "0.05", "0.1", "0.1"});
            form->activateWindow();
            QApplication::processEvents();
            presenter->boxes.clear();
            // Clicked into, what is there deleted, the value typed.
            QLineEdit *edit = box(form, c.box);
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_End);
            while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, Testing::Local(c.text));
            if (way == MouseOnOk) Testing::ClickOK(form);
            if (way == Enter) QTest::keyClick(edit, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(messages(), std::vector<QString>{c.message});
            EXPECT_LT(MivoCommon::ReturnArray().UBound(2), 1) << "nothing handed back";
            EXPECT_NE(FormStack::PositionOf(form), 0);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            MivoForms::CloseFormWithoutReturn(form);
            QApplication::processEvents();
        }
}

// What a person of each desktop types into the designer's number boxes: a
// text that is no number of the desktop is refused at OK with the box's own
// message and nothing is handed back; the desktop's own decimal number is
// taken by a box of any number (and refused by the whole lot size). What OK
// hands back is in the program's form, whatever the desktop.
TEST_F(Designer, TheNumberBoxesReadOnlyTheDesktopsOwnNumbers)
{
    const struct Box {
        const char *name, *decimalMessage;
    } boxes[] = {{"txtInspectionCost", nullptr}, {"txtLOTSize", "EnterIntegerDigit(###,###)"}};
    for (const Testing::TypedInLocale &c : Testing::NumberBoxTexts)
        for (const Box &b : boxes) {
            SCOPED_TRACE(std::string(c.locale) + " " + c.typed + " in " + b.name);
            const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
            frmDistributionTest *form = open(1, 5, {"0.01", "0.05", "0.1", "0.1"});
            form->activateWindow();
            QApplication::processEvents();
            presenter->boxes.clear();
            QLineEdit *edit = box(form, b.name);
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_End);
            while (!edit->text().isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
            Testing::TypeCharacters(edit, QString::fromUtf8(c.typed));
            Testing::ClickOK(form);
            QApplication::processEvents();
            const char *message = c.decimal ? b.decimalMessage : "EnterDigit(###,###)";
            if (message) {
                EXPECT_EQ(messages(), std::vector<QString>{message});
                EXPECT_LT(MivoCommon::ReturnArray().UBound(2), 1) << "nothing handed back";
                EXPECT_EQ(QApplication::focusWidget(), edit);
                MivoForms::CloseFormWithoutReturn(form);
                QApplication::processEvents();
                continue;
            }
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(FormStack::PositionOf(form), 0);
            const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            ASSERT_EQ(answer.UBound(2), 1);
            EXPECT_EQ(QStringList({answer(1, 1), answer(2, 1), answer(3, 1), answer(4, 1)}),
                      QStringList({"0.01", "0.05", "0.1", "0.1"}));
        }
}

TEST_F(Designer, DeleteModeReturnsWithoutChecksAndViewModeOnlyDesigns)
{
    frmDistributionTest *deleting = open(3, 5, {"x", "0.05", "0.1", "0.1"});
    EXPECT_TRUE(box(deleting, "txtAQL")->isReadOnly());
    Testing::CaptionOK(deleting);
    EXPECT_EQ(FormStack::PositionOf(deleting), 0);
    EXPECT_EQ(MivoCommon::ReturnArray()(1, 1), "x");
    EXPECT_TRUE(presenter->boxes.empty());

    // Opened read-only by the sampling set-up with the lot of an inspection.
    frmDistributionTest *view = open(4, 5, {"0.01", "0.05", "0.1", "0.1"});
    view->SetLotSize(500);
    EXPECT_FALSE(view->findChild<MivoForms::MivoCaption *>("tcCaption")->OKvisible());
    for (const char *name : {"txtAQL", "txtProducersRisk", "txtLTPD", "txtConsumersRisk", "txtLOTSize"})
        EXPECT_TRUE(box(view, name)->isReadOnly()) << name;
    EXPECT_EQ(box(view, "txtLOTSize")->text(), "500");
    EXPECT_FALSE(view->findChild<QRadioButton *>("optDistribution1")->isEnabled());
    for (const char *name : {"txtMaxProbability", "txtStepProbability", "txtInspectionCost", "txtExternalFailureCost"})
        EXPECT_FALSE(box(view, name)->isReadOnly()) << name;
    box(view, "txtMaxProbability")->setText("5");
    ASSERT_TRUE(design(view));
    EXPECT_EQ(view->ChartData(ChartOC).rowLabels.size(), 51);

    // A user-defined plan in view mode: the grid is fixed, the models free.
    frmDistributionTest *steps = open(4, 6);
    EXPECT_TRUE(steps->findChild<QRadioButton *>("optDistribution1")->isEnabled());
    for (const char *name : {"cmdAddNewUserDefinedSampling", "cmdChangeUserDefinedSampling",
                             "cmdDeleteUserDefinedSampling", "cmdUserDefinedSampleUp", "cmdUserDefinedSampleDown"})
        EXPECT_FALSE(steps->findChild<QAbstractButton *>(name)->isEnabled()) << name;
}

TEST_F(Designer, StepGridIsEditedThroughTheStepEditor)
{
    frmDistributionTest *form = open(2, 6);
    auto *grid = form->findChild<FlexGrid *>("flexUserDefinedSampling");
    auto rowOf = [grid](int r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) cells << grid->TextMatrix(r, c);
        return cells;
    };
    // Add New, then Close: nothing is added.
    Testing::Click(form, "cmdAddNewUserDefinedSampling");
    ASSERT_NE(StepEditorStub::last, nullptr);
    EXPECT_EQ(StepEditorStub::last->property("Action").toInt(), 1);
    EXPECT_EQ(StepEditorStub::last->property("ID").toString(), "0");
    StepEditorStub::last->Cancel();
    QApplication::processEvents();
    EXPECT_EQ(grid->Rows(), 1);

    for (const QStringList &row :
         {QStringList{"0", "1", "500", "8", "0", "1"}, QStringList{"0", "501", "100000", "13", "1", "2"}}) {
        Testing::Click(form, "cmdAddNewUserDefinedSampling");
        StepEditorStub::last->Answer(row);
        QApplication::processEvents();
    }
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(rowOf(2), QStringList({"501", "0", "100000", "13", "1", "2"}));
    EXPECT_TRUE(form->findChild<QAbstractButton *>("cmdUserDefinedSampleDown")->isEnabled());

    // Change hands the current row to the editor and replaces it in place.
    grid->SetRow(1);
    Testing::Click(form, "cmdChangeUserDefinedSampling");
    EXPECT_EQ(StepEditorStub::last->property("Action").toInt(), 2);
    EXPECT_EQ(StepEditorStub::last->sample, "8");
    EXPECT_EQ(StepEditorStub::last->to, "500");
    StepEditorStub::last->Answer({"12", "1", "600", "10", "0", "1"});
    QApplication::processEvents();
    EXPECT_EQ(rowOf(1), QStringList({"1", "12", "600", "10", "0", "1"}));

    // Lot 1000: only the second range applies, drawn as step 1.
    ASSERT_TRUE(design(form));
    ASSERT_EQ(form->ChartData(ChartOC).series.size(), 1u);
    EXPECT_EQ(form->ChartData(ChartOC).series[0].label, "Sample   1");

    // Moving the second step up swaps the rows; Delete removes the current one.
    grid->SetRow(2);
    Testing::Click(form, "cmdUserDefinedSampleUp");
    EXPECT_EQ(rowOf(1)[0], "501");
    EXPECT_EQ(grid->Row(), 1);
    Testing::Click(form, "cmdDeleteUserDefinedSampling");
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(rowOf(1)[0], "1");
    EXPECT_FALSE(form->findChild<QAbstractButton *>("cmdUserDefinedSampleUp")->isEnabled());
}

} // namespace

#include "frmDistributionTest_test.moc"
