// The save of a production plan on both engines: what one save writes, the
// planned quantities it refuses or skips, the blocking of stock by material
// and unit with the warning of what the stock cannot cover, and the roll
// back of everything when a step fails, the number is taken or another
// planner lowered a rest first.

#include "production/ProductionFixture_test.h"

#include "core/AmountLimit_test.h"
#include "common/MaterialType.h"
#include "testing/RegionalTexts.h"
#include "testing/ChangedElsewhere.h"
#include "testing/EngineTest.h"
#include "testing/LocalNumbers.h"
#include "testing/RefusingRule.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using namespace MivoProduction;
using ProductionTesting::Open;

class PlanSave : public ProductionTesting::PlanTest {
protected:
    // Nothing of a plan is left anywhere: no plan rows, no blocks, the
    // stock and the rests to plan as seeded.
    void expectNothingSaved(const QStringList &stockRests)
    {
        for (const char *table : {"Planning", "PlanningOrder", "PlanningMaterials", "PlanningMachineTools",
                                  "PlanningTimes", "ArticleBlockStore", "ConsumableBlockStore"})
            EXPECT_EQ(count(table), 0) << table;
        EXPECT_EQ(current("OrderPlanning", "RestQuantity"), QStringList({"10", "6", "4"}));
        EXPECT_EQ(current("ArticleEndStore", "RestQuantity"), stockRests);
    }
};

