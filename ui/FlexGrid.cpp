#include "ui/FlexGrid.h"
#include "ui/LongWork.h"
#include "ui/PlainCellDelegate.h"

#include <QAccessible>
#include <QHeaderView>
#include <QStyle>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

constexpr int TwipsPerPixel = 15;

// The old key codes of the keys a grid sees.
int KeyCodeOf(const QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: break;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
    return key & 0xFFFF;
}

int ShiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// The grid's column header. The view has it drawn again where the selection
// changed, for the sections it may show as selected; ours shows none as
// selected, and in the common styles (Fusion's included) a section looks the
// same whatever is selected around it, so a new selection (every reload of a
// list selects again) leaves it as drawn. Another style is drawn again as
// the view does.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QRegion visualRegionForSelection(const QItemSelection &selection) const override
    {
        if (!highlightSections()) {
            const char *name = style()->metaObject()->className();
            if (qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QCommonStyle") == 0) return {};
        }
        return QHeaderView::visualRegionForSelection(selection);
    }
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), m_model(new GridModel(this))
{
    // As the view's own header: sections clickable (and highlighted, turned off below).
    auto *header = new GridHeader(this);
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    setHorizontalHeader(header);
    m_model->setGridCols(2);
    setModel(m_model);
    setItemDelegate(new PlainCellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Moving the current cell from code does not scroll; TopRow does.
    setAutoScroll(false);
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setWordWrap(false);
    // The lines are drawn by paintGridLines; the view keeps room for them.
    setGridStyle(Qt::NoPen);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    m_widths.assign(2, -1);

    // The view selects a column on a header press; the grid's own selection wins.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, &FlexGrid::headerPressed);
    connect(horizontalHeader(), &QHeaderView::sectionEntered, this, [this](int) { showSelection(); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        m_mouseRow = 0;
        m_mouseCol = section;
        showSelection();
        emit Click();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (m_syncing || col < 0 || col >= static_cast<int>(m_widths.size())) return;
        if (size <= 0) return;
        m_widths[static_cast<size_t>(col)] = size * TwipsPerPixel;
        // A width the user gives is the column's own when it is fitted again.
        if (col < static_cast<int>(m_given.size())) {
            Given &given = m_given[static_cast<size_t>(col)];
            given = {size, std::min(size, given.least)};
        }
    });
    // Deferred changes shown: the widths (into the header's new sections
    // after a reset; measured again for a header font changed meanwhile),
    // the selection and a top row given meanwhile come into the view.
    const auto shown = [this] {
        applyColumnWidths();
        showSelection();
        if (m_pendingTopRow > 0) {
            const int top = m_pendingTopRow;
            m_pendingTopRow = 0;
            SetTopRow(top);
        }
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, shown);
    connect(m_model, &GridModel::rowsRenewed, this, shown);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex &, int first, int last) {
        for (int c = first; c <= last; ++c) applyColumnWidth(c);
    });
    // Held-back changes being told are sized all at once when rowsRenewed ends them.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation, int first, int last) {
        if (m_model->renewing()) return;
        for (int c = first; c <= last; ++c) applyColumnWidth(c);
    });
}

bool FlexGrid::SetRows(int rows)
{
    const int before = Rows();
    if (!m_model->setGridRows(rows)) return false;
    afterRowCountChange(before);
    return true;
}

bool FlexGrid::SetCols(int cols)
{
    if (!m_model->setGridCols(cols)) return false;
    m_widths.resize(static_cast<size_t>(cols), -1);
    m_given.resize(static_cast<size_t>(cols));
    clampSelection();
    showSelection();
    return true;
}

bool FlexGrid::SetTextMatrix(int row, int col, const QString &text) { return m_model->setText(row, col, text); }

void FlexGrid::setCurrent(int row, int col, int rowSel, int colSel)
{
    const bool cellChanged = row != m_row || col != m_col;
    const bool selChanged = cellChanged || rowSel != m_rowSel || colSel != m_colSel;
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    if (selChanged) showSelection();
    if (cellChanged) emit RowColChange();
    if (selChanged) emit SelChange();
}

