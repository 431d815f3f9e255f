/*
 * Saves accepted inspections through IncomeDoAction against a real database and compares the rows
 * left behind, on either of two engines. A test inserts a depot row, takes an inspection input
 * whose figures match that row, changes what it is about, saves it, and reads the stored rows back
 * as text joined with bars. The depot row's counters in the input are what the inspector read
 * earlier, so the save goes through only while the row still holds them. For that reason most
 * loops take a fresh depot row for each case. Further tests let two savers compete for one row, by
 * threads or by worker processes, and a last one runs the checks made before the save.
 */
#include "incoming/save/IncomeSave.h"

#include "common/MaterialType.h"
#include "database/FieldText.h"
#include "database/Connections.h"
#include "database/VersionedWrites.h"
#include "platform/SessionCounts.h"
#include "sampling_controls/SamplingStore.h"
#include "shell/records/Rights.h"
#include "testing/LocalNumbers.h"
#include "testing/ScopedLocale.h"
#include "testing/ChangedElsewhere.h"
#include "testing/TableFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <limits>
#include <thread>

using namespace MivoIncoming;

namespace {

// The end date that marks a current record: current() selects rows ending on it or later. Start
// doubles as the depot row's first store date, which storeDateChanged() compares against.
const QString Open = QStringLiteral("9999-12-31 23:59:59");
const QString Start = QStringLiteral("2020-01-01 00:00:00");

// Builds a lot as the row of texts that the lot page hands over. Apart from key, quantity,
// isolation and bar code the cells are fixed, and the expected store rows repeat them: parent 81
// of type 8, warehouse 91, period 6 with unit 2. Without a bar code the lot gets "B" and its key,
// so lot 3 is found again as B3.
QStringList Lot(int key, const QString &quantity, bool isolated, const QString &barcode = QString())
{
    QStringList lot(LotColumns);
    lot[LotParentNumber] = QStringLiteral("P-1");
    lot[LotParentID] = QStringLiteral("81");
    lot[LotKey] = QString::number(key);
    lot[LotParentType] = QStringLiteral("8");
    lot[LotWarehouseID] = QStringLiteral("91");
    lot[LotIsolator] = isolated ? QStringLiteral("True") : QStringLiteral("False");
    lot[LotDate] = QStringLiteral("2027-06-30 00:00:00");
    lot[LotPeriod] = QStringLiteral("6");
    lot[LotPeriodUnit] = QStringLiteral("2");
    lot[LotQuantity] = quantity;
    lot[LotBarcode] = barcode.isEmpty() ? QStringLiteral("B%1").arg(key) : barcode;
    return lot;
}

// A value of the lot: list row (1), range (2) or text (3).
QStringList Value(int lot, int type, const QString &a, const QString &b, const QString &shown)
{
    // The keys are derived from the type so that a stored row shows which value went into it: type
    // 1 gives row 11 and condition 21, type 3 gives 13 and 23. The lot key ties the value to a
    // lot, and it is the text of that lot's LotKey cell.
    QStringList v(InfoColumns);
    v[InfoConditionName] = QStringLiteral("Condition");
    v[InfoExtraInfoID] = QStringLiteral("5");
    v[InfoLotKey] = QString::number(lot);
    v[InfoExtraInfoRowID] = QString::number(10 + type);
    v[InfoConditionID] = QString::number(20 + type);
    v[InfoConditionType] = QString::number(type);
    v[InfoRowOrFrom] = a;
    v[InfoPercentOrTo] = b;
    v[InfoValue] = shown;
    return v;
}

// Makes an evaluation row whose numbers all come from the row number, so that a swapped column
// shows. Evaluation(3, "2") is stored as 103|53|30|1|2: criterion row 103, percent 53, evaluated
// percent 30, block type 1, position type 2.
IncomeEvaluationRow Evaluation(int row, const QString &position)
{
    return {QString::number(100 + row), QStringLiteral("1"), position, QString::number(10 * row),
            QString::number(50 + row)};
}

// A decided attribute sampling of one step of two samples and one
// criterion (or of `stepCount` steps and `criterionCount` criteria), as the
// wizard reads it from its control; planless: without a plan, which cannot
// be stored.
MivoSamplingControls::SamplingRows Sampling(bool planless = false, int stepCount = 1, int criterionCount = 1)
{
    using namespace MivoSamplingControls;
    // The model is filled in the order info, steps, criteria; then the grids are built and the
    // model is moved on a step before the store reads its rows. The rows are taken out by value,
    // so the model may end with this function.
    SamplingModel model;
    TextList info(InfoLastSlot);
    info[InfoTestType] = QStringLiteral("3");
    model.SetInfo(info);
    TextArray steps(StepLastColumn, stepCount);
    for (int i = 1; i <= stepCount; ++i) {
        steps(StepNumberColumn, i) = QString::number(i);
        steps(StepSampleSize, i) = steps(StepSubGroupSize, i) = QStringLiteral("2");
        // The cumulative size grows by the two samples of each step: step 1 has 2, step 4 has 8.
        steps(StepCumulativeSize, i) = QString::number(2 * i);
        steps(StepSubGroups, i) = QStringLiteral("1");
        steps(StepAcceptance, i) = QStringLiteral("0");
        steps(StepRejection, i) = QStringLiteral("1");
    }
    model.SetSteps(steps);
    TextArray criteria(CritLastColumn, criterionCount);
    for (int c = 1; c <= criterionCount; ++c) {
        criteria(CritObjectID, c) = QString::number(40 + c);
        criteria(CritNumber, c) = QString::number(c);
        criteria(CritName, c) = c == 1 ? QStringLiteral("Width") : QStringLiteral("Criterion %1").arg(c);
        criteria(CritType, c) = QStringLiteral("1");
        criteria(CritValueFrom, c) = QStringLiteral("0");
        criteria(CritValueTo, c) = QStringLiteral("10");
        criteria(CritBlockType, c) = QStringLiteral("2");
        criteria(CritToolID, c) = QStringLiteral("0");
        criteria(CritSubstituted, c) = QStringLiteral("False");
    }
    model.SetCriteria(criteria);
    model.BuildGrids();
    model.MoveStep(true);
    SamplingRows rows = SamplingStore(model, 1, &MivoCommon::MaterialTypeOf(1)).Rows();
    // Both the flag and the emptied header mark the sampling as one without a plan.
    // AnyFailureLeavesNothingStored uses it to make the save fail over its sampling.
    if (planless) {
        rows.planMissing = true;
        rows.header.clear();
    }
    return rows;
}

// Fixture that gives each test one supplier link and one manufacturer link of material 11, both
// unlocked with the value 2, and the right to run the inspection. Depot rows are not inserted
// here: a test calls depot() for each row it needs and passes the same key to input(), whose other
// keys refer to the links made in SetUp.
class IncomeSave : public Testing::TableTest {
protected:
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // A fatal failure in the base class's SetUp only leaves that function, so it has to be
        // asked for here. Without this the inserts below would run against a database that was not
        // set up.
        if (HasFatalFailure()) return;
        // Keys 51 and 61 are the link keys that input() carries. The last value is the lock: 2 is
        // unlocked, and a lock asked for by a final inspection turns it into 1 in a new version of
        // the row.
        insertRow("MaterialSupplier", 51, Start, Open, "MaterialID, MaterialType, SupplierID, SupplierLocked",
                  {11, 1, 31, 2});
        insertRow("MaterialManufacturer", 61, Start, Open,
                  "MaterialID, MaterialType, ManufacturerID, ManufacturerLocked", {11, 1, 41, 2});
        // The inspector holds the right of the inspection's command.
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
    }
    void TearDown() override
    {
        // The check is set by a free function and is not a part of the fixture, so it is taken
        // back here; otherwise it would outlast the test that installed it.
        MivoForms::SetCommandRightCheck({});
        Testing::TableTest::TearDown();
    }