TEST(PlanQuantity, RefusalAgainstRest)
{
    const struct {
        const char *quantity, *rest, *key;
    } cases[] = {
        {"-1", "6", "PlanQuantityNegative"}, {"0", "6", ""},   {"6", "6", ""},
        {"7", "6", "QuantityRestQuantity"},  {"2.5", "6", ""}, {"x", "6", "EnterDigitQuantity"},
        {"", "6", "EnterDigitQuantity"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlanQuantityRefusal(c.quantity, c.rest), QString::fromLatin1(c.key)) << c.quantity;
}

TEST_P(PlanSave, WritesPlanRowsBlocksAndLowersRests)
{
    stock("ArticleEndStore", 1, 1, "10", 1, "2024-01-01 00:00:00");
    stock("ArticleEndStore", 2, 1, "10", 1, "2025-01-01 00:00:00");
    stock("ArticleEndStore", 3, 1, "10", 1, "2026-01-01 00:00:00");
    PlanData plan = Plan();
    plan.materials = {Material("1", "1", "1", "25")};
    plan.machines = {{"80", "4", "5", "3", "12.5"}};
    plan.times = {{"90", "11", "7.5", "2", "1.25"}};
    const PlanSaveResult result = SavePlan(plan);
    ASSERT_TRUE(result.saved) << boxes().join(' ').toStdString();
    EXPECT_TRUE(result.unblocked.empty());
    EXPECT_TRUE(boxes().isEmpty());

    const QString id = result.planId;
    EXPECT_EQ(current("Planning", "Number, WorkTime, OverTime"), QStringList({"PL-1|40|2"}));
    const QString where = "PlanningID = " + id;
    EXPECT_EQ(current("PlanningOrder", "OrderPlanningID, TotalQuantity, RestQuantity, Quantity", where),
              QStringList({"31|10|10|4", "32|8|6|6"}));
    EXPECT_EQ(current("OrderPlanning", "RestQuantity, Quantity"), QStringList({"6|4", "0|6", "4|0"}));
    EXPECT_EQ(current("PlanningMaterials", "MaterialID, MaterialType, UnitType, MissingQuantity, BlockQuantity", where),
              QStringList({"1|1|1|25|25"}));
    EXPECT_EQ(current("PlanningMachineTools", "MaterialID, MaterialType, Quantity", where), QStringList({"4|5|12.5"}));
    EXPECT_EQ(current("PlanningTimes", "OperationID, WorkTime, OverTime, EmployeeCount", where),
              QStringList({"11|7.5|2|1.25"}));
    // Newest stock first, each row giving at most its rest.
    EXPECT_EQ(current("ArticleEndStore", "RestQuantity, BlockedQuantity"), QStringList({"5|5", "0|10", "0|10"}));
    EXPECT_EQ(current("ArticleBlockStore", "EndStoreID, Quantity, RestQuantity, BlockQuantityType, PlanningID, "
                                           "BlockQuantityReason"),
              QStringList({"3|10|10|2|" + id + "|No 'PL-1'", "2|10|10|2|" + id + "|No 'PL-1'",
                           "1|5|5|2|" + id + "|No 'PL-1'"}));
}

TEST_P(PlanSave, PlannedQuantitiesRefusedOrSkipped)
{
    // Each refused quantity keeps the whole plan out; a row planned with 0
    // is left out of a plan that saves.
    const struct {
        const char *first, *second, *key;
    } refused[] = {{"-1", "6", "PlanQuantityNegative"},
                   {"11", "6", "QuantityRestQuantity"},
                   {"0", "0", "PlanningNoOrders"},
                   {"abc", "6", "EnterDigitQuantity"}};
    for (const auto &c : refused) {
        PlanData plan = Plan();
        plan.orders[0].quantity = c.first;
        plan.orders[1].quantity = c.second;
        const PlanSaveResult result = SavePlan(plan);
        EXPECT_FALSE(result.saved) << c.first;
        EXPECT_EQ(result.refusals, QStringList({c.key})) << c.first;
        expectNothingSaved({});
        boxes();
    }
    PlanData plan = Plan();
    plan.orders[0].quantity = "0";
    plan.orders[1].quantity = "6";
    const PlanSaveResult result = SavePlan(plan);
    ASSERT_TRUE(result.saved);
    EXPECT_EQ(current("PlanningOrder", "OrderPlanningID, Quantity"), QStringList({"32|6"}));
    EXPECT_EQ(current("OrderPlanning", "RestQuantity"), QStringList({"10", "0", "4"}));
}

// What another program may hand the save as a quantity to block, and the
// key the materials page refuses it with (the planned quantity's keys).
struct BlockCase {
    const char *name;
    QString text;
    const char *key;
    bool inC = false; // hostile only where the decimal separator is a point: judged under C
};

std::vector<BlockCase> HostileBlockQuantities()
{
    return {
        {"-5", "-5", "BlockQuantityNegative"},
        {"-0.001", "-0.001", "BlockQuantityNegative"},
        {"NaN", "NaN", "EnterDigitQuantity"},
        {"inf", "inf", "EnterDigitQuantity"},
        {"1e20", "1e20", "QuantityTooLarge"},
        {"1e308", "1e308", "QuantityTooLarge"},
        {"abc", "abc", "EnterDigitQuantity"},
        {"1,5 in the C locale", "1,5", "EnterDigitQuantity", true},
        {"5,000 nines", QString(5000, u'9'), "EnterDigitQuantity"},
        {"1 OR 1=1", "1 OR 1=1", "EnterDigitQuantity"},
        {"a NUL", QStringLiteral("5") + QChar(0), "EnterDigitQuantity"},
        {"empty", "", "EnterDigitQuantity"},
    };
}

TEST(PlanQuantity, BlockQuantityRefusal)
{
    // Texts in a person's form handed on purpose: the check refuses them.
    const Testing::RegionalProgramTextsAllowed regional;
    for (const BlockCase &c : HostileBlockQuantities()) {
        std::optional<Testing::ScopedLocale> locale;
        if (c.inC) locale.emplace(QLocale::c());
        EXPECT_EQ(BlockQuantityRefusal(c.text), QString::fromLatin1(c.key)) << c.name;
    }
    for (const char *passes : {"0", "4", " 2.5 "}) EXPECT_EQ(BlockQuantityRefusal(passes), QString()) << passes;
}

TEST_P(PlanSave, BlockQuantitiesTheFormRefusesKeepTheWholePlanOut)
{
    // Texts in a person's form handed on purpose: the save refuses them.
    const Testing::RegionalProgramTextsAllowed regional;
    stock("ArticleEndStore", 1, 1, "10", 1, "2025-01-01 00:00:00");
    for (const BlockCase &c : HostileBlockQuantities()) {
        std::optional<Testing::ScopedLocale> locale;
        if (c.inC) locale.emplace(QLocale::c());
        PlanData plan = Plan();
        plan.materials = {Material("1", "1", "1", "4"), Material("1", "1", "1", "0")};
        plan.materials[1].blockQuantity = c.text;
        const PlanSaveResult result = SavePlan(plan);
        EXPECT_FALSE(result.saved) << c.name;
        EXPECT_EQ(result.refusals, QStringList({c.key})) << c.name;
        EXPECT_EQ(boxes(), QStringList({c.key})) << c.name;
        expectNothingSaved({"10"});
        EXPECT_EQ(current("ArticleEndStore", "BlockedQuantity"), QStringList({"0"})) << c.name;
    }
}

// The hours and employees of the working-times page: how a test sets one,
// the key that refuses it, whether it may be below 0 or left empty, and
// where it is stored.
struct HourField {
    const char *name, *key;
    std::function<void(PlanData &, const QString &)> set;
    bool belowZero, emptyAllowed;
    const char *table, *column, *where;
};

std::vector<HourField> HourFields()
{
    return {
        {"the plan's work time", "PlanWorkTimeRefused", [](PlanData &p, const QString &v) { p.workTime = v; }, false,
         true, "Planning", "WorkTime", nullptr},
        {"an operation's work time", "PlanWorkTimeRefused",
         [](PlanData &p, const QString &v) { p.times[1].workTime = v; }, false, false, "PlanningTimes", "WorkTime",
         "OperationID = 12"},
        {"the plan's overtime", "PlanOverTimeRefused", [](PlanData &p, const QString &v) { p.overTime = v; }, true,
         true, "Planning", "OverTime", nullptr},
        {"an operation's overtime", "PlanOverTimeRefused",
         [](PlanData &p, const QString &v) { p.times[1].overTime = v; }, true, false, "PlanningTimes", "OverTime",
         "OperationID = 12"},
        {"an operation's employees", "PlanEmployeesRefused",
         [](PlanData &p, const QString &v) { p.times[0].employeeCount = v; }, false, false, "PlanningTimes",
         "EmployeeCount", "OperationID = 11"},
    };
}

// What another program may hand the save as the hours of the working-times
// page: each keeps the whole plan out, named by the field, where it was
// once stored as given (-5) or as 0 (an operation's empty box).
TEST_P(PlanSave, HoursTheFormNeverGivesKeepTheWholePlanOut)
{
    stock("ArticleEndStore", 1, 1, "10", 1, "2025-01-01 00:00:00");
    const auto withTimes = [] {
        PlanData plan = Plan();
        plan.materials = {Material("1", "1", "1", "4")};
        plan.times = {{"90", "11", "7.5", "2", "1.25"}, {"91", "12", "3", "0.000", "0.000"}};
        return plan;
    };
    for (const HourField &f : HourFields()) {
        for (const QString &value : {QString("-5"), QString("abc"), QString("NaN"), QString("1e20"),
                                     QString("1 OR 1=1"), QString("5") + QChar(0), QString(), QString("  ")}) {
            if (f.belowZero && value == "-5") continue;
            if (f.emptyAllowed && value.trimmed().isEmpty()) continue;
            SCOPED_TRACE(std::string(f.name) + " \"" + value.toStdString() + "\"");
            PlanData plan = withTimes();
            f.set(plan, value);
            const PlanSaveResult result = SavePlan(plan);
            EXPECT_FALSE(result.saved);
            EXPECT_EQ(result.refusals, QStringList({f.key}));
            EXPECT_EQ(boxes(), QStringList({f.key}));
            expectNothingSaved({"10"});
        }
    }
    // Below 0 the overtime may go, as its box lets it; the plan's boxes may be left empty.
    PlanData plan = withTimes();
    plan.times[1].overTime = "-5";
    plan.workTime.clear();
    plan.overTime.clear();
    const PlanSaveResult result = SavePlan(plan);
    ASSERT_TRUE(result.saved) << boxes().join(' ').toStdString();
    EXPECT_EQ(current("Planning", "WorkTime, OverTime"), QStringList({"0|0"}));
    EXPECT_EQ(current("PlanningTimes", "OperationID, WorkTime, OverTime, EmployeeCount"),
              QStringList({"11|7.5|2|1.25", "12|3|-5|0"}));
}

// The hours and employees hold the one limit of an amount: within it a
// value is stored to its last decimal on either engine, past it (however
// it is written) the plan is refused naming the field before anything is
// written.
TEST_P(PlanSave, HoursHoldTheOneAmountLimit)
{
    for (const HourField &f : HourFields()) {
        for (const AmountLimitTesting::Case &a : AmountLimitTesting::Cases()) {
            SCOPED_TRACE(std::string(f.name) + ": " + a.name);
            PlanData plan = Plan();
            plan.times = {{"90", "11", "7.5", "2", "1.25"}, {"91", "12", "3", "0.000", "0.000"}};
            f.set(plan, QString::fromLatin1(a.text));
            const PlanSaveResult result = SavePlan(plan);
            const bool negative = a.stored && a.stored[0] == '-';
            if (!a.stored || (negative && !f.belowZero)) {
                EXPECT_FALSE(result.saved);
                EXPECT_EQ(result.refusals, QStringList({f.key}));
                EXPECT_EQ(boxes(), QStringList({f.key}));
                expectNothingSaved({});
                continue;
            }
            ASSERT_TRUE(result.saved) << boxes().join(' ').toStdString();
            EXPECT_EQ(current(f.table, f.column, f.where ? QString::fromLatin1(f.where) : QString()),
                      QStringList({QString::fromLatin1(a.stored)}));
            // The next case starts from the seeded rows again.
            for (const char *table : {"Planning", "PlanningOrder", "PlanningTimes", "OrderPlanning"})
                ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM ") + table));
            orderPlanning(31, "10", "10");
            orderPlanning(32, "8", "6");
            orderPlanning(33, "4", "4");
        }
    }
}

TEST_P(PlanSave, SameMaterialInTwoUnitsBlockedEach)
{
    stock("ArticleEndStore", 1, 1, "10", 1, "2025-01-01 00:00:00");
    stock("ArticleEndStore", 2, 1, "10", 2, "2026-01-01 00:00:00");
    // The same key in another type is served from its own stock.
    stock("ConsumableEndStore", 3, 1, "10", 1, "2026-01-01 00:00:00");
    PlanData plan = Plan();
    plan.materials = {Material("1", "1", "1", "5"), Material("1", "1", "2", "4"), Material("1", "3", "1", "3")};
    const PlanSaveResult result = SavePlan(plan);
    ASSERT_TRUE(result.saved);
    EXPECT_TRUE(result.unblocked.empty());
    EXPECT_EQ(current("PlanningMaterials", "UnitType, MaterialType, BlockQuantity"),
              QStringList({"1|1|5", "2|1|4", "1|3|3"}));
    EXPECT_EQ(current("ArticleEndStore", "RestQuantity, BlockedQuantity"), QStringList({"5|5", "6|4"}));
    EXPECT_EQ(current("ConsumableEndStore", "RestQuantity, BlockedQuantity"), QStringList({"7|3"}));
    EXPECT_EQ(current("ArticleBlockStore", "EndStoreID, Quantity"), QStringList({"2|4", "1|5"}));
}

TEST_P(PlanSave, UncoveredQuantityWarnedAndRecorded)
{
    stock("ArticleEndStore", 1, 1, "10", 1, "2025-01-01 00:00:00");
    stock("ArticleEndStore", 2, 1, "20", 1, "2026-01-01 00:00:00");
    PlanData plan = Plan();
    plan.materials = {Material("1", "1", "1", "40"), Material("1", "1", "1", "0")};
    const PlanSaveResult result = SavePlan(plan);
    ASSERT_TRUE(result.saved);
    ASSERT_EQ(result.unblocked.size(), 1u);
    EXPECT_EQ(result.unblocked[0].number, "N-1");
    EXPECT_EQ(result.unblocked[0].left.toString(), "10");
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("PlanningNotBlocked")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("N-1   Part 1: 10")) << shown[0].toStdString();
    // What was blocked is what the row records, not what was asked.
    EXPECT_EQ(current("PlanningMaterials", "MissingQuantity, BlockQuantity"), QStringList({"40|30", "0|0"}));
    EXPECT_EQ(current("ArticleEndStore", "RestQuantity, BlockedQuantity"), QStringList({"0|10", "0|20"}));
}

