#include "ui/FlexGrid.h"
#include "ui/LongWork.h"
#include "ui/TestPixels.h"

#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using Platform::FlexGrid;
using Platform::GridModel;

namespace {

// Collects what the model tester complains about.
QStringList g_modelWarnings;
QtMessageHandler g_previousHandler = nullptr;

void CollectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && context.category && QByteArray(context.category).startsWith("qt.modeltest"))
        g_modelWarnings << message;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QStringList RowTexts(const FlexGrid &grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid.Rows(); ++r) out << grid.TextMatrix(r, col);
    return out;
}

// A grid of n data rows: column 0 "r<i>", column 1 the number i.
void Fill(FlexGrid &grid, int n)
{
    grid.SetRows(1);
    for (int i = 1; i <= n; ++i) grid.AddItem(QStringLiteral("r%1\t%1").arg(i));
}

QPoint CellCentre(FlexGrid &grid, int row, int col)
{
    return grid.visualRect(grid.gridModel()->index(row - 1, col)).center();
}

void SendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {})
{
    QMouseEvent e(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  mods);
    QApplication::sendEvent(target, &e);
}

// Rows handed over as a source, counting the texts it makes.
class TextSource : public GridModel::RowSource {
public:
    TextSource(std::vector<QStringList> rows, int columns) : m_rows(std::move(rows)), m_columns(columns) {}
    int columnCount() const override { return m_columns; }
    QString text(int row, int col) const override
    {
        ++made;
        return m_rows.at(static_cast<size_t>(row)).value(col);
    }
    mutable int made = 0;

private:
    std::vector<QStringList> m_rows;
    int m_columns;
};

// Every cell of the grid as the view and the members read it, header included.
QStringList AllCells(const FlexGrid &grid)
{
    QStringList out;
    for (int r = 0; r < grid.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.Cols(); ++c) {
            const QString text = grid.TextMatrix(r, c);
            const QVariant shown =
                r == 0 ? grid.gridModel()->headerData(c, Qt::Horizontal) : grid.gridModel()->index(r - 1, c).data();
            cells << (shown.toString() == text ? text : text + QStringLiteral(" (shown ") + shown.toString() + u')');
        }
        out << cells.join(u'|');
    }
    return out;
}

class ShownGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(400, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    FlexGrid grid;
};

} // namespace

TEST(FlexGridModel, KeepsTheModelContractThroughEveryKindOfChange)
{
    FlexGrid grid;
    g_modelWarnings.clear();
    g_previousHandler = qInstallMessageHandler(CollectWarnings);
    {
        QAbstractItemModelTester tester(grid.gridModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
        grid.SetCols(3);
        grid.SetTextMatrix(0, 1, QStringLiteral("Name"));
        for (int i = 0; i < 5; ++i) grid.AddItem(QStringLiteral("%1\tx%1\ty").arg(5 - i));
        grid.AddItem(QStringLiteral("mid\tm"), 3);
        grid.RemoveItem(1);
        grid.SetTextMatrix(2, 2, QStringLiteral("z"));
        grid.SetRow(1);
        grid.SetCellBackColor(255);
        grid.SetRowSel(1);
        grid.SetSort(GridModel::GenericAscending);
        grid.SetRows(9);
        grid.SetCols(5);
        grid.SetCols(2);
        grid.SetRedraw(false);
        for (int i = 0; i < 50; ++i) grid.AddItem(QStringLiteral("b%1").arg(i));
        grid.SetRedraw(true);
        grid.setRowsData({{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}});
        grid.appendRowsData({{QStringLiteral("c"), QStringLiteral("3")}});
        grid.gridModel()->sort(0, Qt::DescendingOrder);
        grid.Clear();
        grid.SetRows(1);
    }
    qInstallMessageHandler(g_previousHandler);
    EXPECT_TRUE(g_modelWarnings.isEmpty()) << g_modelWarnings.join(u'\n').toStdString();
}

TEST(FlexGridModel, HeaderRowIsTheViewsHeaderAndDataRowsStartAtOne)
{
    FlexGrid grid;
    grid.SetCols(2);
    grid.SetTextMatrix(0, 0, QStringLiteral("Number"));
    grid.AddItem(QStringLiteral("7\tseven"));
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.gridModel()->rowCount(), 1);
    EXPECT_EQ(grid.gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Number"));
    EXPECT_EQ(grid.gridModel()->index(0, 1).data().toString(), QStringLiteral("seven"));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("7"));
    // Outside the grid: nothing read, nothing written.
    EXPECT_EQ(grid.TextMatrix(2, 0), QString());
    EXPECT_FALSE(grid.SetTextMatrix(1, 2, QStringLiteral("x")));
    EXPECT_FALSE(grid.SetRows(0));
    EXPECT_FALSE(grid.RemoveItem(0));
}

TEST(FlexGridModel, OffersWhatOpenersSetByName)
{
    FlexGrid grid;
    grid.setProperty("Cols", 4);
    grid.setProperty("Rows", 3);
    EXPECT_EQ(grid.property("Rows").toInt(), 3);
    EXPECT_EQ(grid.Cols(), 4);
    grid.SetTag(QStringLiteral("List 0###0 Number"));
    EXPECT_EQ(grid.property("Tag").toString(), QStringLiteral("List 0###0 Number"));
}

