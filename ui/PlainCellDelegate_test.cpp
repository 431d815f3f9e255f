/*
 * Compares the delegate's drawing with Qt's and checks the two decisions it rests on. The first
 * test fills a grid, changes its look, grabs it once with each delegate and counts differing
 * pixels. The pictures cannot tell which path drew a cell, so the second test asks drawsItself
 * directly, with an accepted option and copies changed in one respect. The third holds surelyFits
 * against the shaped width over a run of room widths.
 */
#include "ui/PlainCellDelegate.h"
#include "ui/FlexGrid.h"
#include "ui/TestPixels.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using Platform::FlexGrid;
using Platform::PlainCellDelegate;

namespace {

// The grid drawn once by its own cell painter and once by Qt's.
struct TwoPictures {
    QImage own;
    QImage styled;
};

// A view does not own the delegate set on it, so a local one will do, but the grid's own must be
// back in place before the local one is destroyed.
TwoPictures PaintBothWays(FlexGrid &grid)
{
    QAbstractItemDelegate *own = grid.itemDelegate();
    QStyledItemDelegate styled;
    TwoPictures out;
    out.own = grid.grab().toImage();
    grid.setItemDelegate(&styled);
    out.styled = grid.grab().toImage();
    grid.setItemDelegate(own);
    return out;
}

using TestPixels::DifferentPixels;

// Rows of the texts a list shows: codes, names, dates, amounts, texts too
// long for their column, accents and Cyrillic, empty cells.
void FillLikeAList(FlexGrid &grid)
{
    grid.SetCols(6);
    const QStringList header = {"Number", "Name", "Date", "Quantity", "Narrow", "Note"};
    for (int c = 0; c < header.size(); ++c) grid.SetTextMatrix(0, c, header[c]);
    grid.SetColWidth(1, 1800);
    grid.SetColWidth(4, 600);
    grid.SetColWidth(5, 2400);
    std::vector<QStringList> rows;
    // The remainders vary the rows: i = 9 gives month 01 and i = 8 month 09, so the month keeps
    // two digits; each third row is Cyrillic and each fourth has a note. Cyrillic, the dash and
    // the ellipsis lie above 0xFF, so they are measured, while ÿ is 0xFF itself, the last
    // character whose advance is kept.
    for (int i = 1; i <= 30; ++i)
        rows.push_back({QStringLiteral("WP-%1").arg(i), QStringLiteral("Workplace %1 of the assembly hall").arg(i),
                        QStringLiteral("01.0%1.2024 10:00").arg(i % 9 + 1), QString::number(i * 2.5, 'f', 2),
                        i % 3 ? QStringLiteral("Élan Größe ÿ") : QStringLiteral("Деталь №%1").arg(i),
                        i % 4 ? QString() : QStringLiteral("jg|ÅÇ ()[]{} – …")});
    grid.setRowsData(std::move(rows));
}

} // namespace

