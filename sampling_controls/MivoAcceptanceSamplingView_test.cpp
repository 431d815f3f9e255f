/*
 * Checks the read-only view of stored samplings against real tables. The fixture fills a sampling
 * in a model, stores it under key 7 and prepares a view without loading it, so a test can alter
 * the stored rows or the master records first and then call LoadAll. From there the tests read the
 * grid pages, row colours, labels and buttons, and follow the values out through the data array
 * and the data file, once back into a second model. The number locale is process-wide state that
 * the fixture sets and puts back.
 */
#include "sampling_controls/MivoAcceptanceSamplingView.h"

#include "common/DataFiles.h"
#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/SamplingStore.h"
#include "testing/TableFixture.h"
#include "testing/WorkAreaFit.h"

#include <QDate>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;

namespace {

// Validity bounds for inserted master records. Open lies so far ahead that a record counts as
// current; a test closes one by moving its ObjectEndDate into the past.
const QString Start = QStringLiteral("2000-01-01 00:00:00");
const QString Open = QStringLiteral("9999-12-31 23:59:59");

// Criterion 41 a value, 42 yes/no, 43 a value measured with tool 9.
TextArray Criteria()
{
    // The first index is the column and the second the criterion, counted from 1, hence the i - 1
    // into the plain arrays below.
    TextArray a(CritLastColumn, 3);
    // The block type decides the row colour when a value fails: 2 gives yellow, 3 gives red. The
    // defaults 5 and True pass, so only cells a test sets can fail.
    const char *types[] = {"1", "2", "1"}, *blocks[] = {"2", "3", "2"}, *defaults[] = {"5", "True", "5"};
    for (int i = 1; i <= 3; ++i) {
        a(CritObjectID, i) = QString::number(40 + i);
        a(CritName, i) = QStringLiteral("Criterion %1").arg(i);
        a(CritType, i) = QString::fromLatin1(types[i - 1]);
        a(CritValueFrom, i) = QStringLiteral("0");
        a(CritValueTo, i) = QStringLiteral("10");
        a(CritDefault, i) = QString::fromLatin1(defaults[i - 1]);
        a(CritBlockType, i) = QString::fromLatin1(blocks[i - 1]);
        a(CritToolID, i) = i == 3 ? QStringLiteral("9") : QStringLiteral("0");
        a(CritSubstituted, i) = QStringLiteral("False");
    }
    return a;
}

// Builds a sampling plan from the sample size per step. Sizes {4, 2} give cumulative sizes 4 and
// 6, so the second step's samples are numbered 5 and 6.
TextArray Steps(const std::vector<int> &sizes)
{
    TextArray a(StepLastColumn, static_cast<int>(sizes.size()));
    int cumulative = 0;
    for (int i = 1; i <= a.UBound(2); ++i) {
        cumulative += sizes[static_cast<size_t>(i - 1)];
        a(StepNumberColumn, i) = QString::number(i);
        a(StepSampleSize, i) = QString::number(sizes[static_cast<size_t>(i - 1)]);
        a(StepCumulativeSize, i) = QString::number(cumulative);
        a(StepSubGroups, i) = QStringLiteral("1");
        a(StepAcceptance, i) = QStringLiteral("0");
        // The gap between acceptance 0 and rejection 4 leaves the fixture's two defective samples
        // undecided after step 1, so the plan still has use for its second step.
        a(StepRejection, i) = QStringLiteral("4");
    }
    return a;
}

class StoredView : public Testing::TableTest {
protected:
    // Stores one main sampling with a blocking, a stopping and a passing entry, then sets the
    // view's material type and key. LoadAll is left to the tests.
    void SetUp() override
    {
        Testing::TableTest::SetUp();
        // Numbers are compared as text, so the decimal separator must not depend on the machine
        // running the tests.
        QLocale::setDefault(QLocale::c());
        using MivoDataBase::ColumnKind;
        // The tool master records stand in until their folder declares them.
        createTables(
            {{QStringLiteral("Tool"),
              {{QStringLiteral("Number"), ColumnKind::Text, 100}, {QStringLiteral("Name"), ColumnKind::Text, 100}},
              true,
              {}}});
        insertRow("Tool", 5, Start, Open, "Number, Name", {"M-1", "Micrometer"});
        // Criterion 43 names tool 9, which is this production record; its MaterialID 5 leads to
        // the tool above. The tool label therefore joins bar code B-9 from here with the name
        // Micrometer from there.
        insertRow("ToolProduction", 9, Start, Open, "MaterialID, BarCode", {5, "B-9"});
        insertRow("Criteria", 41, Start, Open, "Number, Name, CriteriaType", {"L", "Length", 1});
        insertRow("Criteria", 42, Start, Open, "Number, Name, CriteriaType", {"S", "Surface", 2});
        insertRow("Criteria", 43, Start, Open, "Number, Name, CriteriaType", {"W", "Width", 1});

        model.SetAnswerCaptions(QStringLiteral("Yes"), QStringLiteral("No"));
        TextList info(InfoLastSlot);
        info[InfoTestType] = QStringLiteral("1");
        model.SetInfo(info);
        model.SetSteps(Steps({4, 2}));
        model.SetCriteria(Criteria());
        model.BuildGrids();
        model.MoveStep(true);
        // Pages count from 0, rows and columns from 1, because row 0 holds the criterion names and
        // column 0 the sample numbers. The value 12 lies above the upper limit 10.
        model.SetCell(0, 1, 1, QStringLiteral("12")); // blocks
        model.SetCell(0, 2, 2, QStringLiteral("No")); // stops
        model.SetCell(0, 3, 3, QStringLiteral("7.5"));
        model.MoveStep(true);
        QString samplingId;
        // The flag true stores the sampling as the main one, which is read back as control step 2;
        // nothing is stored for the preliminary step.
        ASSERT_TRUE(MivoDataBase::RunDBAction(
            MivoDataBase::MainIndex,
            [&] {
                SamplingStore(model, 1, &MivoCommon::MaterialTypeOf(1))
                    .StoreData(QStringLiteral("7"), true, samplingId);
            },
            false));
        view = std::make_unique<MivoAcceptanceSamplingView>();
        view->SetLanguage();
        view->resize(800, 600);
        view->show();
        view->SetMaterialType(1);
        view->SetMaterialIncomeID(QStringLiteral("7"));
    }
    void TearDown() override
    {
        view.reset();
        // The default locale outlives the test, so it is put back for whatever runs next in the
        // same process.
        QLocale::setDefault(QLocale::system());
        Testing::TableTest::TearDown();
    }
    // Reads a label by its object name. The name must exist in the view, since the found pointer
    // is used directly.
    QString Label(const char *name) const { return view->findChild<QLabel *>(QString::fromLatin1(name))->text(); }

