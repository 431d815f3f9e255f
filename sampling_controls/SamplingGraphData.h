#pragma once
// What the chart control shows, without widgets: the values of one
// criterion in one plan step (or all steps) picked from the graph data
// arrays, their statistics as the grid shows them and their frequencies.
//
// Graph data arrays: `data` (columns 1 plan step, 2 criterion, 3 value; rows
// from 1) and `criteriaData` (columns 1 caption, 2 criterion type; rows from 1).

#include "core/TextArray.h"
#include "sampling/SamplingArrays.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoSamplingControls {

// The values of the rows whose criterion is `criterion` and, unless `step`
// is "0" (all steps), whose plan step is `step`, in their order; a value
// written with a decimal comma or point counts, anything else is 0.
// Elements 1..n (element 0 unused), as the statistics routines take them.
MivoQuality::ValueArray SelectGraphValues(const MivoCommon::TextArray &data, const QString &step,
                                          const QString &criterion);

// A statistic as the grid shows it: at least one and at most seven decimal
// places, rounded, no thousands separator, the regional decimal separator.
QString FormatStatistic(double value);

// The keys of the statistics grid's rows 1..13.
QStringList StatisticKeys();
// The thirteen statistics of the values, formatted (entries 0..12).
QStringList StatisticTexts(const MivoQuality::ValueArray &values);

struct FrequencyBar {
    double value = 0;
    int count = 0;
};
// The distinct values ascending with their counts.
std::vector<FrequencyBar> GraphFrequencies(const MivoQuality::ValueArray &values);

// A number as the charts label it (regional format, no exponent for
// ordinary measurements).
QString GraphNumberText(double value);

} // namespace MivoSamplingControls
