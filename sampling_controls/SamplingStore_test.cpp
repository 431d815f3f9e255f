/*
 * Checks against a real database that a sampling is stored completely or not at all. The fixture
 * builds a main and a preliminary model from small helper tables, and each test writes them
 * through SamplingStore inside RunDBAction, as the store expects. Results are then read back with
 * plain queries or with LoadStoredSetup, so the writing and the loading side are tested against
 * each other. The expected texts depend on the helpers' numbers, and a change to those numbers has
 * to be followed through the assertions.
 */
#include "sampling_controls/SamplingStore.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Records.h"
#include "database/Transactions.h"
#include "sampling_controls/StoredSampling.h"
#include "testing/EngineTest.h"

#include <gtest/gtest.h>

using namespace MivoSamplingControls;

namespace {

// Every criterion starts as a measured one (type "1") with limits 0 to 10, default 5 and block
// type 2; the tests then change single cells. The object keys begin at 41, so they cannot be
// mistaken for the criterion numbers 1, 2, 3.
TextArray Criteria(int count)
{
    TextArray a(CritLastColumn, count);
    for (int i = 1; i <= count; ++i) {
        a(CritObjectID, i) = QString::number(40 + i);
        a(CritNumber, i) = QString::number(i);
        a(CritName, i) = QStringLiteral("Criterion %1").arg(i);
        a(CritType, i) = QStringLiteral("1");
        a(CritValueFrom, i) = QStringLiteral("0");
        a(CritValueTo, i) = QStringLiteral("10");
        a(CritDefault, i) = QStringLiteral("5");
        a(CritBlockType, i) = QStringLiteral("2");
        a(CritToolID, i) = QStringLiteral("0");
        a(CritSubstituted, i) = QStringLiteral("False");
    }
    return a;
}

// Takes pairs of sample size and rejection number and sums the sizes itself: {5, 4}, {8, 4} gives
// cumulative sizes 5 and 13. The lower lot size is deliberately a fraction, which lets a test see
// the rounding on the way to the database.
TextArray Steps(const std::vector<std::pair<int, int>> &sizesAndRejections)
{
    TextArray a(StepLastColumn, static_cast<int>(sizesAndRejections.size()));
    int cumulative = 0;
    for (int i = 1; i <= a.UBound(2); ++i) {
        const auto [size, rejection] = sizesAndRejections[static_cast<size_t>(i - 1)];
        cumulative += size;
        a(StepNumberColumn, i) = QString::number(i);
        a(StepSampleSize, i) = QString::number(size);
        a(StepCumulativeSize, i) = QString::number(cumulative);
        a(StepSubGroups, i) = QStringLiteral("1");
        a(StepSubGroupSize, i) = QString::number(size);
        a(StepAcceptance, i) = QStringLiteral("0");
        a(StepRejection, i) = QString::number(rejection);
        a(StepLotSizeFrom, i) = QStringLiteral("100.6");
        a(StepLotSizeTo, i) = QStringLiteral("500");
    }
    return a;
}

// A set-up of test type 3, held in slot 12. Slot 30 is filled because it is stored for every test
// type, and slot 32 holds a text that is no number, the case in which the store falls back to "0".
TextList AttributeInfo()
{
    TextList info(InfoLastSlot);
    info[2] = QStringLiteral("II");
    info[3] = QStringLiteral("2");
    info[6] = QStringLiteral("C");
    info[8] = QStringLiteral("1.0");
    info[12] = QStringLiteral("3");
    info[13] = QStringLiteral("2");
    info[18] = QStringLiteral("3");
    info[30] = QStringLiteral("0.65");
    info[32] = QStringLiteral("x");
    return info;
}

QString One(const QString &sql, const QStringList &tables)
{
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(),
                                    MivoDataBase::ViewAtDate, rs)
        || !rs.isOpen() || rs.eof())
        return QStringLiteral("<none>");
    return MivoDataBase::GetFieldValue(rs.field(0), QString());
}

QStringList Rows(const QString &sql, const QStringList &tables)
{
    TextArray rows;
    QStringList out;
    // A failed query gives an empty list, which is why the callers check the size before they
    // index into it.
    if (!MivoDataBase::LoadDBArray(MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), rows, true, false,
                                   MivoDataBase::ViewAtDate))
        return out;
    for (int r = 1; r <= rows.UBound(2); ++r) {
        QStringList cells;
        for (int c = 1; c <= rows.UBound(1); ++c) cells << rows(c, r);
        // Cells are joined by one blank, so an empty cell shows up as two blanks in a row in the
        // expected texts.
        out << cells.join(u' ');
    }
    return out;
}