    // A depot row of 100 pieces, 100 of them still to inspect with the first test.
    void depot(int id, const QString &rest = QStringLiteral("100"), const QString &test = QStringLiteral("100"))
    {
        // Quantity and TotalQuantity stay 100 whatever rest is given. A save that takes pieces out
        // writes a new version whose Quantity is the signed change: 10 taken out of 100 reads
        // 90|-10|90. A Quantity of 100 in an expectation therefore means that no pieces were
        // taken.
        insertRow("Depot", id, Start, Open,
                  "InvoiceRowID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType, TotalQuantity, "
                  "RestQuantity, StoreDate, TestQuantity",
                  {7, 11, 1, 100, "2.5", 3, 100, rest, Start, test});
    }

    // An accepted inspection of 10 articles out of the depot row, the last
    // (single) test of the material, with two kept lots of 4 and 6.
    static IncomeSaveInput input(int depotId)
    {
        // Everything here agrees with depot() at its defaults and with the links of SetUp: a rest
        // and test quantity of 100, and lots of 4 and 6 that make up the accepted 10. A test that
        // changes one of these figures must change its partners too, or the save is refused for
        // another reason than the one under test. A depot key of 0 means an inspection without a
        // depot row.
        IncomeSaveInput in;
        IncomeContext &c = in.context;
        c.materialType = 1;
        c.materialId = QStringLiteral("11");
        c.invoiceId = QStringLiteral("21");
        c.supplierId = QStringLiteral("31");
        c.manufacturerId = QStringLiteral("41");
        c.supplierLinkId = QStringLiteral("51");
        c.manufacturerLinkId = QStringLiteral("61");
        c.depotId = QString::number(depotId);
        c.quantity = Currency::fromInt(10);
        c.depotRestQuantity = QStringLiteral("100");
        c.depotTestQuantity = QStringLiteral("100");
        c.pricePerUnit = QStringLiteral("2.5");
        c.unitType = QStringLiteral("3");
        c.testId = QStringLiteral("71");
        c.testRow = 1;
        c.testCount = 1;
        c.normalBlockType = QStringLiteral("2");
        // Steps decide which checks and writes apply. Step 12 is the lot page: with it visited in
        // a final inspection, the lots must add up to the accepted and rejected quantities. Step
        // 11 belongs to returned goods and asks for a person. Both are added or removed by tests
        // below.
        c.visitedSteps = {1, 2, 3, 4, 5, 7, 8, 9, 10, 12};
        in.lotNumber = QStringLiteral("L-1");
        in.lots = {Lot(1, QStringLiteral("4"), false), Lot(2, QStringLiteral("6"), false)};
        in.acceptedQuantity = QStringLiteral("10");
        in.rejectedQuantity = QStringLiteral("0");
        in.keptLotQuantity = QStringLiteral("10");
        in.isolatedLotQuantity = QStringLiteral("0");
        in.supplierBefore = {Evaluation(1, "1")};
        in.testType = 3;
        return in;
    }