    SamplingModel model;
    std::unique_ptr<MivoAcceptanceSamplingView> view;
};

} // namespace

TEST_P(StoredView, PagesOfAStoredSamplingWithAClosedCriterion)
{
    // Since the inspection, criterion 42 was closed and 43 became a yes/no
    // criterion: the view keeps the stored columns and types.
    direct->execute(QStringLiteral("UPDATE Criteria SET ObjectEndDate = '2001-01-01 00:00:00' WHERE ObjectID = 42"));
    direct->execute(QStringLiteral("UPDATE Criteria SET CriteriaType = 2 WHERE ObjectID = 43"));
    view->SetExportVisible(true);
    ASSERT_TRUE(view->LoadAll(nullptr, 2, 49, 57));
    EXPECT_TRUE(view->AcceptanceSamplingVisible());
    ASSERT_EQ(view->PageCount(), 2);
    Platform::FlexGrid *first = view->Page(0);
    // The sample number column plus three criteria; likewise the five rows below are the heading
    // and the four samples of step 1.
    ASSERT_EQ(first->Cols(), 4);
    EXPECT_EQ(first->TextMatrix(0, 2), "Surface") << "the closed criterion keeps its column";
    EXPECT_EQ(first->TextMatrix(0, 3), "Width");
    ASSERT_EQ(first->Rows(), 5);
    EXPECT_EQ(first->TextMatrix(1, 1), "12");
    EXPECT_EQ(first->TextMatrix(2, 2), "No");
    EXPECT_EQ(first->TextMatrix(3, 3), "7.5") << "stored as a value, shown as a value";
    EXPECT_EQ(view->Page(1)->TextMatrix(1, 0), "5");
    EXPECT_EQ(Testing::UnfitAt(view.get()), "");
    view->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/stored-sampling-view.png"));
    // Colours carry red in the lowest byte and green in the next, so 255 + 256 * 255 is yellow and
    // plain 255 is red.
    EXPECT_EQ(first->gridModel()->cellStyle(1, 0).backColor, 255 + 256 * 255);
    // The failing answer is in column 2, yet column 3 is checked: the colour covers the row, not
    // just the failing cell.
    EXPECT_EQ(first->gridModel()->cellStyle(2, 3).backColor, 255);
    EXPECT_TRUE(first->gridModel()->cellStyle(2, 3).bold);
    // Sample 3 measured 7.5, within 0 to 10, so its row stays white.
    EXPECT_EQ(first->gridModel()->cellStyle(3, 0).backColor, 0xFFFFFF);
    EXPECT_EQ(Label("lblCriteriaValue"), "L   Length") << "cell (1, 1) is selected after loading";
    EXPECT_EQ(Label("lblFromValue"), "0");
    // Moving the grid's column is enough to refresh the labels; the test makes no call to
    // ShowCellInfo.
    first->SetCol(3);
    EXPECT_EQ(Label("lblToolValue"), "B-9   Micrometer");
    EXPECT_EQ(Label("lblToValue"), "10") << "the stored value range";
    first->SetCol(2);
    EXPECT_EQ(Label("lblFromValue"), "Yes");
    // Criterion 42 has tool ID 0, so bar code and name are both empty and only the three
    // separating blanks remain.
    EXPECT_EQ(Label("lblToolValue"), "   ");

    EXPECT_FALSE(view->findChild<QPushButton *>("cmdPreviousStep")->isEnabled());
    EXPECT_TRUE(view->MoveStep(true));
    EXPECT_FALSE(view->findChild<QPushButton *>("cmdNextStep")->isEnabled());
    EXPECT_TRUE(view->findChild<QPushButton *>("cmdExportData")->isVisibleTo(view.get()));

    TextArray criteriaData, data;
    EXPECT_EQ(view->GetDataArray(criteriaData, data), 2);
    // One entry per sample and criterion, running through the criteria of a sample first: sample
    // s, criterion c is at (s - 1) * 3 + c. Sample 2, criterion 2 is therefore entry 5.
    EXPECT_EQ(data.UBound(2), 6 * 3);
    EXPECT_EQ(criteriaData(2, 3), "1");
    EXPECT_EQ(data(3, 2), "1") << "step 1, sample 1, criterion 2 answered Yes";
    EXPECT_EQ(data(3, 5), "0") << "sample 2 answered No";

    // The view's data file loads into a sampling of the same plan.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stored.td"));
    ASSERT_TRUE(view->ExportDataFileTo(path));
    // The target starts with defaults only, so the 12, the No and the 7.5 can reach it only
    // through the file. It needs the same answer captions, because cells are compared as text.
    SamplingModel target;
    target.SetAnswerCaptions(QStringLiteral("Yes"), QStringLiteral("No"));
    target.SetInfo(model.Info());
    target.SetSteps(Steps({4, 2}));
    target.SetCriteria(Criteria());
    target.BuildGrids();
    TextArray values;
    QStringList keys;
    ASSERT_TRUE(ReadDataFile(MivoCommon::ReadTextLines(path), DataFileLayoutOf(target), values, keys));
    ApplyDataValues(target, values);
    for (int k = 0; k < 2; ++k)
        for (int r = 1; r <= target.SampleRows(k); ++r)
            for (int c = 1; c <= 3; ++c) EXPECT_EQ(target.Cell(k, r, c), model.Cell(k, r, c)) << k << r << c;
}

