#pragma once
// The forms and menu commands of the stock subsystem, registered at start.

namespace MivoStock {

void RegisterStockForms();

} // namespace MivoStock
