/*
 * Works on UTF-16 units: surrogate pairs are counted or checked, and leading ASCII is copied to
 * bytes, without per-unit tests when LookAtCharacters finds nothing to stop at.
 */
#include "core/Characters.h"

namespace MivoCommon {

qsizetype CharacterCount(const QString &text)
{
    qsizetype count = text.size();
    const char16_t *c = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0, n = text.size(); i + 1 < n; ++i)
        if (QChar::isHighSurrogate(c[i]) && QChar::isLowSurrogate(c[i + 1])) {
            // An "a" and an emoji are three units; the pair takes one off, giving 2.
            --count;
            ++i;
        }
    return count;
}

bool HasLoneSurrogate(const QString &text)
{
    const char16_t *c = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (!QChar::isSurrogate(c[i])) continue;
        if (QChar::isHighSurrogate(c[i]) && i + 1 < n && QChar::isLowSurrogate(c[i + 1]))
            ++i;
        else
            return true;
    }
    return false;
}

// The loops below look at every character without stopping early, so that
// the compiler takes many characters at a time (this file is built for it).
CharacterLook LookAtCharacters(QStringView text)
{
    const char16_t *c = text.utf16();
    const qsizetype n = text.size();
    char16_t any = 0, zeros = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Bits only accumulate, so one unit of 0x80 or above keeps the result there.
        any |= c[i];
        zeros |= static_cast<char16_t>(c[i] == 0);
    }
    return {zeros != 0, any < 0x80};
}

qsizetype CopyLeadingAscii(QStringView text, char *to)
{
    const char16_t *c = text.utf16();
    const qsizetype n = text.size();
    const CharacterLook look = LookAtCharacters(text);
    if (!look.zero && look.ascii) {
        for (qsizetype i = 0; i < n; ++i) to[i] = static_cast<char>(c[i]);
        return n;
    }
    qsizetype i = 0;
    // Subtracting 1 wraps a zero to the largest unsigned value, so one comparison stops at it and
    // at 0x80 and above.
    for (; i < n && c[i] - 1u < 0x7Fu; ++i) to[i] = static_cast<char>(c[i]);
    return i;
}

} // namespace MivoCommon