// A measured value typed on a German desktop is kept canonical ("12.5"), so
// that every workstation reads the same value, and each reader's grid shows
// it in its own form; a value an earlier version kept in the regional form
// ("7,25") still reads on every desktop. The criterion's stored value range
// beside the grid is shown in the reader's form as well. The data file
// written from the view holds the canonical form.
TEST_P(StoredView, MeasuredValuesAreKeptCanonicalAndShownInEachReadersForm)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // Raw amounts carry four decimal places, so 125000 is 12.5. It replaces the fixture's 12 in
    // the model, and the changed sampling is stored under key 8 beside the untouched key 7.
    ASSERT_TRUE(model.EnterValue(0, 1, 1, Currency::fromRaw(125000)));
    QString samplingId;
    ASSERT_TRUE(MivoDataBase::RunDBAction(
        MivoDataBase::MainIndex,
        [&] {
            SamplingStore(model, 1, &MivoCommon::MaterialTypeOf(1)).StoreData(QStringLiteral("8"), true, samplingId);
        },
        false));
    const QString kept =
        QStringLiteral("SELECT CurrentValue1, CurrentValue3 FROM ArticleIncomeData WHERE MaterialIncomeID = 8 "
                       "AND ControlStepNumber = 2 AND OrderRow IN (1, 3) ORDER BY OrderRow");
    // Each row shows criteria 1 and 3: sample 1 has the new 12.5 and the default 5, sample 3 the
    // default 5 and the 7.5 from the fixture.
    EXPECT_EQ(rows(kept), QStringList({"12.5|5", "5|7.5"}));
    // As an earlier version on a desktop with a decimal comma kept it.
    direct->execute(QStringLiteral(
        "UPDATE ArticleIncomeData SET CurrentValue3 = '7,25' WHERE MaterialIncomeID = 8 AND OrderRow = 3"));
    // Both limits get decimals so that the separator shows in the labels; 0 and 10 would look
    // alike in every locale.
    direct->execute(QStringLiteral("UPDATE ArticleIncomeCriteria SET ValueFrom = 9.95, ValueTo = 10.05 "
                                   "WHERE MaterialIncomeID = 8 AND CriteriaID = 41"));
    view->SetMaterialIncomeID(QStringLiteral("8"));
    const struct {
        const char *locale, *typed, *old, *from, *to;
    } readers[] = {{"de_DE", "12,5", "7,25", "9,95", "10,05"},
                   {"C", "12.5", "7.25", "9.95", "10.05"},
                   {"fr_FR", "12,5", "7,25", "9,95", "10,05"}};
    for (const auto &r : readers) {
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        // The view is loaded again after the locale changes, so that its texts are formed for the
        // new reader.
        ASSERT_TRUE(view->LoadAll(nullptr, 2, 49, 57)) << r.locale;
        Platform::FlexGrid *first = view->Page(0);
        EXPECT_EQ(first->TextMatrix(1, 1), r.typed) << r.locale;
        EXPECT_EQ(first->TextMatrix(3, 3), r.old) << r.locale;
        first->SetCol(1);
        EXPECT_EQ(Label("lblFromValue"), r.from) << r.locale;
        EXPECT_EQ(Label("lblToValue"), r.to) << r.locale;
    }

    // Written on the German desktop, the file holds one form.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // The loop ended on the French locale, so the view is loaded afresh before writing.
    ASSERT_TRUE(view->LoadAll(nullptr, 2, 49, 57));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stored.td"));
    ASSERT_TRUE(view->ExportDataFileTo(path));
    const QStringList lines = MivoCommon::ReadTextLines(path).items();
    // Stops the test before the fixed line indexes below could run past the end of a short file.
    ASSERT_GE(lines.size(), 16);
    // Fields are parted by ##, and this line names the decimal point used in the values that
    // follow.
    EXPECT_EQ(lines[11], "NumberForm##.");
    // Page 0, row 1, then the three criteria. The answer is written as True, not as its caption.
    // Row 3 follows two lines later, where the stored 7,25 comes out as 7.25.
    EXPECT_EQ(lines[12], "0##1##12.5##True##5");
    EXPECT_EQ(lines[14], "0##3##5##True##7.25");
}

