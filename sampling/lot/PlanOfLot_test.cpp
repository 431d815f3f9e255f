// The plan of a lot for every test type, with the full plan's quantities
// and description.

#include "sampling/lot/PlanFixture_test.h"

#include "core/Numbers.h"
#include "database/Connections.h"
#include "platform/SessionCounts.h"
#include "sampling/PlanDesign.h"
#include "testing/ScopedLocale.h"

using namespace PlanTesting;

namespace {

class PlanOfLotTest : public PlanTest {};

TEST_P(PlanOfLotTest, EveryTestType)
{
    struct Case {
        const char *name;
        std::map<QString, QVariant> columns;
        const char *lot;
        QStringList steps;
        const char *check;
        const char *description;
        bool ok;
    };
    const Case cases[] = {
        {"check all", {{"TestType", 1}, {"CheckAllRejectionNumber", 5}}, "3", {"3/3/2/3"}, "3", "", true},
        // A rejection number of 0 would accept and reject a clean lot at once.
        {"check all, rejection 0",
         {{"TestType", 1}, {"CheckAllRejectionNumber", 0}},
         "40",
         {"40/40/0/1"},
         "40",
         "",
         true},
        {"check one", {{"TestType", 2}}, "40", {"1/1/0/1"}, "1", "", true},
        {"attribute",
         {{"TestType", 3},
          {"AttributeInspectionLevel", "II"},
          {"AttributeInspection", 1},
          {"AttributeSamplingPlan", 1},
          {"AttributeAQLFactor", "0.65"}},
         "2400",
         {"125/125/2/3"},
         "125",
         "II; 0.65; K",
         true},
        {"variable, lower limit",
         {{"TestType", 4},
          {"VariableInspectionLevel", "IV"},
          {"VariableInspection", 1},
          {"VariableSamplingPlan", 1},
          {"VariableMethod", 1},
          {"VariableSpecificationLimitType", 2},
          {"VariableLowerAQL", "1.0"},
          {"VariableUpperAQL", "2.5"}},
         "1000",
         {"35/35/0/1"},
         "35",
         "IV; 1.0; K",
         true},
        {"subgroups without rejection",
         {{"TestType", 7}, {"NoControlSubgroupSampleSize", 3}, {"NoControlSubGroupsNumber", 5}},
         "100",
         {"15/15/0/16"},
         "15",
         "",
         true},
        {"zero acceptance without steps", {{"TestType", 9}}, "50", {"50/50/0/1"}, "50", "", true},
        {"unknown type keeps the plan", {{"TestType", 8}}, "50", {}, "50", "", true},
    };
    int id = 0;
    for (const Case &c : cases) {
        test(++id, c.columns);
        const auto p = plan(id, c.lot);
        EXPECT_EQ(steps(p.steps), c.steps) << c.name;
        EXPECT_EQ(p.checkQuantity.toString(), c.check) << c.name;
        EXPECT_EQ(p.description, c.description) << c.name;
        EXPECT_EQ(p.rejectionQuantity.toString(), "1") << c.name;
        EXPECT_EQ(p.info.value(12), QString::number(c.columns.at("TestType").toInt())) << c.name;
        EXPECT_EQ(p.preliminarySteps.UBound(2), 0) << c.name;
        EXPECT_FALSE(p.supplierLock || p.manufacturerLock) << c.name;
        EXPECT_TRUE(p.ok) << c.name;
    }
    // The variable step carries k of its limit and no k of the other.
    test(++id, {{"TestType", 4},
                {"VariableInspectionLevel", "IV"},
                {"VariableInspection", 1},
                {"VariableSamplingPlan", 1},
                {"VariableMethod", 1},
                {"VariableSpecificationLimitType", 1},
                {"VariableLowerAQL", "1.0"},
                {"VariableUpperAQL", "2.5"}});
    const auto both = plan(id, "1000");
    ASSERT_EQ(both.steps.UBound(2), 1);
    // K as the standard's table stores it (a value, in the stored text's form).
    EXPECT_EQ(MivoCommon::ProgramNumberValue(both.steps.value(9, 1)), 1.89);  // K at 1.0
    EXPECT_EQ(MivoCommon::ProgramNumberValue(both.steps.value(10, 1)), 1.57); // K at 2.5
    EXPECT_EQ(both.steps.value(8, 1), "1");                                   // no range constant in the s method
    EXPECT_EQ(both.steps.value(4, 1), "1");
    EXPECT_EQ(both.steps.value(5, 1), "35");
    EXPECT_EQ(both.info.value(9), "2.5");

    // A test that cannot be read is planned as check all.
    const auto missing = plan(999, "12.5");
    EXPECT_EQ(steps(missing.steps), QStringList{"12/12/0/1"});
    EXPECT_EQ(missing.checkQuantity.toString(), "12");
    // No test at all: nothing is planned.
    MivoDataBase::PlanOfLotRequest none;
    none.lotSize = Currency::fromInt(7);
    const auto empty = MivoDataBase::ComputePlanOfLot(none);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.checkQuantity.toString(), "7");
    EXPECT_EQ(empty.info.UBound(), 0);
}