    // The first row of the result, its columns joined with bars; an empty text when the query
    // gives no row, so a missing row fails a comparison instead of crashing.
    QString one(const QString &sql) { return rows(sql).value(0); }
    // The text starts at FROM and already holds the WHERE, so callers put their SELECT list before
    // it and go on with AND. Without it a query also sees the closed versions of a record.
    static QString current(const QString &table)
    {
        return QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ObjectEndDate >= '9999-12-31 23:59:59'");
    }
    // Counts every version, closed ones included. That is how the tests see an update: one depot
    // row that was saved against once counts 2.
    int count(const QString &table) { return one(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Every row an inspection may write, counted over all their tables.
    QString written()
    {
        // The order of the tables matters to the callers. Depot comes last, because the concurrent
        // tests replace just the last number by 2, and the returned goods test spells out all ten
        // numbers.
        QStringList counts;
        for (const char *table : {"ArticleIncome", "ArticleStore", "BlockDepot", "ArticleIncomeExtraInfo",
                                  "ArticleIncomeSupplierEvaluation", "ArticleIncomeManufacturerEvaluation",
                                  "BlockedRejectedStore", "MaterialSupplier", "MaterialManufacturer", "Depot"})
            counts << QString::number(count(QString::fromLatin1(table)));
        return counts.join(u' ');
    }
    // The three counters of the current version as rest|quantity|test quantity, the form used in
    // all expectations below.
    QString depotCounters(int id)
    {
        return one(QStringLiteral("SELECT RestQuantity, Quantity, TestQuantity") + current("Depot")
                   + QStringLiteral(" AND ObjectID = ") + QString::number(id));
    }
    bool storeDateChanged(int id)
    {
        return one(QStringLiteral("SELECT StoreDate") + current("Depot") + QStringLiteral(" AND ObjectID = ")
                   + QString::number(id))
               != Start;
    }
    // What the user was told can arrive as a message box or as an error report, so both are
    // joined. Tests that look for a text after an earlier message clear both lists first.
    QString shown() const
    {
        QStringList out;
        for (const auto &box : presenter->boxes) out << box.text;
        for (const auto &report : presenter->reports) out << report.text;
        return out.join(u'\n');
    }
};

TEST_P(IncomeSave, DepotCountersFollowTheTestOfTheList)
{
    struct Case {
        const char *name;
        int testRow, testCount, blockType;
        const char *depotAfter; // RestQuantity|Quantity|TestQuantity
        bool storeDate;
        int storeRows;
        const char *finished;
    };
    // The inspections take 10 out of 100. The first test of a list lowers the test quantity (100
    // to 90) and the last one the rest (100 to 90, with a change of -10), a single test does both,
    // and a middle one touches neither. Block types 2 and 5 end the inspection at the first of two
    // tests, so these rows look like a single test. An empty list counts as final too.
    const Case cases[] = {
        {"first of two tests", 1, 2, 0, "100|100|90", false, 0, "False"},
        {"last of two tests", 2, 2, 0, "90|-10|100", true, 2, "True"},
        {"middle of three tests", 2, 3, 0, "100|100|100", false, 0, "False"},
        {"single test", 1, 1, 0, "90|-10|90", true, 2, "True"},
        {"first test blocked", 1, 2, 2, "90|-10|90", true, 2, "True"},
        {"first test stopped", 1, 2, 5, "90|-10|90", true, 2, "True"},
        {"empty test list", 0, 0, 0, "90|-10|90", true, 2, "True"},
    };
    int depotId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a new depot row, since input() claims to have read 100 and a row already
        // lowered by the case before would refuse it.
        depot(++depotId);
        IncomeSaveInput in = input(depotId);
        in.context.testRow = c.testRow;
        in.context.testCount = c.testCount;
        in.context.blockType = c.blockType;
        // Asked for in every case, also in those that are not final. After the first final case
        // the link is already locked, and the later saves have to succeed all the same.
        in.lockSupplier = true;
        QString incomeId;
        ASSERT_TRUE(IncomeDoAction(in, &incomeId)) << shown().toStdString();
        ASSERT_FALSE(incomeId.isEmpty());
        EXPECT_EQ(depotCounters(depotId), QString::fromLatin1(c.depotAfter));
        EXPECT_EQ(storeDateChanged(depotId), c.storeDate);
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ArticleStore WHERE MaterialIncomeID = ") + incomeId),
                  QString::number(c.storeRows));
        EXPECT_EQ(
            one(QStringLiteral("SELECT Finished, DepotID, BlockType FROM ArticleIncome WHERE ObjectID = ") + incomeId),
            QStringLiteral("%1|%2|%3").arg(c.finished).arg(depotId).arg(c.blockType));
        // The evaluation row is written for each test of the list, final or not, unlike the store
        // rows, which appear only with a final one.
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ArticleIncomeSupplierEvaluation WHERE MaterialIncomeID = ")
                      + incomeId),
                  QStringLiteral("1"));
    }
    // Locks only from final inspections; the lock is a new version of the link row.
    EXPECT_EQ(one(QStringLiteral("SELECT SupplierLocked") + current("MaterialSupplier")), QStringLiteral("1"));
    // No case asked for the manufacturer's lock, so it stays at 2 next to the locked supplier.
    EXPECT_EQ(one(QStringLiteral("SELECT ManufacturerLocked") + current("MaterialManufacturer")), QStringLiteral("2"));
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_P(IncomeSave, WithoutDepotRowNothingIsCountedAndNonFinalLocksNothing)
{
    depot(1);
    // Depot row 1 exists, but the inspection names row 0. The row must keep its counters and its
    // single version, and the income is stored with depot 0.
    IncomeSaveInput in = input(0);
    in.context.testCount = 2;
    in.lockSupplier = true;
    in.lockManufacturer = true;
    QString incomeId;
    ASSERT_TRUE(IncomeDoAction(in, &incomeId));
    EXPECT_EQ(depotCounters(1), QStringLiteral("100|100|100"));
    EXPECT_EQ(count("Depot"), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT DepotID, Finished") + current("ArticleIncome")), QStringLiteral("0|False"));
    // Read without the filter for current rows: a single value of 2 proves that no second version
    // was written, although both locks were asked for. The first of two tests is not final, and
    // only a final one locks.
    EXPECT_EQ(rows(QStringLiteral("SELECT SupplierLocked FROM MaterialSupplier")), QStringList({"2"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ManufacturerLocked FROM MaterialManufacturer")), QStringList({"2"}));
}

// A final inspection as a German inspector makes it: 10,5 out of a depot
// row, or 10 out of a row whose rest is 100,5, the lots typed in the lot
// dialog as the inspector types them and the depot's counters as the wizard
// read them. Checked and saved, it takes out of the depot row what the same
// inspection takes under C.
TEST_P(IncomeSave, AFinalInspectionOfAPartQuantityIsSavedAlikeInGermanAndInC)
{
    const struct {
        const char *name, *quantity, *rest, *firstLot, *secondLot, *left;
    } cases[] = {
        {"10.5 of 100", "10.5", "100", "4", "6.5", "89.5"},
        {"10 of 100.5", "10", "100.5", "4", "6", "90.5"},
        {"2.5 of 12.5", "2.5", "12.5", "0.5", "2", "10"},
    };
    int depotId = 0;
    for (const auto &c : cases)
        for (const QLocale &locale : {QLocale::c(), QLocale(QStringLiteral("de_DE"))}) {
            SCOPED_TRACE(c.name + (" " + locale.name()).toStdString());
            QString stored;
            {
                // The locale covers reading the row, the checks and the save, the steps that turn
                // numbers into text and back. It ends with this block, before the stored figures
                // are compared, so both locales are held against the same expectation.
                const Testing::ScopedLocale scoped(locale);
                depot(++depotId, QString::fromLatin1(c.rest), QString::fromLatin1(c.rest));
                IncomeSaveInput in = input(depotId);
                ASSERT_TRUE(Currency::parse(QString::fromLatin1(c.quantity), in.context.quantity));
                // The depot's counters as the wizard read them from the row.
                in.context.depotRestQuantity = one(QStringLiteral("SELECT RestQuantity") + current("Depot")
                                                   + QStringLiteral(" AND ObjectID = ") + in.context.depotId);
                in.context.depotTestQuantity = in.context.depotRestQuantity;
                ASSERT_EQ(in.context.depotRestQuantity, QString::fromLatin1(c.rest));
                // The lots as the lot page hands them: canonical.
                in.lots = {Lot(1, QString::fromLatin1(c.firstLot), false),
                           Lot(2, QString::fromLatin1(c.secondLot), false)};
                // The sampling's figures as the wizard hands them.
                in.acceptedQuantity = QString::fromLatin1(c.quantity);
                // This call also counts the lots again and writes the sum into the input. With
                // 10.5 taken, the kept quantity is still the 10 from input() until then, and
                // becomes 4 + 6.5 = 10.5 here.
                EXPECT_TRUE(IncomeDataFindings(in).isEmpty()) << IncomeDataFindings(in).join(u',').toStdString();
                EXPECT_EQ(IncomeQuantityFindings(in.context), QStringList());
                presenter->boxes.clear();
                ASSERT_TRUE(CheckIncomeData(in)) << shown().toStdString();
                QString incomeId;
                ASSERT_TRUE(IncomeDoAction(in, &incomeId)) << shown().toStdString();
            }
            stored = depotCounters(depotId);
            // For 10.5 of 100 this reads 89.5|-10.5|89.5. As a single test the inspection lowers
            // the rest and the test quantity alike, so the same figure stands at both ends.
            EXPECT_EQ(stored, QString::fromLatin1(c.left) + "|-" + c.quantity + "|" + c.left);
            EXPECT_EQ(rows(QStringLiteral("SELECT Quantity") + current("ArticleStore")
                           + QStringLiteral(" AND DepotID = ") + QString::number(depotId)
                           + QStringLiteral(" ORDER BY ObjectID")),
                      QStringList({c.firstLot, c.secondLot}));
        }
}

// A depot row with a fractional rest (12.5 pieces left) refuses an
// inspection of more than it holds on a desktop with a decimal comma as
// under C, naming the rest, and nothing is stored; all of it passes the
// check. The rest is the value the wizard read from the row.
TEST_P(IncomeSave, TakingMoreThanAFractionalRestIsRefusedOnEveryDesktop)
{
    int depotId = 0;
    for (const char *name : {"C", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(name);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(name))};
        depot(++depotId, QStringLiteral("12.5"), QStringLiteral("12.5"));
        IncomeSaveInput in = input(depotId);
        in.context.depotRestQuantity = one(QStringLiteral("SELECT RestQuantity") + current("Depot")
                                           + QStringLiteral(" AND ObjectID = ") + in.context.depotId);
        in.context.depotTestQuantity = in.context.depotRestQuantity;
        ASSERT_EQ(in.context.depotRestQuantity, QStringLiteral("12.5"));
        // The limit itself is allowed: 12.5 out of 12.5 gives no finding, and only more than the
        // rest does.
        in.context.quantity = Currency::fromDouble(12.5);
        EXPECT_EQ(IncomeQuantityFindings(in.context), QStringList()) << "the whole rest";
        in.context.quantity = Currency::fromInt(13);
        // The lots are raised to 4 + 9 = 13 along with the accepted quantity, so that they add up
        // and the refusal can come only from the rest of 12.5.
        in.lots = {Lot(1, QStringLiteral("4"), false), Lot(2, QStringLiteral("9"), false)};
        in.acceptedQuantity = QStringLiteral("13");
        EXPECT_EQ(IncomeQuantityFindings(in.context), QStringList{"QuantityGreaterThanRest"});
        const QString before = written();
        presenter->boxes.clear();
        presenter->reports.clear();
        // Set to a text beforehand so that the check below proves that a failed save empties the
        // key and does not merely leave it alone.
        QString incomeId = QStringLiteral("unset");
        EXPECT_FALSE(IncomeDoAction(in, &incomeId));
        EXPECT_TRUE(incomeId.isEmpty());
        EXPECT_FALSE(shown().isEmpty()) << "the person is told";
        EXPECT_EQ(written(), before) << "nothing stored";
        const Testing::ScopedLocale read{QLocale::c()};
        // The Quantity of 100 is that of the row as inserted; a saved inspection would have left
        // -13 there.
        EXPECT_EQ(depotCounters(depotId), QStringLiteral("12.5|100|12.5"));
    }
}

TEST_P(IncomeSave, IncomeRecordAndEvaluationGroups)
{
    depot(1);
    IncomeSaveInput in = input(1);
    // Missing or unreadable figures are stored as 0: no manufacturer gives ManufacturerID 0, the
    // empty accepted quantity and the "x" give acceptance and rejection numbers of 0, and the
    // empty isolated sum gives 0. The kept quantity of 9.5 appears twice in the row, as
    // OutgoingQuantity and as QuantityStore.
    in.context.manufacturerId.clear();
    in.context.blockText = QStringLiteral("Scratches");
    in.acceptedQuantity.clear();
    in.rejectedQuantity = QStringLiteral("x");
    in.keptLotQuantity = QStringLiteral("9.5");
    in.isolatedLotQuantity.clear();
    in.supplierBefore = {Evaluation(1, "1"), Evaluation(2, "1")};
    in.supplierAfter = {Evaluation(3, "2"), Evaluation(4, "2"), Evaluation(5, "2")};
    in.manufacturerBefore.clear();
    in.manufacturerAfter = {Evaluation(6, "2")};
    in.sampling = Sampling();
    // Saved without the lot page (whose sums the save checks), as written.
    in.context.visitedSteps.removeAll(12);
    QString incomeId;
    ASSERT_TRUE(IncomeDoAction(in, &incomeId));
    // The sampling under the new income, its steps too (the data-entry step was passed).
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(1);
    const QString samplingId =
        one(QStringLiteral("SELECT ObjectID FROM ") + type.samplingTable + QStringLiteral(" WHERE ")
            + type.samplingLinkColumn + QStringLiteral(" = ") + incomeId);
    ASSERT_FALSE(samplingId.isEmpty());
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ") + type.samplingStepTable + QStringLiteral(" WHERE ")
                  + type.samplingStepLinkColumn + QStringLiteral(" = ") + samplingId),
              QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ") + type.criteriaTable + QStringLiteral(" WHERE ")
                  + type.samplingLinkColumn + QStringLiteral(" = ") + incomeId),
              QStringLiteral("1"));
    // Two rows, as many as a step has samples. The number does not grow with the criteria or the
    // planned steps: the key test below again finds two with four steps and six criteria.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM ") + type.dataTable + QStringLiteral(" WHERE ")
                  + type.samplingLinkColumn + QStringLiteral(" = ") + incomeId),
              QStringLiteral("2"));
    EXPECT_EQ(one(QStringLiteral("SELECT MaterialID, MaterialType, SupplierID, ManufacturerID, InvoiceID, TestID, "
                                 "Quantity, DepotID, BlockType, BlockText, IncomeStatus, OutgoingQuantity, Finished, "
                                 "TestType, AcceptanceNumber, RejectionNumber, QuantityStore, QuantityIsolator")
                  + current("ArticleIncome")),
              QStringLiteral("11|1|31|0|21|71|10|1|0|Scratches|1|9.5|True|3|0|0|9.5|0"));
    EXPECT_EQ(one(QStringLiteral("SELECT IncomeDate") + current("ArticleIncome")),
              one(QStringLiteral("SELECT ObjectDate") + current("ArticleIncome")))
        << "dated by the action";

    QStringList groups;
    // An evaluation row holds ten groups of five columns, and the rows before and after the
    // inspection share them in that order. Two and three rows fill groups 1 to 5, and the other
    // five groups read 0 in all their 25 columns.
    for (int g = 1; g <= 10; ++g)
        groups << QStringLiteral("SupplierCriteriaRowID%1, CriteriaPercent%1, CriteriaEvaliationPercent%1, "
                                 "BlockType%1, VisiblePositionType%1")
                      .arg(g);
    EXPECT_EQ(rows(QStringLiteral("SELECT MaterialIncomeID, ") + groups.join(QStringLiteral(", "))
                   + current("ArticleIncomeSupplierEvaluation")),
              QStringList({incomeId
                           + QStringLiteral("|101|51|10|1|1|102|52|20|1|1|103|53|30|1|2|104|54|40|1|2|105|55|"
                                            "50|1|2|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0")}));
    EXPECT_EQ(count("ArticleIncomeManufacturerEvaluation"), 0) << "the after grid alone writes no row";
}