TEST(FlexGridModel, BulkLoadingTellsTheViewOnceInsteadOfSignallingEveryRow)
{
    FlexGrid grid;
    QSignalSpy inserted(grid.gridModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(grid.gridModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(grid.gridModel(), &QAbstractItemModel::modelReset);
    for (auto mode : {0, 1, 2}) {
        inserted.clear();
        removed.clear();
        reset.clear();
        const int before = grid.gridModel()->rowCount();
        if (mode == 0) grid.SetRedraw(false);
        if (mode == 1) grid.SetVisible(false);
        if (mode == 2) grid.beginBulkLoad();
        for (int i = 0; i < 200; ++i) grid.AddItem(QStringLiteral("%1\tx").arg(i));
        EXPECT_EQ(inserted.count(), 0) << mode;
        if (mode == 0) grid.SetRedraw(true);
        if (mode == 1) grid.SetVisible(true);
        if (mode == 2) grid.endBulkLoad();
        // The same columns: the rows the view knew go, all the rows come, at once.
        EXPECT_EQ(reset.count(), 0) << mode;
        ASSERT_EQ(removed.count(), before > 0 ? 1 : 0) << mode;
        if (before > 0) { EXPECT_EQ(removed[0][2].toInt(), before - 1) << mode; }
        ASSERT_EQ(inserted.count(), 1) << mode;
        EXPECT_EQ(inserted[0][1].toInt(), 0) << mode;
        EXPECT_EQ(inserted[0][2].toInt(), before + 199) << mode;
    }
    EXPECT_EQ(grid.Rows(), 601);
    EXPECT_EQ(grid.gridModel()->rowCount(), 600);
}

TEST(FlexGridModel, ColumnTextsChangeOnlyTheirColumnInOneSignal)
{
    FlexGrid grid;
    grid.SetCols(3);
    for (int i = 0; i < 4; ++i) grid.AddItem(QStringLiteral("a%1\tb%1\tc%1").arg(i));
    grid.AddItem(QStringLiteral("short")); // a row with fewer cells than columns
    QSignalSpy changed(grid.gridModel(), &QAbstractItemModel::dataChanged);
    // Rows 1 and 4 keep their text; a shorter list leaves the last row alone.
    ASSERT_TRUE(
        grid.SetColumnTexts(1, {QStringLiteral("b0"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("b3")}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), grid.gridModel()->index(1, 1));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), grid.gridModel()->index(2, 1));
    const QStringList expected[] = {
        {"a0", "b0", "c0"}, {"a1", "x", "c1"}, {"a2", "y", "c2"}, {"a3", "b3", "c3"}, {"short", "", ""}};
    for (int r = 1; r <= 5; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(grid.TextMatrix(r, c), expected[r - 1][c]) << r << c;
    // Writing into a short row; the same texts again change nothing.
    changed.clear();
    EXPECT_TRUE(grid.SetColumnTexts(2, {"c0", "c1", "c2", "c3", "z"}));
    EXPECT_EQ(grid.TextMatrix(5, 2), QStringLiteral("z"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(grid.SetColumnTexts(2, {"c0", "c1", "c2", "c3", "z"}));
    EXPECT_EQ(changed.count(), 1);
    // While bulk loading nothing is signalled but, the rows being as many
    // as before, their cells changed once at the end.
    QSignalSpy reset(grid.gridModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(grid.gridModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(grid.gridModel(), &QAbstractItemModel::rowsRemoved);
    grid.beginBulkLoad();
    EXPECT_TRUE(grid.SetColumnTexts(0, {"n0", "n1"}));
    EXPECT_EQ(changed.count(), 1);
    grid.endBulkLoad();
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][0].value<QModelIndex>(), grid.gridModel()->index(0, 0));
    EXPECT_EQ(changed[1][1].value<QModelIndex>(), grid.gridModel()->index(4, 2));
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("n1"));
    EXPECT_FALSE(grid.SetColumnTexts(3, {"out"}));
}

TEST(FlexGridModel, ColumnWidthsAreTwipsAndZeroHides)
{
    FlexGrid grid;
    grid.SetCols(4);
    grid.SetColWidth(0, 1500);
    grid.SetColWidth(1, 0);
    EXPECT_EQ(grid.columnWidth(0), 100);
    EXPECT_EQ(grid.ColWidth(0), 1500);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.ColWidth(1), 0);
    grid.SetColWidth(1, 3000);
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.ColWidth(1), 3000);

    // Widths given while the grid is hidden hold once it is shown again.
    grid.SetVisible(false);
    grid.SetCols(6);
    grid.SetColWidth(5, 0);
    grid.SetColWidth(4, 600);
    grid.AddItem(QStringLiteral("a"));
    grid.SetVisible(true);
    EXPECT_TRUE(grid.isColumnHidden(5));
    EXPECT_EQ(grid.columnWidth(4), 40);
    EXPECT_EQ(grid.ColWidth(5), 0);
    EXPECT_FALSE(grid.SetColWidth(6, 100));
}

TEST(FlexGridModel, ColumnIsAtLeastAsWideAsItsHeaderText)
{
    FlexGrid grid;
    grid.SetCols(3);
    grid.SetColWidth(0, 500);  // 33 px: too narrow for its caption
    grid.SetColWidth(1, 4500); // 300 px: wide enough
    grid.SetColWidth(2, 0);
    const QString caption = QStringLiteral("Percent of the weight");
    for (int c = 0; c < 3; ++c) grid.SetTextMatrix(0, c, caption);
    const int needed = grid.fontMetrics().horizontalAdvance(caption);
    EXPECT_GT(grid.columnWidth(0), needed);
    EXPECT_EQ(grid.ColWidth(0), 500) << "the width given stays what the program reads";
    EXPECT_EQ(grid.columnWidth(1), 300);
    EXPECT_TRUE(grid.isColumnHidden(2));
    // A width given after the caption keeps to the caption too; a shorter
    // caption lets the column back to its width.
    grid.SetColWidth(0, 600);
    EXPECT_GT(grid.columnWidth(0), needed);
    grid.SetTextMatrix(0, 0, QStringLiteral("%"));
    EXPECT_EQ(grid.columnWidth(0), 40);
}

TEST(FlexGridModel, ShownColumnIsAsWideAsTheTextsOfItsFirstRows)
{
    FlexGrid grid;
    grid.SetCols(3);
    grid.SetColWidth(0, 600); // 40 px
    grid.SetColWidth(1, 600);
    grid.SetColWidth(2, 600);
    grid.resize(600, 400);
    grid.show();
    const QString order = QStringLiteral("ORD-000123"), kind = QStringLiteral("Manufacturer");
    auto needs = [&grid](const QString &text, bool bold = false) {
        QFont font = grid.font();
        font.setBold(bold);
        return QFontMetrics(font).horizontalAdvance(text);
    };
    // Texts written cell by cell, a bold one among them, and a row added.
    grid.SetRows(3);
    grid.SetTextMatrix(1, 0, order);
    grid.SetRow(2);
    grid.SetCol(1);
    grid.SetCellFontBold(true);
    grid.SetTextMatrix(2, 1, kind);
    grid.AddItem(QStringLiteral("\t\t") + kind);
    EXPECT_GT(grid.columnWidth(0), needs(order));
    EXPECT_GT(grid.columnWidth(1), needs(kind, true));
    EXPECT_GT(grid.columnWidth(2), needs(kind));
    // The room a cell draws its text in (less its grid line and margins)
    // holds the text to the fraction of a pixel: nothing is elided.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    auto room = [&](int row, int col) {
        return grid.visualRect(grid.model()->index(row - 1, col)).width() - 2 * margin;
    };
    auto exact = [&grid](const QString &text, bool bold = false) {
        QFont font = grid.font();
        font.setBold(bold);
        return QFontMetricsF(font, &grid).horizontalAdvance(text);
    };
    EXPECT_GE(room(1, 0), exact(order));
    EXPECT_GE(room(2, 1), exact(kind, true));
    EXPECT_GE(room(3, 2), exact(kind));
    EXPECT_EQ(grid.ColWidth(0), 600) << "the width given stays what the program reads";
    // A list loaded at once; a long text far down the list leaves its column be.
    std::vector<QStringList> rows(30, QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    rows[0][2] = order;
    rows[20][1] = QStringLiteral("A text far down the list that is far too long");
    grid.SetRedraw(false);
    grid.setRowsData(std::move(rows));
    grid.SetRedraw(true);
    EXPECT_EQ(grid.columnWidth(0), 40);
    EXPECT_EQ(grid.columnWidth(1), 40);
    EXPECT_GT(grid.columnWidth(2), needs(order));
    // A grid loaded while hidden is fitted when it is shown.
    FlexGrid hidden;
    hidden.SetCols(1);
    hidden.SetColWidth(0, 600);
    hidden.setRowsData({QStringList{kind}});
    EXPECT_EQ(hidden.columnWidth(0), 40);
    hidden.show();
    EXPECT_GT(hidden.columnWidth(0), needs(kind));
}

// How the shown columns of a grid sit in its width beside what they were given.
struct FitCase {
    const char *name;
    int gridWidth;          // pixels
    std::vector<int> given; // twips
    QStringList captions;   // the header row
    QStringList firstRow;   // empty for none
    bool allOnScreen;       // the columns end within the grid's width
    bool shrinks;           // a column is narrower than it was given
};

TEST(FlexGridModel, ColumnsThatFitAtTheirTextsAllShowWithoutScrollingSideways)
{
    const QString longText = QStringLiteral("A caption much longer than any column it could be given here");
    const std::vector<FitCase> cases = {
        {"empty grid whose given widths pass its right edge",
         400,
         {3000, 2250, 2250},
         {"Supplier", "Name", "Lock"},
         {},
         true,
         true},
        {"grid with a row whose given widths pass its right edge",
         400,
         {3000, 2250, 2250},
         {"Supplier", "Name", "Lock"},
         {"S-1", "Steel works", "No"},
         true,
         true},
        {"grid whose given widths fit", 600, {1500, 1500, 1500}, {"Supplier", "Name", "Lock"}, {}, true, false},
        {"wide list whose captions alone pass its right edge",
         400,
         {3000, 2250, 2250},
         {longText, "Name", longText},
         {},
         false,
         false},
        {"wide list whose first row alone passes its right edge",
         400,
         {1500, 1500, 1500},
         {"Id", "Name", "Lock"},
         {longText, longText, "No"},
         false,
         false},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid grid;
        const int cols = static_cast<int>(c.given.size());
        grid.SetCols(cols);
        for (int col = 0; col < cols; ++col) {
            grid.SetColWidth(col, c.given[static_cast<size_t>(col)]);
            grid.SetTextMatrix(0, col, c.captions[col]);
        }
        if (!c.firstRow.isEmpty()) grid.AddItem(c.firstRow.join(u'\t'));
        grid.resize(c.gridWidth, 200);
        grid.show();
        QApplication::processEvents();
        int total = 0;
        bool shrunk = false;
        for (int col = 0; col < cols; ++col) {
            const int width = grid.columnWidth(col);
            total += width;
            shrunk = shrunk || width < c.given[static_cast<size_t>(col)] / 15;
            // No caption and no text of the first row is cut to make room.
            EXPECT_GT(width, grid.horizontalHeader()->fontMetrics().horizontalAdvance(c.captions[col])) << col;
            if (!c.firstRow.isEmpty()) {
                EXPECT_GT(width, grid.fontMetrics().horizontalAdvance(c.firstRow[col])) << col;
            }
            EXPECT_EQ(grid.ColWidth(col), c.given[static_cast<size_t>(col)]) << "the program reads the width given";
        }
        EXPECT_EQ(total <= grid.viewport()->width(), c.allOnScreen) << total;
        EXPECT_EQ(grid.horizontalScrollBar()->maximum() == 0, c.allOnScreen);
        EXPECT_EQ(shrunk, c.shrinks);
        if (!c.shrinks) continue;
        EXPECT_GE(total, grid.viewport()->width() - cols) << "the columns take the room there is";
        // A wider grid gives the columns back the widths they were given.
        grid.resize(1200, 200);
        QApplication::processEvents();
        for (int col = 0; col < cols; ++col)
            EXPECT_EQ(grid.columnWidth(col), c.given[static_cast<size_t>(col)] / 15) << col;
    }
}

TEST(FlexGridModel, ColumnFollowsItsHeaderTextThroughReloadsAndFontChanges)
{
    FlexGrid grid;
    grid.SetCols(2);
    grid.SetColWidth(0, 500);
    grid.SetColWidth(1, 500);
    const QString caption = QStringLiteral("Percent of the weight");
    grid.SetTextMatrix(0, 0, caption);
    grid.SetTextMatrix(0, 1, QStringLiteral("Weight"));
    auto needed = [&grid](const QString &text) {
        return grid.horizontalHeader()->fontMetrics().horizontalAdvance(text);
    };
    const int before = grid.columnWidth(0);
    EXPECT_GT(before, needed(caption));
    // A reload (its rows told at once) gives the columns their widths again.
    grid.SetRedraw(false);
    grid.SetRows(3);
    grid.SetRedraw(true);
    EXPECT_EQ(grid.columnWidth(0), before);
    // A larger header font: the caption needs more room, and gets it.
    QFont font = grid.horizontalHeader()->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    grid.horizontalHeader()->setFont(font);
    grid.SetRedraw(false);
    grid.SetRows(1);
    grid.SetRedraw(true);
    EXPECT_GT(grid.columnWidth(0), needed(caption));
    EXPECT_GT(grid.columnWidth(0), before);
    // Another caption in a column measured before: its own width.
    grid.SetTextMatrix(0, 0, QStringLiteral("Weight"));
    EXPECT_EQ(grid.columnWidth(0), grid.columnWidth(1));
}

// A grid keeps the widths of the texts it measured: loaded again (the same
// texts, others, bold ones, in another font, with another caption) it sizes
// its columns exactly as a grid that measures them for the first time.
TEST(FlexGridModel, ColumnsLoadedAgainAreSizedAsAFreshGridSizesThem)
{
    struct Load {
        const char *name;
        QStringList captions;
        std::vector<QStringList> rows;
        std::vector<std::pair<int, int>> boldCells; // (row, col)
        double fontScale = 1;
    };
    const QStringList captions = {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Note"),
                                  QStringLiteral("Hidden")};
    const auto rows = [](const QString &name, const QString &note, int count) {
        std::vector<QStringList> out;
        for (int i = 1; i <= count; ++i)
            out.push_back({QStringLiteral("A-%1").arg(i), i == 3 ? name : QStringLiteral("Article %1").arg(i),
                           i == 2 ? note : QString(), QStringLiteral("h%1").arg(i)});
        // Far down the list: measured by no grid.
        out.push_back(
            {QString(), QStringLiteral("A name far down the list, longer than all the others"), QString(), QString()});
        return out;
    };
    const QString lines = QStringLiteral("Two lines:\na second line longer than the first");
    const Load loads[] = {
        {"first load", captions, rows(QStringLiteral("Steel works"), lines, 12), {}},
        {"the same texts again", captions, rows(QStringLiteral("Steel works"), lines, 12), {}},
        {"longer texts in as many rows",
         captions,
         rows(QStringLiteral("Steel works and foundry of the north"), QStringLiteral("Ärger – ﬁnal größe"), 12),
         {}},
        {"shorter texts in fewer rows", captions, rows(QStringLiteral("S"), QStringLiteral("n"), 4), {}},
        {"texts measured plain now bold", captions, rows(QStringLiteral("Steel works"), lines, 12), {{3, 1}, {2, 2}}},
        {"a larger font", captions, rows(QStringLiteral("Steel works"), lines, 12), {{3, 1}}, 1.6},
        {"the first font again", captions, rows(QStringLiteral("Steel works"), lines, 12), {}},
        {"a longer caption within a reload",
         {QStringLiteral("Id"), QStringLiteral("The name of the article as the supplier writes it"),
          QStringLiteral("Note"), QStringLiteral("Hidden")},
         rows(QStringLiteral("Steel works"), lines, 12),
         {}},
    };
    const QFont plainFont = QApplication::font();
    const auto setUp = [](FlexGrid &grid) {
        grid.SetCols(4);
        for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 300); // 20 px: the texts decide
        grid.SetColWidth(3, 0);
        grid.resize(1800, 300);
    };
    const auto load = [](FlexGrid &grid, const Load &l) {
        grid.SetRedraw(false);
        grid.SetRows(1);
        for (int c = 0; c < l.captions.size(); ++c) grid.SetTextMatrix(0, c, l.captions[c]);
        for (const QStringList &row : l.rows) grid.AddItem(row.join(u'\t'));
        for (const auto &[row, col] : l.boldCells) {
            grid.SetRow(row);
            grid.SetCol(col);
            grid.SetCellFontBold(true);
        }
        grid.SetRedraw(true);
        QApplication::processEvents();
    };
    const auto widths = [](const FlexGrid &grid) {
        std::vector<int> out;
        for (int c = 0; c < grid.Cols(); ++c) out.push_back(grid.isColumnHidden(c) ? 0 : grid.columnWidth(c));
        return out;
    };
    FlexGrid kept;
    setUp(kept);
    kept.show();
    std::vector<int> first;
    for (const Load &l : loads) {
        SCOPED_TRACE(l.name);
        QFont font = plainFont;
        font.setPointSizeF(plainFont.pointSizeF() * l.fontScale);
        kept.setFont(font);
        load(kept, l);
        FlexGrid fresh;
        fresh.setFont(font);
        setUp(fresh);
        fresh.show();
        load(fresh, l);
        EXPECT_EQ(widths(kept), widths(fresh));
        if (first.empty()) first = widths(kept);
    }
    // The loads differ where the cases say: the texts, not the kept widths, decide.
    FlexGrid larger;
    setUp(larger);
    larger.show();
    load(larger, loads[2]);
    EXPECT_GT(widths(larger)[1], first[1]);
    EXPECT_EQ(first[3], 0);
}

