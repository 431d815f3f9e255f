/*
 * Runs the reporter against a temporary folder and compares the exact text of the log file and the
 * boxes the recording presenter collected. The fixture resets the folder, the server clock and the
 * message lookup after each test, since these are settings of the whole process. The later tests
 * send exceptions through Trapping, which imitates a routine that catches its own failure.
 */
#include "common/ErrorLog.h"

#include "common/Files.h"
#include "common/Messages.h"
#include "testing/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

using namespace MivoCommon;

namespace {

class ErrorLog : public ::testing::Test {
protected:
    // The subfolder does not exist yet, so GetTempFolder has to create it. Only a folder it
    // creates itself gets owner-only access, which the first test checks.
    void SetUp() override { SetTempFolder(dir.filePath("private")); }
    void TearDown() override
    {
        SetTempFolder(QString());
        SetServerClock({});
        SetMessageLookup({});
    }
    // A log that is missing or cannot be opened reads as an empty text.
    QString log() const
    {
        QFile f(ErrorLogPath(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir dir;
    Testing::RecordingPresenter presenter;
};

const QString Rule = QString(83, '=');

} // namespace

TEST_F(ErrorLog, ReportsAreAppendedBlocksStampedWithTheServerClock)
{
    // The stamp lies in 2010, yet log() finds the file under today's date: the server clock
    // supplies the stamp, the local one the file name.
    SetServerClock([] { return QDateTime(QDate(2010, 7, 8), QTime(14, 3, 9)); });
    // An empty extra text adds no line: this entry has three lines under its stamp, the next one
    // four.
    EXPECT_TRUE(ReportError("LoadRecordset", "3265", "Item not found.", "", false));
    EXPECT_TRUE(ReportError("DoAction", "5", "Bad call", "SELECT 1", false));
    EXPECT_EQ(log(), "2010-07-08 14:03:09\r\nLoadRecordset\r\n3265\r\nItem not found.\r\n" + Rule
                         + "\r\n \r\n"
                           "2010-07-08 14:03:09\r\nDoAction\r\n5\r\nBad call\r\nSELECT 1\r\n"
                         + Rule + "\r\n \r\n");
    EXPECT_TRUE(presenter.boxes.empty());
    // The folder and the file are the user's own.
    EXPECT_EQ(QFileInfo(GetTempFolder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(QFileInfo(ErrorLogPath(QDate::currentDate())).permissions()
                  & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
}

TEST_F(ErrorLog, AFailingClockReadIsNotWrittenAndTheReportStillIs)
{
    // The clock reader reports its own failure while the log is being written.
    SetServerClock([] {
        ReportError("GetFullServerDate", "1", "server gone", "", false);
        return QDateTime();
    });
    // Writing this report calls the clock, whose own ReportError is turned away because the log is
    // open. The invalid time it answers is replaced by the local one, so exactly one entry
    // remains.
    EXPECT_TRUE(ReportError("Outer", "1", "first", "", false));
    const QString text = log();
    EXPECT_EQ(text.count(Rule), 1);
    EXPECT_FALSE(text.contains("GetFullServerDate"));
    EXPECT_TRUE(text.contains("Outer\r\n1\r\nfirst\r\n"));
}

TEST_F(ErrorLog, ShowFlagShowsNumberFiveBlanksAndDescriptionTitledWithTheProgram)
{
    SetMessageLookup([](const QString &key) { return key == "pelvarine" ? QString("pelvarine QM") : QString(); });
    ReportError("X", "91", "Object variable not set", "", true);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, "91     Object variable not set");
    EXPECT_EQ(presenter.boxes[0].title, "pelvarine QM");
    // 48 is the value of vbExclamation.
    EXPECT_EQ(presenter.boxes[0].style, 48);
}

TEST_F(ErrorLog, SaveAsCopiesTodaysLogOrSaysThereIsNone)
{
    const QString target = dir.filePath("report.tl");
    // Nothing was reported yet, so there is nothing to copy: the answer is true, no target appears
    // and one information box (64) is shown.
    EXPECT_TRUE(SaveErrorLogAs(target));
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].style, 64) << "no log is news, not an error";

    ReportError("P", "1", "d", "", false);
    // The target is filled beforehand because QFile::copy refuses an existing file; equal contents
    // at the end prove that the old one was removed first.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older report that is replaced");
    old.close();
    EXPECT_TRUE(SaveErrorLogAs(target));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(copy.readAll()), log());
}

namespace {

// A routine of the usual shape: its body throws, its catch answers `neutral`.
template <typename T>
T Trapping(const std::function<void()> &body, const char *routine, T neutral)
{
    try {
        body();
        // The answer of a body that ran through. A neutral value that differs from T() shows which
        // way was taken.
        return T();
    } catch (...) {
        return ReportCaught(routine, neutral);
    }
}

} // namespace

TEST_F(ErrorLog, ACaughtExceptionIsLoggedUnderTheRoutineWithItsTextAndTheNeutralAnswerComesBack)
{
    SetServerClock([] { return QDateTime(QDate(2010, 7, 8), QTime(14, 3, 9)); });
    // The number and text expected in the log for each thrown type. Types without a number of
    // their own get 5, and the int, which carries no text, gets a fixed one.
    const struct {
        std::function<void()> body;
        const char *number, *text;
    } cases[] = {
        {[] { throw std::runtime_error("The record could not be read"); }, "5", "The record could not be read"},
        {[] { throw std::out_of_range("Subscript out of range"); }, "9", "Subscript out of range"},
        {[] { throw std::overflow_error("Overflow"); }, "6", "Overflow"},
        {[] { throw std::bad_alloc(); }, "7", "std::bad_alloc"},
        {[] { throw QString("Object variable not set"); }, "5", "Object variable not set"},
        {[] { throw "Type mismatch"; }, "5", "Type mismatch"},
        {[] { throw 13; }, "5", "An exception of unknown type"},
    };
    for (const auto &c : cases) {
        // Starting each case without a file lets the whole log be compared with a single entry.
        QFile::remove(ErrorLogPath(QDate::currentDate()));
        // T() is false as well, so the log comparison below is what proves that the catch was
        // entered.
        EXPECT_FALSE(Trapping(c.body, "LoadList", false)) << c.text;
        EXPECT_EQ(log(), QString("2010-07-08 14:03:09\r\nLoadList\r\n%1\r\n%2\r\n").arg(c.number, c.text) + Rule
                             + "\r\n \r\n");
    }
    EXPECT_TRUE(presenter.boxes.empty()) << "a trapped failure is logged, not shown";
}

TEST_F(ErrorLog, ACaughtExceptionAnswersTheRoutinesOwnValueOfAnyType)
{
    const auto fail = [] { throw std::runtime_error("gone"); };
    EXPECT_TRUE(Trapping(fail, "CheckValueCondition", true)) << "a routine whose failure answer is true";
    EXPECT_EQ(Trapping(fail, "ReloadDBFlex", -1), -1);
    EXPECT_EQ(Trapping(fail, "GetID", QString("none")), "none");
    // The type is spelled out because nullptr alone would be deduced as std::nullptr_t.
    EXPECT_EQ(Trapping<QObject *>(fail, "OpenSelectedVersion", nullptr), nullptr);
    // No exception thrown: the routine's own answer, nothing logged.
    EXPECT_EQ(Trapping([] {}, "Quiet", -1), 0);
    const QString text = log();
    for (const char *routine : {"CheckValueCondition", "ReloadDBFlex", "GetID", "OpenSelectedVersion"})
        EXPECT_TRUE(text.contains(QString("\r\n%1\r\n5\r\ngone\r\n").arg(routine))) << routine;
    EXPECT_FALSE(text.contains("Quiet"));
}

TEST_F(ErrorLog, ReportCaughtOutsideACatchSaysSoInsteadOfFailing)
{
    // No exception is current here: the number stays 5 and the neutral value still comes back.
    EXPECT_EQ(ReportCaught("Stray", 3), 3);
    EXPECT_TRUE(log().contains("Stray\r\n5\r\nNo exception is being handled\r\n"));
}
