#include "database/FieldWriter.h"

#include "core/Currency.h"
#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "core/DayTexts.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/CurrentUser.h"
#include "database/FieldText.h"
#include "database/FirstFailure.h"
#include "database/HeldColumns.h"
#include "database/Schema.h"
#include "database/StoredFiles.h"
#include "database/TextRules.h"
#include "database/Transactions.h"
#include "platform/DbConnection.h"
#include "platform/DbTypes.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>

namespace MivoDataBase {

namespace {

// The key of an ASCII name without case (FNV-1a of its lower-case letters);
// false for a name with any other character.
bool FoldedKey(const QString &name, quint64 &key)
{
    quint64 h = 14695981039346656037ULL;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u >= 0x80) return false;
        if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u + (u'a' - u'A'));
        h = (h ^ u) * 1099511628211ULL;
    }
    key = h;
    return true;
}

// Whether two ASCII names are one without case.
bool SameFolded(const QString &a, const QString &b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + (u'a' - u'A'));
        if (x != y) return false;
    }
    return true;
}

} // namespace

EditRow EditRow::emptyOf(const Db::Recordset &shape)
{
    EditRow row;
    auto columns = std::make_shared<Shape>();
    columns->columns.reserve(shape.fieldCount());
    for (int i = 0; i < shape.fieldCount(); ++i) columns->columns.push_back(shape.column(i));
    columns->byFolded = true;
    for (int i = static_cast<int>(columns->columns.size()) - 1; i >= 0; --i) {
        const QString &name = columns->columns[i].name;
        columns->exact.insert(name, i);
        columns->lower.insert(name.toLower(), i);
        quint64 key = 0;
        if (!columns->byFolded || !FoldedKey(name, key)) {
            columns->byFolded = false;
            continue;
        }
        // The first column of a name wins, as in `lower`; two names of one key: no folded look-ups.
        const auto same = columns->folded.constFind(key);
        if (same != columns->folded.constEnd()
            && !SameFolded(columns->columns[static_cast<size_t>(same.value())].name, name))
            columns->byFolded = false;
        columns->folded.insert(key, i);
    }
    row.m_values.resize(columns->columns.size());
    row.m_set.assign(columns->columns.size(), 0);
    row.m_shape = std::move(columns);
    return row;
}

EditRow EditRow::fromCurrentRow(const Db::Recordset &rs)
{
    EditRow row = emptyOf(rs);
    if (!rs.eof() && !rs.bof())
        for (int i = 0; i < rs.fieldCount(); ++i) row.m_values[i] = rs.value(i);
    return row;
}

EditRow EditRow::fromCurrentRow(const Db::Recordset &rs, const EditRow &like)
{
    if (!like.m_shape || like.m_shape->columns.size() != static_cast<size_t>(rs.fieldCount()))
        return fromCurrentRow(rs);
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const Db::Column &read = rs.column(i), &known = like.m_shape->columns[static_cast<size_t>(i)];
        if (read.type != known.type || read.definedSize != known.definedSize || read.name != known.name)
            return fromCurrentRow(rs);
    }
    EditRow row = like.emptyLike();
    if (!rs.eof() && !rs.bof())
        for (int i = 0; i < rs.fieldCount(); ++i) row.m_values[i] = rs.value(i);
    return row;
}

int EditRow::fieldIndex(const QString &name) const
{
    if (!m_shape) return -1;
    const auto hit = m_shape->exact.constFind(name);
    if (hit != m_shape->exact.constEnd()) return hit.value();
    quint64 key = 0;
    // Every column name is ASCII: so is any name equal to one without case.
    if (m_shape->byFolded && FoldedKey(name, key)) {
        const auto folded = m_shape->folded.constFind(key);
        if (folded == m_shape->folded.constEnd()) return -1;
        if (SameFolded(m_shape->columns[static_cast<size_t>(folded.value())].name, name)) return folded.value();
    }
    return m_shape->lower.value(name.toLower(), -1);
}

void EditRow::setValue(int i, const QVariant &value)
{
    m_values.at(i) = value;
    m_set.at(i) = 1;
}

namespace {

// A refused value: the number and text of the error the old provider gave.
struct WriteError {
    int number = 0;
    QString text;
};

const WriteError TypeMismatch{13, QStringLiteral("Type mismatch")};
const WriteError Overflow{6, QStringLiteral("Overflow")};

// Plain forms read without the regional machinery: an optional minus and
// digits, with at most one decimal separator `sep` (none when sep is null).
bool IsPlainNumber(const QString &t, QChar sep)
{
    if (t.isEmpty() || t.size() > 18) return false;
    int i = t[0] == u'-' ? 1 : 0, digits = 0;
    bool seenSep = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            ++digits;
            continue;
        }
        if (!sep.isNull() && c == sep && !seenSep) {
            seenSep = true;
            continue;
        }
        return false;
    }
    return digits > 0;
}

