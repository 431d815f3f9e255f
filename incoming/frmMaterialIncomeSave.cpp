/*
 * Collects what the wizard's pages hold into one IncomeSaveInput, has it checked and saved, and
 * tells the user the result. SaveIncomeInspection drives this: the gathering reads all grids and
 * sampling controls first, so the checks and the database action work on the same copy. Evaluation
 * grids pass through GridRows as plain text before they become evaluation rows.
 */
#include "incoming/frmMaterialIncomeSave.h"

#include "common/Messages.h"
#include "core/Values.h"
#include "platform/MessagePresenter.h"
#include "ui/FlexGrid.h"
#include "sampling_controls/MivoAcceptanceSampling.h"

namespace MivoIncoming {

QList<QStringList> GridRows(const Platform::FlexGrid *grid, int columns)
{
    QList<QStringList> rows;
    // A grid that was not supplied counts as one without rows, so the evaluation pointers may stay
    // null.
    if (!grid) return rows;
    for (int r = 1; r < grid->Rows(); ++r) {
        QStringList cells;
        // Every row gets exactly `columns` cells: a grid of 8 columns asked for 10 ends with two
        // empty strings, so reading by index stays in range.
        for (int c = 0; c < columns; ++c) cells << (c < grid->Cols() ? grid->TextMatrix(r, c) : QString());
        rows << cells;
    }
    return rows;
}

QList<IncomeEvaluationRow> EvaluationRows(const Platform::FlexGrid *grid)
{
    QList<IncomeEvaluationRow> rows;
    for (const QStringList &cells : GridRows(grid, 10)) rows << EvaluationRowFromCells(cells);
    return rows;
}

IncomeSaveInput GatherIncomeSaveInput(const IncomeWizardPieces &pieces)
{
    IncomeSaveInput in;
    in.context = pieces.context;
    in.lots = pieces.lots;
    in.extraInfo = pieces.extraInfo;
    in.lotNumber = pieces.lotNumber;
    in.acceptedQuantity = pieces.acceptedQuantity;
    in.rejectedQuantity = pieces.rejectedQuantity;
    in.keptLotQuantity = pieces.keptLotQuantity;
    in.isolatedLotQuantity = pieces.isolatedLotQuantity;
    in.personId = pieces.personId;
    in.deliveryDate = pieces.deliveryDate;
    in.supplierBefore = EvaluationRows(pieces.evaluations[0][0]);
    in.supplierAfter = EvaluationRows(pieces.evaluations[0][1]);
    in.manufacturerBefore = EvaluationRows(pieces.evaluations[1][0]);
    in.manufacturerAfter = EvaluationRows(pieces.evaluations[1][1]);
    MivoSamplingControls::MivoAcceptanceSampling *main = pieces.mainSampling;
    MivoSamplingControls::MivoAcceptanceSampling *preliminary = pieces.preliminarySampling;
    // Without a main sampling the test type, both samplings and the lock fields keep their
    // defaults; a preliminary control alone is not read.
    if (!main) return in;
    in.testType = main->GetTestType();
    // The sampling's rows are read from the controls now; the save writes them.
    if (IsStepVisited(pieces.context, 5)) {
        in.sampling = main->RowsToStore();
        if (preliminary) in.preliminarySampling = preliminary->PreliminaryRowsToStore();
    }
    // Read outside the step test, so an inspection blocked before step 5 still carries these two.
    in.lockSupplier = main->SupplierForLocking();
    in.lockManufacturer = main->ManufacturerForLocking();
    return in;
}

namespace {

// What was saved, told once the save committed: the inspection's number and,
// when the inspection was final, its lots with the quantities for the store
// and the blocked ones; otherwise that the material waits for its next test.
void TellIncomeSaved(const IncomeSaveInput &in, const QString &incomeId)
{
    const QString number = incomeId.isEmpty() ? QStringLiteral("-") : incomeId;
    if (!IsIncomeFinal(in.context)) {
        MivoCommon::ShowMessageWithParameter(QStringLiteral("IncomeSavedNextTest"), number, Platform::vbInformation);
        return;
    }
    // Counted afresh from the saved lots, not taken from the page captions in `in`.
    const LotSums sums = CountBarCodeQuantities(in.lots);
    MivoCommon::ShowMessage(QStringLiteral("IncomeSaved"), Platform::vbInformation,
                            {number, QString::number(in.lots.size()), MivoCommon::ShownAmount(sums.kept),
                             MivoCommon::ShownAmount(sums.isolated)});
}

} // namespace

bool SaveIncomeInspection(const IncomeWizardPieces &pieces)
{
    IncomeSaveInput in = GatherIncomeSaveInput(pieces);
    QString incomeId;
    // The order matters: a refused check short-circuits, so the database action does not run and
    // no success message follows.
    if (!CheckIncomeData(in) || !IncomeDoAction(in, &incomeId)) return false;
    TellIncomeSaved(in, incomeId);
    return true;
}

} // namespace MivoIncoming
