// The writes of nonconforming material on both engines: what a move and a
// decision leave in the rows, the re-read that refuses a quantity already
// gone, the rollback of the whole action, the right asked where the write
// happens, and quantities typed with a decimal comma.

#include "nonconforming/NonconformingFixture_test.h"
#include "core/Numbers.h"
#include "nonconforming/NonconformingMoves.h"
#include "testing/RegionalTexts.h"
#include "testing/RefusingRule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace MivoNonconforming;
using NonconformingTesting::NonconformingTest;

// The checks both row editors make on OK.
struct QuantityCase {
    const char *name, *quantity, *rest;
    QStringList keys;
};

TEST(QuantityChecks, RefuseWhatCannotMove)
{
    const QString digit = QStringLiteral("EnterDigitQuantity"), zero = QStringLiteral("QuantityGreaterThanZero"),
                  above = QStringLiteral("QuantityRestQuantity");
    const QuantityCase cases[] = {
        {"letters stop the checks", "abc", "xyz", {digit}},
        {"below zero", "-1", "5", {zero}},
        {"below zero and below a negative rest", "-1", "-3", {zero, above}},
        {"below zero, rest no number", "-1", "x", {zero, digit}},
        {"above the rest", "7", "5", {above}},
        {"the whole rest", "5", "5", {}},
        {"zero", "0", "5", {}},
        {"a fraction of the rest", "2.5", "5", {}},
        {"rest no number", "1", "", {digit}},
        {"beyond what a quantity holds", "1e20", "5", {QStringLiteral("QuantityTooLarge")}},
    };
    for (const QuantityCase &c : cases)
        EXPECT_EQ(QuantityChecks(QString::fromLatin1(c.quantity), QString::fromLatin1(c.rest)), c.keys) << c.name;
}

class Moves : public NonconformingTest {};

TEST_P(Moves, RestTenMoveFourReadsBack)
{
    ASSERT_TRUE(MoveToIsolator({{"1", "4", "see the lab", "Cracks"}, {"2", "0", "", ""}}));
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "6");
    EXPECT_EQ(current("BlockDepot", 1, "Quantity"), "-4");
    EXPECT_EQ(current("BlockDepot", 1, "TotalQuantity"), "10");
    EXPECT_EQ(current("BlockDepot", 2, "RestQuantity"), "5") << "a row of quantity 0 is not written";
    EXPECT_EQ(isolator(), QStringList{"1|4|4|4|0|see the lab|Cracks|"});
    // Both rows of the movement carry the action's date.
    EXPECT_EQ(rows("SELECT StoreDate FROM Isolator"), rows("SELECT ObjectDate FROM Isolator"));
    EXPECT_EQ(current("BlockDepot", 1, "StoreDate"), rows("SELECT StoreDate FROM Isolator").value(0));
}