// The value of a number text in the canonical form (a point, no grouping,
// an optional exponent). The writer takes the program's values: a regional
// text ("12,5" on a German desktop) is no number here, on any desktop.
double CanonicalNumber(const QString &text, bool *ok) { return MivoCommon::NumericValue(text, u'.', ok); }

bool IsWholeNumberType(int t)
{
    return t == Db::adSmallInt || t == Db::adInteger || t == Db::adBigInt || t == Db::adTinyInt
           || t == Db::adUnsignedTinyInt || t == Db::adUnsignedSmallInt || t == Db::adUnsignedInt
           || t == Db::adUnsignedBigInt;
}

// A plain whole number (as IsPlainNumber without a separator) and its value,
// read from its digits.
bool PlainWholeNumber(const QString &t, qlonglong &n)
{
    if (t.isEmpty() || t.size() > 18) return false;
    const bool negative = t[0] == u'-';
    qlonglong v = 0;
    for (qsizetype i = negative ? 1 : 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    if (negative && t.size() == 1) return false;
    n = negative ? -v : v;
    return true;
}

// Whether a plain whole number goes into its column as it reads: 16 bits
// for small integers, else 32; big integers within the range a double holds
// exactly (beyond it they take WholeNumber's way through the double).
bool WholeNumberFits(qlonglong n, int type)
{
    constexpr qlonglong Exact = qlonglong(1) << 53;
    if (type == Db::adBigInt) return n >= -Exact && n <= Exact;
    if (type == Db::adSmallInt)
        return n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max();
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

// How a text reads as a number for a number column.
enum class NumberRead { Read, Empty, NotANumber, Fraction, BeyondColumn };

// A whole number for a whole-number column: a text with a fraction is
// refused, not rounded (what was typed is not what would be stored). The
// empty text is 0.
NumberRead WholeNumber(const QString &text, int type, QVariant &out)
{
    qlonglong n = 0;
    const bool plain = PlainWholeNumber(text, n);
    if (!plain && QStringView(text).trimmed().isEmpty()) {
        out = qlonglong(0);
        return NumberRead::Read;
    }
    if (plain && type != Db::adBigInt) {
        const qlonglong low =
            type == Db::adSmallInt ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const qlonglong high =
            type == Db::adSmallInt ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        if (n < low || n > high) return NumberRead::BeyondColumn;
        out = n;
        return NumberRead::Read;
    }
    bool ok = false;
    const double v = CanonicalNumber(text, &ok);
    if (!ok) return NumberRead::NotANumber;
    const double r = std::nearbyint(v);
    if (r != v) return NumberRead::Fraction;
    double low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
    if (type == Db::adSmallInt) {
        low = std::numeric_limits<qint16>::min();
        high = std::numeric_limits<qint16>::max();
    } else if (type == Db::adBigInt) {
        low = -9.2e18;
        high = 9.2e18;
    }
    if (r < low || r > high) return NumberRead::BeyondColumn;
    out = static_cast<qlonglong>(r);
    return NumberRead::Read;
}

// How a text reads as an amount.
enum class AmountRead { Read, Empty, NotANumber, BeyondLimit };

// The amount of a text for an amount column, within Currency::Limit
// however it is written (plain digits, a sign, trailing zeros, an exponent):
// exact from its digits whenever they read as a plain decimal. The empty
// text is no amount (Empty): the writer leaves the column as it is.
AmountRead CurrencyValue(const QString &text, Currency &out)
{
    out = Currency();
    if (QStringView(text).trimmed().isEmpty()) return AmountRead::Empty;
    if (IsPlainNumber(text, u'.') && Currency::parse(text, out))
        return out.withinLimit() ? AmountRead::Read : AmountRead::BeyondLimit;
    bool ok = false;
    const double v = CanonicalNumber(text, &ok);
    if (!ok) return AmountRead::NotANumber;
    // Far past the limit (or no finite number): no amount is made of it.
    if (!(std::fabs(v) < static_cast<double>(Currency::Limit))) return AmountRead::BeyondLimit;
    // A canonical text reaches only the canonical reading of the program
    // reader.
    if (!MivoCommon::ProgramCurrency(text, out)) out = Currency::fromDouble(v);
    return out.withinLimit() ? AmountRead::Read : AmountRead::BeyondLimit;
}

// A plain decimal, "-12.5" or "7" (an optional minus, digits, and at most
// one decimal separator `sep` with digits on both sides), read from its
// characters as the numeric test reads it (the nearest double); false for
// any other text, which the numeric test then reads.
bool PlainDecimal(const QString &t, QChar sep, double &v)
{
    constexpr qsizetype Longest = 18;
    const qsizetype n = t.size();
    if (n == 0 || n > Longest) return false;
    char ascii[Longest];
    qsizetype i = 0;
    if (t[0] == u'-') ascii[i++] = '-';
    const qsizetype first = i;
    qsizetype point = -1;
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ascii[i] = static_cast<char>(c);
        } else if (c == sep.unicode() && point < 0 && i > first && i + 1 < n) {
            ascii[i] = '.';
            point = i;
        } else {
            return false;
        }
    }
    if (i == first) return false;
    const auto read = std::from_chars(ascii, ascii + n, v);
    return read.ec == std::errc() && read.ptr == ascii + n && std::isfinite(v);
}