// User-defined steps: only the rows of the lot's range, with the cumulative
// size summed over those rows (the stored column sums every row above).
TEST_P(PlanOfLotTest, UserDefinedStepsOfTheLotsRange)
{
    test(1, {{"TestType", 6}});
    planStep(1, 1, 1, 1, 50, 5, 0, 2, 5);
    planStep(2, 1, 2, 1, 50, 5, 1, 2, 10);
    planStep(3, 1, 3, 51, 500, 20, 0, 3, 30);
    planStep(4, 1, 4, 51, 500, 20, 3, 4, 50);
    planStep(5, 1, 5, 51, 500, 10, 0, 0, 60); // stored numbers that would accept and reject at once
    EXPECT_EQ(steps(plan(1, "50").steps), (QStringList{"5/5/0/2", "5/10/1/2"}));
    EXPECT_EQ(steps(plan(1, "50.5").steps), (QStringList{"5/5/0/2", "5/10/1/2"}));
    EXPECT_EQ(steps(plan(1, "300").steps), (QStringList{"20/20/0/3", "20/40/3/4", "10/50/0/1"}));
    const auto beyond = plan(1, "600");
    EXPECT_EQ(beyond.steps.UBound(2), 0);
    EXPECT_TRUE(beyond.ok);
    EXPECT_EQ(beyond.checkQuantity.toString(), "600");

    test(2, {{"TestType", 6}});
    const auto noSteps = plan(2, "80");
    EXPECT_EQ(steps(noSteps.steps), QStringList{"80/80/0/1"});
    EXPECT_EQ(noSteps.steps.value(14, 1), "80");
}

// Designed sampling designs the model the test names, and only that one.
TEST_P(PlanOfLotTest, DesignedSamplingUsesTheTestsModel)
{
    for (int model : {2, 3, 4}) {
        test(model, {{"TestType", 5},
                     {"DesignedSamplingAQL", 0.01},
                     {"DesignedSamplingProducersRisk", 0.05},
                     {"DesignedSamplingLTPD", 0.05},
                     {"DesignedSamplingConsumersRisk", 0.1},
                     {"DesignedSamplingDistribution", model}});
        const auto p = plan(model, "1000.5");
        MivoDataBase::PlanDesignArray d{};
        d[1] = 1000.5;
        d[2] = 0.01;
        d[3] = 0.05;
        d[4] = 0.05;
        d[5] = 0.1;
        MivoDataBase::DesignSamplingPlan(d);
        const int b = model == 2 ? 6 : model == 3 ? 13 : 20;
        EXPECT_EQ(steps(p.steps), QStringList{QString("%1/%1/%2/%3").arg(d[b]).arg(d[b + 1]).arg(d[b + 2])}) << model;
        EXPECT_EQ(p.checkQuantity.toString(), "1000.5");
        EXPECT_EQ(p.info.value(25), QString::number(model));
        bool number = false;
        EXPECT_NEAR(MivoCommon::ProgramNumberValue(p.info.value(23), &number), d[b + 5], 1e-12);
        EXPECT_TRUE(number);
    }
    test(9, {{"TestType", 5}, {"DesignedSamplingDistribution", 7}});
    const auto unknown = plan(9, "100");
    EXPECT_EQ(steps(unknown.steps), QStringList{"0/0/0/1"});
    EXPECT_EQ(unknown.info.value(20), "");
}

