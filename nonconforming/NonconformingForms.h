#pragma once
// The forms and menu commands of nonconforming material.

namespace MivoNonconforming {

void RegisterNonconformingForms();

} // namespace MivoNonconforming