NumberRead FloatValue(const QString &text, int type, QVariant &out)
{
    double v = 0;
    if (!PlainDecimal(text, u'.', v)) {
        if (text.trimmed().isEmpty()) {
            out = 0.0;
            return NumberRead::Read;
        }
        bool ok = false;
        v = CanonicalNumber(text, &ok);
        if (!ok) return NumberRead::NotANumber;
    }
    if (type == Db::adSingle) {
        if (std::fabs(v) > std::numeric_limits<float>::max()) return NumberRead::BeyondColumn;
        out = static_cast<double>(static_cast<float>(v));
    } else {
        out = v;
    }
    return NumberRead::Read;
}

// Whether the text is the lower-case ASCII word in any case. No other
// letter lowers to one of the ASCII letters of "true" and "false".
bool IsWordInAnyCase(QStringView text, const char *word)
{
    qsizetype i = 0;
    for (; word[i] != 0; ++i) {
        if (i == text.size()) return false;
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
        if (c != static_cast<char16_t>(word[i])) return false;
    }
    return i == text.size();
}

bool BoolValue(const QString &text, QVariant &out, WriteError &error)
{
    const QStringView t = QStringView(text).trimmed();
    if (IsWordInAnyCase(t, "true") || t == u"-1" || t == u"1") {
        out = true;
        return true;
    }
    if (IsWordInAnyCase(t, "false") || t == u"0" || t.isEmpty()) {
        out = false;
        return true;
    }
    error = TypeMismatch;
    return false;
}

bool Report(const QString &table, const QString &field, const QString &value, const WriteError &error)
{
    // A value its column cannot take fails the action as a text its field
    // refuses does: the first failure of the action stands, with its report.
    if (RecordFirstFailure(FailureFieldValue, error.text))
        MivoCommon::ReportError(QStringLiteral("UpdateCurrentDBFields"), QString::number(error.number), error.text,
                                table + QStringLiteral(", ") + field + QStringLiteral(", ") + value, false);
    return false;
}

// The canonical date texts "yyyy-mm-dd hh:mm:ss" and "yyyy-mm-dd" are read
// without the date and time classes, whose local-time conversions are slow:
// the canonical text, or empty when the text is not in that form.
QString CanonicalDateText(const QString &t)
{
    if (t.size() != 10 && t.size() != 19) return {};
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    if (t[4] != u'-' || t[7] != u'-') return {};
    const int y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    if (y < 1 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d)) return {};
    if (t.size() == 10) return t + QStringLiteral(" 00:00:00");
    if (t[10] != u' ' || t[13] != u':' || t[16] != u':') return {};
    const int h = digits(11, 2), mi = digits(14, 2), se = digits(17, 2);
    if (h < 0 || mi < 0 || se < 0 || !QTime::isValid(h, mi, se)) return {};
    return t;
}

// The version date as the engines store it; one conversion per date (and
// thread).
QString VersionDateText(const QDateTime &date)
{
    thread_local QDateTime lastDate;
    thread_local QString lastText;
    if (lastText.isEmpty() || !(date == lastDate)) {
        lastDate = date;
        lastText = date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return lastText;
}

} // namespace

bool ReadDateText(const QString &text, QDateTime &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd",        "yyyy-MM-dd HH:mm",
                                          "yyyy-MM-ddTHH:mm:ss", "yyyyMMdd HH:mm:ss", "yyyyMMdd"};
    for (const char *f : formats) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) {
            out = d;
            return true;
        }
    }
    // A day as the forms show it, alone or with its time.
    if (const QDateTime shown = MivoCommon::ReadShortDateText(t); shown.isValid()) {
        out = shown;
        return true;
    }
    const QLocale locale;
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime d = locale.toDateTime(t, type);
        if (d.isValid()) {
            out = d;
            return true;
        }
        const QDate day = locale.toDate(t, type);
        if (day.isValid()) {
            out = QDateTime(day, QTime(0, 0));
            return true;
        }
    }
    // The regional short date followed by a time, as the forms show dates.
    const int blank = t.lastIndexOf(u' ');
    if (blank > 0) {
        const QDate day = locale.toDate(t.left(blank), QLocale::ShortFormat);
        const QTime time = QTime::fromString(t.mid(blank + 1), QStringLiteral("HH:mm:ss"));
        if (day.isValid() && time.isValid()) {
            out = QDateTime(day, time);
            return true;
        }
    }
    return false;
}

