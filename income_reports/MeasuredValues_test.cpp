// The measured-value charts on both engines: per criterion the values of the
// day range in the order of their positions, the counts by the stored
// consequence, minimum, maximum and average, yes/no answers in percent in the
// figures and the plot alike; the
// form steps through the criteria, forgets the material with its type and
// never shows the figures of an earlier load.

#include "income_reports/IncomeReportsFixture_test.h"
#include "income_reports/MeasuredValues.h"
#include "income_reports/frmMaterialChart.h"
#include "testing/LocalNumbers.h"
#include "ui/ComboRoutines.h"

#include "charts/Charts.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <memory>

namespace {

using namespace IncomeReportsTesting;
using namespace MivoIncomeReports;

// Two criteria, three inspections and four samples, chosen so that position, stored consequence
// and day each change the expected figures.
class MeasuredValues : public IncomeReportsTest {
protected:
    void SetUp() override
    {
        IncomeReportsTest::SetUp();
        if (HasFatalFailure()) return;
        insertRow("Criteria", 1, From, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo",
                  {"L-1", "Length", 1, "10", "10.2"});
        // Type 2 is a yes/no criterion. It gets no ValueFrom or ValueTo, so the limits 0 and 100
        // must come from the loader.
        insertRow("Criteria", 2, From, Open, "Number, Name, CriteriaType", {"V-1", "Burr free", 2});
        income({.id = 1, .date = "2024-03-05 10:00:00"});
        // The last second of the day that the tests use as the end of the range; a comparison with
        // midnight would lose this inspection.
        income({.id = 2, .date = "2024-03-06 23:59:59"});
        income({.id = 3, .date = "2024-04-01 10:00:00"});
        int key = 1;
        // Links inspection 1 to both criteria and inspections 2 and 3 to the length only. Sample 3
        // still answers the burr check for inspection 2, and that answer is counted, because
        // values are matched by the criterion stored in the sample.
        for (const auto &[income, criterion] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 1}})
            insertRow("ArticleIncomeCriteria", key++, From, Open, "MaterialIncomeID, CriteriaID", {income, criterion});
        // Sample 1: length at position 1, the burr check at position 2.
        sample(1, 1, {{1, 1, "10.12", false, 1}, {2, 2, "0", true, 1}});
        // Sample 2: the burr check first, the length at position 3.
        sample(2, 1, {{2, 2, "0", false, 2}, {0, 0, "0", false, 0}, {1, 1, "10.15", false, 1}});
        // The length 10.11 lies within 10 and 10.2 but is stored with consequence 3, so it must
        // count as a non-conformity. This would fail if the limits decided.
        sample(3, 2, {{1, 1, "10.11", false, 3}, {2, 2, "0", true, 1}});
        sample(4, 3, {{1, 1, "99", false, 1}}); // outside the days
    }
    // One numbered group of a sample's columns. Criterion 0 marks an unused position, as in sample
    // 2, where it pushes the length on to position 3.
    struct Position {
        int criterion, type;
        const char *value;
        bool yes;
        int block;
    };
    // Writes one sample row with as many column groups as positions are given; the columns of
    // higher numbers are not mentioned in the insert.
    void sample(int id, int income, std::vector<Position> positions)
    {
        QString columns = QStringLiteral("MaterialIncomeID, ControlStepNumber, StepNumber, OrderRow");
        QVariantList values{income, 2, 1, id};
        // Columns are numbered from 1, hence k + 1, and arg() fills every %1 in the text with that
        // number. The values must be appended in the same order as the five names.
        for (size_t k = 0; k < positions.size(); ++k) {
            columns +=
                QStringLiteral(", CriteriaID%1, CriteriaType%1, CurrentValue%1, YesNoValue%1, CriteriaBlockType%1")
                    .arg(k + 1);
            values << positions[k].criterion << positions[k].type << positions[k].value << positions[k].yes
                   << positions[k].block;
        }
        insertRow("ArticleIncomeData", id, From, Open, columns, values);
    }
    // The figures as shown (minimum, maximum, average) and the values
    // (points, limits) written as the desktop shows numbers, to compare with
    // one text.
    static QString Figures(const CriterionValues &c)
    {
        // The points are joined by blanks in the order they were read, so a changed reading order
        // shows up as a different text.
        QStringList points;
        for (const Currency &p : c.points) points << Testing::Local(p.toString());
        return QStringList{c.Display(),
                           QString::number(c.measured),
                           QString::number(c.good),
                           QString::number(c.nonConforming),
                           c.MinimumText(),
                           c.MaximumText(),
                           c.AverageText(),
                           points.join(u' '),
                           Testing::Local(c.lower.toString()),
                           Testing::Local(c.upper.toString())}
            .join(u'|');
    }
    // The seven figures on the form joined by bars. An empty form therefore reads as six bars and
    // nothing else.
    static QString Boxes(QWidget *form)
    {
        QStringList out;
        for (const char *name : {"txtCriteria", "txtMeasured", "txtGood", "txtNonConformity", "txtMinValue",
                                 "txtMaxValue", "txtAverageValue"})
            out << form->findChild<QLineEdit *>(name)->text();
        return out.join(u'|');
    }
};