// A cell looks the same whichever painter draws it: plain cells drawn by
// the grid itself, the rest left to the style, pixel for pixel.
TEST(PlainCellDelegate, CellsLookAsTheStyleDrawsThem)
{
    const std::vector<std::pair<const char *, std::function<void(FlexGrid &)>>> looks = {
        {"plain rows", [](FlexGrid &) {}},
        {"a selected range",
         [](FlexGrid &g) {
             g.SetRow(3);
             g.SetCol(1);
             g.SetRowSel(6);
             g.SetColSel(4);
         }},
        {"selection by row",
         [](FlexGrid &g) {
             g.SetSelectionMode(FlexGrid::SelectionByRow);
             g.SetRow(5);
         }},
        {"coloured and bold cells",
         [](FlexGrid &g) {
             // Cell formats go to the current cell, hence the moves of row and column. The
             // patterns overlap: row 3, column 0 has the sum 3 and gets both colours and bold.
             for (int r = 2; r <= 8; ++r) {
                 g.SetRow(r);
                 for (int c = 0; c < 6; ++c) {
                     g.SetCol(c);
                     if ((r + c) % 2) g.SetCellBackColor(0x00C0FF);
                     if ((r + c) % 3 == 0) g.SetCellForeColor(0x0000C0);
                     if (r % 2) g.SetCellFontBold(true);
                 }
             }
             // Puts the selection over coloured cells, where the highlight and the cell's own
             // colours meet.
             g.SetRow(4);
             g.SetRowSel(5);
         }},
        {"texts of several lines, tabs and right-to-left",
         [](FlexGrid &g) {
             // None of these is a plain line: the line break and tab lie below 0x20, Hebrew above
             // 0x058F, and U+2028 just past the range ending at 0x2027. The delegate must hand
             // them to the style.
             g.SetTextMatrix(2, 1, QStringLiteral("first line\nsecond line"));
             g.SetTextMatrix(3, 1, QStringLiteral("a\tb"));
             g.SetTextMatrix(4, 1, QStringLiteral("שלום עולם"));
             g.SetTextMatrix(5, 1, QStringLiteral("\u2028"));
         }},
        {"texts at the edge of their columns",
         [](FlexGrid &g) {
             // The same text in columns a pixel or two narrower or wider than it needs.
             const QString text = QStringLiteral("Workplace 12 of the hall");
             // The 6 covers the margins paint leaves free: three pixels a side where the style's
             // focus margin is 2.
             const int needs = g.fontMetrics().horizontalAdvance(text) + 6;
             for (int c = 1; c <= 5; ++c) {
                 // Fifteen units make a pixel, so columns 1 to 5 run from two pixels too narrow to
                 // two to spare.
                 g.SetColWidth(c, (needs + c - 3) * 15);
                 for (int r = 1; r < g.Rows(); ++r) g.SetTextMatrix(r, c, r % 2 ? text : text + "s");
             }
         }},
        {"texts drawn before, again in columns of other widths and in bold",
         [](FlexGrid &g) {
             // Each text laid out once is drawn again elsewhere: elided or
             // not as its new room needs, in its new font.
             QApplication::processEvents();
             // Swaps columns 1 and 4 after a first paint has filled the cache. The new widths make
             // new keys for the same texts, and bold in the odd rows leads to another font's
             // entry.
             for (int r = 1; r < g.Rows(); ++r) {
                 const QString name = g.TextMatrix(r, 1);
                 g.SetTextMatrix(r, 1, g.TextMatrix(r, 4));
                 g.SetTextMatrix(r, 4, name);
             }
             g.SetColWidth(1, 700);
             g.SetColWidth(4, 1900);
             QApplication::processEvents();
             for (int r = 1; r < g.Rows(); r += 2) {
                 g.SetRow(r);
                 for (int c = 0; c < 6; ++c) {
                     g.SetCol(c);
                     g.SetCellFontBold(true);
                 }
             }
         }},
        {"a bigger font than the rows were made for", [](FlexGrid &g) { g.setFont(QFont(g.font().family(), 20)); }},
        {"a disabled grid", [](FlexGrid &g) { g.setEnabled(false); }},
        {"alternating rows",
         [](FlexGrid &g) {
             // An alternate row has a panel even when not selected; rows 3 and 4 select one of
             // each kind.
             g.setAlternatingRowColors(true);
             g.SetRow(3);
             g.SetRowSel(4);
         }},
        {"a style sheet", [](FlexGrid &g) { g.setStyleSheet(QStringLiteral("QTableView::item { padding: 4px; }")); }},
        {"the focused current cell",
         [](FlexGrid &g) {
             // The current cell has the focus state only while the grid has the focus; that cell
             // goes to the style, its neighbours stay with the delegate.
             g.activateWindow();
             g.setFocus();
             g.SetRow(2);
             g.SetCol(2);
         }},
    };
    for (const auto &[name, look] : looks) {
        FlexGrid grid;
        grid.resize(700, 420);
        // With another delegate in the grid the comparison would prove nothing about this one.
        ASSERT_NE(qobject_cast<PlainCellDelegate *>(grid.itemDelegate()), nullptr);
        FillLikeAList(grid);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        look(grid);
        // Lets pending layout and repaints finish, so both pictures show the same state.
        QApplication::processEvents();
        const TwoPictures pictures = PaintBothWays(grid);
        EXPECT_EQ(DifferentPixels(pictures.own, pictures.styled), 0) << name;
    }
}

