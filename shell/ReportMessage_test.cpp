/*
 * Tests both boxes through their widgets: objects are found by name, buttons are clicked, and the
 * results are read from window state, saved files and recorded messages. The fixture replaces the
 * file chooser with a scripted one and points the temp folder at a directory of its own, so no
 * real dialog opens. The layout tests need neither and measure real geometry, which makes their
 * limits depend on the screen and font in use. Expected widths are worked out with the same
 * formulas as in the box's own fitting.
 */
#include "shell/ReportMessage.h"

#include "shell/Caption.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Messages.h"
#include "platform/FileChooser.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace MivoForms;

namespace {

// Stands in for the file dialog while it exists: the constructor installs it and keeps the chooser
// that was there, the destructor puts that one back. An empty path answers as a cancelled dialog,
// any other path as the chosen file. Each request is kept, so a test can check both what was asked
// and that nothing was asked.
class ScriptedChooser : public Platform::FileChooser {
public:
    ScriptedChooser() : m_previous(Platform::setFileChooser(this)) {}
    ~ScriptedChooser() override { Platform::setFileChooser(m_previous); }
    Platform::FileDialogAnswer choose(const Platform::FileDialogRequest &request) override
    {
        requests.push_back(request);
        Platform::FileDialogAnswer a;
        a.status = path.isEmpty() ? Platform::FileDialogAnswer::Cancelled : Platform::FileDialogAnswer::Chosen;
        a.path = path;
        return a;
    }
    QString path;
    std::vector<Platform::FileDialogRequest> requests;

private:
    Platform::FileChooser *m_previous;
};

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MivoCommon::SetTempFolder(dir.path() + "/temp");
        // Only this one key has a text; other keys get an empty string. The tests can thus compare
        // with a fixed English sentence.
        MivoCommon::SetMessageLookup([](const QString &key) {
            return key == "CannotGenerateReport" ? QStringLiteral("No log today.") : QString();
        });
    }
    // Runs before the fixture's members are destroyed, so the temp folder setting is reset before
    // the directory itself is deleted.
    void TearDown() override
    {
        MivoCommon::SetMessageLookup({});
        MivoCommon::SetTempFolder(QString());
    }
    QTemporaryDir dir;
    ScriptedChooser chooser;
};

// The caption bar across the top, the panel centred below it with its parts
// in order and whole; a window too small for the panel scrolls it.
TEST(AboutBox, LaidOutWholeAndCentred)
{
    frmMivoAbout about;
    about.resize(1024, 768);
    about.show();
    // Geometry is final only after the pending show and layout events have been handled.
    QApplication::processEvents();
    // The picture is for looking at; no check depends on it.
    about.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("about_box.png"));

    auto *caption = about.findChild<MivoCaption *>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->geometry(), QRect(0, 0, 1024, caption->height()));
    auto *pane = about.findChild<QWidget *>("picPane");
    ASSERT_NE(pane, nullptr);
    const QRect placed(pane->mapTo(&about, QPoint(0, 0)), pane->size());
    const int below = caption->height();
    // One pixel of tolerance covers the rounding of centres to whole pixels. With a caption 30
    // high the expected middle is 30 + 738 / 2 = 399.
    EXPECT_NEAR(placed.center().x(), 1024 / 2, 1);
    EXPECT_NEAR(placed.center().y(), below + (768 - below) / 2, 1);

    // Starts at -1 so that a first part at the very top, 0, still passes the strict comparison.
    int lastTop = -1;
    for (const char *name : {"imgPelvarine", "lblVersion", "lblMaker", "lblAddress", "lblPhone", "Line1", "lblEmail",
                             "lblSite", "lblNotice", "cmdOK"}) {
        auto *part = pane->findChild<QWidget *>(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_TRUE(part->isVisible()) << name;
        const QRect r(part->mapTo(&about, QPoint(0, 0)), part->size());
        EXPECT_TRUE(placed.contains(r)) << name;
        EXPECT_GT(r.top(), lastTop) << name << " comes below the part before it";
        lastTop = r.top();
        // Labels and buttons must not be cut off. The separating line is neither, and has no text
        // to lose.
        if (qobject_cast<QLabel *>(part) || qobject_cast<QPushButton *>(part)) {
            EXPECT_GE(part->width(), part->sizeHint().width()) << name;
        }
    }
    // Checked apart from the list above: this button shares its row with cmdOK, so it cannot lie
    // below the part before it.
    auto *report = pane->findChild<QPushButton *>("cmdReport");
    ASSERT_NE(report, nullptr);
    EXPECT_LT(report->x(), pane->findChild<QPushButton *>("cmdOK")->x());

    // The panel is at least 6000 by 4200 twips, which is 400 by 280 at 15 twips to the pixel, so
    // this window is too small both ways and needs both scroll bars.
    about.resize(300, 200);
    QApplication::processEvents();
    auto *area = about.findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
}

} // namespace