bool FlexGrid::SetRow(int row)
{
    if (row < 0 || row >= Rows()) return false;
    setCurrent(row, m_col, row, m_colSel);
    return true;
}

bool FlexGrid::SetCol(int col)
{
    if (col < 0 || col >= Cols()) return false;
    setCurrent(m_row, col, m_rowSel, col);
    return true;
}

bool FlexGrid::SetRowSel(int row)
{
    if (row < 0 || row >= Rows()) return false;
    setCurrent(m_row, m_col, row, m_colSel);
    return true;
}

bool FlexGrid::SetColSel(int col)
{
    if (col < 0 || col >= Cols()) return false;
    setCurrent(m_row, m_col, m_rowSel, col);
    return true;
}

void FlexGrid::clampSelection()
{
    const int lastRow = Rows() - 1, lastCol = std::max(0, Cols() - 1);
    m_row = std::clamp(m_row, 0, lastRow);
    m_rowSel = std::clamp(m_rowSel, 0, lastRow);
    m_col = std::clamp(m_col, 0, lastCol);
    m_colSel = std::clamp(m_colSel, 0, lastCol);
}

void FlexGrid::afterRowCountChange(int before)
{
    const int row = m_row, col = m_col;
    // Rows came or went among the first ones: their texts size the columns.
    if (std::min(before, Rows()) <= FittedRows + 1 && !m_model->deferred()) applyColumnWidths();
    // A grid that gets its first data rows makes row 1 current.
    if (before <= 1 && Rows() > 1 && m_row == 0 && m_rowSel == 0) m_row = m_rowSel = 1;
    clampSelection();
    showSelection();
    if (row != m_row || col != m_col) emit RowColChange();
}

int FlexGrid::TopRow() const
{
    if (m_pendingTopRow > 0) return m_pendingTopRow;
    if (Rows() <= 1) return 1;
    return std::clamp(verticalScrollBar()->value() + 1, 1, Rows() - 1);
}

bool FlexGrid::SetTopRow(int row)
{
    if (row < 1 || row >= Rows()) return false;
    if (m_model->deferred()) {
        m_pendingTopRow = row;
        return true;
    }
    updateGeometries();
    verticalScrollBar()->setValue(row - 1);
    return true;
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= static_cast<int>(m_widths.size())) return 0;
    const int w = m_widths[static_cast<size_t>(col)];
    return w >= 0 ? w : horizontalHeader()->defaultSectionSize() * TwipsPerPixel;
}

bool FlexGrid::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols() || twips < -1) return false;
    m_widths[static_cast<size_t>(col)] = twips;
    applyColumnWidth(col);
    return true;
}

void FlexGrid::applyColumnWidth(int col)
{
    sizeColumn(col);
    fitColumnsToViewport();
}

void FlexGrid::sizeColumn(int col)
{
    if (col < 0 || col >= static_cast<int>(m_widths.size()) || col >= horizontalHeader()->count()) return;
    if (m_given.size() < m_widths.size()) m_given.resize(m_widths.size(), {0, 0});
    const int w = m_widths[static_cast<size_t>(col)];
    m_syncing = true;
    setColumnHidden(col, w == 0);
    m_given[static_cast<size_t>(col)] = {0, 0};
    if (w != 0) {
        const int pixels =
            w < 0 ? horizontalHeader()->defaultSectionSize() : std::max(1, (w + TwipsPerPixel / 2) / TwipsPerPixel);
        // A caption is never cut, nor a text of the first rows: the column is
        // at least as wide as its header text and those cells' texts.
        const int texts = std::max(headerTextWidth(col), contentTextWidth(col));
        const int width = std::max(pixels, texts);
        m_given[static_cast<size_t>(col)] = {width, std::min(width, std::max(texts, minimumColumnWidth()))};
        setColumnWidth(col, width);
    }
    m_syncing = false;
}

