#pragma once
// The values of a statement as the server's client library takes them: each
// as text (format 0) or as bytes (format 1), a null one as no text at all.

#include "platform/DbConnection.h"

#include "core/Characters.h"
#include "core/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace Db {

class BoundValues {
public:
    // The bound texts point into the values' own room: a copy would point
    // into the room of the values it was made from.
    explicit BoundValues(size_t n = 0) { resize(n); }
    BoundValues(const BoundValues &) = delete;
    BoundValues &operator=(const BoundValues &) = delete;
    BoundValues(BoundValues &&) = default; // the room moves with its values
    BoundValues &operator=(BoundValues &&) = default;

    // Room for n values; the room of the values before is kept (the values
    // are set again before they are sent).
    void resize(size_t n)
    {
        m_texts.resize(n);
        m_room.resize(n);
        m_pointers.resize(n);
        m_lengths.resize(n);
        m_formats.resize(n);
    }
    size_t size() const { return m_pointers.size(); }
    // Lets go of the texts and bytes longer than `limit` (a document's bytes
    // held for the next statement that binds as many values).
    void dropLarge(qsizetype limit)
    {
        for (QByteArray &text : m_texts)
            if (text.capacity() > limit) text = QByteArray();
    }
    const char *const *pointers() const { return m_pointers.data(); }
    const int *lengths() const { return m_lengths.data(); }
    // The format of each value; null when every value is text, which the
    // client library then sends as one code for all instead of one a value.
    const int *formats() const
    {
        for (const int format : m_formats)
            if (format != 0) return m_formats.data();
        return nullptr;
    }

    // Value i as the server takes it, a text ended by a zero byte. Whole
    // numbers, truth values, amounts and doubles, most values of a write,
    // are written in place without a text of their own: whole numbers and
    // truth values as the general conversion writes them, an amount as its
    // own text (a point, no trailing zeros), a double in the shortest digits
    // that read back as it. False when the value is a text that holds a NUL
    // (bound all the same: the server would read it only up to the NUL).
    bool set(size_t i, const QVariant &v)
    {
        m_formats[i] = 0;
        if (isNullValue(v)) {
            m_pointers[i] = nullptr;
            m_lengths[i] = 0;
            return true;
        }
        bool whole = true;
        switch (v.metaType().id()) {
        case QMetaType::QString: whole = utf8(*static_cast<const QString *>(v.constData()), m_texts[i]); break;
        case QMetaType::LongLong: return digits(i, *static_cast<const qlonglong *>(v.constData()));
        case QMetaType::Int: return digits(i, *static_cast<const int *>(v.constData()));
        case QMetaType::UInt: return digits(i, *static_cast<const uint *>(v.constData()));
        case QMetaType::ULongLong: return digits(i, *static_cast<const qulonglong *>(v.constData()));
        case QMetaType::Bool:
            m_pointers[i] = *static_cast<const bool *>(v.constData()) ? "true" : "false";
            m_lengths[i] = *static_cast<const bool *>(v.constData()) ? 4 : 5;
            return true;
        case QMetaType::Double: {
            // The shortest digits that read back as the same double; the
            // server's conversion reads them to it.
            const double d = *static_cast<const double *>(v.constData());
            if (std::isfinite(d)) return shortestDigits(i, d);
            m_texts[i] = v.toString().toUtf8();
            break;
        }
        case QMetaType::QDateTime: m_texts[i] = dateTimeToDbText(v.toDateTime()).toUtf8(); break;
        case QMetaType::QByteArray:
            m_texts[i] = v.toByteArray();
            m_formats[i] = 1;
            break;
        default:
            if (v.metaType() == QMetaType::fromType<Currency>())
                return amount(i, *static_cast<const Currency *>(v.constData()));
            else
                m_texts[i] = v.toString().toUtf8();
        }
        m_pointers[i] = m_texts[i].constData();
        m_lengths[i] = static_cast<int>(m_texts[i].size());
        return whole;
    }

    // A text's UTF-8 bytes into `out`, in the room it has: most texts bound
    // are short and plain ASCII (keys, amounts, codes). False when it holds
    // a NUL, found in the same pass.
    static bool utf8(const QString &text, QByteArray &out)
    {
        const qsizetype size = text.size();
        out.resize(size);
        if (MivoCommon::CopyLeadingAscii(text, out.data()) == size) return true;
        out = text.toUtf8();
        return !out.contains('\0');
    }

private:
    // Room for the longest number written in place and the zero byte after
    // it (the client library reads a text value up to that byte, whatever
    // its length): 20 digits and a sign; a double's 17 digits, sign, point
    // and exponent.
    using Room = std::array<char, 32>;

    template <typename Number>
    bool digits(size_t i, Number number)
    {
        char *text = m_room[i].data();
        char *const end = std::to_chars(text, text + sizeof(Room) - 1, number).ptr;
        *end = 0;
        m_pointers[i] = text;
        m_lengths[i] = static_cast<int>(end - text);
        return true;
    }
    bool shortestDigits(size_t i, double number)
    {
        char *text = m_room[i].data();
        char *const end = std::to_chars(text, text + sizeof(Room) - 1, number).ptr;
        *end = 0;
        m_pointers[i] = text;
        m_lengths[i] = static_cast<int>(end - text);
        return true;
    }
    bool amount(size_t i, const Currency &value)
    {
        char *const end = m_room[i].data() + sizeof(Room) - 1;
        *end = 0;
        char *text = value.writeText(end, '.');
        m_pointers[i] = text;
        m_lengths[i] = static_cast<int>(end - text);
        return true;
    }
    std::vector<QByteArray> m_texts; // the texts and bytes, by value
    std::vector<Room> m_room;        // the numbers written in place, by value
    std::vector<const char *> m_pointers;
    std::vector<int> m_lengths, m_formats;
};

} // namespace Db
