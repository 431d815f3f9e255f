/*
 * Loads the criteria of a test from database tables, adds the state of each criterion's tool and
 * lets SamplingModel judge the result. The fixture builds one small data set: three tests, three
 * criteria and four tools in production. Each test case then runs LoadAllCriteries, LoadToolStates
 * and SetCriteria in that order, since the tool states are written into the loaded array and the
 * model has to be given the finished one. The cases cover substitution, notice periods, refused
 * tools and fractional quantities under different locales.
 */
#include "sampling_controls/SamplingLoader.h"

#include "core/Numbers.h"
#include "database/Connections.h"
#include "sampling_controls/SamplingModel.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;

namespace {

const QString Start = QStringLiteral("2000-01-01 00:00:00");
const QString Open = QStringLiteral("9999-12-31 23:59:59");

// Calibration ends are set relative to today, so the expected tool states hold on whatever day the
// tests run.
QString Day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }

// The rows are inserted anew for each case, so a case may update them through direct without
// affecting the next. The keys tie the tables together: Criteria.ToolID names a ToolProduction
// row, whose MaterialID names the Tool row and whose ToolCalibrationID names the calibration.
class CriteriaLoad : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // The tool master records stand in until their folder declares them.
        using MivoDataBase::ColumnKind;
        createTables({{QStringLiteral("Tool"),
                       {{QStringLiteral("Number"), ColumnKind::Text, 100},
                        {QStringLiteral("Name"), ColumnKind::Text, 100},
                        {QStringLiteral("NotificationPeriod"), ColumnKind::Integer, 0}},
                       true,
                       {}}});
        insertRow("Test", 1, Start, Open, "Name, Number, TestType", {"Attribute", "T-1", 3});
        // This test names its criterion and block type in its own row and has no TestCriteria
        // rows, unlike test 1.
        insertRow("Test", 2, Start, Open, "Name, Number, TestType, CriteriaID, VariableBlockType",
                  {"Variable", "T-2", 4, 21, 3});
        // Has neither a CriteriaID nor TestCriteria rows, which gives the case where nothing is
        // found.
        insertRow("Test", 3, Start, Open, "Name, Number, TestType", {"Empty", "T-3", 3});
        // Order 2, 1, 3 in the test; one criterion without a tool.
        insertRow("TestCriteria", 1, Start, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {1, 21, 2, 2});
        // OrderRow 1 puts criterion 22 first although its link row was inserted second. The
        // expectations below depend on this order.
        insertRow("TestCriteria", 2, Start, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {1, 22, 3, 1});
        insertRow("TestCriteria", 3, Start, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {1, 23, 2, 3});
        insertRow("Criteria", 21, Start, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue, ToolID",
                  {"L", "Length", 1, "1", "2", "1.5", 10});
        // A yes/no criterion takes its default from DefaultYesNoValue and has no limits.
        insertRow("Criteria", 22, Start, Open, "Number, Name, CriteriaType, DefaultYesNoValue, ToolID, DrawingID",
                  {"S", "Surface", 2, false, 11, 7});
        insertRow("Criteria", 23, Start, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, ToolID",
                  {"W", "Width", 1, "0", "9", 0});
        // Tool 10 ends its calibration today with a day's notice; tool 11 is
        // out of production and stands in for by tool 12; tool 13 has no
        // calibration.
        insertRow("Tool", 100, Start, Open, "Number, Name, NotificationPeriod", {"G-1", "Gauge", 1});
        insertRow("Tool", 101, Start, Open, "Number, Name, NotificationPeriod", {"M-1", "Microscope", 0});
        insertRow("ToolProduction", 10, Start, Open,
                  "BarCode, MaterialID, RestQuantity, ToolCalibrationID, ToolSubstituteID", {"B10", 100, "1", 50, 0});
        // The rest of 0 takes tool 11 out of production, and ToolSubstituteID 12 sends the
        // judgement on to the next row.
        insertRow("ToolProduction", 11, Start, Open,
                  "BarCode, MaterialID, RestQuantity, ToolCalibrationID, ToolSubstituteID", {"B11", 101, "0", 51, 12});
        insertRow("ToolProduction", 12, Start, Open,
                  "BarCode, MaterialID, RestQuantity, ToolCalibrationID, ToolSubstituteID", {"B12", 101, "1", 52, 0});
        insertRow("ToolProduction", 13, Start, Open,
                  "BarCode, MaterialID, RestQuantity, ToolCalibrationID, ToolSubstituteID", {"B13", 100, "2", 0, 0});
        insertRow("ToolCalibration", 50, Start, Open, "EndDate", {Day(0)});
        insertRow("ToolCalibration", 51, Start, Open, "EndDate", {Day(-1)});
        // With a notice period of 0 for material 101, an end in 30 days is well outside the
        // notice, so tool 12 counts as plainly calibrated.
        insertRow("ToolCalibration", 52, Start, Open, "EndDate", {Day(30)});
    }
};

