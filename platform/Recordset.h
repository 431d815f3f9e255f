#pragma once
// A detached, client-side result: every row is held in memory once the query
// has run, so moving, counting, finding and filtering never go back to the
// database.

#include "platform/DbTypes.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace Db {

struct Column {
    QString name;
    int type = adVarWChar;
    int definedSize = 0;
};

// A text of a result not made into a string yet: where its UTF-8 bytes are
// in what the result keeps (an answer handed over with Recordset::keepAnswer,
// or a copy made by Recordset::keepBytes). It is made the first time the
// cell is read, so a list shows its texts without making one for every cell
// nobody reads; no reader ever sees it.
struct PendingText {
    const char *bytes = nullptr;
    qsizetype length = 0;
};

// One field of the current row.
struct Field {
    QString name;
    int type = adEmpty;
    int definedSize = 0;
    QVariant value;
    bool isNull() const { return !value.isValid() || value.isNull(); }
};

class Recordset {
public:
    Recordset();

    // State: a recordset is open once a query has filled it (even with no rows).
    bool isOpen() const { return m_open; }
    void close();

    // Building (drivers and tests). The values live row after row in blocks
    // of BlockRows rows: a block, once full, never moves, so a result grows
    // with its rows however many there are. A driver that knows the number
    // of rows reserves them first. A driver adds each row's values as it
    // reads them: beginRow, then addValue fieldCount() times (an invalid
    // value for a null).
    void setColumns(std::vector<Column> columns);
    void reserveRows(int rows);
    void beginRow()
    {
        Data &d = *m_data;
        if ((static_cast<size_t>(d.rows) & (BlockRows - 1)) == 0) newBlock();
        ++d.rows;
        if (d.reserved > 0) --d.reserved;
    }
    void addValue(QVariant &&value) { m_data->blocks.back().emplace_back(std::move(value)); }
    // The value made in its place from what a QVariant is made of.
    template <class T>
    void addValueOf(T &&value)
    {
        m_data->blocks.back().emplace_back(std::forward<T>(value));
    }
    // A value of a type a QVariant holds in itself, written in its place:
    // nothing is looked up, copied or detached per cell (the same value as
    // QVariant::fromValue makes).
    template <class T>
    void addHeldValue(const T &value)
    {
        static_assert(QVariant::Private::CanUseInternalSpace<T>);
        static const QMetaType type = [] {
            const QMetaType t = QMetaType::fromType<T>();
            t.id(); // registered, as QVariant::fromValue does
            return t;
        }();
        QVariant::Private &cell = m_data->blocks.back().emplace_back().data_ptr();
        cell = QVariant::Private(type);
        cell.set(value);
    }
    // A text (not null) whose bytes stay where they are while the result
    // lives: in an answer handed over with keepAnswer, or kept by keepBytes.
    void addPendingText(const char *bytes, qsizetype length) { addHeldValue(PendingText{bytes, length}); }
    // What holds the bytes of the pending texts, let go with the rows.
    void keepAnswer(std::shared_ptr<const void> answer);
    // A copy of `length` bytes kept with the rows, never moved while they
    // live (for a pending text whose bytes the driver is about to reuse).
    const char *keepBytes(const char *bytes, qsizetype length);
    QVariant *appendEmptyRow(); // fieldCount() null values to fill
    void appendRow(std::vector<QVariant> row);
    void finish(); // opens the recordset and moves to the first row
    // Loaded row `row` (as rawValue counts the rows) as a result of its own,
    // open on that one row (a filter of its own keeps to it): it shares the
    // loaded rows, which neither result changes, instead of a copy of its
    // values.
    Recordset rowOf(int row) const;

    int fieldCount() const { return static_cast<int>(m_data->columns.size()); }
    const Column &column(int index) const { return m_data->columns.at(index); }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when missing

    int recordCount() const { return static_cast<int>(m_view.size()); }
    bool eof() const { return m_pos >= recordCount() || recordCount() == 0; }
    bool bof() const { return m_pos < 0 || recordCount() == 0; }
    void moveFirst() { m_pos = 0; }
    void moveLast() { m_pos = recordCount() - 1; }
    void moveNext()
    {
        if (m_pos < recordCount()) ++m_pos;
    }
    void movePrevious()
    {
        if (m_pos >= 0) --m_pos;
    }
    int absolutePosition() const { return eof() || bof() ? -1 : m_pos + 1; } // 1-based
    bool setAbsolutePosition(int position);

    QVariant value(int col) const;
    QVariant value(const QString &name) const;
    Field field(int col) const;
    Field field(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Criteria: comparisons "Field op value" joined by AND / OR (AND binds
    // tighter), op one of = <> < > <= >= LIKE; values are numbers, 'texts'
    // (doubled quotes inside), #dates# or Null. LIKE takes * or % and _ or ?.
    // Text comparisons ignore case. Returns false on a criteria it cannot read.
    bool find(const QString &criteria, int skipRecords = 0, bool forward = true);
    bool setFilter(const QString &criteria);
    void clearFilter();
    QString filter() const { return m_filter; }

    // Rows as loaded, independent of the filter and position.
    int rawRowCount() const { return m_data->rows; }
    const QVariant &rawValue(int row, int col) const
    {
        QVariant &cell = heldCell(row, col);
        // The type compared in place: a cell is read for every text shown.
        if (cell.data_ptr().typeInterface() == QMetaType::fromType<PendingText>().iface()) [[unlikely]]
            makeText(row, col, cell);
        return cell;
    }
    // A cell as it is held, a pending text left as it is (a driver looking
    // back at the rows it added).
    const QVariant &heldValue(int row, int col) const { return heldCell(row, col); }

private:
    QVariant &heldCell(int row, int col) const
    {
        return m_data->blocks[static_cast<size_t>(row) >> BlockShift]
                             [(static_cast<size_t>(row) & (BlockRows - 1)) * m_data->columns.size() + col];
    }
    void newBlock();
    // The pending text of a cell made into its string, in place.
    void makeText(int row, int col, QVariant &cell) const;

    static constexpr int BlockShift = 12;
    static constexpr size_t BlockRows = size_t(1) << BlockShift;
    struct Data {
        std::vector<Column> columns;
        // Rows × columns, row by row; every block but the last holds
        // BlockRows rows.
        std::vector<std::vector<QVariant>> blocks;
        int rows = 0;
        int reserved = 0;                                 // rows announced by the driver, not yet appended
        std::vector<std::shared_ptr<const void>> answers; // the bytes of pending texts
        std::vector<std::unique_ptr<char[]>> kept;        // keepBytes' copies, in pieces that never move
        size_t keptSize = 0;                              // of the last piece
        char *keptAt = nullptr;                           // where the last piece's free bytes begin
        size_t keptLeft = 0;
    };
    std::shared_ptr<Data> m_data;
    std::vector<int> m_view; // indexes of the rows that pass the filter
    int m_pos = 0;
    int m_onlyRow = -1; // a result of one of the loaded rows (rowOf): that row
    bool m_open = false;
    QString m_filter;
};

} // namespace Db
