/*
 * Runs the real main window against a test database on each engine and checks what a user would
 * see: menu contents per user, stored placement, splitter limits, pane geometry, menu commands,
 * the status bar's date and save notices. A test first sets the current user and any stored
 * settings, because the window takes its menu and placement from them while it is being built. The
 * fixture clears that process-wide state again after the test. Positions in settings and splitter
 * calls are twips, fifteen to a pixel, while widget geometry is in pixels.
 */
#include "shell/MainWindow.h"

#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Texts.h"
#include "fillers/Loaders.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/Menu.h"
#include "shell/SaveNotice.h"
#include "shell/StackedForm.h"
#include "testing/ClipCheck.h"
#include "testing/EngineTest.h"
#include "testing/ScopedLocale.h"
#include "ui/DateBox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace MivoForms;

namespace {

// Counts folders and leaves alike at every depth. The lambda is held in a std::function because it
// has to call itself by name.
int CountNodes(QTreeWidget *tree)
{
    int n = 0;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        ++n;
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
    return n;
}

// A minimal form for the calendar command. Action is a Qt property because OpenFromMenu sets
// opening values by name; Q_OBJECT in a .cpp file is also why the moc output is included at the
// end.
class Calendar : public StackedForm {
    Q_OBJECT
    Q_PROPERTY(int Action MEMBER action)
public:
    Calendar()
    {
        setObjectName("frmCalendar");
        auto *bar = new MivoCaption(this);
        bar->findChild<QLabel *>("lblCaption")->setText("Calendar");
    }
    // Starts at 0, so the 2 read back later can only come from the opening call.
    int action = 0;
};

// The parameter is the database engine, so each test runs once per engine.
class MainWindowTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        // Must come first: the lines below already use the installation's folder and its
        // connection.
        Testing::EngineTest::SetUp();
        // Per-user settings of this test only: tests run side by side.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, install->folder() + "/settings");
        // setPath affects only QSettings objects made after it, so the redirect has to precede
        // this. Emptying the group lets a test begin as a first start, without a stored placement.
        QSettings("pelvarine", "pelvarine").remove("Settings");
        // A connection of the test's own, for putting rights rows into the tables before a window
        // reads them.
        direct = install->connectMain();
    }
    void TearDown() override
    {
        // The command handler and the current user outlive a window, so without these resets one
        // test would carry over into the next.
        SetMenuCommandHandler({});
        MivoDataBase::SetCurrentUser(QString(), QString());
        QSettings("pelvarine", "pelvarine").remove("Settings");
        Testing::EngineTest::TearDown();
    }
    // Looks at today's log file only. It may exist already, so compare its presence before and
    // after an action instead of expecting it to be absent.
    bool logFileExists() const { return QFile::exists(MivoCommon::ErrorLogPath(QDate::currentDate())); }
    std::unique_ptr<Db::Connection> direct;
};

} // namespace

