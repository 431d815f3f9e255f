#pragma once
// A decided sampling as the rows it is stored as, and their writing inside
// the host's database action: the header (with the set-up of its test type),
// the plan steps, the criteria and one row of measured values per sample.
// The sampling control reads its rows into this value (SamplingStore); the
// writers fill in the keys the rows are stored under (the income's, the
// header's). They never begin or end the action; any failure, their own
// included, is the action's failure code, so that the host's commit rolls
// the whole inspection back.

#include "core/TextArray.h"

#include <QString>
#include <utility>
#include <vector>

namespace MivoSamplingControls {

// 2 for the sampling proper, 1 for its preliminary step.
inline constexpr int MainControlStep = 2;
inline constexpr int PreliminaryControlStep = 1;

// Criteria a row of the measured-values tables has room for.
inline constexpr int SamplingDataSlots = 20;

// (column, value) pairs of one row, in the order they are written.
using SamplingFields = std::vector<std::pair<QString, QString>>;

struct SamplingRows {
    // False when the control's material type has no sampling tables: nothing is stored.
    bool stored = false;
    int controlStep = MainControlStep;
    // The column of the income's key (header, criteria, data rows) and of
    // the header's key (steps).
    QString incomeLink, headerLink;
    // The header, written for the sampling proper only: its fields after the
    // income's key. planMissing: the sampling has no plan to write.
    bool withHeader = false;
    bool planMissing = false;
    QString headerTable;
    SamplingFields header;
    // The steps, each after the header's key.
    QString stepTable;
    std::vector<SamplingFields> steps;
    // The criteria, each after the income's key.
    QString criteriaTable;
    std::vector<SamplingFields> criteria;
    // One row per sample (dataRows of them): row 0 the column names, column
    // 1 left for the income's key. criteriaCount above SamplingDataSlots:
    // the rows have no room for them (nothing is written).
    QString dataTable;
    MivoCommon::TextArray data;
    int dataRows = 0;
    int criteriaCount = 0;
};

// The writers, each true when it wrote what it had to.
bool WriteSamplingHeader(const SamplingRows &rows, const QString &incomeId, QString &samplingId);
bool WriteSamplingSteps(const SamplingRows &rows, const QString &samplingId);
bool WriteSamplingCriteria(const SamplingRows &rows, const QString &incomeId);
bool WriteSamplingData(const SamplingRows &rows, const QString &incomeId);
// The header (its key into samplingId) when the rows have one, the steps
// (when withSteps; under samplingId), the criteria and the data rows; each
// is written even after an earlier one failed. True when all wrote.
bool WriteSamplingRows(const SamplingRows &rows, const QString &incomeId, bool withSteps, QString &samplingId);

} // namespace MivoSamplingControls