// The keys of every record a save inserts are reserved together: the
// sampling's steps and criteria, inserted one by one, take consecutive keys
// after their tables' largest, and on the server more of them cost no more
// round trips. (The fewest of two saves each: a save at the turn of a
// second reads the server's clock, a round trip more.)
TEST_P(IncomeSave, KeysOfAllRecordsAreReservedTogether)
{
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(1);
    const auto keys = [&](const QString &table, const QString &link, const QString &id) {
        return rows(QStringLiteral("SELECT ObjectID FROM ") + table + QStringLiteral(" WHERE ") + link
                    + QStringLiteral(" = ") + id + QStringLiteral(" ORDER BY ObjectID"));
    };
    // Saves one inspection with a sampling of the given size and lowers trips to the round trips
    // it took, if that is fewer than before. The depot row is inserted before the count starts, so
    // it is not part of it.
    const auto run = [&](int depotId, int stepCount, int criterionCount, quint64 &trips) {
        depot(depotId);
        IncomeSaveInput in = input(depotId);
        in.sampling = Sampling(false, stepCount, criterionCount);
        // Holding the main connection over the whole save keeps the counter before and after it on
        // one session, so their difference is the cost of this save.
        MivoDataBase::ConnectionUse held(MivoDataBase::MainIndex);
        Db::SessionCounts *counts = held.ok() ? Db::SessionCountsOf(*held.connection()) : nullptr;
        const quint64 before = counts ? counts->roundTrips() : 0;
        QString incomeId;
        EXPECT_TRUE(IncomeDoAction(in, &incomeId));
        if (counts) trips = std::min(trips, counts->roundTrips() - before);
        return incomeId;
    };
    quint64 few = std::numeric_limits<quint64>::max(), many = few;
    run(1, 1, 1, few);
    run(2, 1, 1, few);
    QString incomeId;
    // Two saves again, with four steps and six criteria each. The keys checked below are those of
    // the second one, since incomeId is overwritten.
    for (int depotId : {3, 4}) incomeId = run(depotId, 4, 6, many);
    ASSERT_FALSE(incomeId.isEmpty());
    // Only the server is held to this comparison. Five more criteria and three more steps may not
    // add a single round trip, which would fail if keys were fetched table by table as the rows
    // are written.
    if (GetParam() == Db::Engine::Postgres) { EXPECT_LE(many, few); }

    const QString samplingId =
        one(QStringLiteral("SELECT ObjectID FROM ") + type.samplingTable + QStringLiteral(" WHERE ")
            + type.samplingLinkColumn + QStringLiteral(" = ") + incomeId);
    // Before the last save: 1 + 1 + 4 steps, 1 + 1 + 6 criteria.
    EXPECT_EQ(keys(type.samplingStepTable, type.samplingStepLinkColumn, samplingId),
              QStringList({"7", "8", "9", "10"}));
    EXPECT_EQ(keys(type.criteriaTable, type.samplingLinkColumn, incomeId),
              QStringList({"9", "10", "11", "12", "13", "14"}));
    // The three saves before this one wrote two values each, 6 in all, so the last one takes keys
    // 7 and 8.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), MIN(ObjectID), MAX(ObjectID) FROM ") + type.dataTable
                   + QStringLiteral(" WHERE ") + type.samplingLinkColumn + QStringLiteral(" = ") + incomeId),
              QStringList({"2|7|8"}));
}