TEST_P(StoredView, NothingStoredAndProgress)
{
    // The fixture stored only key 7, so nothing is found here. LoadAll still succeeds and leaves a
    // single page with just the sample number column.
    view->SetMaterialIncomeID(QStringLiteral("8"));
    ASSERT_TRUE(view->LoadAll(nullptr, 2, 49, 57));
    EXPECT_FALSE(view->AcceptanceSamplingVisible());
    EXPECT_EQ(view->PageCount(), 1);
    EXPECT_EQ(view->Page(0)->Cols(), 1);
    EXPECT_FALSE(view->findChild<QPushButton *>("cmdExportData")->isVisibleTo(view.get()));

    struct Case {
        int rows;
        std::vector<int> shown;
    };
    // The 8 percent are spread over the rows: 2 rows advance by 4 and end at 53, 16 rows advance
    // by a half. The last of the 16 stands at 56.5 and is shown as 57.
    for (const Case &c :
         std::vector<Case>{{2, {49, 53}}, {4, {49, 51, 53, 55}}, {16, {49, 50, 51, 52, 53, 54, 55, 56, 57}}}) {
        std::vector<int> shown;
        int last = 0;
        for (int i = 0; i < c.rows; ++i) {
            const int p = StoredProgress(i, c.rows, 49, 57);
            // Only changes are collected, since with many rows neighbours share a percentage.
            // Starting from 0, outside the range, lets the first value count as a change.
            if (p != last) shown.push_back(p);
            last = p;
        }
        EXPECT_EQ(shown, c.shown) << c.rows;
    }
}

