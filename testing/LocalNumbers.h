#pragma once
// Numbers as a person of the running locale types and reads them: a test
// writes "12.5" and types or expects "12,5" on a desktop with a decimal
// comma. Stored values and the program's own texts stay as they are.

#include "core/Numbers.h"

#include <QString>

namespace Testing {

// The number text with the locale's decimal separator in place of the point.
inline QString Local(const QString &canonical)
{
    QString text = canonical;
    const QChar sep = MivoCommon::DecimalSeparator();
    if (sep != u'.') text.replace(u'.', sep);
    return text;
}
inline QString Local(const char *canonical) { return Local(QString::fromUtf8(canonical)); }

} // namespace Testing
