// What the stock subsystem registers at start (app/Subsystems.h).

#include "stock/StockForms.h"
#include "stock/StockTables.h"
#include "stock/frmStockIncome.h"

namespace Subsystems {

void RegisterStockSubsystem()
{
    MivoStock::RegisterStockTables();
    MivoStock::RegisterStockIncomeForms();
    MivoStock::RegisterStockForms();
}

} // namespace Subsystems