// The warning names what the stock could not cover in the person's own
// form: "1,625" beside the German texts (under C the test above reads it
// with a point).
TEST_P(PlanSave, UncoveredQuantityIsWarnedInThePersonsForm)
{
    const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
    stock("ArticleEndStore", 1, 1, "8.375", 1, "2025-01-01 00:00:00");
    PlanData plan = Plan();
    plan.materials = {Material("1", "1", "1", "10")};
    const PlanSaveResult result = SavePlan(plan);
    ASSERT_TRUE(result.saved);
    ASSERT_EQ(result.unblocked.size(), 1u);
    EXPECT_EQ(result.unblocked[0].left, Currency::fromRaw(16250));
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("N-1   Part 1: 1,625")) << shown[0].toStdString();
}

// On the server another workstation blocks part of a stock row while the
// plan blocks from it: the plan's block comes on top of the other one, read
// once it committed, and neither is lost.
TEST_P(PlanSave, StockBlockedMeanwhileElsewhereIsAddedTo)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    stock("ArticleEndStore", 1, 1, "10", 1, "2025-01-01 00:00:00");
    Testing::ChangedElsewhere other(*install, "ArticleEndStore", 1,
                                    {{"RestQuantity", "4"}, {"BlockedQuantity", "6"}, {"Quantity", "-6"}});
    PlanData plan = Plan();
    plan.materials = {Material("1", "1", "1", "3")};
    const PlanSaveResult result = SavePlan(plan);
    ASSERT_TRUE(other.committed());
    ASSERT_TRUE(result.saved) << boxes().join(' ').toStdString();
    EXPECT_EQ(current("ArticleEndStore", "RestQuantity, BlockedQuantity"), QStringList({"1|9"}));
    EXPECT_EQ(current("ArticleBlockStore", "EndStoreID, Quantity"), QStringList({"1|3"}));
}

