// The supplier and manufacturer rating on both engines: a fixture of
// deliveries, one of them inspected twice, gives per slot the values chosen,
// the finished deliveries, a score per delivery of at most 100 % and the
// rating row reached; names are those in force at the inspections; a row
// whose names are missing is listed and the rest is still computed; the
// inspections behind a row come from the side it was computed for.

#include "income_reports/IncomeLists.h"
#include "income_reports/IncomeReportsFixture_test.h"
#include "income_reports/SupplierRating.h"
#include "income_reports/frmMaterialSupplierIncome.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "ui/FlexGrid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace IncomeReportsTesting;
using namespace MivoIncomeReports;

class SupplierRating : public IncomeReportsTest {
protected:
    void SetUp() override
    {
        IncomeReportsTest::SetUp();
        if (HasFatalFailure()) return;
        insertRow("SupplierCriteria", 1, From, Open, "Number, Name", {"C-1", "Quality"});
        insertRow("SupplierCriteria", 2, From, Open, "Number, Name", {"C-2", "Delivery"});
        // The value "Good" was renamed after the inspections.
        insertRow("SupplierCriteriaRow", 11, From, "2024-03-09 23:59:59", "SupplierCriteriaID, CriteriaName",
                  {1, "Good"});
        insertRow("SupplierCriteriaRow", 11, "2024-03-10 00:00:00", Open, "SupplierCriteriaID, CriteriaName",
                  {1, "Fine"});
        insertRow("SupplierCriteriaRow", 12, From, Open, "SupplierCriteriaID, CriteriaName", {1, "Poor"});
        insertRow("SupplierCriteriaRow", 21, From, Open, "SupplierCriteriaID, CriteriaName", {2, "On time"});
        insertRow("SupplierCriteriaRow", 22, From, Open, "SupplierCriteriaID, CriteriaName", {2, "Late"});
        // A value that came into being only after the inspection that chose it.
        insertRow("SupplierCriteriaRow", 31, "2025-01-01 00:00:00", Open, "SupplierCriteriaID, CriteriaName",
                  {2, "Early"});
        insertRow("SupplierEvaluationRate", 1, From, Open, "Number, Name", {"R-1", "Grades"});
        int row = 1;
        for (const auto &[percent, name] : {std::pair{"90", "A"}, std::pair{"75", "B"}, std::pair{"50", "C"}})
            insertRow("SupplierEvaluationRateRow", row++, From, Open,
                      "SupplierEvaluationRateID, SupplierEvaluationRatePercent, Name", {1, percent, name});
        insertRow("SupplierEvaluation", 1, From, Open, "Number, Name, SupplierEvaluationRateID", {"E-1", "Scheme", 1});
        depot(222, "10");
        // Delivery on depot row 221, inspected twice: first with a test that
        // was not the last one, then finished.
        income({.id = 1, .finished = false, .date = "2024-03-05 09:00:00"});
        income({.id = 2, .date = "2024-03-05 11:00:00", .blockType = 2});
        // Delivery on depot row 222.
        income({.id = 3, .depot = 222, .quantity = "10", .date = "2024-03-06 08:00:00"});
        // Cancelled: counts nowhere.
        income({.id = 4, .depot = 222, .status = 3, .date = "2024-03-06 09:00:00"});
        // Not finished, chose a value that had no name yet.
        income({.id = 5, .depot = 222, .finished = false, .date = "2024-03-06 10:00:00"});
        evaluation("ArticleIncomeSupplierEvaluation", 1, {{11, "100", "60", 1}, {21, "100", "40", 1}});
        evaluation("ArticleIncomeSupplierEvaluation", 2, {{11, "100", "60", 1}, {22, "50", "40", 2}});
        evaluation("ArticleIncomeSupplierEvaluation", 3, {{12, "50", "60", 1}, {21, "100", "40", 1}});
        evaluation("ArticleIncomeSupplierEvaluation", 4, {{11, "100", "60", 1}, {21, "100", "40", 1}});
        evaluation("ArticleIncomeSupplierEvaluation", 5, {{0, "0", "0", 0}, {0, "0", "0", 0}, {31, "100", "0", 1}});
        evaluation("ArticleIncomeManufacturerEvaluation", 2, {{12, "50", "100", 1}});
    }
    struct Slot {
        int value;
        const char *percent, *weight;
        int block;
    };
    void evaluation(const char *table, int income, std::vector<Slot> groups)
    {
        QString columns = QStringLiteral("MaterialIncomeID");
        QVariantList values{income};
        for (size_t i = 0; i < groups.size(); ++i) {
            const QString n = QString::number(i + 1);
            columns += QStringLiteral(", SupplierCriteriaRowID%1, CriteriaPercent%1, CriteriaEvaliationPercent%1, "
                                      "BlockType%1, VisiblePositionType%1")
                           .arg(n);
            values << groups[i].value << groups[i].percent << groups[i].weight << groups[i].block << 1;
        }
        insertRow(table, income, From, Open, columns, values);
    }
    static RatingFilter March(bool manufacturer = false)
    {
        return {.materialType = 1, .manufacturer = manufacturer, .from = QDate(2024, 3, 1), .to = QDate(2024, 3, 31)};
    }
    // A grid's rows: value, names, weight, percent, count; finished count after '/'.
    static QStringList Rows(const RatingSlot &grid)
    {
        QStringList out;
        for (size_t r = 0; r < grid.rows.size(); ++r) {
            const QStringList &row = grid.rows[r];
            out << QStringList{row[RatingCol::CriteriaRowID], row[RatingCol::CriterionName], row[RatingCol::ValueName],
                               row[RatingCol::Weight],        row[RatingCol::Percent],       row[RatingCol::Count]}
                           .join(u'|')
                       + u'/' + QString::number(grid.finished[r]);
        }
        return out;
    }
};

