// What the sampling designer registers at start (app/Subsystems.h).

#include "sampling_designer/frmDistributionTest.h"

namespace Subsystems {

void RegisterSamplingDesignerSubsystem() { MivoDesigner::RegisterSamplingDesignerForms(); }

} // namespace Subsystems
