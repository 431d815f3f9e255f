#pragma once
// The tables of the reference data: organisations and their roles, departments.

namespace MivoReference {

void RegisterReferenceTables();

} // namespace MivoReference