// The reservation counts the records the writes insert, table by table: a
// save with a sampling (its header, steps, criteria and values), both
// evaluations, kept and isolated lots and their extra information reserves
// exactly the keys its rows take. A count one short fails nothing: the
// table that runs short reserves more itself, and every row still gets a key
// of its own.
TEST_P(IncomeSave, TheKeysReservedAreTheRowsWrittenAndATableRunningShortReservesMore)
{
    const MivoCommon::MaterialTypeInfo &type = MivoCommon::MaterialTypeOf(1);
    // An input that writes to each table the reservation covers. The manufacturer's before row is
    // needed for its evaluation row, lot 2 is isolated for BlockDepot, and lots 1 and 2 have
    // values, which makes two extra information rows. Lot 3 has none and counts for nothing there.
    const auto full = [&](int depotId) {
        depot(depotId);
        IncomeSaveInput in = input(depotId);
        in.sampling = Sampling(false, 2, 3);
        in.manufacturerBefore = {Evaluation(2, "1")};
        in.lots = {Lot(1, "3", false), Lot(2, "2", true), Lot(3, "5", false)};
        in.context.visitedSteps.removeAll(12); // the lot sums are not checked
        in.extraInfo = {Value(1, 1, "301", "12.5", "Red"), Value(2, 3, "", "", "Dented")};
        return in;
    };
    // Takes the hook away however the test ends. A failed ASSERT returns early, and the hook
    // refers to local lists that would then be gone for the next save.
    struct Unhook {
        ~Unhook() { SetIncomeKeyReservationHook({}); }
    } unhook;
    QStringList tables;
    std::vector<int> counts;
    SetIncomeKeyReservationHook([&](QStringList &t, std::vector<int> &c) {
        tables = t;
        counts = c;
    });
    QString incomeId;
    ASSERT_TRUE(IncomeDoAction(full(1), &incomeId)) << shown().toStdString();
    // Ten tables that gain new records. Depot is not among them: its change is a new version of an
    // existing record and keeps that record's ObjectID, so it needs no new key.
    QStringList expected{type.incomeTable,
                         type.samplingTable,
                         type.samplingStepTable,
                         type.criteriaTable,
                         type.dataTable,
                         type.supplierEvaluationTable,
                         type.manufacturerEvaluationTable,
                         type.storeTable,
                         QStringLiteral("BlockDepot"),
                         type.extraInfoTable};
    QStringList reserved = tables;
    // The order in which the tables are reserved is not part of the promise, so both lists are
    // sorted before they are compared.
    expected.sort(Qt::CaseInsensitive);
    reserved.sort(Qt::CaseInsensitive);
    EXPECT_EQ(reserved, expected);
    ASSERT_EQ(counts.size(), static_cast<size_t>(tables.size()));
    // This was the first save, so the tables hold nothing but its rows and the plain count can be
    // compared with the reserved number.
    for (qsizetype t = 0; t < tables.size(); ++t)
        EXPECT_EQ(count(tables[t]), counts[static_cast<size_t>(t)]) << "rows written of " << tables[t].toStdString();

    // One key short, table by table.
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const QString table = tables[t];
        SCOPED_TRACE(table.toStdString());
        // The hook may change the counts before they are used, which is how the shortage is made.
        // A table with a single row is then reserved 0 keys, such as the income itself.
        SetIncomeKeyReservationHook([table](QStringList &names, std::vector<int> &c) {
            const qsizetype at = names.indexOf(table);
            if (at >= 0) c[static_cast<size_t>(at)] -= 1;
        });
        const int before = count(table);
        // Row 1 was used up by the save above, so the rounds take depot rows 2 and up. The same
        // input must add the same number of rows as the full reservation did.
        ASSERT_TRUE(IncomeDoAction(full(static_cast<int>(t) + 2), &incomeId)) << shown().toStdString();
        EXPECT_EQ(count(table), before + counts[static_cast<size_t>(t)]);
        // Saves from the earlier rounds are counted too, so a key handed out twice, within this
        // save or against an older one, makes the distinct count smaller.
        EXPECT_EQ(one(QStringLiteral("SELECT COUNT(DISTINCT ObjectID) FROM ") + table), QString::number(count(table)))
            << "a key of its own for every row";
    }
}

TEST_P(IncomeSave, LotsSplitBetweenStoreAndBlockDepotWithTheirExtraInformation)
{
    struct Case {
        const char *name;
        const char *normalBlockType;
        int blockType;
        int isolatedBlockType;
    };
    // The block type of an isolated lot depends on who blocks. For an accepted inspection it is 9,
    // or 10 when the test's normal block type is 3; when the user blocked the inspection, the lot
    // takes over that type, here 2.
    const Case cases[] = {
        {"accepted", "2", 0, 9},
        {"accepted, test blocks on a stop", "3", 0, 10},
        {"blocked by the user", "3", 2, 2},
    };
    int depotId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        depot(++depotId);
        IncomeSaveInput in = input(depotId);
        in.context.normalBlockType = QString::fromLatin1(c.normalBlockType);
        in.context.blockType = c.blockType;
        // The lots hold 3 + 2 + 5 + 1 = 11 pieces against 10 accepted, which the lot page's check
        // would refuse. Only lot 2 goes to BlockDepot; the other three are kept.
        in.lots = {Lot(1, "3", false), Lot(2, "2", true), Lot(3, "5", false), Lot(4, "1", false)};
        in.lots[3][LotIsolator] = QStringLiteral("maybe"); // no Boolean: kept
        in.context.visitedSteps.removeAll(12);             // the lot sums are not checked
        // The values are mixed across the lots on purpose: lot 1 has the first, third and fifth,
        // and they must end up in its groups 1 to 3 in that order. Type 4 is none of the three
        // kinds that Value() describes.
        in.extraInfo = {Value(1, 1, "301", "12.5", "Red"), Value(2, 3, "", "", "Dented"), Value(1, 3, "", "", "Dry"),
                        Value(3, 2, "1", "9", "4.25"), Value(1, 4, "x", "y", "z")};
        QString incomeId;
        ASSERT_TRUE(IncomeDoAction(in, &incomeId)) << shown().toStdString();
        const QString where = QStringLiteral(" AND MaterialIncomeID = ") + incomeId;
        const QStringList stored =
            rows(QStringLiteral("SELECT ObjectID, BarCode, TotalQuantity, RestQuantity, Quantity, LotNumber, DepotID, "
                                "PricePerUnit, UnitType, WarehouseID, ProductID, ProductType, ExpiryDate, EndStoreID")
                 + current("ArticleStore") + where + QStringLiteral(" ORDER BY ObjectID"));
        ASSERT_EQ(stored.size(), 3);
        // The new key is cut off, since it is not known beforehand. Total, rest and quantity all
        // start as the lot's 3 pieces, and the parent 81 of type 8 becomes the product and its
        // type.
        EXPECT_EQ(stored[0].section(u'|', 1),
                  QStringLiteral("B1|3|3|3|L-1|%1|2.5|3|91|81|8|2027-06-30 00:00:00|0").arg(depotId));
        EXPECT_EQ(stored[1].section(u'|', 1, 1), QStringLiteral("B3"));
        EXPECT_EQ(stored[2].section(u'|', 1, 1), QStringLiteral("B4"));
        const QStringList blocked =
            rows(QStringLiteral("SELECT ObjectID, BarCode, BlockType, MaterialType, TotalQuantity, RestQuantity, "
                                "Quantity, ParentID, ParentType, ExpiryDate, Period, PeriodUnitType, LotNumber")
                 + current("BlockDepot") + where);
        ASSERT_EQ(blocked.size(), 1);
        EXPECT_EQ(blocked[0].section(u'|', 1),
                  QStringLiteral("B2|%1|1|2|2|2|81|8|2027-06-30 00:00:00|6|2|L-1").arg(c.isolatedBlockType));

        const QStringList extra = rows(
            QStringLiteral("SELECT StoreType, StoreID, ExtraInfoID1, ExtraInfoRowID1, ConditionID1, ConditionType1, "
                           "ConditionRowID1, ConditionRowPercent1, ValueFrom1, ValueTo1, CurrentValue1, CurrentText1, "
                           "ConditionType2, CurrentText2, ConditionType3, ConditionRowID3, CurrentText3, "
                           "ConditionType4, ExtraInfoID10")
            + current("ArticleIncomeExtraInfo") + where + QStringLiteral(" ORDER BY StoreType, StoreID"));
        // Lots 1, 2 and 3 have values and lot 4 has none. StoreType is 2 for a kept lot and 3 for
        // an isolated one, and StoreID is the key of its row in ArticleStore or BlockDepot, so the
        // sort puts lot 2 last.
        ASSERT_EQ(extra.size(), 3) << "the lot without values has no row";
        const QString lot1 = stored[0].section(u'|', 0, 0);
        const QString lot3 = stored[1].section(u'|', 0, 0);
        const QString lot2 = blocked[0].section(u'|', 0, 0);
        // Which columns are filled follows the type. A list value keeps its row 301 and percent
        // 12.5 but not the shown "Red"; a text keeps only the text. Type 4 keeps its type and
        // drops x, y and z. The fourth group is empty.
        EXPECT_EQ(extra[0], QStringLiteral("2|%1|5|11|21|1|301|12.5|0|0|0||3|Dry|4|0||0|0").arg(lot1));
        // A range stores its limits 1 and 9 and the entered 4.25 as a number, with the text left
        // empty.
        EXPECT_EQ(extra[1], QStringLiteral("2|%1|5|12|22|2|0|0|1|9|4.25||0||0|0||0|0").arg(lot3));
        EXPECT_EQ(extra[2], QStringLiteral("3|%1|5|13|23|3|0|0|0|0|0|Dented|0||0|0||0|0").arg(lot2));
    }
}