TEST_P(Moves, DecideFourOfTenReadsBack)
{
    isolatorRow(1, 1, "10", "10");
    ASSERT_TRUE(SaveDecisions({{"1", "4", "1", "scrapped, see the report"}}));
    EXPECT_EQ(isolator(), QStringList{"1|-4|6|10|1|kept apart|Cracks|scrapped, see the report"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Isolator WHERE ObjectID = 1"), QStringList{"2"}) << "the earlier state kept";
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10") << "a decision moves no stock";
}

TEST_P(Moves, AQuantityAlreadyMovedIsRefused)
{
    // Two lists loaded with the same rest of 10: the second OK finds it gone.
    ASSERT_TRUE(MoveToIsolator({{"1", "10", "", ""}}));
    EXPECT_FALSE(MoveToIsolator({{"1", "10", "", ""}}));
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "0");
    EXPECT_EQ(isolator(), QStringList{"1|10|10|10|0|||"});
    EXPECT_TRUE(boxTexts().contains("There is not enough quantity left for this withdrawal."))
        << boxTexts().join('/').toStdString();

    isolatorRow(7, 2, "3", "3");
    ASSERT_TRUE(SaveDecisions({{"7", "3", "2", ""}}));
    EXPECT_FALSE(SaveDecisions({{"7", "3", "2", ""}}));
    EXPECT_EQ(current("Isolator", 7, "RestQuantity"), "0");
}

// An isolator row the database refuses (a row moved in, the new version a
// decision writes) fails the save as its own write on either engine:
// nothing moved or decided, the user told the data could not be saved, the
// error log naming the table.
TEST_P(Moves, ARefusedIsolatorRowIsToldAsItselfAndStoresNothing)
{
    isolatorRow(7, 1, "10", "10");
    ASSERT_TRUE(Testing::RefuseRows(*direct, "Isolator")) << direct->lastError().toStdString();
    const struct {
        const char *name;
        std::function<bool()> save;
    } cases[] = {
        {"a move",
         [] {
             return MoveToIsolator({{"1", "4", "", ""}});
         }},
        {"a decision",
         [] {
             return SaveDecisions({{"7", "4", "2", ""}});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        presenter->reports.clear();
        const qsizetype logged = Testing::LogReports().size();
        EXPECT_FALSE(c.save());
        Testing::ExpectSaveFailureReported(*presenter);
        if (HasFatalFailure()) return;
        const QList<QStringList> reports = Testing::LogReports(logged);
        ASSERT_EQ(reports.size(), 1) << reports.value(1).join(" | ").toStdString();
        EXPECT_EQ(reports[0].value(3), "Isolator") << reports[0].join(" | ").toStdString();
        EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10");
        EXPECT_EQ(current("Isolator", 7, "RestQuantity"), "10");
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Isolator"), QStringList{"1"});
    }
}

TEST_P(Moves, AFailureInTheMiddleRollsEverythingBack)
{
    // The second row no longer exists: the first row's writes go as well.
    EXPECT_FALSE(MoveToIsolator({{"1", "4", "", ""}, {"99", "1", "", ""}, {"2", "1", "", ""}}));
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10");
    EXPECT_EQ(current("BlockDepot", 2, "RestQuantity"), "5");
    EXPECT_TRUE(isolator().isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM BlockDepot"), QStringList{"3"});

    isolatorRow(1, 1, "10", "10");
    EXPECT_FALSE(SaveDecisions({{"1", "4", "1", "x"}, {"1", "7", "1", "y"}}));
    EXPECT_EQ(current("Isolator", 1, "RestQuantity"), "10");
}

TEST_P(Moves, TheRightIsAskedWhereTheWriteHappens)
{
    denied = {"BlockedMaterials", "Isolator"};
    isolatorRow(1, 1, "10", "10");
    EXPECT_FALSE(MoveToIsolator({{"1", "4", "", ""}}));
    EXPECT_FALSE(SaveDecisions({{"1", "4", "1", ""}}));
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "10");
    EXPECT_EQ(current("Isolator", 1, "RestQuantity"), "10");
    EXPECT_EQ(presenter->boxes.size(), 2u);
}

TEST_P(Moves, ADecimalCommaIsStoredAsTheSameValueInBothRows)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The list hands the move the canonical text of what its cell shows.
    const bool moved = MoveToIsolator({{"1", "2.5", "", ""}});
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(moved);
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "7.5");
    EXPECT_EQ(current("BlockDepot", 1, "Quantity"), "-2.5");
    EXPECT_EQ(isolator(), QStringList{"1|2.5|2.5|2.5|0|||"});
}

TEST_P(Moves, RemarksReachTheRowsAsTyped)
{
    const QString remark = QStringLiteral("it's 'quoted'; DROP TABLE Isolator; --") + QString(3000, u'x');
    ASSERT_TRUE(MoveToIsolator({{"1", "1", remark, "Cracks"}}));
    EXPECT_EQ(rows("SELECT Remark FROM Isolator"), QStringList{remark});
}

// What another program may hand the saves in place of a quantity, with the
// text the row editors answer for it: each names the quantity.
struct HostileQuantity {
    const char *name;
    QString text;
    const char *shown;
};

std::vector<HostileQuantity> HostileQuantities()
{
    const char *digit = "Please enter the quantity as a number.";
    const char *negative = "The quantity must be greater than zero.";
    const char *large = "The quantity is too large to be stored.";
    std::vector<HostileQuantity> quantities = {
        {"-5", QStringLiteral("-5"), negative},          {"-0.001", QStringLiteral("-0.001"), negative},
        {"NaN", QStringLiteral("NaN"), digit},           {"inf", QStringLiteral("inf"), digit},
        {"1e20", QStringLiteral("1e20"), large},         {"1e308", QStringLiteral("1e308"), large},
        {"abc", QStringLiteral("abc"), digit},           {"5,000 nines", QString(5000, u'9'), digit},
        {"1 OR 1=1", QStringLiteral("1 OR 1=1"), digit}, {"a NUL", QStringLiteral("5") + QChar(0), digit},
    };
    // A comma where the locale takes a point is no number. (Where the locale
    // takes a comma, a point is the program's own canonical form, which a
    // save takes as well.)
    if (MivoCommon::DecimalSeparator() == u'.')
        quantities.push_back({"1,5 in the C locale", QStringLiteral("1,5"), digit});
    return quantities;
}

// The three saves of the subsystem, each of one row of the quantity beside
// a row the editor passes, over an isolator row and a returned product.
class HostileMoves : public NonconformingTest {
protected:
    void SetUp() override
    {
        NonconformingTest::SetUp();
        if (HasFatalFailure()) return;
        isolatorRow(1, 1, "10", "10");
        insertRow("Person", 1, NonconformingTesting::From, NonconformingTesting::Open, "FirstName, LastName",
                  {"Ann", "Lee"});
        insertRow("BlockedRejectedStore", 1, NonconformingTesting::From, NonconformingTesting::Open,
                  "Quantity, RestQuantity, TotalQuantity, PersonID, RejectedType, Remark, DepotID, StoreDate, "
                  "ProductID",
                  {"10", "10", "10", 1, 0, "", 5, NonconformingTesting::From, 1});
    }
    struct Save {
        const char *name;
        std::function<bool(const QString &quantity, MoveAnswer *answer)> call;
        const char *nothing;
    };
    static std::vector<Save> Saves()
    {
        return {
            {"move into the isolator",
             [](const QString &q, MoveAnswer *a) {
                 return MoveToIsolator({{"2", "1", "", ""}, {"1", q, "", ""}}, a);
             },
             "Nothing was moved into the isolator: enter a quantity above 0 for at least one row."},
            {"isolator decisions",
             [](const QString &q, MoveAnswer *a) {
                 return SaveDecisions({{"1", "1", "1", "x"}, {"1", q, "1", ""}}, a);
             },
             "Nothing was decided: enter a quantity above 0 for at least one row."},
            {"returned material booking",
             [](const QString &q, MoveAnswer *a) {
                 return BookRejectedRows({{"1", "1", "1", "5", "0", "", "", "1"}, {"1", "1", "1", "5", "0", "", "", q}},
                                         a);
             },
             "Nothing was booked: enter a quantity above 0 for at least one row."},
        };
    }
    // Every row of the four tables, versions included.
    QStringList everything()
    {
        QStringList all;
        for (const char *table : {"BlockDepot", "Isolator", "BlockedRejectedStore", "RejectedStore"})
            all << fixedRows(QStringLiteral("SELECT MainID, ObjectID, RestQuantity, ObjectEndDate FROM ") + table
                             + QStringLiteral(" ORDER BY MainID"));
        return all;
    }
    QStringList shown()
    {
        const QStringList texts = boxTexts();
        presenter->boxes.clear();
        return texts;
    }
};

TEST_P(HostileMoves, EveryQuantityTheEditorsRefuseIsRefusedNamingTheQuantity)
{
    // Texts in a person's form handed on purpose: the services refuse them.
    const Testing::RegionalProgramTextsAllowed regional;
    const QStringList before = everything();
    for (const Save &save : Saves())
        for (const HostileQuantity &q : HostileQuantities()) {
            const std::string label = std::string(save.name) + " with " + q.name;
            MoveAnswer answer;
            EXPECT_FALSE(save.call(q.text, &answer)) << label;
            EXPECT_EQ(answer.end, MivoForms::SaveEnd::Refused) << label;
            EXPECT_FALSE(answer.nothing) << label;
            EXPECT_EQ(shown(), QStringList{QString::fromLatin1(q.shown)}) << label;
            EXPECT_EQ(everything(), before) << label;
        }
}

TEST_P(HostileMoves, RowsLeftAtZeroAreSkippedAndACallWithNothingToDoSaysSo)
{
    const QStringList before = everything();
    // Every row left at the quantity (a decision row also with a code
    // outside the list, a returned row without a person: a row left alone
    // is not checked), and no row at all.
    const std::function<bool(const QString &, MoveAnswer *)> idle[] = {
        [](const QString &q, MoveAnswer *a) {
            return MoveToIsolator({{"2", "0", "", ""}, {"1", q, "", ""}}, a);
        },
        [](const QString &q, MoveAnswer *a) {
            return SaveDecisions({{"1", "0", "1", "x"}, {"1", q, "9", ""}}, a);
        },
        [](const QString &q, MoveAnswer *a) {
            return BookRejectedRows({{"1", "1", "", "5", "0", "", "", q}}, a);
        },
    };
    const std::function<bool(MoveAnswer *)> none[] = {
        [](MoveAnswer *a) { return MoveToIsolator({}, a); },
        [](MoveAnswer *a) { return SaveDecisions({}, a); },
        [](MoveAnswer *a) { return BookRejectedRows({}, a); },
    };
    const std::vector<Save> saves = Saves();
    for (size_t i = 0; i < saves.size(); ++i) {
        for (const QString &q : {QStringLiteral("0"), QString(), QStringLiteral("  "), QStringLiteral("-0")}) {
            const std::string label = std::string(saves[i].name) + " with \"" + q.toStdString() + "\"";
            MoveAnswer answer;
            EXPECT_FALSE(idle[i](q, &answer)) << label;
            EXPECT_EQ(answer.end, MivoForms::SaveEnd::Refused) << label;
            EXPECT_TRUE(answer.nothing) << label;
            EXPECT_EQ(shown(), QStringList{QString::fromLatin1(saves[i].nothing)}) << label;
            EXPECT_EQ(everything(), before) << label;
        }
        MoveAnswer answer;
        EXPECT_FALSE(none[i](&answer)) << saves[i].name;
        EXPECT_TRUE(answer.nothing) << saves[i].name;
        EXPECT_EQ(shown(), QStringList{QString::fromLatin1(saves[i].nothing)}) << saves[i].name;
    }
    EXPECT_EQ(everything(), before);
    // A row left at 0 beside one with a quantity: the other is written alone.
    MoveAnswer answer;
    ASSERT_TRUE(MoveToIsolator({{"2", "0", "", ""}, {"1", "4", "", ""}}, &answer)) << shown().join('/').toStdString();
    EXPECT_EQ(answer.end, MivoForms::SaveEnd::Saved);
    EXPECT_EQ(current("BlockDepot", 2, "RestQuantity"), "5");
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "6");
    // Without the right the user is told that, not that there was nothing to do.
    denied = {"BlockedMaterials", "Isolator", "RejectedMaterials"};
    EXPECT_FALSE(MoveToIsolator({}, &answer));
    EXPECT_EQ(answer.end, MivoForms::SaveEnd::NoRight);
    EXPECT_FALSE(answer.nothing);
    EXPECT_EQ(shown(), QStringList{"You have no right to do this."});
}

