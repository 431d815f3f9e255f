#pragma once
// Small helpers shared by the two drivers.

#include "platform/DbConnection.h"

#include "core/Currency.h"

#include <algorithm>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Db {

std::unique_ptr<Connection> makeSqliteConnection(const ConnectionSpec &spec);
std::unique_ptr<Connection> makePostgresConnection(const ConnectionSpec &spec);

// dbTextToDateTime of a value's UTF-8 text, as the client libraries hand it.
QDateTime dbTextToDateTime(const char *text, qsizetype length);

// A value's UTF-8 text, as the client libraries hand it, as a QString (an
// empty text is not a null one). Most stored texts are plain ASCII: those
// are widened directly, without the general decoder's work per call.
inline QString dbText(const char *text, qsizetype length)
{
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 word;
        std::memcpy(&word, text + i, 8);
        if (word & 0x8080808080808080ull) return QString::fromUtf8(text, length);
    }
    for (; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return QString::fromUtf8(text, length);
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

// The short texts of the columns read lately on this thread, to share a
// text that comes again a few rows further on (the names of the few
// workplaces of a long list). Only a match of every byte is shared, so what
// is kept never shows in a value read; a column whose texts keep differing
// (numbers of lots, barcodes) stops looking for the rest of its result.
// Each text has two places (a pair of slots), the one used last first, so
// two texts that meet on one place do not keep pushing each other out.
struct TextsReadLately {
    static constexpr qsizetype Longest = 48;
    static constexpr int SlotBits = 10, Columns = 64, GiveUpAfter = 64;
    struct Slot {
        int column = -1;
        QVariant value;
        bool holds(int c, const char *text, qsizetype length) const
        {
            return column == c && sameAsciiText(*static_cast<const QString *>(value.constData()), text, length);
        }
    };
    std::vector<Slot> kept = std::vector<Slot>(size_t(1) << SlotBits);
    const void *result = nullptr; // the result being read, to know a new one
    int rows = 0;
    int misses[Columns] = {}; // texts not found one after another, per column

    static TextsReadLately &ofThread()
    {
        thread_local TextsReadLately lately;
        return lately;
    }
    // The first of the text's pair of slots, by the column, the length and
    // the first and last eight bytes (a shorter text: its bytes); the whole
    // text is compared on a match.
    static size_t slotOf(int column, const char *text, qsizetype length)
    {
        quint64 first = 0, last = 0;
        if (length >= 8) {
            std::memcpy(&first, text, 8);
            std::memcpy(&last, text + length - 8, 8);
        } else {
            for (qsizetype i = 0; i < length; ++i) first = first << 8 | static_cast<unsigned char>(text[i]);
        }
        const quint64 hash = ((first * 0xC2B2AE3D27D4EB4Full) ^ last ^ (static_cast<quint64>(column) << 8 | length))
                             * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(hash >> (64 - SlotBits)) & ~size_t(1);
    }
};

// A column's text of the row being read into the result. Lists repeat a
// text row after row (captions of kinds and units, names of a group): one
// equal to the column's text in the row before shares it instead of being
// made again, and so does a short one read a few rows before.
inline void addText(Recordset &out, int column, const char *text, qsizetype length)
{
    const int rows = out.rawRowCount();
    if (rows > 1) {
        const QVariant &above = out.heldValue(rows - 2, column);
        if (above.metaType() == QMetaType::fromType<QString>()
            && sameAsciiText(*static_cast<const QString *>(above.constData()), text, length))
            return out.addValueOf(above);
    }
    if (length > TextsReadLately::Longest || column >= TextsReadLately::Columns)
        return out.addValueOf(dbText(text, length));
    TextsReadLately &lately = TextsReadLately::ofThread();
    if (lately.result != &out || rows < lately.rows) {
        lately.result = &out;
        std::fill(std::begin(lately.misses), std::end(lately.misses), 0);
    }
    lately.rows = rows;
    int &misses = lately.misses[column];
    if (misses >= TextsReadLately::GiveUpAfter) return out.addValueOf(dbText(text, length));
    TextsReadLately::Slot *pair = &lately.kept[TextsReadLately::slotOf(column, text, length)];
    if (pair[0].holds(column, text, length)) {
        misses = 0;
        return out.addValueOf(pair[0].value);
    }
    if (pair[1].holds(column, text, length)) {
        misses = 0;
        std::swap(pair[0], pair[1]);
        return out.addValueOf(pair[0].value);
    }
    ++misses;
    pair[1] = std::move(pair[0]);
    pair[0].column = column;
    pair[0].value = QVariant(dbText(text, length));
    out.addValueOf(pair[0].value);
}

// An amount as a value of the result: a copy of a kept amount, set, costs a
// fraction of making a value of the type anew.
inline QVariant currencyValue(Currency amount)
{
    static const QVariant kept = QVariant::fromValue(Currency());
    QVariant v = kept;
    v.setValue(amount);
    return v;
}

// "True", "-1", "1", "t" read as true; everything else false.
bool textToBool(const QString &text);

// Text with a NUL character is refused on both engines (one would cut it
// there, the other keep it): the refusal's message, "" when there is none.
QString nulRefusal(const QString &sql, const QVariantList &params);
// Whether a bound value is a text holding a NUL character, and the message
// that refuses it.
bool holdsNul(const QVariant &value);
QString nulMessage();
constexpr int NulInTextError = 22021;

} // namespace Db