TEST_P(MeasuredValues, FiguresPerCriterion)
{
    std::vector<CriterionValues> criteria;
    ASSERT_TRUE(LoadMeasuredValues(1, "1", QDate(2024, 3, 5), QDate(2024, 3, 6), criteria));
    ASSERT_EQ(criteria.size(), 2u);
    // Position 1 gives 10.12 from sample 1 and 10.11 from sample 3, then position 3 gives 10.15
    // from sample 2. Two of them are good and sample 3 is not; the sum 30.38 divided by 3 is the
    // average. The 99 of inspection 3 would show as the maximum if the range let it in.
    EXPECT_EQ(Figures(criteria[0]),
              Testing::Local("L-1   Length|3|2|1|10.11|10.15|10.1266666666667|10.12 10.11 10.15|10|10.2"))
        << "position 1 of every sample first; the To day to its last second";
    // Sample 2 answers no at position 1, samples 1 and 3 answer yes at position 2: 0, 100, 100,
    // and 200 / 3 as the average.
    EXPECT_EQ(Figures(criteria[1]), Testing::Local("V-1   Burr free|3|2|1|0|100|66.6666666666667|0 100 100|0|100"));
    // No inspection falls on this day. The criteria are still listed, with zero figures, no points
    // and their limits kept.
    ASSERT_TRUE(LoadMeasuredValues(1, "1", QDate(2025, 1, 1), QDate(2025, 1, 1), criteria));
    ASSERT_EQ(criteria.size(), 2u) << "criteria of every stored inspection";
    EXPECT_EQ(Figures(criteria[0]), Testing::Local("L-1   Length|0|0|0|0|0|0||10|10.2"));
    // Material 2 has no inspections, which is a successful load with an empty list, not a failure.
    ASSERT_TRUE(LoadMeasuredValues(1, "2", QDate(2024, 3, 5), QDate(2024, 3, 6), criteria));
    EXPECT_TRUE(criteria.empty());
}

TEST_P(MeasuredValues, FormStepsThroughTheCriteria)
{
    QWidget *form = openFromMenu("MaterialIncomeChartReport");
    ASSERT_NE(form, nullptr);
    auto *chart = qobject_cast<frmMaterialChart *>(form);
    ASSERT_NE(chart, nullptr);
    auto *from = form->findChild<QDateEdit *>("dtpFromDate");
    auto *to = form->findChild<QDateEdit *>("dtpToDate");
    // The first day is later than the last and no article is chosen yet, so one click has to
    // report both problems in a single box.
    from->setDate(QDate(2024, 3, 7));
    to->setDate(QDate(2024, 3, 5));
    Testing::Click(form, "cmdChart");
    EXPECT_EQ(boxTexts(),
              QStringList{"Please choose the article.\nThe first day must not be later than the last day."});
    from->setDate(QDate(2024, 3, 5));
    to->setDate(QDate(2024, 3, 6));
    auto *name = form->findChild<QLineEdit *>("txtName");
    // Only the key is set and the visible text stays empty: the key alone is enough for the form
    // to load the material.
    name->setProperty("Key", "1");
    Testing::Click(form, "cmdChart");
    EXPECT_EQ(Boxes(form), Testing::Local("L-1   Length|3|2|1|10.11|10.15|10.1266666666667"));
    auto *next = form->findChild<QPushButton *>("cmdNext");
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton *>("cmdBack")->isEnabled());
    Testing::Click(form, "cmdNext");
    // CurrentCriterion counts from 1, while Chart takes an index from 0, so criterion 2 belongs to
    // Chart(1).
    EXPECT_EQ(chart->CurrentCriterion(), 2);
    EXPECT_EQ(Boxes(form), Testing::Local("V-1   Burr free|3|2|1|0|100|66.6666666666667"));
    // The second criterion is the last one, so Next has nowhere to go.
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(chart->Chart(1)->isVisible());
    EXPECT_FALSE(chart->Chart(0)->isVisible());
    Testing::Click(form, "cmdBack");
    EXPECT_EQ(chart->CurrentCriterion(), 1);
    screenshot(form, "measured-values");

    // A material without inspections: nothing of the last one stays.
    name->setProperty("Key", "2");
    Testing::Click(form, "cmdChart");
    EXPECT_EQ(Boxes(form), Testing::Local("||||||"));
    EXPECT_FALSE(next->isVisible());
    // The earlier charts must be gone, not merely hidden, when the new load finds no criteria.
    EXPECT_EQ(chart->Chart(0), nullptr);
    // Another type forgets the material.
    name->setText("A-1   Bolt");
    name->setProperty("Key", "1");
    // The name and key are filled again just before, so that the empty values below can only come
    // from the change of type.
    MivoCommon::SelectComboByID(form->findChild<QComboBox *>("cboType"), 5, false, QString());
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(name->property("Key").toString(), "");
}