TEST_P(IncomeSave, StoreColumnsOfToolsAndMachines)
{
    struct Case {
        int type;
        const char *store;
        const char *columns;
        const char *expected;
    };
    // The same lot cells land in different columns for each material type. The parent 81 is a
    // department, a machine or a product, and the date is a start date for tools but an expiry
    // date for the others. Period and parent type are stored only where the table has a column for
    // them.
    const Case cases[] = {
        {11, "ToolStore", "DepartmentID, StartDate, Period, PeriodType", "81|2027-06-30 00:00:00|6|2"},
        {5, "MachineStore", "DepartmentID, ExpiryDate", "81|2027-06-30 00:00:00"},
        {6, "MachineSparePartStore", "MachineID, ExpiryDate, Period, PeriodType", "81|2027-06-30 00:00:00|6|2"},
        {3, "ConsumableStore", "ProductID, ExpiryDate, ProductType", "81|2027-06-30 00:00:00|8"},
    };
    int depotId = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.store);
        depot(++depotId);
        IncomeSaveInput in = input(depotId);
        in.context.materialType = c.type;
        in.lots = {Lot(1, "4", false), Lot(2, "6", true)};
        // Lot 2 is isolated here, so the quantities are split 4 and 6 to match; step 12 is still
        // visited and the sums are checked.
        in.acceptedQuantity = QStringLiteral("4");
        in.rejectedQuantity = QStringLiteral("6");
        QString incomeId;
        ASSERT_TRUE(IncomeDoAction(in, &incomeId)) << shown().toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT ") + QString::fromLatin1(c.columns)
                       + current(QString::fromLatin1(c.store)) + QStringLiteral(" AND MaterialIncomeID = ") + incomeId),
                  QStringList({QString::fromLatin1(c.expected)}));
        // Isolated lots of all material types share BlockDepot, told apart by MaterialType. There
        // the date is an expiry date even for tools.
        EXPECT_EQ(rows(QStringLiteral("SELECT MaterialType, ExpiryDate, PeriodUnitType") + current("BlockDepot")
                       + QStringLiteral(" AND MaterialIncomeID = ") + incomeId + QStringLiteral(" AND MaterialType = ")
                       + QString::number(c.type)),
                  QStringList({QStringLiteral("%1|2027-06-30 00:00:00|2").arg(c.type)}));
    }
}

TEST_P(IncomeSave, ReturnedGoodsGoToTheRejectedStore)
{
    depot(1);
    IncomeSaveInput in = input(1);
    in.context.materialType = 8;
    in.context.testRow = 0;
    in.context.testCount = 0;
    // Step 11 takes the place of the lot page, so the lots may be empty, but a person has to be
    // given.
    in.context.visitedSteps = {1, 4, 11};
    in.lots.clear();
    in.personId = QStringLiteral("17");
    in.deliveryDate = QDate(2026, 12, 1);
    in.sampling = Sampling();
    QString incomeId = QStringLiteral("unset");
    ASSERT_TRUE(IncomeDoAction(in, &incomeId)) << shown().toStdString();
    // The save succeeds and yet hands back no key, because returned goods get no income record;
    // the text set before must be cleared.
    EXPECT_TRUE(incomeId.isEmpty());
    EXPECT_EQ(count(MivoCommon::MaterialTypeOf(1).samplingTable), 0) << "returned goods store no sampling";
    EXPECT_EQ(rows(QStringLiteral("SELECT Quantity, RestQuantity, TotalQuantity, PersonID, RejectedType, Remark, "
                                  "DepotID, ProductID, DeliveryDate")
                   + current("BlockedRejectedStore")),
              QStringList({"10|10|10|17|0||1|11|2026-12-01 00:00:00"}));
    // In the order of written(): nothing in the income, store, lot and evaluation tables although
    // the input holds a supplier evaluation, one rejected row, the two untouched links, and two
    // versions of the depot row.
    EXPECT_EQ(written(), QStringLiteral("0 0 0 0 0 0 1 1 1 2"));
    EXPECT_EQ(depotCounters(1), QStringLiteral("90|-10|90"));
}

TEST_P(IncomeSave, AnyFailureLeavesNothingStored)
{
    struct Case {
        const char *name;
        std::function<void(IncomeSaveInput &)> change;
        const char *shownText; // part of what the user is told
    };
    // The failures come at different points of the save: the comparison with the depot row, the
    // sampling, the lots' values and the evaluation. A depot key of 77 has no row at all, and that
    // is reported as a failed save and not as a change by someone else.
    const std::vector<Case> cases = {
        {"the depot row's rest changed since it was read",
         [](IncomeSaveInput &in) { in.context.depotRestQuantity = QStringLiteral("95"); }, "someone else"},
        {"the depot row's test quantity changed since it was read",
         [](IncomeSaveInput &in) { in.context.depotTestQuantity = QStringLiteral("95"); }, "someone else"},
        {"the first of two tests, the test quantity changed since it was read",
         [](IncomeSaveInput &in) {
             in.context.testCount = 2;
             in.context.depotTestQuantity = QStringLiteral("95");
         },
         "someone else"},
        {"the sampling could not be stored", [](IncomeSaveInput &in) { in.sampling = Sampling(true); },
         "could not be saved"},
        {"eleven extra-information values of one lot",
         [](IncomeSaveInput &in) {
             for (int i = 0; i < 11; ++i) in.extraInfo << Value(2, 3, "", "", QString::number(i));
         },
         "at most ten extra information values"},
        {"eleven evaluation criteria",
         [](IncomeSaveInput &in) {
             // Ten rows after the inspection join the one that input() has before it, making
             // eleven for the ten groups of an evaluation row.
             for (int i = 0; i < 10; ++i) in.supplierAfter << Evaluation(i, "2");
         },
         "could not be saved"},
        {"a depot row that is gone", [](IncomeSaveInput &in) { in.context.depotId = QStringLiteral("77"); },
         "could not be saved"},
    };
    depot(1);
    const QString before = written();
    // All cases use depot row 1 and are compared with the state before the first. This works only
    // because nothing is stored; a row left by one case would also fail the ones after it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        presenter->reports.clear();
        IncomeSaveInput in = input(1);
        // The isolated lot, the sampling and the lock give the save more tables to write to, so
        // that a partial rollback would show in the counts.
        in.lots << Lot(2, "1", true);
        in.context.visitedSteps.removeAll(12); // the lot sums are not checked
        in.sampling = Sampling();
        in.lockSupplier = true;
        // Applied last, so that a case can replace what was just set, as the one with the planless
        // sampling does.
        c.change(in);
        QString incomeId = QStringLiteral("unset");
        EXPECT_FALSE(IncomeDoAction(in, &incomeId));
        EXPECT_TRUE(incomeId.isEmpty());
        EXPECT_EQ(written(), before);
        EXPECT_EQ(depotCounters(1), QStringLiteral("100|100|100"));
        EXPECT_TRUE(shown().contains(QString::fromLatin1(c.shownText))) << shown().toStdString();
    }
}

