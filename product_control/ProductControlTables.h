#pragma once
// The controls of product lots: one row per control, the history of later
// plans for products, sub-modules and lots under control.

namespace MivoProductControl {

void RegisterProductControlTables();

} // namespace MivoProductControl
