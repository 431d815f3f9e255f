/*
 * Fills grids from database queries: whole lists, single rows, single columns, and the captions of
 * numbered constants. The list loaders share LoadRows, which runs the query, moves the result into
 * a ResultCells object and hands that to the grid, so cell texts are made when the grid asks for
 * them. The loaders for rows and columns instead write finished texts into cells that exist
 * already. Captions reach a list either through ResultCells, through SQL expressions, or
 * afterwards by replacing a column's texts, and these ways are meant to agree. Functions that
 * reload a list must read the selected key before LoadRows empties the grid.
 */
#include "fillers/GridLoaders.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/DayTexts.h"
#include "core/Numbers.h"
#include "common/ValueChecks.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/FieldText.h"
#include "database/SqlLiterals.h"
#include "platform/DbConnection.h"
#include "ui/FlexGrid.h"

#include <QHash>
#include <QSet>
#include <QLocale>
#include <QMetaObject>
#include <QVariant>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace MivoDataBase {

namespace {

// The moment shown for a null or unreadable date. It is at midnight, so its stored form is just
// "1753-01-01".
const QDateTime &NullDate()
{
    static const QDateTime date(QDate(1753, 1, 1), QTime(0, 0, 0));
    return date;
}

// The texts of date cells. A day's text in the user's form is looked up
// once per load (the locale's text of a day costs more than the rest of a
// cell, and a list holds few distinct days); the stored form is written
// digit by digit.
class DateCells {
public:
    // The flag holds for the life of the object: true gives the user's date form, false the stored
    // form.
    explicit DateCells(bool localDates) : m_local(localDates) {}

    bool local() const { return m_local; }

    // The stored form, yyyy-mm-dd with the time unless midnight: its texts
    // order as the moments do.
    static QString stored(const QDateTime &date)
    {
        const QTime time = date.time();
        const int year = date.date().year();
        // Years outside 1000 to 9999 do not fit the fixed width of four digits that the cut to ten
        // characters below relies on, so Qt formats them.
        if (year < 1000 || year > 9999) {
            const QString day = date.date().toString(QStringLiteral("yyyy-MM-dd"));
            if (time == QTime(0, 0, 0)) return day;
            return day + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
        }
        QString text = Db::dateTimeToDbText(date);
        // The first ten characters are the day: "2027-01-05 00:00:00" becomes "2027-01-05". The
        // whole time is compared, so half a second past midnight keeps its time part, unlike in
        // text().
        if (time == QTime(0, 0, 0)) text.truncate(10);
        return text;
    }

