// The test record without its editor: the seven checks, a row written and
// read back column by column, a changed and a deleted test, child writers in
// the same database action.

#include "tests/TestRecord.h"

#include "database/CurrentUser.h"
#include "database/FieldText.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "core/Numbers.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/TableFixture.h"
#include "tests/TestKinds.h"
#include "tests/TestTables.h"

#include <gtest/gtest.h>

// Texts shown as texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using MivoTests::TestRecord;

// The end date that marks a row as current: current() counts only rows whose ObjectEndDate equals
// this text, and rows inserted with another end date stand for ended versions.
constexpr const char *Open = "9999-12-31 23:59:59";
constexpr const char *Start = "2000-01-01 00:00:00";

// Runs on the tables of Testing::TableTest and adds the record kinds of tests and a right check
// the tests can switch. The base class supplies insertRow, the direct connection and the presenter
// whose boxes hold the messages shown.
class TestRecordTest : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this line
        // the registrations would go on over a fixture that was not set up.
        if (HasFatalFailure()) return;
        MivoTests::RegisterTestForms();
        // TearDown clears the record kinds but not the table declarations, so the kinds are
        // registered for each test and the tables only when Test is not yet declared.
        if (!MivoDataBase::FindTableDecl("Test")) MivoTests::RegisterTestTables();
        // The check captures this fixture and reads its flag when it is asked, so a test can
        // withdraw the right between two saves. The command name is ignored.
        MivoForms::SetCommandRightCheck([this](const QString &) { return allowed; });
    }
    void TearDown() override
    {
        // The installed check points at this fixture, which is destroyed after the test; replacing
        // it here keeps a later save from calling into a dead object.
        MivoForms::SetCommandRightCheck({});
        MivoForms::ClearRecordKinds();
        Testing::TableTest::TearDown();
    }
    // A valid test of type 3 with the name and number.
    static TestRecord valid(const QString &number, const QString &name = QStringLiteral("Width"))
    {
        // Everything not set here stays at its null default. Type 3 shows the preliminary step,
        // and the defaults of that step pass the checks, as the first case of the checks test
        // expects.
        TestRecord r;
        r.Set("Name", name);
        r.Set("Number", number);
        r.Set("TestType", "3");
        return r;
    }
    // Counts the current rows of a table. The condition goes into the SQL as it stands, so the
    // caller puts the quotes around texts. The answer is -1 when there is no result to read, which
    // no expected count equals, so a failed query cannot pass for an empty table.
    int current(const QString &table, const QString &condition = "1 = 1")
    {
        Db::Recordset rs;
        // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in
        // a function that returns int.
        EXPECT_TRUE(direct->query(
            "SELECT COUNT(*) FROM " + table + " WHERE ObjectEndDate = '" + Open + "' AND " + condition, rs));
        return rs.isOpen() && !rs.eof() ? rs.value(0).toInt() : -1;
    }
    // Starts true for each test, since GoogleTest builds a new fixture object for each one.
    bool allowed = true;
};

