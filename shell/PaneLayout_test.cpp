/*
 * Tests the layout numbers against worked places, and the Qt layout against the real geometry of a
 * shown form. The numeric tests fill a record through one helper, run the calculation and compare
 * slots as texts. The widget test builds a form with the named children, resizes it and runs the
 * event loop before measuring. Failures are also judged by the error log, which a helper object
 * points at a temporary folder while it lives.
 */
#include "shell/PaneLayout.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "shell/Caption.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace MivoForms;

namespace {

// One thickness serves both bars, and a null margin leaves the slot without a number, so the
// calculation takes its default of 100.
MivoCommon::TextList Layout(int W, int H, int caption, int pw, int ph, int bar, const QString &margin = QString())
{
    MivoCommon::TextList l = NewLayoutRecord();
    l[SlotMargin] = margin;
    l[SlotWidth] = QString::number(W);
    l[SlotHeight] = QString::number(H);
    l[SlotCaptionHeight] = QString::number(caption);
    l[SlotPaneWidth] = QString::number(pw);
    l[SlotPaneHeight] = QString::number(ph);
    l[SlotVBarWidth] = QString::number(bar);
    l[SlotHBarHeight] = QString::number(bar);
    return l;
}

// Today's error log in a folder of the test's own, for as long as it lives.
class PrivateLog {
public:
    // m_dir is created before this body runs and removed after the destructor body, so the folder
    // exists for as long as the log is pointed at it.
    PrivateLog() { MivoCommon::SetTempFolder(m_dir.filePath("temp")); }
    ~PrivateLog() { MivoCommon::SetTempFolder(QString()); }
    QString text() const
    {
        QFile f(MivoCommon::ErrorLogPath(QDate::currentDate()));
        // A log that was not written reads as empty text, which the check for no trace relies on.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

// The cases share a caption of 615, a panel of 6855 x 2775 and bars of 255; with the default
// margin of 100 the content starts at 615 + 200 = 815.
TEST(PaneLayout, PanelPlacesAndScrollBars)
{
    struct Expect {
        int slot;
        const char *value;
    };
    struct Case {
        const char *name;
        int W, H;
        std::vector<Expect> expect;
    };
    // Only the listed slots are compared. With both bars shown, the horizontal range is 6955 -
    // 5000 + 255 = 2210, the vertical one 3590 - 3000 + 255 = 845, and the vertical bar's length
    // 3000 - 815 - 255 = 1930.
    const Case cases[] = {
        {"everything fits: the panel centred, halves to even",
         8000,
         6000,
         {{SlotMargin, "100"},
          {SlotContentTop, "815"},
          {SlotPaneLeft, "622"},
          {SlotPaneTop, "2020"},
          {SlotHBarVisible, "False"},
          {SlotVBarVisible, "False"},
          {SlotCornerVisible, "False"},
          {SlotHBarMax, "1"},
          {SlotVBarMax, "1"},
          {SlotCaptionWidth, "8000"},
          {SlotLeftHeight, "6000"}}},
        {"too narrow: a horizontal bar",
         5000,
         6000,
         {{SlotPaneLeft, "100"},
          {SlotHBarVisible, "True"},
          {SlotHBarLeft, "100"},
          {SlotHBarTop, "5745"},
          {SlotHBarWidth, "4900"},
          {SlotHBarMax, "1955"},
          {SlotVBarVisible, "False"},
          {SlotVBarMax, "256"}}},
        {"too small: both bars and the corner",
         5000,
         3000,
         {{SlotPaneTop, "815"},
          {SlotHBarVisible, "True"},
          {SlotVBarVisible, "True"},
          {SlotCornerVisible, "True"},
          {SlotCornerLeft, "4745"},
          {SlotCornerTop, "2745"},
          {SlotCornerWidth, "255"},
          {SlotCornerHeight, "255"},
          {SlotHBarWidth, "4645"},
          {SlotHBarMax, "2210"},
          {SlotVBarHeight, "1930"},
          {SlotVBarMax, "845"}}},
        {"narrower than the margin: a bar of width 0", 50, 6000, {{SlotHBarVisible, "True"}, {SlotHBarWidth, "0"}}},
    };
    for (const Case &c : cases) {
        MivoCommon::TextList l = Layout(c.W, c.H, 615, 6855, 2775, 255);
        ASSERT_TRUE(CalculatePaneLayout(l)) << c.name;
        for (const Expect &e : c.expect)
            EXPECT_EQ(l[e.slot], QString::fromLatin1(e.value)) << c.name << ", slot " << e.slot;
    }
}

// A margin of 300 moves the content to 615 + 600 = 1215; a text that is no number falls back to
// 100, and the value used is written back to the slot.
TEST(PaneLayout, MarginInputAndOverflow)
{
    MivoCommon::TextList l = Layout(8000, 6000, 615, 6855, 2775, 255, QStringLiteral("300"));
    ASSERT_TRUE(CalculatePaneLayout(l));
    EXPECT_EQ(l[SlotContentTop], "1215");
    EXPECT_EQ(l[SlotLeftWidth], "300");
    MivoCommon::TextList bad = Layout(8000, 6000, 615, 6855, 2775, 255, QStringLiteral("abc"));
    ASSERT_TRUE(CalculatePaneLayout(bad));
    EXPECT_EQ(bad[SlotMargin], "100");
    PrivateLog log;
    // The panel width fits 32 bits by itself; adding the margin of 100 gives 2147483700, past the
    // limit of 2147483647.
    MivoCommon::TextList huge = Layout(8000, 6000, 615, 2147483600, 2775, 255);
    EXPECT_FALSE(CalculatePaneLayout(huge));
    EXPECT_TRUE(log.text().contains("\r\nCalculatePaneLayout\r\n6\r\nOverflow\r\n")) << "the overflow is logged";
}

TEST(PaneLayout, OffsetsAndCentring)
{
    EXPECT_EQ(GetHorizontalScrollOffset(100, 300), -200);
    EXPECT_EQ(GetVerticalScrollOffset(0, 4000000000LL), 0);
    qint64 left = -1, top = -1;
    CenterPanel(1000, 1000, 0, 401, 400, left, top);
    EXPECT_EQ(left, 300); // 299.5 to the even 300
    EXPECT_EQ(top, 300);
    CenterPanel(300, 300, 50, 400, 400, left, top);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 50);
}

namespace {

// A form with the six named parts of the shared layout, and no layout yet.
struct ChildForm {
    explicit ChildForm(bool withCorner = true)
    {
        // No name is set here; ResizeChildForm looks for tcCaption, so the caption has to bring
        // that name itself.
        caption = new MivoCaption(&form);
        left = new QWidget(&form);
        left->setObjectName("picLeft");
        pane = new QWidget(&form);
        pane->setObjectName("picPane");
        pane->resize(TwipsToPixels(6855), TwipsToPixels(2775));
        v = new QScrollBar(Qt::Vertical, &form);
        v->setObjectName("vsbPane");
        h = new QScrollBar(Qt::Horizontal, &form);
        h->setObjectName("hsbPane");
        if (withCorner) {
            corner = new QWidget(&form);
            corner->setObjectName("picBottom");
        }
    }
    void resize(int widthTwips, int heightTwips)
    {
        form.resize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
        // The bars show or hide once the ranges they were given arrive.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // After the layout the panel lives in the scroll area's viewport, so its own position is not
    // relative to the form and has to be mapped.
    QRect inForm(QWidget *w) const { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); }
    QWidget form;
    MivoCaption *caption;
    QWidget *left, *pane, *corner = nullptr;
    QScrollBar *v, *h;
};

} // namespace

TEST(PaneLayout, ResizeChildFormLaysOutTheNamedParts)
{
    ChildForm f;
    // isVisible answers true only when the ancestors are shown too, so the bar checks need a shown
    // form.
    f.form.show();
    PrivateLog log;
    ASSERT_TRUE(ResizeChildForm(&f.form));
    ASSERT_NE(f.form.layout(), nullptr);

    // Narrower than the panel: the horizontal bar only.
    f.resize(5000, 6000);
    EXPECT_EQ(f.inForm(f.caption), QRect(0, 0, f.form.width(), f.caption->height())) << "the caption bar on top";
    const QRect strip = f.inForm(f.left), pane = f.inForm(f.pane);
    EXPECT_EQ(strip.left(), 0);
    EXPECT_GE(strip.top(), f.caption->height()) << "the strip under the bar";
    EXPECT_EQ(strip.bottom(), f.form.height() - 1) << "down to the foot";
    // At least, not exactly: vertical centring moves the panel further down when there is height
    // to spare.
    EXPECT_GE(pane.top(), f.caption->height() + 2 * strip.width()) << "the panel below the gap";
    EXPECT_TRUE(f.h->isVisible());
    EXPECT_FALSE(f.v->isVisible());
    EXPECT_FALSE(f.corner->isVisible());

    // Wide enough: no bar, the panel centred right of the strip; the bar
    // grows with the form.
    f.resize(9000, 6000);
    EXPECT_EQ(f.caption->width(), f.form.width());
    EXPECT_FALSE(f.h->isVisible());
    EXPECT_FALSE(f.v->isVisible());
    const QRect centred = f.inForm(f.pane);
    // The free space left and right of the panel may differ by one pixel when it is odd.
    EXPECT_NEAR(centred.left() - f.left->width(), f.form.width() - 1 - centred.right(), 1);
    EXPECT_EQ(centred.size(), f.pane->size()) << "the panel keeps its size";

    // Too small both ways: both bars, at the right and at the foot, the
    // corner where they meet left free.
    f.resize(5000, 3000);
    EXPECT_TRUE(f.h->isVisible());
    EXPECT_TRUE(f.v->isVisible());
    EXPECT_EQ(f.inForm(f.v).right(), f.form.width() - 1);
    EXPECT_EQ(f.inForm(f.h).bottom(), f.form.height() - 1);
    EXPECT_LT(f.inForm(f.v).bottom(), f.inForm(f.h).top());
    EXPECT_LT(f.inForm(f.h).right(), f.inForm(f.v).left());
    EXPECT_GT(f.v->maximum(), 0);
    EXPECT_GT(f.h->maximum(), 0);
    EXPECT_TRUE(ResizeChildForm(&f.form)) << "laid out once, then kept";
    EXPECT_TRUE(log.text().isEmpty()) << "a layout that works leaves no trace";

    ChildForm incomplete(false);
    // picBottom is looked up last, yet still before a layout is attached, so the form stays
    // without one.
    EXPECT_FALSE(ResizeChildForm(&incomplete.form)) << "a missing control ends the layout";
    EXPECT_EQ(incomplete.form.layout(), nullptr);
    EXPECT_TRUE(log.text().contains("\r\nResizeChildForm\r\n5\r\npicBottom\r\n")) << "naming the control";
}
