#pragma once
// Our grid widget: a table view over a GridModel, with the members the forms
// and the common grid routines use.
//
// Rows and columns count from 0; row 0 is the one fixed header row, drawn as
// the view's horizontal header and read and written with TextMatrix(0, c);
// data rows are 1 to Rows() - 1. There are no fixed columns.
//
// Current cell and selection: Row/Col is the cell where a selection started,
// RowSel/ColSel the cell where it ends, so a selection dragged upwards has
// RowSel below Row. Setting Row resets RowSel to it, setting Col resets
// ColSel. Selection mode 1 (by row) always selects whole rows.
//
// Widths are in twips (15 twips = 1 pixel); a width of 0 hides the column. A
// shown column is at least as wide as its header text and the texts of its
// first data rows, whatever width it got (ColWidth still reads the width given).
// Where all the shown columns fit the grid's width at what their texts need,
// columns given more than that give up room until none lies beyond the right
// edge; a list whose texts alone need more scrolls sideways.
// Colours are the old colour values (red + 256 * green + 65536 * blue); -1 is
// the default look. CellBackColor, CellForeColor and CellFontBold read and
// write the current cell (Row, Col).
//
// The view's grid lines are drawn by the grid itself (the view's own grid
// pen draws nothing): the same solid lines in the same places, filled
// rather than stroked pixel by pixel.
//
// Bulk work: while Redraw is off, the grid is hidden through SetVisible, or
// between beginBulkLoad and endBulkLoad, changes are not drawn; the view is
// brought up to date once at the end (with as many rows as before, only the
// cells on screen whose text or look changed are drawn again).

#include "ui/GridModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Platform {

class FlexGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows WRITE SetRows)
    Q_PROPERTY(int Cols READ Cols WRITE SetCols)
    Q_PROPERTY(int FixedRows READ FixedRows)
    Q_PROPERTY(int Row READ Row WRITE SetRow)
    Q_PROPERTY(int Col READ Col WRITE SetCol)
    Q_PROPERTY(int RowSel READ RowSel WRITE SetRowSel)
    Q_PROPERTY(int ColSel READ ColSel WRITE SetColSel)
    Q_PROPERTY(int TopRow READ TopRow WRITE SetTopRow)
    Q_PROPERTY(int MouseRow READ MouseRow)
    Q_PROPERTY(int MouseCol READ MouseCol)
    Q_PROPERTY(bool Redraw READ Redraw WRITE SetRedraw)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int SelectionMode READ SelectionMode WRITE SetSelectionMode)
    Q_PROPERTY(qint32 CellBackColor READ CellBackColor WRITE SetCellBackColor)
    Q_PROPERTY(qint32 CellForeColor READ CellForeColor WRITE SetCellForeColor)
    Q_PROPERTY(bool CellFontBold READ CellFontBold WRITE SetCellFontBold)

public:
    enum SelectionModes { SelectionFree = 0, SelectionByRow = 1, SelectionByColumn = 2 };

    explicit FlexGrid(QWidget *parent = nullptr);

    int Rows() const { return m_model->gridRows(); }
    // Adds empty rows at the end or cuts rows off; at least the header row.
    bool SetRows(int rows);
    int Cols() const { return m_model->gridCols(); }
    bool SetCols(int cols);
    int FixedRows() const { return 1; }

    Q_INVOKABLE QString TextMatrix(int row, int col) const { return m_model->text(row, col); }
    Q_INVOKABLE bool SetTextMatrix(int row, int col, const QString &text);
    // A column's texts from row 1 down in one change (GridModel::setColumnTexts).
    bool SetColumnTexts(int col, const QStringList &texts) { return m_model->setColumnTexts(col, texts); }

    int Row() const { return m_row; }
    int Col() const { return m_col; }
    int RowSel() const { return m_rowSel; }
    int ColSel() const { return m_colSel; }
    // False (nothing changes) outside the grid.
    bool SetRow(int row);
    bool SetCol(int col);
    bool SetRowSel(int row);
    bool SetColSel(int col);

    // The first data row shown at the top.
    int TopRow() const;
    bool SetTopRow(int row);

    // The cell under the mouse at its last press or move over the grid; row 0
    // is the header; -1 before the mouse came.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

    Q_INVOKABLE int ColWidth(int col) const;
    Q_INVOKABLE bool SetColWidth(int col, int twips);

    qint32 CellBackColor() const;
    bool SetCellBackColor(qint32 color);
    qint32 CellForeColor() const;
    bool SetCellForeColor(qint32 color);
    bool CellFontBold() const;
    bool SetCellFontBold(bool bold);

    // A new row from a text whose cells are separated by Tab; index -1 or
    // Rows() appends.
    Q_INVOKABLE bool AddItem(const QString &text, int index = -1);
    Q_INVOKABLE bool RemoveItem(int index);
    // Empties every text (header included) and every cell's look; the size stays.
    Q_INVOKABLE void Clear();

    // Sorts whole rows: Row to RowSel, or every data row when they are equal,
    // keyed on the columns Col to ColSel, with the old sort settings (1
    // generic ascending, 2 generic descending, 3/4 numeric, 5/6 text without
    // case, 7/8 text with case).
    bool SetSort(int setting);
    // A column whose texts do not order as what they show (a date in the
    // desktop's format) is sorted by the texts of another column (the stored
    // date, hidden beside it); a key column of -1 sorts it by its own texts.
    bool SetSortColumn(int col, int keyCol);

    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool redraw);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    int SelectionMode() const { return m_selectionMode; }
    bool SetSelectionMode(int mode);

    // The translation tag (the dynamic property "Tag").
    QString Tag() const;
    void SetTag(const QString &tag);

    // Fast loading: one model reset for all rows.
    void beginBulkLoad();
    void endBulkLoad();
    // Replaces the data rows (the header stays) / appends rows, cells in column order.
    void setRowsData(std::vector<QStringList> &&rows);
    void appendRowsData(std::vector<QStringList> &&rows);
    // Appends rows of a source whose texts are made when read
    // (GridModel::appendSourceRows).
    void appendSourceRows(std::shared_ptr<const GridModel::RowSource> source, int first, int count);

    GridModel *gridModel() const { return m_model; }

