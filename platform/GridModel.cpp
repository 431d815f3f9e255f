/*
 * Keeps a grid of texts and cell styles whose row 0 is the header, and shows it to Qt views as a
 * table without that row: grid row r is model row r - 1. Rows may hold fewer cells or styles than
 * the grid has columns, and readers take the missing ones as empty or plain. Each change asks
 * quiet() first, which either lets it send its own model signals or, while the grid is deferred,
 * folds it into one reset that setDeferred(false) ends. Sorting reads its keys once, orders row
 * numbers, then moves whole rows.
 */
#include "platform/GridModel.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace Platform {

namespace {

// The old colour values: red + 256 * green + 65536 * blue.
QColor ColorOfValue(qint32 value)
{
    // Red lies in the lowest byte: 255 is pure red, 65280 pure green and 16711680 pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// A key cell read as a number, under the user's format or the plain one.
bool NumberOf(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    static const QLocale c = QLocale::c();
    // The user's format wins where both could read the text: "1.234" is 1234 where the dot groups
    // thousands, and 1.234 only if the user's format refuses it. The value is written even when
    // both fail, so it counts only with a true result.
    const QLocale user;
    bool ok = false;
    value = user.toDouble(t, &ok);
    if (!ok) value = c.toDouble(t, &ok);
    return ok;
}

int Compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A key cell read once before sorting.
struct SortKey {
    QString text;
    double number = 0;
    bool numeric = false;
};

SortKey KeyOf(const QString &text, int setting)
{
    SortKey k;
    k.text = text;
    // Settings above NumericDescending compare texts alone and skip the parsing. This leans on the
    // order of the setting values.
    if (setting <= GridModel::NumericDescending) k.numeric = NumberOf(text, k.number);
    // Under the numeric settings a cell that is no number thus sorts as 0, between -1 and 1.
    if (!k.numeric) k.number = 0;
    return k;
}

int CompareKeys(const SortKey &a, const SortKey &b, int setting)
{
    switch (setting) {
    case GridModel::NumericAscending:
    case GridModel::NumericDescending:
        return Compare(a.number, b.number);
    case GridModel::StringNoCaseAscending:
    case GridModel::StringNoCaseDescending:
        return QString::compare(a.text, b.text, Qt::CaseInsensitive);
    case GridModel::StringAscending:
    case GridModel::StringDescending:
        return QString::compare(a.text, b.text, Qt::CaseSensitive);
    default: {
        // Generic: numbers as numbers, numbers before texts, texts without case.
        if (a.numeric && b.numeric) return Compare(a.number, b.number);
        if (a.numeric != b.numeric) return a.numeric ? -1 : 1;
        const int c = QString::compare(a.text, b.text, Qt::CaseInsensitive);
        // Texts equal but for case still get a fixed order: "A" before "a". Only identical texts
        // tie.
        return c != 0 ? c : QString::compare(a.text, b.text, Qt::CaseSensitive);
    }
    }
}

// CompareKeys answers in ascending terms for each setting; sortRows turns the sign round when this
// is true. A generic descending sort therefore puts texts before numbers.
bool Descending(int setting)
{
    return setting == GridModel::GenericDescending || setting == GridModel::NumericDescending
        || setting == GridModel::StringNoCaseDescending || setting == GridModel::StringDescending;
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent)
{
    // The header row exists from the start, and the other methods keep it: setGridRows refuses
    // fewer than one row, removeGridRow refuses row 0 and setRowsData cuts back to one.
    m_rows.resize(1);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : gridRows() - 1;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row() + 1, col = index.column();
    if (!validCell(row, col)) return {};
    const Row &r = m_rows[static_cast<size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return col < static_cast<int>(r.cells.size()) ? r.cells[static_cast<size_t>(col)] : QString();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (col >= static_cast<int>(r.styles.size())) return {};
        const CellStyle &s = r.styles[static_cast<size_t>(col)];
        if (role == Qt::FontRole) {
            if (!s.bold) return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        const qint32 value = role == Qt::BackgroundRole ? s.backColor : s.foreColor;
        // A negative value means the cell has no colour of its own; the invalid QVariant leaves
        // the choice to the view.
        return value < 0 ? QVariant() : QVariant(ColorOfValue(value));
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    if (section < 0 || section >= m_cols) return {};
    return text(0, section);
}

bool GridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole)) return false;
    return setText(0, section, value.toString());
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // Sorts from grid row 1, so the header stays on top. Without data rows the range is 1 to 0,
    // which sortRows accepts as empty; a column of -1 never moves a row.
    sortRows(1, gridRows() - 1, {column}, order == Qt::AscendingOrder ? GenericAscending : GenericDescending);
}

QString GridModel::text(int row, int col) const
{
    if (!validCell(row, col)) return {};
    const Row &r = m_rows[static_cast<size_t>(row)];
    return col < static_cast<int>(r.cells.size()) ? r.cells[static_cast<size_t>(col)] : QString();
}

// Tells a changing method whether to keep its signals to itself. It must be called before the data
// is touched, because the first deferred change opens the model reset here and Qt wants that begun
// before the change. Later changes join the reset already open.
bool GridModel::quiet()
{
    if (!m_deferred) return false;
    if (!m_pendingReset) {
        beginResetModel();
        m_pendingReset = true;
    }
    return true;
}

bool GridModel::setText(int row, int col, const QString &text)
{
    if (!validCell(row, col)) return false;
    Row &r = m_rows[static_cast<size_t>(row)];
    // A row is widened to all columns at its first write, so the cell can be indexed below.
    if (static_cast<int>(r.cells.size()) < m_cols) r.cells.resize(static_cast<size_t>(m_cols));
    if (r.cells[static_cast<size_t>(col)] == text) return true;
    const bool silent = quiet();
    r.cells[static_cast<size_t>(col)] = text;
    if (silent) return true;
    // The header has no model index, so its change can only be told through the header signal.
    if (row == 0) emit headerDataChanged(Qt::Horizontal, col, col);
    else emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool GridModel::setGridRows(int rows)
{
    if (rows < 1) return false;
    const int now = gridRows();
    if (rows == now) return true;
    const bool silent = quiet();
    if (rows > now) {
        // Model rows are one less than grid rows: growing from 3 to 5 inserts model rows 2 to 3,
        // and shrinking from 5 to 3 removes the same two.
        if (!silent) beginInsertRows({}, now - 1, rows - 2);
        m_rows.resize(static_cast<size_t>(rows));
        if (!silent) endInsertRows();
    } else {
        if (!silent) beginRemoveRows({}, rows - 1, now - 2);
        m_rows.resize(static_cast<size_t>(rows));
        if (!silent) endRemoveRows();
    }
    return true;
}

bool GridModel::setGridCols(int cols)
{
    if (cols < 0) return false;
    if (cols == m_cols) return true;
    const bool silent = quiet();
    const int now = m_cols;
    if (cols > now) {
        if (!silent) beginInsertColumns({}, now, cols - 1);
        m_cols = cols;
        if (!silent) endInsertColumns();
    } else {
        if (!silent) beginRemoveColumns({}, cols, now - 1);
        m_cols = cols;
        // Cutting the stored cells keeps old texts and styles from coming back when the grid is
        // widened again. Widening leaves the rows alone, as missing cells read as empty.
        for (Row &r : m_rows) {
            if (static_cast<int>(r.cells.size()) > cols) r.cells.resize(static_cast<size_t>(cols));
            if (static_cast<int>(r.styles.size()) > cols) r.styles.resize(static_cast<size_t>(cols));
        }
        if (!silent) endRemoveColumns();
    }
    return true;
}

GridModel::Row GridModel::makeRow(const QStringList &cells) const
{
    Row r;
    r.cells.reserve(static_cast<size_t>(m_cols));
    // Cells beyond the column count are dropped and missing ones left out, so the columns have to
    // be set before rows are loaded.
    const int n = std::min(static_cast<int>(cells.size()), m_cols);
    for (int i = 0; i < n; ++i) r.cells.push_back(cells[i]);
    return r;
}

bool GridModel::insertGridRow(int index, const QStringList &cells)
{
    // An index equal to gridRows() is allowed and appends; 0 would push the header down.
    if (index < 1 || index > gridRows()) return false;
    Row r = makeRow(cells);
    const bool silent = quiet();
    if (!silent) beginInsertRows({}, index - 1, index - 1);
    m_rows.insert(m_rows.begin() + index, std::move(r));
    if (!silent) endInsertRows();
    return true;
}

bool GridModel::removeGridRow(int index)
{
    if (index < 1 || index >= gridRows()) return false;
    const bool silent = quiet();
    if (!silent) beginRemoveRows({}, index - 1, index - 1);
    m_rows.erase(m_rows.begin() + index);
    if (!silent) endRemoveRows();
    return true;
}

void GridModel::setRowsData(std::vector<QStringList> &&rows)
{
    const bool silent = quiet();
    if (!silent) beginResetModel();
    // Only the header row survives, with its texts and styles; the column count stays as it is.
    m_rows.resize(1);
    m_rows.reserve(rows.size() + 1);
    for (const QStringList &cells : rows) m_rows.push_back(makeRow(cells));
    rows.clear();
    if (!silent) endResetModel();
}

void GridModel::appendRowsData(std::vector<QStringList> &&rows)
{
    // With no rows the range announced below would end before it starts.
    if (rows.empty()) return;
    const bool silent = quiet();
    const int first = gridRows();
    // With 3 grid rows and 2 new ones, first is 3 and model rows 2 to 3 are announced.
    if (!silent) beginInsertRows({}, first - 1, first - 1 + static_cast<int>(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + rows.size());
    for (const QStringList &cells : rows) m_rows.push_back(makeRow(cells));
    rows.clear();
    if (!silent) endInsertRows();
}

void GridModel::clearCells()
{
    const bool silent = quiet();
    for (Row &r : m_rows) {
        // Empties the texts, the header's included, but keeps the numbers of rows and columns.
        r.cells.assign(r.cells.size(), QString());
        r.styles.clear();
    }
    if (silent) return;
    if (m_cols > 0) emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    if (m_cols > 0 && gridRows() > 1) emit dataChanged(index(0, 0), index(gridRows() - 2, m_cols - 1));
}

GridModel::CellStyle GridModel::cellStyle(int row, int col) const
{
    if (!validCell(row, col)) return {};
    const Row &r = m_rows[static_cast<size_t>(row)];
    return col < static_cast<int>(r.styles.size()) ? r.styles[static_cast<size_t>(col)] : CellStyle();
}

bool GridModel::setCellStyle(int row, int col, const CellStyle &style)
{
    if (!validCell(row, col)) return false;
    // An unstyled cell compares as a default CellStyle, so setting a default style on it neither
    // allocates a style list nor opens a reset.
    if (cellStyle(row, col) == style) return true;
    Row &r = m_rows[static_cast<size_t>(row)];
    const bool silent = quiet();
    if (static_cast<int>(r.styles.size()) < m_cols) r.styles.resize(static_cast<size_t>(m_cols));
    r.styles[static_cast<size_t>(col)] = style;
    // A header style is stored without a signal: neither data nor headerData hands it out, only
    // cellStyle does.
    if (!silent && row > 0)
        emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole});
    return true;
}

bool GridModel::sortRows(int first, int last, const std::vector<int> &keyColumns, int setting)
{
    // An empty range (last one below first, first at least 1) succeeds with nothing to do; other
    // ranges outside the data rows are refused.
    if (first < 1 || last >= gridRows() || first > last) return first == last + 1 && first >= 1;
    if (setting < GenericAscending || setting > StringDescending) return false;
    for (int c : keyColumns)
        if (c < 0 || c >= m_cols) return false;
    const int n = last - first + 1;
    const size_t width = keyColumns.size();
    // One flat list, row after row: with two key columns and first 1, the keys of grid row 3 start
    // at 4. The comparison then never parses a text again.
    std::vector<SortKey> keys;
    keys.reserve(static_cast<size_t>(n) * width);
    for (int r = first; r <= last; ++r)
        for (int c : keyColumns) keys.push_back(KeyOf(text(r, c), setting));
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), first);
    const bool down = Descending(setting);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SortKey *ka = &keys[static_cast<size_t>(a - first) * width];
        const SortKey *kb = &keys[static_cast<size_t>(b - first) * width];
        for (size_t i = 0; i < width; ++i) {
            const int r = CompareKeys(ka[i], kb[i], setting);
            // Descending asks for "greater" instead of reversing the result, so rows with equal
            // keys keep their earlier order in both directions.
            if (r != 0) return down ? r > 0 : r < 0;
        }
        return false;
    });
    // The order began ascending, so if it still is, no row moves and views hear nothing.
    if (std::is_sorted(order.begin(), order.end())) return true;

    const bool silent = quiet();
    // Has to go out before the rows move, so that views can save what they hold by index.
    if (!silent) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> moved;
    moved.reserve(static_cast<size_t>(n));
    // Whole rows move, so styles travel with their texts. The order names each row of the range
    // once, so each emptied place is filled again below.
    for (int from : order) moved.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    for (int i = 0; i < n; ++i) m_rows[static_cast<size_t>(first + i)] = std::move(moved[static_cast<size_t>(i)]);
    if (!silent) {
        // Persistent indexes follow their rows: old grid row order[i] is now first + i.
        std::vector<int> newPlace(static_cast<size_t>(n));
        // Turns the order round, from old row to new. With first 1 and order 3, 1, 2, old row 3
        // goes to 1, row 1 to 2 and row 2 to 3.
        for (int i = 0; i < n; ++i) newPlace[static_cast<size_t>(order[static_cast<size_t>(i)] - first)] = first + i;
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &ix : before) {
            const int row = ix.row() + 1;
            if (row >= first && row <= last)
                after << index(newPlace[static_cast<size_t>(row - first)] - 1, ix.column());
            else
                after << ix;
        }
        // Both lists must match entry by entry, which is why indexes outside the sorted range were
        // copied over unchanged.
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    return true;
}

// Calls don't nest: a second true does nothing, and the first false ends the deferral. Without a
// change in between no reset was opened, and none is ended.
void GridModel::setDeferred(bool deferred)
{
    if (deferred == m_deferred) return;
    m_deferred = deferred;
    if (!deferred && m_pendingReset) {
        // Cleared before the reset ends, since slots run by its signal may defer and change the
        // grid again.
        m_pendingReset = false;
        endResetModel();
    }
}

} // namespace Platform