TEST_P(PlanSave, FailingStepRollsEverythingBack)
{
    for (const char *step :
         {"Planning", "Block", "PlanningOrder", "PlanningMaterials", "PlanningMachineTools", "PlanningTimes"}) {
        stock("ArticleEndStore", 1, 1, "10", 1, "2025-01-01 00:00:00");
        SetPlanSaveStepHook([step](const QString &s) { return s != QLatin1String(step); });
        PlanData plan = Plan();
        plan.materials = {Material("1", "1", "1", "4")};
        plan.machines = {{"80", "4", "5", "3", "12.5"}};
        plan.times = {{"90", "11", "7.5", "2", "1.25"}};
        EXPECT_FALSE(SavePlan(plan).saved) << step;
        EXPECT_FALSE(boxes().isEmpty()) << step;
        expectNothingSaved({"10"});
        ASSERT_TRUE(direct->execute("DELETE FROM ArticleEndStore"));
    }
}

// A row of the plan that the database refuses (the plan itself, an order
// row, a material, a machine's hours, a working time) fails the save as its
// own insert on either engine, whatever statement took it to the server and
// whatever failed after it only for it (a key reservation): nothing of the
// plan stored, the user told the data could not be saved, the error log
// naming the row's table, once.
TEST_P(PlanSave, ARefusedRowOfThePlanIsToldAsItselfAndStoresNothing)
{
    for (const char *table :
         {"Planning", "PlanningOrder", "PlanningMaterials", "PlanningMachineTools", "PlanningTimes"}) {
        SCOPED_TRACE(table);
        stock("ArticleEndStore", 1, 1, "10", 1, "2025-01-01 00:00:00");
        ASSERT_TRUE(Testing::RefuseRows(*direct, table)) << direct->lastError().toStdString();
        boxes();
        const qsizetype logged = Testing::LogReports().size();
        PlanData plan = Plan();
        plan.materials = {Material("1", "1", "1", "4")};
        plan.machines = {{"80", "4", "5", "3", "12.5"}};
        plan.times = {{"90", "11", "7.5", "2", "1.25"}};
        const PlanSaveResult result = SavePlan(plan);
        EXPECT_FALSE(result.saved);
        EXPECT_TRUE(result.refusals.isEmpty()) << result.refusals.join(", ").toStdString();
        EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes.front().text.toStdString();
        ASSERT_EQ(presenter->reports.size(), 1u);
        EXPECT_EQ(presenter->reports[0].text, "CannotSaveData"); // the message's key, as the fixture shows it
        const QList<QStringList> reports = Testing::LogReports(logged);
        ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
        EXPECT_TRUE(reports[0].value(0).startsWith("Insert")) << reports[0].value(0).toStdString();
        EXPECT_EQ(reports[0].value(3), table);
        expectNothingSaved({"10"});
        ASSERT_TRUE(Testing::AllowRows(*direct, table));
        ASSERT_TRUE(direct->execute("DELETE FROM ArticleEndStore"));
    }
}