TEST_P(SupplierRating, DeliveriesInspectedTwiceCountOnce)
{
    RatingResult r;
    ComputeRating(March(), r);
    ASSERT_EQ(r.grids.size(), 3u);
    EXPECT_EQ(r.grids[0].slot, 1);
    EXPECT_EQ(Rows(r.grids[0]), (QStringList{"11|Quality|Good|60|100|2/1", "12|Quality|Poor|60|50|1/1"}))
        << "names as they stood at the inspections";
    EXPECT_EQ(Rows(r.grids[1]), (QStringList{"21|Delivery|On time|40|100|2/1", "22|Delivery|Late|40|50|1/1"}));
    EXPECT_EQ(Rows(r.grids[2]), QStringList{"31|||0|100|1/0"}) << "listed without names";
    EXPECT_EQ(r.missingNames, 1);
    EXPECT_EQ(r.deliveries, 2);
    // (0.6 + 0.2) for the delivery on 221, (0.3 + 0.4) for the one on 222.
    EXPECT_TRUE(r.hasResult);
    EXPECT_EQ(r.result.toString(), "75");
    EXPECT_EQ(r.ratingName, "") << "no organisation chosen";
    EXPECT_EQ(r.ppm, "285714") << "20 of the 70 inspected were blocked";

    RatingFilter acme = March();
    acme.organisationId = "1";
    ComputeRating(acme, r);
    EXPECT_EQ(r.ratingName, "B") << "exactly 75 reaches the 75 row";
    acme.to = QDate(2024, 3, 5);
    ComputeRating(acme, r);
    EXPECT_EQ(r.result.toString(), "80");
    EXPECT_EQ(r.ratingName, "B");
    acme.from = acme.to = QDate(2024, 4, 1);
    ComputeRating(acme, r);
    EXPECT_TRUE(r.grids.empty());
    EXPECT_EQ(r.deliveries, 0);
    EXPECT_FALSE(r.hasResult);
    EXPECT_EQ(r.ratingName, "");
}

