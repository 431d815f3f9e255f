/*
 * Builds small Qt windows that hold a known piece of clipped text, or none, and checks that
 * ClippedTexts reports just that. A table of cases covers the kinds of offender along with their
 * harmless near-twins, and one loop shows and measures them. Separate tests handle what a table
 * cannot express: a view caught between two steps of its own layout, the wording of the
 * description, and a form whose layout takes several rounds to settle. The widgets are real and
 * use the running style and font, so where a limit is tight the width is computed from font
 * metrics instead of written as a fixed number.
 */
#include "testing/ClipCheck.h"
#include "testing/WorkAreaFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Shared by cases that must overflow and by cases that must not: the same text is clean once a
// layout, a scroll bar or an editable field gives access to it.
const QString Long = QStringLiteral("A text far too long for the little room it is given");

// One window to build and the verdict expected for it. A build that plants an offender must plant
// exactly one, as the test demands a single result, so everything else in that window has to fit.
// Widgets in clean cases need no object name because no path is compared.
struct Case {
    const char *name;
    std::function<void(QWidget *)> build; // fills a 400 × 300 window
    QString offender;                     // path of the one offender, "" for none
    // Compared with ClippedText::what, and only when offender is set; clean cases leave it "".
    const char *what;
};

// The size is set before build runs, so that builders can place widgets against the 400 × 300
// edges. Showing comes last because the check looks at visible widgets only, and the events are
// then run so that pending layout work is done before anything is measured.
void Build(QWidget *window, const Case &c)
{
    window->setObjectName("window");
    window->resize(400, 300);
    c.build(window);
    window->show();
    QApplication::processEvents();
}

} // namespace

