#include "shell/PaneLayout.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "shell/Caption.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace MivoForms;

namespace {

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
    PrivateLog() { MivoCommon::SetTempFolder(m_dir.filePath("temp")); }
    ~PrivateLog() { MivoCommon::SetTempFolder(QString()); }
    QString text() const
    {
        QFile f(MivoCommon::ErrorLogPath(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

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

TEST(PaneLayout, ResizeChildFormPlacesTheNamedControls)
{
    QWidget form;
    auto *caption = new MivoCaption(&form);
    auto *left = new QWidget(&form);
    left->setObjectName("picLeft");
    auto *pane = new QWidget(&form);
    pane->setObjectName("picPane");
    pane->resize(TwipsToPixels(6855), TwipsToPixels(2775));
    auto *v = new QScrollBar(Qt::Vertical, &form);
    v->setObjectName("vsbPane");
    v->resize(17, 100);
    auto *h = new QScrollBar(Qt::Horizontal, &form);
    h->setObjectName("hsbPane");
    h->resize(100, 17);
    auto *corner = new QWidget(&form);
    corner->setObjectName("picBottom");
    form.resize(TwipsToPixels(5000), TwipsToPixels(6000));
    form.show();
    PrivateLog log;
    ASSERT_TRUE(ResizeChildForm(&form));
    EXPECT_EQ(caption->width(), form.width());
    EXPECT_EQ(left->width(), TwipsToPixels(100));
    EXPECT_EQ(pane->x(), TwipsToPixels(100));
    EXPECT_TRUE(h->isVisible());
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(corner->isVisible());
    EXPECT_TRUE(log.text().isEmpty()) << "a layout that works leaves no trace";
    delete corner;
    EXPECT_FALSE(ResizeChildForm(&form)) << "a missing control ends the layout";
    EXPECT_TRUE(log.text().contains("\r\nResizeChildForm\r\n5\r\npicBottom\r\n")) << "naming the control";
}