TEST(FlexGridModel, RowAndColResetTheirSelectionEnds)
{
    FlexGrid grid;
    Fill(grid, 6);
    EXPECT_EQ(grid.Row(), 1); // a grid that gets rows makes the first current
    grid.SetRow(5);
    grid.SetRowSel(2);
    grid.SetCol(1);
    grid.SetColSel(0);
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_EQ(grid.ColSel(), 0);
    grid.SetRow(3);
    EXPECT_EQ(grid.RowSel(), 3);
    grid.SetCol(0);
    EXPECT_EQ(grid.ColSel(), 0);
    EXPECT_FALSE(grid.SetRow(7));
    EXPECT_EQ(grid.Row(), 3);
    // Cutting rows keeps the current row inside the grid.
    grid.SetRows(2);
    EXPECT_EQ(grid.Row(), 1);
    grid.SetRows(1);
    EXPECT_EQ(grid.Row(), 0);
}

TEST(FlexGridModel, SortsByTheSettingAndKeepsCellLooksWithTheirRows)
{
    struct Case {
        int setting;
        QStringList expected;
    };
    const QStringList cells{QStringLiteral("10"), QStringLiteral("b"), QStringLiteral("9"),
                            QStringLiteral("B"),  QStringLiteral("a"), QStringLiteral("100")};
    const Case cases[] = {
        {GridModel::GenericAscending, {"9", "10", "100", "a", "B", "b"}},
        {GridModel::GenericDescending, {"b", "B", "a", "100", "10", "9"}},
        {GridModel::StringAscending, {"10", "100", "9", "B", "a", "b"}},
        {GridModel::StringNoCaseAscending, {"10", "100", "9", "a", "b", "B"}},
        {GridModel::NumericDescending, {"100", "10", "9", "b", "B", "a"}},
    };
    for (const Case &c : cases) {
        FlexGrid grid;
        grid.SetRows(1);
        for (const QString &t : cells) grid.AddItem(t + u'\t' + t);
        grid.SetRow(2); // "b"
        grid.SetCellBackColor(255);
        grid.SetRow(1);
        grid.SetCol(0);
        ASSERT_TRUE(grid.SetSort(c.setting)) << c.setting;
        EXPECT_EQ(RowTexts(grid, 0), c.expected) << c.setting;
        EXPECT_EQ(RowTexts(grid, 1), c.expected) << c.setting; // whole rows move
        const int b = static_cast<int>(c.expected.indexOf(QStringLiteral("b"))) + 1;
        EXPECT_EQ(grid.gridModel()->cellStyle(b, 0).backColor, 255) << c.setting;
    }
}