int FlexGrid::minimumColumnWidth() const { return horizontalHeader()->minimumSectionSize(); }

void FlexGrid::fitColumnsToViewport()
{
    // A grid off screen has no width of its own yet: it is fitted when shown.
    if (!isVisible() || m_fitting) return;
    const int cols = std::min({Cols(), horizontalHeader()->count(), static_cast<int>(m_given.size())});
    int total = 0, least = 0;
    for (int c = 0; c < cols; ++c) {
        if (isColumnHidden(c)) continue;
        total += m_given[static_cast<size_t>(c)].width;
        least += m_given[static_cast<size_t>(c)].least;
    }
    // Columns wider than their texts need give up room, each in proportion
    // to what it has beyond its texts, until all of them fit the grid's
    // width; a list whose texts alone need more than that scrolls sideways
    // at the widths it was given.
    const int room = viewport()->width();
    const int cut = total > room && least <= room ? total - room : 0;
    const long long slack = total - least;
    long long slackBefore = 0;
    int cutBefore = 0;
    m_fitting = true;
    m_syncing = true;
    for (int c = 0; c < cols; ++c) {
        if (isColumnHidden(c)) continue;
        const Given &given = m_given[static_cast<size_t>(c)];
        if (given.width <= 0) continue; // not sized yet
        int width = given.width;
        if (cut > 0 && slack > 0) {
            slackBefore += given.width - given.least;
            const int cutUpTo = static_cast<int>((slackBefore * cut + slack - 1) / slack);
            width -= cutUpTo - cutBefore;
            cutBefore = cutUpTo;
        }
        if (columnWidth(c) != width) setColumnWidth(c, width);
    }
    m_syncing = false;
    m_fitting = false;
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize && !m_model->deferred()) fitColumnsToViewport();
    return handled;
}

int FlexGrid::headerTextWidth(int col) const
{
    const QString text = m_model->text(0, col);
    if (text.trimmed().isEmpty()) return 0;
    const QHeaderView *header = horizontalHeader();
    // Measured again only when the text, the header's font, resolution or
    // style or its sort mark changed since.
    if (col >= static_cast<int>(m_measured.size())) m_measured.resize(static_cast<size_t>(col) + 1);
    MeasuredHeader &measured = m_measured[static_cast<size_t>(col)];
    const bool sortShown = header->isSortIndicatorShown();
    const int dpi = header->logicalDpiX();
    if (measured.style == header->style() && measured.dpi == dpi && measured.sortShown == sortShown
        && measured.text == text && measured.font == header->font())
        return measured.width;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Measured to the fraction of a pixel and rounded up: a text a fraction
    // wider than its room is elided.
    const QFontMetricsF metrics(header->font(), header);
    qreal widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    int width = static_cast<int>(std::ceil(widest)) + 2 * margin;
    // Room for the sort mark a click on the header shows.
    if (sortShown) width += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
    measured = {text, header->font(), header->style(), dpi, sortShown, width};
    return width;
}

int FlexGrid::contentTextWidth(int col) const
{
    // A grid off screen reads no texts (a source's rows are made when read):
    // it is fitted when it is shown.
    const int last = std::min(Rows() - 1, FittedRows);
    if (last < 1 || !isVisible()) return 0;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Measured to the fraction of a pixel and rounded up, as the cell's text
    // is elided when it is a fraction wider than its room.
    MeasuredTexts &kept = measuredTexts();
    qreal widest = 0;
    for (int r = 1; r <= last; ++r) {
        const QString text = m_model->text(r, col);
        if (text.isEmpty()) continue;
        widest = std::max(widest, textAdvance(kept, text, m_model->cellStyle(r, col).bold));
    }
    if (widest <= 0) return 0;
    // The cell's room is the column less the grid line at its right.
    return static_cast<int>(std::ceil(widest)) + 2 * margin + (showGrid() ? 1 : 0);
}