// An inspector on a desktop with a decimal comma takes in a lot of a test
// with a designed plan and one of a test with a variables plan: each lot gets
// the plan the same lot gets under C (the designed n = 133, c = 3, not the
// whole lot with c = 0; k 1.89 and 1.57, not 0), whatever the model.
TEST_P(PlanOfLotTest, ADecimalCommaDesktopPlansAsCDoes)
{
    const std::map<QString, QVariant> designed{{"TestType", 5},
                                               {"DesignedSamplingAQL", 0.01},
                                               {"DesignedSamplingProducersRisk", 0.05},
                                               {"DesignedSamplingLTPD", 0.05},
                                               {"DesignedSamplingConsumersRisk", 0.1}};
    for (int model : {2, 3, 4}) {
        auto columns = designed;
        columns["DesignedSamplingDistribution"] = model;
        test(model, columns);
    }
    test(5, {{"TestType", 4},
             {"VariableInspectionLevel", "IV"},
             {"VariableInspection", 1},
             {"VariableSamplingPlan", 1},
             {"VariableMethod", 1},
             {"VariableSpecificationLimitType", 1},
             {"VariableLowerAQL", "1.0"},
             {"VariableUpperAQL", "2.5"}});
    struct Planned {
        QStringList steps;
        std::vector<double> figures; // the design's risks and AOQL, k of both limits
    };
    const auto planUnder = [this](const QLocale &locale, int testId) {
        const Testing::ScopedLocale scoped{locale};
        const auto p = plan(testId, "1000");
        Planned planned{steps(p.steps), {}};
        for (const QString &text :
             {p.info.value(19), p.info.value(20), p.info.value(21), p.info.value(22), p.info.value(23),
              p.info.value(24), p.info.value(26), p.info.value(27), p.steps.value(9, 1), p.steps.value(10, 1)})
            planned.figures.push_back(MivoCommon::ProgramNumberValue(text));
        return planned;
    };
    for (int testId : {2, 3, 4, 5}) {
        SCOPED_TRACE(testId);
        const Planned c = planUnder(QLocale::c(), testId);
        const Planned german = planUnder(QLocale(QStringLiteral("de_DE")), testId);
        EXPECT_EQ(german.steps, c.steps);
        EXPECT_EQ(german.figures, c.figures);
    }
    EXPECT_EQ(planUnder(QLocale(QStringLiteral("de_DE")), 2).steps, QStringList{"133/133/3/4"});
    const Planned variables = planUnder(QLocale(QStringLiteral("de_DE")), 5);
    EXPECT_EQ(variables.steps, QStringList{"35/35/0/1"});
    EXPECT_EQ(variables.figures[8], 1.89);
    EXPECT_EQ(variables.figures[9], 1.57);
}

