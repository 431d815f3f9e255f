#pragma once
// The value of a check box as the old Boolean conversions read it.

class QAbstractButton;

namespace MivoCommon {

// Ticked or greyed: True; unticked or no box: False.
bool IsChecked(const QAbstractButton *checkBox);

} // namespace MivoCommon
