// The save of a product control on both engines: what a control stores,
// the status it gives the lot or the barcode, its sampling, and that every
// refused save stores nothing and tells the user why.

#include "product_control/save/ControlData_test.h"
#include "product_control/save/ProductControlSave.h"

#include "shell/records/Rights.h"
#include "testing/ChangedElsewhere.h"
#include "testing/EngineTest.h"
#include "testing/LocalNumbers.h"
#include "testing/RefusingRule.h"

#include <functional>

using namespace ControlTesting;
using namespace MivoProductControl;

namespace {

// Drives ProductControlDoAction against a seeded database and compares the rows left behind with
// expected texts. A test takes the input from lotInput() or barcodeInput(), alters it, saves, and
// then reads the tables through its own queries and the messages through the presenter. SetUp
// seeds the data and installs a right check that reads the member allowed, so a test can withdraw
// the right at any moment; TearDown removes that check again. Tests that save in a loop have to
// undo or outlast the earlier round themselves, because a stored control changes which controls
// the lot may still pass.
class ProductControlSaveTest : public ControlData {
protected:
    void SetUp() override
    {
        ControlData::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this return the
        // seeding would run on a database that may not be there.
        if (HasFatalFailure()) return;
        // The check reads allowed on each call, not once at set-up. It also grants just the one
        // command, so a save that asked for another right would be refused in the tests.
        MivoForms::SetCommandRightCheck(
            [this](const QString &command) { return allowed && command == ProductControlCommand; });
        seed();
    }
    void TearDown() override
    {
        // The installed check holds this fixture's address, so it is replaced before the fixture
        // goes away; left in place, a later call would read a destroyed object.
        MivoForms::SetCommandRightCheck({});
        ControlData::TearDown();
    }
    // Counts all rows of the table, without the condition current() adds, so replaced versions
    // count as well. Where the seed has rows of its own, as in ProductLotOperation, callers
    // compare with a count taken before the save.
    QStringList count(const char *table) { return rows(QStringLiteral("SELECT COUNT(*) FROM ") + table); }
    // current() supplies the FROM and a first condition, which is why the text goes on with AND.
    // The answer has one entry per row found, so comparing it with a one-entry list also proves
    // that the key has exactly one current row.
    QStringList status(const char *table, const char *column, int id)
    {
        return rows(QStringLiteral("SELECT ") + column + current(table) + QStringLiteral(" AND ObjectID = ")
                    + QString::number(id));
    }