TEST_P(HostileMoves, ADecisionOrReasonOutsideItsListIsRefused)
{
    const QStringList before = everything();
    for (const char *code : {"7", "-1", "abc", "1 OR 1=1", "1.5", "1e2"}) {
        MoveAnswer answer;
        EXPECT_FALSE(SaveDecisions({{"1", "2", code, ""}}, &answer)) << code;
        EXPECT_EQ(answer.refusals, QStringList{"ChooseDecision"}) << code;
        EXPECT_EQ(shown(), QStringList{"Please choose the decision from the list."}) << code;
        EXPECT_FALSE(BookRejectedRows({{"1", "1", "1", "5", code, "", "", "2"}}, &answer)) << code;
        EXPECT_EQ(answer.refusals, QStringList{"ChooseReason"}) << code;
        EXPECT_EQ(shown(), QStringList{"Please choose the reason from the list."}) << code;
        EXPECT_EQ(everything(), before) << code;
    }
    // Past the last reason (a decision code, though).
    MoveAnswer answer;
    EXPECT_FALSE(BookRejectedRows({{"1", "1", "1", "5", "5", "", "", "2"}}, &answer));
    EXPECT_EQ(answer.refusals, QStringList{"ChooseReason"});
    shown();
    EXPECT_EQ(everything(), before);
    // The last reason of the list passes.
    ASSERT_TRUE(BookRejectedRows({{"1", "1", "1", "5", "4", "", "", "2"}})) << shown().join('/').toStdString();
    EXPECT_EQ(current("BlockedRejectedStore", 1, "RejectedType"), "4");
    // None (empty) and every code of the list pass.
    ASSERT_TRUE(SaveDecisions({{"1", "1", "", ""}, {"1", "1", "6", ""}})) << shown().join('/').toStdString();
    EXPECT_EQ(current("Isolator", 1, "RestQuantity"), "8");
    EXPECT_EQ(current("Isolator", 1, "DecisionID"), "6");
}