TEST(FlexGridModel, SortWithoutCaseOrdersAsQtComparesBeyondAscii)
{
    const QStringList cells{QStringLiteral("Äpfel"),       QStringLiteral("apfel"), QStringLiteral("äb"),
                            QStringLiteral("Zebra"),       QStringLiteral("ΣΟΦΙΑ"), QStringLiteral("σοφια"),
                            QStringLiteral("x\U0001F600"), QStringLiteral("X"),     QStringLiteral("ab"),
                            QStringLiteral("AB"),          QStringLiteral("a"),     QString()};
    for (int setting : {GridModel::StringNoCaseAscending, GridModel::StringNoCaseDescending}) {
        QStringList expected = cells;
        const bool down = setting == GridModel::StringNoCaseDescending;
        std::stable_sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) {
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return down ? c > 0 : c < 0;
        });
        FlexGrid grid;
        grid.SetRows(1);
        for (const QString &t : cells) grid.AddItem(t);
        grid.SetRow(1);
        grid.SetCol(0);
        ASSERT_TRUE(grid.SetSort(setting));
        EXPECT_EQ(RowTexts(grid, 0), expected) << setting;
    }
}

namespace {

// The order each setting stands for, told plainly: numbers under the
// user's format or the plain one, texts as Qt compares them.
struct ReferenceKey {
    QString text;
    bool numeric = false;
    double number = 0;
    explicit ReferenceKey(const QString &t) : text(t)
    {
        number = QLocale().toDouble(t.trimmed(), &numeric);
        if (!numeric) number = QLocale::c().toDouble(t.trimmed(), &numeric);
        if (!numeric) number = 0;
    }
};

int ReferenceCompare(const ReferenceKey &a, const ReferenceKey &b, int setting)
{
    const auto byNumber = [&] { return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0); };
    switch (setting) {
    case GridModel::NumericAscending:
    case GridModel::NumericDescending: return byNumber();
    case GridModel::StringNoCaseAscending:
    case GridModel::StringNoCaseDescending: return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    case GridModel::StringAscending:
    case GridModel::StringDescending: return QString::compare(a.text, b.text, Qt::CaseSensitive);
    default:
        if (a.numeric && b.numeric) return byNumber();
        if (a.numeric != b.numeric) return a.numeric ? -1 : 1;
        if (const int c = QString::compare(a.text, b.text, Qt::CaseInsensitive)) return c;
        return QString::compare(a.text, b.text, Qt::CaseSensitive);
    }
}

