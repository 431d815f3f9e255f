#pragma once
// The tables of nonconforming material: the isolator (quantities moved out
// of blocked stock, waiting for a decision) and the store of rejected
// material (returned products booked with a reason and a person).

namespace MivoNonconforming {

void RegisterNonconformingTables();

} // namespace MivoNonconforming