TEST_P(MainWindowTest, AdministratorSeesEveryItemAUserWithoutRightsNone)
{
    // The block ends this window's life before the user changes and a second one is built.
    MivoDataBase::SetCurrentUser("1", "admin");
    {
        frmMivoMain main;
        EXPECT_TRUE(main.LoadSucceeded());
        QTreeWidget *tree = main.MenuTree();
        Db::Recordset items;
        MivoDataBase::ConnectionUse use(MivoDataBase::SystemIndex);
        ASSERT_TRUE(use.connection()->query("SELECT COUNT(*) FROM MivoMenuIndex", items));
        // Each menu row has to become exactly one node, so a row dropped for want of its folder
        // would show up as a difference here.
        EXPECT_EQ(CountNodes(tree), items.value(0).toInt());
        EXPECT_GT(tree->topLevelItemCount(), 5);
        QTreeWidgetItem *folder = tree->topLevelItem(0);
        EXPECT_FALSE(folder->isExpanded());
        EXPECT_EQ(folder->data(0, MivoDataBase::TreeNodeImageRole).toString(), "MenuClose");
        folder->setExpanded(true);
        // The image key follows the expanded state, so expanding from code has to change it just
        // as a click does.
        EXPECT_EQ(folder->data(0, MivoDataBase::TreeNodeImageRole).toString(), "MenuOpen");
        EXPECT_EQ(folder->child(0)->data(0, MivoDataBase::TreeNodeImageRole).toString(), "AdministrationArticles");
        // The key returned need not be the one asked for: this item gets the shared picture, while
        // the next has one under its own name.
        EXPECT_EQ(GetMenuImageKey(main.MenuImages(), "AdministrationOther"), "MenuCommon");
        EXPECT_EQ(GetMenuImageKey(main.MenuImages(), "Tests"), "Tests");
        EXPECT_TRUE(main.ToolbarButtons().empty());
    }

    // A user without any enabled right: an empty menu and nothing logged.
    MivoDataBase::SetCurrentUser("77", "nobody");
    // With no rights the list is empty, and PostgreSQL refuses "IN ()" as a syntax error. The
    // checks below require an empty tree all the same, with no new log file and no report.
    EXPECT_EQ(GetUserMenuFilter(), " AND MivoMenuIndex.ObjectID IN ()");
    // Taken before the window is built, since loading the menu is the step that could write to the
    // log.
    const bool logged = logFileExists();
    frmMivoMain main;
    EXPECT_EQ(main.MenuTree()->topLevelItemCount(), 0);
    EXPECT_EQ(logFileExists(), logged);
    EXPECT_TRUE(presenter->reports.empty());
}

TEST_P(MainWindowTest, RightsFilterTheMenuAndAChildWithoutItsFolderStaysOut)
{
    // The enabled flag is bound as the text "true" for PostgreSQL and as the number 1 for the
    // other engine.
    const QVariant yes = GetParam() == Db::Engine::Postgres ? QVariant("true") : QVariant(1);
    const QString insert =
        "INSERT INTO MivoUserMenu (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MivoUserID, MivoMenuIndexID, "
        "MenuEnable) VALUES (?, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 0, 5, ?, ?)";
    // Inserted out of order on purpose: rows 109, 103 and 107 grant items 9, 3 and 7, and the
    // filter must still list them as 3, 7, 9. The 5 fixed in the statement is the user set next.
    for (int item : {9, 3, 7}) ASSERT_TRUE(direct->execute(insert, {100 + item, item, yes}));
    MivoDataBase::SetCurrentUser("5", "limited");
    EXPECT_EQ(GetUserMenuFilter(), " AND MivoMenuIndex.ObjectID IN (3, 7, 9)");
    frmMivoMain main;
    EXPECT_EQ(main.MenuTree()->topLevelItemCount(), 0)
        << "items 3, 7 and 9 sit in folder 1, which the user may not open";
}

TEST_P(MainWindowTest, PlacementIsRestoredAndSaved)
{
    MivoDataBase::SetCurrentUser("1", "admin");
    {
        frmMivoMain main;
        EXPECT_TRUE(main.windowState() & Qt::WindowMaximized) << "no stored settings: maximised";
        main.show();
        main.close();
        QSettings s("pelvarine", "pelvarine");
        // State 2 stands for maximised and 0 for normal. Closing a maximised window stores the
        // state alone, so the full-screen size never becomes the normal placement.
        EXPECT_EQ(s.value("Settings/WindowState").toString(), "2");
        EXPECT_FALSE(s.contains("Settings/MainLeft"));
    }
    MivoCommon::SaveUserSetting("WindowState", "0");
    MivoCommon::SaveUserSetting("MainLeft", "1200");
    MivoCommon::SaveUserSetting("MainTop", "800");
    MivoCommon::SaveUserSetting("MainWidth", "9000");
    MivoCommon::SaveUserSetting("MainHeight", "7000");
    {
        frmMivoMain main;
        EXPECT_FALSE(main.windowState() & Qt::WindowMaximized);
        // Twips divided by 15 and rounded to the nearest pixel: 1200 gives 80, 800 gives 53.3 and
        // so 53, 9000 gives 600, 7000 gives 466.7 and so 467.
        EXPECT_EQ(main.geometry(), QRect(80, 53, 600, 467));
        main.show();
        // Moved after showing, so that closing has to store the current geometry and not the
        // values it loaded. Times 15, 100 becomes 1500 and 700 becomes 10500.
        main.setGeometry(QRect(100, 60, 900, 700));
        main.close();
        QSettings s("pelvarine", "pelvarine");
        EXPECT_EQ(s.value("Settings/WindowState").toString(), "0");
        EXPECT_EQ(s.value("Settings/MainLeft").toString(), "1500");
        EXPECT_EQ(s.value("Settings/MainTop").toString(), "900");
        EXPECT_EQ(s.value("Settings/MainWidth").toString(), "13500");
        EXPECT_EQ(s.value("Settings/MainHeight").toString(), "10500");
    }
    // Only this key is damaged; the others still hold what the previous close stored.
    MivoCommon::SaveUserSetting("MainLeft", "rubbish");
    frmMivoMain main;
    EXPECT_TRUE(main.LoadSucceeded()) << "a damaged setting takes its default";
    EXPECT_GT(main.MenuTree()->topLevelItemCount(), 0);
}