signals:
    void Click();
    void DblClick();
    // The current cell (Row, Col) changed.
    void RowColChange();
    // The selected range changed.
    void SelChange();
    // Key codes as the old key events gave them (13 Enter, 37..40 arrows,
    // 65..90 letters); shift: 1 Shift, 2 Ctrl, 4 Alt.
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);
    void KeyPress(int keyAscii);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The grid lines of the painted region, where and in the colour the view
    // puts them, each filled as a rectangle a pixel wide.
    void paintGridLines(const QRegion &region);
    void updateDeferred();
    // The cells on screen as changes begin to be held back: their texts and
    // looks. When the changes are shown, the cells that read as they did are
    // not drawn again (a list loaded again with the same rows draws nothing).
    struct ShownCells {
        int firstRow = 0, lastRow = -1;                              // view rows
        std::vector<int> cols;                                       // the columns on screen, in order
        std::vector<std::pair<QString, GridModel::CellStyle>> cells; // row by row
    };
    void noteShownCells();
    // The view rows on screen (false: none), and the shown columns among
    // first..last that reach onto it.
    bool rowsOnScreen(int &first, int &last) const;
    std::vector<int> columnsOnScreen(int first, int last) const;
    // The view after a change of the current cell or selection.
    void showSelection();
    void applyColumnWidths();
    // One column sized, then all of them fitted to the grid's width.
    void applyColumnWidth(int col);
    // The width a column is given and the least its texts need, in pixels.
    void sizeColumn(int col);
    int minimumColumnWidth() const;
    void fitColumnsToViewport();
    // The pixels the header text of a column needs (0 without a text).
    int headerTextWidth(int col) const;
    // The pixels the widest text of a column's first FittedRows data rows needs.
    int contentTextWidth(int col) const;
    static constexpr int FittedRows = 8;
    // What the header text width was last measured for: a grid's widths are
    // applied again on every reload, its captions rarely change.
    struct MeasuredHeader {
        QString text;
        QFont font;
        const QStyle *style = nullptr;
        int dpi = 0;
        bool sortShown = false;
        int width = 0;
    };
    // The widths of the texts the first rows were measured with, for the
    // grid's font at its resolution: a list loaded again mostly shows the
    // texts it showed, and shaping a text costs far more than looking it up.
    // Let go when the font or resolution changes or when it grows past
    // MeasuredTextsKept texts.
    struct MeasuredTexts {
        QFont font;
        int dpiX = 0, dpiY = 0;
        QHash<QString, qreal> plain, bold; // the widest line of each text
        std::optional<QFontMetricsF> plainMetrics, boldMetrics;
    };
    static constexpr int MeasuredTextsKept = 1024;
    // The texts measured in the grid's font as it is now (let go if it changed).
    MeasuredTexts &measuredTexts() const;
    // The width of the text's widest line in the grid's font (its bold form).
    qreal textAdvance(MeasuredTexts &kept, const QString &text, bool bold) const;
    void afterRowCountChange(int before);
    void clampSelection();
    void setCurrent(int row, int col, int rowSel, int colSel);
    void moveByKey(int key, bool extend, bool control);
    void headerPressed(int section);

    GridModel *m_model;
    int m_row = 0, m_col = 0, m_rowSel = 0, m_colSel = 0;
    int m_mouseRow = -1, m_mouseCol = -1;
    int m_selectionMode = SelectionFree;
    bool m_redraw = true;
    bool m_visible = true;
    bool m_hiddenByUs = false;
    int m_bulk = 0;
    bool m_syncing = false;
    bool m_fitting = false;
    bool m_dragging = false;
    int m_pendingTopRow = 0;
    std::vector<std::pair<int, int>> m_sortColumns; // (shown column, key column)
    std::optional<ShownCells> m_shownWhenHeld;
    std::vector<int> m_widths; // twips; -1 the default width
    struct Given {
        int width = 0; // pixels: the width given, widened to its texts
        int least = 0; // pixels: what its texts need
    };
    std::vector<Given> m_given;                     // by column; 0 for a hidden column
    mutable std::vector<MeasuredHeader> m_measured; // by column
    mutable MeasuredTexts m_measuredTexts;
};

} // namespace Platform