class Store : public Testing::EngineTest {
protected:
    // A main sampling of two steps (5 and 8 samples) on three criteria, the
    // second yes/no, the third measured with a substituted tool; and a
    // preliminary step of 3 samples.
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        TextArray criteria = Criteria(3);
        // Any type other than "1" is handled as yes/no. Block type 3 instead of 2 shows that a
        // failed answer takes its code from its own criterion.
        criteria(CritType, 2) = QStringLiteral("2");
        criteria(CritBlockType, 2) = QStringLiteral("3");
        criteria(CritDefault, 2) = QStringLiteral("True");
        // Tool and substitute differ, so the stored key tells which of them was chosen; 9 is
        // expected.
        criteria(CritToolID, 3) = QStringLiteral("8");
        criteria(CritSubstituteID, 3) = QStringLiteral("9");
        criteria(CritSubstituted, 3) = QStringLiteral("True");
        main.SetInfo(AttributeInfo());
        main.SetSteps(Steps({{5, 4}, {8, 4}}));
        main.SetCriteria(criteria);
        main.BuildGrids();
        main.MoveStep(true);
        // The three values cover the upper limit itself, the smallest step above it used here, and
        // no value at all. The other cells are not touched and are expected to read back as the
        // default 5.
        main.SetCell(0, 1, 1, QStringLiteral("10"));
        main.SetCell(0, 2, 1, QStringLiteral("10.0001"));
        main.SetCell(0, 3, 1, QString());
        // A plain no and a missing answer, which must both be stored as "False"; the third sample
        // keeps its default of yes.
        main.SetCell(0, 1, 2, QStringLiteral("No"));
        main.SetCell(0, 2, 2, QString());
        // Moves on to the second step, so that the samples of both grids are stored.
        main.MoveStep(true);
        prelim.SetPreliminaryStep(true);
        prelim.SetSteps(Steps({{3, 1}}));
        prelim.SetCriteria(criteria);
        prelim.BuildGrids();
        prelim.MoveStep(true);
    }
    SamplingModel main, prelim;
};

TEST_P(Store, DecidedSamplingReadsBack)
{
    // The row counts below hold only if both steps have been reached, so the test stops here
    // otherwise.
    ASSERT_EQ(main.CurrentStep(), 1);
    QString samplingId;
    bool stored = false;
    ASSERT_TRUE(MivoDataBase::RunDBAction(
        MivoDataBase::MainIndex,
        [&] {
            SamplingStore store(main, 1, &MivoCommon::MaterialTypeOf(1));
            stored = store.StoreData(QStringLiteral("7"), true, samplingId);
            // Has to follow StoreData, which fills samplingId. The return value is not kept; the
            // preliminary rows are checked through what is read back.
            SamplingStore(prelim, 1, &MivoCommon::MaterialTypeOf(1))
                .StorePreliminaryData(QStringLiteral("7"), samplingId);
        },
        false));
    ASSERT_TRUE(stored);
    ASSERT_FALSE(samplingId.isEmpty());

    StoredSetup setup;
    ASSERT_TRUE(LoadStoredSetup(1, QStringLiteral("7"), setup));
    ASSERT_TRUE(setup.found);
    EXPECT_EQ(setup.samplingId, samplingId);
    EXPECT_EQ(setup.testType, 3);
    EXPECT_EQ(setup.header.value("AttributeCodeLetter"), QStringLiteral("C"));
    EXPECT_EQ(setup.header.value("AttributeInspection"), QStringLiteral("2"));
    EXPECT_EQ(setup.header.value("OrganizationDepend"), QStringLiteral("3"));
    EXPECT_EQ(setup.header.value("VariableCodeLetter"), QStringLiteral("A")) << "default of another test type";
    EXPECT_EQ(setup.header.value("ZeroAQLFactor"), QStringLiteral("0.65"));
    ASSERT_EQ(setup.stepRows.size(), 2);
    // The columns are order, sample size, cumulative size, subgroup size, subgroup number,
    // acceptance and rejection; 13 is 5 + 8.
    EXPECT_EQ(setup.stepRows[1].join(u' '), QStringLiteral("2 8 13 8 1 0 4"));
    ASSERT_EQ(setup.preliminaryRows.size(), 1);
    EXPECT_EQ(setup.preliminarySteps(StepSampleSize, 1), QStringLiteral("3"));
    EXPECT_EQ(setup.steps(StepLotSizeFrom, 1), QStringLiteral("101")) << "lot sizes rounded to whole numbers";

    const QStringList tables = {QStringLiteral("ArticleIncomeData")};
    const QStringList data =
        Rows(QStringLiteral("SELECT ControlStepNumber, StepNumber, OrderRow, CriteriaID1, CurrentValue1, "
                            "CriteriaBlockType1, YesNoValue2, CriteriaBlockType2, CriteriaID4, YesNoValue4, "
                            "CriteriaBlockType4 FROM ArticleIncomeData WHERE MaterialIncomeID = 7 "
                            "ORDER BY ControlStepNumber DESC, OrderRow"),
             tables);
    // 13 main samples and 3 preliminary ones. The descending sort puts control step 2, the main
    // sampling, first, so indexes 0 to 12 are main and 13 to 15 preliminary.
    ASSERT_EQ(data.size(), 16);
    EXPECT_EQ(data[0], QStringLiteral("2 1 1 41 10 1 False 3 0 False 0"));
    EXPECT_EQ(data[1], QStringLiteral("2 1 2 41 10.0001 2 False 3 0 False 0")) << "0.0001 above, an empty answer";
    EXPECT_EQ(data[2], QStringLiteral("2 1 3 41  2 True 1 0 False 0")) << "an empty value";
    EXPECT_EQ(data[5], QStringLiteral("2 2 6 41 5 1 True 1 0 False 0"));
    EXPECT_EQ(data[12], QStringLiteral("2 2 13 41 5 1 True 1 0 False 0"));
    // The order number is back at 1 for the preliminary step, because it was written by a store of
    // its own.
    EXPECT_EQ(data[13], QStringLiteral("1 1 1 41 5 1 True 1 0 False 0"));
    EXPECT_EQ(data[15].left(6), QStringLiteral("1 1 3 "));

    // The third criterion of each control step ends in 9, the substitute, where the others keep
    // tool 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ControlStepNumber, CriteriaID, CriteriaType, TestCriteriaBlockType, "
                                  "ToolProductionID FROM ArticleIncomeCriteria WHERE MaterialIncomeID = 7 "
                                  "ORDER BY ControlStepNumber DESC, ObjectID"),
                   {QStringLiteral("ArticleIncomeCriteria")}),
              QStringList({"2 41 1 2 0", "2 42 2 3 0", "2 43 1 2 9", "1 41 1 2 0", "1 42 2 3 0", "1 43 1 2 9"}));
}

