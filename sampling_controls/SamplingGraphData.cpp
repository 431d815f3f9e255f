/*
 * Turns graph rows into what the chart control displays. Selected values go on either to the
 * thirteen statistic texts or to the frequency bars. Value arrays carry a placeholder in element 0
 * and the library's results are also read from index 1, so loops here start at 1 or later. Nothing
 * is kept between calls.
 */
#include "sampling_controls/SamplingGraphData.h"

#include "core/Numbers.h"
#include "sampling/Statistics.h"

#include <QLocale>
#include <cmath>

namespace MivoSamplingControls {

MivoQuality::ValueArray SelectGraphValues(const MivoCommon::TextArray &data, const QString &step,
                                          const QString &criterion)
{
    MivoQuality::ValueArray values(1, 0.0);
    const bool allSteps = step == QStringLiteral("0");
    for (int j = 1; j <= data.UBound(2); ++j) {
        if (data.value(2, j) != criterion) continue;
        if (!allSteps && data.value(1, j) != step) continue;
        bool ok = false;
        const double value = MivoCommon::ProgramNumberValue(data.value(3, j), &ok);
        // Unreadable text stays in the selection as 0 instead of being dropped, so it still adds
        // to the count and shifts the mean.
        values.push_back(ok ? value : 0.0);
    }
    return values;
}

QString FormatStatistic(double value)
{
    // QString::number writes a point in every locale, so the trimming can search for it; the
    // regional separator goes in last. 3.7500000 becomes 3.75, and 2.0000000 stops at 2.0.
    QString text = QString::number(value, 'f', 7);
    while (text.endsWith(u'0') && text.indexOf(u'.') < text.size() - 2) text.chop(1);
    // A tiny negative such as -0.00000001 rounds to -0.0000000 and would otherwise keep its sign.
    if (text == QStringLiteral("-0.0")) text = QStringLiteral("0.0");
    return text.replace(u'.', MivoCommon::DecimalSeparator());
}

QStringList StatisticKeys()
{
    return {QStringLiteral("StatisticTypeCount"), QStringLiteral("StatisticTypeMinimum"),
            QStringLiteral("StatisticTypeMaximum"), QStringLiteral("StatisticTypeRange"),
            QStringLiteral("StatisticTypeSum"), QStringLiteral("StatisticTypeMean"),
            QStringLiteral("StatisticTypeMedian"),
            // The dictionary spells this key with a Cyrillic o and e.
            QStringLiteral("StatisticTypeM\u043Ed\u0435"), QStringLiteral("StatisticTypeSampleVariance"),
            QStringLiteral("StatisticTypeStandardDeviation"), QStringLiteral("StatisticTypeKurtosis"),
            QStringLiteral("StatisticTypeSkewness"), QStringLiteral("StatisticTypeStandardError")};
}

QStringList StatisticTexts(const MivoQuality::ValueArray &values)
{
    const MivoQuality::StatisticsArray s = MivoQuality::GetStatistics(values);
    QStringList texts;
    // The count is a whole number of values.
    texts << QString::number(std::llround(s[1]));
    for (int r = 2; r <= 13; ++r) texts << FormatStatistic(s[static_cast<size_t>(r)]);
    return texts;
}

std::vector<FrequencyBar> GraphFrequencies(const MivoQuality::ValueArray &values)
{
    std::vector<FrequencyBar> bars;
    if (MivoQuality::GetValueCount(values) < 1) return bars;
    const MivoQuality::FrequencyTable table = MivoQuality::GetFrequencyTable(values, true);
    // Row 1 of the table holds the value and row 2 its count, stored as a floating-point number
    // and therefore rounded.
    for (int i = 1; i <= table.upperBound(2); ++i)
        bars.push_back({table(1, i), static_cast<int>(std::lround(table(2, i)))});
    return bars;
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is labelled 0.3.
QString GraphNumberText(double value) { return QLocale().toString(value, 'g', 15); }

} // namespace MivoSamplingControls