    // A sampling of one criterion with two samples, as a sampling control
    // hands it over for the main (2) or preliminary (1) control step.
    static MivoSamplingControls::SamplingRows sampling(int controlStep)
    {
        MivoSamplingControls::SamplingRows s;
        s.stored = true;
        s.controlStep = controlStep;
        // These two name the columns that tie the rows to their parents: data rows to the control,
        // step rows to the sampling header. The keys do not exist yet when the sampling is handed
        // over, so none is given here.
        s.incomeLink = QStringLiteral("ProductLotControlID");
        s.headerLink = QStringLiteral("ProductLotSamplingID");
        // Only the main step brings a header row. The preliminary one has the same header values
        // filled in but the flag off, and its step is expected under the main sampling's header.
        s.withHeader = controlStep == MivoSamplingControls::MainControlStep;
        s.headerTable = QStringLiteral("ProductLotSampling");
        s.header = {{QStringLiteral("MaterialType"), QStringLiteral("8")}, {QStringLiteral("TestType"), "1"}};
        s.stepTable = QStringLiteral("ProductLotSamplingStep");
        s.steps = {{{QStringLiteral("ControlStepNumber"), QString::number(controlStep)},
                    {QStringLiteral("OrderRow"), QStringLiteral("1")}}};
        s.criteriaTable = QStringLiteral("ProductLotCriteria");
        s.criteria = {{{QStringLiteral("ControlStepNumber"), QString::number(controlStep)},
                       {QStringLiteral("CriteriaID"), QStringLiteral("70")}}};
        s.dataTable = QStringLiteral("ProductLotData");
        // The array is addressed column first, then row. Row 0 holds the column names, rows 1 and
        // 2 the samples, and the columns in use start at 1.
        s.data = MivoCommon::TextArray(4, 2);
        const QStringList names = {"ProductLotControlID", "ControlStepNumber", "StepNumber", "OrderRow"};
        for (int c = 0; c < names.size(); ++c) s.data(c + 1, 0) = names[c];
        // Column 1, the control's key, stays blank for the save to fill. For the main step the two
        // rows read blank, 2, 1, 1 and blank, 2, 1, 2.
        for (int r = 1; r <= 2; ++r) {
            s.data(2, r) = QString::number(controlStep);
            s.data(3, r) = QStringLiteral("1");
            s.data(4, r) = QString::number(r);
        }
        // Counts the samples without the row of names, so it has to follow the loop above: 2, not
        // 3.
        s.dataRows = 2;
        s.criteriaCount = 1;
        return s;
    }

public:
    // Public because the refusal cases switch it through a reference to the fixture, and the test
    // class derived from it may not reach a protected member that way.
    bool allowed = true;
};

TEST_P(ProductControlSaveTest, LotControlStoresOperationControlExtraInfoAndEmployees)
{
    const ProductControlResult result = ProductControlDoAction(lotInput());
    ASSERT_TRUE(result.saved);
    // A save that succeeds is silent: no box for the user and no error report.
    EXPECT_TRUE(presenter->boxes.empty() && presenter->reports.empty());
    const QString k = result.operationKey;
    // The control operation, numbered after the three passed before.
    EXPECT_EQ(rows("SELECT ObjectID, ProductLotID, ProductLotBarcodeID, OperationPlanRowID, OperationID, WorkplaceID, "
                   "OperationObligatory, OperationType, TotalQuantity, RestQuantity, Quantity, BarcodeType, "
                   "OperationPrice, OrderRow"
                   + current("ProductLotOperation") + " AND OperationType = 2"),
              QStringList({k + "|1|0|12|2|7|True|2|10|10|10|2|4.5|4"}));
    // The last field, LotStatus 1, is not part of the input; it follows from BlockType 0, the
    // accepted decision. The 10 and 0 before it are the accepted and rejected quantities.
    EXPECT_EQ(rows("SELECT ObjectID, ProductLotOperationID, MaterialID, MaterialType, TestID, Quantity, BlockType, "
                   "ControlStatus, TestType, AcceptanceNumber, RejectionNumber, LotStatus"
                   + current("ProductLotControl")),
              QStringList({result.controlKey + "|" + k + "|40|8|5|10|0|1|1|10|0|1"}));
    // The test cannot know the moment of the save, so the database compares the two dates itself.
    // The count is 1 only when the control and its operation carry the same time.
    EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotControl")
                   + " AND ControlDate = (SELECT OperationDate FROM ProductLotOperation WHERE ObjectID = " + k + ")"),
              QStringList({"1"}));
    EXPECT_EQ(rows("SELECT ProductLotOperationID, EmployeeID" + current("ProductLotEmployee")),
              QStringList({k + "|5"}));
    // The second condition was not given, and its key is stored as 0, not as null.
    EXPECT_EQ(rows("SELECT ProductLotOperationID, ExtraInfoID1, ConditionType1, CurrentText1, ExtraInfoID2"
                   + current("ProductLotExtraInfo")),
              QStringList({k + "|8|3|red|0"}));
    EXPECT_EQ(status("ProductLot", "LotStatus", 1), QStringList({"1"}));
    // Nothing of a sampling was handed over: nothing of one is stored.
    EXPECT_EQ(count("ProductLotSampling"), QStringList({"0"}));
    // The lot has passed its obligatory control: no control follows now.
    MivoQuality::LotInfo info;
    EXPECT_TRUE(
        MivoQuality::GetLotNextOperation("L-1", MivoLots::WholeLot, info, MivoQuality::ControlFilter, true).isEmpty());
}