// Column 0 the keys, column 1 what row they came with: after a sort both
// must read as the reference's stable sort of the rows as they were.
void ExpectSortedAsTheReference(FlexGrid &grid, int setting, const char *when)
{
    std::vector<std::pair<ReferenceKey, QString>> rows;
    for (int r = 1; r < grid.Rows(); ++r) rows.emplace_back(ReferenceKey(grid.TextMatrix(r, 0)), grid.TextMatrix(r, 1));
    const bool down = setting % 2 == 0;
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        const int c = ReferenceCompare(a.first, b.first, setting);
        return down ? c > 0 : c < 0;
    });
    grid.SetRow(1);
    grid.SetCol(0);
    ASSERT_TRUE(grid.SetSort(setting)) << when << " " << setting;
    for (int r = 1; r < grid.Rows(); ++r) {
        const auto &[key, id] = rows[static_cast<size_t>(r - 1)];
        ASSERT_EQ(grid.TextMatrix(r, 0), key.text) << when << ", setting " << setting << ", row " << r;
        ASSERT_EQ(grid.TextMatrix(r, 1), id) << when << ", setting " << setting << ", row " << r;
    }
}

} // namespace

// Thousands of keys of every kind the orders tell apart: long starts that
// all keys share, texts equal but for case, characters beyond ASCII (some
// folding to ASCII letters), a NUL character, numbers, empty cells and many
// equal keys. Every setting, both ways, sorted again after cells and rows
// change between sorts.
TEST(FlexGridModel, LargeSortsOrderAsTheSettingsSayThroughChangesBetweenThem)
{
    const QStringList pieces{QStringLiteral("a"),   QStringLiteral("B"), QStringLiteral("b"),    QStringLiteral("z"),
                             QStringLiteral("_"),   QStringLiteral("é"), QStringLiteral("É"),    QStringLiteral("ß"),
                             QStringLiteral("Σ"),   QStringLiteral("σ"), QString(QChar(0x212A)), // Kelvin sign
                             QString(QChar(0x17F)), QString(QChar(0)),   QStringLiteral("1"),    QStringLiteral(" ")};
    const QStringList starts{QString(), QStringLiteral("Organisation number "), QStringLiteral("ORGANISATION NUMBER "),
                             QStringLiteral("Org")};
    quint32 seed = 12345;
    const auto next = [&seed](quint32 bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const auto key = [&] {
        switch (next(8)) {
        case 0: return QString::number(static_cast<int>(next(2000)) - 1000);
        case 1: return QString::number((static_cast<int>(next(2000)) - 1000) / 8.0);
        case 2: return QString();
        default: {
            QString t = starts[static_cast<qsizetype>(next(static_cast<quint32>(starts.size())))];
            const int length = static_cast<int>(next(14));
            for (int i = 0; i < length; ++i)
                t += pieces[static_cast<qsizetype>(next(static_cast<quint32>(pieces.size())))];
            return t;
        }
        }
    };
    for (const bool shared : {false, true}) {
        FlexGrid grid;
        grid.SetCols(2);
        std::vector<QStringList> rows;
        for (int r = 0; r < 3000; ++r)
            rows.push_back(
                {shared ? QStringLiteral("Organisation number %1").arg(next(500)) : key(), QString::number(r)});
        grid.setRowsData(std::move(rows));
        for (int setting = GridModel::GenericAscending; setting <= GridModel::StringDescending; ++setting) {
            ExpectSortedAsTheReference(grid, setting, "first sort");
            ExpectSortedAsTheReference(grid, setting % 2 ? setting + 1 : setting - 1, "the other way");
            // A changed cell, a new row and a row less are sorted with the rest.
            grid.SetTextMatrix(1 + static_cast<int>(next(2000)), 0,
                               shared ? QStringLiteral("organisation number 7") : key());
            ExpectSortedAsTheReference(grid, setting, "after a change");
            grid.AddItem(key() + QStringLiteral("\tnew %1").arg(setting), 1 + static_cast<int>(next(2000)));
            ExpectSortedAsTheReference(grid, setting, "after an insert");
            grid.RemoveItem(1);
            ExpectSortedAsTheReference(grid, setting, "after a removal");
        }
    }
}

// A sort keeps the grid's current cell and selection where they were (row
// and column numbers), and the view shows them there, on the sorted rows.
TEST(FlexGridModel, TheViewShowsTheCurrentCellWhereTheGridKeepsItAfterASort)
{
    FlexGrid grid;
    grid.SetCols(2);
    for (const char *t : {"d", "c", "b", "a"}) grid.AddItem(QString::fromLatin1(t) + QStringLiteral("\tx"));
    grid.show();
    grid.SetRow(2);
    grid.SetCol(0);
    ASSERT_TRUE(grid.SetSort(GridModel::GenericAscending));
    EXPECT_EQ(RowTexts(grid, 0), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(grid.currentIndex().data().toString(), QStringLiteral("b"));
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().front().row(), 1);
}

TEST(FlexGridModel, SortsOnlyTheSelectedRunOfRows)
{
    FlexGrid grid;
    grid.SetRows(1);
    for (const char *t : {"d", "c", "b", "a"}) grid.AddItem(QString::fromLatin1(t));
    grid.SetRow(2);
    grid.SetRowSel(3);
    grid.SetSort(GridModel::GenericAscending);
    EXPECT_EQ(RowTexts(grid, 0), (QStringList{"d", "b", "c", "a"}));
}

// Days shown as "15.12.26" do not order as their texts: a shown column sorts
// by the stored days of its key column, whole rows moving; the key taken
// away, it sorts by its own texts again.
TEST(FlexGridModel, AColumnSortsByItsKeyColumn)
{
    struct Case {
        const char *what;
        int keyColumn;
        int setting;
        QStringList expected;
    };
    const Case cases[] = {
        {"by the stored day", 1, GridModel::GenericAscending, {"15.12.26", "05.01.27", "20.01.27"}},
        {"by the stored day, down", 1, GridModel::GenericDescending, {"20.01.27", "05.01.27", "15.12.26"}},
        {"by its own texts", -1, GridModel::GenericAscending, {"05.01.27", "15.12.26", "20.01.27"}},
    };
    for (const Case &c : cases) {
        FlexGrid grid;
        grid.SetCols(3);
        grid.SetRows(1);
        grid.AddItem(QStringLiteral("05.01.27\t2027-01-05\tb"));
        grid.AddItem(QStringLiteral("20.01.27\t2027-01-20\tc"));
        grid.AddItem(QStringLiteral("15.12.26\t2026-12-15\ta"));
        ASSERT_TRUE(grid.SetSortColumn(0, 1));
        ASSERT_TRUE(grid.SetSortColumn(0, c.keyColumn));
        grid.SetRow(1);
        grid.SetCol(0);
        ASSERT_TRUE(grid.SetSort(c.setting)) << c.what;
        EXPECT_EQ(RowTexts(grid, 0), c.expected) << c.what;
        for (int r = 1; r < grid.Rows(); ++r)
            EXPECT_EQ(grid.TextMatrix(r, 1).right(2), grid.TextMatrix(r, 0).left(2)) << c.what << " row " << r;
    }
    FlexGrid grid;
    EXPECT_FALSE(grid.SetSortColumn(-1, 1));
}

// Days shown as "15.12.26" by a source that sorts them by their stored form:
// by one key column or two, up or down, whole rows move by the days while
// the cells read as shown; a cell written since sorts by what was written.
TEST(FlexGridModel, CellsOfASourceSortByTheSourcesSortTexts)
{
    class DaySource : public GridModel::RowSource {
    public:
        int columnCount() const override { return 2; }
        QString text(int row, int col) const override { return m_rows[row][col]; }
        QString sortText(int row, int col) const override { return col == 0 ? m_days[row] : text(row, col); }

    private:
        const QStringList m_rows[3] = {{"05.01.27", "b"}, {"20.01.27", "c"}, {"15.12.26", "a"}};
        const QStringList m_days = {"2027-01-05", "2027-01-20", "2026-12-15"};
    };
    struct Case {
        const char *what;
        int lastKey;
        int setting;
        bool written;
        QStringList expected;
    };
    const Case cases[] = {
        {"by the day", 0, GridModel::GenericAscending, false, {"15.12.26", "05.01.27", "20.01.27"}},
        {"by the day, down", 0, GridModel::GenericDescending, false, {"20.01.27", "05.01.27", "15.12.26"}},
        {"by the day as text", 0, GridModel::StringAscending, false, {"15.12.26", "05.01.27", "20.01.27"}},
        {"by the day and another key", 1, GridModel::GenericAscending, false, {"15.12.26", "05.01.27", "20.01.27"}},
        {"a written cell by its text", 0, GridModel::GenericAscending, true, {"2026-01-01", "15.12.26", "05.01.27"}},
    };
    for (const Case &c : cases) {
        FlexGrid grid;
        grid.SetCols(2);
        grid.appendSourceRows(std::make_shared<DaySource>(), 0, 3);
        if (c.written) grid.SetTextMatrix(2, 0, QStringLiteral("2026-01-01"));
        grid.SetRow(1);
        grid.SetCol(0);
        grid.SetColSel(c.lastKey);
        ASSERT_TRUE(grid.SetSort(c.setting)) << c.what;
        EXPECT_EQ(RowTexts(grid, 0), c.expected) << c.what;
        // The other cells moved with their rows.
        const QHash<QString, QString> of{{"15.12.26", "a"}, {"05.01.27", "b"}, {"20.01.27", "c"}, {"2026-01-01", "c"}};
        for (int r = 1; r < grid.Rows(); ++r)
            EXPECT_EQ(grid.TextMatrix(r, 1), of.value(grid.TextMatrix(r, 0))) << c.what << " row " << r;
    }
}

// Rows from a source read, change, sort and shrink exactly as the same rows
// handed over as texts, through every kind of change; narrow and wide rows
// (cells from the 65th on are written another way).
TEST(FlexGridModel, RowsFromASourceReadAsTheSameRowsGivenAsTexts)
{
    for (const int cols : {4, 70}) {
        // Texts of every kind the sort settings tell apart, a cell left null
        // and one more cell a row than the grid has columns.
        const QStringList keys{"10", "b", "9", "B", "", "a", "100", "Äpfel", "-2,5", "x1", "9"};
        std::vector<QStringList> rows;
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            QStringList cells{keys[i], keys[(i * 7) % keys.size()]};
            for (int c = 2; c <= cols; ++c)
                cells << (c == 3 && i == 2 ? QString() : QStringLiteral("c%1-%2").arg(i).arg(c));
            rows.push_back(cells);
        }
        // The source's rows from 1 on: a row before them that no grid takes.
        std::vector<QStringList> sourceRows{QStringList{QStringLiteral("never")}};
        sourceRows.insert(sourceRows.end(), rows.begin(), rows.end());
        auto source = std::make_shared<TextSource>(sourceRows, cols + 1);
        FlexGrid texts, kept;
        for (FlexGrid *g : {&texts, &kept}) {
            g->SetCols(cols);
            g->SetTextMatrix(0, 0, QStringLiteral("Key"));
        }
        texts.appendRowsData(std::vector<QStringList>(rows));
        kept.appendSourceRows(source, 1, static_cast<int>(rows.size()));
        EXPECT_EQ(source->made, 0) << cols; // nothing read yet, no text made
        ASSERT_EQ(AllCells(kept), AllCells(texts)) << cols;
        EXPECT_GT(source->made, 0) << cols;

        const int last = cols - 1;
        const std::vector<std::pair<const char *, std::function<void(FlexGrid &)>>> steps = {
            {"write cells",
             [&](FlexGrid &g) {
                 g.SetTextMatrix(2, 0, QStringLiteral("w"));
                 g.SetTextMatrix(3, 1, QString());
                 g.SetTextMatrix(4, last, QStringLiteral("far"));
                 g.SetTextMatrix(5, last, g.TextMatrix(5, last)); // the same text: no change
             }},
            {"column texts",
             [&](FlexGrid &g) {
                 g.SetColumnTexts(1, {"p", "", "q"});
             }},
            {"sort generic", [&](FlexGrid &g) { g.SetSort(GridModel::GenericAscending); }},
            {"sort numeric down", [&](FlexGrid &g) { g.SetSort(GridModel::NumericDescending); }},
            {"sort no case", [&](FlexGrid &g) { g.SetSort(GridModel::StringNoCaseAscending); }},
            {"sort case down", [&](FlexGrid &g) { g.SetSort(GridModel::StringDescending); }},
            {"sort two keys",
             [&](FlexGrid &g) {
                 g.SetCol(1);
                 g.SetColSel(0);
                 g.SetSort(GridModel::GenericDescending);
                 g.SetCol(0);
             }},
            {"sort a run",
             [&](FlexGrid &g) {
                 g.SetRow(3);
                 g.SetRowSel(8);
                 g.SetSort(GridModel::StringNoCaseDescending);
                 g.SetRow(1);
             }},
            {"insert and remove",
             [&](FlexGrid &g) {
                 g.AddItem(QStringLiteral("new	line"), 2);
                 g.RemoveItem(1);
                 g.RemoveItem(g.Rows() - 1);
             }},
            {"fewer columns, then more",
             [&](FlexGrid &g) {
                 g.SetCols(1);
                 g.SetCols(cols + 1);
                 g.SetTextMatrix(3, cols, QStringLiteral("beyond"));
             }},
            {"texts appended", [&](FlexGrid &g) { g.appendRowsData({{QStringLiteral("t")}}); }},
            {"cleared", [&](FlexGrid &g) { g.Clear(); }},
        };
        for (const auto &[name, step] : steps) {
            step(texts);
            step(kept);
            EXPECT_EQ(AllCells(kept), AllCells(texts)) << cols << " after " << name;
        }
    }
}