namespace {
bool WriteOneField(EditRow &row, const QString &table, const QString &field, const QString &value,
                   const QDateTime &date);
}

bool UpdateCurrentDBFields(EditRow &row, const QString &table, const QString &field, const QString &value,
                           const QDateTime &date)
{
    try {
        return WriteOneField(row, table, field, value, date);
    } catch (const std::exception &e) {
        return Report(table, field, value, {5, QString::fromUtf8(e.what())});
    }
}

ColumnWrite ColumnWriteOf(const EditRow &row, int i, const QString &table)
{
    const QString &name = row.name(i);
    if (name.size() == 6 && name.compare(QLatin1String("MainID"), Qt::CaseInsensitive) == 0) return {};
    const int type = row.type(i);
    if (IsWholeNumberType(type)) return {ColumnWrite::Whole};
    if (type == Db::adCurrency || type == Db::adDecimal || type == Db::adNumeric) return {ColumnWrite::Amount};
    if (type == Db::adSingle || type == Db::adDouble) return {ColumnWrite::Float};
    if (Db::isDateType(type)) return {ColumnWrite::Date};
    if (type == Db::adLongVarBinary || type == Db::adBinary) return {ColumnWrite::Bytes};
    if (type == Db::adBoolean) return {ColumnWrite::Truth};
    const DeclaredText *declared = DeclaredTextColumn(table, name);
    return {ColumnWrite::Text, declared ? declared->length : 0};
}