    // Takes the day from the cache and adds the time by hand, so the locale is asked once for each
    // distinct day. Not const, because the cache grows.
    QString text(const QDateTime &date)
    {
        if (!m_local) return stored(date);
        const QTime time = date.time();
        // As MivoCommon::FormatDateTimeText: the day, and the time unless it
        // shows as midnight.
        const qint64 key = date.date().toJulianDay();
        auto day = m_days.constFind(key);
        if (day == m_days.cend()) day = m_days.insert(key, m_locale.toString(date.date(), m_format));
        // Milliseconds are ignored: 00:00:00.500 would show as midnight, so only the day is given.
        if (time.hour() == 0 && time.minute() == 0 && time.second() == 0) return *day;
        const int parts[3] = {time.hour(), time.minute(), time.second()};
        QString text = *day;
        // Nine more characters: a blank and the eight of HH:mm:ss.
        text.reserve(text.size() + 9);
        for (int i = 0; i < 3; ++i) {
            text += i == 0 ? u' ' : u':';
            // Tens and units are written separately, which keeps the leading zero: 7 gives "07".
            text += QChar(u'0' + parts[i] / 10);
            text += QChar(u'0' + parts[i] % 10);
        }
        return text;
    }

private:
    bool m_local;
    QLocale m_locale;
    // Read once when the object is made, so the cached days cannot mix two formats if the setting
    // changes later.
    const QString m_format = MivoCommon::ShortDateFormat();
    // The key is the Julian day number, so moments of the same day share one entry.
    QHash<qint64, QString> m_days;
};

// The moment of a date value; a null or unreadable one is the null date.
QDateTime DateValue(const QVariant &value)
{
    // Two checks are needed: a null value never reaches the conversion, and a value that is not
    // null may still convert to an invalid date.
    QDateTime date = value.isNull() || !value.isValid() ? NullDate() : value.toDateTime();
    return date.isValid() ? date : NullDate();
}

// The text of one value of a column.
QString ValueText(const QVariant &value, int type, bool isDate, DateCells &dates, QChar decimalSeparator = QChar())
{
    // The date test comes first because dates have their own cache and null date; other types go
    // through the general field formatting, with the given decimal separator.
    if (isDate) return dates.text(DateValue(value));
    return FieldValueText(type, value, QString(), decimalSeparator);
}

// The whole numbers of a group's constants (of the range a column of whole
// numbers holds) with their first captions, in number order; none when the
// group cannot be read.
std::vector<std::pair<qint64, QString>> GroupCaptions(const QString &group)
{
    std::vector<std::pair<qint64, QString>> captions;
    Db::Recordset rs;
    // A failed read and a result that is not open both give the empty list, which the callers take
    // as "no captions" and show empty texts for.
    if (!GetDBObjects(SystemIndex, {QStringLiteral("MivoControl"), QStringLiteral("MivoConstant")},
                      ConstantGroupSQL(group, false), MivoCommon::EmptyDate(), ViewAtDate, rs)
        || !rs.isOpen())
        return captions;
    const int numberField = rs.fieldIndex(QStringLiteral("ConstantNumber"));
    const int captionField = rs.fieldIndex(QStringLiteral("Caption"));
    QSet<qint64> seen;
    for (int r = 0; r < rs.rawRowCount(); ++r) {
        bool ok = false;
        const double value = rs.rawValue(r, numberField).toDouble(&ok);
        // Numbers with a fraction, such as 2.5, and those beyond 32 bits are left out. The check
        // has to come before the cast, as a double out of range cannot be cast to an integer
        // reliably.
        if (!ok || value != std::trunc(value) || value < std::numeric_limits<qint32>::min()
            || value > std::numeric_limits<qint32>::max())
            continue;
        const qint64 number = static_cast<qint64>(value);
        // The first row of a number wins; later captions for the same number are dropped.
        if (seen.contains(number)) continue;
        seen.insert(number);
        // Raw rows count from 0 and positions from 1, so raw row r is position r + 1. Without the
        // move, field() would read the caption of another row.
        rs.setAbsolutePosition(r + 1);
        captions.emplace_back(number, GetFieldValue(rs.field(captionField), QString()));
    }
    return captions;
}

// The captions of one caption column's values, as the expression of
// ConstantCaptionsSql gives them.
class ValueCaptions {
public:
    ValueCaptions(std::vector<std::pair<qint64, QString>> captions, bool numbers)
        : m_captions(std::move(captions)), m_numbers(numbers)
    {
        // A flag column needs just two captions, -1 for true and 0 for false, so they are looked
        // up once here and not for each cell.
        if (m_numbers || m_captions.empty()) return;
        m_true = captionOf(-1);
        m_false = captionOf(0);
    }
    QString text(const QVariant &value) const
    {
        // Without captions the SQL expression is the constant '', so the text is empty whatever
        // the value.
        if (m_captions.empty()) return QString();
        const bool null = value.isNull() || !value.isValid();
        if (!m_numbers) {
            // CASE WHEN value: a null and a false (zero) value are not true.
            if (null) return m_false;
            // Any number but zero is true: 2 takes the caption of -1, just as -1 does.
            const bool truth = value.metaType().id() == QMetaType::Bool ? value.toBool() : value.toDouble() != 0;
            return truth ? m_true : m_false;
        }
        // CASE COALESCE(value, 0) WHEN number …: compared as numbers.
        if (null) return captionOf(0);
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Such a value equals none of the group's whole numbers. For example, 1.5 gives an empty
        // text and is not cut down to the caption of 1.
        if (!ok || number != std::trunc(number) || number < std::numeric_limits<qint32>::min()
            || number > std::numeric_limits<qint32>::max())
            return QString();
        return captionOf(static_cast<qint64>(number));
    }

private:
    QString captionOf(qint64 number) const
    {
        // A plain search from the front; a number without a caption gives an empty text.
        for (const auto &[n, caption] : m_captions)
            if (n == number) return caption;
        return QString();
    }
    std::vector<std::pair<qint64, QString>> m_captions;
    bool m_numbers;
    // Filled for flag columns only; with numbers they stay empty.
    QString m_true, m_false;
};

// The cells of a loaded result kept as the query's values: the grid asks
// for a cell's text only when it reads the cell, and gets the text a load
// into texts would have written (the decimal separator and the user's date
// form as they were at the load).
class ResultCells : public Platform::GridModel::RowSource {
public:
    // Takes over the recordset and works out type, date flag and captions for each column once, so
    // reading a cell needs no further look at the column's description. Date form and decimal
    // separator are fixed here, because cells may be read long after the load.
    ResultCells(Db::Recordset &&rs, bool localDates, const std::vector<CaptionColumn> &captions)
        : m_rs(std::move(rs)), m_dates(localDates), m_decimalSeparator(MivoCommon::DecimalSeparator())
    {
        const int fields = m_rs.fieldCount();
        m_types.resize(static_cast<size_t>(fields));
        m_isDate.resize(static_cast<size_t>(fields));
        // The mark -1 stands for a column without captions.
        m_captionsOf.resize(static_cast<size_t>(fields), -1);
        for (int c = 0; c < fields; ++c) {
            m_types[c] = m_rs.column(c).type;
            m_isDate[c] = Db::isDateType(m_types[c]);
        }
        // Each group is read once, however many columns show it.
        QHash<QString, std::vector<std::pair<qint64, QString>>> groups;
        for (const CaptionColumn &column : captions) {
            // A caption column outside the result is passed over, since the tables have room only
            // for the result's own fields.
            if (column.column < 0 || column.column >= fields) continue;
            auto group = groups.find(column.group);
            // An empty answer is kept as well, so a group that could not be read is not asked for
            // again by the next column.
            if (group == groups.end()) group = groups.insert(column.group, GroupCaptions(column.group));
            // The size before the append is the index the new entry gets. If a column is named
            // twice, the later entry counts.
            m_captionsOf[static_cast<size_t>(column.column)] = static_cast<int>(m_captions.size());
            m_captions.emplace_back(*group, column.numbers);
        }
    }
    int columnCount() const override { return m_rs.fieldCount(); }
    const Db::Recordset &result() const { return m_rs; }
    // There is no range check: the column must be one of the result's fields.
    bool isCaption(int col) const { return m_captionsOf[static_cast<size_t>(col)] >= 0; }
    QString text(int row, int col) const override
    {
        // Captions go first: the column's own type no longer matters once its value is replaced by
        // a caption.
        if (const int captions = m_captionsOf[static_cast<size_t>(col)]; captions >= 0)
            return m_captions[static_cast<size_t>(captions)].text(m_rs.rawValue(row, col));
        return ValueText(m_rs.rawValue(row, col), m_types[col], m_isDate[col], m_dates, m_decimalSeparator);
    }
    // A date shown in the user's form ("05.01.27" before "15.12.26") sorts
    // by its stored form, made without the locale.
    QString sortText(int row, int col) const override
    {
        // Only a date in the user's form needs another text for sorting. A caption column sorts by
        // its caption, and a date in the stored form already sorts rightly.
        if (m_isDate[col] && m_dates.local() && m_captionsOf[static_cast<size_t>(col)] < 0)
            return DateCells::stored(DateValue(m_rs.rawValue(row, col)));
        return text(row, col);
    }

private:
    Db::Recordset m_rs; // unfiltered: its rows are read in place
    std::vector<int> m_types;
    std::vector<char> m_isDate;
    std::vector<int> m_captionsOf; // per column: its captions in m_captions, -1 for none
    std::vector<ValueCaptions> m_captions;
    // Mutable because text() is const for the grid but still adds new days to the cache.
    mutable DateCells m_dates; // the day texts made so far
    QChar m_decimalSeparator;
};

// One cell of the current record; onlyAdDate: only adDate counts as a date.
QString CellText(const Db::Recordset &rs, int col, bool localDates, bool onlyAdDate)
{
    // Used for single rows, where a date cache would gain little, so each call makes its own. With
    // onlyAdDate, the other date types go through the general field formatting instead of the date
    // form.
    const Db::Column &column = rs.column(col);
    const bool isDate = onlyAdDate ? column.type == Db::adDate : Db::isDateType(column.type);
    DateCells dates(localDates);
    return ValueText(rs.value(col), column.type, isDate, dates);
}

// The unformatted text of a field (for the key comparison).
QString RawText(const Db::Recordset &rs, int row, int col)
{
    return FieldValueText(rs.column(col).type, rs.rawValue(row, col), QString());
}

// Which rows of a result have the key in one column, compared with the
// text the row would show there (column 0) or its unformatted text. A
// whole number in a column of neither dates nor flags reads as its digits
// in both, so it is compared as a number with a key that is such a text;
// any other value's text is made and compared.
class RowsOfKey {
public:
    // Keeps references to the cells and the key, so both must outlive this object. Whatever does
    // not depend on the row is worked out here once.
    RowsOfKey(const ResultCells &cells, int column, const QString &key)
        : m_cells(cells), m_column(column), m_key(key), m_type(cells.result().column(column).type)
    {
        bool isNumber = false;
        m_number = key.toLongLong(&isNumber);
        // The key must read the same after a round trip. "7" does, but "007" gives 7 and then "7",
        // so it is no number key and cannot match a cell that shows 7.
        m_numberKey = isNumber && QString::number(m_number) == key;
        // Flags, dates and captions show something other than the digits of their value, so for
        // them the texts have to be compared.
        m_numbersByValue = m_type != Db::adBoolean && !Db::isDateType(m_type) && !cells.isCaption(column);
    }
    bool matches(int row) const
    {
        const QVariant &value = m_cells.result().rawValue(row, m_column);
        if (m_numbersByValue) {
            const int id = value.metaType().id();
            // The type is known at this point, so the number is read in place without a conversion
            // or a text. A key that is not a number in plain digits can match no whole number.
            if (id == QMetaType::LongLong)
                return m_numberKey && *static_cast<const qlonglong *>(value.constData()) == m_number;
            if (id == QMetaType::Int) return m_numberKey && *static_cast<const int *>(value.constData()) == m_number;
        }
        // Reached by the other value types, such as texts, nulls and fractions, and by flag, date
        // and caption columns.
        const QString text = m_column == 0 || m_cells.isCaption(m_column) ? m_cells.text(row, m_column)
                                                                          : RawText(m_cells.result(), row, m_column);
        return text == m_key;
    }

private:
    const ResultCells &m_cells;
    int m_column;
    const QString &m_key;
    int m_type;
    qlonglong m_number = 0;
    bool m_numberKey = false, m_numbersByValue = false;
};

// Reads a date back from a cell whichever form the cell was written in. The stored forms are tried
// first, then the user's short form, then the locale's short form with and without a time. An
// empty or unreadable text gives an invalid date, which callers must check.
QDateTime CellDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime d = QDateTime::fromString(t, format);
        if (d.isValid()) return d;
    }
    if (const QDateTime shown = MivoCommon::ReadShortDateText(t); shown.isValid()) return shown;
    const QLocale locale;
    for (const QString &format : {locale.dateFormat(QLocale::ShortFormat) + QStringLiteral(" HH:mm:ss"),
                                  locale.dateFormat(QLocale::ShortFormat)}) {
        const QDateTime d = locale.toDateTime(t, format);
        if (d.isValid()) return d;
    }
    return {};
}