// The decision sets the status of the lot, or of the barcode alone.
TEST_P(ProductControlSaveTest, DecisionSetsTheStatusOfTheLotOrTheBarcode)
{
    // The column control reads BlockType, LotStatus, accepted, rejected. Block types 0, 5, 16, 1
    // and 4 must give the statuses 1, 3, 2, 2 and 3. The columns lot and barcode21 are both
    // checked in each case, so a lot's decision that reached the barcode, or a barcode's that
    // reached its lot, would show as something other than 1.
    const struct {
        const char *name;
        bool barcode;
        int blockType;
        const char *accepted, *rejected;
        QStringList lot, barcode21, control;
    } cases[] = {
        {"accepted lot", false, 0, "10", "0", {"1"}, {"1"}, {"0|1|10|0"}},
        {"lot stopped by the inspector", false, 5, "0", "10", {"3"}, {"1"}, {"5|3|0|10"}},
        {"lot blocked by the preliminary sampling", false, 16, "0", "10", {"2"}, {"1"}, {"16|2|0|10"}},
        {"barcode blocked by the sampling", true, 1, "0", "1", {"1"}, {"2"}, {"1|2|0|1"}},
        {"barcode stopped by the sampling", true, 4, "0", "1", {"1"}, {"3"}, {"4|3|0|1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear({"ProductLotControl", "ProductLotExtraInfo", "ProductLotEmployee"});
        // Only the control operations go; the passed operations of the seed have to stay, since
        // the lot's next control depends on them.
        ASSERT_TRUE(direct->execute("DELETE FROM ProductLotOperation WHERE OperationType = 2"));
        // A new status is stored as a new version of the row. This removes the versions the
        // previous case added, which carry the present date, and relies on the seeded rows being
        // dated before 2020.
        ASSERT_TRUE(direct->execute("DELETE FROM ProductLot WHERE ObjectDate > '2020-01-01 00:00:00'"));
        ASSERT_TRUE(direct->execute("DELETE FROM ProductLotBarcode WHERE ObjectDate > '2020-01-01 00:00:00'"));
        // Reopens the seeded version that the previous save had ended. There is no WHERE, so it is
        // right only while each key is down to a single row, which the deletes above bring about.
        ASSERT_TRUE(direct->execute("UPDATE ProductLot SET ObjectEndDate = '" + Open + "'"));
        ASSERT_TRUE(direct->execute("UPDATE ProductLotBarcode SET ObjectEndDate = '" + Open + "'"));
        again();
        ProductControlInput in = c.barcode ? barcodeInput() : lotInput();
        in.blockType = c.blockType;
        in.blockText = QStringLiteral("reason");
        // The quantities are handed in as the form shows them and stored unchanged; the save does
        // not work them out from the block type, so each case has to give a matching pair.
        in.accepted = c.accepted;
        in.rejected = c.rejected;
        const ProductControlResult result = ProductControlDoAction(in);
        ASSERT_TRUE(result.saved);
        // The lot input controls lot 1, while the barcode input controls barcode 21 of lot 2, so
        // the lot to look at changes with the case.
        EXPECT_EQ(status("ProductLot", "LotStatus", c.barcode ? 2 : 1), c.lot);
        EXPECT_EQ(status("ProductLotBarcode", "LotBarcodeStatus", 21), c.barcode21);
        EXPECT_EQ(rows("SELECT BlockType, LotStatus, AcceptanceNumber, RejectionNumber" + current("ProductLotControl")),
                  c.control);
        if (c.barcode) {
            EXPECT_EQ(rows("SELECT ProductLotID, ProductLotBarcodeID, BarcodeType, TotalQuantity"
                           + current("ProductLotOperation") + " AND OperationType = 2"),
                      QStringList({"2|21|1|1"}));
        }
    }
}

// The main sampling and the preliminary one, which joins its header; no
// preliminary sampling handed over, none stored.
TEST_P(ProductControlSaveTest, SamplingIsStoredUnderTheControl)
{
    for (const bool preliminary : {false, true}) {
        SCOPED_TRACE(preliminary ? "with a preliminary step" : "main sampling only");
        clear({"ProductLotControl", "ProductLotExtraInfo", "ProductLotEmployee", "ProductLotSampling",
               "ProductLotSamplingStep", "ProductLotCriteria", "ProductLotData"});
        // Without its control operation the lot is due for control again. If the first round's row
        // stayed, the second round would be refused as a control that no longer fits the lot.
        ASSERT_TRUE(direct->execute("DELETE FROM ProductLotOperation WHERE OperationType = 2"));
        again();
        ProductControlInput in = lotInput();
        in.sampling = sampling(MivoSamplingControls::MainControlStep);
        if (preliminary) in.preliminarySampling = sampling(MivoSamplingControls::PreliminaryControlStep);
        const ProductControlResult result = ProductControlDoAction(in);
        ASSERT_TRUE(result.saved);
        const QString c = result.controlKey;
        EXPECT_EQ(rows("SELECT ProductLotControlID, MaterialType" + current("ProductLotSampling")),
                  QStringList({c + "|8"}));
        // value(0) gives an empty text when no header was stored, so the step comparison below
        // fails normally instead of reading past the end of the list.
        const QString header = rows("SELECT ObjectID FROM ProductLotSampling").value(0);
        // Both steps are expected with the same header key, which is how the test sees that the
        // preliminary step joined the main header and did not get one of its own.
        const QStringList steps =
            preliminary ? QStringList({header + "|1", header + "|2"}) : QStringList({header + "|2"});
        EXPECT_EQ(rows("SELECT ProductLotSamplingID, ControlStepNumber" + current("ProductLotSamplingStep")
                       + " ORDER BY ControlStepNumber"),
                  steps);
        // Two samples were handed over per step, so each group counts 2, and the first field shows
        // that the blank key column was filled with the control's key.
        EXPECT_EQ(rows("SELECT ProductLotControlID, ControlStepNumber, COUNT(*) FROM ProductLotData GROUP BY "
                       "ProductLotControlID, ControlStepNumber ORDER BY ControlStepNumber"),
                  preliminary ? QStringList({c + "|1|2", c + "|2|2"}) : QStringList({c + "|2|2"}));
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotCriteria WHERE ControlStepNumber = 1"),
                  QStringList({preliminary ? "1" : "0"}));
    }
}

// A row of the control that the database refuses (the control itself or
// its extra information), with or without a sampling whose keys are reserved
// after it, and with the employees' keys reserved after the extra
// information, fails the save as its own insert on either engine: nothing
// stored, the user told the data could not be saved (never that no key was
// found), the error log naming the row's table first, and no other table.
TEST_P(ProductControlSaveTest, ARefusedRowOfTheControlIsToldAsItselfAndStoresNothing)
{
    for (const auto &[table, withSampling] :
         {std::pair{"ProductLotControl", true}, std::pair{"ProductLotExtraInfo", true},
          std::pair{"ProductLotControl", false}, std::pair{"ProductLotExtraInfo", false}}) {
        SCOPED_TRACE(std::string(table) + (withSampling ? " with a sampling" : " without a sampling"));
        ASSERT_TRUE(Testing::RefuseRows(*direct, table)) << direct->lastError().toStdString();
        // The seed already holds passed operations, so this table is compared with its earlier
        // count, while the tables the control alone fills must stay at 0.
        const QStringList operations = count("ProductLotOperation");
        presenter->boxes.clear();
        presenter->reports.clear();
        // Marks where the log stands now, so that the reports read after the save are this round's
        // and not those of an earlier table.
        const qsizetype logged = Testing::LogReports().size();
        ProductControlInput in = lotInput();
        if (withSampling) in.sampling = sampling(MivoSamplingControls::MainControlStep);
        const ProductControlResult result = ProductControlDoAction(in);
        EXPECT_FALSE(result.saved);
        // A failure in the database is not a refusal: saved is false and refusals is empty too. A
        // caller therefore has to go by saved, not by an empty list.
        EXPECT_TRUE(result.refusals.isEmpty()) << result.refusals.join(", ").toStdString();
        Testing::ExpectSaveFailureReported(*presenter);
        if (HasFatalFailure()) return;
        const QList<QStringList> reports = Testing::LogReports(logged);
        // The row's report first; none names another table.
        ASSERT_FALSE(reports.isEmpty());
        // Field 0 of a report is the failed action and field 3 the table. The first report must
        // name the refused insert; later ones may leave the table blank but may not name another,
        // which would point the reader of the log to the wrong place.
        EXPECT_TRUE(reports[0].value(0).startsWith("Insert")) << reports[0].value(0).toStdString();
        EXPECT_EQ(reports[0].value(3), table);
        for (const QStringList &report : reports)
            EXPECT_TRUE(report.value(3).isEmpty() || report.value(3) == table) << report.join(" | ").toStdString();
        EXPECT_EQ(count("ProductLotOperation"), operations);
        for (const char *written :
             {"ProductLotControl", "ProductLotExtraInfo", "ProductLotEmployee", "ProductLotSampling", "ProductLotData"})
            EXPECT_EQ(count(written), QStringList({"0"})) << written;
        EXPECT_EQ(status("ProductLot", "LotStatus", 1), QStringList({"1"}));
        // The rule has to go before the next round, which may refuse a different table; with two
        // rules active the first report could name the wrong one.
        ASSERT_TRUE(Testing::AllowRows(*direct, table));
        again();
    }
}

// On a server database made with another character set, extra information
// that holds a character the set lacks is refused as its field's problem,
// naming the field: nothing of the control stored, the lot as it was. Text
// the set holds is saved there as anywhere.
TEST_P(ProductControlSaveTest, ExtraInformationTheCharacterSetLacksIsRefusedNamingTheField)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "the embedded engine holds every character";
    // Built from code points, so the text does not depend on the encoding the compiler assumes for
    // this source.
    const QString cyrillic = QString(QChar(0x043A)) + QChar(0x0440) + QChar(0x0430) + QChar(0x0441); // крас
    // The euro sign stands on both sides: LATIN1 lacks it, so there it is refused, while WIN1252
    // has it and must save it. The Cyrillic text is missing from both sets.
    const struct {
        const char *encoding;
        QString held;
        QStringList lacked;
    } sets[] = {
        {"LATIN1", QString("gr") + QChar(0x00FC) + "n", {QString("red ") + QChar(0x20AC), cyrillic}}, // grün; €
        {"WIN1252", QString("gr") + QChar(0x00FC) + "n " + QChar(0x20AC), {QString(QChar(0x03A9)), cyrillic}}, // Ω
    };
    const QString refused = "The text for the field CurrentText1 (ProductLotExtraInfo) holds characters that the "
                            "database's character set does not have, so nothing was saved.";
    for (const auto &set : sets) {
        OnCopyIn(set.encoding, [&] {
            const QStringList operations = count("ProductLotOperation");
            for (const QString &text : set.lacked) {
                SCOPED_TRACE(text.toStdString());
                presenter->boxes.clear();
                presenter->reports.clear();
                ProductControlInput in = lotInput();
                // Column 8 of an extra-information row is the condition's text, and row 0 is the
                // first condition, so this value ends up in CurrentText1.
                in.extraInfo[0][8] = text;
                EXPECT_FALSE(ProductControlDoAction(in).saved);
                // All boxes are joined before the comparison, so a second message next to the
                // expected one fails the test as well.
                QStringList shown;
                for (const auto &box : presenter->boxes) shown << box.text;
                // The field as the server spells it (the lots' declarations are
                // not registered in these tests).
                EXPECT_EQ(shown.join(" | ").toLower(), refused.toLower()) << shown.join(" | ").toStdString();
                // The user can correct this text, so it is told in a box and not reported as an
                // error.
                EXPECT_TRUE(presenter->reports.empty());
                EXPECT_EQ(count("ProductLotOperation"), operations);
                for (const char *written : {"ProductLotControl", "ProductLotExtraInfo", "ProductLotEmployee"})
                    EXPECT_EQ(count(written), QStringList({"0"})) << written;
                EXPECT_EQ(status("ProductLot", "LotStatus", 1), QStringList({"1"}));
            }
            // The text that fits is saved last: a stored control would break the zero counts above
            // and leave the lot without a control to pass.
            ProductControlInput in = lotInput();
            in.extraInfo[0][8] = set.held;
            EXPECT_TRUE(ProductControlDoAction(in).saved);
            EXPECT_EQ(rows("SELECT CurrentText1 FROM ProductLotExtraInfo"), QStringList({set.held}));
        });
        // A fatal failure inside the lambda leaves only the lambda, so the loop has to ask for it
        // before going on to the next character set.
        if (HasFatalFailure()) return;
    }
}

