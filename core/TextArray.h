#pragma once
// The text arrays that travel between forms and the common routines.
// Indexes run from 0 to the upper bound inclusive, as in the old arrays;
// by convention index 0 of each dimension holds nothing.

#include <QString>
#include <QStringList>
#include <vector>

namespace MivoCommon {

// One-dimensional: positions 0..UBound().
class TextList {
public:
    TextList() : m_items(1) {}
    explicit TextList(int upperBound) : m_items(upperBound < 0 ? 0 : upperBound + 1) {}
    // Position 0 stays empty; the names become positions 1..n.
    static TextList fromItems(const QStringList &items)
    {
        TextList t(static_cast<int>(items.size()));
        for (int i = 0; i < items.size(); ++i) t.m_items[i + 1] = items[i];
        return t;
    }
    int UBound() const { return static_cast<int>(m_items.size()) - 1; }
    void ReDim(int upperBound, bool preserve = false)
    {
        if (!preserve)
            m_items.assign(upperBound < 0 ? 0 : upperBound + 1, QString());
        else
            m_items.resize(upperBound < 0 ? 0 : upperBound + 1);
    }
    QString &operator[](int i) { return m_items.at(i); }
    const QString &operator[](int i) const { return m_items.at(i); }
    QString value(int i) const { return i >= 0 && i <= UBound() ? m_items[i] : QString(); }
    void append(const QString &s) { m_items.push_back(s); }
    // Positions 1..n as a list.
    QStringList items() const
    {
        QStringList out;
        for (size_t i = 1; i < m_items.size(); ++i) out << m_items[i];
        return out;
    }

private:
    std::vector<QString> m_items;
};

// Two-dimensional (column, row): columns 0..UBound(1), rows 0..UBound(2).
// Preserving a re-dimension may change only the last dimension (rows), as
// the old arrays allowed.
class TextArray {
public:
    TextArray() { ReDim(0, 0); }
    TextArray(int upperColumn, int upperRow) { ReDim(upperColumn, upperRow); }

    // dimension 1: columns, 2: rows
    int UBound(int dimension) const { return dimension == 1 ? m_cols - 1 : m_rows - 1; }
    int LBound(int) const { return 0; }
    bool isEmpty() const { return m_cols <= 1 && m_rows <= 1; } // bounds 0 to 0: nothing chosen

    void ReDim(int upperColumn, int upperRow)
    {
        m_cols = upperColumn < 0 ? 0 : upperColumn + 1;
        m_rows = upperRow < 0 ? 0 : upperRow + 1;
        m_cells.assign(static_cast<size_t>(m_cols) * m_rows, QString());
    }
    // Keeps the cells; only the rows may change when preserving.
    bool ReDimPreserve(int upperColumn, int upperRow)
    {
        if (upperColumn + 1 != m_cols) return false;
        m_rows = upperRow < 0 ? 0 : upperRow + 1;
        m_cells.resize(static_cast<size_t>(m_cols) * m_rows);
        return true;
    }
    void Erase() { ReDim(0, 0); }

    bool valid(int col, int row) const { return col >= 0 && col < m_cols && row >= 0 && row < m_rows; }
    QString &operator()(int col, int row) { return m_cells.at(index(col, row)); }
    const QString &operator()(int col, int row) const { return m_cells.at(index(col, row)); }
    QString value(int col, int row) const { return valid(col, row) ? m_cells[index(col, row)] : QString(); }

    bool operator==(const TextArray &o) const
    {
        return m_cols == o.m_cols && m_rows == o.m_rows && m_cells == o.m_cells;
    }

private:
    size_t index(int col, int row) const
    {
        if (!valid(col, row)) return m_cells.size(); // at() then throws: a caller's bad index
        return static_cast<size_t>(row) * m_cols + col;
    }
    int m_cols = 1, m_rows = 1;
    std::vector<QString> m_cells;
};

} // namespace MivoCommon
