#pragma once
// Small helpers shared by the two drivers.

#include "platform/DbConnection.h"

#include "core/Currency.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Db {

std::unique_ptr<Connection> makeSqliteConnection(const ConnectionSpec &spec);
std::unique_ptr<Connection> makePostgresConnection(const ConnectionSpec &spec);

// dbTextToDateTime of a value's UTF-8 text, as the client libraries hand it.
QDateTime dbTextToDateTime(const char *text, qsizetype length);

// A stored text beyond ASCII as a QString, every character kept: the
// general decoder takes a leading U+FEFF for a byte order mark and drops it,
// so leading ones are written here and the rest decoded after them.
inline QString dbTextBeyondAscii(const char *text, qsizetype length)
{
    qsizetype marks = 0;
    while (length - 3 * marks >= 3 && std::memcmp(text + 3 * marks, "\xEF\xBB\xBF", 3) == 0) ++marks;
    if (marks == 0) return QString::fromUtf8(text, length);
    QString kept(marks, QChar(0xFEFF));
    kept += QString::fromUtf8(text + 3 * marks, length - 3 * marks);
    return kept;
}

// A value's UTF-8 text, as the client libraries hand it, as a QString (an
// empty text is not a null one). Most stored texts are plain ASCII: those
// are widened directly, without the general decoder's work per call.
inline QString dbText(const char *text, qsizetype length)
{
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 word;
        std::memcpy(&word, text + i, 8);
        if (word & 0x8080808080808080ull) return dbTextBeyondAscii(text, length);
    }
    for (; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return dbTextBeyondAscii(text, length);
    QString s(length, Qt::Uninitialized);
    if (length > 0) {
        char16_t *out = reinterpret_cast<char16_t *>(s.data());
        for (i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
    }
    return s;
}

// Whether a text holds exactly the given UTF-8 text, all of it ASCII.
inline bool sameAsciiText(const QString &held, const char *text, qsizetype length)
{
    if (held.size() != length) return false;
    const char16_t *c = reinterpret_cast<const char16_t *>(held.constData());
    // Texts of a list that differ mostly differ at their end ("A-17", "A-18").
    if (length > 0 && c[length - 1] != static_cast<unsigned char>(text[length - 1])) return false;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time: the bytes widened to characters.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= length; i += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(text + i));
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
        if (_mm_movemask_epi8(bytes) != 0
            || _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_unpacklo_epi8(bytes, zero), chars)) != 0xFFFF)
            return false;
    }
#endif
    for (; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 || c[i] != byte) return false;
    }
    return true;
}

// A column's text of the row being read into the result, when the driver
// reuses the text's bytes for the next row: kept in the result as its bytes
// and made a string the first time it is read (most texts of a long list
// are never shown). Lists repeat a text row after row (captions of kinds
// and units, names of a group): one equal to the column's text in the row
// before shares its bytes.
inline void addTextLater(Recordset &out, int column, const char *text, qsizetype length)
{
    const int rows = out.rawRowCount();
    if (rows > 1) {
        const QVariant &above = out.heldValue(rows - 2, column);
        if (above.metaType() == QMetaType::fromType<PendingText>()) {
            const PendingText &held = *static_cast<const PendingText *>(above.constData());
            if (held.length == length
                && (length == 0 || std::memcmp(held.bytes, text, static_cast<size_t>(length)) == 0))
                return out.addPendingText(held.bytes, length);
        }
    }
    out.addPendingText(out.keepBytes(text, length), length);
}

// A stored amount is read as the amount type holds it, or, where it lies
// beyond what that type holds (past 922,337,203,685,477.5807: an import or
// another program may store one), as the decimal text it is: never as
// another number, so that a record written back keeps it as it was.
//
// A whole number of units, as the embedded engine stores a whole amount.
inline void addStoredAmount(Recordset &out, qint64 units)
{
    constexpr qint64 Largest = std::numeric_limits<qint64>::max() / Currency::Scale;
    if (units >= -Largest && units <= Largest) return out.addHeldValue(Currency::fromRaw(units * Currency::Scale));
    out.addValueOf(QString::number(units));
}
// A double, as the embedded engine stores an amount with decimals. Within
// the range where ten-thousandths are whole numbers of a double it is
// rounded to four decimals as ever; above it (where a double has no digits
// to spare) its whole part is kept exactly and its fraction rounded apart.
inline void addStoredAmount(Recordset &out, double v)
{
    constexpr double Exact = 9007199254740992.0 / Currency::Scale; // 2^53 ten-thousandths
    if (std::fabs(v) < Exact) return out.addHeldValue(Currency::fromDouble(v));
    if (std::fabs(v) < 9.2e14) {
        const double whole = std::trunc(v);
        const __int128 raw = static_cast<__int128>(static_cast<qint64>(whole)) * Currency::Scale
                             + std::llround((v - whole) * Currency::Scale);
        if (raw >= std::numeric_limits<qint64>::min() && raw <= std::numeric_limits<qint64>::max())
            return out.addHeldValue(Currency::fromRaw(static_cast<qint64>(raw)));
    }
    // Here a double's steps are eighths or coarser: four decimals write it
    // exactly.
    QString text = QString::number(v, 'f', 4);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    out.addValueOf(std::move(text));
}

// "True", "-1", "1", "t" read as true; everything else false.
bool textToBool(const QString &text);

// Text with a NUL character is refused on both engines (one would cut it
// there, the other keep it): the refusal's message, "" when there is none.
QString nulRefusal(const QString &sql, const QVariantList &params);
// Whether a bound value is a text holding a NUL character, and the message
// that refuses it.
inline bool holdsNul(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QString>()
           && static_cast<const QString *>(value.constData())->contains(QChar(0));
}
QString nulMessage();
// The error of a run of made rows one of which was refused as it was made.
QString refusedRowMessage();
constexpr int NulInTextError = 22021;

} // namespace Db
