#pragma once
// The description of the sub-module material type, whose table the
// reference data owns.

namespace MivoReference {

void RegisterSubModuleType();

} // namespace MivoReference