// Only a single line of text in a cell tall enough, with nothing else in
// the cell, is drawn by the grid; anything else is the style's.
TEST(PlainCellDelegate, DrawsOnlySingleLinesOfTextItself)
{
    QStyle *style = QApplication::style();
    QFont font;
    QStyleOptionViewItem plain;
    plain.rect = QRect(0, 0, 100, QFontMetrics(font).height() + 6);
    plain.font = font;
    plain.fontMetrics = QFontMetrics(font);
    plain.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    plain.direction = Qt::LeftToRight;
    plain.features = QStyleOptionViewItem::HasDisplay;
    plain.state = QStyle::State_Enabled | QStyle::State_Selected;
    plain.text = QStringLiteral("Workplace 12 – Größe, Деталь");
    EXPECT_TRUE(PlainCellDelegate::drawsItself(plain, style));

    // Each entry changes one thing in the accepted option, so a refusal can only come from that.
    // The low row is one pixel under the font's height; an equal height would still pass.
    // QChar(0x9C) falls in the gap between 0x7E and 0xA0.
    const std::vector<std::pair<const char *, std::function<void(QStyleOptionViewItem &)>>> others = {
        {"check box", [](QStyleOptionViewItem &o) { o.features |= QStyleOptionViewItem::HasCheckIndicator; }},
        {"picture", [](QStyleOptionViewItem &o) { o.features |= QStyleOptionViewItem::HasDecoration; }},
        {"wrapped", [](QStyleOptionViewItem &o) { o.features |= QStyleOptionViewItem::WrapText; }},
        {"focus", [](QStyleOptionViewItem &o) { o.state |= QStyle::State_HasFocus; }},
        {"editing", [](QStyleOptionViewItem &o) { o.state |= QStyle::State_Editing; }},
        {"right aligned", [](QStyleOptionViewItem &o) { o.displayAlignment = Qt::AlignRight | Qt::AlignVCenter; }},
        {"right to left", [](QStyleOptionViewItem &o) { o.direction = Qt::RightToLeft; }},
        {"too low a row", [](QStyleOptionViewItem &o) { o.rect.setHeight(o.fontMetrics.height() - 1); }},
        {"two lines", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("a\nb"); }},
        {"line separator", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("a") + QChar::LineSeparator; }},
        {"tab", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("a\tb"); }},
        {"length variants", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("long") + QChar(0x9C) + "l"; }},
        {"Hebrew", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("שלום"); }},
        {"Chinese", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("零件"); }},
        {"trailing space", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("text "); }},
        {"beyond the basic plane", [](QStyleOptionViewItem &o) { o.text = QStringLiteral("\U0001F600"); }},
    };
    for (const auto &[name, change] : others) {
        QStyleOptionViewItem o = plain;
        change(o);
        EXPECT_FALSE(PlainCellDelegate::drawsItself(o, style)) << name;
    }
}

// A text judged to fit surely fits: never wider, as shaped, than the room;
// short texts are judged without measuring them.
TEST(PlainCellDelegate, TextsJudgedToFitAreNeverWiderThanTheRoom)
{
    PlainCellDelegate delegate;
    QFont bold;
    bold.setBold(true);
    // Kerning pairs, possible ligatures and accents, where shaped width may differ from the sum of
    // advances. They stay within 0xFF, as one character beyond it makes surelyFits false at any
    // width.
    const QStringList texts = {
        "WP-1",       "10.00",        "Workplace 12 of the hall", "AVAVAVAVAV", "ffffiiiiflfl", "Té Tò Yo",
        "WWWWWWWWWW", "............", "1 234 567,89 £",           "L'Été",      "Größe ÿ"};
    for (const QFont &font : {QFont(), bold}) {
        const QFontMetricsF metrics(font);
        for (const QString &text : texts) {
            const qreal shaped = metrics.horizontalAdvance(text);
            int judged = 0;
            for (int width = 1; width < 300; ++width) {
                // A false answer promises nothing, so only widths judged to fit are checked.
                if (!delegate.surelyFits(text, font, width)) continue;
                ++judged;
                EXPECT_LE(shaped, width) << qPrintable(text) << " in " << width << (font.bold() ? " bold" : "");
            }
            // Without this, a surelyFits that always said false would pass.
            EXPECT_GT(judged, 0) << qPrintable(text);
        }
    }
    // Four characters cost 4 × 0.5 plus 1, or 3 pixels of allowance, so the advances may take up
    // to 97 of the 100. The Chinese text is refused for its characters, not its width.
    EXPECT_TRUE(delegate.surelyFits(QStringLiteral("WP-1"), QFont(), 100));
    EXPECT_FALSE(delegate.surelyFits(QStringLiteral("零件"), QFont(), 100));
}
