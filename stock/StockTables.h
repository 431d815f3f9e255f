#pragma once
// The warehouse stock of the material kinds: booked lines (<Type>EndStore),
// their block lines (<Type>BlockStore), and what was issued to a workplace
// (<Type>Production) or elsewhere (<Type>NotProduction).

namespace MivoStock {

void RegisterStockTables();

} // namespace MivoStock