namespace {

bool ReportMissingField(const QString &table, const QString &field, const QString &value)
{
    return Report(
        table, field, value,
        {3265,
         QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.")});
}

// A text a number column cannot take as a number: refused as a text its
// field refuses, the message naming the field (no number at all, or a
// fraction for a whole number).
bool RecordNumberRefusal(NumberRead read, const QString &table, const QString &field, const QString &value)
{
    const bool fraction = read == NumberRead::Fraction;
    return RecordFieldRefusal(table, field,
                              fraction ? QStringLiteral("FractionForWholeField") : QStringLiteral("NotANumberForField"),
                              (fraction ? QStringLiteral("The field takes whole numbers only: %1")
                                        : QStringLiteral("The field takes a number: %1"))
                                  .arg(value));
}

// The held columns of no table: for a value whose column's conditions
// were asked already.
const TableHeldColumns &NoneHeld()
{
    static const TableHeldColumns none;
    return none;
}

// The value of a field into the row's column i, which takes it as `how`
// says, after the conditions `held` (the held columns of the table) hold it
// to.
bool WriteValueAt(EditRow &row, int i, const ColumnWrite &how, const QString &table, const QString &field,
                  const QString &value, const QDateTime &date, const TableHeldColumns &held)
{
    // A stored text the server cannot give back, written back where it was
    // read from, is no change: the field keeps what is stored (see
    // KeptUnreadableColumns). Anywhere else the text writer refuses it.
    if (how.kind == ColumnWrite::Text && IsUnreadableText(value)
        && row.value(i).metaType() == QMetaType::fromType<QString>()
        && IsUnreadableText(*static_cast<const QString *>(row.value(i).constData())))
        return true;
    // The condition the column is held to, whoever writes it.
    if (!held.empty())
        if (const MivoCommon::ValueRefusal refusal = held.refusal(row.name(i), value); !refusal.key.isEmpty())
            return RecordConditionRefusal(table, field, refusal.key, refusal.parameters);
    // The commonest values, a text and a plain whole number in range, go
    // straight into the row.
    if (how.kind == ColumnWrite::Text) {
        // A text fits its declared length and holds no zero byte.
        if (const int refused = TextRefusal(value, how.length)) return RecordTextRefusal(refused, table, row.name(i));
        row.setValueOf(i, value);
        return true;
    }
    qlonglong whole = 0;
    if (how.kind == ColumnWrite::Whole && PlainWholeNumber(value, whole) && WholeNumberFits(whole, row.type(i))) {
        row.setValueOf(i, whole);
        return true;
    }
    // A number column is handed the canonical form only: a person's form
    // (a decimal comma, a grouping) is refused below as no number, and told
    // to the watcher, which fails the tests on it.
    if (how.kind == ColumnWrite::Whole || how.kind == ColumnWrite::Amount || how.kind == ColumnWrite::Float)
        MivoCommon::WatchProgramNumberText(value);
    QVariant out;
    WriteError error;
    NumberRead read = NumberRead::Read;
    switch (how.kind) {
    case ColumnWrite::Refused:
        return Report(
            table, field, value,
            {3251, QStringLiteral("The operation requested by the application is not supported by the provider.")});
    case ColumnWrite::Whole: read = WholeNumber(value, row.type(i), out); break;
    case ColumnWrite::Amount: {
        Currency amount;
        const AmountRead amountRead = CurrencyValue(value, amount);
        // No amount given: the column keeps what it holds (a new row the
        // column's default), never an amount nobody gave.
        if (amountRead == AmountRead::Empty) return true;
        if (amountRead == AmountRead::NotANumber)
            return RecordNumberRefusal(NumberRead::NotANumber, table, field, value);
        if (amountRead == AmountRead::BeyondLimit) return RecordTextRefusal(FailureAmountTooLarge, table, field);
        out = QVariant::fromValue(amount);
        break;
    }
    case ColumnWrite::Float: read = FloatValue(value, row.type(i), out); break;
    case ColumnWrite::Date: {
        // A save writes the same date text into a column of many rows
        // (today's date, a lot's expiry): the stored form of the last text
        // of each column place is kept.
        thread_local std::vector<std::pair<QString, QString>> last; // given, stored form
        if (static_cast<size_t>(i) >= last.size()) last.resize(static_cast<size_t>(i) + 1);
        auto &[lastGiven, lastCanonical] = last[static_cast<size_t>(i)];
        const bool known = !lastGiven.isNull() && value == lastGiven;
        const QString text = known ? lastCanonical : value.trimmed();
        if (text.isEmpty()) return true; // no date given: the column keeps what it holds
        const QString canonical = known ? lastCanonical : CanonicalDateText(text);
        if (!canonical.isEmpty()) {
            if (!known) {
                lastGiven = value;
                lastCanonical = canonical;
            }
            out = canonical.startsWith(u"0100-01-01 00:00:00") ? VersionDateText(date) : canonical;
        } else {
            QDateTime d;
            if (!ReadDateText(text, d)) return Report(table, field, value, TypeMismatch);
            out = d == MivoCommon::EmptyDate() ? QVariant(VersionDateText(date)) : QVariant(d);
        }
        break;
    }
    case ColumnWrite::Bytes: {
        if (value.isEmpty()) {
            row.setValue(i, QVariant(QMetaType::fromType<QByteArray>()));
            return true;
        }
        if (!MivoCommon::FileExists(value)) return true; // a missing file leaves the column as it is
        Db::Field f = row.field(i);
        if (!SaveFileToDB(f, value)) return Report(table, field, value, {75, QStringLiteral("Path/File access error")});
        out = f.value;
        break;
    }
    case ColumnWrite::Truth:
        if (!BoolValue(value, out, error)) return Report(table, field, value, error);
        break;
    case ColumnWrite::Text: break; // written above
    }
    if (read == NumberRead::NotANumber || read == NumberRead::Fraction)
        return RecordNumberRefusal(read, table, field, value);
    if (read == NumberRead::BeyondColumn) return Report(table, field, value, Overflow);
    row.setValue(i, std::move(out));
    return true;
}

bool WriteOneField(EditRow &row, const QString &table, const QString &field, const QString &value,
                   const QDateTime &date)
{
    if (field.isEmpty()) return true;
    const int i = row.fieldIndex(field);
    if (i < 0) return ReportMissingField(table, field, value);
    return WriteValueAt(row, i, ColumnWriteOf(row, i, table), table, field, value, date, *HeldColumnsOf(table));
}

// The canonical text of a typed value (see TypedField), which the field
// writer reads back as the value.
QString TypedValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return QString();
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QString>()) return value.toString();
    if (type == QMetaType::fromType<Currency>())
        return value.value<Currency>().toString();
    else if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>())
        return QString::number(value.toDouble(), 'g', 17);
    else if (type == QMetaType::fromType<bool>())
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else if (type == QMetaType::fromType<QDateTime>())
        return Db::dateTimeToDbText(value.toDateTime());
    else if (type == QMetaType::fromType<QDate>())
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    else
        return value.toString();
}

bool IsWholeType(QMetaType type)
{
    return type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<int>()
           || type == QMetaType::fromType<qint16>() || type == QMetaType::fromType<uint>();
}

// The typed value of a field into the row's column i, which takes it as
// `how` says: taken as it is where its text would be read back to the very
// same value, else written as that text.
bool WriteTypedValueAt(EditRow &row, int i, const ColumnWrite &how, const QString &table, const QString &field,
                       const QVariant &value, const QDateTime &date, const TableHeldColumns &held)
{
    // A null of any kind is the empty text.
    if (Db::isNullValue(value)) return WriteValueAt(row, i, how, table, field, QString(), date, held);
    const QMetaType type = value.metaType();
    // A text is read where it lies.
    if (type == QMetaType::fromType<QString>())
        return WriteValueAt(row, i, how, table, field, *static_cast<const QString *>(value.constData()), date, held);
    // A held column's condition judges the value's text, once.
    if (!held.empty())
        if (const MivoCommon::ValueRefusal refusal = held.refusal(row.name(i), TypedValueText(value));
            !refusal.key.isEmpty())
            return RecordConditionRefusal(table, field, refusal.key, refusal.parameters);
    if (how.kind == ColumnWrite::Whole && IsWholeType(type)) {
        // In range: its text is a plain whole number that fits (beyond it,
        // the text's way answers as it would for the text).
        const qlonglong n = value.toLongLong();
        if (WholeNumberFits(n, row.type(i))) {
            row.setValueOf(i, n);
            return true;
        }
    } else if (how.kind == ColumnWrite::Amount && type == QMetaType::fromType<Currency>()) {
        if (!static_cast<const Currency *>(value.constData())->withinLimit())
            return RecordTextRefusal(FailureAmountTooLarge, table, field);
        row.setValue(i, value);
        return true;
    }
    return WriteValueAt(row, i, how, table, field, TypedValueText(value), date, NoneHeld());
}

