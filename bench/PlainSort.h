#pragma once
// The baseline of the grid sorts: a plain program holding the grid's rows
// and sorting them by one column as the grid sorts (without case, stable, up
// then down): the keys folded to one case once into one buffer, the rows'
// order sorted by them and the rows (and their keys) moved into it.

#include "ui/FlexGrid.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace BenchSupport {

// `Row` holds a row's texts: a std::array<QString, N> of the first N
// columns, or a QStringList of them all.
template <typename Row>
class PlainRows {
public:
    PlainRows(const Platform::FlexGrid &grid, int column)
    {
        std::vector<size_t> starts;
        for (int r = 1; r < grid.Rows(); ++r) {
            Row row{};
            if constexpr (std::is_same_v<Row, QStringList>) {
                for (int c = 0; c < grid.Cols(); ++c) row << grid.TextMatrix(r, c);
            } else {
                for (int c = 0; c < grid.Cols() && c < static_cast<int>(row.size()); ++c)
                    row[static_cast<size_t>(c)] = grid.TextMatrix(r, c);
            }
            starts.push_back(m_buffer.size());
            m_buffer += row[static_cast<decltype(row.size())>(column)].toCaseFolded().toStdString();
            m_rows.push_back(std::move(row));
        }
        for (size_t i = 0; i < starts.size(); ++i) {
            const size_t end = i + 1 < starts.size() ? starts[i + 1] : m_buffer.size();
            m_keys.emplace_back(m_buffer.data() + starts[i], end - starts[i]);
        }
    }
    size_t size() const { return m_rows.size(); }
    // Sorts up, the next time down, and so on (as a grid's column sorted
    // again).
    bool sortInTurn()
    {
        std::vector<quint32> order(m_rows.size());
        std::iota(order.begin(), order.end(), 0);
        if (m_up)
            std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return m_keys[a] < m_keys[b]; });
        else
            std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) { return m_keys[a] > m_keys[b]; });
        m_up = !m_up;
        std::vector<Row> rows;
        std::vector<std::string_view> keys;
        rows.reserve(m_rows.size());
        keys.reserve(m_keys.size());
        for (quint32 from : order) {
            rows.push_back(std::move(m_rows[from]));
            keys.push_back(m_keys[from]);
        }
        m_rows.swap(rows);
        m_keys.swap(keys);
        return !m_rows.empty();
    }

private:
    bool m_up = true;
    std::string m_buffer;
    std::vector<std::string_view> m_keys;
    std::vector<Row> m_rows;
};

} // namespace BenchSupport
