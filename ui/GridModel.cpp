#include "ui/GridModel.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

namespace Platform {

namespace {

// The old colour values: red + 256 * green + 65536 * blue.
QColor ColorOfValue(qint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// A key cell read as a number, under the user's format or the plain one.
struct NumberReader {
    QLocale user;
    QChar minus = user.negativeSign().front();
    QChar point = user.decimalPoint().front();

    bool operator()(QStringView text, double &value) const
    {
        // Most texts are plainly no number: no need to ask the locales.
        qsizetype i = 0;
        while (i < text.size() && text[i].isSpace()) ++i;
        if (i == text.size()) return false;
        const QChar first = text[i];
        if (!first.isDigit() && first != u'+' && first != u'-' && first != u'.' && first != u','
            && first != QChar(0x2212) && first != minus && first != point)
            return false;
        const QStringView t = text.trimmed();
        static const QLocale c = QLocale::c();
        bool ok = false;
        value = user.toDouble(t, &ok);
        if (!ok) value = c.toDouble(t, &ok);
        // Not a number to order by: it would compare neither before nor after any other.
        return ok && !std::isnan(value);
    }
};

int Compare(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// An ASCII letter in lower case; any other character as it is.
constexpr char16_t FoldedAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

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
            p = FoldedAscii(p);
            q = FoldedAscii(q);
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

SortKey KeyOf(QStringView text, int setting, const NumberReader &numberOf)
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

// What a key starts with, made so that comparing two of them as whole
// numbers mostly decides the order without reaching the texts: a number's
// bits in the order of its value; a text's first eight characters, one byte
// each (folded to lower case where case is not told apart), a character
// beyond ASCII as NotAscii.
constexpr quint8 NotAscii = 0xFF;

quint64 NumberPrefix(double number)
{
    if (number == 0) number = 0; // -0 orders as 0
    const auto bits = std::bit_cast<quint64>(number);
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

quint64 TextPrefix(QStringView text, bool fold)
{
    quint64 prefix = 0;
    const qsizetype n = std::min<qsizetype>(text.size(), 8);
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = text[i].unicode();
        if (c >= 128)
            c = NotAscii;
        else if (fold)
            c = FoldedAscii(c);
        prefix |= quint64(c) << (56 - 8 * i);
    }
    return prefix;
}

bool HasNotAscii(quint64 prefix)
{
    const quint64 y = ~prefix; // a byte NotAscii in the prefix is zero here
    return ((y - 0x0101010101010101ULL) & ~y & 0x8080808080808080ULL) != 0;
}

// Whether two different text prefixes order their texts as the texts would
// compare: not when a character beyond ASCII comes at or before the first
// byte where they differ (two such characters read the same here, and Qt's
// comparison orders them).
bool TextPrefixesDecide(quint64 a, quint64 b)
{
    const int upTo = 8 * (std::countl_zero(a ^ b) / 8 + 1); // bits from the top up to that byte
    const quint64 mask = upTo >= 64 ? ~quint64(0) : ~(~quint64(0) >> upTo);
    return !HasNotAscii(a & mask) && !HasNotAscii(b & mask);
}

// A key cell's text, kept in a buffer of texts (see GridModel::SortKeys),
// with its number once read and the prefix, folded to lower case, of what
// follows the start all the kept texts have alike.
struct KeptKey {
    qsizetype at = 0;
    quint32 size = 0;
    bool numeric = false;
    double number = 0;
    quint64 folded = 0;
};

// Puts kept keys in the order of a sort setting, equal keys in the order
// they come. Keys are told apart by their prefixes, eight characters at a
// time, in passes over their bytes; only keys whose prefixes cannot tell
// them apart are compared as texts.
class KeyOrder {
public:
    // `common`: the characters every text starts with alike (without case),
    // which the folded prefixes leave out.
    KeyOrder(const char16_t *chars, const std::vector<KeptKey> &keys, qsizetype common, int setting)
        : m_chars(chars),
          m_keys(keys),
          m_setting(setting),
          m_down(Descending(setting)),
          m_fold(setting != GridModel::StringAscending && setting != GridModel::StringDescending),
          m_common(m_fold ? common : 0)
    {
    }

    // The keys' places, in their new order.
    std::vector<quint32> order()
    {
        const size_t n = m_keys.size();
        const bool byNumber = m_setting == GridModel::NumericAscending || m_setting == GridModel::NumericDescending;
        const bool generic = m_setting == GridModel::GenericAscending || m_setting == GridModel::GenericDescending;
        std::vector<Item> items(n);
        for (size_t i = 0; i < n; ++i) {
            const KeptKey &k = m_keys[i];
            Item &item = items[i];
            item.index = static_cast<quint32>(i);
            // Numbers rank before texts in the generic order; the other
            // settings rank every key alike.
            if (byNumber || (generic && k.numeric)) {
                item.prefix = NumberPrefix(k.number);
                item.rank = 0;
            } else {
                item.prefix = m_fold ? k.folded : TextPrefix(text(item.index), false);
                item.rank = 1;
            }
        }
        m_spare.resize(n);
        sortRun(items.data(), items.data() + n, m_common);
        std::vector<quint32> places(n);
        for (size_t i = 0; i < n; ++i) places[i] = items[i].index;
        return places;
    }

private:
    struct Item {
        quint64 prefix; // the number, or the text's eight characters from an offset on
        quint32 index;  // the key's place before the sort
        quint32 rank;
    };
    // Runs shorter than this are sorted by comparing.
    static constexpr ptrdiff_t ShortRun = 48;

    QStringView text(quint32 index) const
    {
        const KeptKey &k = m_keys[index];
        return QStringView(m_chars + k.at, k.size);
    }

    bool before(const Item &a, const Item &b) const
    {
        int c;
        if (a.rank != b.rank) {
            c = a.rank < b.rank ? -1 : 1;
        } else if (a.prefix != b.prefix && (a.rank == 0 || TextPrefixesDecide(a.prefix, b.prefix))) {
            c = a.prefix < b.prefix ? -1 : 1;
        } else if (a.rank == 0) {
            c = 0; // the same number
        } else {
            const KeptKey &x = m_keys[a.index], &y = m_keys[b.index];
            c = CompareKeys({text(a.index), x.number, x.numeric}, {text(b.index), y.number, y.numeric}, m_setting);
        }
        if (c != 0) return m_down ? c > 0 : c < 0;
        return a.index < b.index;
    }

    void compareSort(Item *first, Item *last) const
    {
        std::sort(first, last, [this](const Item &a, const Item &b) { return before(a, b); });
    }

    // Items first..last: texts equal in their first `offset` characters
    // (folded where case is not told apart), in the order of their places,
    // their prefixes those of the characters from there on.
    void sortRun(Item *first, Item *last, qsizetype offset)
    {
        if (last - first < ShortRun) return compareSort(first, last);
        for (const Item *i = first; i != last; ++i)
            if (i->rank != 0 && HasNotAscii(i->prefix)) return compareSort(first, last);
        radix(first, last);
        // Texts with equal prefixes that go on are told apart by their next
        // eight characters; texts that end here (equal but for case or a
        // NUL character) are compared.
        const qsizetype done = offset + 8;
        for (Item *run = first; run != last;) {
            Item *end = run + 1;
            while (end != last && end->prefix == run->prefix && end->rank == run->rank) ++end;
            if (end - run > 1 && run->rank != 0) {
                bool longer = false;
                for (const Item *i = run; i != end && !longer; ++i) longer = m_keys[i->index].size > done;
                if (longer) {
                    for (Item *i = run; i != end; ++i) {
                        const QStringView t = text(i->index);
                        i->prefix = TextPrefix(t.sliced(std::min(done, t.size())), m_fold);
                    }
                    sortRun(run, end, done);
                } else {
                    compareSort(run, end);
                }
            }
            run = end;
        }
    }

    // A stable sort by rank and prefix, a byte at a time from the last;
    // bytes alike in every item take no pass.
    void radix(Item *first, Item *last)
    {
        const size_t n = static_cast<size_t>(last - first);
        const quint8 flip = m_down ? 0xFF : 0;
        const auto byteOf = [flip](const Item &item, int pass) -> quint8 {
            return (pass < 8 ? quint8(item.prefix >> (8 * pass)) : quint8(item.rank)) ^ flip;
        };
        std::array<std::array<size_t, 256>, 9> counts{};
        for (const Item *i = first; i != last; ++i)
            for (int pass = 0; pass < 9; ++pass) ++counts[static_cast<size_t>(pass)][byteOf(*i, pass)];
        Item *from = first, *to = m_spare.data();
        for (int pass = 0; pass < 9; ++pass) {
            std::array<size_t, 256> &count = counts[static_cast<size_t>(pass)];
            if (count[byteOf(*first, pass)] == n) continue;
            size_t at = 0;
            for (size_t &c : count) at += std::exchange(c, at);
            for (const Item *i = from; i != from + n; ++i) to[count[byteOf(*i, pass)]++] = *i;
            std::swap(from, to);
        }
        if (from != first) std::copy(from, from + n, first);
    }

    const char16_t *m_chars;
    const std::vector<KeptKey> &m_keys;
    const int m_setting;
    const bool m_down, m_fold;
    const qsizetype m_common;
    std::vector<Item> m_spare;
};

} // namespace

// The texts of one key column of rows first..last, in the rows' order, one
// after another in one buffer: sorting compares them without reaching into
// the rows, and sorting the same rows again reads no cell at all. Numbers are
// read from them once a setting orders by number.
struct GridModel::SortKeys {
    using Key = KeptKey;
    int col = -1, first = 0, last = -1;
    std::vector<char16_t> chars;
    std::vector<Key> keys;
    qsizetype common = 0; // characters every text starts with alike, without case (ASCII only)
    bool numbersRead = false;
    QLocale numbersOf; // the format the numbers were read in

    QStringView text(const Key &k) const { return QStringView(chars.data() + k.at, k.size); }

    // How many characters every text starts with alike, case aside: ASCII
    // ones only, as the prefixes tell those apart.
    qsizetype commonStart() const
    {
        if (keys.empty()) return 0;
        const QStringView start = text(keys.front());
        qsizetype common = 0;
        while (common < start.size() && start[common].unicode() < 128) ++common;
        for (const Key &k : keys) {
            const QStringView t = text(k);
            const qsizetype n = std::min(common, t.size());
            qsizetype i = 0;
            while (i < n && FoldedAscii(t[i].unicode()) == FoldedAscii(start[i].unicode())) ++i;
            common = i;
            if (common == 0) break;
        }
        return common;
    }
};

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) { m_rows.resize(1); }

GridModel::~GridModel() = default;

void GridModel::textsChanged() { m_sortKeys.reset(); }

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

QString GridModel::sortText(const Row &r, int col) const
{
    if (r.fromSource(col)) return m_sources[static_cast<size_t>(r.source)]->sortText(r.sourceRow, col);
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
    m_renewing = true;
    if (gridRows() == m_shownRows) {
        // As many rows as the view knows (a list loaded again): their cells
        // are told as changed, the rows staying where the view has them.
        if (m_shownRows > 1 && m_cols > 0) emit dataChanged(index(0, 0), index(m_shownRows - 2, m_cols - 1));
    } else {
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
    }
    if (m_headerChanged && m_cols > 0) emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    m_renewing = false;
    emit rowsRenewed();
}

bool GridModel::setText(int row, int col, const QString &text)
{
    if (!validCell(row, col)) return false;
    Row &r = m_rows[static_cast<size_t>(row)];
    if (cellText(r, col) == text) return true;
    const bool silent = quiet();
    if (row > 0) textsChanged();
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
            textsChanged();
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
    textsChanged();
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
    textsChanged();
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
    textsChanged();
    if (!silent) beginInsertRows({}, index - 1, index - 1);
    m_rows.insert(m_rows.begin() + index, std::move(r));
    if (!silent) endInsertRows();
    return true;
}

bool GridModel::removeGridRow(int index)
{
    if (index < 1 || index >= gridRows()) return false;
    const bool silent = quiet();
    textsChanged();
    if (!silent) beginRemoveRows({}, index - 1, index - 1);
    m_rows.erase(m_rows.begin() + index);
    dropUnusedSources();
    if (!silent) endRemoveRows();
    return true;
}

void GridModel::setRowsData(std::vector<QStringList> &&rows)
{
    const bool silent = quiet();
    textsChanged();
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
    textsChanged();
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
    textsChanged();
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
    textsChanged();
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
    if (keyColumns.size() == 1) return sortByOneColumn(first, last, keyColumns.front(), setting, progress);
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
        if (row.fromSource(c)) return made.emplace_back(sortText(row, c));
        return c < row.cells.size() ? row.cells.at(c) : none;
    };
    std::vector<SortKey> keys;
    keys.reserve(static_cast<size_t>(n) * width);
    for (int r = first; r <= last; ++r)
        for (int c : keyColumns) keys.push_back(KeyOf(cell(r, c), setting, user));
    if (progress) progress(0.3);
    std::vector<int> order(static_cast<size_t>(n));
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
    if (std::is_sorted(order.begin(), order.end())) return true;
    if (progress) progress(0.7);
    textsChanged();
    moveRows(first, last, order);
    return true;
}

bool GridModel::sortByOneColumn(int first, int last, int col, int setting, const Progress &progress)
{
    const int n = last - first + 1;
    if (!m_sortKeys || m_sortKeys->col != col || m_sortKeys->first != first || m_sortKeys->last != last) {
        auto read = std::make_unique<SortKeys>();
        read->col = col;
        read->first = first;
        read->last = last;
        read->keys.resize(static_cast<size_t>(n));
        read->chars.reserve(static_cast<size_t>(n) * 16);
        QString made;
        for (int r = first; r <= last; ++r) {
            const Row &row = m_rows[static_cast<size_t>(r)];
            QStringView text;
            if (row.fromSource(col)) {
                made = sortText(row, col);
                text = made;
            } else if (col < row.cells.size()) {
                text = row.cells.at(col);
            }
            SortKeys::Key &k = read->keys[static_cast<size_t>(r - first)];
            k.at = static_cast<qsizetype>(read->chars.size());
            k.size = static_cast<quint32>(text.size());
            read->chars.insert(read->chars.end(), text.utf16(), text.utf16() + text.size());
        }
        read->common = read->commonStart();
        for (SortKeys::Key &k : read->keys) k.folded = TextPrefix(read->text(k).sliced(read->common), true);
        m_sortKeys = std::move(read);
    }
    SortKeys &kept = *m_sortKeys;
    if (setting <= NumericDescending && (!kept.numbersRead || kept.numbersOf != QLocale())) {
        const NumberReader numberOf;
        for (SortKeys::Key &k : kept.keys) {
            k.numeric = numberOf(kept.text(k), k.number);
            if (!k.numeric) k.number = 0;
        }
        kept.numbersRead = true;
        kept.numbersOf = numberOf.user;
    }
    if (progress) progress(0.3);

    const std::vector<quint32> places = KeyOrder(kept.chars.data(), kept.keys, kept.common, setting).order();
    std::vector<int> order(static_cast<size_t>(n));
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        const quint32 from = places[static_cast<size_t>(i)];
        order[static_cast<size_t>(i)] = first + static_cast<int>(from);
        moved = moved || from != static_cast<quint32>(i);
    }
    if (!moved) return true;
    if (progress) progress(0.7);
    // The kept keys go with their rows.
    std::vector<SortKeys::Key> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = kept.keys[places[static_cast<size_t>(i)]];
    kept.keys.swap(keys);
    moveRows(first, last, order);
    return true;
}

void GridModel::moveRows(int first, int last, const std::vector<int> &order)
{
    const bool silent = quiet();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int r = 0; r < first; ++r) sorted.push_back(std::move(m_rows[static_cast<size_t>(r)]));
    for (int from : order) sorted.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    for (int r = last + 1; r < gridRows(); ++r) sorted.push_back(std::move(m_rows[static_cast<size_t>(r)]));
    m_rows.swap(sorted);
    if (!silent && m_cols > 0) emit dataChanged(index(first - 1, 0), index(last - 1, m_cols - 1));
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
