/*
 * Drives the data-file export and import of the sampling control through real widgets and
 * temporary files. A control is filled by key presses and clicks, its file is checked line by
 * line, and a second control loads it and must show the same grids. The other tests feed in files
 * that do not fit or are damaged and check that one message appears and a typed value survives.
 * Message boxes are read from the fixture's presenter, whose list grows until a test clears it.
 */
#include "sampling_controls/MivoAcceptanceSampling.h"

#include "common/DataFiles.h"
#include "ui/FlexGrid.h"
#include "testing/EngineTest.h"

#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace MivoSamplingControls;

namespace {

// A value criterion (0..10, default 5) and a yes/no criterion; two steps of 3.
TextArray Criteria()
{
    // The second index is the criterion and starts at 1, hence the i - 1 into the C arrays. The
    // object IDs become 11 and 12, which the exported criteria line is checked against.
    TextArray a(CritLastColumn, 2);
    const char *types[] = {"1", "2"}, *defaults[] = {"5", "True"};
    for (int i = 1; i <= 2; ++i) {
        a(CritObjectID, i) = QString::number(10 + i);
        a(CritNumber, i) = QStringLiteral("N%1").arg(i);
        a(CritName, i) = QStringLiteral("Check %1").arg(i);
        a(CritType, i) = QString::fromLatin1(types[i - 1]);
        a(CritValueFrom, i) = QStringLiteral("0");
        a(CritValueTo, i) = QStringLiteral("10");
        a(CritDefault, i) = QString::fromLatin1(defaults[i - 1]);
        a(CritBlockType, i) = QStringLiteral("2");
        a(CritToolID, i) = QStringLiteral("0");
        a(CritToolCalibrated, i) = a(CritToolInProduction, i) = QStringLiteral("True");
        a(CritToolInNotification, i) = a(CritSubstituted, i) = QStringLiteral("False");
    }
    return a;
}

TextArray Steps(int count)
{
    TextArray s(StepLastColumn, count);
    for (int i = 1; i <= count; ++i) {
        s(StepNumberColumn, i) = QString::number(i);
        s(StepSampleSize, i) = QStringLiteral("3");
        // The running total of samples: with 3 per step, step 1 has 3 and step 2 has 6.
        s(StepCumulativeSize, i) = QString::number(3 * i);
        s(StepAcceptance, i) = QStringLiteral("0");
        s(StepRejection, i) = QStringLiteral("3");
    }
    return s;
}

class SamplingDataFiles : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        // The C locale fixes the decimal point, so typing "2.5" and the exported "NumberForm##."
        // line do not depend on the machine's settings. TearDown puts the system locale back for
        // later tests.
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        Testing::EngineTest::TearDown();
    }
    // The steps go in before the criteria because LoadAllWith builds one grid per step. The load
    // is checked with EXPECT_TRUE, as gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::unique_ptr<MivoAcceptanceSampling> NewControl(int steps = 2)
    {
        auto control = std::make_unique<MivoAcceptanceSampling>();
        control->SetLanguage();
        control->resize(900, 500);
        control->show();
        control->SetStepsArray(Steps(steps));
        EXPECT_TRUE(control->LoadAllWith(Criteria()));
        return control;
    }
    // Selecting all first makes the text replace the value already in the box. Return takes it and
    // moves on, so successive calls fill successive rows of the column.
    void Type(MivoAcceptanceSampling &control, const char *text)
    {
        QLineEdit *box = control.ValueBox();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
    }
    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

} // namespace

TEST_P(SamplingDataFiles, ExportedValuesComeBackInAnotherControl)
{
    auto source = NewControl();
    source->SetTestID(QStringLiteral("31"));
    Type(*source, "12");  // row 1 out of range: a defective
    Type(*source, "2.5"); // row 2
    // The cursor is put by hand on row 3 of the yes/no column, because the typing so far has
    // stayed in the value column.
    source->Grid(0)->SetRow(3);
    source->Grid(0)->SetCol(2);
    source->findChild<QRadioButton *>("optValue1")->click(); // row 3 "No"
    ASSERT_TRUE(source->ExportDataFileTo(Path("values.td"), 1));
    const QStringList lines = MivoCommon::ReadTextLines(Path("values.td")).items();
    // Twelve leading lines, then one per sample row: 2 steps of 3 rows give 6, so 18 in all.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[6], "31");
    // The number of criteria, then ID and type of each: 11 is type 1, 12 is type 2.
    EXPECT_EQ(lines[9], "2##11##1##12##2");
    EXPECT_EQ(lines[11], "NumberForm##.");
    // Grid index from 0, row from 1, then one field per criterion. Row 3 keeps the default 5,
    // since only its yes/no cell was answered.
    EXPECT_EQ(lines[12], "0##1##12##True");
    EXPECT_EQ(lines[13], "0##2##2.5##True");
    EXPECT_EQ(lines[14], "0##3##5##False");

    auto target = NewControl();
    // Leaving step 1 first gives the later check of the current grid its meaning: without the
    // move, step 1 would be showing anyway.
    QTest::mouseClick(target->findChild<QPushButton *>("cmdNext"), Qt::LeftButton);
    ASSERT_TRUE(target->ImportDataFileFrom(Path("values.td")));
    EXPECT_TRUE(presenter->boxes.empty());
    for (int k = 0; k < 2; ++k)
        for (int r = 1; r <= 3; ++r)
            for (int c = 0; c <= 2; ++c) {
                EXPECT_EQ(target->Grid(k)->TextMatrix(r, c), source->Grid(k)->TextMatrix(r, c)) << k << r << c;
            }
    EXPECT_EQ(target->findChild<QStackedWidget *>("flexData")->currentWidget(), target->Grid(0))
        << "loading goes back to step 1";
    // Row 1 holds 12, outside 0 to 10, and row 2 holds 2.5, inside it, so the backgrounds of their
    // first cells must differ.
    EXPECT_NE(target->Grid(0)->gridModel()->cellStyle(1, 0).backColor,
              target->Grid(0)->gridModel()->cellStyle(2, 0).backColor)
        << "the out-of-range row is marked";
    EXPECT_EQ(target->DefectiveCount(), source->DefectiveCount());
}

