#pragma once
// The forms and menu commands of product control: the control wizard
// ("DoLotControl"), the view of a stored control and the report of the
// controls ("LotControlReport").

namespace MivoProductControl {

void RegisterProductControlForms();

} // namespace MivoProductControl
