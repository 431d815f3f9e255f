#include "sampling_controls/MivoAcceptanceSampling.h"

#include "sampling_controls/SamplingStore.h"
#include "ui/AmountBox.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/StackedForm.h"
#include "testing/EngineTest.h"
#include "testing/ScopedLocale.h"
#include "testing/UserInput.h"
#include "testing/WindowPresenter.h"
#include "testing/WorkAreaFit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;

namespace {

TextArray TwoCriteria()
{
    TextArray a(CritLastColumn, 2);
    const char *types[] = {"1", "2"}, *blocks[] = {"2", "3"}, *defaults[] = {"5", "True"};
    for (int i = 1; i <= 2; ++i) {
        a(CritObjectID, i) = QString::number(i);
        a(CritNumber, i) = QStringLiteral("N%1").arg(i);
        a(CritName, i) = QStringLiteral("Length %1").arg(i);
        a(CritType, i) = QString::fromLatin1(types[i - 1]);
        a(CritValueFrom, i) = QStringLiteral("0");
        a(CritValueTo, i) = QStringLiteral("10");
        a(CritDefault, i) = QString::fromLatin1(defaults[i - 1]);
        a(CritBlockType, i) = QString::fromLatin1(blocks[i - 1]);
        a(CritToolID, i) = QStringLiteral("0");
        a(CritToolCalibrated, i) = a(CritToolInProduction, i) = QStringLiteral("True");
        a(CritToolInNotification, i) = a(CritSubstituted, i) = QStringLiteral("False");
    }
    return a;
}

TextArray TwoSteps()
{
    TextArray s(StepLastColumn, 2);
    const char *acceptance[] = {"0", "1"};
    for (int i = 1; i <= 2; ++i) {
        s(StepNumberColumn, i) = QString::number(i);
        s(StepSampleSize, i) = QStringLiteral("3");
        s(StepCumulativeSize, i) = QString::number(3 * i);
        s(StepAcceptance, i) = QString::fromLatin1(acceptance[i - 1]);
        s(StepRejection, i) = QStringLiteral("2");
    }
    return s;
}

class SamplingControl : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        QLocale::setDefault(QLocale::c());
        // On a form, as the program places it: the form keeps its value box.
        host = std::make_unique<MivoForms::StackedForm>();
        host->resize(1000, 800);
        control = std::make_unique<MivoAcceptanceSampling>(host.get());
        control->SetLanguage();
        control->resize(900, 500);
        host->show();
        control->SetStepsArray(TwoSteps());
        ASSERT_TRUE(control->LoadAllWith(TwoCriteria()));
    }
    void TearDown() override
    {
        control.reset();
        host.reset();
        QLocale::setDefault(QLocale::system());
        Testing::EngineTest::TearDown();
    }
    void Type(const char *text, Qt::Key key = Qt::Key_Return)
    {
        QLineEdit *box = control->ValueBox();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, key);
    }
    std::pair<int, int> Current(int k) const { return {control->Grid(k)->Row(), control->Grid(k)->Col()}; }
    qint32 Back(int k, int row) const { return control->Grid(k)->gridModel()->cellStyle(row, 0).backColor; }

    std::unique_ptr<MivoForms::StackedForm> host;
    std::unique_ptr<MivoAcceptanceSampling> control;
};