TEST(FlexGridModel, CellLooksShowInTheView)
{
    FlexGrid grid;
    Fill(grid, 2);
    grid.SetRow(2);
    grid.SetCol(1);
    grid.SetCellBackColor(0x00FFFF); // yellow: red 255, green 255
    grid.SetCellFontBold(true);
    const QModelIndex ix = grid.gridModel()->index(1, 1);
    EXPECT_EQ(ix.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_TRUE(ix.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(grid.gridModel()->index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(grid.CellBackColor(), 0x00FFFF);
}

using TestPixels::DifferentPixels;

// The grid draws its lines itself: they lie where, and look as, the view's
// own grid pen would draw them, wherever the grid is scrolled, whichever
// columns are hidden, over a whole picture or a part of one.
TEST(FlexGridLines, LookAsTheViewDrawsThem)
{
    const std::vector<std::pair<const char *, std::function<void(FlexGrid &)>>> looks = {
        {"rows beyond the view", [](FlexGrid &) {}},
        {"fewer rows and columns than room", [](FlexGrid &g) { g.SetRows(4); }},
        {"hidden and wide columns",
         [](FlexGrid &g) {
             g.SetColWidth(1, 0);
             g.SetColWidth(3, 3000);
             g.SetColWidth(5, 0);
         }},
        {"scrolled down and right",
         [](FlexGrid &g) {
             g.SetColWidth(2, 6000);
             g.SetTopRow(20);
             g.horizontalScrollBar()->setValue(150);
         }},
        {"a selection",
         [](FlexGrid &g) {
             g.SetRow(3);
             g.SetRowSel(7);
             g.SetColSel(4);
         }},
        {"right to left", [](FlexGrid &g) { g.setLayoutDirection(Qt::RightToLeft); }},
    };
    for (const auto &[name, look] : looks) {
        FlexGrid grid;
        grid.resize(600, 300);
        grid.SetCols(7);
        std::vector<QStringList> rows;
        for (int r = 1; r <= 60; ++r) {
            QStringList cells;
            for (int c = 0; c < 7; ++c) cells << QStringLiteral("r%1 c%2").arg(r).arg(c);
            rows.push_back(cells);
        }
        grid.setRowsData(std::move(rows));
        grid.setItemDelegate(new QStyledItemDelegate(&grid));
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        look(grid);
        QApplication::processEvents();

        // The same view over the same model, drawing its own lines.
        QTableView twin;
        twin.setModel(grid.model());
        twin.setSelectionModel(grid.selectionModel());
        twin.setItemDelegate(new QStyledItemDelegate(&twin));
        twin.setLayoutDirection(grid.layoutDirection());
        twin.setWordWrap(false);
        twin.setVerticalScrollMode(grid.verticalScrollMode());
        twin.verticalHeader()->hide();
        twin.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
        twin.horizontalHeader()->setHighlightSections(false);
        for (int c = 0; c < grid.Cols(); ++c) {
            twin.setColumnHidden(c, grid.isColumnHidden(c));
            twin.setColumnWidth(c, grid.columnWidth(c));
        }
        EXPECT_EQ(twin.gridStyle(), Qt::SolidLine);
        twin.resize(grid.size());
        twin.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&twin));
        twin.verticalScrollBar()->setValue(grid.verticalScrollBar()->value());
        twin.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->value());
        QApplication::processEvents();

        EXPECT_EQ(DifferentPixels(grid.viewport()->grab().toImage(), twin.viewport()->grab().toImage()), 0) << name;
        // A part of the view painted alone: two rectangles across lines.
        const QRegion part = QRegion(37, 11, 150, 70) + QRegion(260, 120, 90, 200);
        auto partOf = [&part](QTableView &view) {
            QImage image(view.viewport()->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            view.viewport()->render(&image, QPoint(), part);
            return image;
        };
        EXPECT_EQ(DifferentPixels(partOf(grid), partOf(twin)), 0) << name << " (a part)";
    }
}

TEST_F(ShownGrid, DraggingUpwardsLeavesRowSelBelowRow)
{
    Fill(grid, 8);
    QWidget *vp = grid.viewport();
    SendMouse(vp, QEvent::MouseButtonPress, CellCentre(grid, 5, 0), Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, CellCentre(grid, 4, 0), Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, CellCentre(grid, 2, 1), Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, CellCentre(grid, 2, 1), Qt::NoButton);
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_EQ(grid.ColSel(), 1);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 8);
}