TEST_F(ReportTest, ReportFileSavesTheDayLogAndCloses)
{
    Testing::RecordingPresenter presenter;
    // Puts an entry in the day's log; without it the save would stop at the notice that there is
    // none.
    MivoCommon::ReportError("SomeRoutine", "13", "Type mismatch", QString(), false);
    frmReportMessage form;
    // Set by property name, so the declared properties are tested along with the setters behind
    // them.
    form.setProperty("MessageCaption", "pelvarine");
    form.setProperty("MessageText", "Invalid Connection!");
    EXPECT_EQ(form.windowTitle(), "pelvarine");
    EXPECT_EQ(form.findChild<QLabel *>("lblMessage")->text(), "Invalid Connection!");

    chooser.path.clear(); // cancelled: the box stays
    // Shown with show rather than exec, which would block here and leave no chance to click.
    form.show();
    form.findChild<QPushButton *>("cmdReport")->click();
    EXPECT_TRUE(form.isVisible());
    // Fatal on failure, because the lines after it read the first request.
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Save As");
    EXPECT_EQ(chooser.requests[0].filter, "Report File  (*.tl)|*.tl");
    EXPECT_EQ(chooser.requests[0].kind, Platform::FileDialogKind::Save);

    chooser.path = dir.path() + "/report.tl";
    form.findChild<QPushButton *>("cmdReport")->click();
    EXPECT_FALSE(form.isVisible());
    QFile saved(chooser.path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Type mismatch"));
}

// No log today is news, not an error: the box says so with the information
// icon (the about box's Report saves the same way).
TEST_F(ReportTest, NoLogTodayTellsSoAndCloses)
{
    Testing::RecordingPresenter presenter;
    frmReportMessage form;
    // A path is ready, so a dialog would be answered if it were opened. The empty request list at
    // the end therefore shows that the log is looked for first.
    chooser.path = dir.path() + "/none.tl";
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>("cmdReport"), Qt::LeftButton);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].text, "No log today.");
    EXPECT_EQ(presenter.boxes[0].style, static_cast<int>(Platform::vbInformation));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(chooser.requests.empty()) << "no file name is asked for when there is nothing to save";
}

TEST_F(ReportTest, AReportFileGetsItsExtension)
{
    Testing::RecordingPresenter presenter;
    MivoCommon::ReportError("SomeRoutine", "13", "Type mismatch", QString(), false);
    // One name without the extension and one that has it in capitals: the first gets ".tl" added,
    // the second is kept as typed.
    for (const QString &name : {QString("report"), QString("other.TL")}) {
        chooser.path = dir.path() + "/" + name;
        Platform::CommonDialog dialog;
        EXPECT_TRUE(SaveReport(&dialog));
    }
    EXPECT_TRUE(QFile::exists(dir.path() + "/report.tl"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/report"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/other.TL"));
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(ReportTest, DefaultPresenterShowsTheReportForm)
{
    InstallReportMessageForm();
    QString seenCaption, seenText;
    // Queued before the message is shown, because that call blocks until the box is closed. The
    // timer fires inside the box's own event loop, reads the texts and clicks the box away;
    // without that click the test would hang.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *form = qobject_cast<frmReportMessage *>(w); form && form->isVisible()) {
                seenCaption = form->MessageCaption();
                seenText = form->MessageText();
                form->findChild<QPushButton *>("cmdCancel")->click();
            }
        }
    });
    MivoCommon::ShowReportMessageText("pelvarine", "pelvarine is blocked by your operating system!");
    EXPECT_EQ(seenCaption, "pelvarine");
    EXPECT_EQ(seenText, "pelvarine is blocked by your operating system!");
}

// A message too tall for two thirds of the screen widens the box step by
// step, as many steps as it takes, until it fits there or the box is two
// thirds of the screen wide; the messages below range from one that needs
// no widening to ones that need several steps.
TEST(ReportBox, WidensUntilItsMessageFitsTwoThirdsOfTheScreen)
{
    frmReportMessage probe;
    probe.setMessageText(QStringLiteral("word"));
    const QSize room = probe.screen()->availableGeometry().size();
    // The width of a short message's box, which widening starts from.
    const int least = probe.width();
    // This limit and the step below repeat the arithmetic of FitToMessage and have to change
    // together with it.
    const int widest = std::max(room.width() * 2 / 3, TwipsToPixels(5070));
    const int step = probe.fontMetrics().averageCharWidth() * 8;
    int widenedMore = 0;
    for (int words = 10; words <= 400; words += 10) {
        SCOPED_TRACE(words);
        QStringList text;
        // The words are all five characters long, so the text grows evenly from one round to the
        // next.
        for (int i = 0; i < words; ++i) text << QStringLiteral("word%1").arg(i % 10);
        frmReportMessage box;
        box.setMessageText(text.join(u' '));
        const int w = box.width();
        const int h = box.layout()->totalHeightForWidth(w);
        EXPECT_LE(w, widest);
        // It fits two thirds of the screen's height, or it is as wide as it gets.
        EXPECT_TRUE(h <= room.height() * 2 / 3 || w == widest) << w << " x " << h;
        // Not wider than it needed: one step narrower it did not fit.
        if (w > least + step) {
            EXPECT_GT(box.layout()->totalHeightForWidth(w - step), room.height() * 2 / 3) << w;
            ++widenedMore;
        }
        EXPECT_GE(box.height(), std::min(h, room.height()));
    }
    // Keeps the check inside the loop from passing merely because no message ever reached it.
    EXPECT_GT(widenedMore, 0) << "no message needed more than one step";
}

TEST(AboutBox, VersionCaption)
{
    EXPECT_TRUE(frmMivoAbout::VersionText("Version").startsWith("Version "));
    // Two dots stand for three parts, as in "0.1.0"; a build that sets its own version must keep
    // that form.
    EXPECT_EQ(frmMivoAbout::VersionText("Version").count(u'.'), 2) << "major, minor and revision";
}