// On a server database made with another character set, a plan number that
// holds a character the set lacks is refused as the number field's problem
// (never as a number that could not be checked): nothing of the plan is
// stored. A number the set holds is saved there as anywhere.
TEST_P(PlanSave, ANumberTheCharacterSetLacksIsRefusedAsTheFieldsProblem)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    const QString cyrillic = QString(QChar(0x041F)) + QChar(0x041B) + "-1"; // ПЛ-1
    const struct {
        const char *encoding;
        QString held;
        QStringList lacked;
    } sets[] = {
        {"LATIN1", QString("PL-") + QChar(0x00C4), {QString("PL-") + QChar(0x20AC), cyrillic}},  // Ä; €
        {"WIN1252", QString("PL-") + QChar(0x20AC), {QString("PL-") + QChar(0x03A9), cyrillic}}, // €; Ω
    };
    for (const auto &set : sets) {
        OnCopyIn(set.encoding, [&] {
            // The refusal with its parameters (after the copy's own texts): the field and its table.
            MivoCommon::SetMessageLookup([](const QString &key) {
                return key == QLatin1String("TextNotHeldByDatabase") ? key + QStringLiteral(": ### / ###") : key;
            });
            for (const QString &number : set.lacked) {
                SCOPED_TRACE(number.toStdString());
                boxes();
                PlanData plan = Plan();
                plan.number = number;
                const PlanSaveResult result = SavePlan(plan);
                EXPECT_FALSE(result.saved);
                // The field as the server spells it (the tables are not registered here).
                EXPECT_EQ(boxes().join(" | ").toLower(), "textnotheldbydatabase: number / planning");
                expectNothingSaved({});
            }
            PlanData plan = Plan();
            plan.number = set.held;
            EXPECT_TRUE(SavePlan(plan).saved) << boxes().join(' ').toStdString();
            EXPECT_EQ(rows("SELECT Number FROM Planning"), QStringList({set.held}));
        });
        if (HasFatalFailure()) return;
    }
}

