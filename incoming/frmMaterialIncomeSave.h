#pragma once
// OK of the incoming-inspection wizard: what the save needs, gathered from
// the wizard's pages (its context, the lots and lot values, the captions
// of the lot page, person and delivery date, the four evaluation grids and
// the two sampling controls), checked and saved in one database action.

#include "incoming/save/IncomeSave.h"

namespace Platform {
class FlexGrid;
}
namespace MivoSamplingControls {
class MivoAcceptanceSampling;
}

namespace MivoIncoming {

struct IncomeWizardPieces {
    IncomeContext context;
    // The lots as the lot page holds them (their quantities values in the
    // program's form, read once from the cells the inspector reads) and
    // their extra-information values.
    QList<LotRow> lots;
    QList<QStringList> extraInfo;
    QString lotNumber;
    // Captions of the lot page: accepted and rejected quantity of the
    // sampling, kept and isolated sums of the lots as last counted.
    QString acceptedQuantity, rejectedQuantity, keptLotQuantity, isolatedLotQuantity;
    QString personId;
    QDate deliveryDate;
    // [supplier, manufacturer][before, after] (row 0 their header).
    const Platform::FlexGrid *evaluations[2][2] = {};
    // The main and the preliminary sampling (none for returned goods).
    MivoSamplingControls::MivoAcceptanceSampling *mainSampling = nullptr;
    MivoSamplingControls::MivoAcceptanceSampling *preliminarySampling = nullptr;
};

// The data rows of a grid (rows 1 on), each as its cells 0 to `columns` - 1.
QList<QStringList> GridRows(const Platform::FlexGrid *grid, int columns);
// The rows of an evaluation grid as the save stores them.
QList<IncomeEvaluationRow> EvaluationRows(const Platform::FlexGrid *grid);

// The input of the save. The sampling is stored only when its set-up was
// shown (an inspection blocked before the sampling has none to store); the
// preliminary sampling goes under the main sampling's header.
IncomeSaveInput GatherIncomeSaveInput(const IncomeWizardPieces &pieces);

// The pre-save checks, then the save; true when it committed (the wizard
// may close), false when a check refused (shown) or the save failed.
bool SaveIncomeInspection(const IncomeWizardPieces &pieces);

} // namespace MivoIncoming