TEST_P(MainWindowTest, SplittersStopAtTheirLimits)
{
    MivoDataBase::SetCurrentUser("1", "admin");
    // A normal window of 12000 by 9000 twips, 800 by 600 pixels, leaves the splitters room to
    // reach both limits.
    MivoCommon::SaveUserSetting("WindowState", "0");
    MivoCommon::SaveUserSetting("MainWidth", "12000");
    MivoCommon::SaveUserSetting("MainHeight", "9000");
    frmMivoMain main;
    main.show();
    QApplication::processEvents();
    // The right limit depends on the window's actual width, so it is read after the window is
    // shown. At 800 pixels it would be 12000 - 450 = 11550 twips.
    const int width = PixelsToTwips(main.width());
    main.DragVerticalSplitterTo(100);
    // The bar stays at least 450 twips, 30 pixels, from either side of the window.
    EXPECT_EQ(main.VerticalSplitter(), 450);
    main.DragVerticalSplitterTo(width);
    EXPECT_EQ(main.VerticalSplitter(), width - 450);
    main.DragHorizontalSplitterTo(0);
    // The upper limit is 2250 twips, 150 pixels, which is also the position the bar starts with.
    EXPECT_EQ(main.HorizontalSplitter(), 2250);
    // 600 twips is within the limits, so the bar does go there, but the toolbar strip uses up most
    // of those 40 pixels.
    main.DragVerticalSplitterTo(600);
    EXPECT_FALSE(main.MenuTree()->isVisible()) << "a tree narrower than the splitter bar is hidden";
    EXPECT_FALSE(main.StepList()->isVisible());
    // Hiding must be reversible: widening the column brings the tree back.
    main.DragVerticalSplitterTo(4500);
    EXPECT_TRUE(main.MenuTree()->isVisible());
    main.close();
}