// Keys and factors reach SQL only as whole numbers and quoted texts.
TEST_P(PlanOfLotTest, KeysAndFactorsCannotChangeTheQuery)
{
    const int failedBefore = LogCount("GetDBObjects");
    test(1, {{"TestType", 3},
             {"AttributeInspectionLevel", "II' OR '1'='1"},
             {"AttributeInspection", 1},
             {"AttributeSamplingPlan", 1},
             {"AttributeAQLFactor", "1.0"}});
    test(2, {{"TestType", 3},
             {"AttributeInspectionLevel", "II"},
             {"AttributeInspection", 1},
             {"AttributeSamplingPlan", 1},
             {"AttributeAQLFactor", "1.0' OR 'a'='a"}});
    EXPECT_EQ(plan(1, "2400").messageKey, MivoDataBase::NoStandardPlanKey);
    EXPECT_EQ(plan(2, "2400").messageKey, MivoDataBase::NoStandardPlanKey);
    MivoDataBase::PlanOfLotRequest r;
    r.testId = "2 OR 1=1";
    r.materialId = "1; DROP TABLE Test";
    r.materialType = 1;
    r.lotSize = Currency::fromInt(10);
    const auto p = MivoDataBase::ComputePlanOfLot(r);
    EXPECT_EQ(steps(p.steps), QStringList{"10/10/0/1"}); // no test 0: planned as check all
    EXPECT_EQ(LogCount("GetDBObjects"), failedBefore);
}

TEST_P(PlanOfLotTest, TestSettingsRecord)
{
    test(1, {{"TestType", 3},
             {"AttributeAQLFactor", "0.65"},
             {"AttributeInspectionLevel", "II"},
             {"DesignedSamplingAQL", 0.015},
             {"VariableAutomaticCalculation", true}});
    const auto s = MivoDataBase::GetTestInfo("1");
    ASSERT_EQ(s.UBound(), 50);
    EXPECT_EQ(s[1], "3");
    EXPECT_EQ(s[3], "0.65");
    EXPECT_EQ(s[4], "II");
    EXPECT_EQ(s[5], ""); // a text column left empty
    EXPECT_EQ(s[10], "0");
    EXPECT_EQ(s[21], "True");
    EXPECT_EQ(MivoCommon::ProgramNumberValue(s[34]), 0.015);
    EXPECT_EQ(s[43], ""); // the history source is the plan's to write
    EXPECT_EQ(s[45], "1.0");
    const auto none = MivoDataBase::GetTestInfo("2");
    ASSERT_EQ(none.UBound(), 50);
    for (int f = 0; f <= 50; ++f) EXPECT_EQ(none[f], "") << f;
}

