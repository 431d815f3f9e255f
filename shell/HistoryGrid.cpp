/*
 * Puts a grid inside a widget and drives it through the shared grid and database routines.
 * SetColumns keeps the column definitions in m_columns, and each LoadHistory reads them again
 * through DeriveColumns once the rows are in, so the definitions have to come first.
 * SetHistoryColumnByDate then works on the rows already loaded. The methods with a try block turn
 * an exception into the fallback value given to ReportCaught, while the others simply forward to
 * the grid or a routine.
 */
#include "shell/HistoryGrid.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"

#include <exception>

namespace MivoForms {

namespace {

// Surrounding blanks are accepted, so " 3 " gives 3; an empty text or "2.5" answers false and
// leaves value at 0.
bool WholeNumber(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// The grid is a child of this widget, so Qt deletes it along with the control.
MivoHistoryShow::MivoHistoryShow(QWidget *parent) : QWidget(parent), m_grid(new Platform::FlexGrid(this))
{
    m_grid->setObjectName(QStringLiteral("flexHistory"));
    m_grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_grid->setGeometry(rect());
    // Signal is connected to signal, so a host can listen to the control without reaching for its
    // grid.
    connect(m_grid, &Platform::FlexGrid::Click, this, &MivoHistoryShow::HistoryClick);
    connect(m_grid, &Platform::FlexGrid::DblClick, this, &MivoHistoryShow::HistoryDblClick);
}

// No layout manages the grid, so it has to follow the control's size here or it would keep its old
// geometry.
void MivoHistoryShow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(0, 0, width(), height());
}

// These accessors keep no copy: a read gives the grid's present state, and how an out-of-range
// value is treated is up to the grid.
qint32 MivoHistoryShow::FlexRows() const { return m_grid->Rows(); }
void MivoHistoryShow::SetFlexRows(qint32 rows) { m_grid->SetRows(rows); }
qint32 MivoHistoryShow::FlexRow() const { return m_grid->Row(); }
void MivoHistoryShow::SetFlexRow(qint32 row) { m_grid->SetRow(row); }
qint32 MivoHistoryShow::FlexRowSel() const { return m_grid->RowSel(); }
void MivoHistoryShow::SetFlexRowSel(qint32 row) { m_grid->SetRowSel(row); }
qint32 MivoHistoryShow::FlexCols() const { return m_grid->Cols(); }
void MivoHistoryShow::SetFlexCols(qint32 cols) { m_grid->SetCols(cols); }
qint32 MivoHistoryShow::FlexCol() const { return m_grid->Col(); }
void MivoHistoryShow::SetFlexCol(qint32 col) { m_grid->SetCol(col); }
qint32 MivoHistoryShow::FlexColSel() const { return m_grid->ColSel(); }
void MivoHistoryShow::SetFlexColSel(qint32 col) { m_grid->SetColSel(col); }

bool MivoHistoryShow::SetColumns(const MivoCommon::TextArray &columns)
{
    try {
        // The copy is stored before the layout is made, so if the layout throws, the new
        // definitions are already the ones the next load uses.
        m_columns = MivoCommon::CopyTextArray(columns, 2);
        MivoCommon::SetFlexColumns(*m_grid, m_columns);
        // Headers are translated after the layout because the layout brings in their control keys.
        // The result is not passed on, so a failed translation still leaves SetColumns true.
        SetLanguage();
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SetColumns", false);
    }
}

bool MivoHistoryShow::SetLanguage()
{
    try {
        return MivoDataBase::SetFormLanguage({static_cast<QWidget *>(m_grid)});
    } catch (...) {
        return MivoCommon::ReportCaught("SetLanguage", false);
    }
}

bool MivoHistoryShow::LoadHistory(const MivoCommon::TextList &arrTables, const QString &strSQL)
{
    try {
        // Only a negative result counts as failure; zero goes on to the derived columns, so a
        // query without rows is no error.
        if (MivoDataBase::LoadDBFlex(*m_grid, MivoDataBase::MainIndex, arrTables.items(), strSQL,
                                     MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAllVersions, -1, QString())
            < 0)
            return false;
        return DeriveColumns();
    } catch (...) {
        return MivoCommon::ReportCaught("LoadHistory", false);
    }
}

// Definitions and their source numbers count from 1, grid columns from 0. If definition 5 has "2"
// as its source and "date" as its kind, grid column 1 is read and grid column 4 is written.
// Columns are filled from left to right, so a derived column can build on one to its left, but not
// on one to its right, which has not been filled yet.
bool MivoHistoryShow::DeriveColumns()
{
    const int n = m_columns.UBound(2);
    // With fewer than four properties there is no kind to read, so nothing is derived and that
    // counts as success.
    if (m_columns.UBound(1) < 4) return true;
    for (int c = 1; c <= n; ++c) {
        int source = 0;
        const QString kind = m_columns(4, c);
        if (!WholeNumber(m_columns(3, c), source) || kind.isEmpty()) continue;
        // Case is ignored only in recognising "date"; a constant group is passed on as spelled in
        // the definition.
        const bool done = kind.toLower() == QStringLiteral("date")
                              ? MivoCommon::FormatFlexDateColumn(*m_grid, source - 1, c - 1, false, 0)
                              : MivoDataBase::SetFlexColumnConstants(*m_grid, kind, source - 1, c - 1, true);
        // The first failure ends the loop: columns derived before it keep their new contents,
        // later ones are not touched.
        if (!done) return false;
    }
    return true;
}

bool MivoHistoryShow::SetFlexTextMatrix(qint32 FlexMatrixRow, qint32 FlexMatrixCol, const QString &FlexMatrixValue)
{
    return m_grid->SetTextMatrix(FlexMatrixRow, FlexMatrixCol, FlexMatrixValue);
}

QString MivoHistoryShow::GetFlexTextMatrix(qint32 FlexMatrixRow, qint32 FlexMatrixCol) const
{
    return m_grid->TextMatrix(FlexMatrixRow, FlexMatrixCol);
}

qint32 MivoHistoryShow::AddNewHistoryFlexFromTempInfo(const QString &MessageName, qint32 ColumnID, qint32 IndexID,
                                                      qint32 ColumnEmpty, const QString &OtherColumnsDefaultValue,
                                                      const QString &NotUsedColumnIndex, const QString &RowCount,
                                                      const QString &SetRowsCount, const QString &ColumnEmptyText,
                                                      qint32 UpdateRow, qint32 CheckColumn, qint32 CheckIndex,
                                                      qint32 IncreaseColumn, qint32 IncreaseStart, qint32 IncreaseStep)
{
    try {
        // Many neighbouring arguments share a type, so a swapped pair would still compile; keep
        // the order in step with the routine. The two closing -1 values are fixed here and not
        // offered to callers.
        return MivoCommon::AddReturnRowsToFlex(*m_grid, MessageName, ColumnID, IndexID, ColumnEmpty,
                                               OtherColumnsDefaultValue, NotUsedColumnIndex, RowCount, SetRowsCount,
                                               ColumnEmptyText, UpdateRow, CheckColumn, CheckIndex, IncreaseColumn,
                                               IncreaseStart, IncreaseStep, -1, -1);
    } catch (...) {
        // An exception also gives 0, so the caller cannot tell it from a refused row by the
        // result.
        return MivoCommon::ReportCaught("AddNewHistoryFlexFromTempInfo", 0);
    }
}

Currency MivoHistoryShow::GetSumFromHistoryFlexColumn(qint32 ColumnNumber) const
{
    return MivoCommon::SumFlexColumn(*m_grid, ColumnNumber);
}

Currency MivoHistoryShow::GetMaxMinValueFromHistoryFlexColumn(qint32 ColumnNumber, qint32 &MinMaxValueRow,
                                                              bool MaxValue) const
{
    return MivoCommon::GetFlexColumnMinMax(*m_grid, ColumnNumber, MinMaxValueRow, MaxValue);
}

qint32 MivoHistoryShow::GetHistoryFlexRowFromValue(qint32 ColumnNumber, const QString &strValue) const
{
    // Row 0 is the header, so 0 can mean "not found" without hiding a data row.
    return MivoCommon::FindFlexRow(*m_grid, ColumnNumber, strValue);
}

bool MivoHistoryShow::SetHistoryFlexRowColor(qint32 RowNumber, qint32 clrBackCollor, bool blnFontBold)
{
    // The row comes first in this method but last in the routine, and colour and row are both
    // integers here, so mind the order.
    return MivoCommon::ColorFlexRow(*m_grid, clrBackCollor, blnFontBold, RowNumber);
}

bool MivoHistoryShow::SetHistoryColumnByDate(qint32 ColumnID, qint32 ColumnDate, const QString &strTableName,
                                             const MivoCommon::TextArray &arrFields)
{
    try {
        // Here only 0 means success, unlike LoadDBFlex above, where only a negative result means
        // failure. The key and date are taken from the grid's own cells, so the rows must be
        // loaded beforehand, and a later LoadHistory calls for this step again.
        return MivoDataBase::LoadDBFlexColumnByDate(*m_grid, ColumnID, ColumnDate, strTableName, arrFields) == 0;
    } catch (...) {
        return MivoCommon::ReportCaught("SetHistoryColumnByDate", false);
    }
}

} // namespace MivoForms
