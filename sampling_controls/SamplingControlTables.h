#pragma once
// The sampling set-up stored with each control: MaterialSampling for the
// purchased kinds, ProductLotSampling for product lots.

namespace MivoSamplingControls {

void RegisterSamplingControlTables();

} // namespace MivoSamplingControls