TEST_P(TestRecordTest, TheSevenChecksAnswerTheirKeysInOrder)
{
    // Tests 5 and 6 are current and hold T-5 and T-6. Changing test 6 to T-5 must be refused,
    // while test 5 may keep T-5: the check leaves out the id being changed.
    insertRow("Test", 5, Start, Open, "Name, Number", {"Used", "T-5"});
    insertRow("Test", 6, Start, Open, "Name, Number", {"Other", "T-6"});
    // An ended test frees its number.
    insertRow("Test", 7, Start, "2001-01-01 00:00:00", "Name, Number", {"Old", "T-7"});
    // The pairs in set are applied over a valid record, and keys is the complete expected answer,
    // so a missing, additional or misplaced key fails the case.
    struct Case {
        const char *what;
        qint32 action;
        const char *id;
        std::vector<std::pair<const char *, QString>> set;
        bool defaultZeroStep;
        QStringList keys;
    };
    // The check-all and the preliminary rule answer with this same key, so it can appear twice. In
    // the case where both fail, the type is 1 and the preliminary rejection number is 3: the
    // preliminary numbers are compared although that type hides the step.
    const QString equal = "RejectionNumberEqualToAcceptanceNumberPlusOne";
    // A whole number typed with the other desktop's decimal separator.
    const QString otherOne = MivoCommon::DecimalSeparator() == u'.' ? "1,0" : "1.0";
    // Boundaries to keep: a count of 1 against rejection 2 is refused, and a count of 3 against
    // rejection 3 passes the count rule. Acceptance 1 with rejection 2 satisfies the plus-one
    // rule, acceptance 0 with rejection 2 does not.
    const std::vector<Case> cases = {
        {"valid new test", 1, "", {}, false, {}},
        {"name and number empty", 1, "", {{"Name", ""}, {"Number", ""}}, false, {"EnterName", "EnterNumber"}},
        {"number of another test, added", 1, "", {{"Number", "T-5"}}, false, {"ExistingNumber"}},
        {"number of another test, changed", 2, "6", {{"Number", "T-5"}}, false, {"ExistingNumber"}},
        {"own number kept on change", 2, "5", {{"Number", "T-5"}}, false, {}},
        {"number of an ended test", 1, "", {{"Number", "T-7"}}, false, {}},
        {"preliminary count below rejection",
         1,
         "",
         {{"PreliminaryStepCount", "1"},
          {"PreliminaryStepAcceptanceNumber", "1"},
          {"PreliminaryStepRejectionNumber", "2"}},
         false,
         {"PreliminaryCountCannotBeLessThanRejectionNumber"}},
        {"preliminary rejection not acceptance + 1",
         1,
         "",
         {{"PreliminaryStepCount", "5"},
          {"PreliminaryStepAcceptanceNumber", "0"},
          {"PreliminaryStepRejectionNumber", "2"}},
         false,
         {equal}},
        {"preliminary numbers with the desktop's decimal separator",
         1,
         "",
         {{"PreliminaryStepCount", Testing::Local("3.0")},
          {"PreliminaryStepAcceptanceNumber", Testing::Local("1.0")},
          {"PreliminaryStepRejectionNumber", "2"}},
         false,
         {}},
        {"another desktop's decimal separator is no number here",
         1,
         "",
         {{"PreliminaryStepCount", "5"},
          {"PreliminaryStepAcceptanceNumber", otherOne},
          {"PreliminaryStepRejectionNumber", "2"}},
         false,
         {equal}},
        {"check all 0 / 2", 1, "", {{"TestType", "1"}, {"CheckAllRejectionNumber", "2"}}, false, {equal}},
        {"check all 0 / 2 on an attribute test", 1, "", {{"CheckAllRejectionNumber", "2"}}, false, {}},
        {"both number rules fail",
         1,
         "",
         {{"TestType", "1"},
          {"CheckAllRejectionNumber", "2"},
          {"PreliminaryStepRejectionNumber", "3"},
          {"PreliminaryStepCount", "3"}},
         false,
         {equal, equal}},
        {"zero acceptance without a default step", 1, "", {{"TestType", "9"}}, false, {"NoDefaultAQLExist"}},
        {"zero acceptance with a default step", 2, "5", {{"TestType", "9"}, {"Number", "T-5"}}, true, {}},
        {"delete runs no check", 3, "5", {{"Name", ""}, {"TestType", "9"}}, false, {}},
        {"view runs no check", 4, "5", {{"Number", "T-6"}}, false, {}},
        {"all at once",
         1,
         "",
         {{"Name", ""}, {"Number", "T-6"}, {"TestType", "9"}, {"PreliminaryStepRejectionNumber", "2"}},
         false,
         {"EnterName", "ExistingNumber", "PreliminaryCountCannotBeLessThanRejectionNumber", equal,
          "NoDefaultAQLExist"}},
    };
    for (const Case &c : cases) {
        // A new record for each case, so no setting leaks into the next one. T-new belongs to none
        // of the inserted rows, so an ExistingNumber key can come only from a number the case
        // sets.
        TestRecord r = valid("T-new");
        for (const auto &[column, value] : c.set) r.Set(column, value);
        EXPECT_EQ(r.Checks(c.action, c.id, c.defaultZeroStep), c.keys) << c.what;
    }
}