// Without a session to ask the server on (every connection taken, the
// login refused), a plan number the set lacks is still refused naming the
// number, by the check of its uniqueness as by its write, never as a number
// that could not be checked; and again at the next save.
TEST_P(PlanSave, ANumberTheCharacterSetLacksIsNamedWithoutTheQuestionsSession)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    OnCopyIn("EUC_TW", [&] {
        MivoCommon::SetMessageLookup([](const QString &key) {
            return key == QLatin1String("TextNotHeldByDatabase") ? key + QStringLiteral(": ### / ###") : key;
        });
        // A number the set holds is saved, and the layer's session stays open.
        PlanData held = Plan();
        held.number = QString("PL-") + QChar(0x4E2D);
        EXPECT_TRUE(SavePlan(held).saved) << boxes().join(' ').toStdString();
        EXPECT_EQ(rows("SELECT Number FROM Planning"), QStringList({held.number}));
        ASSERT_NO_FATAL_FAILURE(NoTextQuestions());
        for (const QString &number : {QString("PL-") + QChar(0x0416), QString("PL-") + QChar(0x0416) + QChar(0x0417)}) {
            SCOPED_TRACE(number.toStdString());
            boxes();
            PlanData plan = Plan("pl-2");
            plan.number = number;
            const PlanSaveResult result = SavePlan(plan);
            EXPECT_FALSE(result.saved);
            EXPECT_EQ(boxes().join(" | ").toLower(), "textnotheldbydatabase: number / planning");
            EXPECT_EQ(rows("SELECT Number FROM Planning"), QStringList({held.number})) << "nothing saved";
        }
        NoTextQuestions(false);
    });
}

TEST_P(PlanSave, TakenNumberStaleRestAndMissingRightRefused)
{
    stock("ArticleEndStore", 1, 1, "10", 1, "2025-01-01 00:00:00");
    PlanData plan = Plan();
    plan.materials = {Material("1", "1", "1", "4")};

    // Another planner lowered a rest since the rows were listed.
    ASSERT_TRUE(direct->execute("UPDATE OrderPlanning SET RestQuantity = 5 WHERE ObjectID = 32"));
    EXPECT_FALSE(SavePlan(plan).saved);
    EXPECT_EQ(boxes(), QStringList({"WrongSystemQuantity"}));
    EXPECT_EQ(count("Planning"), 0);
    EXPECT_EQ(count("ArticleBlockStore"), 0);
    EXPECT_EQ(current("ArticleEndStore", "RestQuantity"), QStringList({"10"}));
    ASSERT_TRUE(direct->execute("UPDATE OrderPlanning SET RestQuantity = 6 WHERE ObjectID = 32"));

    rights = false;
    EXPECT_FALSE(SavePlan(plan).saved);
    EXPECT_EQ(boxes(), QStringList({"NoRight"}));
    expectNothingSaved({"10"});
    rights = true;

    ASSERT_TRUE(SavePlan(plan).saved);
    PlanData again = Plan("pl-1");
    again.orders = {{"33", "4", "4", "1"}};
    const PlanSaveResult second = SavePlan(again);
    EXPECT_FALSE(second.saved);
    EXPECT_EQ(second.refusals, QStringList({"ExistingNumber"}));
    EXPECT_EQ(count("Planning"), 1);
    EXPECT_EQ(current("OrderPlanning", "RestQuantity"), QStringList({"6", "0", "4"}));
}

