#pragma once
// Descriptive statistics and frequency tables of measured values. A value
// array holds its values in elements 1 to n; element 0 is never a value.

#include "sampling/SamplingArrays.h"

namespace MivoQuality {

// Count, minimum, maximum, range, sum, mean, median, mode, sample variance,
// standard deviation, kurtosis, skewness and standard error (elements 1-13).
// A single value gives count 1 and that value as minimum, maximum, sum, mean,
// median and mode, with every spread 0. All zeros for an empty array.
StatisticsArray GetStatistics(const ValueArray &values);

// The distinct values with their counts: ascending when sorted, else in the
// order of first appearance. Values are equal only when exactly equal.
FrequencyTable GetFrequencyTable(const ValueArray &values, bool sorted);

// The value at fraction 0..1 of the ascending values, interpolated between
// neighbours; with sortFirst false the values must already be ascending.
double GetPercentile(const ValueArray &values, double fraction, bool sortFirst);

// The most frequent value; the first to appear among equally frequent ones.
double GetMode(const ValueArray &values);

// Sorts elements 1 to n in place.
bool SortArray(ValueArray &values, bool ascending);
// Sorts elements lower..upper ascending; an index of 0 stands for the
// array's own bound.
bool QuickSort(ValueArray &values, int lower, int upper);
bool SwapValues(ValueArray &values, int first, int second);
// A copy with the same bounds; a one-element array when there is nothing to copy.
ValueArray CopyArray(const ValueArray &values);
// The upper bound n; 0 for an array without elements.
int GetValueCount(const ValueArray &values);

} // namespace MivoQuality