// The columns the field names of a FieldValueTable write into rows of one
// table: a save writes one record after another with the same names, so
// they are looked up for the first record and compared for the next.
struct FieldColumns {
    EditRow shapeOf; // an empty row of the columns they were found in
    QString table;
    std::size_t declarations = 0; // declared tables then (their text lengths)
    std::vector<QString> names;
    std::vector<int> columns; // SkippedColumn for an empty name, -1 missing
    std::vector<ColumnWrite> writes;
};

// The columns of `count` fields named name(f) (f from 0), as FieldColumns
// keeps them; each kind of caller keeps its own.
template <class Name>
const FieldColumns &ColumnsOfNamed(const EditRow &row, int count, const QString &table, Name name)
{
    thread_local FieldColumns found;
    count = std::max(count, 0);
    bool same = found.shapeOf.sameShape(row) && found.table == table && found.declarations == RegisteredTables().size()
                && found.names.size() == static_cast<size_t>(count);
    for (int f = 0; same && f < count; ++f) same = found.names[static_cast<size_t>(f)] == name(f);
    if (same) return found;
    found = FieldColumns{row.emptyLike(), table, RegisteredTables().size(), {}, {}, {}};
    for (int f = 0; f < count; ++f) {
        auto &&field = name(f);
        const int i = field.isEmpty() ? SkippedColumn : row.fieldIndex(field);
        found.names.push_back(field);
        found.columns.push_back(i);
        found.writes.push_back(i >= 0 ? ColumnWriteOf(row, i, table) : ColumnWrite{});
    }
    return found;
}

// Whose name a write of the row's own columns gives: the user logged in
// (none when nobody is), or the user's name whatever it is (the records of
// one write).
enum class UserWrite { WhenLoggedIn, Always };

// The row's own columns: the version's start left for the store to stamp
// (where `stamp`), and the user writing it.
bool WriteStampAndUser(EditRow &row, const QString &table, const QDateTime &date, bool stamp,
                       UserWrite userWrite = UserWrite::WhenLoggedIn)
{
    // Found once for the rows of one table (a save stamps one after another).
    static const QString names[] = {QStringLiteral("ObjectDate"), QStringLiteral("ObjectUser")};
    const FieldColumns &own = ColumnsOfNamed(row, 2, table, [](int f) -> const QString & { return names[f]; });
    // As UpdateCurrentDBFields writes a field, its column known.
    const std::shared_ptr<const TableHeldColumns> held = HeldColumnsOf(table);
    const auto write = [&](int f, const QString &value) {
        const int i = own.columns[static_cast<size_t>(f)];
        try {
            if (i < 0) return ReportMissingField(table, names[f], value);
            return WriteValueAt(row, i, own.writes[static_cast<size_t>(f)], table, names[f], value, date, *held);
        } catch (const std::exception &e) {
            return Report(table, names[f], value, {5, QString::fromUtf8(e.what())});
        }
    };
    bool ok = true;
    if (stamp) ok = write(0, QStringLiteral("0100-01-01 00:00:00"));
    const QString user = GetMainUserID();
    if (userWrite == UserWrite::Always || !user.isEmpty()) ok = write(1, user) && ok;
    return ok;
}

// A column of a record's field that is found by the field's name.
constexpr int ColumnByName = -3;

// The fields of one record into the row: field f (0 .. count - 1) is
// named name(f) and goes into the row's column column(f) (SkippedColumn:
// left to the caller; ColumnByName: looked up; below 0 otherwise: missing),
// taking a value as how(f, column, byName) says, written by
// write(f, column, how); text(f) is its value as the error log shows it.
template <class Name, class Column, class How, class Write, class Text>
bool WriteRecordFields(EditRow &row, int count, const QString &table, Name name, Column column, How how, Write write,
                       Text text)
{
    bool ok = true;
    for (int f = 0; f < count; ++f) {
        const QString &field = name(f);
        int i = column(f);
        if (field.isEmpty() || i == SkippedColumn) continue;
        try {
            const bool byName = i == ColumnByName;
            if (byName) i = row.fieldIndex(field);
            if (i < 0) {
                ok = ReportMissingField(table, field, text(f)) && ok;
                continue;
            }
            ok = write(f, i, how(f, i, byName)) && ok;
        } catch (const std::exception &e) {
            ok = Report(table, field, text(f), {5, QString::fromUtf8(e.what())});
        }
    }
    return ok;
}