// The panes at 1024 x 768: the toolbar strip, the column of menu and steps,
// the splitter bar and the work area side by side, filling the window above
// the status bar, every text whole; a larger window gives its room to the
// work area and to the list below the horizontal splitter's place.
TEST_P(MainWindowTest, PanesInOrderFillTheWindowAndGrowWithIt)
{
    MivoDataBase::SetCurrentUser("1", "admin");
    MivoCommon::SaveUserSetting("WindowState", "0");
    frmMivoMain main;
    main.show();
    main.resize(1024, 768);
    // Layouts react to a resize through events; geometry read before they are handled could still
    // be the old one.
    QApplication::processEvents();
    // Maps each widget into the window's coordinates, so that parts with different parents can be
    // compared.
    auto at = [&main](const QWidget *w) { return QRect(w->mapTo(&main, QPoint(0, 0)), w->size()); };
    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void; the caller
    // asserts on the pointers afterwards.
    auto part = [&main](const char *name) {
        QWidget *w = main.findChild<QWidget *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    };
    QWidget *toolbar = main.ToolbarPanel(), *tree = main.MenuTree(), *steps = main.StepList(), *work = main.WorkArea(),
            *status = static_cast<QWidget *>(main.statusBar()), *panel = part("picMainMenu");
    QWidget *menuLabel = part("lblMenu"), *stepsLabel = part("lblSteps"), *splitter = part("imgSplitter"),
            *splitterMenu = part("imgSplitterMenu");
    ASSERT_TRUE(menuLabel && stepsLabel && splitter && splitterMenu);
    for (QWidget *w : {toolbar, menuLabel, static_cast<QWidget *>(tree), splitterMenu, stepsLabel,
                       static_cast<QWidget *>(steps), splitter, static_cast<QWidget *>(work), status})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();

    // Left to right.
    EXPECT_EQ(at(toolbar).left(), 0);
    // QRect's right() and bottom() are the last pixel inside, so right() + 1 is where a neighbour
    // without a gap begins.
    EXPECT_EQ(at(tree).left(), at(toolbar).right() + 1);
    EXPECT_EQ(at(steps).left(), at(tree).left());
    EXPECT_EQ(at(steps).width(), at(tree).width());
    EXPECT_EQ(at(splitter).left(), at(tree).right() + 1);
    // The splitter position counts from the window's left edge, toolbar strip included: 4500 twips
    // is pixel 300.
    EXPECT_EQ(at(splitter).left(), TwipsToPixels(main.VerticalSplitter()));
    EXPECT_EQ(at(work).left(), at(splitter).right() + 1);
    EXPECT_EQ(at(work).right(), main.width() - 1);
    // Top to bottom in the column; the panel and the work area reach the status bar.
    EXPECT_LT(at(menuLabel).bottom(), at(tree).top());
    EXPECT_LT(at(tree).bottom(), at(splitterMenu).top());
    EXPECT_EQ(at(splitterMenu).top(), TwipsToPixels(main.HorizontalSplitter()));
    EXPECT_EQ(at(stepsLabel).top(), at(splitterMenu).bottom() + 1);
    EXPECT_LT(at(stepsLabel).bottom(), at(steps).top());
    for (QWidget *w : {static_cast<QWidget *>(steps), toolbar, splitter, panel, static_cast<QWidget *>(work)})
        EXPECT_EQ(at(w).bottom() + 1, at(status).top()) << w->objectName().toStdString();
    EXPECT_EQ(at(work).top(), 0);
    // An empty description means that no text in the window is cut off.
    EXPECT_EQ(Testing::DescribeClipped(Testing::ClippedTexts(&main)), "");

    // Larger: the work area takes the width; until the horizontal splitter
    // is dragged the tree takes the height, then the step list does.
    const QRect tree1 = at(tree), steps1 = at(steps), work1 = at(work);
    main.resize(1280, 960);
    QApplication::processEvents();
    // 1280 - 1024 = 256 more pixels across, all for the work area; 960 - 768 = 192 more down, all
    // for the tree.
    EXPECT_EQ(at(work).width(), work1.width() + 256);
    EXPECT_EQ(at(tree).width(), tree1.width()) << "the panel keeps its width";
    EXPECT_EQ(at(tree).height(), tree1.height() + 192);
    EXPECT_EQ(at(steps).height(), steps1.height());
    // From this drag on the position is fixed and no longer follows the panel's height, so the
    // next 100 pixels go to the step list.
    main.DragHorizontalSplitterTo(4000);
    QApplication::processEvents();
    EXPECT_EQ(at(splitterMenu).top(), TwipsToPixels(4000));
    const QRect steps2 = at(steps);
    main.resize(1280, 1060);
    QApplication::processEvents();
    EXPECT_EQ(at(splitterMenu).top(), TwipsToPixels(4000));
    EXPECT_EQ(at(steps).height(), steps2.height() + 100);
    EXPECT_EQ(at(steps).bottom() + 1, at(status).top());
    // Guards against the fixed position turning into a minimum height, which would stop the user
    // from making the window lower.
    EXPECT_LT(main.minimumSizeHint().height(), TwipsToPixels(4000)) << "the window may still be made lower";
    // The vertical splitter moves the column's edge and the work area with it.
    main.DragVerticalSplitterTo(6000);
    QApplication::processEvents();
    EXPECT_EQ(at(splitter).left(), TwipsToPixels(6000));
    EXPECT_EQ(at(work).left(), at(splitter).right() + 1);
    EXPECT_EQ(at(tree).right() + 1, at(splitter).left());
    main.close();
}