// Lots of other materials, parties, sizes and tests run the statements the
// first plans made: no value is written into a read's text. The plans stay
// those of the tables, a lot with decimals included (a code letter's lower
// bound is compared with the lot as it is).
TEST_P(PlanOfLotTest, OtherLotsRunTheStatementsOfTheFirst)
{
    const std::map<QString, QVariant> attribute{{"TestType", 3},
                                                {"AttributeInspectionLevel", "II"},
                                                {"AttributeInspectionLevelUp", "III"},
                                                {"AttributeInspectionLevelDown", "I"},
                                                {"AttributeInspection", 1},
                                                {"AttributeInspectionUp", 2},
                                                {"AttributeInspectionDown", 3},
                                                {"AttributeInspectionLevelUpNumber", 1},
                                                {"AttributeInspectionLevelUpCount", 3},
                                                {"AttributeSamplingPlan", 1},
                                                {"AttributeAQLFactor", "1.0"},
                                                {"PreliminaryStepPeriod", 1000000}};
    test(1, attribute);
    std::map<QString, QVariant> tighter = attribute;
    tighter["AttributeAQLFactor"] = "0.65";
    test(2, tighter);
    // A rejected lot of material 2 from supplier 7 and manufacturer 9
    // tightens its next lots from those parties only.
    income(1, 2, 1, 3, "2020-01-01 10:00:00", 1, 7, 9);
    income(2, 2, 1, 3, "2020-01-02 10:00:00", 0, 7, 8);
    income(3, 3, 2, 3, "2020-01-03 10:00:00", 0, 7, 9);
    struct Case {
        int test, material;
        const char *supplier, *manufacturer, *lot;
        const char *level, *letter, *check;
        QStringList steps;
    };
    const QStringList twoParties{"2"};
    const Case cases[] = {
        {1, 1, "", "", "2400", "II", "K", "125", {"125/125/3/4"}},
        {1, 2, "7", "9", "1200", "III", "K", "125", {"125/125/2/3"}},
        {2, 3, "", "9", "3201", "II", "L", "200", {"200/200/3/4"}},
        {1, 2, "7", "8", "1200", "II", "J", "80", {"80/80/2/3"}},
        {1, 2, "7", "8", "1200.5", "II", "K", "125", {"125/125/3/4"}},
        {2, 3, "7", "9", "1200.5", "II", "K", "125", {"125/125/2/3"}},
        {1, 4, "5", "6", "50", "II", "D", "8", {"13/13/0/1"}},
    };
    Db::Connection *conn = MivoDataBase::GetConnection(MivoDataBase::MainIndex);
    ASSERT_NE(conn, nullptr);
    const auto prepared = [&] {
        Db::SessionCounts *counts = Db::SessionCountsOf(*conn);
        return counts ? counts->statementsPrepared() : conn->statementsCompiled();
    };
    const bool server = Db::SessionCountsOf(*conn) != nullptr;
    std::vector<quint64> after;
    for (const Case &c : cases) {
        const auto p = plan(c.test, c.lot, c.material, 1, c.supplier, c.manufacturer, twoParties);
        const std::string name = std::to_string(c.test) + "/" + std::to_string(c.material) + "/" + c.lot;
        EXPECT_EQ(p.info.value(2), c.level) << name;
        EXPECT_EQ(p.info.value(6), c.letter) << name;
        EXPECT_EQ(p.checkQuantity.toString(), c.check) << name;
        EXPECT_EQ(steps(p.steps), c.steps) << name;
        EXPECT_EQ(steps(p.preliminarySteps), QStringList{}) << name;
        after.push_back(prepared());
    }
    // The lots alternate between the two shapes of the history reads (with
    // and without the parties). The embedded engine compiles each text
    // once; the server prepares a text the second time it comes: the code
    // letter, the plan, the controls and the last control at least.
    if (server) { EXPECT_GE(after[3], after[1] + 4); }
    EXPECT_EQ(after.back(), after[server ? 3 : 1]);
    EXPECT_EQ(LogCount("GetDBObjects"), 0);
}

PELVARINE_BOTH_ENGINES(PlanOfLotTest);

} // namespace

namespace {

// Whose test applies, and whose controls count, by the material's priorities.
TEST(SourcesByPriority, FirstPriorityThatDecides)
{
    struct Case {
        QStringList priorities;
        const char *first, *second;
        int test, history;
    };
    const Case cases[] = {
        {{"3", "5", "0"}, "11", "12", 3, 3}, {{"3", "5", "0"}, "", "12", 5, 5}, {{"3", "5", "0"}, "0", "", 0, 0},
        {{"0", "3", "5"}, "11", "12", 0, 0}, {{"5", "3"}, "", "", 0, 0},        {{}, "11", "12", 0, 0},
        {{"x", "3"}, "11", "12", 0, 0},      {{"2", "3"}, "11", "", 0, 3}, // 2 is no test source: the walk ends
        {{"2", "3"}, "11", "12", 0, 2},      {{"1", "3"}, "11", "12", 0, 0},
    };
    for (const Case &c : cases) {
        const auto list = MivoCommon::TextList::fromItems(c.priorities);
        EXPECT_EQ(MivoDataBase::GetTestSourceByPriority(list, c.first, c.second), c.test)
            << c.priorities.join(",").toStdString();
        EXPECT_EQ(MivoDataBase::GetHistorySourceByPriority(list, c.first, c.second), c.history)
            << c.priorities.join(",").toStdString();
    }
}

} // namespace
