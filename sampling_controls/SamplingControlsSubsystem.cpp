// What the sampling controls registers at start (app/Subsystems.h).

#include "sampling_controls/SamplingControlTables.h"
#include "sampling_controls/frmTrySampling.h"

namespace Subsystems {

void RegisterSamplingControlsSubsystem()
{
    MivoSamplingControls::RegisterSamplingControlTables();
    MivoSamplingControls::RegisterSamplingControlForms();
}

} // namespace Subsystems