TEST_P(StoredView, HostPageOpensAStoredSampling)
{
    QTabWidget tabs;
    QWidget *page = AddStoredSamplingPage(&tabs);
    page->findChild<QLineEdit *>("txtStoredIncomeID")->setText(QStringLiteral("x; DROP TABLE Criteria"));
    page->findChild<QPushButton *>("cmdShowStored")->click();
    EXPECT_EQ(presenter->boxes.size(), 1u) << "a key that is no whole number is refused";
    page->findChild<QLineEdit *>("txtStoredIncomeID")->setText(QStringLiteral("7"));
    page->findChild<QPushButton *>("cmdShowStored")->click();
    auto *data = page->findChild<MivoAcceptanceSamplingView *>("tasvDataStepView");
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->AcceptanceSamplingVisible());
    EXPECT_EQ(data->PageCount(), 2);
    // Show fills both views from the one key, and the preliminary one stays empty because only a
    // main sampling was stored.
    EXPECT_FALSE(page->findChild<MivoAcceptanceSamplingView *>("tasvPreliminaryStepView")->AcceptanceSamplingVisible());
    auto *graph = page->findChild<MivoAcceptanceSamplingGraph *>("tasgStoredSamplingGraph");
    EXPECT_EQ(graph->CriterionList()->count(), 3);
    EXPECT_EQ(graph->StepList()->count(), 3) << "All and the two steps";
    // Still the one message from the refused key: opening key 7 added none, although its
    // preliminary sampling is missing.
    EXPECT_EQ(presenter->boxes.size(), 1u);
}

// Parameterised tests run only once instantiated; this runs the whole fixture on both engines.
PELVARINE_BOTH_ENGINES(StoredView);
