/*
 * Computes descriptive statistics over arrays whose values start at element 1. The summary sorts a
 * copy for the median, takes the mode from a frequency table of the original order, and derives
 * the other measures from passes over the values. Sorting is an in-place quicksort with its own
 * list of pending ranges instead of recursion. Empty input gives zeros or an empty table, while
 * the sort functions return false for an array without any element.
 */
#include "sampling/Statistics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace MivoQuality {

int GetValueCount(const ValueArray &values) { return values.empty() ? 0 : static_cast<int>(values.size()) - 1; }

ValueArray CopyArray(const ValueArray &values)
{
    if (values.empty()) return ValueArray(1, 0.0);
    return values;
}

bool SwapValues(ValueArray &values, int first, int second)
{
    const int upper = static_cast<int>(values.size()) - 1;
    if (first < 0 || second < 0 || first > upper || second > upper) return false;
    std::swap(values[first], values[second]);
    return true;
}

bool QuickSort(ValueArray &values, int lower, int upper)
{
    if (values.empty()) return false;
    const int bound = static_cast<int>(values.size()) - 1;
    // Just the upper index is replaced. A lower index of 0 takes element 0 into the sort, which is
    // why SortArray passes 1.
    if (upper == 0) upper = bound;
    if (lower < 0 || upper < 0 || lower > bound || upper > bound) return false;
    // Ranges still to sort; the larger part of each split waits here so that
    // the pending list stays short.
    std::vector<std::pair<int, int>> pending{{lower, upper}};
    while (!pending.empty()) {
        auto [lo, hi] = pending.back();
        pending.pop_back();
        while (lo < hi) {
            // Two elements need their own case: the middle of two is the lower one, so for 1, 2
            // both scans would stop at lo and the right part would be the same range again,
            // without end.
            if (hi - lo == 1) {
                if (values[lo] > values[hi]) std::swap(values[lo], values[hi]);
                break;
            }
            // Held by value, because the swaps below can move the pivot element.
            const double pivot = values[lo + (hi - lo) / 2];
            int i = lo;
            int j = hi;
            // Both scans stop at values equal to the pivot, so the pivot or an element already
            // swapped ends them inside the range and no bounds check is needed.
            while (true) {
                while (values[i] < pivot) ++i;
                while (values[j] > pivot) --j;
                if (i >= j) break;
                std::swap(values[i], values[j]);
                ++i;
                --j;
                if (i >= j) break;
            }
            // Sort lo..j and i..hi (each only when it holds two or more).
            std::pair<int, int> left{lo, j};
            // When i equals j the two ranges share that element. This works because the pending
            // list is last in, first out: one side is completely sorted before the other starts,
            // which leaves the shared element in its right place.
            std::pair<int, int> right{i, hi};
            if (left.second - left.first > right.second - right.first) std::swap(left, right);
            if (right.first < right.second) pending.push_back(right);
            lo = left.first;
            hi = left.second;
        }
    }
    return true;
}

bool SortArray(ValueArray &values, bool ascending)
{
    if (values.empty()) return false;
    const int n = GetValueCount(values);
    // An array holding just element 0 must skip the sort: QuickSort would get lower 1 with a bound
    // of 0 and refuse it.
    if (n >= 2 && !QuickSort(values, 1, n)) return false;
    if (!ascending) std::reverse(values.begin() + 1, values.end());
    return true;
}

FrequencyTable GetFrequencyTable(const ValueArray &values, bool sorted)
{
    // Columns in their final order; counts by value (exact equality, so 0 and
    // -0 share a column and every NaN stands alone).
    std::vector<double> columns;
    std::unordered_map<double, double> counts;
    bool holdsNaN = false;
    const int n = GetValueCount(values);
    for (int i = 1; i <= n; ++i) {
        const double x = values[i];
        if (!std::isnan(x)) {
            auto found = counts.find(x);
            if (found != counts.end()) {
                found->second += 1;
                continue;
            }
            counts.emplace(x, 1.0);
        } else {
            // A NaN among the columns breaks the order that a binary search relies on, so from the
            // first NaN on the position is found by a linear scan. A NaN itself goes last, since
            // no value compares greater than it.
            holdsNaN = true;
        }
        if (!sorted) {
            columns.push_back(x);
            continue;
        }
        // Before the first value greater than x, or last.
        auto at = holdsNaN ? std::find_if(columns.begin(), columns.end(), [x](double v) { return v > x; })
                           : std::upper_bound(columns.begin(), columns.end(), x);
        columns.insert(at, x);
    }
    FrequencyTable table(2, static_cast<int>(columns.size()));
    for (int j = 1; j <= static_cast<int>(columns.size()); ++j) {
        const double x = columns[j - 1];
        table(1, j) = x;
        // NaN is not entered in the counts, so each of its columns stands for one value.
        table(2, j) = std::isnan(x) ? 1.0 : counts[x];
    }
    return table;
}

