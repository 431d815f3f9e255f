#pragma once
// Arrays of the sampling engine. Every index starts at 0 and index 0 of a
// dimension is, as a rule, left unused; an array "without bounds" is empty.

#include <QtGlobal>

#include <array>
#include <vector>

namespace MivoQuality {

// A two-dimensional array with lower bounds 0 and the given upper bounds.
// Storage runs along the second index, so growing the second dimension keeps
// every element (the one resize a caller needs when it adds rows).
template <typename T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int upper1, int upper2) { redim(upper1, upper2); }

    bool hasBounds() const { return m_upper1 >= 0 && m_upper2 >= 0; }
    // dimension 1 or 2; -1 when the array has no bounds.
    int upperBound(int dimension) const { return dimension == 1 ? m_upper1 : m_upper2; }

    bool contains(int i, int j) const { return i >= 0 && j >= 0 && i <= m_upper1 && j <= m_upper2; }

    T &operator()(int i, int j) { return m_data[index(i, j)]; }
    const T &operator()(int i, int j) const { return m_data[index(i, j)]; }
    // Element (i, j), or a default value when it does not exist.
    T value(int i, int j) const { return contains(i, j) ? (*this)(i, j) : T{}; }

    // New bounds, every element reset.
    void redim(int upper1, int upper2)
    {
        m_upper1 = upper1;
        m_upper2 = upper2;
        m_data.assign(static_cast<std::size_t>(upper1 + 1) * static_cast<std::size_t>(upper2 + 1), T{});
    }
    // A new upper bound of the second dimension, keeping the elements.
    void redimPreserve(int upper2)
    {
        m_upper2 = upper2;
        m_data.resize(static_cast<std::size_t>(m_upper1 + 1) * static_cast<std::size_t>(upper2 + 1), T{});
    }
    void clear()
    {
        m_upper1 = m_upper2 = -1;
        m_data.clear();
    }

    bool operator==(const Array2D &) const = default;

private:
    std::size_t index(int i, int j) const
    {
        return static_cast<std::size_t>(j) * static_cast<std::size_t>(m_upper1 + 1) + static_cast<std::size_t>(i);
    }

    int m_upper1 = -1;
    int m_upper2 = -1;
    std::vector<T> m_data;
};

// Measured values: elements 1 to n hold the values, element 0 is not read.
using ValueArray = std::vector<double>;
// (row, column): row 1 a distinct value, row 2 its count; columns 1 to m.
using FrequencyTable = Array2D<double>;
// Elements 1 to 13: count, minimum, maximum, range, sum, mean, median, mode,
// variance, standard deviation, kurtosis, skewness, standard error.
using StatisticsArray = std::array<double, 14>;

} // namespace MivoQuality

namespace MivoDataBase {

// Inputs and the three designed single plans; see DesignSamplingPlan.
using PlanDesignArray = std::array<double, 27>;
// (column, step): 1 sample size, 2 acceptance number, 3 rejection number,
// 4 cumulative sample size, 5 lot size.
using PlanStepMatrix = MivoQuality::Array2D<qint32>;
// (position, path): position 0 the length k, positions 1..k the defectives.
using PlanPathTable = MivoQuality::Array2D<qint32>;
// (step, count): probability of exactly that count in the step's sample.
using StepProbabilityTable = MivoQuality::Array2D<double>;
// (column, row): 33 columns per step; element (0, 0) holds the step count.
using DistributionTestMatrix = MivoQuality::Array2D<double>;
// (column, row): columns 1 to 33 of the designed plans' cost table.
using SamplingCostMatrix = MivoQuality::Array2D<double>;

// Probability-model codes.
constexpr int ModelBinomial = 2;
constexpr int ModelHypergeometric = 3;
constexpr int ModelPoisson = 4;

} // namespace MivoDataBase
