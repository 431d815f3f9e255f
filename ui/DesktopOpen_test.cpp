// Where the desktop has no program for a file: help pages shown in the
// program's own viewer; an exported list told by its place, with its folder
// opened on request; a list that could not be written said as well.

#include "ui/DesktopOpen.h"

#include "common/Files.h"
#include "common/Messages.h"
#include "testing/TestEnvironment.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Replaces the desktop with recording lambdas, so no test starts a real program. The lambdas read
// the fixture's flags when called, so a test can change sheetOpens or folderOpens without
// installing them again.
class DesktopOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answering false stands for a desktop without programs; the MIME types asked about are
        // kept in order.
        previousCheck = Platform::SetDesktopHandlerCheck([this](const QString &mime) {
            asked << mime;
            return false;
        });
        previousFolder = Platform::SetFolderOpener([this](const QString &folder) {
            folders << folder;
            return folderOpens;
        });
        previousSheet = MivoCommon::SetSpreadsheetOpener([this](const QString &) { return sheetOpens; });
        // Each text becomes its key followed by a placeholder for the parameter, so tests can
        // recognise a message by its key and read the path after the colon.
        MivoCommon::SetMessageLookup([](const QString &key) { return key + QStringLiteral(": ###"); });
        MivoCommon::SetTempFolder(dir.path());
    }
    // The installed lambdas hold this fixture's address, so they must be gone before it is
    // destroyed. The temporary folder setting is also cleared while dir still exists, because
    // members are destroyed after TearDown.
    void TearDown() override
    {
        Platform::SetDesktopHandlerCheck(previousCheck);
        Platform::SetFolderOpener(previousFolder);
        MivoCommon::SetSpreadsheetOpener(previousSheet);
        MivoCommon::SetMessageLookup({});
        MivoCommon::SetTempFolder(QString());
    }
    // One grid shared by all calls and filled anew with the same cells: row 0 holds the header,
    // row 1 the single data row.
    static Platform::FlexGrid &grid()
    {
        static Platform::FlexGrid g;
        g.SetCols(2);
        g.SetRows(2);
        g.SetTextMatrix(0, 0, "Number");
        g.SetTextMatrix(1, 0, "A-1");
        return g;
    }

    Testing::RecordingPresenter presenter;
    QTemporaryDir dir;
    QStringList asked, folders;
    bool folderOpens = true, sheetOpens = true;
    Platform::DesktopHandlerCheck previousCheck;
    Platform::FolderOpener previousFolder;
    MivoCommon::SpreadsheetOpener previousSheet;
};

TEST_F(DesktopOpen, AnExportSaysWhereTheWorkbookWentAndOffersItsFolder)
{
    const QString folder = QFileInfo(dir.path()).absoluteFilePath();
    struct Case {
        const char *name;
        bool sheetOpens, folderOpens;
        int answer;
        const char *message;
        int folderCalls;
        size_t boxes;
    };
    // The last case expects two boxes: the offer answered with Yes, then FolderNotOpened because
    // the opener returns false. Its folder call still counts as 1, since the lambda records before
    // it answers.
    const Case cases[] = {
        {"shown, folder asked for", true, true, Platform::vbYes, "ExtractWritten", 1, 1},
        {"shown, folder not wanted", true, true, Platform::vbNo, "ExtractWritten", 0, 1},
        {"no spreadsheet program", false, true, Platform::vbYes, "ExtractNotOpened", 1, 1},
        {"no file manager either", false, false, Platform::vbYes, "ExtractNotOpened", 1, 2},
    };
    for (const Case &c : cases) {
        sheetOpens = c.sheetOpens;
        folderOpens = c.folderOpens;
        // Boxes and folders gather over the fixture's life, so they are emptied for each case to
        // keep the counts its own.
        presenter.boxes.clear();
        presenter.answers = {c.answer};
        folders.clear();
        // The result follows the spreadsheet opener alone; a folder that fails to open does not
        // change it.
        EXPECT_EQ(MivoCommon::ExportFlexAndTell(grid()), c.sheetOpens) << c.name;
        // An assertion rather than an expectation, as the lines below index the first box.
        ASSERT_EQ(presenter.boxes.size(), c.boxes) << c.name;
        const QString text = presenter.boxes[0].text;
        EXPECT_TRUE(text.startsWith(c.message)) << c.name << ": " << text.toStdString();
        // Takes everything after the first separator, so "ExtractWritten: /tmp/x/a.xlsx" gives
        // "/tmp/x/a.xlsx", and a later ": " within the path would stay in it.
        const QString path = text.section(QStringLiteral(": "), 1);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << c.name;
        EXPECT_TRUE(path.endsWith(".xlsx") && QFile::exists(path)) << c.name << ": " << path.toStdString();
        EXPECT_EQ(presenter.boxes[0].style, Platform::vbYesNo + Platform::vbInformation) << c.name;
        EXPECT_EQ(folders.size(), c.folderCalls) << c.name;
        if (c.folderCalls) { EXPECT_EQ(QFileInfo(folders[0]).absoluteFilePath(), folder) << c.name; }
        if (c.boxes == 2) { EXPECT_TRUE(presenter.boxes[1].text.startsWith("FolderNotOpened")) << c.name; }
    }

    // A workbook that could not be written is said, and no folder is offered.
    presenter.boxes.clear();
    folders.clear();
    // Called directly, as an empty path is what stands for a failed write; the function returns
    // before it asks anything, so one box is expected.
    MivoCommon::TellExportedFile(QString(), false);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_TRUE(presenter.boxes[0].text.startsWith("ExtractNotWritten"));
    EXPECT_EQ(presenter.boxes[0].style, Platform::vbExclamation);
    EXPECT_TRUE(folders.isEmpty());
}

TEST_F(DesktopOpen, APageShowsInTheProgramWhereTheDesktopHasNoBrowser)
{
    const QString page = dir.filePath("help.html");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><h1>Help</h1><p>Inspections step by step.</p></body></html>");
    file.close();
    // The check refuses first, so QDesktopServices is never reached and no browser starts during
    // the test.
    EXPECT_FALSE(Platform::OpenWithDesktop(page, QStringLiteral("text/html")));
    EXPECT_EQ(asked, QStringList({"text/html"}));
    // The QPointer turns null when the dialog is deleted, which the last expectation relies on; a
    // plain pointer would dangle there.
    QPointer<QWidget> viewer = Platform::ShowPageViewer(page, QStringLiteral("pelvarine help"), nullptr);
    ASSERT_TRUE(viewer);
    QApplication::processEvents();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "pelvarine help");
    // Found by object name, so renaming txtPage in ShowPageViewer breaks this lookup.
    auto *browser = viewer->findChild<QTextBrowser *>("txtPage");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("Inspections step by step.")) << browser->toPlainText().toStdString();
    // Leaves a picture beside the test program; whether it could be saved does not affect the
    // result.
    viewer->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/help-viewer.png"));
    viewer->close();
    // Closing only schedules the deletion, so events have to run before the pointer is checked.
    QApplication::processEvents();
    EXPECT_FALSE(viewer) << "the viewer goes when it closes";
}

} // namespace
