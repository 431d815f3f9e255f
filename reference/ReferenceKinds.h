#pragma once
// The record kinds, menu commands and forms of the reference data.

namespace MivoReference {

// Organisations and their roles, persons, employees, departments,
// warehouses, workplaces, sub-modules, extra information and conditions,
// the commands that keep them, the role card (again does no harm) and the
// sub-module material type.
void RegisterReferenceForms();

} // namespace MivoReference