TEST_P(MainWindowTest, AFormThatAsksForMoreRoomNeverWidensTheWindow)
{
    MivoDataBase::SetCurrentUser("1", "admin");
    MivoCommon::SaveUserSetting("WindowState", "0");
    frmMivoMain main;
    main.show();
    main.resize(1024, 768);
    QApplication::processEvents();
    auto *wide = new QWidget;
    // Larger than the window both ways. A stacked widget normally passes its pages' minimum size
    // up to the window, and the work area must not.
    wide->setMinimumSize(1500, 1200);
    main.WorkArea()->addWidget(wide);
    main.WorkArea()->setCurrentWidget(wide);
    QApplication::processEvents();
    EXPECT_EQ(main.size(), QSize(1024, 768));
    // Removing a page from a stacked widget does not delete it, so the test deletes it itself.
    main.WorkArea()->removeWidget(wide);
    delete wide;
    QApplication::processEvents();
    EXPECT_EQ(main.size(), QSize(1024, 768));
    // The hint is checked as well as the size, because a window can keep its size while its
    // minimum has grown.
    EXPECT_LE(main.minimumSizeHint().width(), 1024);
    main.close();
}

TEST_P(MainWindowTest, MenuCommandsAndTheCalendar)
{
    MivoDataBase::SetCurrentUser("1", "admin");
    // Registered before the double click below, which has the form created by name.
    RegisterForm("frmCalendar", [] { return new Calendar; });
    frmMivoMain main;
    main.show();

    // Unknown names and names differing in case or blanks do nothing.
    for (const char *name : {"", "tests", "Tests ", "FolderMasterData"}) {
        presenter->boxes.clear();
        // An unknown command still returns true, so the result alone doesn't tell whether anything
        // opened; the boxes and the enabled menu show that nothing did.
        EXPECT_TRUE(main.RunMenuCommand(name)) << name;
        EXPECT_TRUE(presenter->boxes.empty()) << name;
        EXPECT_TRUE(main.MenuTree()->isEnabled());
    }

    // About opens on the stack with the menu disabled until it closes.
    ASSERT_TRUE(main.RunMenuCommand("About"));
    QWidget *about = SharedForm("frmMivoAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(main.WorkArea()->currentWidget(), about);
    EXPECT_FALSE(main.MenuTree()->isEnabled());
    EXPECT_FALSE(main.ToolbarPanel()->isEnabled());
    ASSERT_EQ(main.StepList()->count(), 1);
    EXPECT_EQ(main.StepList()->item(0)->text(), "About pelvarine");
    EXPECT_TRUE(about->findChild<QLabel *>("lblVersion")->text().startsWith("Version "));
    EXPECT_FALSE(main.OpenCalendarFromStatusBar()) << "not while a child form is open";
    // Closing the form is enough to take it off the stack: its step disappears and the menu is
    // enabled again, with no further call.
    about->close();
    EXPECT_TRUE(main.MenuTree()->isEnabled());
    EXPECT_EQ(main.StepList()->count(), 0);

    // A double click on the date panel opens the calendar over the menu.
    QTest::mouseDClick(main.StatusPanel(7), Qt::LeftButton);
    QWidget *calendar = SharedForm("frmCalendar");
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->property("Action").toInt(), 2);
    EXPECT_EQ(main.WorkArea()->currentWidget(), calendar);
    EXPECT_TRUE(main.MenuTree()->isEnabled()) << "the menu stays usable";
    EXPECT_FALSE(main.StepList()->isEnabled());
    calendar->close();
    // With the last form closed, the background form is the current page again.
    EXPECT_EQ(main.WorkArea()->currentWidget(), main.Canvas());

    // A form that lacks an opening property restores the menu state.
    QWidget plain;
    // A plain QWidget declares none of the opening properties, so the call fails. The menu must
    // end up enabled, or the user would be left without a way to open anything.
    EXPECT_FALSE(main.OpenFromMenu(&plain, 2, 0, 0, false));
    EXPECT_TRUE(main.MenuTree()->isEnabled());
    EXPECT_FALSE(main.StepList()->isEnabled());
    main.close();
}