TEST_P(SamplingControl, ValuesTypedIntoTheGridDecideTheSteps)
{
    Platform::FlexGrid *first = control->Grid(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->TextMatrix(0, 1), QStringLiteral("Length 1"));
    EXPECT_EQ(first->TextMatrix(1, 2), QStringLiteral("Yes"));
    EXPECT_EQ(control->ValueBox()->text(), QStringLiteral("5"));
    EXPECT_TRUE(control->Finished()) << "every default passes";
    EXPECT_FALSE(control->findChild<QPushButton *>("cmdBack")->isEnabled());

    Type("abc");
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(first->TextMatrix(1, 1), QStringLiteral("5")) << "a text that is no number is refused";
    EXPECT_EQ(Current(0), std::make_pair(1, 1));

    Type("11");
    EXPECT_EQ(first->TextMatrix(1, 1), QStringLiteral("11"));
    EXPECT_EQ(Back(0, 1), 255 + 256 * 255) << "a failed blocking criterion marks the row yellow";
    EXPECT_TRUE(first->gridModel()->cellStyle(1, 2).bold);
    EXPECT_EQ(Current(0), std::make_pair(2, 1)) << "Enter moves down the column";
    EXPECT_FALSE(control->Finished()) << "one defective: acceptance 0, rejection 2";
    EXPECT_EQ(control->DefectiveCount(), 1);

    Type("", Qt::Key_Down);
    EXPECT_EQ(Current(0), std::make_pair(3, 1));
    control->ValueBox()->setText(QStringLiteral("4"));
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(control->ValueBox(), &leave);
    EXPECT_EQ(first->TextMatrix(3, 1), QStringLiteral("4")) << "leaving the box keeps the number";
    EXPECT_EQ(control->Model().Cell(0, 3, 1), QStringLiteral("4"));
    Type("", Qt::Key_Up);
    Type("", Qt::Key_Up);
    EXPECT_EQ(Current(0), std::make_pair(1, 1));
    Type("", Qt::Key_Up);
    EXPECT_EQ(Current(0), std::make_pair(3, 2)) << "Up from the first cell goes to the last";
    EXPECT_TRUE(control->ValueBox()->parentWidget()->isHidden()) << "a yes/no criterion shows the options";

    first->SetRow(1);
    control->findChild<QRadioButton *>("optValue1")->click();
    EXPECT_EQ(first->TextMatrix(1, 2), QStringLiteral("No"));
    EXPECT_EQ(Back(0, 1), 255) << "a failed stopping criterion marks the row red";
    EXPECT_EQ(control->StopCount(), 1);
    EXPECT_EQ(control->BlockCount(), 0) << "the sample counts once, by its worst criterion";

    QTest::mouseClick(control->findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
    Platform::FlexGrid *second = control->Grid(1);
    EXPECT_EQ(control->findChild<QStackedWidget *>("flexData")->currentWidget(), second);
    EXPECT_EQ(second->TextMatrix(1, 0), QStringLiteral("4")) << "samples numbered on from step 1";
    EXPECT_TRUE(control->Finished()) << "cumulative 1 <= 1";
    EXPECT_EQ(control->BlockType(), 0);
    EXPECT_EQ(control->SampleCount(), 6);

    // Along the row: from the last column to the next row.
    control->findChild<QRadioButton *>("optDirection1")->click();
    second->SetRow(1);
    second->SetCol(1);
    Type("-1");
    EXPECT_EQ(Current(1), std::make_pair(1, 2));
    EXPECT_EQ(control->BlockType(), 4) << "2 defectives reach rejection 2, one of them a stop";
    EXPECT_EQ(control->findChild<QLabel *>("lblInfo")->text().isEmpty(), false);
}

// A yes/no cell takes its answer typed into the grid, as its options give
// it: the caption or its first letters, either case; Enter moves on.
// The control on a form with a caption bar, as a wizard page holds it.
class ControlHost : public MivoForms::StackedForm {
public:
    ControlHost()
    {
        auto *rows = new QVBoxLayout(this);
        caption = new MivoForms::MivoCaption(this);
        caption->setObjectName("tcCaption");
        caption->setOKvisible(true);
        control = new MivoAcceptanceSampling(this);
        rows->addWidget(caption);
        rows->addWidget(control, 1);
        connect(caption, &MivoForms::MivoCaption::CaptionOK, this, [this] {
            cellAtOk = control->Grid(0)->TextMatrix(1, 1);
            ++confirmed;
        });
    }
    MivoForms::MivoCaption *caption;
    MivoAcceptanceSampling *control;
    QString cellAtOk;
    int confirmed = 0;
};

// A number typed into the value box and not left is taken by the form's OK
// clicked with the mouse (the focus stays in the box), as if the box had
// been left: the form sees it in the cell and in the sampling.
TEST_P(SamplingControl, TheFormsOkTakesTheNumberTypedAndNotLeft)
{
    ControlHost host;
    host.control->SetLanguage();
    host.resize(900, 560);
    host.show();
    host.activateWindow();
    host.control->SetStepsArray(TwoSteps());
    ASSERT_TRUE(host.control->LoadAllWith(TwoCriteria()));
    QApplication::processEvents();
    QLineEdit *box = host.control->ValueBox();
    ASSERT_EQ(box->text(), QStringLiteral("5"));
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "7");
    Testing::ClickOK(&host);
    EXPECT_EQ(host.confirmed, 1);
    EXPECT_EQ(host.cellAtOk, QStringLiteral("7"));
    EXPECT_EQ(host.control->Model().Cell(0, 1, 1), QStringLiteral("7"));
    EXPECT_TRUE(presenter->boxes.empty());
    host.close(); // as a form closes: hidden before it goes
}

