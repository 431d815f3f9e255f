#pragma once
// The record kind of product lots (with its history), the lot forms and the
// menu command that lists the lots.

namespace MivoLots {

void RegisterLotForms();

} // namespace MivoLots