// The plot of a criterion shows what its figures say: a yes/no criterion in
// percent (yes at 100, its limits 0 and 100) like its minimum, maximum and
// average; the samples are numbered along the axis one by one, never at
// fractions that read as the same number twice.
TEST_P(MeasuredValues, ThePlotAgreesWithTheFiguresAndNumbersItsSamples)
{
    QWidget *form = openFromMenu("MaterialIncomeChartReport");
    ASSERT_NE(form, nullptr);
    auto *chart = qobject_cast<frmMaterialChart *>(form);
    ASSERT_NE(chart, nullptr);
    form->findChild<QDateEdit *>("dtpFromDate")->setDate(QDate(2024, 3, 5));
    form->findChild<QDateEdit *>("dtpToDate")->setDate(QDate(2024, 3, 6));
    form->findChild<QLineEdit *>("txtName")->setProperty("Key", "1");
    // The size is set and the events are processed first, so that the form is laid out before the
    // mouse clicks and the saved picture.
    form->resize(1024, 768);
    QApplication::processEvents();
    QTest::mouseClick(form->findChild<QPushButton *>("cmdChart"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(chart->CurrentCriterion(), 2);
    EXPECT_EQ(Boxes(form), Testing::Local("V-1   Burr free|3|2|1|0|100|66.6666666666667"));
    auto *view = qobject_cast<QChartView *>(chart->Chart(1));
    ASSERT_NE(view, nullptr);
    const QList<QAbstractSeries *> series = view->chart()->series();
    // Series 0 holds the measured values, 1 the lower limit and 2 the upper limit. The limits
    // repeat their value for every sample, so all three have three points.
    ASSERT_EQ(series.size(), 3);
    const auto ys = [&series](int i) {
        QList<qreal> out;
        for (const QPointF &p : qobject_cast<QXYSeries *>(series[i])->points()) out << p.y();
        return out;
    };
    EXPECT_EQ(ys(0), (QList<qreal>{0, 100, 100})) << "the answers as the figures count them";
    EXPECT_EQ(ys(1), (QList<qreal>{0, 0, 0}));
    EXPECT_EQ(ys(2), (QList<qreal>{100, 100, 100}));
    const double shownMax = form->findChild<QLineEdit *>("txtMaxValue")->text().toDouble();
    const QList<qreal> measured = ys(0);
    EXPECT_EQ(*std::max_element(measured.begin(), measured.end()), shownMax);

    // Three samples: the axis numbers 1, 2 and 3 and nothing between them.
    auto *x = qobject_cast<QValueAxis *>(view->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(x, nullptr);
    // Works out the numbers the axis shows: from the anchor in steps of the interval, keeping
    // those between min and max. With another tick type the list stays empty and the comparison
    // fails.
    QList<double> ticks;
    if (x->tickType() == QValueAxis::TicksDynamic)
        for (double t = x->tickAnchor(); t <= x->max(); t += x->tickInterval())
            if (t >= x->min()) ticks << t;
    EXPECT_EQ(ticks, (QList<double>{1, 2, 3}));
    form->grab().save(QCoreApplication::applicationDirPath() + "/measured-values-yes-no.png");
}

// Longer runs are numbered every 2nd, 5th, 10th … sample, ten numbers at most.
TEST(MeasuredValuesChart, LongRunsAreNumberedAtRoundSamples)
{
    // The cases sit on both sides of the changes. Ten samples still get every number, 11 get 2, 4,
    // 6, 8, 10; 100 samples get ten numbers at an interval of 10, and 101 would get one label more
    // than 45 at an interval of 10, so the interval goes to 20. From 11 samples on the anchor is
    // 0, which lies below the axis and makes the labels round multiples.
    const struct {
        int samples;
        double interval, anchor;
    } cases[] = {{1, 1, 1}, {10, 1, 1}, {11, 2, 0}, {20, 2, 0}, {45, 5, 0}, {100, 10, 0}, {101, 20, 0}};
    for (const auto &c : cases) {
        Charts::LimitChart data;
        for (int i = 0; i < c.samples; ++i) data.values << i;
        // The chart is created without a parent, so the unique_ptr has to delete it at the end of
        // each case.
        std::unique_ptr<QWidget> view(Charts::Charts().NewLimitChart(nullptr, data));
        auto *chartView = qobject_cast<QChartView *>(view.get());
        ASSERT_NE(chartView, nullptr);
        auto *x = qobject_cast<QValueAxis *>(chartView->chart()->axes(Qt::Horizontal).value(0));
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->tickType(), QValueAxis::TicksDynamic) << c.samples;
        EXPECT_EQ(x->tickInterval(), c.interval) << c.samples;
        EXPECT_EQ(x->tickAnchor(), c.anchor) << c.samples;
        // The axis leaves half a sample free at both ends, so the first and last points do not sit
        // on the border.
        EXPECT_EQ(x->min(), 0.5) << c.samples;
        EXPECT_EQ(x->max(), c.samples + 0.5) << c.samples;
        // Whole numbers only; a format with decimals would not suit a sample count.
        EXPECT_EQ(x->labelFormat(), "%d");
    }
}

// Runs the TEST_P cases on both engines. The axis test above is a plain TEST, since it builds its
// data itself and reads no tables.
PELVARINE_BOTH_ENGINES(MeasuredValues);

} // namespace