// Enter on a value the box refuses (a thousand grouped on a German desktop,
// a word on any), with every message in a window that takes the focus as
// on the desktop: the refusal shows once, the focus comes back to the box
// with the text selected, and the cell keeps its value.
TEST_P(SamplingControl, EnterOnARefusedValueTellsItOnce)
{
    const struct {
        const char *locale, *typed;
    } cases[] = {{"de_DE", "1.000"}, {"C", "abc"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const Testing::ScopedLocale scoped{QLocale(QString::fromLatin1(c.locale))};
        Testing::WindowPresenter windows;
        ControlHost host;
        host.control->SetLanguage();
        host.resize(900, 560);
        host.show();
        host.activateWindow();
        host.control->SetStepsArray(TwoSteps());
        ASSERT_TRUE(host.control->LoadAllWith(TwoCriteria()));
        QApplication::processEvents();
        QLineEdit *box = host.control->ValueBox();
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
        EXPECT_EQ(windows.texts.size(), 1) << windows.texts.join(" | ").toStdString();
        EXPECT_TRUE(windows.tookFocus);
        EXPECT_EQ(host.window()->focusWidget(), box);
        EXPECT_EQ(box->selectedText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(host.control->Grid(0)->TextMatrix(1, 1), QStringLiteral("5"));
        EXPECT_EQ(host.control->Grid(0)->Row(), 1) << "Enter did not move on";
        host.close();
    }
}

// On a desktop with a decimal comma, a value criterion loaded from the
// database (its range and default in the program's form) shows its range,
// its default in the grid and the value box in the desktop's form; Enter on
// the value box unchanged keeps the default's value.
TEST_P(SamplingControl, AValueCriterionsRangeAndDefaultShowInTheDesktopsForm)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TextArray criteria = TwoCriteria();
    criteria(CritValueFrom, 1) = QStringLiteral("9.5");
    criteria(CritValueTo, 1) = QStringLiteral("10.25");
    criteria(CritDefault, 1) = QStringLiteral("9.75");
    control->SetStepsArray(TwoSteps());
    ASSERT_TRUE(control->LoadAllWith(criteria));
    QApplication::processEvents();
    const auto label = [this](const char *name) {
        return control->findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(label("lblFromValue"), QStringLiteral("9,5"));
    EXPECT_EQ(label("lblToValue"), QStringLiteral("10,25"));
    EXPECT_EQ(control->Grid(0)->TextMatrix(1, 1), QStringLiteral("9,75"));
    EXPECT_EQ(control->ValueBox()->text(), QStringLiteral("9,75"));
    QTest::keyClick(control->ValueBox(), Qt::Key_Return);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(control->Model().Cell(0, 1, 1), QStringLiteral("9,75"));
    EXPECT_TRUE(control->Finished()) << "the default lies within the range";
}

// A measured value typed on a German desktop is read once, by the value box
// as Enter takes it: the sampling keeps its value, so that after the
// desktop's form of numbers changed (anything reading the typed "7,5" again
// would read no number) the rows to store still hold 7.5 within its range.
TEST_P(SamplingControl, AMeasuredValueIsReadOnceByItsBox)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    control->SetStepsArray(TwoSteps());
    ASSERT_TRUE(control->LoadAllWith(TwoCriteria()));
    QApplication::processEvents();
    const int before = Platform::AmountBox::readsSoFar();
    Type("7,5");
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(control->Grid(0)->TextMatrix(1, 1), QStringLiteral("7,5"));
    EXPECT_EQ(Platform::AmountBox::readsSoFar() - before, 1) << "the typed text read once";

    QLocale::setDefault(QLocale::c());
    MivoCommon::MaterialTypeInfo type;
    type.dataTable = QStringLiteral("ArticleIncomeData");
    const SamplingRows rows = SamplingStore(control->Model(), 1, &type).Rows();
    ASSERT_GE(rows.dataRows, 1);
    EXPECT_EQ(rows.data(5 * 1 + 2, 1), QStringLiteral("7.5")) << "kept in the canonical form";
    EXPECT_EQ(rows.data(5 * 1 + 4, 1), QStringLiteral("1")) << "within 0 to 10";
    EXPECT_EQ(control->Model().Number(0, 1, 1), Currency::fromRaw(75000));
    EXPECT_EQ(Platform::AmountBox::readsSoFar() - before, 1) << "no box read a text again";
}

TEST_P(SamplingControl, YesNoCellsTakeTheAnswerTypedIntoThem)
{
    QApplication::setActiveWindow(control.get());
    Platform::FlexGrid *first = control->Grid(0);
    first->SetRow(1);
    first->SetCol(2);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), first) << "the cell takes the typing";
    auto *yes = control->findChild<QRadioButton *>("optValue0");
    auto *no = control->findChild<QRadioButton *>("optValue1");
    struct Case {
        const char *typed, *cell;
    };
    const Case cases[] = {{"No", "No"}, {"y", "Yes"}, {"n", "No"}, {"YES", "Yes"}, {"x", "Yes"}, {"yn", "No"}};
    for (const Case &c : cases) {
        QTest::keyClicks(first, QString::fromLatin1(c.typed));
        EXPECT_EQ(first->TextMatrix(1, 2), QString::fromLatin1(c.cell)) << c.typed;
        EXPECT_EQ(control->Model().Cell(0, 1, 2), QString::fromLatin1(c.cell)) << c.typed;
        EXPECT_EQ((c.cell[0] == 'Y' ? yes : no)->isChecked(), true) << c.typed;
    }
    EXPECT_EQ(Back(0, 1), 255) << "a failed stopping criterion marks the row red, as its option does";
    EXPECT_EQ(control->StopCount(), 1);

    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(Current(0), std::make_pair(2, 2)) << "Enter moves down the column";
    QTest::keyClicks(first, "y");
    EXPECT_EQ(first->TextMatrix(2, 2), QStringLiteral("Yes"));
    EXPECT_EQ(first->TextMatrix(1, 2), QStringLiteral("No")) << "the cell before keeps its answer";
    // A number cell takes nothing typed into the grid.
    first->SetCol(1);
    QTest::keyClicks(first, "n");
    EXPECT_EQ(first->TextMatrix(2, 1), QStringLiteral("5"));
}

