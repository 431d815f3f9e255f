/*
 * Checks the caption bar by driving a real MivoCaption through its setters, SetLanguage, progress
 * calls and mouse clicks, then reading back its properties and the child widgets found by object
 * name. The fixture replaces the control text reader, state shared beyond a single bar, and puts
 * the earlier one back after each test. A title key has to be set before SetLanguage for its text
 * to appear. Once the bar is on screen, progress and layout changes are checked after
 * processEvents, because they are applied through the event queue.
 */
#include "shell/Caption.h"

#include "common/ReturnArray.h"
#include "fillers/FormTranslation.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace MivoForms;

namespace {

// Translation from a table of our own instead of the dictionary.
class CaptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows count from 1, with the key in column 1 and the text in column 2; a key not listed
        // here leaves its row as it came. The returned reader is kept for TearDown.
        previous = MivoDataBase::SetControlTextReader([](MivoCommon::TextArray &table) {
            for (int r = 1; r <= table.UBound(2); ++r) {
                if (table(1, r) == "TitleKey") table(2, r) = "Articles";
                if (table(1, r) == "OtherKey") table(2, r) = "Tools";
                if (table(1, r) == "SubKey") table(2, r) = "Sub-title";
            }
            return QString();
        });
    }
    void TearDown() override { MivoDataBase::SetControlTextReader(previous); }
    // isHidden reads the widget's own flag, not whether it is on screen, so this works on a bar
    // never shown. It also means cmdOKdb counts as visible while its frame picFlatOK is hidden.
    // The name must exist, since findChild gives null otherwise.
    bool visible(MivoCaption &bar, const char *name) { return !bar.findChild<QWidget *>(name)->isHidden(); }
    MivoDataBase::ControlTextReader previous;
};

} // namespace

TEST_F(CaptionTest, SetLanguageTranslatesAndChoosesTheOkPicture)
{
    MivoCaption bar;
    bar.resize(600, bar.height());
    EXPECT_TRUE(bar.OKdb());
    EXPECT_FALSE(bar.OKvisible());
    bar.setProperty("Caption", "TitleKey");
    EXPECT_EQ(bar.property("CaptionText").toString(), "") << "a key becomes text only at SetLanguage";
    ASSERT_TRUE(bar.SetLanguage());
    EXPECT_EQ(bar.CaptionText(), "Articles");
    EXPECT_FALSE(visible(bar, "picFlatOK")) << "a host that never shows OK has none";
    EXPECT_TRUE(visible(bar, "picFlatClose"));
    EXPECT_TRUE(visible(bar, "cmdOKdb"));
    EXPECT_FALSE(visible(bar, "cmdOK"));

    bar.setOKvisible(true);
    EXPECT_TRUE(visible(bar, "picFlatOK"));
    // Called by name through the meta-object, which works because SetLanguage is Q_INVOKABLE. It
    // reapplies the stored OKvisible, so the frame shown just before stays, and switches the two
    // buttons directly without writing OKdb.
    ASSERT_TRUE(QMetaObject::invokeMethod(&bar, "SetLanguage", Q_ARG(bool, false)));
    EXPECT_TRUE(visible(bar, "cmdOK"));
    EXPECT_FALSE(visible(bar, "cmdOKdb"));
    EXPECT_TRUE(bar.OKdb()) << "SetLanguage does not change OKdb";

    bar.setCaption("OtherKey");
    EXPECT_EQ(bar.CaptionText(), "Articles") << "a key written after SetLanguage waits for the next one";
    bar.SetLanguage(false);
    EXPECT_EQ(bar.CaptionText(), "Tools");
    bar.setSubCaption("SubKey");
    bar.setSubCaptionVisible(true);
    bar.SetLanguage(false);
    EXPECT_EQ(bar.SubCaptionText(), "Sub-title");
}

TEST_F(CaptionTest, ProgressPercentRounding)
{
    MivoCaption bar;
    struct Case {
        double fraction;
        bool ok;
        int percent;
    };
    // The order matters because one bar runs through all rows: 1e6 gives 100000000, beyond qint16,
    // so UpdateStatus returns before storing and the -1 of the row before remains. 0.456 gives
    // floor(46.1) = 46, and -0.01 gives floor(-0.5) = -1. Nothing is clamped to 0..100, hence 150.
    const Case cases[] = {{0.456, true, 46}, {1, true, 100},    {0, true, 0},
                          {1.5, true, 150},  {-0.01, true, -1}, {1e6, false, -1}};
    for (const Case &c : cases) {
        EXPECT_EQ(bar.UpdateStatus(c.fraction), c.ok) << c.fraction;
        EXPECT_EQ(bar.percent(), c.percent) << c.fraction << " (a failure keeps the previous value)";
    }
    EXPECT_TRUE(bar.UpdateStatusInPercent(25));
    EXPECT_EQ(bar.percent(), 25);
    bar.setProgressVisible(true);
    EXPECT_TRUE(bar.ProgressVisible());
}