// Each refusal stores nothing and shows one box with its reason.
TEST_P(ProductControlSaveTest, RefusedControlsStoreNothing)
{
    // A case changes the input, the fixture or both, hence the two parameters. keys is the
    // complete list of refusals in the order expected.
    const struct {
        const char *name;
        std::function<void(ProductControlInput &, ProductControlSaveTest &)> change;
        QStringList keys;
    } cases[] = {
        {"a closed lot keeps its status",
         [](ProductControlInput &in, ProductControlSaveTest &) {
             // Number and key are changed together. With only one of them changed the two would
             // name different lots, and the refusal would be WrongLotNumber, as a later case
             // shows.
             in.number = "L-9";
             in.lotId = "9";
         },
         {"ClosedLotControl"}},
        {"a closed barcode",
         [](ProductControlInput &in, ProductControlSaveTest &t) {
             in = barcodeInput();
             // Adds barcode 23 to lot 2 with status 4, the closed one. The input is replaced by a
             // barcode input first, because that assignment overwrites all fields.
             t.barcode(23, 2, "BC-3", 4);
             in.number = "BC-3";
             in.barcodeId = "23";
         },
         {"ClosedLotControl"}},
        {"a plan row of another product's plan",
         [](ProductControlInput &in, ProductControlSaveTest &) { in.planRowId = "21"; },
         {"NotSuitableOperationForLotNumber"}},
        {"an operation the lot may not pass now",
         [](ProductControlInput &in, ProductControlSaveTest &) {
             in.number = "L-3";
             in.lotId = "3";
             in.operationId = "3";
             in.planRowId = "13";
         },
         {"NotSuitableOperationForLotNumber"}},
        {"the number names another lot than the one read",
         [](ProductControlInput &in, ProductControlSaveTest &) { in.lotId = "2"; },
         {"WrongLotNumber"}},
        {"a barcode typed as a lot number",
         [](ProductControlInput &in, ProductControlSaveTest &) { in.number = "BC-1"; },
         {"WrongLotNumber"}},
        {"too few employees",
         [](ProductControlInput &in, ProductControlSaveTest &) { in.employees = {""}; },
         {"WrongEmployeeCount"}},
        {"a quantity of letters, no workplace",
         [](ProductControlInput &in, ProductControlSaveTest &) {
             // Two faults at once show that the entry checks gather their findings instead of
             // stopping at the first. The workplace key "0" counts as none chosen, and the
             // workplace is named before the quantity.
             in.quantity = "ten";
             in.workplaceId = "0";
         },
         {"EnterWorkplace", "EnterDigitCount"}},
        {"no right to control",
         [](ProductControlInput &, ProductControlSaveTest &t) { t.allowed = false; },
         {"NoRight"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so that a case which takes the right away does not decide the
        // ones after it.
        allowed = true;
        presenter->boxes.clear();
        presenter->reports.clear();
        ProductControlInput in = lotInput();
        c.change(in, *this);
        const ProductControlResult result = ProductControlDoAction(in);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.refusals, c.keys);
        // One box in total, even where two reasons are given.
        EXPECT_EQ(presenter->boxes.size(), 1u);
        for (const char *table : {"ProductLotControl", "ProductLotEmployee", "ProductLotExtraInfo"})
            EXPECT_EQ(count(table), QStringList({"0"})) << table;
        // Limited to control operations, since the seeded lots have passed operations of other
        // types.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ProductLotOperation WHERE OperationType = 2"), QStringList({"0"}));
        EXPECT_EQ(status("ProductLot", "LotStatus", 9), QStringList({"4"}));
    }
}

// The employees and the extra information are counted as the wizard counts
// them: a blank employee row is nobody, and ten conditions fit the record.
TEST_P(ProductControlSaveTest, BlankEmployeeRowsAreNobodyAndTenConditionsFit)
{
    // Operation 2 is the one lotInput() controls. Requiring two employees makes a single name plus
    // a blank row fall short, which a required count of one would not reveal.
    ASSERT_TRUE(direct->execute("UPDATE Operation SET EmployeeCount = 2 WHERE ObjectID = 2"));
    const QStringList condition = {"Colour", "8", "0", "81", "90", "3", "0", "0", "red"};
    // The case that saves comes last, because the others expect empty tables and nothing is
    // cleared between the rounds. The eleven conditions come with two valid employees, so that
    // only the number of conditions can refuse them.
    const struct {
        const char *name;
        QStringList employees;
        int conditions;
        QStringList keys; // empty: saved
    } cases[] = {
        {"one employee and a blank row", {"5", ""}, 1, {"WrongEmployeeCount"}},
        {"a row of blanks and one employee", {"  ", "6"}, 1, {"WrongEmployeeCount"}},
        {"eleven conditions", {"5", "6"}, 11, {"TooManyExtraInfoConditions"}},
        {"two employees and ten conditions", {"5", "6"}, 10, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        ProductControlInput in = lotInput();
        in.employees = c.employees;
        in.extraInfo.clear();
        for (int i = 0; i < c.conditions; ++i) in.extraInfo << condition;
        const ProductControlResult result = ProductControlDoAction(in);
        EXPECT_EQ(result.refusals, c.keys);
        EXPECT_EQ(result.saved, c.keys.isEmpty());
        EXPECT_EQ(count("ProductLotControl"), QStringList({c.keys.isEmpty() ? "1" : "0"}));
        EXPECT_EQ(count("ProductLotEmployee"), QStringList({c.keys.isEmpty() ? "2" : "0"}));
        EXPECT_EQ(presenter->boxes.size(), c.keys.isEmpty() ? 0u : 1u);
        again();
    }
    // Only the last case stored a row. Its tenth set of columns being filled shows that the
    // condition at the limit is kept and not cut off.
    EXPECT_EQ(rows("SELECT ExtraInfoID10, CurrentText10" + current("ProductLotExtraInfo")), QStringList({"8|red"}));
}

// On the server another workstation closes the lot (or barcode) while this
// one controls it: the control waits for that closing, reads the lot as
// closed and is refused, and the lot stays closed.
TEST_P(ProductControlSaveTest, ALotClosedMeanwhileOnAnotherWorkstationIsNotControlled)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "one writer at a time on the embedded engine";
    const struct {
        const char *name;
        const char *table, *column;
        int key;
        ProductControlInput in;
    } cases[] = {
        {"a lot", "ProductLot", "LotStatus", 1, lotInput()},
        {"a barcode", "ProductLotBarcode", "LotBarcodeStatus", 21, barcodeInput()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        again();
        // Changes the row to status 4 from a second connection while the save is under way. Had
        // the save read the status without waiting for it, it would have found the lot still open
        // and stored the control.
        Testing::ChangedElsewhere other(*install, c.table, c.key, c.column, "4");
        // Quiet, so the refusal is looked for in the result and not in a box.
        const ProductControlResult result = ProductControlDoAction(c.in, true);
        // Makes sure the other change really went through; otherwise the result below would say
        // nothing about two workstations.
        ASSERT_TRUE(other.committed());
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.refusals, QStringList({"ClosedLotControl"}));
        EXPECT_EQ(status(c.table, c.column, c.key), QStringList({"4"}));
        // Two versions are the seeded row and the closed one. A third would mean that the refused
        // save had still written a status.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ObjectID = %2").arg(c.table).arg(c.key)),
                  QStringList({"2"}));
        EXPECT_EQ(count("ProductLotControl"), QStringList({"0"}));
    }
}

