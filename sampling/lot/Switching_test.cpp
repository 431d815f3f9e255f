// The rules that read earlier controls: inspection switching and locks,
// zero-acceptance steps and the preliminary step.

#include "sampling/lot/PlanFixture_test.h"

#include "database/Connections.h"

using namespace PlanTesting;
using MivoDataBase::TestSettingsArray;

namespace {

class SwitchingTest : public PlanTest {
protected:
    static QString Day(int n) { return QDate(2020, 1, 1).addDays(n).toString("yyyy-MM-dd") + " 10:00:00"; }
    int nextIncome = 0;
};

// Attribute settings: levels II normal, III up, I down; inspection 1/2/3.
TestSettingsArray AttributeSettings(int upN, int upC, int downN, int downC, int lockN, int lockC, int historySource)
{
    TestSettingsArray s(50);
    s[1] = "3";
    s[4] = "II";
    s[5] = "III";
    s[6] = "I";
    s[7] = "1";
    s[8] = "2";
    s[9] = "3";
    s[10] = QString::number(upN);
    s[11] = QString::number(upC);
    s[12] = QString::number(downN);
    s[13] = QString::number(downC);
    s[14] = QString::number(lockN);
    s[15] = QString::number(lockC);
    s[43] = QString::number(historySource);
    return s;
}

TEST_P(SwitchingTest, InspectionSwitchingFromHistory)
{
    struct Case {
        const char *name;
        TestSettingsArray settings;
        QString history; // newest first: 'A' accepted, 'R' rejected (BlockType 1), 'U' blocked by the user (2),
                         // 'o' rejected by another supplier, 'n' rejected but not finished
        const char *level, *type;
        bool supplierLock, manufacturerLock;
    };
    const auto S = [](int hs) { return AttributeSettings(2, 5, 0, 10, 3, 10, hs); };
    const Case cases[] = {
        {"two rejections among the last five: up", S(0), "RARAAA", "III", "2", false, false},
        {"ten accepted: down", S(0), "AAAAAAAAAA", "I", "3", false, false},
        {"nine accepted: too few to switch down", S(0), "AAAAAAAAA", "II", "1", false, false},
        {"one rejection at the seventh: normal", S(0), "AAAAAARAAA", "II", "1", false, false},
        {"three rejections in ten lock the supplier", S(3), "AAAAARARAR", "II", "1", true, false},
        {"the same with both parties locks both", S(2), "AAAAARARAR", "II", "1", true, true},
        {"the same without a party locks nobody", S(0), "AAAAARARAR", "II", "1", false, false},
        {"a user's block counts as rejected", S(3), "UUAAA", "III", "2", false, false},
        {"up wins over down", AttributeSettings(1, 5, 1, 10, 0, 0, 0), "RAAAAAAAAA", "III", "2", false, false},
        {"other suppliers are not counted", S(3), "oAoAAAAAAAAA", "I", "3", false, false},
        {"unfinished inspections are not counted", S(0), "nnAAAAAAAAAA", "I", "3", false, false},
        {"no history: normal", S(2), "", "II", "1", false, false},
        // Rules whose count is 0 never fire, whatever their numbers.
        {"all counts 0", AttributeSettings(0, 0, 0, 0, 0, 0, 2), "RRRRR", "II", "1", false, false},
        {"up count 0, lock fires", AttributeSettings(0, 0, 0, 10, 3, 10, 2), "RRRRRRRRRR", "II", "1", true, true},
        {"down count 0 does not switch down", AttributeSettings(2, 5, 0, 0, 0, 0, 0), "AAAAAAAAAA", "II", "1", false,
         false},
        {"lock count 0 does not lock", AttributeSettings(9, 5, 0, 10, 0, 0, 2), "RRAAAAAAAA", "II", "1", false, false},
        {"up number 0 with a count fires on any history", AttributeSettings(0, 5, 0, 10, 0, 0, 0), "A", "III", "2",
         false, false},
    };
    int material = 0;
    for (const Case &c : cases) {
        ++material;
        const int n = static_cast<int>(c.history.size());
        for (int k = 0; k < n; ++k) {
            const QChar h = c.history[k];
            const int block = h == 'A' ? 0 : h == 'U' ? 2 : 1;
            income(++nextIncome, material, 1, 3, Day(n - k), block, h == 'o' ? 8 : 7, 9, h != 'n');
        }
        QString level, type;
        bool supplierLock = true, manufacturerLock = true;
        MivoDataBase::GetTestInspectionLevel("1", "7", "9", QString::number(material), 1, c.settings, level, type,
                                             supplierLock, manufacturerLock);
        EXPECT_EQ(level, c.level) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(supplierLock, c.supplierLock) << c.name;
        EXPECT_EQ(manufacturerLock, c.manufacturerLock) << c.name;
    }

    // Product lots: every control of the product counts whatever the party;
    // the locks still follow the history source.
    for (int k = 0; k < 3; ++k) productControl(k + 1, 500, 1, 3, Day(10 - k), 1);
    QString level, type;
    bool supplierLock = false, manufacturerLock = false;
    MivoDataBase::GetTestInspectionLevel("1", "7", "", "500", 8, S(3), level, type, supplierLock, manufacturerLock);
    EXPECT_EQ(level, "III");
    EXPECT_TRUE(supplierLock);
    EXPECT_FALSE(manufacturerLock);

    // The plan of a lot passes the switched level and the flags on.
    test(1, {{"TestType", 3},
             {"AttributeInspectionLevel", "II"},
             {"AttributeInspectionLevelUp", "III"},
             {"AttributeInspection", 1},
             {"AttributeInspectionUp", 2},
             {"AttributeSamplingPlan", 1},
             {"AttributeAQLFactor", "1.0"},
             {"AttributeInspectionLevelUpNumber", 2},
             {"AttributeInspectionLevelUpCount", 5},
             {"AttributeLockNumber", 2},
             {"AttributeLockCount", 10}});
    const auto p = plan(1, "2400", 1, 1, "7", "9", {"3"}); // material 1: two rejections among the last five
    EXPECT_EQ(p.info.value(2), "III");
    EXPECT_EQ(p.info.value(3), "2");
    EXPECT_EQ(p.info.value(18), "3");
    EXPECT_TRUE(p.supplierLock);
    EXPECT_FALSE(p.manufacturerLock);
    EXPECT_EQ(p.description, "III; 1.0; L");
}

// Steps 0.40 (default), 0.65, 1.0, each moving back on one rejection among
// the last three controls and on after three clean controls of its own.
TEST_P(SwitchingTest, ZeroAcceptanceWalksForwardAndBack)
{
    zeroStep(1, 1, 1, "0.40", true, 1, 3);
    zeroStep(2, 1, 2, "0.65", false, 1, 3);
    zeroStep(3, 1, 3, "1.0", false, 1, 3);
    TestSettingsArray settings(50);
    settings[1] = "9";
    int day = 0;
    auto control = [&](const QString &factor, bool rejected) {
        ++day;
        income(day, 1, 1, 9, Day(day), rejected ? 1 : 0);
        sampling(day, day, 1, factor);
        // A sampling of another material kind that happens to share the key.
        sampling(100 + day, day, 3, "9.9");
    };
    auto next = [&] { return MivoDataBase::GetZeroAQLFactor("1", "", "", "1", 1, settings); };
    struct Move {
        const char *factor;
        bool rejected;
        const char *expected;
    };
    const Move walk[] = {
        {"0.40", false, "0.40"}, {"0.40", false, "0.40"}, {"0.40", false, "0.65"}, // three clean: on
        {"0.65", false, "0.65"}, {"0.65", false, "0.65"}, {"0.65", false, "1.0"},
        {"1.0", false, "1.0"},   {"1.0", false, "1.0"},   {"1.0", false, "1.0"}, // no step after the last
        {"1.0", true, "0.65"},                                                   // a rejection: back
        {"0.65", true, "0.40"},  {"0.40", true, "0.40"},                         // no step before the first
    };
    EXPECT_EQ(next(), "0.40"); // no earlier control: the default step
    int i = 0;
    for (const Move &m : walk) {
        control(m.factor, m.rejected);
        EXPECT_EQ(next(), m.expected) << "move " << ++i;
    }

    // A step that never switches, and a last factor that is no step (a
    // comma is not a point), give the default step; no default: nothing.
    zeroStep(10, 2, 1, "0.65", false, 0, 0);
    zeroStep(11, 2, 2, "0.40", true, 1, 3);
    income(50, 1, 2, 9, Day(50), 0);
    sampling(50, 50, 1, "0.65");
    EXPECT_EQ(MivoDataBase::GetZeroAQLFactor("2", "", "", "1", 1, settings), "0.40");
    zeroStep(12, 3, 1, "0,65", false, 1, 3);
    zeroStep(13, 3, 2, "1.0", true, 1, 3);
    income(51, 1, 3, 9, Day(51), 0);
    sampling(51, 51, 1, "0.65");
    EXPECT_EQ(MivoDataBase::GetZeroAQLFactor("3", "", "", "1", 1, settings), "1.0");
    zeroStep(14, 4, 1, "0.40", false, 0, 0);
    EXPECT_EQ(MivoDataBase::GetZeroAQLFactor("4", "", "", "1", 1, settings), "");
    EXPECT_EQ(MivoDataBase::GetZeroAQLFactor("5", "", "", "1", 1, settings), "");

    // The plan of a zero-acceptance lot: the standard tables ship no such rows.
    test(1, {{"TestType", 9}, {"ZeroLotSizeType", 1}});
    const auto p = plan(1, "50");
    EXPECT_EQ(p.info.value(30), "0.40");
    EXPECT_EQ(p.info.value(31), "1");
    EXPECT_EQ(steps(p.steps), QStringList{"50/50/0/1"});
    EXPECT_EQ(p.messageKey, MivoDataBase::NoStandardPlanKey);
}

TEST_P(SwitchingTest, PreliminaryStepByCalendarUnits)
{
    const QDateTime now = MivoDataBase::GetServerDate(false);
    const QDate today = now.date();
    const QDate firstOfMonth(today.year(), today.month(), 1);
    auto text = [](QDate d, const char *time) { return d.toString("yyyy-MM-dd") + " " + time; };
    struct Case {
        const char *name;
        int unit, period;
        QString previous; // empty: no earlier control
        qint64 elapsed;   // 0: not due
    };
    const Case cases[] = {
        {"30 days, late the evening 30 days ago", 1, 30, text(today.addDays(-30), "23:59:59"), 30},
        {"30 days, 29 days ago", 1, 30, text(today.addDays(-29), "00:00:00"), 0},
        {"1 month, the last day of last month", 2, 1, text(firstOfMonth.addDays(-1), "23:59:59"), 1},
        {"2 months, the first day of last month", 2, 2, text(firstOfMonth.addMonths(-1), "00:00:00"), 0},
        {"1 year, the last day of last year", 3, 1, text(QDate(today.year() - 1, 12, 31), "23:59:59"), 1},
        {"1 year, the first day of this year", 3, 1, text(QDate(today.year(), 1, 1), "00:00:00"), 0},
        {"an unknown unit is never due", 4, 1, text(today.addYears(-5), "00:00:00"), 0},
        {"period 0 is never due", 1, 0, text(today.addYears(-5), "00:00:00"), 0},
        {"no earlier control", 1, 1, QString(), 0},
    };
    int material = 0;
    for (const Case &c : cases) {
        ++material;
        if (!c.previous.isEmpty()) income(material, material, 77, 3, c.previous, 0); // under another test
        TestSettingsArray s(50);
        s[46] = "5";
        s[47] = QString::number(c.period);
        s[48] = QString::number(c.unit);
        s[50] = "2";
        Currency sample, elapsed, acceptance, rejection;
        qint32 unit = 0;
        const bool due =
            MivoDataBase::GetPreliminaryStepResult("1", "", "", QString::number(material), 1, 0, s,
                                                   Currency::fromInt(3), sample, elapsed, unit, acceptance, rejection);
        EXPECT_EQ(due, c.elapsed > 0) << c.name;
        EXPECT_EQ(elapsed, Currency::fromInt(c.elapsed)) << c.name;
        if (due) {
            EXPECT_EQ(sample.toString(), "3") << c.name; // the count 5, lowered to the lot
            EXPECT_EQ(rejection.toString(), "2") << c.name;
            EXPECT_EQ(acceptance.toString(), "1") << c.name;
            EXPECT_EQ(unit, c.unit);
        } else {
            EXPECT_EQ(sample.toString(), "3") << c.name;
            EXPECT_EQ(acceptance.toString(), "2") << c.name;
            EXPECT_EQ(rejection.toString(), "3") << c.name;
        }
    }

    // The supplier's own history only, and the step in the plan of a lot.
    income(100, 100, 1, 2, text(today.addDays(-10), "10:00:00"), 0, 7);
    income(101, 100, 1, 2, text(today.addDays(-1), "10:00:00"), 0, 8);
    test(1, {{"TestType", 2},
             {"PreliminaryStepCount", 5},
             {"PreliminaryStepPeriod", 5},
             {"PreliminaryStepPeriodType", 1},
             {"PreliminaryStepRejectionNumber", 2}});
    const auto supplier7 = plan(1, "1", 100, 1, "7", "", {"3"});
    EXPECT_EQ(supplier7.info.value(33), "10");
    ASSERT_EQ(supplier7.preliminarySteps.UBound(2), 1);
    EXPECT_EQ(steps(supplier7.preliminarySteps), QStringList{"1/1/0/1"}); // lot of 1: one unit, rejection 1
    const auto anyone = plan(1, "40", 100, 1, "7", "", {"0"});
    EXPECT_EQ(anyone.info.value(33), "0"); // yesterday's control of supplier 8 counts
    EXPECT_EQ(anyone.preliminarySteps.UBound(2), 0);
}

// A lot of a decimal quantity (12.5 metres) counts the whole pieces its plan
// inspects: the step's sample, acceptance and rejection numbers are whole
// counts whether the step is due or not, as the sampling stores them.
TEST_P(SwitchingTest, APreliminaryStepOfADecimalLotCountsWholePieces)
{
    const QDate today = MivoDataBase::GetServerDate(false).date();
    income(1, 1, 77, 3, today.addDays(-40).toString("yyyy-MM-dd") + " 10:00:00", 0);
    struct Case {
        const char *name, *lot;
        int period;
        const char *count, *rejectionNumber; // settings 46 and 50; "" for none
        const char *sample, *acceptance, *rejection;
    };
    const Case cases[] = {
        {"not due: the lot's pieces", "12.5", 0, "5", "", "12", "11", "12"},
        {"not due, a half rounded to the even piece", "13.5", 0, "5", "", "14", "13", "14"},
        {"due, the count above the lot: lowered to its pieces", "12.5", 30, "20", "", "12", "11", "12"},
        {"due, the count within the lot", "12.5", 30, "5", "2", "5", "1", "2"},
        {"due, a lot of less than a piece and a half", "1.25", 30, "5", "", "1", "0", "1"},
    };
    for (const Case &c : cases) {
        TestSettingsArray s(50);
        s[46] = c.count;
        s[47] = QString::number(c.period);
        s[48] = "1";
        s[50] = c.rejectionNumber;
        Currency lot, sample, elapsed, acceptance, rejection;
        ASSERT_TRUE(Currency::parse(c.lot, lot));
        qint32 unit = 0;
        const bool due = MivoDataBase::GetPreliminaryStepResult("1", "", "", "1", 1, 0, s, lot, sample, elapsed, unit,
                                                                acceptance, rejection);
        EXPECT_EQ(due, c.period > 0) << c.name;
        EXPECT_EQ(sample.toString(), c.sample) << c.name;
        EXPECT_EQ(acceptance.toString(), c.acceptance) << c.name;
        EXPECT_EQ(rejection.toString(), c.rejection) << c.name;
    }
}

PELVARINE_BOTH_ENGINES(SwitchingTest);

} // namespace
