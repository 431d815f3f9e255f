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

} // namespace MivoCommon
