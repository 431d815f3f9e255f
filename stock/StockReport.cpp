/*
 * Sets up the stock report's grid on the shared stock search form and registers the form under its
 * name. The column numbers here are positions in the SELECT of BuildStockReportQuery, so the two
 * must change together.
 */
#include "stock/StockReport.h"

#include "ui/FlexGrid.h"
#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/ReturnArray.h"
#include "ui/SpreadsheetExport.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "fillers/GridLoaders.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"

namespace MivoStock {

using namespace MivoForms;

frmStockIncomeOutReport::frmStockIncomeOutReport(QWidget *parent)
    : StockListForm(QStringLiteral("frmStockIncomeOutReport"), StockReportColumns, 0, 4, parent)
{
    // Column 10 is the summed quantity, the last of the report's columns.
    AddTotal(10);
}

void frmStockIncomeOutReport::LoadForm()
{
    // Columns 1 to 4 hold keys and get width 0. This comes before LoadStockForm, which may already
    // load rows.
    ResetGrid({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 2000}, {7, 2000}});
    m_caption->setCaption(QStringLiteral("StoreReport"));
    m_caption->setOKvisible(false);
    LoadStockForm(QStringLiteral("List 0###0 ArticleNumber 0###5 ArticleName 0###6 ")
                  + MivoCommon::ParentNumberCaptionKey(m_materialType) + QStringLiteral(" 0###7 ")
                  + MivoCommon::ParentNameCaptionKey(m_materialType)
                  + QStringLiteral(" 0###8 FullWarehouseNumber 0###9 FullWarehouseName 0###10 Quantity"));
}

void RegisterStockReport()
{
    RegisterForm(QStringLiteral("frmStockIncomeOutReport"), [] { return new frmStockIncomeOutReport; });
}

} // namespace MivoStock
