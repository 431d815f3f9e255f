/*
 * A searchable list of production material rows serves either to work on a row or to choose one
 * for an opener. LoadForm arranges columns, captions and buttons for the material type and the
 * action, and Loaded adds the date texts once the rows are in. OpenProductionRow hands the cells
 * of one row to the row editor, and Returned reads the current row again if m_rowOpen says it was
 * opened for editing. Choose takes the other way out: it copies the current row to the return
 * array and closes.
 */
#include "production_materials/frmProductionIncomeOut.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "database/Texts.h"
#include "fillers/GridLoaders.h"
#include "platform/DbConnection.h"
#include "platform/MessagePresenter.h"
#include "production_materials/frmProductionIncomeOutRow.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>

namespace MivoProductionMaterials {

using namespace MivoForms;

namespace {

// The day of the stored date in the desktop's format; empty when none. The
// list sorts it by the stored date beside it.
QString DateText(const QString &stored)
{
    const QDateTime d = Db::dbTextToDateTime(stored);
    return d.isValid() ? MivoDataBase::LocalDateText(d, false) : QString();
}

void WriteDateText(Platform::FlexGrid &grid, int row)
{
    grid.SetTextMatrix(row, ColStoreDateText, DateText(grid.TextMatrix(row, ColStoreDate)));
}

// The date texts of every row in one column change; a list holds many rows
// but few distinct dates, each read once.
void WriteDateTexts(Platform::FlexGrid &grid)
{
    // Rows counts the heading too, so a grid of 4 has three dates to write.
    const int rows = grid.Rows() - 1;
    if (rows < 1) return;
    QHash<QString, QString> shown;
    QStringList texts;
    texts.reserve(rows);
    for (int r = 1; r <= rows; ++r) {
        const QString stored = grid.TextMatrix(r, ColStoreDate);
        auto at = shown.constFind(stored);
        if (at == shown.constEnd()) at = shown.insert(stored, DateText(stored));
        texts << *at;
    }
    grid.SetColumnTexts(ColStoreDateText, texts);
}

QString Numeric(const QString &text, const QString &fallback) { return MivoCommon::IsNumeric(text) ? text : fallback; }

} // namespace

frmProductionIncomeOut::frmProductionIncomeOut(QWidget *parent)
    : ProductionListForm(QStringLiteral("frmProductionIncomeOut"), ProductionListColumns, parent)
{
    m_txtLotNumber = AddSearchText(0, "lblLotNumber", tr("Lot"), QStringLiteral("Lot"), "txtLotNumber", QString(), 4);
    m_txtBarCode = AddSearchText(1, "lblBarCode", tr("Barcode"), QStringLiteral("Barcode"), "txtBarCode", QString(), 4);
    m_cmdReport = AddSearchButton("cmdReport", tr("Report"), QStringLiteral("Report"), [this] {
        // Cleared so that coming back from the report does not read the current row again.
        m_rowOpen = false;
        QWidget *report = NewForm(QStringLiteral("frmProductionIncomeOutReport"));
        if (!report) return;
        report->setProperty("MaterialType", m_materialType);
        ShowAbove(report);
    });
    m_cmdReturn = AddRowButton("cmdReturn", tr("Return"), QStringLiteral("Return"), [this] { OpenProductionRow(1); });
    m_cmdCalibrate =
        AddRowButton("cmdCalibrate", tr("Calibrate"), QStringLiteral("Calibrate"), [this] { OpenProductionRow(2); });
    AddTotal(ColRest, ColTotal);
    m_grid->SetSortColumn(ColStoreDateText, ColStoreDate);
}

void frmProductionIncomeOut::LoadForm()
{
    m_rowOpen = false;
    ResetGrid({});
    // Zero width hides these columns but keeps their text, such as the key that RefreshRow looks
    // up. The loop covers whatever lies between the two constants, so a column numbered into that
    // run is hidden as well.
    for (int c = ColKey; c <= ColLotNumberType; ++c) m_grid->SetColWidth(c, 0);
    for (int c : {ColName, ColParentName, ColWorkplaceName, ColWarehouseName}) m_grid->SetColWidth(c, 1800);
    m_caption->setCaption(ProductionListCaption(m_materialType));
    QString spec = QStringLiteral("List");
    // A null key marks the two parent columns, whose captions depend on the material type. The
    // test below gives a null key on a column other than ColParentNumber the parent's name
    // caption, so a new column needs a key of its own.
    const std::pair<int, const char *> headers[] = {
        {ColNumber, "Number"},
        {ColName, "Name"},
        {ColParentNumber, nullptr},
        {ColParentName, nullptr},
        {ColWorkplaceNumber, "FullWorkplaceNumber"},
        {ColWorkplaceName, "FullWorkplaceName"},
        {ColWarehouseNumber, "FullWarehouseNumber"},
        {ColWarehouseName, "FullWarehouseName"},
        {ColStoreDateText, "StoreDate"},
        {ColLotNumber, "LotNumber"},
        {ColBarCode, "Barcode"},
        {ColTotal, "TotalQuantity"},
        {ColRest, "RestQuantity"},
    };
    // The parent's columns are captioned for what the kind's rows hold there.
    for (const auto &[column, key] : headers)
        spec += QStringLiteral(" 0###") + QString::number(column) + u' '
                + (key                         ? QString::fromLatin1(key)
                   : column == ColParentNumber ? MivoCommon::ParentNumberCaptionKey(m_materialType)
                                               : MivoCommon::ParentNameCaptionKey(m_materialType));
    // Action 4 is for choosing: OK appears and Return goes. Calibrate needs action 2 and a
    // material type that is calibrated.
    const bool chooser = m_action == 4;
    m_cmdCalibrate->setVisible(m_action == 2 && MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated());
    m_cmdReturn->setVisible(!chooser);
    m_cmdReport->setEnabled(IsFormRegistered(QStringLiteral("frmProductionIncomeOutReport")));
    LoadListForm(spec);
    // The lot and the barcode tell the pieces of one material apart: they
    // stand beside the number, on screen however narrow the window.
    QHeaderView *header = m_grid->horizontalHeader();
    // This moves the sections on screen only; the column numbers stay, so cells are still read by
    // their constants. With the number at position 5 and both others to its right, the lot goes to
    // 6 and the barcode to 7.
    int at = header->visualIndex(ColNumber);
    for (int column : {ColLotNumber, ColBarCode}) header->moveSection(header->visualIndex(column), ++at);
    m_caption->setOKvisible(chooser);
}

void frmProductionIncomeOut::ClearFilters()
{
    for (QLineEdit *box : {m_txtLotNumber, m_txtBarCode}) ClearChosen(box);
    ProductionListForm::ClearFilters();
}

ProductionFilter frmProductionIncomeOut::Filter() const
{
    ProductionFilter f = ProductionListForm::Filter();
    f.lotNumber = m_txtLotNumber->text();
    f.barCode = m_txtBarCode->text();
    return f;
}

void frmProductionIncomeOut::Loaded() { WriteDateTexts(*m_grid); }

void frmProductionIncomeOut::Choose()
{
    // With no row the list still closes, and the opener finds an empty return array.
    const bool row = m_grid->Rows() > 1 && m_grid->Row() >= 1;
    // A machine or a tool is chosen as one piece.
    if (row && MivoCommon::MaterialTypeOf(m_materialType).singlePieces) {
        Currency rest;
        // The rest must read as exactly 1. A rest of 0 or 2, or text that is no number, is
        // refused, and the list stays open with the return array untouched.
        if (!MivoCommon::NumericCurrency(m_grid->TextMatrix(m_grid->Row(), ColRest).trimmed(), rest)
            || rest != Currency::fromDouble(1)) {
            MivoCommon::ShowMessage(QStringLiteral("RestQuantityDifferentThanOne"), Platform::vbExclamation);
            return;
        }
    }
    MivoCommon::ClearReturnArray();
    if (row) {
        // Draws the selection in to the current row, so that one row is copied however many were
        // marked.
        m_grid->SetRowSel(m_grid->Row());
        if (!MivoCommon::CopyFlexSelectionToReturn(*m_grid, ColKey, 1, QString())) return;
    }
    // The shell keeps a return array of its own, which gets its copy before the form closes.
    MivoForms::ReturnArray() = MivoCommon::ReturnArray();
    close();
}

bool frmProductionIncomeOut::OpenProductionRow(int mode)
{
    if (m_grid->Rows() < 2) return false;
    const int r = m_grid->Row() >= 1 ? m_grid->Row() : 1;
    auto cell = [this, r](int c) { return m_grid->TextMatrix(r, c); };
    auto *editor = qobject_cast<frmProductionIncomeOutRow *>(NewForm(QStringLiteral("frmProductionIncomeOutRow")));
    if (!editor) return false;
    const bool view = mode == 4;
    // Modes 1 and 2 both edit and differ in Calibrate alone. Mode 2 gives Action 2, ChangeType
    // false, Calibrate true and Outgoing true; mode 4 gives Action 4, ChangeType true and the
    // other two false.
    editor->setProperty("Action", view ? 4 : 2);
    editor->setProperty("ChangeType", view);
    editor->setProperty("Calibrate", mode == 2);
    editor->setProperty("MaterialType", m_materialType);
    editor->setProperty("Outgoing", !view);
    // A cell that holds no whole number takes the fallback: 0 for the period, unit and product
    // types, 1 for the barcode and lot number types.
    const auto number = [&cell](int c, int fallback) { return MivoCommon::ProgramWholeNumber(cell(c), fallback); };
    ProductionRowView shown;
    ProductionRow &row = shown.row;
    row.materialType = m_materialType;
    row.id = cell(ColKey);
    row.materialId = cell(ColMaterialId);
    row.parentId = cell(ColParentId);
    row.workplaceId = cell(ColWorkplaceId);
    row.warehouseId = cell(ColWarehouseId);
    row.orderRowId = cell(ColOrderRowId);
    row.materialIncomeId = cell(ColIncomeId);
    row.lotNumber = cell(ColLotNumber);
    row.barCode = cell(ColBarCode);
    // The rest as the cell shows it, handed on in the canonical form.
    Currency rest;
    // A cell that is no number goes on unchanged rather than as zero.
    row.restQuantity = MivoCommon::NumericCurrency(cell(ColRest).trimmed(), rest) ? rest.toString() : cell(ColRest);
    row.startDate = cell(ColStartDate);
    row.period = cell(ColPeriod);
    row.periodType = number(ColPeriodType, 0);
    row.toolCalibrationId = cell(ColCalibrationId);
    row.toolSubstituteId = cell(ColSubstituteId);
    row.unitType = number(ColUnitType, 0);
    // The price is read straight into the row, then reset if the cell did not parse, so no
    // half-read value is left.
    if (!MivoCommon::NumericCurrency(cell(ColPrice).trimmed(), row.pricePerUnit)) row.pricePerUnit = Currency();
    row.productType = number(ColProductType, 0);
    row.productLotId = Numeric(cell(ColProductLotId), QStringLiteral("0"));
    row.productLotBarcodeId = Numeric(cell(ColProductLotBarcodeId), QStringLiteral("0"));
    row.barcodeType = number(ColBarcodeType, 1);
    row.lotNumberType = number(ColLotNumberType, 1);
    shown.materialNumber = cell(ColNumber);
    shown.materialName = cell(ColName);
    shown.parentNumber = cell(ColParentNumber);
    shown.parentName = cell(ColParentName);
    shown.workplaceNumber = cell(ColWorkplaceNumber);
    shown.workplaceName = cell(ColWorkplaceName);
    shown.warehouseNumber = cell(ColWarehouseNumber);
    shown.warehouseName = cell(ColWarehouseName);
    shown.totalQuantity = cell(ColTotal);
    shown.storeDate = cell(ColStoreDate);
    shown.reason = cell(ColReason);
    editor->SetRow(shown);
    if (!ShowAbove(editor)) return false;
    // Set only once the editor is up, and false for a view, so Returned reads the row again only
    // after an edit.
    m_rowOpen = !view;
    return true;
}

bool frmProductionIncomeOut::Returned()
{
    // Only the row the editor worked on is read again.
    if (m_rowOpen) RefreshRow();
    m_rowOpen = false;
    return true;
}

void frmProductionIncomeOut::RefreshRow()
{
    // Relies on the current row still being the one the editor was opened on.
    const int r = m_grid->Row();
    if (r < 1 || r >= m_grid->Rows()) return;
    // The key narrows the list's query to this one row, under the filters as they stand now.
    const ListQuery query = BuildProductionQuery(Filter(), m_grid->TextMatrix(r, ColKey));
    if (!query.isEmpty())
        MivoDataBase::LoadDBFlexRow(*m_grid, MivoDataBase::MainIndex, query.tables, query.sql, MivoCommon::EmptyDate(),
                                    r, true, false, MivoDataBase::ViewAtDate, query.params);
    // Rows is tested again in case the load left the grid shorter. The text column needs its own
    // write, since it is derived from the stored date just read.
    if (r < m_grid->Rows() && m_grid->Rows() > 1) WriteDateText(*m_grid, r);
    ShowTotal();
}

void RegisterProductionList()
{
    RegisterForm(QStringLiteral("frmProductionIncomeOut"), [] { return new frmProductionIncomeOut; });
}

} // namespace MivoProductionMaterials
