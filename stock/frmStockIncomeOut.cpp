/*
 * Lists the stored rows of one material kind in a grid, narrows them by lot number and barcode on
 * top of the base list's filter, and hands the current row to the row editor. LoadForm lays out
 * the columns before the load; Loaded then writes the shown store date of each row from the stored
 * one. OpenStockRow reads the grid's cells by column number, so its numbers, those in LoadForm and
 * those in the date helper have to agree. m_rowOpen ties an opened editor to Returned, which reads
 * the current row again after an issue, change or block.
 */
#include "stock/frmStockIncomeOut.h"

#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "ui/GridRoutines.h"
#include "common/MaterialType.h"
#include "ui/SpreadsheetExport.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Login.h"
#include "database/Scalars.h"
#include "database/Texts.h"
#include "fillers/GridLoaders.h"
#include "platform/DbConnection.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "stock/frmStockIncomeOutRow.h"

#include <QLineEdit>
#include <QPushButton>

namespace MivoStock {

using namespace MivoForms;

namespace {

// A kind without a stock caption of its own falls back to the key "Store".
QString CaptionKey(qint32 type)
{
    const QString &key = MivoCommon::MaterialTypeOf(type).stockCaption;
    return key.isEmpty() ? QStringLiteral("Store") : key;
}

// The local short date of the stored date, without time; empty when none.
void WriteDateText(Platform::FlexGrid &grid, int row)
{
    // Column 7 keeps the stored date and column 24 the text shown for it. Writing an empty text
    // for an unreadable date matters on a refresh, where the cell could otherwise keep the date of
    // the row's earlier state.
    const QDateTime d = Db::dbTextToDateTime(grid.TextMatrix(row, 7));
    grid.SetTextMatrix(row, 24, d.isValid() ? MivoDataBase::LocalDateText(d, false) : QString());
}

// A numeric text is handed on unchanged, not reformatted; the fallback replaces everything else,
// an empty cell included.
QString Numeric(const QString &text, const QString &fallback) { return MivoCommon::IsNumeric(text) ? text : fallback; }

} // namespace

frmStockIncomeOut::frmStockIncomeOut(QWidget *parent)
    : StockListForm(QStringLiteral("frmStockIncomeOut"), StockListColumns, 2, 5, parent)
{
    m_txtLotNumber =
        AddSearchText(0, "lblLotNumber", tr("Lot Number"), QStringLiteral("Lot"), "txtLotNumber", QString(), 4);
    m_txtBarCode = AddSearchText(1, "lblBarCode", tr("BarCode"), QStringLiteral("Barcode"), "txtBarCode", QString(), 4);
    AddSearchButton("cmdReport", tr("Report"), QStringLiteral("Report"), [this] {
        // The report is no row editor, so coming back from it must not read a row again.
        m_rowOpen = false;
        QWidget *report = NewForm(QStringLiteral("frmStockIncomeOutReport"));
        if (!report) return;
        report->setProperty("MaterialType", m_materialType);
        ShowAbove(report);
    });
    AddRowButton("cmdOutgoing", tr("Outgoing"), QStringLiteral("Outgoing"), [this] { OpenStockRow(1); });
    m_cmdChange = AddRowButton("cmdChange", tr("Change"), QStringLiteral("Change"), [this] { OpenStockRow(2); });
    m_cmdBlock = AddRowButton("cmdBlock", tr("Block"), QStringLiteral("BlockCommand"), [this] { OpenStockRow(3); });
    AddTotal(28, 27);
    // The shown store date sorts by the stored one.
    m_grid->SetSortColumn(24, 7);
}

void frmStockIncomeOut::LoadForm()
{
    m_rowOpen = false;
    ResetGrid({});
    // Width 0 hides these columns but leaves their cells readable; OpenStockRow takes the ids,
    // types and stored dates from them.
    for (int c = 1; c <= 18; ++c) m_grid->SetColWidth(c, 0);
    // Names and quantities in full under their captions.
    for (int c : {23, 27, 28, 29}) m_grid->SetColWidth(c, 1800);
    m_caption->setCaption(CaptionKey(m_materialType));
    QString spec = QStringLiteral("List");
    // The parent's columns are captioned for what the kind's rows hold there.
    const std::pair<int, QString> headers[] = {{0, QStringLiteral("ArticleNumber")},
                                               {19, QStringLiteral("ArticleName")},
                                               {20, MivoCommon::ParentNumberCaptionKey(m_materialType)},
                                               {21, MivoCommon::ParentNameCaptionKey(m_materialType)},
                                               {22, QStringLiteral("FullWarehouseNumber")},
                                               {23, QStringLiteral("FullWarehouseName")},
                                               {24, QStringLiteral("StoreDate")},
                                               {25, QStringLiteral("LotNumber")},
                                               {26, QStringLiteral("Barcode")},
                                               {27, QStringLiteral("TotalQuantity")},
                                               {28, QStringLiteral("RestQuantity")},
                                               {29, QStringLiteral("BlockQuantity")}};
    // Each pair adds its column and caption key, so the text grows to "List 0###0 ArticleNumber
    // 0###19 ArticleName" and so on.
    for (const auto &[column, key] : headers) spec += QStringLiteral(" 0###") + QString::number(column) + u' ' + key;
    m_cmdChange->setVisible(m_action == 2);
    // Blocking needs the user's permission of type 1 (asked again when saving).
    m_cmdBlock->setVisible(m_action == 2 && MivoDataBase::GetUserPermission(1));
    LoadStockForm(spec);
}

void frmStockIncomeOut::ClearFilters()
{
    for (QLineEdit *box : {m_txtLotNumber, m_txtBarCode}) ClearChosen(box);
    StockListForm::ClearFilters();
}

StockFilter frmStockIncomeOut::Filter() const
{
    StockFilter f = StockListForm::Filter();
    f.lotNumber = m_txtLotNumber->text();
    f.barCode = m_txtBarCode->text();
    return f;
}

void frmStockIncomeOut::Loaded()
{
    for (int r = 1; r < m_grid->Rows(); ++r) WriteDateText(*m_grid, r);
}

bool frmStockIncomeOut::OpenStockRow(int mode)
{
    if (m_grid->Rows() < 2) return false;
    // Row 0 holds the captions, so without a current data row the first one, row 1, is opened.
    const int r = m_grid->Row() >= 1 ? m_grid->Row() : 1;
    auto cell = [this, r](int c) { return m_grid->TextMatrix(r, c); };
    auto *editor = qobject_cast<frmStockIncomeOutRow *>(NewForm(QStringLiteral("frmStockIncomeOutRow")));
    if (!editor) return false;
    const bool view = mode == 4;
    // The four modes become three properties: 1 gives Outgoing, 2 gives ChangeType, 3 gives
    // neither and so means blocking, and 4 gives ChangeType with Action 4. Action goes first
    // because the editor's SetChangeType reads it to decide whether the addition box is shown.
    editor->setProperty("Action", view ? 4 : 2);
    editor->setProperty("ChangeType", mode == 2 || view);
    editor->setProperty("MaterialType", m_materialType);
    editor->setProperty("Outgoing", mode == 1);
    const auto number = [&cell](int c, int fallback) { return MivoCommon::ProgramWholeNumber(cell(c), fallback); };
    StockRowView shown;
    StockRow &row = shown.row;
    row.materialType = m_materialType;
    row.id = cell(1);
    row.materialId = cell(2);
    row.parentId = cell(3);
    row.warehouseId = cell(4);
    row.materialIncomeId = cell(5);
    row.lotNumber = cell(25);
    row.barCode = cell(26);
    row.startDate = cell(11);
    row.period = cell(12);
    row.periodType = number(13, 0);
    row.toolCalibrationId = cell(16);
    row.unitType = number(8, 0);
    // A price that cannot be read goes on as a zero amount instead of whatever the reader left in
    // the field.
    if (!MivoCommon::NumericCurrency(cell(9).trimmed(), row.pricePerUnit)) row.pricePerUnit = Currency();
    row.productType = number(10, 0);
    row.productLotId = Numeric(cell(14), QStringLiteral("0"));
    row.productLotBarcodeId = Numeric(cell(15), QStringLiteral("0"));
    row.barcodeType = number(17, 1);
    row.lotNumberType = number(18, 1);
    shown.materialNumber = cell(0);
    shown.materialName = cell(19);
    shown.parentNumber = cell(20);
    shown.parentName = cell(21);
    shown.warehouseNumber = cell(22);
    shown.warehouseName = cell(23);
    shown.totalQuantity = cell(27);
    shown.restQuantity = cell(28);
    shown.blockQuantity = cell(29);
    shown.storeDate = cell(7);
    shown.productionId = cell(6);
    // The row is handed over after the properties, since the editor lays itself out by the
    // material type when it shows a row.
    editor->SetRow(shown);
    if (!ShowAbove(editor)) return false;
    // Set only once the editor stands, and not for a view, which changes nothing worth reading
    // again.
    m_rowOpen = !view;
    return true;
}

bool frmStockIncomeOut::Returned()
{
    // Only the row the editor worked on is read again.
    if (m_rowOpen) RefreshRow();
    m_rowOpen = false;
    return true;
}

void frmStockIncomeOut::RefreshRow()
{
    const int r = m_grid->Row();
    if (r < 1 || r >= m_grid->Rows()) return;
    // The list's own filter is joined with the id in column 1, so the row is read under the same
    // conditions as the whole list.
    const ListQuery query = BuildStockQuery(Filter(), m_grid->TextMatrix(r, 1));
    if (!query.isEmpty())
        MivoDataBase::LoadDBFlexRow(*m_grid, MivoDataBase::MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(),
                                    r, true, false, MivoDataBase::ViewAtDate, query.params);
    // The row count is asked again because the reload may have changed it; the shown date then has
    // to be derived anew from column 7.
    if (r < m_grid->Rows() && m_grid->Rows() > 1) WriteDateText(*m_grid, r);
    ShowTotal();
}

void RegisterStockList()
{
    RegisterForm(QStringLiteral("frmStockIncomeOut"), [] { return new frmStockIncomeOut; });
}

} // namespace MivoStock