FlexGrid::MeasuredTexts &FlexGrid::measuredTexts() const
{
    MeasuredTexts &kept = m_measuredTexts;
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    if (kept.dpiX != dpiX || kept.dpiY != dpiY || kept.font != font()) {
        kept.plain.clear();
        kept.bold.clear();
        kept.plainMetrics.reset();
        kept.boldMetrics.reset();
        kept.font = font();
        kept.dpiX = dpiX;
        kept.dpiY = dpiY;
    }
    return kept;
}

qreal FlexGrid::textAdvance(MeasuredTexts &kept, const QString &text, bool bold) const
{
    QHash<QString, qreal> &widths = bold ? kept.bold : kept.plain;
    if (const auto at = widths.constFind(text); at != widths.constEnd()) return at.value();
    std::optional<QFontMetricsF> &measure = bold ? kept.boldMetrics : kept.plainMetrics;
    if (!measure) {
        QFont f = font();
        if (bold) f.setBold(true);
        measure.emplace(f, this);
    }
    const QFontMetricsF &metrics = *measure;
    qreal widest = 0;
    if (text.contains(QLatin1Char('\n'))) {
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    } else {
        widest = metrics.horizontalAdvance(text);
    }
    if (widths.size() >= MeasuredTextsKept) widths.clear();
    widths.insert(text, widest);
    return widest;
}

void FlexGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (!m_model->deferred()) applyColumnWidths();
}

void FlexGrid::applyColumnWidths()
{
    for (int c = 0; c < Cols(); ++c) sizeColumn(c);
    fitColumnsToViewport();
}

qint32 FlexGrid::CellBackColor() const { return m_model->cellStyle(m_row, m_col).backColor; }
qint32 FlexGrid::CellForeColor() const { return m_model->cellStyle(m_row, m_col).foreColor; }
bool FlexGrid::CellFontBold() const { return m_model->cellStyle(m_row, m_col).bold; }

bool FlexGrid::SetCellBackColor(qint32 color)
{
    GridModel::CellStyle s = m_model->cellStyle(m_row, m_col);
    s.backColor = color;
    return m_model->setCellStyle(m_row, m_col, s);
}

bool FlexGrid::SetCellForeColor(qint32 color)
{
    GridModel::CellStyle s = m_model->cellStyle(m_row, m_col);
    s.foreColor = color;
    return m_model->setCellStyle(m_row, m_col, s);
}

bool FlexGrid::SetCellFontBold(bool bold)
{
    GridModel::CellStyle s = m_model->cellStyle(m_row, m_col);
    s.bold = bold;
    return m_model->setCellStyle(m_row, m_col, s);
}

bool FlexGrid::AddItem(const QString &text, int index)
{
    const int before = Rows();
    if (index < 0) index = before;
    if (!m_model->insertGridRow(index, text.split(QLatin1Char('\t')))) return false;
    if (before > 1) {
        // The current cell and the selection keep their contents.
        if (index <= m_row) ++m_row;
        if (index <= m_rowSel) ++m_rowSel;
    }
    afterRowCountChange(before);
    return true;
}

bool FlexGrid::RemoveItem(int index)
{
    const int before = Rows();
    if (!m_model->removeGridRow(index)) return false;
    afterRowCountChange(before);
    return true;
}

void FlexGrid::Clear() { m_model->clearCells(); }

bool FlexGrid::SetSort(int setting)
{
    int first = std::min(m_row, m_rowSel), last = std::max(m_row, m_rowSel);
    if (first == last) {
        first = 1;
        last = Rows() - 1;
    }
    first = std::max(first, 1);
    std::vector<int> keys;
    for (int c = std::min(m_col, m_colSel); c <= std::max(m_col, m_colSel) && c < Cols(); ++c) {
        int key = c;
        for (const auto &[shown, by] : m_sortColumns)
            if (shown == c && by < Cols()) key = by;
        keys.push_back(key);
    }
    if (keys.empty()) return false;
    LongWorkProgress progress(this);
    return m_model->sortRows(first, last, keys, setting, [&](double done) { progress.report(done); });
}

