#include "ui/GridModel.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace Platform {

namespace {

// The old colour values: red + 256 * green + 65536 * blue.
QColor ColorOfValue(qint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// A key cell read as a number, under the user's format or the plain one.
struct NumberReader {
    QLocale user;
    QChar minus = user.negativeSign().front();
    QChar point = user.decimalPoint().front();

    bool operator()(const QString &text, double &value) const
    {
        // Most texts are plainly no number: no need to ask the locales.
        qsizetype i = 0;
        while (i < text.size() && text[i].isSpace()) ++i;
        if (i == text.size()) return false;
        const QChar first = text[i];
        if (!first.isDigit() && first != u'+' && first != u'-' && first != u'.' && first != u','
            && first != QChar(0x2212) && first != minus && first != point)
            return false;
        const QString t = text.trimmed();
        static const QLocale c = QLocale::c();
        bool ok = false;
        value = user.toDouble(t, &ok);
        if (!ok) value = c.toDouble(t, &ok);
        return ok;
    }
};

int Compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Texts compared without case, as QString::compare does, without its cost
// for the plain letters that most keys are made of.
int CompareNoCase(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *x = a.constData(), *y = b.constData();
    // The common start (often long: "Organisation 1…") four characters at a time.
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 p, q;
        std::memcpy(&p, x + i, sizeof p);
        std::memcpy(&q, y + i, sizeof q);
        if (p != q) break;
    }
    for (; i < n; ++i) {
        char16_t p = x[i].unicode(), q = y[i].unicode();
        if (p == q) continue;
        if (p < 128 && q < 128) {
            if (p >= u'A' && p <= u'Z') p += 32;
            if (q >= u'A' && q <= u'Z') q += 32;
            if (p != q) return p < q ? -1 : 1;
            continue;
        }
        // Beyond ASCII (surrogate pairs included): Qt's own comparison of the rest.
        return a.mid(i).compare(b.mid(i), Qt::CaseInsensitive);
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A key cell read once before sorting: where its characters are (the row's
// own, neither copied nor reached through the cell) and, for the numeric
// and generic settings, its number.
struct SortKey {
    QStringView text;
    double number = 0;
    bool numeric = false;
};

SortKey KeyOf(const QString &text, int setting, const NumberReader &numberOf)
{
    SortKey k;
    k.text = text;
    if (setting <= GridModel::NumericDescending) k.numeric = numberOf(text, k.number);
    if (!k.numeric) k.number = 0;
    return k;
}

int CompareKeys(const SortKey &a, const SortKey &b, int setting)
{
    switch (setting) {
    case GridModel::NumericAscending:
    case GridModel::NumericDescending: return Compare(a.number, b.number);
    case GridModel::StringNoCaseAscending:
    case GridModel::StringNoCaseDescending: return CompareNoCase(a.text, b.text);
    case GridModel::StringAscending:
    case GridModel::StringDescending: return a.text.compare(b.text, Qt::CaseSensitive);
    default: {
        // Generic: numbers as numbers, numbers before texts, texts without case.
        if (a.numeric && b.numeric) return Compare(a.number, b.number);
        if (a.numeric != b.numeric) return a.numeric ? -1 : 1;
        const int c = CompareNoCase(a.text, b.text);
        return c != 0 ? c : a.text.compare(b.text, Qt::CaseSensitive);
    }
    }
}

bool Descending(int setting)
{
    return setting == GridModel::GenericDescending || setting == GridModel::NumericDescending
           || setting == GridModel::StringNoCaseDescending || setting == GridModel::StringDescending;
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) { m_rows.resize(1); }

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : gridRows() - 1; }

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row() + 1, col = index.column();
    if (!validCell(row, col)) return {};
    const Row &r = m_rows[static_cast<size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cellText(r, col);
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
        return value < 0 ? QVariant() : QVariant(ColorOfValue(value));
    }
    default: return {};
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
    sortRows(1, gridRows() - 1, {column}, order == Qt::AscendingOrder ? GenericAscending : GenericDescending);
}

QString GridModel::text(int row, int col) const
{
    if (!validCell(row, col)) return {};
    return cellText(m_rows[static_cast<size_t>(row)], col);
}

QString GridModel::cellText(const Row &r, int col) const
{
    if (r.fromSource(col)) return m_sources[static_cast<size_t>(r.source)]->text(r.sourceRow, col);
    return col < static_cast<int>(r.cells.size()) ? r.cells[col] : QString();
}

void GridModel::makeTexts(Row &r) const
{
    if (r.source < 0) return;
    if (r.cells.size() < r.sourceCols) r.cells.resize(r.sourceCols);
    for (int c = 0; c < r.sourceCols; ++c)
        if (r.fromSource(c)) r.cells[c] = m_sources[static_cast<size_t>(r.source)]->text(r.sourceRow, c);
    r.source = -1;
    r.sourceCols = 0;
    r.written = 0;
}

void GridModel::writeCell(Row &r, int col, const QString &text)
{
    if (r.source >= 0 && col < r.sourceCols) {
        if (col < MarkedColumns)
            r.written |= quint64(1) << col;
        else
            makeTexts(r);
    }
    if (static_cast<int>(r.cells.size()) < m_cols) r.cells.resize(m_cols);
    r.cells[col] = text;
}

void GridModel::dropUnusedSources()
{
    if (m_rows.size() <= 1) m_sources.clear();
}

bool GridModel::quiet()
{
    if (!m_deferred) return false;
    if (!m_pending) {
        m_pending = true;
        m_shownRows = gridRows();
        m_colsChanged = m_headerChanged = false;
    }
    return true;
}

void GridModel::showDeferred()
{
    if (m_colsChanged) {
        beginResetModel();
        endResetModel();
        return;
    }
    // The view drops the data rows it knows (read as empty while it does)
    // and takes the new ones; the header's sections stay as they are.
    std::vector<Row> rows = std::move(m_rows);
    m_rows.clear();
    m_rows.push_back(rows.front());
    if (m_shownRows > 1) {
        m_rows.resize(static_cast<size_t>(m_shownRows));
        beginRemoveRows({}, 0, m_shownRows - 2);
        m_rows.resize(1);
        endRemoveRows();
    }
    const int now = static_cast<int>(rows.size());
    if (now > 1) beginInsertRows({}, 0, now - 2);
    m_rows = std::move(rows);
    if (now > 1) endInsertRows();
    if (m_headerChanged && m_cols > 0) emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    emit rowsRenewed();
}

bool GridModel::setText(int row, int col, const QString &text)
{
    if (!validCell(row, col)) return false;
    Row &r = m_rows[static_cast<size_t>(row)];
    if (cellText(r, col) == text) return true;
    const bool silent = quiet();
    writeCell(r, col, text);
    if (silent) {
        m_headerChanged = m_headerChanged || row == 0;
        return true;
    }
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool GridModel::setColumnTexts(int col, const QStringList &texts)
{
    if (col < 0 || col >= m_cols) return false;
    const int last = std::min(gridRows() - 1, static_cast<int>(texts.size()));
    bool silent = false;
    int first = -1, lastChanged = -1;
    for (int row = 1; row <= last; ++row) {
        Row &r = m_rows[static_cast<size_t>(row)];
        const QString &text = texts[row - 1];
        if (cellText(r, col) == text) continue;
        if (first < 0) {
            silent = quiet();
            first = row;
        }
        writeCell(r, col, text);
        lastChanged = row;
    }
    if (first > 0 && !silent)
        emit dataChanged(index(first - 1, col), index(lastChanged - 1, col), {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool GridModel::setGridRows(int rows)
{
    if (rows < 1) return false;
    const int now = gridRows();
    if (rows == now) return true;
    const bool silent = quiet();
    if (rows > now) {
        if (!silent) beginInsertRows({}, now - 1, rows - 2);
        m_rows.resize(static_cast<size_t>(rows));
        if (!silent) endInsertRows();
    } else {
        if (!silent) beginRemoveRows({}, rows - 1, now - 2);
        m_rows.resize(static_cast<size_t>(rows));
        dropUnusedSources();
        if (!silent) endRemoveRows();
    }
    return true;
}

bool GridModel::setGridCols(int cols)
{
    if (cols < 0) return false;
    if (cols == m_cols) return true;
    const bool silent = quiet();
    m_colsChanged = m_colsChanged || silent;
    const int now = m_cols;
    if (cols > now) {
        if (!silent) beginInsertColumns({}, now, cols - 1);
        m_cols = cols;
        if (!silent) endInsertColumns();
    } else {
        if (!silent) beginRemoveColumns({}, cols, now - 1);
        m_cols = cols;
        for (Row &r : m_rows) {
            if (static_cast<int>(r.cells.size()) > cols) r.cells.resize(cols);
            if (static_cast<int>(r.styles.size()) > cols) r.styles.resize(static_cast<size_t>(cols));
            r.sourceCols = std::min(r.sourceCols, cols);
        }
        if (!silent) endRemoveColumns();
    }
    return true;
}

GridModel::Row GridModel::makeRow(QStringList cells) const
{
    Row r;
    if (cells.size() > m_cols) cells.resize(m_cols);
    r.cells = std::move(cells);
    return r;
}

bool GridModel::insertGridRow(int index, const QStringList &cells)
{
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
    dropUnusedSources();
    if (!silent) endRemoveRows();
    return true;
}

void GridModel::setRowsData(std::vector<QStringList> &&rows)
{
    const bool silent = quiet();
    if (!silent) beginResetModel();
    m_rows.resize(1);
    m_sources.clear();
    m_rows.reserve(rows.size() + 1);
    for (QStringList &cells : rows) m_rows.push_back(makeRow(std::move(cells)));
    rows.clear();
    if (!silent) endResetModel();
}

void GridModel::appendRowsData(std::vector<QStringList> &&rows)
{
    if (rows.empty()) return;
    const bool silent = quiet();
    const int first = gridRows();
    if (!silent) beginInsertRows({}, first - 1, first - 1 + static_cast<int>(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + rows.size());
    for (QStringList &cells : rows) m_rows.push_back(makeRow(std::move(cells)));
    rows.clear();
    if (!silent) endInsertRows();
}

void GridModel::appendSourceRows(std::shared_ptr<const RowSource> source, int first, int count)
{
    if (!source || count <= 0) return;
    const bool silent = quiet();
    const int at = gridRows();
    if (!silent) beginInsertRows({}, at - 1, at - 1 + count - 1);
    const auto index = static_cast<qint32>(m_sources.size());
    const int columns = std::min(source->columnCount(), m_cols);
    m_sources.push_back(std::move(source));
    m_rows.resize(m_rows.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Row &r = m_rows[static_cast<size_t>(at + i)];
        r.source = index;
        r.sourceRow = first + i;
        r.sourceCols = columns;
    }
    if (!silent) endInsertRows();
}

void GridModel::clearCells()
{
    const bool silent = quiet();
    for (Row &r : m_rows) {
        r.cells.fill(QString());
        r.styles.clear();
        r.source = -1;
        r.sourceCols = 0;
        r.written = 0;
    }
    m_sources.clear();
    if (silent) {
        m_headerChanged = true;
        return;
    }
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
    if (cellStyle(row, col) == style) return true;
    Row &r = m_rows[static_cast<size_t>(row)];
    const bool silent = quiet();
    if (static_cast<int>(r.styles.size()) < m_cols) r.styles.resize(static_cast<size_t>(m_cols));
    r.styles[static_cast<size_t>(col)] = style;
    if (!silent && row > 0)
        emit dataChanged(index(row - 1, col), index(row - 1, col),
                         {Qt::BackgroundRole, Qt::ForegroundRole, Qt::FontRole});
    return true;
}

bool GridModel::sortRows(int first, int last, const std::vector<int> &keyColumns, int setting, const Progress &progress)
{
    if (first < 1 || last >= gridRows() || first > last) return first == last + 1 && first >= 1;
    if (setting < GenericAscending || setting > StringDescending) return false;
    for (int c : keyColumns)
        if (c < 0 || c >= m_cols) return false;
    const int n = last - first + 1;
    const size_t width = keyColumns.size();
    const NumberReader user;
    const bool down = Descending(setting);
    // The keys point at the cells themselves, which stay put while sorting,
    // or at the texts made here for cells read from a source.
    static const QString none;
    std::vector<QString> made;
    made.reserve(static_cast<size_t>(n) * width);
    const auto cell = [&](int r, int c) -> const QString & {
        const Row &row = m_rows[static_cast<size_t>(r)];
        if (row.fromSource(c)) return made.emplace_back(cellText(row, c));
        return c < row.cells.size() ? row.cells.at(c) : none;
    };
    std::vector<int> order(static_cast<size_t>(n));
    if (width == 1) {
        // One key column (the usual case): the keys sort with their rows.
        struct Item {
            SortKey key;
            int row;
        };
        std::vector<Item> items;
        items.reserve(static_cast<size_t>(n));
        const int c = keyColumns.front();
        for (int r = first; r <= last; ++r) items.push_back({KeyOf(cell(r, c), setting, user), r});
        if (progress) progress(0.3);
        std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
            const int r = CompareKeys(a.key, b.key, setting);
            return down ? r > 0 : r < 0;
        });
        for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = items[static_cast<size_t>(i)].row;
    } else {
        std::vector<SortKey> keys;
        keys.reserve(static_cast<size_t>(n) * width);
        for (int r = first; r <= last; ++r)
            for (int c : keyColumns) keys.push_back(KeyOf(cell(r, c), setting, user));
        if (progress) progress(0.3);
        std::iota(order.begin(), order.end(), first);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const SortKey *ka = &keys[static_cast<size_t>(a - first) * width];
            const SortKey *kb = &keys[static_cast<size_t>(b - first) * width];
            for (size_t i = 0; i < width; ++i) {
                const int r = CompareKeys(ka[i], kb[i], setting);
                if (r != 0) return down ? r > 0 : r < 0;
            }
            return false;
        });
    }
    if (std::is_sorted(order.begin(), order.end())) return true;
    if (progress) progress(0.7);

    const bool silent = quiet();
    if (!silent) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int r = 0; r < first; ++r) sorted.push_back(std::move(m_rows[static_cast<size_t>(r)]));
    for (int from : order) sorted.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    for (int r = last + 1; r < gridRows(); ++r) sorted.push_back(std::move(m_rows[static_cast<size_t>(r)]));
    m_rows.swap(sorted);
    if (!silent) {
        // Persistent indexes follow their rows: old grid row order[i] is now first + i.
        std::vector<int> newPlace(static_cast<size_t>(n));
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
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    return true;
}

void GridModel::setDeferred(bool deferred)
{
    if (deferred == m_deferred) return;
    m_deferred = deferred;
    if (!deferred && m_pending) {
        m_pending = false;
        showDeferred();
    }
}

} // namespace Platform