TEST_P(SamplingDataFiles, RefusedFileAndFailedWriteAreReported)
{
    // Three steps in the file against two in the target is the mismatch that gets the file
    // refused.
    auto source = NewControl(3);
    ASSERT_TRUE(source->ExportDataFileTo(Path("three.td"), 1));
    auto target = NewControl(2);
    // 7 differs from the default 5 that the exported file carries, so a partial load would show in
    // this cell.
    Type(*target, "7");
    EXPECT_FALSE(target->ImportDataFileFrom(Path("three.td")));
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].style, 48);
    EXPECT_EQ(target->Grid(0)->TextMatrix(1, 1), "7") << "nothing loaded";

    EXPECT_FALSE(target->ImportDataFileFrom(Path("missing.td")));
    // The boxes are not cleared in this test, so the count runs on: one for the step mismatch, one
    // for the missing file, one for the failed write.
    EXPECT_EQ(presenter->boxes.size(), 2u);

    const QString unwritable = Path("no-such-folder/values.td");
    EXPECT_FALSE(target->ExportDataFileTo(unwritable, 1));
    ASSERT_EQ(presenter->boxes.size(), 3u);
    EXPECT_TRUE(presenter->boxes[2].text.contains(unwritable)) << presenter->boxes[2].text.toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
}

// A file that is no data file is refused with its own message, and nothing
// of it is loaded.
TEST_P(SamplingDataFiles, FilesBeyondTheLimitsOrWithStrayBytesOrHugeNumbersAreRefused)
{
    auto source = NewControl();
    ASSERT_TRUE(source->ExportDataFileTo(Path("good.td"), 1));
    QFile good(Path("good.td"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    good.close();
    struct Case {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    QByteArray huge = bytes;
    // Row 1 of step 1 is the 13th line and its value the third field, which is the place the
    // expected message names.
    huge.replace("0##1##5##True", "0##1##1e308##True");
    QByteArray nul = bytes;
    // The length 14 is given because the literal holds a zero byte, at which a plain C string
    // would end: 8 characters, the zero byte and 5 more.
    nul.replace("0##2##5##True", QByteArray("0##2##5#\0#True", 14));
    const std::vector<Case> cases = {
        {"too big", QByteArray(17 << 20, '1'),
         "The data file is larger than 16 MB: it is not a data file of a sampling."},
        {"a line too long", "11\r\n" + QByteArray(70000, '1'),
         "Line 2 of the data file is too long: it is not a data file of a sampling."},
        {"a NUL byte", nul, "Line 14 of the data file holds a character that no data file has (a zero byte)."},
        {"1e308", huge, "Line 13, field 3 of the data file holds a number out of the range of a measurement."},
    };
    auto target = NewControl();
    Type(*target, "7");
    for (const Case &c : cases) {
        QFile f(Path("bad.td"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(c.bytes), c.bytes.size());
        // Closing flushes the bytes to disk before the control opens the same path.
        f.close();
        presenter->boxes.clear();
        EXPECT_FALSE(target->ImportDataFileFrom(Path("bad.td"))) << c.name;
        ASSERT_EQ(presenter->boxes.size(), 1u) << c.name;
        EXPECT_EQ(presenter->boxes[0].text, c.message) << c.name;
        EXPECT_EQ(presenter->boxes[0].style, 48) << c.name;
        EXPECT_EQ(target->Grid(0)->TextMatrix(1, 1), "7") << c.name << ": nothing loaded";
    }
    presenter->boxes.clear();
    // The unedited bytes load without a message, which shows that the edits caused the refusals
    // and that the control still imports after four of them.
    EXPECT_TRUE(target->ImportDataFileFrom(Path("good.td")));
    EXPECT_TRUE(presenter->boxes.empty());
}

PELVARINE_BOTH_ENGINES(SamplingDataFiles);