bool FlexGrid::SetSortColumn(int col, int keyCol)
{
    if (col < 0 || keyCol < -1) return false;
    std::erase_if(m_sortColumns, [col](const std::pair<int, int> &p) { return p.first == col; });
    if (keyCol >= 0 && keyCol != col) m_sortColumns.emplace_back(col, keyCol);
    return true;
}

void FlexGrid::updateDeferred()
{
    const bool deferred = !m_redraw || !m_visible || m_bulk > 0;
    if (deferred && !m_model->deferred()) noteShownCells();
    m_model->setDeferred(deferred);
    if (!deferred) m_shownWhenHeld.reset();
}

bool FlexGrid::rowsOnScreen(int &first, int &last) const
{
    const QRect area = viewport()->rect();
    first = rowAt(area.top());
    if (first < 0) return false;
    last = rowAt(area.bottom());
    if (last < 0) last = m_model->rowCount() - 1;
    return true;
}

std::vector<int> FlexGrid::columnsOnScreen(int first, int last) const
{
    const QRect area = viewport()->rect();
    std::vector<int> cols;
    for (int c = first; c <= last; ++c) {
        const int x = columnViewportPosition(c);
        if (!isColumnHidden(c) && x <= area.right() && x + columnWidth(c) > area.left()) cols.push_back(c);
    }
    return cols;
}

void FlexGrid::noteShownCells()
{
    m_shownWhenHeld.reset();
    if (!isVisible() || m_model->rowCount() == 0) return;
    ShownCells shown;
    if (!rowsOnScreen(shown.firstRow, shown.lastRow)) return;
    shown.cols = columnsOnScreen(0, Cols() - 1);
    shown.cells.reserve(static_cast<size_t>(shown.lastRow - shown.firstRow + 1) * shown.cols.size());
    for (int r = shown.firstRow; r <= shown.lastRow; ++r)
        for (int c : shown.cols) shown.cells.emplace_back(m_model->text(r + 1, c), m_model->cellStyle(r + 1, c));
    m_shownWhenHeld = std::move(shown);
}

