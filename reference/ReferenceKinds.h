#pragma once
// The record kinds, menu commands and forms of the reference data.

namespace MivoReference {

// Organisations and their roles, persons, employees, departments,
// warehouses, workplaces, sub-modules, extra information and conditions,
// the commands that keep them, and the role card (again does no harm).
void RegisterReferenceForms();

} // namespace MivoReference
