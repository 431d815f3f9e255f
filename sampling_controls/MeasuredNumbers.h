#pragma once
// Measured values kept as text: the values of a measurement data file and
// the measured-values columns of a stored sampling (CurrentValue1..20 of
// the income and lot data tables). They are kept in the canonical form
// ("12.5": a point, no grouping) whichever desktop wrote them, so that every
// desktop reads the same value, and shown in the reader's regional form.
// Earlier versions kept the writer's regional form: "12,5" from a desktop
// with a decimal comma, "12.5" from one with a point. Such a text never
// held a grouping separator (the typed reader refuses one), so a comma in
// it is always the decimal separator and never a thousands group.

#include <QString>

namespace MivoSamplingControls {

// The canonical text of a measured value kept, typed or shown: the
// canonical form first, else a decimal comma, else this desktop's regional
// form ("12٫5"); the digits as written, the separator a point. Empty when
// the text is no number in any of these forms. A regional text holds a
// point only where the point is its decimal separator (the typed reader
// takes no grouping), so no form is mistaken for another.
QString CanonicalMeasuredText(const QString &text);

// A canonical measured value as a person reads it: the regional decimal
// separator. A text that is no canonical number is given back as it is.
QString ShownMeasuredText(const QString &canonical);

} // namespace MivoSamplingControls