void FlexGrid::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // A text of the first rows changed: its column may need more room.
    if (topLeft.row() < FittedRows && !m_model->deferred() && !m_model->renewing()
        && (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
        for (int c = topLeft.column(); c <= bottomRight.column(); ++c) applyColumnWidth(c);
    // Only the held-back changes, shown at once, are compared with the
    // screen (and only once); an assistive technology hears of every cell.
    if (!m_shownWhenHeld || topLeft == bottomRight || !isVisible() || QAccessible::isActive()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const ShownCells before = std::move(*m_shownWhenHeld);
    m_shownWhenHeld.reset();
    int top = 0, bottom = 0;
    if (!rowsOnScreen(top, bottom)) return; // no row on screen: nothing to draw again
    top = std::max(top, topLeft.row());
    bottom = std::min(bottom, bottomRight.row());
    const std::vector<int> cols = columnsOnScreen(topLeft.column(), bottomRight.column());
    // Where each column was among the cells noted, -1 if it was not there.
    std::vector<int> noted(cols.size(), -1);
    for (size_t i = 0; i < cols.size(); ++i) {
        const auto at = std::find(before.cols.begin(), before.cols.end(), cols[i]);
        if (at != before.cols.end()) noted[i] = static_cast<int>(at - before.cols.begin());
    }
    const size_t width = before.cols.size();
    QRegion changed;
    for (int r = top; r <= bottom; ++r) {
        const bool wasShown = r >= before.firstRow && r <= before.lastRow;
        // The span of the row's changed cells on screen (a column moved in
        // the header may stand anywhere in it).
        QRect span;
        for (size_t i = 0; i < cols.size(); ++i) {
            if (wasShown && noted[i] >= 0) {
                const auto &[text, style] =
                    before.cells[static_cast<size_t>(r - before.firstRow) * width + static_cast<size_t>(noted[i])];
                if (m_model->cellStyle(r + 1, cols[i]) == style && m_model->text(r + 1, cols[i]) == text) continue;
            }
            span |= visualRect(m_model->index(r, cols[i]));
        }
        if (!span.isEmpty()) changed += span;
    }
    if (!changed.isEmpty()) viewport()->update(changed);
}

void FlexGrid::SetRedraw(bool redraw)
{
    m_redraw = redraw;
    updateDeferred();
}

void FlexGrid::SetVisible(bool visible)
{
    m_visible = visible;
    if (parentWidget()) {
        QWidget::setVisible(visible);
    } else if (!visible && isVisible()) {
        // A grid of its own is shown again only when it was shown.
        QWidget::setVisible(false);
        m_hiddenByUs = true;
    } else if (visible && m_hiddenByUs) {
        QWidget::setVisible(true);
        m_hiddenByUs = false;
    }
    updateDeferred();
}

bool FlexGrid::SetSelectionMode(int mode)
{
    if (mode < SelectionFree || mode > SelectionByColumn) return false;
    m_selectionMode = mode;
    showSelection();
    return true;
}

QString FlexGrid::Tag() const { return property("Tag").toString(); }

void FlexGrid::SetTag(const QString &tag) { setProperty("Tag", tag); }

void FlexGrid::beginBulkLoad()
{
    ++m_bulk;
    updateDeferred();
}

void FlexGrid::endBulkLoad()
{
    if (m_bulk > 0) --m_bulk;
    updateDeferred();
}

void FlexGrid::setRowsData(std::vector<QStringList> &&rows)
{
    const int before = Rows();
    m_model->setRowsData(std::move(rows));
    afterRowCountChange(before);
}

void FlexGrid::appendRowsData(std::vector<QStringList> &&rows)
{
    const int before = Rows();
    m_model->appendRowsData(std::move(rows));
    afterRowCountChange(before);
}

void FlexGrid::appendSourceRows(std::shared_ptr<const GridModel::RowSource> source, int first, int count)
{
    const int before = Rows();
    m_model->appendSourceRows(std::move(source), first, count);
    afterRowCountChange(before);
}

void FlexGrid::showSelection()
{
    if (m_model->deferred() || !selectionModel()) return;
    m_syncing = true;
    QItemSelectionModel *sm = selectionModel();
    const int top = std::max(1, std::min(m_row, m_rowSel)), bottom = std::max(m_row, m_rowSel);
    int left = std::min(m_col, m_colSel), right = std::max(m_col, m_colSel);
    if (m_selectionMode == SelectionByRow) {
        left = 0;
        right = Cols() - 1;
    }
    int first = top, last = bottom;
    if (m_selectionMode == SelectionByColumn) {
        first = 1;
        last = Rows() - 1;
    }
    QItemSelection selection;
    if (Cols() > 0 && last >= first && last < Rows() && right >= left && right < Cols())
        selection.select(m_model->index(first - 1, left), m_model->index(last - 1, right));
    const QModelIndex current =
        m_row >= 1 && m_row < Rows() && m_col < Cols() ? m_model->index(m_row - 1, m_col) : QModelIndex();
    sm->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    sm->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void FlexGrid::headerPressed(int section)
{
    m_mouseRow = 0;
    m_mouseCol = section;
    showSelection();
}

void FlexGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (showGrid()) paintGridLines(event->region());
}

void FlexGrid::paintGridLines(const QRegion &region)
{
    // The view's own rule: for each painted rectangle (cut to the rows and
    // columns there are), a line under each shown row across the rectangle
    // and one at the far edge of each shown column down it.
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *cols = horizontalHeader();
    if (rows->count() == 0 || cols->count() == 0 || !itemDelegate()) return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor colour =
        QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool rightToLeft = isRightToLeft();
    const int lastX = cols->length() - cols->offset() - (rightToLeft ? 0 : 1);
    const int lastY = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : region) {
        dirty.setBottom(std::min(dirty.bottom(), lastY));
        if (rightToLeft)
            dirty.setLeft(std::max(dirty.left(), viewport()->width() - lastX));
        else
            dirty.setRight(std::min(dirty.right(), lastX));
        if (!dirty.isValid()) continue;
        int left = cols->visualIndexAt(dirty.left());
        int right = cols->visualIndexAt(dirty.right());
        if (rightToLeft) std::swap(left, right);
        if (left == -1) left = 0;
        if (right == -1) right = cols->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1) bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirty.top());
        if (top == -1 || top > bottom) continue;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row)) continue;
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(dirty.left(), y, dirty.width(), 1), colour);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int col = cols->logicalIndex(visual);
            if (cols->isSectionHidden(col)) continue;
            const int x = columnViewportPosition(col) + (rightToLeft ? 0 : columnWidth(col) - 1);
            painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), colour);
        }
    }
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QModelIndex ix = indexAt(event->position().toPoint());
    if (!ix.isValid()) return;
    m_mouseRow = ix.row() + 1;
    m_mouseCol = ix.column();
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    if (event->modifiers() & Qt::ShiftModifier)
        setCurrent(m_row, m_col, m_mouseRow, m_mouseCol);
    else if (m_selectionMode == SelectionByRow)
        setCurrent(m_mouseRow, 0, m_mouseRow, Cols() - 1);
    else
        setCurrent(m_mouseRow, m_mouseCol, m_mouseRow, m_mouseCol);
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex ix = indexAt(event->position().toPoint());
    if (!ix.isValid()) return;
    m_mouseRow = ix.row() + 1;
    m_mouseCol = ix.column();
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) return;
    const int colSel = m_selectionMode == SelectionByRow ? m_colSel : m_mouseCol;
    setCurrent(m_row, m_col, m_mouseRow, colSel);
    scrollTo(ix);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDragging = m_dragging;
    m_dragging = false;
    if (event->button() == Qt::LeftButton && (wasDragging || indexAt(event->position().toPoint()).isValid()))
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) emit DblClick();
}