TEST_P(TestRecordTest, EveryColumnIsWrittenAndReadBack)
{
    TestRecord r;
    const std::vector<MivoTests::TestColumn> &columns = TestRecord::Columns();
    // With 57 names on both sides and each column found in the load order, the two lists hold the
    // same names as long as no column is listed twice.
    ASSERT_EQ(columns.size(), 57u);
    ASSERT_EQ(TestRecord::LoadOrder().size(), 57);
    for (const MivoTests::TestColumn &column : columns)
        EXPECT_TRUE(TestRecord::LoadOrder().contains(column.name)) << column.name.toStdString();
    // A value of its own for each column, of the column's kind.
    std::map<QString, QString> expected;
    // The counter runs from 10 to 66 over the 57 columns, so two columns of the same kind written
    // into each other's place are noticed; only Booleans share one value. The whole numbers also
    // stay above the lower limits of 0 and 1 that the settings have.
    int n = 10;
    for (const MivoTests::TestColumn &column : columns) {
        const MivoDataBase::TableDecl *decl = MivoDataBase::FindTableDecl("Test");
        ASSERT_NE(decl, nullptr);
        // The kind comes from the registered declaration, matched by exact name; a column not
        // found there is treated as Integer.
        MivoDataBase::ColumnKind kind = MivoDataBase::ColumnKind::Integer;
        for (const MivoDataBase::ColumnDecl &d : decl->columns)
            if (d.name == column.name) kind = d.kind;
        QString value;
        switch (kind) {
        // Three letters and two digits make five characters, which also fits the text columns
        // declared with 10.
        case MivoDataBase::ColumnKind::Text: value = column.name.left(3) + QString::number(n); break;
        case MivoDataBase::ColumnKind::Boolean: value = "False"; break;
        // Dividing by 1000 gives 0.01 to 0.066, inside the 0 to 1 that the designed plan's
        // fractions must keep; the plain counter would be refused by Save.
        case MivoDataBase::ColumnKind::Double: value = MivoDataBase::NumberText(n / 1000.0); break;
        default: value = QString::number(n);
        }
        ++n;
        // A record takes what its boxes hold: a fraction as the person types it.
        r.Set(column.name, kind == MivoDataBase::ColumnKind::Double ? Testing::Local(value) : value);
        // Keeps the form with a point, not the typed one, because that is what Load gives back.
        expected[column.name] = value;
    }
    r.Set("TestType", "4"); // shows the preliminary step
    // The loop gave TestType its counter value, so the expectation has to follow the replacement.
    expected["TestType"] = "4";
    QString id;
    ASSERT_TRUE(r.Save(1, id));
    ASSERT_FALSE(id.isEmpty());

    // A separate record, so the values compared can only have come from the database and not from
    // what was set before the save.
    TestRecord read;
    ASSERT_TRUE(read.Load(id));
    for (const MivoTests::TestColumn &column : columns)
        EXPECT_EQ(read.Value(column.name), expected[column.name]) << column.name.toStdString();

    // A change makes a new version; the columns not changed stay.
    read.Set("Name", "Renamed");
    read.Set("TestType", "2"); // hides the preliminary step: its period is written as 0
    // The fractions in this record are still the stored texts with a point. A value unchanged
    // since Load is written back as it is, so this change must also succeed on a desktop that
    // types a comma.
    ASSERT_TRUE(read.Save(2, id));
    // One current row here and two rows with the same ObjectID below show that the change closed
    // the old version and kept it.
    EXPECT_EQ(current("Test"), 1);
    TestRecord again;
    ASSERT_TRUE(again.Load(id));
    EXPECT_EQ(again.Value("Name"), "Renamed");
    EXPECT_EQ(again.Value("PreliminaryStepPeriod"), "0");
    // Hiding the step resets only its period; the count and the other settings keep what was
    // stored.
    EXPECT_EQ(again.Value("PreliminaryStepCount"), expected["PreliminaryStepCount"]);
    EXPECT_EQ(again.Value("DesignedSamplingLTPD"), expected["DesignedSamplingLTPD"]);
    Db::Recordset versions;
    ASSERT_TRUE(direct->query("SELECT COUNT(*) FROM Test WHERE ObjectID = " + id, versions));
    EXPECT_EQ(versions.value(0).toInt(), 2);
}