// Running numbers over all lots; a second control of the same lot is
// refused once the first has passed its obligatory control.
TEST_P(ProductControlSaveTest, ControlsTakeTheNextRunningNumber)
{
    ASSERT_TRUE(ProductControlDoAction(lotInput()).saved);
    again();
    // Lot 3 follows another plan, so its plan row is 21, the same row that is refused for lot 1
    // among the refused controls. The quantity and the total are set together to keep them equal.
    ProductControlInput other = lotInput();
    other.number = "L-3";
    other.lotId = "3";
    other.planRowId = "21";
    other.quantity = other.total = "4";
    ASSERT_TRUE(ProductControlDoAction(other).saved);
    again();
    // The same input that was saved at the start. It is refused for what the first save stored,
    // not for anything in its entries.
    const ProductControlResult twice = ProductControlDoAction(lotInput());
    EXPECT_FALSE(twice.saved);
    EXPECT_EQ(twice.refusals, QStringList({"NotSuitableOperationForLotNumber"}));
    // OrderRow runs on across lots: lot 1 takes 4 after the three seeded operations, and lot 3
    // takes 5 and does not start again. The refused third control leaves no row.
    EXPECT_EQ(rows("SELECT ProductLotID, OrderRow FROM ProductLotOperation WHERE OperationType = 2 ORDER BY OrderRow"),
              QStringList({"1|4", "3|5"}));
}

} // namespace

// Parameterised tests run only once they are instantiated. The engine arrives as GetParam(), which
// two of the tests use to skip the embedded one.
PELVARINE_BOTH_ENGINES(ProductControlSaveTest);