void FlexGrid::moveByKey(int key, bool extend, bool control)
{
    if (Rows() <= 1 || Cols() <= 0) return;
    int row = extend ? m_rowSel : m_row, col = extend ? m_colSel : m_col;
    const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    switch (key) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home:
        if (control)
            row = 1;
        else
            col = 0;
        break;
    case Qt::Key_End:
        if (control)
            row = Rows() - 1;
        else
            col = Cols() - 1;
        break;
    default: return;
    }
    row = std::clamp(row, 1, Rows() - 1);
    col = std::clamp(col, 0, Cols() - 1);
    if (extend)
        setCurrent(m_row, m_col, row, m_selectionMode == SelectionByRow ? m_colSel : col);
    else if (m_selectionMode == SelectionByRow)
        setCurrent(row, 0, row, Cols() - 1);
    else
        setCurrent(row, col, row, col);
    if (row >= 1) scrollTo(m_model->index(row - 1, col));
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    emit KeyDown(KeyCodeOf(event), ShiftOf(event->modifiers()));
    const int key = event->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_PageUp
        || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
        moveByKey(key, event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
        event->accept();
        return;
    }
    const QString text = event->text();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        emit KeyPress(13);
    else if (!text.isEmpty() && key != Qt::Key_Tab && key != Qt::Key_Backtab)
        emit KeyPress(text.at(0).unicode());
    // Other keys go on to the form (Tab moves the focus on).
    event->ignore();
}

void FlexGrid::keyReleaseEvent(QKeyEvent *event)
{
    emit KeyUp(KeyCodeOf(event), ShiftOf(event->modifiers()));
    event->accept();
}

} // namespace Platform