TEST_F(ShownGrid, ByRowModeSelectsWholeRowsFromTheClickedRow)
{
    Fill(grid, 8);
    grid.SetSelectionMode(FlexGrid::SelectionByRow);
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 3, 1));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.ColSel(), 1);
    EXPECT_EQ(grid.MouseRow(), 3);
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(grid, 6, 0));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 6);
    EXPECT_EQ(grid.selectionModel()->selectedRows(0).size(), 4);
}

TEST_F(ShownGrid, HeaderClickReportsMouseRowZeroAndKeepsTheSelection)
{
    Fill(grid, 4);
    grid.SetRow(3);
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    QHeaderView *header = grid.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.MouseRow(), 0);
    EXPECT_EQ(grid.MouseCol(), 1);
    EXPECT_EQ(grid.Row(), 3);
    const QModelIndexList sel = grid.selectionModel()->selectedIndexes();
    ASSERT_EQ(sel.size(), 1);
    EXPECT_EQ(sel.first().row(), 2);
}

TEST_F(ShownGrid, KeysGiveTheOldCodesAndMoveTheCurrentCell)
{
    Fill(grid, 5);
    grid.setFocus();
    QSignalSpy down(&grid, &FlexGrid::KeyDown), press(&grid, &FlexGrid::KeyPress),
        moved(&grid, &FlexGrid::RowColChange);
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_A);
    // The Shift key itself comes as a key of its own, as it did.
    QList<int> codes;
    for (const auto &args : down) codes << args[0].toInt();
    EXPECT_EQ(codes, (QList<int>{40, 16, 40, 13, 65}));
    EXPECT_EQ(down[2][1].toInt(), 1);
    ASSERT_EQ(press.count(), 2);
    EXPECT_EQ(press[0][0].toInt(), 13);
    EXPECT_EQ(press[1][0].toInt(), int('a'));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(ShownGrid, DoubleClickIsReported)
{
    Fill(grid, 3);
    QSignalSpy dbl(&grid, &FlexGrid::DblClick);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 0));
    EXPECT_EQ(dbl.count(), 1);
}

TEST_F(ShownGrid, TopRowScrollsAndHoldsAcrossABulkLoad)
{
    Fill(grid, 200);
    ASSERT_TRUE(grid.SetTopRow(50));
    EXPECT_EQ(grid.TopRow(), 50);
    EXPECT_EQ(grid.rowAt(1), 49);
    grid.SetRedraw(false);
    grid.AddItem(QStringLiteral("more"));
    grid.SetTopRow(120);
    grid.SetRedraw(true);
    EXPECT_EQ(grid.TopRow(), 120);
    EXPECT_FALSE(grid.SetTopRow(0));
}

TEST(LongWork, ACancellableBarStopsWhenItsButtonIsPressed)
{
    Platform::LongWorkProgress progress(nullptr, QStringLiteral("Stop"));
    QThread::msleep(Platform::LongWorkProgress::ShowAfterMs + 50);
    progress.report(0.1);
    ASSERT_TRUE(progress.shown());
    EXPECT_FALSE(progress.cancelled());
    QProgressDialog *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    auto *button = dialog->findChild<QPushButton *>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Stop");
    QTest::mouseClick(button, Qt::LeftButton);
    progress.report(0.2);
    EXPECT_TRUE(progress.cancelled());

    // Without a caption there is nothing to press.
    Platform::LongWorkProgress plain;
    EXPECT_FALSE(plain.cancelled());
}

