#pragma once
// What the sampling control reads from the database: the criteria of a
// test with their tools in production, calibrations and substitutes, and
// the plan of the lot from the sampling engine.

#include "core/TextArray.h"

#include <QDate>
#include <QString>

namespace MivoSamplingControls {

// The criteria array (columns 0..26, rows from 1) of the test as of the
// working date: the single criterion of a variable-sampling test with the
// test's block type, else the test's criteria in their order. False when the
// test has no criterion (the array is then left as it was) or on a failure.
bool LoadAllCriteries(const QString &testId, MivoCommon::TextArray &criteria);

// Fills the tool columns (11..26) of every criterion from the tools in
// production, their calibrations and substitutes; today is the server's date.
bool LoadToolStates(MivoCommon::TextArray &criteria, const QDate &today);

} // namespace MivoSamplingControls
