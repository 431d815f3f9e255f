#pragma once
// The history grid: a user control that lists the stored versions of a
// record, one version per row, and derives further columns after loading (a
// date as text, a code as its caption, the number and name of a linked record
// as it stood at the row's date). The host chooses the query and the columns;
// the control keeps no database state of its own.
//
// Column definitions: a (property, definition) text array whose definition c
// describes grid column c - 1: 1 the header's control key (empty: no header),
// 2 the width in twips (not a number: 0, hidden), 3 for a derived column the
// grid column (from 1) it is derived from, 4 "date" or a constant group. A
// column is derived when 3 is a number and 4 is not empty.
//
// Calling order: SetColumns, LoadHistory, then SetHistoryColumnByDate.
// Every member traps its own failures and answers false, "" or zero.

#include "core/Currency.h"
#include "core/TextArray.h"

#include <QString>
#include <QWidget>

namespace Platform {
class FlexGrid;
}

namespace MivoForms {

class MivoHistoryShow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool UserControl READ isUserControl CONSTANT)
    Q_PROPERTY(qint32 FlexRows READ FlexRows WRITE SetFlexRows)
    Q_PROPERTY(qint32 FlexRow READ FlexRow WRITE SetFlexRow)
    Q_PROPERTY(qint32 FlexRowSel READ FlexRowSel WRITE SetFlexRowSel)
    Q_PROPERTY(qint32 FlexCols READ FlexCols WRITE SetFlexCols)
    Q_PROPERTY(qint32 FlexCol READ FlexCol WRITE SetFlexCol)
    Q_PROPERTY(qint32 FlexColSel READ FlexColSel WRITE SetFlexColSel)

public:
    explicit MivoHistoryShow(QWidget *parent = nullptr);

    bool isUserControl() const { return true; }

    // The grid's rows (header included), current row, last selected row,
    // columns, current column and last selected column.
    qint32 FlexRows() const;
    void SetFlexRows(qint32 rows);
    qint32 FlexRow() const;
    void SetFlexRow(qint32 row);
    qint32 FlexRowSel() const;
    void SetFlexRowSel(qint32 row);
    qint32 FlexCols() const;
    void SetFlexCols(qint32 cols);
    qint32 FlexCol() const;
    void SetFlexCol(qint32 col);
    qint32 FlexColSel() const;
    void SetFlexColSel(qint32 col);

    // Keeps a copy of the definitions, lays the grid out from them and
    // translates the headers; true also when no layout was made.
    bool SetColumns(const MivoCommon::TextArray &columns);
    // Gives the grid its headers in the current language.
    Q_INVOKABLE bool SetLanguage();
    // Loads every stored version the query returns (tables from position 1)
    // into the data rows, then derives the columns anew from the kept
    // definitions. False on failure, the grid left as far as it was filled.
    bool LoadHistory(const MivoCommon::TextList &arrTables, const QString &strSQL);

    Q_INVOKABLE bool SetFlexTextMatrix(qint32 FlexMatrixRow, qint32 FlexMatrixCol, const QString &FlexMatrixValue);
    Q_INVOKABLE QString GetFlexTextMatrix(qint32 FlexMatrixRow, qint32 FlexMatrixCol) const;

    // Adds or updates grid rows from the return array (see AddReturnRowsToFlex):
    // the last row written, 0 when a row was refused or nothing was written.
    qint32 AddNewHistoryFlexFromTempInfo(const QString &MessageName, qint32 ColumnID, qint32 IndexID,
                                         qint32 ColumnEmpty, const QString &OtherColumnsDefaultValue,
                                         const QString &NotUsedColumnIndex, const QString &RowCount,
                                         const QString &SetRowsCount, const QString &ColumnEmptyText, qint32 UpdateRow,
                                         qint32 CheckColumn, qint32 CheckIndex, qint32 IncreaseColumn,
                                         qint32 IncreaseStart, qint32 IncreaseStep);
    // The sum of the numeric cells of the column in the data rows.
    Currency GetSumFromHistoryFlexColumn(qint32 ColumnNumber) const;
    // The largest (MaxValue) or smallest numeric value of the column and the
    // first row holding it; without numbers the starting value and row 0.
    Currency GetMaxMinValueFromHistoryFlexColumn(qint32 ColumnNumber, qint32 &MinMaxValueRow, bool MaxValue) const;
    // The first data row whose cell equals the text exactly; 0 when none.
    qint32 GetHistoryFlexRowFromValue(qint32 ColumnNumber, const QString &strValue) const;
    // Colours every cell of the row (below 0 or beyond the grid: the current
    // row); the current cell and selection stay.
    bool SetHistoryFlexRowColor(qint32 RowNumber, qint32 clrBackCollor, bool blnFontBold);
    // Fills columns of every row from the version of the linked record (its
    // key in ColumnID) valid at the row's date (in ColumnDate);
    // arrFields(1, k) a field name, (2, k) the grid column from 0. False when
    // the linked table has no row or on failure.
    bool SetHistoryColumnByDate(qint32 ColumnID, qint32 ColumnDate, const QString &strTableName,
                                const MivoCommon::TextArray &arrFields);

    Platform::FlexGrid *grid() const { return m_grid; }

signals:
    void HistoryClick();
    void HistoryDblClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool DeriveColumns();

    Platform::FlexGrid *m_grid;
    MivoCommon::TextArray m_columns;
};

} // namespace MivoForms