TEST_P(TestRecordTest, NullColumnsGiveTheEditorsDefaults)
{
    // Only Name is given, so the other columns of the record are null in this row.
    insertRow("Test", 3, Start, Open, "Name", {"Bare"});
    TestRecord r;
    // Must be overwritten by the load, which shows that Load replaces earlier values instead of
    // filling gaps.
    r.Set("Name", "kept?");
    ASSERT_TRUE(r.Load("3"));
    EXPECT_EQ(r.Value("Name"), "Bare");
    EXPECT_EQ(r.Value("Number"), "");
    EXPECT_EQ(r.Value("VariableLowerAQL"), "0.10");
    EXPECT_EQ(r.Value("VariableUpperAQL"), "2.5");
    EXPECT_EQ(r.Value("AttributeAQLFactor"), "");
    // A test that is not current is not loaded and the values stay.
    insertRow("Test", 4, Start, "2001-01-01 00:00:00", "Name", {"Ended"});
    // Test 4 exists but has ended, and 99 does not exist at all; both fail alike, leave the
    // columns alone and write a log entry, hence at least two entries below.
    EXPECT_FALSE(r.Load("4"));
    EXPECT_FALSE(r.Load("99"));
    EXPECT_EQ(r.Value("Name"), "Bare");
    EXPECT_GE(LogCount("LoadRecordset"), 2);
}

TEST_P(TestRecordTest, DeleteClosesOnlyTheTestAndChildWritersShareTheAction)
{
    QString id;
    QStringList calls;
    // An empty text from a writer means it succeeded; a text that is not empty, as from the
    // refusing writer below, makes the save fail.
    auto writer = [&calls](qint32 action, const QString &key) {
        calls << QString::number(action) + ":" + key;
        return QString();
    };
    ASSERT_TRUE(valid("T-1").Save(1, id, {writer}));
    // The writer already receives the new key, so it runs after the row's insert and can store
    // child rows under it.
    EXPECT_EQ(calls, QStringList({"1:" + id}));
    insertRow("TestCriteria", 1, Start, Open, "TestID, CriteriaID, OrderRow", {id.toInt(), 8, 1});

    // A refusing child writer rolls the test back.
    QString second;
    auto refusing = [](qint32, const QString &) { return QStringLiteral("NoRight"); };
    EXPECT_FALSE(valid("T-2").Save(1, second, {refusing}));
    // The key of a rolled-back insert is not handed out, so the caller never holds an id without a
    // row.
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(current("Test", "Number = 'T-2'"), 0);

    // Without the right nothing is written.
    allowed = false;
    EXPECT_FALSE(valid("T-3").Save(1, second));
    EXPECT_EQ(current("Test", "Number = 'T-3'"), 0);
    allowed = true;

    // Forgets the call made by the insert, so the empty list below speaks for the delete and the
    // view alone.
    calls.clear();
    TestRecord r;
    ASSERT_TRUE(r.Load(id));
    ASSERT_TRUE(r.Save(3, id, {writer}));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(current("Test"), 0);
    // Deleting leaves the child rows current: the writers are not called for action 3 and the save
    // does not close the rows itself.
    EXPECT_EQ(current("TestCriteria"), 1);
    // Viewing writes nothing.
    EXPECT_TRUE(r.Save(4, id, {writer}));
    EXPECT_TRUE(calls.isEmpty());
}