TEST_P(SamplingControl, LongCriterionAndToolNamesWrapInsteadOfWideningThePage)
{
    TextArray criteria = TwoCriteria();
    const QString longName = QStringLiteral("Outer diameter of the bearing seat, measured at twenty degrees");
    for (int i = 1; i <= 2; ++i) {
        criteria(CritName, i) = longName;
        criteria(CritToolBarCode, i) = QStringLiteral("T-000000000123456789");
        criteria(CritToolName, i) = QStringLiteral("Digital outside micrometer with a ratchet stop, 0 to 25 mm");
        criteria(CritValueFrom, i) = QStringLiteral("12.3456789012345");
        criteria(CritValueTo, i) = QStringLiteral("12.3556789012345");
    }
    control->SetStepsArray(TwoSteps());
    ASSERT_TRUE(control->LoadAllWith(criteria));
    QApplication::processEvents();
    EXPECT_EQ(control->findChild<QLabel *>("lblCriteriaValue")->text(), QStringLiteral("N1   ") + longName);
    // The room the wizard's page has in the main window on a 1024 px screen.
    EXPECT_EQ(Testing::UnfitAt(control.get(), QSize(640, 600)), "");
}

TEST_P(SamplingControl, StoredTestTypeFollowsTheTest)
{
    control->SetTestType(QStringLiteral("4"));
    EXPECT_EQ(control->StoredTestType(), 4);
    control->SetTestID(QStringLiteral("7"));
    EXPECT_EQ(control->StoredTestType(), 1);
    control->SetTestID(QStringLiteral("7; DROP TABLE Test"));
    EXPECT_EQ(control->TestID(), QStringLiteral("0"));
    EXPECT_EQ(control->GetTestType(), 1) << "no plan of its own";
}

TEST_P(SamplingControl, TestsWithMoreCriteriaThanASamplingStoresAreRefused)
{
    TextArray many(CritLastColumn, 21);
    for (int i = 1; i <= 21; ++i) {
        many(CritType, i) = QStringLiteral("1");
        many(CritBlockType, i) = QStringLiteral("2");
    }
    EXPECT_FALSE(control->LoadAllWith(many));
    EXPECT_EQ(control->MessageKey(), QStringLiteral("SamplingTooManyCriteria"));
    EXPECT_EQ(control->Grid(0), nullptr);
    EXPECT_FALSE(presenter->boxes.empty());
}

PELVARINE_BOTH_ENGINES(SamplingControl);

} // namespace