// True for a text that fits a 32-bit integer, with blanks around it allowed. An empty text is not
// a number, so an unset column in a plan is caught here.
bool IsWholeNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// Shows the grid again whatever happens on the way out. A grid whose
// drawing the caller has turned off is left shown: nothing is drawn anyway.
class HiddenWhileLoading {
public:
    // Does nothing to the grid yet. Hiding waits for hide(), so a load that finds no rows or fails
    // leaves the grid in sight without a flicker.
    explicit HiddenWhileLoading(FlexGrid &grid) : m_grid(grid) {}
    void hide()
    {
        if (m_hidden) return;
        m_hidden = true;
        // Remembers whether the caller has drawing on, since only then does this object hide the
        // grid and show it again.
        m_shownAgain = m_grid.Redraw();
        if (m_shownAgain) m_grid.SetVisible(false);
        m_grid.beginBulkLoad();
    }
    // Ends the bulk load before the grid is shown, so the grid appears in its finished state.
    // Without an earlier hide() there is nothing to undo.
    ~HiddenWhileLoading()
    {
        if (!m_hidden) return;
        m_grid.endBulkLoad();
        if (m_shownAgain) m_grid.SetVisible(true);
    }

private:
    FlexGrid &m_grid;
    bool m_hidden = false, m_shownAgain = false;
};