TEST_P(SupplierRating, AnInspectionInTheLastSecondOfAVersionShowsItsName)
{
    // The latest inspection that chose "Good" falls on the last second
    // before the value was renamed "Fine".
    depot(223, "5");
    income({.id = 6, .depot = 223, .quantity = "5", .date = "2024-03-09 23:59:59"});
    evaluation("ArticleIncomeSupplierEvaluation", 6, {{11, "100", "60", 1}});
    RatingResult r;
    ComputeRating(March(), r);
    ASSERT_FALSE(r.grids.empty());
    EXPECT_EQ(Rows(r.grids[0]).value(0), "11|Quality|Good|60|100|3/2");
    EXPECT_EQ(r.missingNames, 1) << "only the value that had no name yet";

    // A second later it has its new name.
    ASSERT_TRUE(direct->execute("UPDATE ArticleIncome SET IncomeDate = '2024-03-10 00:00:00' WHERE ObjectID = 6"));
    ComputeRating(March(), r);
    EXPECT_EQ(Rows(r.grids[0]).value(0), "11|Quality|Fine|60|100|3/2");
}

TEST_P(SupplierRating, PartsPerMillionRoundHalvesUp)
{
    // Each case in a month of its own: the blocked and the accepted quantity.
    const struct {
        int month;
        const char *blocked, *accepted, *ppm;
    } cases[] = {
        {5, "1", "399999", "3"},        // 2.5
        {6, "0.29", "0.99", "226563"},  // 226562.5, a hair below through doubles
        {7, "0.0003", "0.3197", "938"}, // 937.5
        {8, "1", "400000", "2"},        // 2.499 99…
        {9, "7", "0", "1000000"},
    };
    int id = 10;
    for (const auto &c : cases) {
        const QByteArray date = QStringLiteral("2024-%1-02 10:00:00").arg(c.month, 2, 10, QChar(u'0')).toLatin1();
        income({.id = id++, .quantity = c.blocked, .date = date.constData(), .blockType = 2});
        income({.id = id++, .quantity = c.accepted, .date = date.constData()});
        RatingFilter month = March();
        month.from = QDate(2024, c.month, 1);
        month.to = QDate(2024, c.month, 28);
        RatingResult r;
        ComputeRating(month, r);
        EXPECT_EQ(r.ppm, QString::fromLatin1(c.ppm)) << c.blocked << " of " << c.blocked << " + " << c.accepted;
    }
}

// On a desktop with a decimal comma: the grid shows a fraction of a weight
// and of a percent the way the person reads numbers, while the score and
// the rating row reached are read from the stored values.
TEST_P(SupplierRating, FractionsAreShownInTheDesktopsFormAndReadAsStored)
{
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    income({.id = 30, .date = "2024-04-02 10:00:00"});
    evaluation("ArticleIncomeSupplierEvaluation", 30, {{11, "62.5", "12.5", 1}});
    ASSERT_TRUE(direct->execute("UPDATE SupplierEvaluationRateRow SET SupplierEvaluationRatePercent = 7.5 "
                                "WHERE ObjectID = 3"));
    RatingFilter april = March();
    april.from = QDate(2024, 4, 1);
    april.to = QDate(2024, 4, 30);
    april.organisationId = "1";
    RatingResult r;
    ComputeRating(april, r);
    ASSERT_EQ(r.grids.size(), 1u);
    EXPECT_EQ(Rows(r.grids[0]), QStringList{"11|Quality|Fine|12,5|62,5|1/1"});
    // 12.5 % of the score times 62.5 % chosen: 7.81 to the cent, past the 7.5 row.
    EXPECT_EQ(r.result.toString(), "7.81");
    EXPECT_EQ(r.ratingName, "C");
}