TEST_P(CriteriaLoad, CriteriaInTestOrderWithTheirTools)
{
    TextArray criteria;
    ASSERT_TRUE(LoadAllCriteries(QStringLiteral("1"), criteria));
    // Row 0 of the array is not a criterion, so an upper bound of 3 means three criteria.
    ASSERT_EQ(criteria.UBound(2), 3);
    EXPECT_EQ(criteria(CritObjectID, 1), QStringLiteral("22"));
    EXPECT_EQ(criteria(CritObjectID, 2), QStringLiteral("21"));
    EXPECT_EQ(criteria(CritBlockType, 1), QStringLiteral("3"));
    EXPECT_EQ(criteria(CritDefault, 1), QStringLiteral("False"));
    EXPECT_EQ(MivoCommon::ProgramNumberValue(criteria(CritDefault, 2)), 1.5); // as stored, in the stored text's form
    EXPECT_EQ(criteria(CritDrawingID, 1), QStringLiteral("7"));
    // Fills the tool columns of the same array. It must run before SetCriteria, because the model
    // is judged on the array it is given there.
    ASSERT_TRUE(LoadToolStates(criteria, QDate::currentDate()));

    SamplingModel model;
    model.SetCriteria(criteria);
    EXPECT_EQ(model.GetToolState(1), ToolSubstitutedUsable) << "judged by its substitute";
    EXPECT_EQ(criteria(CritSubstituteBarCode, 1), QStringLiteral("B12"));
    EXPECT_EQ(model.GetToolState(2), ToolInNotification) << "calibrated up to today, a day's notice";
    EXPECT_EQ(criteria(CritToolName, 2), QStringLiteral("Gauge"));
    // GetToolState gives ToolPlain only when the tool reads as in production and calibrated, so a
    // criterion without a tool must leave LoadToolStates with both flags true.
    EXPECT_EQ(model.GetToolState(3), ToolPlain) << "no tool";
    const ToolFindings f = model.CheckTools();
    EXPECT_TRUE(f.usable);
    // The messages follow the criteria rows: the substitution belongs to row 1, the notice to row
    // 2, and row 3 adds none.
    EXPECT_EQ(f.messageKeys, QStringList({"ToolSubstitutedWithTool", "ToolNotificationPeriod"}));

    // The variable test's own criterion with the test's block type.
    ASSERT_TRUE(LoadAllCriteries(QStringLiteral("2"), criteria));
    ASSERT_EQ(criteria.UBound(2), 1);
    EXPECT_EQ(criteria(CritObjectID, 1), QStringLiteral("21"));
    EXPECT_EQ(criteria(CritBlockType, 1), QStringLiteral("3"));

    // No criterion: the array is left as it was.
    EXPECT_FALSE(LoadAllCriteries(QStringLiteral("3"), criteria));
    // The single row is still the one loaded for test 2.
    EXPECT_EQ(criteria.UBound(2), 1);
    // A text that is more than a plain record key is refused and loads nothing.
    EXPECT_FALSE(LoadAllCriteries(QStringLiteral("1 OR 1=1"), criteria));
}

TEST_P(CriteriaLoad, ToolsOutOfProductionOrWithoutCalibrationAreRefused)
{
    // Criterion 23 had no tool; tool 13 is in production with a rest of 2 but has calibration key
    // 0.
    direct->execute(QStringLiteral("UPDATE Criteria SET ToolID = 13 WHERE ObjectID = 23"));
    // Without its substitute, tool 11 is judged by its own rest of 0 and its calibration that
    // ended yesterday.
    direct->execute(QStringLiteral("UPDATE ToolProduction SET ToolSubstituteID = 0 WHERE ObjectID = 11"));
    TextArray criteria;
    ASSERT_TRUE(LoadAllCriteries(QStringLiteral("1"), criteria));
    ASSERT_TRUE(LoadToolStates(criteria, QDate::currentDate()));
    SamplingModel model;
    model.SetCriteria(criteria);
    EXPECT_EQ(model.GetToolState(1), ToolRefused);
    EXPECT_EQ(model.GetToolState(3), ToolRefused);
    const ToolFindings f = model.CheckTools();
    EXPECT_FALSE(f.usable);
    // Row 1 gives two messages, as both of its conditions fail; row 2 gives only a notice, which
    // alone would leave the tools usable; row 3 gives the last.
    EXPECT_EQ(f.messageKeys,
              QStringList({"ToolNotInProduction", "ToolNotCalibrated", "ToolNotificationPeriod", "ToolNotCalibrated"}));
    EXPECT_EQ(f.parameters.first(), QStringLiteral("\"B11   Microscope\""));
}

// A tool whose rest in production is a fraction is in production, on a
// desktop with a decimal comma as on any other.
TEST_P(CriteriaLoad, AToolWithAFractionLeftIsInProductionOnEveryDesktop)
{
    // A reading that cut 0.5 down to 0 would take the substitute out of production and turn the
    // expected state into ToolRefused.
    direct->execute(QStringLiteral("UPDATE ToolProduction SET RestQuantity = 0.5 WHERE ObjectID = 12"));
    for (const char *locale : {"C", "de_DE"}) {
        // Names the locale in the message of a failed expectation, which would otherwise not tell
        // the two rounds apart.
        SCOPED_TRACE(locale);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(locale))};
        TextArray criteria;
        ASSERT_TRUE(LoadAllCriteries(QStringLiteral("1"), criteria));
        ASSERT_TRUE(LoadToolStates(criteria, QDate::currentDate()));
        SamplingModel model;
        model.SetCriteria(criteria);
        EXPECT_EQ(model.GetToolState(1), ToolSubstitutedUsable) << "its substitute is in production";
    }
}

PELVARINE_BOTH_ENGINES(CriteriaLoad);

} // namespace