// The status bar's date shows the day as the date boxes do, the year in
// full under every desktop locale (the German short format has two
// digits), the whole of it in view at 1024 × 768.
TEST_P(MainWindowTest, TheStatusBarsDateHasTheYearInFull)
{
    MivoDataBase::SetCurrentUser("1", "admin");
    for (const char *name : {"C", "de_DE", "en_US"}) {
        SCOPED_TRACE(name);
        // Set before the window is built, since the date is formatted during construction. It
        // lasts for one turn of the loop.
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(name))};
        frmMivoMain main;
        // Out of the first start's maximised window, into 1024 × 768.
        main.showNormal();
        main.resize(1024, 768);
        QApplication::processEvents();
        EXPECT_EQ(main.size(), QSize(1024, 768));
        const QDate today = QDate::currentDate();
        QLabel *date = main.StatusPanel(7);
        ASSERT_NE(date, nullptr);
        const QString shown = date->text();
        // Today, or tomorrow when the day changed while the window opened.
        const QDate day = Platform::DateBox::DateOfText(shown);
        EXPECT_TRUE(day == today || day == today.addDays(1)) << shown.toStdString();
        EXPECT_EQ(shown, QLocale().toString(day, Platform::DateBox::DisplayFormat()));
        // The text's width in the label's own font must fit inside its contents, otherwise the end
        // of the year would be cut off.
        EXPECT_LE(date->fontMetrics().horizontalAdvance(shown), date->contentsRect().width()) << shown.toStdString();
        // Leaves a picture beside the test program for looking at; nothing is checked against it.
        if (QByteArray(name) == "de_DE")
            main.grab().save(QCoreApplication::applicationDirPath() + "/main_status_de.png");
        main.close();
    }
}

// A save's confirmation stands on the status bar in one line, its places
// filled, over the user and catalog panels but not the clock; it is kept
// as the last notice until cleared.
TEST_P(MainWindowTest, ASavesConfirmationIsOneLineOnTheStatusBar)
{
    MivoDataBase::SetCurrentUser("1", "admin");
    frmMivoMain main;
    main.show();
    // Replaces the lookup for the whole process with one that knows a single key and returns an
    // empty text for others.
    MivoCommon::SetMessageLookup([](const QString &key) {
        return key == "Stored" ? QStringLiteral("Plan ### saved:#%#rows: ###.") : QString();
    });
    // A shared_ptr runs its deleter even for a null pointer, so the usual lookup is put back
    // however the test ends.
    const std::shared_ptr<void> restore(nullptr, [](void *) { MivoDataBase::InstallMessageLookup(); });
    // The last notice is kept outside the window, so one from an earlier test could still be
    // there.
    MivoForms::ClearSaveNotice();
    EXPECT_EQ(MivoForms::LastSaveNotice(), "");
    MivoForms::TellSaved("Stored", {"PL-1", "3"});
    // Each ### takes the next value in order and the #%# line break becomes a blank, which keeps
    // the notice on one line.
    EXPECT_EQ(MivoForms::LastSaveNotice(), "Plan PL-1 saved: rows: 3.");
    EXPECT_EQ(main.statusBar()->currentMessage(), "Plan PL-1 saved: rows: 3.");
    EXPECT_TRUE(presenter->boxes.empty()) << "no box interrupts the work";
    // A key without a text still says what was stored.
    MivoForms::TellSaved("Unknown", {"7"});
    // Without a text the key itself is shown, followed by the values.
    EXPECT_EQ(main.statusBar()->currentMessage(), "Unknown 7");
    main.close();
}

PELVARINE_BOTH_ENGINES(MainWindowTest);

#include "MainWindow_test.moc"
