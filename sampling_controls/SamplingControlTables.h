#pragma once
// A stored sampling: its header (MaterialSampling for the purchased kinds,
// ProductLotSampling for product lots), its plan steps, and per material kind
// its criteria and the measured values of every sample.

#include "sampling_controls/store/SamplingRows.h" // SamplingDataSlots

namespace MivoSamplingControls {

void RegisterSamplingControlTables();

} // namespace MivoSamplingControls
