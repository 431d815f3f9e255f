#pragma once
// The table behind our grid widget. Every cell reads as text, row 0 being
// the one header row (shown as the view's horizontal header) and rows 1 up the
// data rows (view rows 0 up). Cell colours and bold type are kept per row, so
// they travel with their row when rows are sorted, inserted or removed.
//
// Rows come as texts or from a row source: a source keeps the values of its
// rows (a loaded result) and makes a cell's text only when the cell is read
// (shown, sorted, exported, searched), so a long list costs no text for the
// cells nobody reads. Such a row reads exactly as if its texts had been handed
// over; a cell written later keeps what was written. A source may give a cell
// a text of its own to sort by (a date shown in the desktop's format sorts by
// its stored form, which orders as the days do); a written cell sorts by what
// was written.
//
// Bulk work: while deferred, changes are made without change signals and the
// view hears of them once when deferring ends; a grid hidden or not redrawn
// while thousands of rows arrive costs one change, not one signal per row.
// With the same columns as before (a list loaded again) that change is the
// data rows going and the new ones coming, or with as many rows as before
// their cells changed, the header staying as it is (its texts told when they
// changed); otherwise the whole model resets.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A cell's own look; -1 colours mean the view's default.
    struct CellStyle {
        qint32 backColor = -1;
        qint32 foreColor = -1;
        bool bold = false;
        bool operator==(const CellStyle &) const = default;
    };
    // How SortRows compares the key cells (the old grid's sort settings).
    enum SortSetting {
        GenericAscending = 1,
        GenericDescending = 2,
        NumericAscending = 3,
        NumericDescending = 4,
        StringNoCaseAscending = 5,
        StringNoCaseDescending = 6,
        StringAscending = 7,
        StringDescending = 8,
    };

    // The rows of a source, by their number from 0. text() answers the same
    // text for a cell every time it is asked.
    class RowSource {
    public:
        virtual ~RowSource() = default;
        virtual int columnCount() const = 0;
        virtual QString text(int row, int col) const = 0;
        // The text the cell sorts by; by default the text it shows.
        virtual QString sortText(int row, int col) const { return text(row, col); }
    };

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    // Qt model: data rows only; the header row answers headerData.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Sorts the data rows by one column, generic ascending or descending.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Grid terms: rows and columns counted with the header row.
    int gridRows() const { return static_cast<int>(m_rows.size()); }
    int gridCols() const { return m_cols; }
    bool validCell(int row, int col) const { return row >= 0 && row < gridRows() && col >= 0 && col < m_cols; }
    // Empty text outside the grid.
    QString text(int row, int col) const;
    bool setText(int row, int col, const QString &text);
    // The texts of one column from row 1 down (one text a data row, fewer
    // leave the rest as they are), told to the view as one change.
    bool setColumnTexts(int col, const QStringList &texts);
    // At least one row (the header) and no negative count.
    bool setGridRows(int rows);
    bool setGridCols(int cols);
    // A new row of texts (cells beyond the columns are dropped) at index
    // 1..gridRows(); the header row cannot be inserted before.
    bool insertGridRow(int index, const QStringList &cells);
    bool removeGridRow(int index);
    // Replaces all data rows at once, the header staying.
    void setRowsData(std::vector<QStringList> &&rows);
    // Appends data rows at once.
    void appendRowsData(std::vector<QStringList> &&rows);
    // Appends the source's rows first to first + count - 1 at once, their
    // texts made when read (cells beyond the grid's columns are dropped, as
    // with texts).
    void appendSourceRows(std::shared_ptr<const RowSource> source, int first, int count);
    // Empties every text and every cell style, keeping the size.
    void clearCells();

    CellStyle cellStyle(int row, int col) const;
    bool setCellStyle(int row, int col, const CellStyle &style);

    // Told the share done (0 to 1) now and then during long work.
    using Progress = std::function<void(double fraction)>;
    // Rows first..last (grid numbering) sorted by the key columns in order
    // (each cell by its sort text);
    // a stable sort, so equal keys keep their order. The texts of a single
    // key column are kept until a text or the rows change, so sorting the
    // same rows again (the other way, another setting) reads no cell.
    bool sortRows(int first, int last, const std::vector<int> &keyColumns, int setting, const Progress &progress = {});

    // While deferred, changes emit nothing; ending it tells the view once.
    void setDeferred(bool deferred);
    bool deferred() const { return m_deferred; }
    // The deferred changes are being told and rowsRenewed follows them.
    bool renewing() const { return m_renewing; }

signals:
    // Deferring ended with the columns as they were: the data rows were
    // told as removed and inserted again, or as changed (no reset came).
    void rowsRenewed();

private:
    // Source columns from this one on are not marked written: writing one
    // turns the row into texts first.
    static constexpr int MarkedColumns = 64;
    struct Row {
        QStringList cells;             // as handed over (shared, not copied); may be shorter than the columns
        std::vector<CellStyle> styles; // empty while the row has no styled cell
        // A row of a source: m_sources[source], its row sourceRow. Its
        // cells below sourceCols read from there unless written since (a
        // bit each in written), the written ones and the rest from cells.
        qint32 source = -1;
        qint32 sourceRow = 0;
        qint32 sourceCols = 0;
        quint64 written = 0;
        bool fromSource(int col) const
        {
            return source >= 0 && col < sourceCols && (col >= MarkedColumns || !(written >> col & 1));
        }
    };
    Row makeRow(QStringList cells) const;
    QString cellText(const Row &r, int col) const;
    // The text the cell sorts by: the source's sort text for a cell read from there.
    QString sortText(const Row &r, int col) const;
    // The row as texts alone, its source left.
    void makeTexts(Row &r) const;
    // The cell's text replaced (the row's cells grown to the columns).
    void writeCell(Row &r, int col, const QString &text);
    // Sources no row reads any more are let go (all of them once only the
    // header is left).
    void dropUnusedSources();
    // Before a change: while deferred, notes what the view knows (once)
    // and answers true.
    bool quiet();
    // Tells the view the deferred changes: the data rows renewed, or a reset.
    void showDeferred();
    // Sorting by one column, its texts read once and kept (see SortKeys).
    bool sortByOneColumn(int first, int last, int col, int setting, const Progress &progress);
    // Rows first..last put in the order given (grid row numbers), the view told.
    void moveRows(int first, int last, const std::vector<int> &order);
    // Any change of a text or of the rows: the kept sort keys no longer hold.
    void textsChanged();

    std::vector<Row> m_rows;
    struct SortKeys;
    std::unique_ptr<SortKeys> m_sortKeys;
    std::vector<std::shared_ptr<const RowSource>> m_sources;
    int m_cols = 0;
    bool m_deferred = false;
    bool m_pending = false; // changes made while deferred, not yet told
    bool m_renewing = false;
    // What the view knew when the first deferred change came.
    int m_shownRows = 1;
    bool m_colsChanged = false, m_headerChanged = false;
};

} // namespace Platform