// How column i of a record of one write takes a value: as `stamp`, when
// ready, knows it for a column found beforehand, else found now.
ColumnWrite StampedWrite(const EditRow &row, int i, bool byName, const QString &table, const RowStamp *stamp)
{
    const bool known = stamp && stamp->ready && !byName && static_cast<size_t>(i) < stamp->columns.size();
    return known ? stamp->columns[static_cast<size_t>(i)] : ColumnWriteOf(row, i, table);
}

// The own columns of a record of one write, after its fields: the values
// `stamp` holds when ready, else written for the record.
bool WriteRecordStamp(EditRow &row, const QString &table, const QDateTime &date, const RowStamp *stamp)
{
    if (stamp && stamp->ready) {
        row.setValue(stamp->dateColumn, stamp->date);
        row.setValue(stamp->userColumn, stamp->user);
        return true;
    }
    return WriteStampAndUser(row, table, date, true, UserWrite::Always);
}

const FieldColumns &ColumnsOfFields(const EditRow &row, const MivoCommon::TextArray &fields, const QString &table)
{
    return ColumnsOfNamed(row, fields.UBound(2), table, [&fields](int f) { return fields.value(1, f + 1); });
}

} // namespace

bool WriteFieldValues(EditRow &row, const MivoCommon::TextArray &fields, const QString &table, const QDateTime &date,
                      bool stamp)
{
    const FieldColumns &found = ColumnsOfFields(row, fields, table);
    const std::shared_ptr<const TableHeldColumns> held = HeldColumnsOf(table);
    const bool ok = WriteRecordFields(
        row, static_cast<int>(found.columns.size()), table,
        [&found](int f) -> const QString & { return found.names[static_cast<size_t>(f)]; },
        [&found](int f) { return found.columns[static_cast<size_t>(f)]; },
        [&found](int f, int, bool) { return found.writes[static_cast<size_t>(f)]; },
        [&](int f, int i, const ColumnWrite &how) {
            return WriteValueAt(row, i, how, table, found.names[static_cast<size_t>(f)], fields.value(2, f + 1), date,
                                *held);
        },
        [&fields](int f) { return fields.value(2, f + 1); });
    return WriteStampAndUser(row, table, date, stamp) && ok;
}

std::vector<int> ColumnsOfRecords(const EditRow &row, const MivoCommon::TextArray &records)
{
    std::vector<int> columns;
    for (int f = 1; f <= records.UBound(1); ++f) columns.push_back(row.fieldIndex(records.value(f, 0)));
    return columns;
}

RowStamp StampOfRecords(const EditRow &blank, const QString &table, const QDateTime &date)
{
    std::vector<ColumnWrite> columns;
    columns.reserve(static_cast<size_t>(blank.fieldCount()));
    for (int i = 0; i < blank.fieldCount(); ++i) columns.push_back(ColumnWriteOf(blank, i, table));
    return StampOfRecords(blank, table, date, columns);
}

RowStamp StampOfRecords(const EditRow &blank, const QString &table, const QDateTime &date,
                        const std::vector<ColumnWrite> &columns)
{
    RowStamp stamp;
    stamp.dateColumn = blank.fieldIndex(QStringLiteral("ObjectDate"));
    stamp.userColumn = blank.fieldIndex(QStringLiteral("ObjectUser"));
    if (stamp.dateColumn < 0 || stamp.userColumn < 0) return stamp;
    stamp.columns = columns;
    EditRow row = blank;
    stamp.ready = WriteStampAndUser(row, table, date, true, UserWrite::Always) && row.isSet(stamp.dateColumn)
                  && row.isSet(stamp.userColumn);
    stamp.date = row.value(stamp.dateColumn);
    stamp.user = row.value(stamp.userColumn);
    return stamp;
}

bool WriteFieldValuesOfRow(EditRow &row, const MivoCommon::TextArray &records, int record, const QString &table,
                           const QDateTime &date, const std::vector<int> *columns, const RowStamp *stamp)
{
    const size_t given = columns ? columns->size() : 0;
    const std::shared_ptr<const TableHeldColumns> held = HeldColumnsOf(table);
    const bool ok = WriteRecordFields(
        row, records.UBound(1), table, [&records](int f) -> const QString & { return records(f + 1, 0); },
        [columns, given](int f) {
            return static_cast<size_t>(f) < given ? (*columns)[static_cast<size_t>(f)] : ColumnByName;
        },
        [&](int, int i, bool byName) { return StampedWrite(row, i, byName, table, stamp); },
        [&](int f, int i, const ColumnWrite &how) {
            return WriteValueAt(row, i, how, table, records(f + 1, 0), records(f + 1, record), date, *held);
        },
        [&records, record](int f) -> const QString & { return records(f + 1, record); });
    return WriteRecordStamp(row, table, date, stamp) && ok;
}

