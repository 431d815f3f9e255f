#pragma once
// Product lots with their barcodes, and the records of passing a lot through
// an operation (materials, machines and tools, employees, extra information).

namespace MivoLots {

void RegisterLotTables();

} // namespace MivoLots