// The progress display and the span of per cent this load may use, so that several loads can share
// one bar. Without a caption both methods do nothing.
struct ProgressTarget {
    LoadProgress *caption = nullptr;
    int start = 0, end = 0;
    void percent(double value) const
    {
        if (caption) caption->UpdateStatusInPercent(value);
    }
    void visible(bool shown) const
    {
        if (caption) caption->setProgressVisible(shown);
    }
};

// The shared body of LoadDBFlex and LoadDBFlexProgress.
qint32 LoadRows(FlexGrid &grid, int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                bool clear, bool localDates, int viewMode, int keyColumn, const QString &key,
                const ProgressTarget *progress, const QVariantList &params = {},
                const std::vector<CaptionColumn> &captions = {})
{
    // Keeps the header row only. This comes before the query, so a failed query or an empty result
    // also leaves a cleared grid.
    if (clear) grid.SetRows(1);
    if (progress) {
        progress->visible(true);
        progress->percent(progress->start);
    }
    // The answers are -1 for a failure, 0 for no rows and otherwise the number of rows added.
    qint32 answer = -1;
    // Stands outside the try, so the grid comes back on every way out, the one through the catch
    // included.
    HiddenWhileLoading hidden(grid);
    try {
        Db::Recordset rs;
        if (!GetDBObjects(index, tables, sql, date, viewMode, rs, params) || !rs.isOpen()) {
            if (progress) progress->visible(false);
            return -1;
        }
        const int count = rs.recordCount();
        if (count == 0) {
            if (progress) {
                progress->percent(0);
                progress->visible(false);
            }
            return 0;
        }
        // From here on there are rows to add, so the grid is hidden now and not earlier.
        hidden.hide();
        const int fields = rs.fieldCount();
        // A key column outside the result or an empty key means that no row is looked for.
        const bool keyed = keyColumn >= 0 && keyColumn < fields && !key.isEmpty();
        int selectRow = 0;
        // Taken before the rows are added: row r of the result will be grid row firstRow + r. In a
        // cleared grid that is 1 + r.
        const int firstRow = grid.Rows();
        int shown = progress ? progress->start : 0;
        // A fresh result has no filter, so its rows are read in place. The
        // grid keeps the values and makes the texts of the cells it reads.
        auto cells = std::make_shared<const ResultCells>(std::move(rs), localDates, captions);
        // This must happen while the cells are still held here, because they are moved into the
        // grid further down.
        if (keyed) {
            // The key as the grid shows it (column 0) or unformatted; the
            // last row that has it.
            const RowsOfKey rowsOfKey(*cells, keyColumn, key);
            // Searching from the end finds the last match first. With firstRow 1 and matches at r
            // = 1 and r = 3, the selected row is 4.
            for (int r = count - 1; r >= 0; --r) {
                if (!rowsOfKey.matches(r)) continue;
                selectRow = firstRow + r;
                break;
            }
        }
        for (int n = 1; progress && progress->caption && n <= count; ++n) {
            // Drawn only when the whole per cent changes.
            const double span = static_cast<double>(progress->end - progress->start) * n / count;
            // For 0 to 100 and three rows the steps are 33, 67 and 100. With 200 rows the first
            // step is 0.5, which rounds to the even 0 and draws nothing.
            const int percent = progress->start + static_cast<int>(std::nearbyint(span));
            if (percent != shown) progress->percent(shown = percent);
        }
        // Adds all rows in one call, starting at row 0 of the source. The cells have been moved
        // away after this and must not be used again here.
        grid.appendSourceRows(std::move(cells), 0, count);
        answer = count;
        // Zero means that no row matched, as row 0 is the header. The selection then runs from
        // column 0 to the last one, so the whole row is marked.
        if (selectRow > 0 && selectRow < grid.Rows()) {
            grid.SetRow(selectRow);
            grid.SetRowSel(selectRow);
            grid.SetCol(0);
            grid.SetColSel(grid.Cols() - 1);
        }
        if (progress) {
            progress->percent(progress->end);
            progress->visible(false);
        }
        return answer;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRows"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                false);
        if (progress) progress->visible(false);
        return -1;
    }
}

