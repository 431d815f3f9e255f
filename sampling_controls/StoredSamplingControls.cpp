/*
 * Builds the four controls for a stored record and fills them from it. Load hands the record's
 * keys to the two views, lets each read its own control step, gives the set-up control the income
 * and lot size, and then feeds the chart from what the main view has read. The main view therefore
 * has to be loaded before the chart.
 */
#include "sampling_controls/StoredSamplingControls.h"

#include "core/TextArray.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "sampling_controls/MivoAcceptanceSamplingView.h"

namespace MivoSamplingControls {

StoredSamplingControls::StoredSamplingControls()
    : info(new MivoAcceptanceSamplingInfo),
      preliminary(new MivoAcceptanceSamplingView),
      data(new MivoAcceptanceSamplingView),
      graph(new MivoAcceptanceSamplingGraph)
{
    info->setObjectName(QStringLiteral("tasiAcceptanceSamplingInfo"));
    preliminary->setObjectName(QStringLiteral("tasvPreliminaryStepView"));
    data->setObjectName(QStringLiteral("tasvDataStepView"));
    graph->setObjectName(QStringLiteral("tasgAcceptanceSamplingGraph"));
}

void StoredSamplingControls::Prepare(QWidget *view)
{
    info->SetParentForm(view);
    info->SetLanguage();
    graph->SetLanguage();
    data->SetLanguage();
    preliminary->SetLanguage();
}

StoredSamplingControls::Found StoredSamplingControls::Load(const Record &record, MivoForms::MivoCaption *caption)
{
    // Both views get the same record; they differ only in the control step passed to LoadAll, 2
    // for the main and 1 for the preliminary sampling.
    for (MivoAcceptanceSamplingView *view : {data, preliminary}) {
        view->SetMaterialType(record.materialType);
        view->SetMaterialIncomeID(record.id);
        view->SetTestID(record.testId);
        view->SetTestType(record.testType);
        view->SetQuantity(record.quantity);
    }
    data->LoadAll(caption, 2, 49, 57);
    preliminary->LoadAll(caption, 1, 58, 63);
    info->SetMaterialType(record.materialType);
    info->SetMaterialIncomeID(record.id);
    info->SetLotSize(record.lotSize);
    info->LoadMaterialIncome();
    MivoCommon::TextArray criteria, values;
    const qint32 steps = data->GetDataArray(criteria, values);
    // Row 1 holds the lower and row 2 the upper limit, one column per criterion. Columns count
    // from 1 and the stored vector from 0, so column 3 takes criteria[2].
    MivoCommon::TextArray limits(2, static_cast<int>(data->Stored().criteria.size()));
    for (int c = 1; c <= limits.UBound(2); ++c) {
        limits(1, c) = data->Stored().criteria[static_cast<size_t>(c - 1)].valueFrom;
        limits(2, c) = data->Stored().criteria[static_cast<size_t>(c - 1)].valueTo;
    }
    graph->LoadGraphInfo(criteria, values, steps, limits);
    return {data->AcceptanceSamplingVisible(), preliminary->AcceptanceSamplingVisible()};
}

} // namespace MivoSamplingControls
