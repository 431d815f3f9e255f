#pragma once
// A stored sampling: its header (MaterialSampling for the purchased kinds,
// ProductLotSampling for product lots), its plan steps, and per material kind
// its criteria and the measured values of every sample.

namespace MivoSamplingControls {

// Criteria a row of the measured-values tables has room for.
inline constexpr int SamplingDataSlots = 20;

void RegisterSamplingControlTables();

} // namespace MivoSamplingControls