// On a bar on screen the progress box comes when the events are next
// handled; shown and hidden again meanwhile (a quick load), it never comes.
// Off screen it follows at once.
TEST_F(CaptionTest, AProgressShownAndHiddenBeforeTheEventsAreHandledNeverComes)
{
    MivoCaption bar;
    bar.resize(600, 40);
    bar.setProgressVisible(true);
    EXPECT_TRUE(visible(bar, "picProgress"));
    bar.setProgressVisible(false);
    EXPECT_FALSE(visible(bar, "picProgress"));

    bar.show();
    QApplication::processEvents();
    // The first call queues one update and the second only changes the wanted state. The queued
    // update reads that state when it runs, so it finds false.
    bar.setProgressVisible(true);
    bar.setProgressVisible(false);
    EXPECT_FALSE(bar.ProgressVisible());
    QApplication::processEvents();
    EXPECT_FALSE(visible(bar, "picProgress"));

    // The pending flag was cleared when the earlier update ran, so this call queues a new one.
    // Until then ProgressVisible reports the wish, not the widget.
    bar.setProgressVisible(true);
    EXPECT_TRUE(bar.ProgressVisible());
    EXPECT_FALSE(visible(bar, "picProgress"));
    QApplication::processEvents();
    EXPECT_TRUE(visible(bar, "picProgress"));
    bar.setProgressVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(visible(bar, "picProgress"));
}

// Left to right: title, progress box, OK, Close, 200 twips apart and from
// the right edge; the progress box ends beside the leftmost button shown and
// takes what room the title leaves, from 500 to 2000 twips.
TEST_F(CaptionTest, PartsInOrderAcrossTheBar)
{
    MivoCaption bar;
    bar.setCaption("TitleKey");
    // Needed for the spacing too: the spacer between OK and Close starts at a full gap, and
    // SetLanguage, through setOKvisible, collapses it while OK is hidden.
    bar.SetLanguage(false);
    bar.setProgressVisible(true);
    bar.show();
    auto widthTo = [&bar](int twips) {
        bar.resize(TwipsToPixels(twips), bar.height());
        QApplication::processEvents();
    };
    QWidget *title = bar.findChild<QWidget *>("lblCaption");
    QWidget *progress = bar.findChild<QWidget *>("picProgress");
    QWidget *close = bar.findChild<QWidget *>("picFlatClose");
    QWidget *ok = bar.findChild<QWidget *>("picFlatOK");
    const int gap = TwipsToPixels(200);
    widthTo(12000);
    // QRect::right() is x + width - 1, so the + 1 gives the true edge.
    EXPECT_EQ(close->geometry().right() + 1, bar.width() - gap) << "Close at the right edge";
    EXPECT_EQ(progress->geometry().right() + 1, close->x() - gap) << "without OK, beside Close";
    EXPECT_EQ(progress->width(), TwipsToPixels(2000)) << "a wide bar: the most";
    EXPECT_LT(title->geometry().right(), progress->x());
    EXPECT_EQ(title->x(), TwipsToPixels(120));
    for (QWidget *part : {title, progress, close}) EXPECT_LE(part->geometry().bottom(), bar.height() - 1);

    bar.setOKvisible(true);
    QApplication::processEvents();
    EXPECT_EQ(progress->geometry().right() + 1, ok->x() - gap) << "with OK, beside OK";
    EXPECT_EQ(ok->geometry().right() + 1, close->x() - gap);

    // The bar grows with its host: the buttons follow the right edge.
    widthTo(16000);
    EXPECT_EQ(close->geometry().right() + 1, bar.width() - gap);
    EXPECT_EQ(progress->geometry().right() + 1, ok->x() - gap);
    EXPECT_EQ(progress->width(), TwipsToPixels(2000));

    // Short of room, the progress box narrows first and leaves the title whole.
    bar.resize(bar.minimumSizeHint().width() + TwipsToPixels(700), bar.height());
    QApplication::processEvents();
    EXPECT_NEAR(progress->width(), TwipsToPixels(1200), 2);
    EXPECT_LT(title->geometry().right(), progress->x());
    EXPECT_EQ(title->width(), title->sizeHint().width());
    widthTo(3000);
    EXPECT_GE(progress->width(), TwipsToPixels(500) - 1) << "a narrow bar still gets 500 twips";
}

TEST_F(CaptionTest, CloseEmptiesTheReturnArrayFirst)
{
    MivoCaption bar;
    // The constructor leaves the plain OK hidden; false brings it up so that cmdOK can be clicked
    // below.
    bar.SetLanguage(false);
    bar.setOKvisible(true);
    bar.show();
    QSignalSpy ok(&bar, &MivoCaption::CaptionOK);
    // Starts at -1 so that a CaptionClose that never came differs from an emptied array. The count
    // is taken inside the handler, which proves the array is cleared before the signal goes out,
    // not merely by the end of the click.
    int rowsSeenAtClose = -1;
    QObject::connect(&bar, &MivoCaption::CaptionClose, [&] { rowsSeenAtClose = MivoCommon::ReturnArray().UBound(2); });
    MivoCommon::ReturnArray().ReDim(2, 3);
    QTest::mouseClick(bar.findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(MivoCommon::ReturnArray().UBound(2), 3) << "OK leaves the chosen rows";
    QTest::mouseClick(bar.findChild<QPushButton *>("cmdClose"), Qt::LeftButton);
    EXPECT_EQ(rowsSeenAtClose, 0);
}