// Each case gets a window of its own, so object names such as "grd" and "head" can be used again
// without clashing.
TEST(ClipCheck, FindsEachKindOfClippedTextAndOnlyThat)
{
    const std::vector<Case> cases = {
        {"label that fits", [](QWidget *w) { (new QLabel("Number", w))->setObjectName("lbl"); }, "", ""},
        {"narrow label",
         [](QWidget *w) {
             auto *l = new QLabel(Long, w);
             l->setObjectName("lblLong");
             l->setGeometry(10, 10, 60, 20);
         },
         "window/lblLong", "label"},
        {"label cut by its parent's edge",
         [](QWidget *w) {
             auto *frame = new QWidget(w);
             frame->setObjectName("fra");
             frame->setGeometry(0, 0, 100, 100);
             auto *l = new QLabel("Priority", frame);
             l->setObjectName("lblPriority");
             // The label runs from x -30 to 170 in a frame that shows 0 to 100. Its own 200 pixels
             // are not what is short; the parent's clipping takes the first 30.
             l->setGeometry(-30, 10, 200, 20); // its start lies left of the frame
         },
         "window/fra/lblPriority", "label"},
        {"wrapped label too short",
         [](QWidget *w) {
             auto *l = new QLabel(Long + " " + Long, w);
             l->setObjectName("lblWrap");
             l->setWordWrap(true);
             // Wrapping lets the width of 120 do, so the shortage is in height: the doubled text
             // takes several lines and 20 pixels do not hold them.
             l->setGeometry(0, 0, 120, 20);
         },
         "window/lblWrap", "label"},
        {"push button with the style's margins",
         [](QWidget *w) {
             auto *b = new QPushButton("&Change password", w);
             b->setObjectName("cmdChange");
             // The "&" marks a shortcut and is not drawn, so the width is taken from the text
             // without it. With 2 pixels to spare the bare text would fit the rectangle; only the
             // margins the style puts around a button's text make it too wide.
             b->setGeometry(0, 0, b->fontMetrics().horizontalAdvance("Change password") + 2, 30);
         },
         "window/cmdChange", "button"},
        {"small button with a short text", [](QWidget *w) { (new QPushButton("OK", w))->setGeometry(0, 0, 40, 30); },
         "", ""},
        {"check box",
         [](QWidget *w) {
             auto *b = new QCheckBox("Locked for new orders", w);
             b->setObjectName("chkLocked");
             // The 50 pixels have to hold the check mark's box as well as the text.
             b->setGeometry(0, 0, 50, 20);
         },
         "window/chkLocked", "button"},
        {"group box title",
         [](QWidget *w) {
             auto *g = new QGroupBox(Long, w);
             g->setObjectName("fraLong");
             g->setGeometry(0, 0, 80, 80);
         },
         "window/fraLong", "group box"},
        {"group box cut at the bottom of the window",
         [](QWidget *w) {
             auto *g = new QGroupBox("Login", w);
             g->setObjectName("fraLogin");
             // The box spans y 250 to 350 in a window 300 high, so its lower 50 pixels are lost.
             // The title at the top still shows, which is why the kind is "cut off" and not "group
             // box".
             g->setGeometry(10, 250, 200, 100);
         },
         "window/fraLogin", "cut off"},
        {"button whose lower edge the window cuts",
         [](QWidget *w) {
             auto *b = new QPushButton("OK", w);
             b->setObjectName("cmdOK");
             // From y 275 to 305, the button loses 5 pixels at the bottom; sideways it ends at
             // 380, inside the 400.
             b->setGeometry(300, 275, 80, 30); // its text still shows
         },
         "window/cmdOK", "cut off"},
        {"tab",
         [](QWidget *w) {
             auto *t = new QTabWidget(w);
             t->setObjectName("tabs");
             t->tabBar()->setObjectName("bar");
             // Eliding together with no scroll buttons makes the bar squeeze its tabs into the 200
             // pixels and shorten the long caption, instead of letting the user scroll to it.
             t->tabBar()->setElideMode(Qt::ElideRight);
             t->tabBar()->setUsesScrollButtons(false);
             t->addTab(new QWidget, "Main");
             t->addTab(new QWidget, Long);
             t->setGeometry(0, 0, 200, 200);
         },
         "window/tabs/bar", "tab"},
        {"header section narrower than its caption",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(2, 2, w);
             model->setHorizontalHeaderLabels({"Manufacturer", "Id"});
             auto *view = new QTableView(w);
             view->setObjectName("grd");
             view->setModel(model);
             view->horizontalHeader()->setObjectName("head");
             view->setGeometry(0, 0, 300, 200);
             view->setColumnWidth(0, 30);
             // A column of width 0 shows nothing, so its caption must not count as clipped; a
             // second result here would fail the case.
             view->setColumnWidth(1, 0); // hidden on purpose
         },
         "window/grd/head", "header"},
        {"cell of a first row narrower than its text",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(3, 2, w);
             model->setHorizontalHeaderLabels({"Kind", "Id"});
             model->setItem(1, 0, new QStandardItem("Manufacturer"));
             auto *view = new QTableView(w);
             view->setObjectName("grd");
             view->setModel(model);
             view->setGeometry(0, 0, 300, 200);
             // Wide enough for the caption "Kind" but not for "Manufacturer" in the second row, so
             // the cell is reported and the header is not. That row also shows that the check
             // looks beyond row 0.
             view->setColumnWidth(0, view->fontMetrics().horizontalAdvance("Kind") + 12);
         },
         "window/grd", "cell"},
        {"cell as wide as its text and margins but for the grid line",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(1, 1, w);
             model->setHorizontalHeaderLabels({"No"});
             model->setItem(0, 0, new QStandardItem("ORD-000810"));
             auto *view = new QTableView(w);
             view->setObjectName("grd");
             view->setModel(model);
             view->setGeometry(0, 0, 300, 200);
             // The space an item view leaves on either side of a cell's text: the style's focus
             // frame margin plus one.
             const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
             const qreal text = QFontMetricsF(view->font(), view).horizontalAdvance("ORD-000810");
             // The column is exactly text plus margins, but the grid line takes one pixel of it.
             // With a text of 70.4 and a margin of 3 the column is 71 + 6 = 77, the cell has 76,
             // and the text is one pixel short.
             view->setColumnWidth(0, static_cast<int>(std::ceil(text)) + 2 * margin);
         },
         "window/grd", "cell"},
        {"cells that fit, and a long text far down the list",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(40, 2, w);
             model->setItem(0, 0, new QStandardItem("ORD-1"));
             // Row 39 of 40 lies well past the first rows that are measured, so this text must go
             // unreported even though 80 pixels cannot hold it.
             model->setItem(39, 0, new QStandardItem(Long));
             auto *view = new QTableView(w);
             view->setModel(model);
             view->setGeometry(0, 0, 300, 200);
             view->setColumnWidth(0, 80);
         },
         "", ""},
        {"empty table scrolls to a column its width has room for",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(0, 3, w);
             model->setHorizontalHeaderLabels({"Supplier", "Name", "Lock"});
             auto *view = new QTableView(w);
             view->setObjectName("grdSuppliers");
             view->setModel(model);
             view->setGeometry(0, 0, 300, 200);
             // Three columns of 130 make 390 in a view 300 wide, so the last is reached only by
             // scrolling. The short captions would all fit in narrower columns, which makes the
             // scrolling needless and the table an offender.
             for (int c = 0; c < 3; ++c) view->setColumnWidth(c, 130);
         },
         "window/grdSuppliers", "columns"},
        {"wide list whose captions alone need more than its width scrolls",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(2, 3, w);
             model->setHorizontalHeaderLabels({Long, "Name", Long});
             auto *view = new QTableView(w);
             view->setModel(model);
             view->setGeometry(0, 0, 300, 200);
             // Each column holds its caption with 40 pixels over, so no header is clipped. The
             // captions together exceed 300, so no choice of widths would avoid scrolling and
             // "columns" must not be reported.
             for (int c = 0; c < 3; ++c)
                 view->setColumnWidth(c, view->horizontalHeader()->fontMetrics().horizontalAdvance(
                                             model->headerData(c, Qt::Horizontal).toString())
                                             + 40);
         },
         "", ""},
        {"list whose first rows' texts need more than its width scrolls",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(2, 3, w);
             model->setHorizontalHeaderLabels({"Id", "Name", "Lock"});
             for (int c = 0; c < 3; ++c) model->setItem(0, c, new QStandardItem(Long));
             auto *view = new QTableView(w);
             view->setModel(model);
             view->setGeometry(0, 0, 300, 200);
             // Here the cells, not the captions, set the least width: sized to their contents, the
             // columns clip nothing yet cannot fit the view together.
             view->resizeColumnsToContents();
         },
         "", ""},
        {"list box too narrow for its current text",
         [](QWidget *w) {
             auto *c = new QComboBox(w);
             c->setObjectName("cboTestType");
             c->addItem("Attribute sampling");
             // Measuring a shortened piece of the text ties the shortfall to the font in use
             // instead of to a fixed pixel count.
             c->setGeometry(0, 0, c->fontMetrics().horizontalAdvance("Attribute sa") + 30, 28);
         },
         "window/cboTestType", "combo box"},
        {"list box whose current text fits, a longer item to choose below it",
         [](QWidget *w) {
             auto *c = new QComboBox(w);
             c->setObjectName("cboLocked");
             c->addItems({"Yes", "Locked for new orders"});
             // "Yes" is current and fits; the second item does not. The widest item counts, as
             // choosing it would show it clipped.
             c->setGeometry(0, 0, 120, 28);
         },
         "window/cboLocked", "combo box"},
        {"list box as wide as its widest item",
         [](QWidget *w) {
             auto *c = new QComboBox(w);
             c->addItems({"Yes", "Locked for new orders"});
             c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
             // The size hint covers the widest item plus the style's frame and arrow, so this is
             // the tight upper neighbour of the case above.
             c->setGeometry(QRect(QPoint(0, 0), c->sizeHint()));
         },
         "", ""},
        {"editable list box scrolls its text",
         [](QWidget *w) {
             auto *c = new QComboBox(w);
             // The text now sits in an entry field, where the cursor can be moved through it, so a
             // long item in 120 pixels is accepted.
             c->setEditable(true);
             c->addItem(Long);
             c->setGeometry(0, 0, 120, 28);
         },
         "", ""},
        {"caption cut at the view's edge, no scrolling sideways",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(0, 3, w);
             model->setHorizontalHeaderLabels({"Number", "Name", "Block type"});
             auto *view = new QTableView(w);
             view->setObjectName("grdCriteria");
             view->setModel(model);
             view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             // Without the row header the columns start at the view's left edge: the second runs
             // from 120 to 320 across the edge near 150, and the third begins beyond it. Only the
             // caption at the edge may be reported.
             view->verticalHeader()->hide();
             view->horizontalHeader()->setObjectName("head");
             view->setGeometry(0, 0, 150, 200);
             view->setColumnWidth(0, 120);
             view->setColumnWidth(1, 200);
             view->setColumnWidth(2, 200);
         },
         "window/grdCriteria/head", "header"},
        {"caption at the edge of a view that scrolls sideways",
         [](QWidget *w) {
             auto *model = new QStandardItemModel(0, 3, w);
             model->setHorizontalHeaderLabels({"Number", "Name", "Block type"});
             auto *view = new QTableView(w);
             view->setModel(model);
             view->verticalHeader()->hide();
             view->setGeometry(0, 0, 150, 200);
             // The same widths as in the case before, but with the default scroll bar policy, so
             // the cut caption can be scrolled into view.
             view->setColumnWidth(0, 120);
             view->setColumnWidth(1, 200);
             view->setColumnWidth(2, 200);
         },
         "", ""},
        {"label inside a scroll area is reached by scrolling",
         [](QWidget *w) {
             auto *area = new QScrollArea(w);
             area->setGeometry(0, 0, 100, 100);
             auto *inner = new QWidget;
             inner->resize(600, 600);
             (new QLabel(Long, inner))->move(300, 300);
             // The area does not resize its widget by default, so inner stays 600 × 600 and the
             // label at 300, 300 lies outside the 100 × 100 area.
             area->setWidget(inner);
         },
         "", ""},
        {"laid-out form",
         [](QWidget *w) {
             // The layout's minimum size becomes the window's, so the window grows past 400 if the
             // two long texts side by side need it.
             auto *rows = new QVBoxLayout(w);
             auto *box = new QGroupBox("Login");
             auto *inside = new QHBoxLayout(box);
             inside->addWidget(new QLabel(Long));
             inside->addWidget(new QCheckBox(Long));
             rows->addWidget(box);
             rows->addWidget(new QPushButton(Long));
         },
         "", ""},
    };
    for (const Case &c : cases) {
        auto window = std::make_unique<QWidget>();
        Build(window.get(), c);
        const auto found = Testing::ClippedTexts(window.get());
        if (c.offender.isEmpty()) {
            EXPECT_TRUE(found.empty()) << c.name << ":\n" << Testing::DescribeClipped(found).toStdString();
            continue;
        }
        // An assertion that ends the test, since found[0] below must exist; the remaining cases
        // are then not run.
        ASSERT_EQ(found.size(), 1u) << c.name << ":\n" << Testing::DescribeClipped(found).toStdString();
        EXPECT_EQ(found[0].path, c.offender) << c.name;
        EXPECT_EQ(found[0].what, c.what) << c.name;
        EXPECT_GT(found[0].needed, found[0].available) << c.name;
    }
}

