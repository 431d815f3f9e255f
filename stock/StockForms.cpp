/*
 * Makes the stock forms known to the shell and ties seven material types, by a menu command each,
 * to one shared list form.
 */
#include "stock/StockForms.h"

#include "common/MaterialType.h"
#include "shell/MenuDispatcher.h"
#include "stock/StockReport.h"
#include "stock/frmBlockLine.h"
#include "stock/frmStockIncomeOut.h"
#include "stock/frmStockIncomeOutRow.h"

namespace MivoStock {

namespace {

// The stock list of each kind: "StoreArticle" … "StoreTool".
void RegisterStockListCommands()
{
    // The type is part of the command's data, which lets a single form name serve all the lists.
    for (int type : {1, 3, 4, 5, 6, 11, 10})
        MivoForms::RegisterMenuCommand({QStringLiteral("Store") + MivoCommon::MaterialTypeOf(type).materialTable,
                                        QStringLiteral("frmStockIncomeOut"), 0, 2, type, false});
}

} // namespace

void RegisterStockForms()
{
    RegisterStockList();
    RegisterStockRowEditor();
    RegisterBlockLineDialog();
    RegisterStockReport();
    RegisterStockListCommands();
}

} // namespace MivoStock