// A caller that skips the editor is refused the sampling settings its boxes
// refuse, whatever the test's type: each refusal names its field and nothing
// is stored. The limits themselves pass.
TEST_P(TestRecordTest, TheSaveRefusesTheSettingsTheBoxesRefuse)
{
    // A null message marks a value that must be stored. The type matters as much as the value: 0
    // subgroups are refused for type 7 and stored for type 1.
    const struct Case {
        const char *type, *column, *text, *message;
    } cases[] = {
        {"1", "CheckAllAcceptanceNumber", "0.4",
         "The acceptance number of checking all must be a whole number, 0 or more."},
        {"1", "CheckAllRejectionNumber", "1.4",
         "The rejection number of checking all must be a whole number, 1 or more."},
        {"1", "CheckAllRejectionNumber", "0",
         "The rejection number of checking all must be a whole number, 1 or more."},
        {"3", "PreliminaryStepPeriod", "-3", "The period of the preliminary step must be a whole number, 0 or more."},
        {"3", "PreliminaryStepCount", "0", "The count of the preliminary step must be a whole number, 1 or more."},
        {"3", "AttributeInspectionLevelUpNumber", "2.5",
         "In attribute sampling, the number of the switch to tightened inspection must be a whole number."},
        {"4", "VariableLockCount", "x", "In variable sampling, the count of the lock must be a whole number."},
        {"7", "NoControlSubGroupsNumber", "0", "The number of subgroups must be a whole number, 1 or more."},
        {"5", "DesignedSamplingAQL", "5", "The AQL of the designed plan must be a number from 0 to 1."},
        {"5", "DesignedSamplingConsumersRisk", "-0.1",
         "The consumer's risk of the designed plan must be a number from 0 to 1."},
        {"5", "DesignedSamplingProducersRisk", "1.01",
         "The producer's risk of the designed plan must be a number from 0 to 1."},
        {"5", "DesignedSamplingLTPD", "", "The LTPD of the designed plan must be a number from 0 to 1."},
        {"5", "DesignedSamplingAQL", "1", nullptr},
        {"3", "AttributeLockNumber", "-3", nullptr},
        {"3", "PreliminaryStepPeriod", "0", nullptr},
        // What the panel of another test type holds is kept as it is: a
        // stored test whose unused settings hold defaults still saves.
        {"1", "NoControlSubGroupsNumber", "0", nullptr},
        {"3", "CheckAllRejectionNumber", "0", nullptr},
        {"1", "DesignedSamplingAQL", "5", nullptr},
        {"1", "PreliminaryStepCount", "0", nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1: %2 \"%3\"").arg(c.type, c.column, c.text).toStdString());
        // A number of its own for each case, so the count at the end sees only the row of this
        // case and not those stored earlier.
        const QString number = QStringLiteral("V-%1").arg(++n);
        TestRecord r = valid(number);
        r.Set("TestType", c.type);
        r.Set(c.column, c.text);
        // Save shows its refusal through the presenter; boxes left from the previous case would be
        // counted as this one's.
        presenter->boxes.clear();
        QString id;
        EXPECT_EQ(r.Save(1, id), c.message == nullptr);
        QStringList shown;
        for (const auto &box : presenter->boxes) shown << box.text;
        // Compares the whole list, so a refusal must show exactly one box and an accepted save
        // none.
        EXPECT_EQ(shown, c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(current("Test", "Number = '" + number + "'"), c.message ? 0 : 1);
    }
}

// A person of each desktop types the designed plan's AQL as such a person
// types it: the save writes it in the program's form and it reads back as
// the same value; the other desktop's form is refused with the field's
// message and nothing is written.
TEST_P(TestRecordTest, TypedSettingsAreWrittenInTheProgramsForm)
{
    const QString refused = "The AQL of the designed plan must be a number from 0 to 1.";
    const struct Case {
        const char *locale, *typed;
        bool taken;
    } cases[] = {
        {"C", "0.05", true},      {"C", "0,05", false},    {"de_DE", "0,05", true},
        {"de_DE", "0.05", false}, {"fr_FR", "0,05", true}, {"fr_FR", "0.05", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        // The locale has to be in place before the typed text is read as a number. The object
        // needs its name: an unnamed temporary would be gone at the end of this statement.
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        const QString number = QStringLiteral("D-%1").arg(++n);
        TestRecord r = valid(number);
        r.Set("TestType", "5");
        r.Set("DesignedSamplingAQL", c.typed);
        // On the German and French desktops the typed 0,05 becomes 0.05 here, before anything
        // reaches the database.
        if (c.taken) { EXPECT_EQ(r.Values().Value("DesignedSamplingAQL"), "0.05"); }
        presenter->boxes.clear();
        QString id;
        EXPECT_EQ(r.Save(1, id), c.taken);
        QStringList shown;
        for (const auto &box : presenter->boxes) shown << box.text;
        EXPECT_EQ(shown, c.taken ? QStringList{} : QStringList{refused});
        EXPECT_EQ(current("Test", "Number = '" + number + "'"), c.taken ? 1 : 0);
        // A refused save stored no row, so there is nothing to read back.
        if (!c.taken) continue;
        TestRecord read;
        ASSERT_TRUE(read.Load(id));
        EXPECT_EQ(read.Value("DesignedSamplingAQL"), "0.05");
    }
}

// A TEST_P body runs only when its suite is instantiated with parameters, and this line is the
// only place here that can do so for the tests above.
PELVARINE_BOTH_ENGINES(TestRecordTest);

} // namespace