// A view lays itself out in steps: its columns at once, then its scroll
// range, and its scroll bar is shown as the event loop turns after that (as
// when a grid just brought into sight by its tab sizes its columns). A
// caption at its edge is reached by scrolling from the start.
TEST(ClipCheck, ACaptionAtTheEdgeOfAViewWhoseScrollBarIsYetToShowIsReachedByScrolling)
{
    QWidget window;
    window.setObjectName("window");
    auto *model = new QStandardItemModel(1, 2, &window);
    model->setHorizontalHeaderLabels({Long, "Fixed"});
    auto *view = new QTableView(&window);
    view->setModel(model);
    view->verticalHeader()->hide();
    const QHeaderView *header = view->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Width a section needs to show a caption whole: the text rounded up, the style's margin on
    // both sides and 2 pixels to spare.
    auto need = [&](const QString &text) {
        return static_cast<int>(std::ceil(QFontMetricsF(header->font()).horizontalAdvance(text))) + 2 * margin + 2;
    };
    // The view's edge runs through the second caption once the first
    // column is as wide as its caption.
    view->setGeometry(0, 0, need(Long) + need("Fixed") / 2 + 2 * view->frameWidth(), 200);
    // Starts with columns that fit together, so that no scroll bar is shown and widening the first
    // one later is what calls for it.
    view->setColumnWidth(0, 80);
    view->setColumnWidth(1, need("Fixed") + 20);
    // Wider than the view, so that the window's edge cuts nothing and the view's own edge is the
    // only one in play.
    window.resize(view->width() + 20, 300);
    window.show();
    QApplication::processEvents();
    ASSERT_FALSE(view->horizontalScrollBar()->isVisible());

    // Pushes the second caption over the edge. If Long needs 300 and "Fixed" 40, the viewport is
    // 320 wide and the second section runs from 300 to 360.
    view->setColumnWidth(0, need(Long));
    view->doItemsLayout(); // the scroll range, the bar not shown yet
    // These three confirm the state in between: there is a range to scroll, and the second section
    // starts inside the viewport and ends outside it. Without them the empty result below could
    // come from a view that clips nothing.
    ASSERT_GT(view->horizontalScrollBar()->maximum(), 0);
    ASSERT_LT(header->sectionViewportPosition(1), view->viewport()->width());
    ASSERT_GT(header->sectionViewportPosition(1) + header->sectionSize(1), view->viewport()->width());
    // No events may run between the layout above and this call, or the bar could appear and the
    // state under test would be gone.
    const auto found = Testing::ClippedTexts(&window);
    EXPECT_TRUE(found.empty()) << Testing::DescribeClipped(found).toStdString();
    // Settled, the view shows the scroll bar that reaches the caption.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Testing::ClippedTexts(&window).empty());
}