double GetMode(const ValueArray &values)
{
    // The unsorted table is what settles ties by first appearance: 3, 1, 1, 3 gives 3, where a
    // sorted table would give 1.
    const FrequencyTable table = GetFrequencyTable(values, false);
    double mode = 0;
    double best = 0;
    for (int j = 1; j <= table.upperBound(2); ++j) {
        if (table(2, j) > best) {
            best = table(2, j);
            mode = table(1, j);
        }
    }
    return mode;
}

double GetPercentile(const ValueArray &values, double fraction, bool sortFirst)
{
    const int n = GetValueCount(values);
    // Written as a negated range test so that a NaN fraction also returns 0.
    if (n == 0 || !(fraction >= 0.0 && fraction <= 1.0)) return 0.0;
    ValueArray copy;
    const ValueArray *v = &values;
    if (sortFirst) {
        copy = values;
        SortArray(copy, true);
        v = &copy;
    }
    // h is the zero-based position and k the element at or below it. For 10, 20, 30, 40 and
    // fraction 0.5, h is 1.5 and k is 2, so the result lies halfway between 20 and 30: 25.
    const double h = (n - 1) * fraction;
    const int k = static_cast<int>(std::floor(h + 1));
    // Fraction 1 lands on the last element, and element k + 1 would be past the end.
    if (k == n) return (*v)[n];
    return (*v)[k] + ((*v)[k + 1] - (*v)[k]) * (h - std::floor(h));
}

StatisticsArray GetStatistics(const ValueArray &values)
{
    StatisticsArray s{};
    const int n = GetValueCount(values);
    if (n == 0) return s;
    // The sorted copy serves the median alone; the mode needs the original order.
    ValueArray ordered = CopyArray(values);
    SortArray(ordered, true);

    double sum = 0;
    double minimum = values[1];
    double maximum = values[1];
    for (int i = 1; i <= n; ++i) {
        sum += values[i];
        minimum = std::min(minimum, values[i]);
        maximum = std::max(maximum, values[i]);
    }
    const double count = n;
    // Rounding may put sum / n a hair outside the values (0.1 three times).
    const double mean = std::clamp(sum / count, minimum, maximum);

    // Deviations from the mean, so that large equal offsets do not cancel;
    // the sum of the deviations corrects the mean's own rounding.
    double variance = 0;
    // Equal values get a variance of exactly 0 instead of a rounding residue, which would
    // otherwise be used as a divisor below.
    if (n > 1 && minimum != maximum) {
        double sumDeviation = 0;
        double sumSquares = 0;
        for (int i = 1; i <= n; ++i) {
            const double d = values[i] - mean;
            sumDeviation += d;
            sumSquares += d * d;
        }
        // For 1, 2, 3, 4 the mean is 2.5 and the squares add up to 5, so the variance is 5 / 3.
        // The lower limit of 0 keeps rounding from handing the square root a negative number.
        variance = std::max(0.0, (sumSquares - sumDeviation * sumDeviation / count) / (count - 1));
    }
    const double deviation = std::sqrt(variance);

    double kurtosis = 0;
    double skewness = 0;
    if (deviation != 0) {
        double z3 = 0;
        double z4 = 0;
        for (int i = 1; i <= n; ++i) {
            const double z = (values[i] - mean) / deviation;
            z3 += z * z * z;
            z4 += z * z * z * z;
        }
        // The sample corrections divide by n - 3 here and by n - 2 for the skewness, so shorter
        // arrays keep 0. For 1, 2, 3, 4 the kurtosis is 12.3 - 13.5 = -1.2.
        if (n >= 4)
            kurtosis = count * (count + 1) / ((count - 1) * (count - 2) * (count - 3)) * z4
                       - 3 * (count - 1) * (count - 1) / ((count - 2) * (count - 3));
        if (n >= 3) skewness = count / ((count - 1) * (count - 2)) * z3;
    }

    s[1] = count;
    s[2] = minimum;
    s[3] = maximum;
    s[4] = maximum - minimum;
    s[5] = sum;
    s[6] = mean;
    s[7] = GetPercentile(ordered, 0.5, false);
    s[8] = GetMode(values);
    s[9] = variance;
    s[10] = deviation;
    s[11] = kurtosis;
    s[12] = skewness;
    s[13] = deviation / std::sqrt(count);
    // One NaN or infinity, from the input or from an overflow, clears the whole result, so a
    // caller sees count 0 as for an empty array.
    for (double x : s) {
        if (!std::isfinite(x)) return StatisticsArray{};
    }
    return s;
}

} // namespace MivoQuality
