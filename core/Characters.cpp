#include "core/Characters.h"

namespace MivoCommon {

qsizetype CharacterCount(const QString &text)
{
    qsizetype count = text.size();
    const char16_t *c = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0, n = text.size(); i + 1 < n; ++i)
        if (QChar::isHighSurrogate(c[i]) && QChar::isLowSurrogate(c[i + 1])) {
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

} // namespace MivoCommon