PELVARINE_BOTH_ENGINES(HostileMoves);

// Two workstations, both having listed the blocked row with its rest of 10,
// move the whole rest at the same time: one moves it, the other is refused,
// and the isolator holds exactly 10.
TEST_P(Moves, TwoWorkstationsMovingOneBlockedRowAtOnce)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    // A third transaction holds the row until both moves wait for it.
    auto holder = install->connectMain();
    ASSERT_TRUE(holder->beginTransaction());
    Db::Recordset held;
    ASSERT_TRUE(holder->query(QStringLiteral("SELECT ObjectID FROM BlockDepot WHERE ObjectID = 1 FOR UPDATE"), held));
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/nonconforming_move_worker");
    const QString go = install->folder() + QStringLiteral("/go");
    auto output = [this](int w) { return install->folder() + QStringLiteral("/workstation%1.txt").arg(w); };
    std::vector<std::unique_ptr<QProcess>> workstations;
    for (int w = 1; w <= 2; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {install->settingsPath(), QStringLiteral("1"), QStringLiteral("10"), go, output(w)});
        ASSERT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        workstations.push_back(std::move(p));
    }
    QElapsedTimer waited;
    waited.start();
    for (int w = 1; w <= 2; ++w)
        while (!QFile::exists(output(w) + QStringLiteral(".ready"))) {
            ASSERT_LT(waited.elapsed(), 60000) << "workstation " << w << " never got ready";
            QThread::msleep(5);
        }
    {
        QFile flag(go);
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    }
    // Both actions are under way once both wait for a lock.
    const QString waiting = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND wait_event_type = 'Lock'");
    while (rows(waiting) != QStringList{"2"}) {
        ASSERT_LT(waited.elapsed(), 60000) << "the two moves never waited together";
        QThread::msleep(10);
    }
    ASSERT_TRUE(holder->commit());
    QStringList outcomes;
    for (int w = 1; w <= 2; ++w) {
        ASSERT_TRUE(workstations[static_cast<size_t>(w - 1)]->waitForFinished(120000));
        EXPECT_EQ(workstations[static_cast<size_t>(w - 1)]->exitCode(), 0);
        QFile out(output(w));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        outcomes << QString::fromUtf8(out.readAll()).trimmed();
    }
    EXPECT_EQ(outcomes.filter(QRegularExpression(QStringLiteral("^ok "))).size(), 1)
        << outcomes.join(u'\n').toStdString();
    const QString refused = outcomes.filter(QRegularExpression(QStringLiteral("^failed "))).value(0);
    EXPECT_TRUE(refused.contains(QStringLiteral("not enough quantity"))) << refused.toStdString();
    EXPECT_EQ(current("BlockDepot", 1, "RestQuantity"), "0");
    EXPECT_EQ(isolator(), QStringList{"1|10|10|10|0|||"});
    EXPECT_EQ(fixedRows(QStringLiteral("SELECT SUM(Quantity) FROM Isolator")), QStringList{"10"});
}

PELVARINE_BOTH_ENGINES(Moves);

} // namespace