TEST_P(Store, StepsBeyondTheCurrentOneAndTheProductLotTables)
{
    // Goes back to the first step, which leaves only its 5 samples to store although the second
    // grid exists.
    main.MoveStep(false);
    QString samplingId = QStringLiteral("unchanged");
    ASSERT_TRUE(MivoDataBase::RunDBAction(
        MivoDataBase::MainIndex,
        [&] {
            SamplingStore(main, 8, &MivoCommon::MaterialTypeOf(8)).StoreData(QStringLiteral("7"), false, samplingId);
        },
        false));
    // The header is written even when the steps are left out, so the caller still receives a new
    // key.
    EXPECT_NE(samplingId, QStringLiteral("unchanged"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM ProductLotData"), {QStringLiteral("ProductLotData")}),
              QStringLiteral("5"))
        << "only the grids up to the current step";
    EXPECT_EQ(
        One(QStringLiteral("SELECT COUNT(*) FROM ProductLotSamplingStep"), {QStringLiteral("ProductLotSamplingStep")}),
        QStringLiteral("0"))
        << "no steps without the data-entry page";
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM ProductLotSampling WHERE ProductLotControlID = 7 AND "
                                 "MaterialType = 8"),
                  {QStringLiteral("ProductLotSampling")}),
              QStringLiteral("1"));
    StoredSetup setup;
    // The income key is the same, but type 1 must not find a sampling that was stored for type 8.
    ASSERT_TRUE(LoadStoredSetup(1, QStringLiteral("7"), setup));
    EXPECT_FALSE(setup.found) << "another material type";
}

TEST_P(Store, NothingWithoutAMaterialType)
{
    QString samplingId = QStringLiteral("3");
    bool stored = false;
    // The empty braces stand for a null type pointer. Having nothing to store counts as success,
    // so the action commits and the key keeps its old value.
    ASSERT_TRUE(MivoDataBase::RunDBAction(
        MivoDataBase::MainIndex, [&] { stored = SamplingStore(main, 0, {}).StoreData("7", true, samplingId); }, false));
    EXPECT_TRUE(stored);
    EXPECT_EQ(samplingId, QStringLiteral("3"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM MaterialSampling"), {QStringLiteral("MaterialSampling")}),
              QStringLiteral("0"));
}

// A writer that cannot store its part fails the whole action: nothing of
// the inspection is committed without its measurements.
TEST_P(Store, AFailingWriterRollsTheActionBack)
{
    struct Case {
        const char *name;
        int criteria;
        const char *incomeId;
    };
    // The first case has more criteria than a data record has slots; the other two have keys that
    // cannot be used as a whole number.
    const Case cases[] = {
        {"21 criteria", 21, "7"}, {"an empty income key", 3, ""}, {"a key that is no number", 3, "7 OR 1=1"}};
    for (const Case &c : cases) {
        main.SetCriteria(Criteria(c.criteria));
        main.BuildGrids();
        main.MoveStep(true);
        QString samplingId;
        // Starts as true, so the check for false below proves that StoreData itself reported the
        // failure.
        bool stored = true;
        EXPECT_FALSE(MivoDataBase::RunDBAction(
            MivoDataBase::MainIndex,
            [&] {
                stored = SamplingStore(main, 1, &MivoCommon::MaterialTypeOf(1))
                             .StoreData(QString::fromLatin1(c.incomeId), true, samplingId);
            },
            false))
            << c.name;
        EXPECT_FALSE(stored) << c.name;
        // All four tables are checked, since a part written before the failing one must be gone
        // too.
        for (const char *table :
             {"MaterialSampling", "MaterialSamplingStep", "ArticleIncomeCriteria", "ArticleIncomeData"})
            EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)),
                          {QString::fromLatin1(table)}),
                      QStringLiteral("0"))
                << c.name << " " << table;
    }
}

// TEST_P only defines the tests; without an instantiation such as this one none of them would run.
PELVARINE_BOTH_ENGINES(Store);

} // namespace