// The key of the selected row, to select it again after a reload; without
// one (no rows, no key column) the key column becomes -1.
QString SelectedKey(const FlexGrid &grid, int &keyColumn)
{
    // The key is taken as the grid shows it. RowsOfKey later compares it with the shown text in
    // column 0 and the unformatted text elsewhere. The column is changed in the caller's variable,
    // which then goes to LoadRows and turns the search off when there is no key.
    if (grid.Rows() > 1 && keyColumn >= 0 && grid.Row() >= 1) return grid.TextMatrix(grid.Row(), keyColumn);
    keyColumn = -1;
    return QString();
}

} // namespace

qint32 LoadDBFlex(FlexGrid &grid, int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                  bool clear, bool localDates, int viewMode, int keyColumn, const QString &key)
{
    // The key comes from the caller, so this can select a row that was not selected before.
    // Without a progress target the progress steps are skipped.
    return LoadRows(grid, index, tables, sql, date, clear, localDates, viewMode, keyColumn, key, nullptr);
}

qint32 ReloadDBFlex(FlexGrid &grid, int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                    int keyColumn, bool clear, bool localDates, int viewMode)
{
    // LoadRows catches its own errors; this try also covers reading the key from the grid.
    try {
        // Must come before LoadRows, which may empty the grid and with it the selection. The call
        // may also set keyColumn to -1.
        const QString key = SelectedKey(grid, keyColumn);
        return LoadRows(grid, index, tables, sql, date, clear, localDates, viewMode, keyColumn, key, nullptr);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("ReloadDBFlex"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return -1;
    }
}

qint32 LoadDBFlexProgress(FlexGrid &grid, int index, const QStringList &tables, const QString &sql,
                          const QDateTime &date, LoadProgress *caption, qint16 startPercent, qint16 endPercent,
                          bool clear, bool localDates, int viewMode)
{
    // The caption may be null; the load then runs the same way without showing progress.
    ProgressTarget progress{caption, startPercent, endPercent};
    // No key column is passed, so this load selects no row.
    return LoadRows(grid, index, tables, sql, date, clear, localDates, viewMode, -1, QString(), &progress);
}

qint32 ReloadDBFlexBound(FlexGrid &grid, int index, const QStringList &tables, const QString &sql,
                         const QVariantList &params, const QDateTime &date, int keyColumn, bool localDates,
                         int viewMode, LoadProgress *caption, const std::vector<CaptionColumn> &captions)
{
    try {
        // Read first, because the load below always clears the grid.
        const QString key = SelectedKey(grid, keyColumn);
        ProgressTarget progress{caption, 0, 100};
        // Without a caption no progress target is passed at all. With one, the bar runs over the
        // full 0 to 100.
        return LoadRows(grid, index, tables, sql, date, true, localDates, viewMode, keyColumn, key,
                        caption ? &progress : nullptr, params, captions);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("ReloadDBFlexBound"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return -1;
    }
}

qint32 AppendDBFlexBound(FlexGrid &grid, int index, const QStringList &tables, const QString &sql,
                         const QVariantList &params, const QDateTime &date, bool localDates, int viewMode,
                         const std::vector<CaptionColumn> &captions)
{
    // Rows already in the grid stay, and the new ones go below them. With no key column, no row is
    // selected.
    return LoadRows(grid, index, tables, sql, date, false, localDates, viewMode, -1, QString(), nullptr, params,
                    captions);
}

bool LoadDBFlexRow(FlexGrid &grid, int index, const QStringList &tables, const QString &sql, const QDateTime &date,
                   int row, bool removeWhenEmpty, bool localDates, int viewMode, const QVariantList &params)
{
    try {
        // Row 0 stands for the grid's current row, so the header cannot be named as a target this
        // way.
        const int target = row == 0 ? grid.Row() : row;
        Db::Recordset rs;
        if (!GetDBObjects(index, tables, sql, date, viewMode, rs, params) || !rs.isOpen()) return false;
        if (rs.recordCount() == 0) {
            // With no record the target must be a row below the header, as the header is neither
            // emptied nor removed.
            if (target < 1 || target >= grid.Rows()) return false;
            if (!removeWhenEmpty) {
                // Starts at 1, so column 0 keeps its text and the row can still be told by it.
                for (int c = 1; c < grid.Cols(); ++c) grid.SetTextMatrix(target, c, QString());
            } else if (grid.Rows() == 2) {
                // Two rows are the header and the target itself, so the grid is cut back to the
                // header.
                grid.SetRows(1);
            } else {
                grid.RemoveItem(target);
            }
            // False also after the row was emptied or removed: True means that a record was
            // written into the row.
            return false;
        }
        if (target < 0 || target >= grid.Rows()) return false;
        rs.moveFirst();
        // The smaller of the two counts, so surplus fields are dropped and surplus grid columns
        // keep their texts.
        const int last = std::min(rs.fieldCount(), grid.Cols());
        // Only columns of type adDate are written in the date form here; the list loaders treat
        // every date type that way.
        for (int c = 0; c < last; ++c) grid.SetTextMatrix(target, c, CellText(rs, c, localDates, true));
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadDBFlexRow"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

bool LoadDBFlexByQueries(FlexGrid &grid, const MivoCommon::TextArray &plan)
{
    // One query of the plan. The entry k in columns belongs to field k of the recordset, so names
    // and columns must be added together.
    struct Query {
        Db::Recordset rs;
        int keyColumn = -1;
        std::vector<int> columns; // grid column of field k
        bool loaded = false;
    };
    try {
        // Each column of the plan is one query: item 1 the table, 2 the date, 3 the grid column
        // with the key, and from 4 on pairs of a field and its grid column.
        const int queryCount = plan.UBound(2);
        // One more than needed, so queries can be counted from 1 like the plan; slot 0 stays
        // unused. The max guards against a plan with a negative bound.
        std::vector<Query> queries(static_cast<size_t>(std::max(0, queryCount)) + 1);
        bool anyLoaded = false;
        for (int j = 1; j <= queryCount; ++j) {
            Query &q = queries[j];
            QString list;
            for (int item = 4; item + 1 <= plan.UBound(1); item += 2) {
                const QString field = plan.value(item, j), column = plan.value(item + 1, j);
                // An incomplete pair is left out of both the field list and the columns, which
                // keeps the two in step.
                if (field.trimmed().isEmpty() || !IsWholeNumber(column)) continue;
                list += field + QStringLiteral(", ");
                q.columns.push_back(column.trimmed().toInt());
            }
            q.keyColumn = IsWholeNumber(plan.value(3, j)) ? plan.value(3, j).trimmed().toInt() : -1;
            // Even one field of one letter makes three characters with its comma and blank, so a
            // shorter list is empty and there is nothing to ask.
            if (list.size() < 3) continue;
            const QString table = plan.value(1, j);
            const QDateTime asOf = CellDate(plan.value(2, j));
            // ObjectID is added last, so the wanted fields keep their places from 0 on, and the
            // search below has the column it needs. A plan date that cannot be read is replaced by
            // the empty date.
            if (!GetDBObjects(1, {table}, QStringLiteral("SELECT ") + list + QStringLiteral("ObjectID FROM ") + table,
                              asOf.isValid() ? asOf : MivoCommon::EmptyDate(), ViewAtDate, q.rs))
                continue;
            q.loaded = q.rs.isOpen() && q.rs.recordCount() > 0;
            anyLoaded = anyLoaded || q.loaded;
        }
        if (!anyLoaded) return true;
        for (int r = 1; r < grid.Rows(); ++r) {
            // The queries take their turn within a row, so a later one can use a key that an
            // earlier one has just written into that row.
            for (int j = 1; j <= queryCount; ++j) {
                Query &q = queries[j];
                if (!q.loaded || q.keyColumn < 0) continue;
                const QString key = grid.TextMatrix(r, q.keyColumn);
                if (key.isEmpty()) continue;
                const QString id = IDToSQL(key);
                if (id.isEmpty()) continue;
                // Rows of the grid come in any order, so each search starts again from the first
                // record.
                q.rs.moveFirst();
                if (!q.rs.find(QStringLiteral("ObjectID = ") + id) || q.rs.eof()) continue;
                for (size_t k = 0; k < q.columns.size(); ++k) {
                    Db::Field field = q.rs.field(static_cast<int>(k));
                    grid.SetTextMatrix(r, q.columns[k], ShownFieldValue(field, QStringLiteral("0")));
                }
            }
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadDBFlexByQueries"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

qint32 LoadDBFlexByID(FlexGrid &grid, const MivoCommon::TextList &columns, const QString &sql,
                      const QStringList &tables, const QDateTime &date, const MivoCommon::TextArray &filters)
{
    try {
        // The answers are 0 when done or when the grid has no rows to fill, 1 when the query has
        // no records, and 5 after an error.
        if (grid.Rows() < 2) return 0;
        Db::Recordset rs;
        if (!GetDBObjects(1, tables, sql, date, ViewAtDate, rs) || !rs.isOpen())
            throw std::runtime_error("The query could not be read");
        if (rs.recordCount() == 0) return 1;
        // Item 0 of the columns names the cell that decides whether a row is filled; items 1 and
        // up are the targets of fields 0 and up.
        const int markColumn = columns.value(0).toInt();
        for (int r = 1; r < grid.Rows(); ++r) {
            if (grid.TextMatrix(r, markColumn).isEmpty()) continue;
            QString filter;
            for (int f = 1; f <= filters.UBound(2); ++f) {
                const QString field = filters.value(1, f), column = filters.value(2, f);
                // A filter entry without a field or a column adds no condition.
                if (field.isEmpty() || column.isEmpty()) continue;
                // The cell (a key the program wrote) is compared as a number:
                // anything else cannot match.
                Currency number;
                // With A on a cell holding 7 and B on a cell holding a word, the filter reads A =
                // 7 AND B = Null, which no record meets, so the row stays as it is.
                const QString value = MivoCommon::ProgramCurrency(grid.TextMatrix(r, column.toInt()), number)
                                          ? number.toString()
                                          : QStringLiteral("Null");
                filter += field + QStringLiteral(" = ") + value + QStringLiteral(" AND ");
            }
            // Cuts the last " AND ", which is five characters long.
            if (filter.size() > 4) filter.chop(5);
            rs.moveFirst();
            if (rs.setFilter(filter) && rs.recordCount() > 0) {
                rs.moveFirst();
                // Stops at the shorter of the two, the target list or the fields. Only the first
                // matching record is used.
                for (int i = 1; i <= columns.UBound() && i - 1 < rs.fieldCount(); ++i)
                    grid.SetTextMatrix(r, columns.value(i).toInt(), ShownFieldValue(rs.field(i - 1), QString()));
            }
            // The next row must search the whole result again, not what this filter left.
            rs.clearFilter();
        }
        rs.close();
        return 0;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadDBFlexByID"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return 5;
    }
}

qint32 LoadDBFlexColumnByDate(FlexGrid &grid, int idColumn, int dateColumn, const QString &table,
                              const MivoCommon::TextArray &fields)
{
    try {
        // These three come first because the filter on each row needs them; the caller's fields
        // follow.
        QString list = QStringLiteral("ObjectID, ObjectDate, ObjectEndDate, ");
        for (int f = 1; f <= fields.UBound(2); ++f) {
            // One incomplete entry ends the call before the query, with the grid untouched and the
            // answer 0.
            if (fields.value(1, f).isEmpty() || !IsWholeNumber(fields.value(2, f))) return 0;
            list += fields.value(1, f) + QStringLiteral(", ");
        }
        if (grid.Rows() < 2) return 0;
        list.chop(2);
        Db::Recordset rs;
        // The order by start and end date matters: it makes the last record of a filtered object
        // its latest version. Versions that end before they start are left out.
        const QString sql =
            QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + table
            + QStringLiteral(" WHERE ObjectDate <= ObjectEndDate ORDER BY ObjectID, ObjectDate, ObjectEndDate");
        // All versions are read at once, because each grid row may ask for a different date.
        if (!GetDBObjects(1, {table}, sql, MivoCommon::EmptyDate(), ViewAllVersions, rs) || !rs.isOpen())
            throw std::runtime_error("The query could not be read");
        if (rs.recordCount() == 0) return 1;
        for (int r = 1; r < grid.Rows(); ++r) {
            const QString id = IDToSQL(grid.TextMatrix(r, idColumn));
            const QDateTime date = CellDate(grid.TextMatrix(r, dateColumn));
            // A row without a usable ID or date keeps its cells.
            if (id.isEmpty() || !date.isValid()) continue;
            const QString d = u'#' + date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'#';
            rs.moveFirst();
            // Picks the versions of the row's object that cover its date. If one version ends at
            // noon and the next starts at noon, both match a date at noon.
            if (rs.setFilter(QStringLiteral("ObjectID = ") + id + QStringLiteral(" AND ObjectDate <= ") + d
                             + QStringLiteral(" AND ObjectEndDate >= ") + d)
                && rs.recordCount() > 0) {
                // Both ends of a version count; at a second where one
                // version ends and the next starts, the later one.
                rs.moveLast();
                // The fields are read by name, so the three key fields at the front of the query
                // do not shift them.
                for (int f = 1; f <= fields.UBound(2); ++f)
                    grid.SetTextMatrix(r, fields.value(2, f).toInt(),
                                       ShownFieldValue(rs.field(fields.value(1, f)), QString()));
            }
            rs.clearFilter();
        }
        rs.close();
        return 0;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadDBFlexColumnByDate"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return 5;
    }
}

bool SetFlexColumnConstants(FlexGrid &grid, const QString &group, int sourceColumn, int targetColumn, bool numbers)
{
    // The inner pair is the source column and then the target column.
    return SetFlexColumnsConstants(grid, group, {{sourceColumn, targetColumn}}, numbers);
}

bool SetFlexColumnsConstants(FlexGrid &grid, const QString &group, const std::vector<std::pair<int, int>> &columns,
                             bool numbers)
{
    try {
        // The header is not counted, so grid row r stands at index r - 1 in the lists below.
        const int rows = grid.Rows() - 1;
        if (rows < 1 || columns.empty()) return true;
        // Each distinct number of all the columns is looked up once, in one
        // read; the captions go into each column in one change.
        QHash<QString, int> slotOfNumber;
        QStringList distinct;
        std::vector<std::vector<int>> slotOfRow(columns.size(), std::vector<int>(static_cast<size_t>(rows)));
        for (size_t k = 0; k < columns.size(); ++k) {
            for (int r = 1; r <= rows; ++r) {
                const QString cell = grid.TextMatrix(r, columns[k].first);
                // For flags only the exact text "True" counts as true and becomes -1; everything
                // else, an empty cell included, becomes 0.
                const QString number =
                    numbers ? cell : (cell == QStringLiteral("True") ? QStringLiteral("-1") : QStringLiteral("0"));
                auto at = slotOfNumber.constFind(number);
                if (at == slotOfNumber.constEnd()) {
                    // The size before the append plus one is the position the number gets in the
                    // lookup table. Cells 3, 5, 3 give the numbers 3 and 5 and the slots 1, 2, 1.
                    at = slotOfNumber.insert(number, static_cast<int>(distinct.size()) + 1);
                    distinct << number;
                }
                slotOfRow[k][r - 1] = *at;
            }
        }
        // Item 1 of each column is the number to look up, and item 2 receives its caption. At
        // least one number exists here, as the grid has rows and columns are given.
        MivoCommon::TextArray constants(2, static_cast<int>(distinct.size()));
        for (int i = 1; i <= distinct.size(); ++i) constants(1, i) = distinct[i - 1];
        GetConstantByArray(group, constants);
        // Writing starts after all source cells have been read, so a target column may also be a
        // source, even of another pair.
        for (size_t k = 0; k < columns.size(); ++k) {
            QStringList captions;
            captions.reserve(rows);
            for (int r = 1; r <= rows; ++r) captions << constants(2, slotOfRow[k][r - 1]);
            grid.SetColumnTexts(columns[k].second, captions);
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SetFlexColumnConstants"), QStringLiteral("5"),
                                QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

// Gives one SQL expression per column and adds its bound values to params. The placeholders are
// filled by position, so the expressions must stand in the statement in the order of the list,
// after whatever params already held.
QStringList ConstantCaptionsSql(const QString &group, const QStringList &columns, bool numbers, QVariantList &params)
{
    // The group's whole numbers of the columns' range (only those can be
    // held by a row) with their first captions, in number order.
    const std::vector<std::pair<qint64, QString>> captions = GroupCaptions(group);
    auto captionOf = [&captions](qint64 number) {
        for (const auto &[n, caption] : captions)
            if (n == number) return caption;
        return QString();
    };
    QStringList texts;
    for (const QString &column : columns) {
        if (captions.empty()) {
            // Without captions the column is an empty text and binds no values.
            texts << QStringLiteral("''");
        } else if (!numbers) {
            texts << QStringLiteral("CASE WHEN ") + column + QStringLiteral(" THEN ? ELSE ? END");
            // Two values for the two placeholders, true first. A null value is not true in SQL and
            // takes the ELSE branch with the caption of 0.
            params << captionOf(-1) << captionOf(0);
        } else {
            // The captions 1/A and 2/B give CASE COALESCE(column, 0) WHEN ? THEN ? WHEN ? THEN ?
            // ELSE '' END with the values 1, A, 2, B. A null counts as 0.
            QString text = QStringLiteral("CASE COALESCE(") + column + QStringLiteral(", 0)");
            for (const auto &[number, caption] : captions) {
                text += QStringLiteral(" WHEN ? THEN ?");
                params << number << caption;
            }
            texts << text + QStringLiteral(" ELSE '' END");
        }
    }
    return texts;
}

int LoadConstantsFlex(Platform::FlexGrid *grid, const QString &group)
{
    // The answers are -1 without a grid or when the read fails, 0 when the group is empty and
    // otherwise the number of constants.
    if (!grid) return -1;
    // Old rows go before the read, so they are gone even if it fails.
    grid->SetRows(1);
    Db::Recordset rs;
    if (!GetDBObjects(SystemIndex, {QStringLiteral("MivoControl"), QStringLiteral("MivoConstant")},
                      ConstantGroupSQL(group, true), MivoCommon::EmptyDate(), ViewAtDate, rs))
        return -1;
    if (rs.eof()) return 0;
    // Hidden while the rows are added one by one, and only when there is at least one, so an empty
    // group never touches the visibility.
    grid->SetVisible(false);
    // Each record becomes one row, with the first two fields joined by a tab that separates the
    // cells.
    for (; !rs.eof(); rs.moveNext())
        grid->AddItem(GetFieldValue(rs.field(0), QString()) + u'\t' + GetFieldValue(rs.field(1), QString()));
    grid->SetVisible(true);
    return rs.recordCount();
}

} // namespace MivoDataBase