TEST_P(SupplierRating, RowsBehindComeFromTheSideRated)
{
    auto behind = [this](const RatingFilter &filter, int slot, const char *value) {
        auto *list = qobject_cast<frmMaterialSupplierIncomeView *>(MivoForms::NewForm("frmMaterialSupplierIncomeView"));
        EXPECT_NE(list, nullptr);
        if (!list) return QStringList();
        list->SetSlot(slot);
        list->SetCriteriaRowID(value);
        list->ShowRows(filter);
        QStringList out;
        for (int r = 1; r < list->Grid()->Rows(); ++r)
            out << list->Grid()->TextMatrix(r, BehindCol::IncomeID) + u'|'
                       + list->Grid()->TextMatrix(r, BehindCol::CriterionName) + u'|'
                       + list->Grid()->TextMatrix(r, BehindCol::ValueName);
        delete list;
        return out;
    };
    EXPECT_EQ(behind(March(), 1, "12"), QStringList{"3|Quality|Poor"});
    EXPECT_EQ(behind(March(true), 1, "12"), QStringList{"2|Quality|Poor"}) << "the manufacturer's evaluations";
    EXPECT_EQ(behind(March(), 1, "11"), (QStringList{"1|Quality|Good", "2|Quality|Good"}));
    EXPECT_TRUE(behind(March(), 11, "11").isEmpty()) << "no such slot";
}

TEST_P(SupplierRating, ReportShowsTheResultAndOpensTheRowsBehind)
{
    QWidget *form = openFromMenu("SupplierEvaluationReport");
    ASSERT_NE(form, nullptr);
    auto *report = qobject_cast<frmMaterialSupplierIncome *>(form);
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->findChild<QPushButton *>("cmdNext")->isVisible());
    report->findChild<QDateEdit *>("dtpFromDate")->setDate(QDate(2024, 3, 1));
    report->findChild<QDateEdit *>("dtpToDate")->setDate(QDate(2024, 3, 31));
    report->findChild<QLineEdit *>("txtSupplier")->setProperty("Key", "1");
    Testing::Click(report, "cmdResult");
    EXPECT_EQ(report->findChild<QLineEdit *>("txtDeliveries")->text(), "2");
    EXPECT_EQ(report->findChild<QLineEdit *>("txtResult")->text(), Testing::Local("75.00"));
    EXPECT_EQ(report->findChild<QLineEdit *>("txtSupplierType")->text(), "B");
    EXPECT_EQ(report->GridCount(), 3);
    EXPECT_EQ(report->CurrentPage(), 1);
    EXPECT_TRUE(report->findChild<QPushButton *>("cmdNext")->isEnabled());
    EXPECT_FALSE(report->findChild<QPushButton *>("cmdBack")->isEnabled());
    EXPECT_TRUE(report->findChild<QPushButton *>("cmdResult")->isEnabled()) << "free again once computed";
    screenshot(report, "supplier-rating");
    Testing::Click(report, "cmdNext");
    EXPECT_EQ(report->CurrentPage(), 2);

    // Another type chosen since: the rows behind still come from the computed one.
    report->Grid(0)->SetRow(1);
    ASSERT_TRUE(report->ShowEvaluationIncomes(0));
    QWidget *list = Testing::TopForm();
    ASSERT_EQ(list->objectName(), "frmMaterialSupplierIncomeView");
    auto *grid = list->findChild<Platform::FlexGrid *>("flexSupplierEvaluation");
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(1, BehindCol::CriterionName), "Quality");
    grid->SetRow(2);
    emit grid->DblClick();
    QApplication::processEvents();
    ASSERT_EQ(Testing::TopForm()->objectName(), "frmMaterialIncomeView");
    EXPECT_EQ(Testing::TopForm()->property("MaterialID").toString(), "2");
    closeForm(Testing::TopForm());
    closeForm(list);
    EXPECT_EQ(Testing::TopForm(), report);

    // From after To: said, and nothing computed.
    report->findChild<QDateEdit *>("dtpFromDate")->setDate(QDate(2024, 4, 1));
    Testing::Click(report, "cmdResult");
    EXPECT_EQ(boxTexts(), QStringList{"The first day must not be later than the last day."});
    EXPECT_EQ(report->findChild<QLineEdit *>("txtResult")->text(), Testing::Local("75.00"));
}

PELVARINE_BOTH_ENGINES(SupplierRating);

} // namespace