TEST_P(IncomeSave, TwoInspectorsOfOneDepotRowOneIsRefused)
{
    depot(1);
    // Both read the depot row's rest of 100 in step 4; the first saves.
    ASSERT_TRUE(IncomeDoAction(input(1)));
    const QString after = written();
    EXPECT_EQ(depotCounters(1), QStringLiteral("90|-10|90"));
    // This input still claims a rest of 100 while the row is at 90, just as a second wizard opened
    // before the first save would.
    EXPECT_FALSE(IncomeDoAction(input(1)));
    EXPECT_EQ(written(), after);
    EXPECT_EQ(depotCounters(1), QStringLiteral("90|-10|90"));
    EXPECT_TRUE(shown().contains(QStringLiteral("someone else"))) << shown().toStdString();
}

// The first test of a list lowers only the depot row's test quantity: of two
// inspectors who both read it as 100, the second is refused instead of
// writing 90 over the first one's 90.
TEST_P(IncomeSave, TwoFirstTestsOfOneDepotRowOneIsRefused)
{
    depot(1);
    IncomeSaveInput in = input(1);
    in.context.testCount = 2;
    ASSERT_TRUE(IncomeDoAction(in)) << shown().toStdString();
    const QString after = written();
    EXPECT_EQ(depotCounters(1), QStringLiteral("100|100|90"));
    // The rest is still the 100 that was read, since a first test leaves it alone. Only the test
    // quantity, 90 instead of 100, can give the change away.
    EXPECT_FALSE(IncomeDoAction(in));
    EXPECT_EQ(written(), after);
    EXPECT_EQ(depotCounters(1), QStringLiteral("100|100|90"));
    EXPECT_TRUE(shown().contains(QStringLiteral("someone else"))) << shown().toStdString();
}

// On the server the second inspector's change of the depot row is under way
// on its own connection while this one saves: this save waits for it and is
// then refused, with nothing of it written.
TEST_P(IncomeSave, ConcurrentInspectorHoldingTheDepotRowWins)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    depot(1);
    const QString before = written();
    // Set by the other thread and read by this one. On a failed start failed is set before locked,
    // so the loop below ends and the test reports it instead of spinning forever.
    std::atomic<bool> locked{false}, failed{false};
    std::thread other([&] {
        // A connection of its own, because the row has to be held by another session than the one
        // the save uses.
        auto conn = install->connectMain();
        if (!conn->beginTransaction()) {
            failed = true;
            locked = true;
            return;
        }
        MivoDataBase::RecordVersion version;
        MivoDataBase::VersionRule rule;
        rule.useClock = true;
        if (MivoDataBase::LocateVersionOn(conn.get(), "Depot", 1, true, rule, version) != 0) failed = true;
        locked = true;
        // Held until this save waits for the depot row.
        if (!Testing::WaitForLockWaiters(*install)) failed = true;
        MivoCommon::TextArray fields(3, 2);
        fields(1, 1) = "RestQuantity";
        fields(2, 1) = "70";
        fields(1, 2) = "Quantity";
        fields(2, 2) = "-30";
        // Either way the transaction ends here, by commit or by rollback, so the save waiting for
        // the row is let go even when something went wrong.
        if (failed || MivoDataBase::WriteVersionOn(conn.get(), fields, "Depot", version) != 0 || !conn->commit()) {
            failed = true;
            conn->rollback();
        }
    });
    while (!locked) std::this_thread::yield();
    IncomeSaveInput in = input(1);
    in.extraInfo = {Value(1, 3, "", "", "Dry")};
    // The result is kept and not asserted at once: a return from the test before the join would
    // destroy a running thread, which ends the program.
    const bool saved = IncomeDoAction(in);
    other.join();
    ASSERT_FALSE(failed);
    EXPECT_FALSE(saved);
    // The other inspector changed only the rest and the quantity; the test quantity of 100 is
    // carried over into the new version.
    EXPECT_EQ(depotCounters(1), QStringLiteral("70|-30|100"));
    QStringList expected = before.split(u' ');
    expected.last() = QStringLiteral("2"); // the other inspector's version of the depot row
    EXPECT_EQ(written(), expected.join(u' '));
    EXPECT_TRUE(shown().contains(QStringLiteral("someone else"))) << shown().toStdString();
}

// The same while the other inspector's first test of a list lowers only the
// test quantity: the rest this save checks stays as it read it, the test
// quantity it lowers does not, and it is refused instead of losing the
// other's change.
TEST_P(IncomeSave, ConcurrentFirstTestHoldingTheDepotRowWins)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    depot(1);
    const QString before = written();
    Testing::ChangedElsewhere other(*install, "Depot", 1, "TestQuantity", "70");
    const bool saved = IncomeDoAction(input(1));
    // Asked first, since the refusal below means something only if the other change was really
    // committed.
    ASSERT_TRUE(other.committed());
    EXPECT_FALSE(saved);
    // The rest is still 100, so a check of the rest alone would have let this save through.
    EXPECT_EQ(depotCounters(1), QStringLiteral("100|100|70"));
    QStringList expected = before.split(u' ');
    expected.last() = QStringLiteral("2"); // the other inspector's version of the depot row
    EXPECT_EQ(written(), expected.join(u' '));
    EXPECT_TRUE(shown().contains(QStringLiteral("someone else"))) << shown().toStdString();
}

// Two inspectors on two workstations save against the same depot row at
// once, both having read its rest as 100: one saves, the other is refused
// with nothing of its inspection written. On the server each inspector's
// action waits, before its first write, until both are inside theirs: the
// two actions surely run at the same time, however busy the machine is.
TEST_P(IncomeSave, TwoWorkstationsSavingAgainstOneDepotRow)
{
    depot(1);
    // The worker program is expected in the same folder as this test program.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/income_save_worker");
    const QString go = install->folder() + QStringLiteral("/go");
    // The embedded engine lets one writer in at a time: there the inspectors
    // meet only at the go file, before their actions (the second would wait
    // for the first's lock before it came inside).
    const QString together = GetParam() == Db::Engine::Postgres ? QStringLiteral("2") : QStringLiteral("1");
    std::vector<std::unique_ptr<QProcess>> inspectors;
    for (int w = 1; w <= 2; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The worker insists on exactly these six arguments in this order and exits with 2
        // otherwise. The file "inspector1.txt" also names the signal file "inspector1.txt.ready",
        // which is waited for below.
        p->start(program, {install->settingsPath(), QStringLiteral("1"), QString::number(w), go,
                           install->folder() + QStringLiteral("/inspector%1.txt").arg(w), together});
        ASSERT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        inspectors.push_back(std::move(p));
    }
    // Both set up before either starts.
    QElapsedTimer setUp;
    setUp.start();
    for (int w = 1; w <= 2; ++w)
        while (!QFile::exists(install->folder() + QStringLiteral("/inspector%1.txt.ready").arg(w))) {
            // One clock for both workers: together they have 60 seconds to get ready, and a worker
            // that ended early is noticed here instead of being waited for without end.
            ASSERT_LT(setUp.elapsed(), 60000) << "inspector " << w << " never got ready";
            QThread::msleep(5);
        }
    {
        QFile flag(go);
        ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    }
    QStringList outcomes;
    for (int w = 1; w <= 2; ++w) {
        ASSERT_TRUE(inspectors[static_cast<size_t>(w - 1)]->waitForFinished(180000));
        // A refused save also exits with 0 and reports the refusal in its file. Any other code
        // means that the worker stopped before saving, for example 4 when it could not be started
        // up or 5 when no go came.
        EXPECT_EQ(inspectors[static_cast<size_t>(w - 1)]->exitCode(), 0);
        QFile out(install->folder() + QStringLiteral("/inspector%1.txt").arg(w));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(out.readAll()).trimmed().split(u'\n');
        ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
        outcomes << lines[0];
        EXPECT_EQ(lines[1], GetParam() == Db::Engine::Postgres ? QStringLiteral("inside together")
                                                               : QStringLiteral("inside one at a time"))
            << "inspector " << w;
    }
    const QStringList ok = outcomes.filter(QRegularExpression(QStringLiteral("^ok ")));
    // Exactly one may win, but which one is left open, as it depends on who gets the row first.
    ASSERT_EQ(ok.size(), 1) << outcomes.join(u'\n').toStdString();
    const QString refused = outcomes.filter(QRegularExpression(QStringLiteral("^failed "))).value(0);
    EXPECT_TRUE(refused.contains(QStringLiteral("someone else"))) << refused.toStdString();
    const QString incomeId = ok[0].section(u' ', 1, 1);
    // Read without a filter, so any row of the refused inspector would make the lists longer. Each
    // worker saves one lot with one value, which is why one row per table is expected.
    EXPECT_EQ(rows(QStringLiteral("SELECT ObjectID FROM ArticleIncome")), QStringList({incomeId}));
    EXPECT_EQ(rows(QStringLiteral("SELECT MaterialIncomeID FROM ArticleStore")), QStringList({incomeId}));
    EXPECT_EQ(rows(QStringLiteral("SELECT MaterialIncomeID FROM ArticleIncomeExtraInfo")), QStringList({incomeId}));
    EXPECT_EQ(depotCounters(1), QStringLiteral("90|-10|90"));
    EXPECT_EQ(count("Depot"), 2);
}