TEST(ClipCheck, DescribesTheOffenderByPathAndText)
{
    QWidget window;
    window.setObjectName("frmArticle");
    auto *l = new QLabel("Priority", &window);
    l->setObjectName("lblPriority");
    l->setGeometry(0, 0, 10, 20);
    window.resize(200, 100);
    window.show();
    // The pixel counts depend on the font, so only the text before and after them is compared.
    const QString text = Testing::DescribeClipped(Testing::ClippedTexts(&window));
    EXPECT_TRUE(text.startsWith("frmArticle/lblPriority: \"Priority\" needs ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("(label)")) << text.toStdString();
}

namespace {

// A caption that takes a longer text each time it is laid out anew, a few
// times over, as a grid fitting its columns to its width asks for more room
// after each resize: every step posts a layout request of its own.
class GrowingCaption : public QLabel {
public:
    GrowingCaption() : QLabel("Name") { setObjectName("lblGrowing"); }
    // Growths left. It drops below zero only when one more resize follows the last growth, which
    // is how the test knows that the final text was laid out too.
    int steps = 3;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // setText changes the size hint and so asks the layout for another round, which resizes
        // the label and leads back here. Steps 3, 2 and 1 each lengthen the text; the fourth
        // resize finds 0, leaves -1 and changes nothing, so the chain ends.
        if (steps-- > 0) setText(text() + " and a little more");
    }
};

} // namespace

TEST(ClipCheck, MeasuresAFormOnceItsLayoutsHaveSettled)
{
    QWidget form;
    form.setObjectName("form");
    auto *rows = new QVBoxLayout(&form);
    auto *caption = new GrowingCaption;
    // Left alignment gives the caption the width of its hint instead of the whole row, so a longer
    // text does resize it and the next step follows.
    rows->addWidget(caption, 0, Qt::AlignLeft);
    rows->addStretch(1);
    form.show();
    // The test runs no events after show, so the remaining layout rounds have to happen inside
    // this call.
    EXPECT_EQ(Testing::UnfitAt(&form), "");
    EXPECT_LT(caption->steps, 0) << "laid out before every step was taken";
    // The last text got its full width; a measurement stopped a round early would leave the label
    // narrower than its hint.
    EXPECT_EQ(caption->width(), caption->sizeHint().width());
}