bool WriteTypedFieldValues(EditRow &row, const TypedFields &fields, const QString &table, const QDateTime &date,
                           bool stamp)
{
    const auto field = [&fields](int f) -> const TypedField & { return fields[static_cast<size_t>(f)]; };
    const FieldColumns &found = ColumnsOfNamed(row, static_cast<int>(fields.size()), table,
                                               [&field](int f) -> const QString & { return field(f).name; });
    const std::shared_ptr<const TableHeldColumns> held = HeldColumnsOf(table);
    const bool ok = WriteRecordFields(
        row, static_cast<int>(found.columns.size()), table,
        [&found](int f) -> const QString & { return found.names[static_cast<size_t>(f)]; },
        [&found](int f) { return found.columns[static_cast<size_t>(f)]; },
        [&found](int f, int, bool) { return found.writes[static_cast<size_t>(f)]; },
        [&](int f, int i, const ColumnWrite &how) {
            return WriteTypedValueAt(row, i, how, table, found.names[static_cast<size_t>(f)], field(f).value, date,
                                     *held);
        },
        [&field](int f) { return TypedValueText(field(f).value); });
    return WriteStampAndUser(row, table, date, stamp) && ok;
}

std::vector<int> ColumnsOfNames(const EditRow &row, const QStringList &names)
{
    std::vector<int> columns;
    columns.reserve(static_cast<size_t>(names.size()));
    for (const QString &name : names) columns.push_back(row.fieldIndex(name));
    return columns;
}

bool WriteTypedValuesOfRow(EditRow &row, const QStringList &names, const std::vector<QVariant> &values,
                           const std::vector<int> &columns, const QString &table, const QDateTime &date,
                           const RowStamp &stamp)
{
    const int count = static_cast<int>(std::min(static_cast<size_t>(names.size()), values.size()));
    const std::shared_ptr<const TableHeldColumns> held = HeldColumnsOf(table);
    const bool ok = WriteRecordFields(
        row, count, table, [&names](int f) -> const QString & { return names[f]; },
        [&columns](int f) { return static_cast<size_t>(f) < columns.size() ? columns[static_cast<size_t>(f)] : -1; },
        [&](int, int i, bool byName) { return StampedWrite(row, i, byName, table, &stamp); },
        [&](int f, int i, const ColumnWrite &how) {
            return WriteTypedValueAt(row, i, how, table, names[f], values[static_cast<size_t>(f)], date, *held);
        },
        [&values](int f) { return TypedValueText(values[static_cast<size_t>(f)]); });
    return WriteRecordStamp(row, table, date, &stamp) && ok;
}

bool RecordHasField(const Db::Recordset &rs, const QString &name)
{
    if (!rs.isOpen() || rs.recordCount() == 0) return false;
    return rs.fieldIndex(name) >= 0;
}

bool CompareFieldValue(const QString &op, const QString &given, const QString &current)
{
    const int c = QString::compare(current, given, Qt::CaseSensitive);
    if (op == QStringLiteral("=")) return c == 0;
    if (op == QStringLiteral(">=")) return c >= 0;
    if (op == QStringLiteral("<=")) return c <= 0;
    if (op == QStringLiteral(">")) return c > 0;
    if (op == QStringLiteral("<")) return c < 0;
    if (op == QStringLiteral("<>")) return c != 0;
    return true;
}

bool CheckFieldConditions(Db::Recordset &rs, const MivoCommon::TextArray &conditions)
{
    if (!rs.isOpen() || rs.recordCount() == 0) return true;
    rs.moveFirst();
    bool result = true;
    for (int i = 1; i <= conditions.UBound(2) && result; ++i) {
        const QString name = conditions.value(1, i);
        if (name.isEmpty() || !RecordHasField(rs, name)) continue;
        const Db::Field &field = rs.field(name);
        QString given = conditions.value(2, i);
        QString current;
        if (Db::isNumberType(field.type)) {
            // A number compares in the canonical form on both sides, whether
            // the program gave it so or as a stored value's regional text.
            current = FieldValueText(field.type, field.value, QString(), QChar(u'.'));
            const QChar sep = MivoCommon::DecimalSeparator();
            bool canonical = false;
            MivoCommon::NumericValue(given, u'.', &canonical);
            if (!canonical && sep != u'.' && MivoCommon::IsNumeric(given, sep)) given.replace(sep, u'.');
        } else {
            current = GetFieldValue(field, QString());
        }
        result = CompareFieldValue(conditions.value(3, i), given, current);
    }
    return result;
}

} // namespace MivoDataBase