// The checks before the save, in their order.
TEST_P(IncomeSave, PreSaveChecks)
{
    struct Case {
        const char *name;
        std::function<void(IncomeSaveInput &)> change;
        QStringList keys;
    };
    // The keys are compared as a list, so their order counts. The lots of input() keep 4 + 6 = 10;
    // a second lot of 5 makes 9 and is refused, while 4 + 5.5 passes against an accepted 9.5. The
    // lot number "L-1" has three characters, so a required length of 4 or 2 is wrong, but an empty
    // number passes.
    const std::vector<Case> cases = {
        {"all well", [](IncomeSaveInput &) {}, {}},
        {"kept lots 9 of 10 accepted", [](IncomeSaveInput &in) { in.lots[1][LotQuantity] = "5"; }, {"WrongQuantity"}},
        {"isolated lot where none was rejected",
         [](IncomeSaveInput &in) { in.lots[1][LotIsolator] = "True"; },
         {"WrongQuantity"}},
        {"no accepted quantity shown", [](IncomeSaveInput &in) { in.acceptedQuantity.clear(); }, {"WrongQuantity"}},
        {"a fraction in the caption",
         [](IncomeSaveInput &in) {
             in.lots[1][LotQuantity] = "5.5";
             in.acceptedQuantity = "9.5";
         },
         {}},
        {"lots page never shown",
         [](IncomeSaveInput &in) {
             in.context.visitedSteps.removeAll(12);
             in.lots.clear();
         },
         {}},
        {"not final",
         [](IncomeSaveInput &in) {
             in.context.testCount = 2;
             in.lots.clear();
         },
         {}},
        {"lot number one short",
         [](IncomeSaveInput &in) { in.context.lotBarcodeLength = 4; },
         {"WrongLotBarcodeLength"}},
        {"empty lot number",
         [](IncomeSaveInput &in) {
             in.context.lotBarcodeLength = 4;
             in.lotNumber.clear();
         },
         {}},
        {"a lot of 0", [](IncomeSaveInput &in) { in.lots << Lot(3, "0", false); }, {"LotQuantityGreaterThanZero"}},
        {"a lot without a number",
         [](IncomeSaveInput &in) { in.lots << Lot(3, "", true); },
         {"LotQuantityGreaterThanZero"}},
        {"ten values of a lot",
         [](IncomeSaveInput &in) {
             for (int i = 0; i < 10; ++i) in.extraInfo << Value(1, 3, "", "", "v");
         },
         {}},
        {"eleven values of a lot",
         [](IncomeSaveInput &in) {
             for (int i = 0; i < 11; ++i) in.extraInfo << Value(2, 3, "", "", "v");
         },
         {"TooManyLotExtraInfo"}},
        {"everything wrong",
         [](IncomeSaveInput &in) {
             // Step 11 is visited without a person, and the lots add up to -4 + 6 = 2 instead of
             // 10, so this one input meets all five findings.
             in.context.visitedSteps << 11;
             in.context.lotBarcodeLength = 2;
             in.lots[0][LotQuantity] = "-4";
             for (int i = 0; i < 11; ++i) in.extraInfo << Value(1, 3, "", "", "v");
         },
         {"WrongQuantity", "EnterPerson", "WrongLotBarcodeLength", "LotQuantityGreaterThanZero",
          "TooManyLotExtraInfo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IncomeSaveInput in = input(1);
        // A value no count can give, so that the comparison below shows whether the kept sum was
        // really worked out again. That happens only for a final inspection whose lot page was
        // visited.
        in.keptLotQuantity = QStringLiteral("stale");
        c.change(in);
        EXPECT_EQ(IncomeDataFindings(in), c.keys);
        if (IsStepVisited(in.context, 12) && IsIncomeFinal(in.context)) {
            EXPECT_EQ(in.keptLotQuantity, CountBarCodeQuantities(in.lots).kept.toString()) << "counted again";
        }
    }
    IncomeSaveInput refused = input(1);
    // This gives two findings, since the lots now hold 6 of 10 and one of them holds 0, yet the
    // user sees a single box.
    refused.lots[0][LotQuantity] = QStringLiteral("0");
    EXPECT_FALSE(CheckIncomeData(refused));
    ASSERT_EQ(presenter->boxes.size(), 1u);

    // Quantities that do not add up are shown with their figures: what the
    // lots hold, what the sampling requires, and where rejected pieces go.
    IncomeSaveInput unequal = input(1);
    unequal.lots[1][LotQuantity] = QStringLiteral("5");
    unequal.lots << Lot(3, "1.5", true);
    MivoCommon::TextList figures;
    const QStringList findings = IncomeDataFindings(unequal);
    EXPECT_EQ(IncomeDataMessage(findings, unequal, figures),
              (QStringList{"WrongQuantity", "LotQuantityFigures", "IsolatorLotHint"}));
    // Kept 4 + 5 = 9, isolated 1.5, accepted 10, rejected 0. The figures appear as the user's
    // locale writes them, so the fraction is expected in its local form.
    EXPECT_EQ(figures.items(), (QStringList{"9", Testing::Local("1.5"), "10", "0"}));
    presenter->boxes.clear();
    EXPECT_FALSE(CheckIncomeData(unequal));
    ASSERT_EQ(presenter->boxes.size(), 1u);
    const QString box = presenter->boxes.front().text;
    // The blanks around each figure keep a 9 or a 10 from being found inside a longer number.
    for (const QString &figure : {QString(" 9 "), Testing::Local(" 1.5 "), QString(" 10 ")})
        EXPECT_TRUE(box.contains(figure)) << box.toStdString();
    EXPECT_FALSE(box.contains("###")) << box.toStdString();

    // A lot number of another length says the length the material asks for, after the figures.
    IncomeSaveInput shortNumber = unequal;
    shortNumber.context.lotBarcodeLength = 2;
    EXPECT_EQ(IncomeDataMessage(IncomeDataFindings(shortNumber), shortNumber, figures),
              (QStringList{"WrongQuantity", "LotQuantityFigures", "IsolatorLotHint", "LotBarcodeLengthRequired"}));
    // The required length is added as a fifth figure behind the four quantities. The list was
    // filled by the call before and holds five items and not nine, so each call starts it afresh.
    EXPECT_EQ(figures.items(), (QStringList{"9", Testing::Local("1.5"), "10", "0", "2"}));
    presenter->boxes.clear();
    EXPECT_FALSE(CheckIncomeData(shortNumber));
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes.front().text.contains("The lot number must be 2 characters long"))
        << presenter->boxes.front().text.toStdString();
}

} // namespace

// GetParam() tells a test which engine it runs on. Those that need two writers at once skip on the
// embedded engine, and the round trips are compared only on the server.
PELVARINE_BOTH_ENGINES(IncomeSave);