TEST(LongWork, ProgressBarAppearsOnlyAfterHalfASecond)
{
    Platform::LongWorkProgress progress;
    progress.report(0.2);
    EXPECT_FALSE(progress.shown());
    QThread::msleep(Platform::LongWorkProgress::ShowAfterMs + 50);
    progress.report(0.6);
    EXPECT_TRUE(progress.shown());
}

// A list loaded again under the same columns: the view is told of the rows
// alone, and shows the new rows where it stood, its header as it was.
TEST_F(ShownGrid, AReloadKeepsTheHeaderAndTheScrollAndShowsTheNewRows)
{
    grid.SetCols(3);
    grid.SetTextMatrix(0, 0, QStringLiteral("Number"));
    grid.SetColWidth(1, 0);
    grid.SetColWidth(2, 1200);
    Fill(grid, 200);
    ASSERT_TRUE(grid.SetTopRow(50));
    QSignalSpy reset(grid.gridModel(), &QAbstractItemModel::modelReset);
    QSignalSpy headerTold(grid.gridModel(), &QAbstractItemModel::headerDataChanged);
    const auto reload = [&](int rows, const QString &mark) {
        grid.SetRedraw(false);
        grid.SetRows(1);
        for (int i = 1; i <= rows; ++i) grid.AddItem(QStringLiteral("%1%2\t%2\tz").arg(mark).arg(i));
        grid.SetRow(3);
        grid.SetRedraw(true);
        QApplication::processEvents();
    };
    reload(200, QStringLiteral("s"));
    EXPECT_EQ(grid.TopRow(), 50);
    EXPECT_EQ(grid.rowAt(1), 49);
    EXPECT_EQ(grid.gridModel()->index(49, 0).data().toString(), QStringLiteral("s50"));
    EXPECT_EQ(grid.Row(), 3);
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), grid.gridModel()->index(2, 0));
    EXPECT_EQ(grid.selectionModel()->currentIndex(), grid.gridModel()->index(2, 0));
    // Fewer rows than the view stood at: it stands at the last page.
    reload(20, QStringLiteral("t"));
    EXPECT_EQ(grid.Rows(), 21);
    EXPECT_EQ(grid.TopRow(), grid.verticalScrollBar()->maximum() + 1);
    EXPECT_LT(grid.TopRow(), 20);
    EXPECT_EQ(grid.gridModel()->index(19, 0).data().toString(), QStringLiteral("t20"));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(headerTold.count(), 0);
    EXPECT_EQ(grid.horizontalHeader()->count(), 3);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(2), 80);
    // A header text written meanwhile is told; other columns reset the model.
    grid.SetRedraw(false);
    grid.SetTextMatrix(0, 2, QStringLiteral("Third"));
    grid.SetRedraw(true);
    EXPECT_EQ(headerTold.count(), 1);
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Third"));
    EXPECT_EQ(reset.count(), 0);
    grid.SetRedraw(false);
    grid.SetCols(4);
    grid.AddItem(QStringLiteral("u\t1\tz\tw"));
    grid.SetRedraw(true);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(grid.horizontalHeader()->count(), 4);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.gridModel()->index(20, 3).data().toString(), QStringLiteral("w"));
}

// A list loaded again with as many rows: of the cells on screen only those
// that read otherwise (text or look) are drawn again, and the screen shows
// what drawing the whole view shows.
TEST_F(ShownGrid, AReloadOfAsManyRowsDrawsOnlyTheCellsThatChanged)
{
    grid.SetCols(4);
    grid.SetColWidth(2, 1200);
    grid.SetColWidth(3, 0);
    const auto texts = [](int i) { return QStringLiteral("r%1\t%1\tz%1\th%1").arg(i); };
    for (int i = 1; i <= 200; ++i) grid.AddItem(texts(i));
    ASSERT_TRUE(grid.SetTopRow(50));
    grid.SetRow(3);
    QTest::qWait(50);                                         // the view laid out and drawn
    ASSERT_GE(grid.rowAt(grid.viewport()->height() - 1), 55); // rows 50 to 56 at least on screen

    // The region drawn on the view, gathered over a reload.
    struct Drawn : QObject {
        QRegion region;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } drawn;
    grid.viewport()->installEventFilter(&drawn);
    // On a busy machine the first drawing may come late: the cases start
    // once the view has stopped drawing.
    for (int waits = 0; waits < 100; ++waits) {
        drawn.region = QRegion();
        QTest::qWait(50);
        if (drawn.region.isEmpty()) break;
    }
    ASSERT_TRUE(drawn.region.isEmpty());
    const auto cell = [&](int row, int col) { return grid.visualRect(grid.gridModel()->index(row - 1, col)); };
    struct Case {
        const char *name;
        int row, col; // the cell that changes (row 0: none)
        bool look;    // its back colour rather than its text
        bool drawn;   // whether it is drawn again
    };
    // Each reload starts from the rows as filled: a cell changed by the
    // case before is drawn again as it was.
    const Case cases[] = {
        {"the same rows", 0, 0, false, false},
        {"a text on screen", 52, 1, false, true},
        {"the same rows after a text", 52, 1, false, true},
        {"a look on screen", 55, 0, true, true},
        {"the same rows after a look", 55, 0, false, true},
        {"a text below the screen", 190, 1, false, false},
        {"a text in a hidden column", 53, 3, false, false},
    };
    for (const Case &c : cases) {
        grid.SetRedraw(false);
        grid.SetRows(1);
        for (int i = 1; i <= 200; ++i) grid.AddItem(texts(i));
        if (c.row > 0 && c.look) {
            grid.SetRow(c.row);
            grid.SetCol(c.col);
            grid.SetCellBackColor(255);
            grid.SetCol(0);
        } else if (c.row > 0 && !QByteArray(c.name).startsWith("the same")) {
            grid.SetTextMatrix(c.row, c.col, QStringLiteral("changed"));
        }
        grid.SetRow(3);
        drawn.region = QRegion();
        grid.SetRedraw(true);
        QApplication::processEvents();
        if (c.drawn) {
            EXPECT_TRUE(drawn.region.contains(cell(c.row, c.col))) << c.name;
            EXPECT_TRUE((drawn.region - (cell(c.row, 0) | cell(c.row, 2))).isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(drawn.region.isEmpty()) << c.name;
        }
        EXPECT_EQ(grid.TopRow(), 50) << c.name;
        EXPECT_EQ(grid.selectionModel()->currentIndex(), grid.gridModel()->index(2, 0)) << c.name;
        // What is on screen is what the whole view draws now.
        const QImage shown = grid.screen()->grabWindow(grid.winId()).toImage();
        grid.viewport()->repaint();
        EXPECT_EQ(DifferentPixels(shown, grid.screen()->grabWindow(grid.winId()).toImage()), 0) << c.name;
    }
}