TEST_P(PlanSave, StockOfEveryBlockableTypeIsBlockedFromItsOwnTables)
{
    // Every registered type with warehouse and block stores: the five a plan
    // blocks (articles, consumables, packing materials, machines and their
    // spare parts) each from its own stock, the others left as they are.
    const QList<int> blockable = {1, 3, 4, 5, 6};
    std::vector<const MivoCommon::MaterialTypeInfo *> types;
    for (const qint32 type : MivoCommon::RegisteredMaterialTypes()) {
        const MivoCommon::MaterialTypeInfo *info = MivoCommon::FindMaterialType(type);
        if (info && !info->endStoreTable.isEmpty() && !info->blockStoreTable.isEmpty()) types.push_back(info);
    }
    ASSERT_GE(types.size(), 7u);
    PlanData plan = Plan();
    int stockId = 1;
    for (const MivoCommon::MaterialTypeInfo *info : types) {
        stock(info->endStoreTable.toLatin1().constData(), stockId++, 1, "10", 1, "2025-01-01 00:00:00");
        plan.materials.push_back(Material("1", QByteArray::number(info->type).constData(), "1", "4"));
    }
    const PlanSaveResult result = SavePlan(plan);
    ASSERT_TRUE(result.saved) << boxes().join(' ').toStdString();
    EXPECT_TRUE(result.unblocked.empty());
    stockId = 1;
    for (const MivoCommon::MaterialTypeInfo *info : types) {
        SCOPED_TRACE(info->endStoreTable.toStdString());
        const QString id = QString::number(stockId++);
        if (blockable.contains(info->type)) {
            EXPECT_EQ(current(info->endStoreTable, "RestQuantity, BlockedQuantity"), QStringList({"6|4"}));
            EXPECT_EQ(current(info->blockStoreTable, "EndStoreID, Quantity, PlanningID"),
                      QStringList({id + "|4|" + result.planId}));
        } else {
            EXPECT_EQ(current(info->endStoreTable, "RestQuantity, BlockedQuantity"), QStringList({"10|0"}));
            EXPECT_EQ(count(info->blockStoreTable), 0);
        }
    }
    for (const int type : blockable)
        EXPECT_TRUE(std::any_of(types.begin(), types.end(), [type](auto *info) { return info->type == type; })) << type;
}

// A plan number its field cannot hold is refused by the write, naming the
// field; the number check does not take a zero byte for a failed read.
TEST_P(PlanSave, NumberBeyondItsFieldRefusedNamingTheField)
{
    MivoProduction::RegisterPlanningTables(); // as the program declares them at start
    MivoCommon::SetMessageLookup([](const QString &key) {
        if (key == QLatin1String("TextWithZeroByte")) return key + QStringLiteral(": ### (###)");
        return key == QLatin1String("TextTooLongForField") ? key + QStringLiteral(": ### (###) ###") : key;
    });
    const QString zero = QStringLiteral("PL") + QChar(0) + QStringLiteral("1");
    const struct {
        QString number, shown;
    } refused[] = {
        {QString(101, u'7'), "TextTooLongForField: Number (Planning) 100"},
        {QString(100000, u'7'), "TextTooLongForField: Number (Planning) 100"},
        {zero, "TextWithZeroByte: Number (Planning)"},
    };
    for (const auto &c : refused) {
        PlanData plan = Plan();
        plan.number = c.number;
        const PlanSaveResult result = SavePlan(plan);
        EXPECT_FALSE(result.saved) << c.shown.toStdString();
        EXPECT_EQ(boxes(), QStringList{c.shown});
        expectNothingSaved({});
    }
    PlanData plan = Plan();
    plan.number = QString(100, u'7');
    ASSERT_TRUE(SavePlan(plan).saved) << boxes().join(' ').toStdString();
    EXPECT_EQ(current("Planning", "Number"), QStringList{plan.number});
}

PELVARINE_BOTH_ENGINES(PlanSave);

} // namespace
