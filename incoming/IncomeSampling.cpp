/*
 * Runs the four sampling pages, steps 5 to 8, of a wizard for incoming inspections. One control on
 * each page handles set-up, preliminary sampling, main sampling and charts in turn. Entering step
 * 5 passes the inspection context to the main sampling, which works out the plan; the later steps
 * load from that same control, so step 5 has to come first. HookSamplingSteps connects all this to
 * the wizard's step routines and copies the results of the checks into the wizard state.
 */
#include "incoming/IncomeSampling.h"

#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "core/Values.h"
#include "platform/MessagePresenter.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"

#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <exception>
#include <limits>

namespace MivoIncoming {

using MivoSamplingControls::MivoAcceptanceSampling;
using MivoSamplingControls::MivoAcceptanceSamplingGraph;
using MivoSamplingControls::MivoAcceptanceSamplingInfo;

namespace {

// The page of step `step`, which one control fills.
QWidget *SamplingPage(QWidget *host, int step)
{
    auto *page = new QWidget(host);
    // The number in the object name is one less than the step: the page of step 5 is picStep4,
    // that of step 8 is picStep7.
    page->setObjectName(QStringLiteral("picStep%1").arg(step - 1));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

// The control put on its page.
void Place(QWidget *page, QWidget *control, const char *name)
{
    // Reparenting makes the page the owner of the control. Qt also hides a widget when its parent
    // changes, hence the show() at the end. The page must already have a layout, which
    // SamplingPage gives it.
    control->setParent(page);
    control->setObjectName(QString::fromLatin1(name));
    page->layout()->addWidget(control);
    control->show();
}

// The lot size shown on the set-up page: the quantity to the nearest whole
// number (a half to the even one).
qint32 WholeLotSize(Currency quantity)
{
    const double whole = std::nearbyint(quantity.toDouble());
    // Clamped before the cast, because converting a double outside the qint32 range is undefined.
    // A quantity of 3000000000 therefore shows as 2147483647.
    if (whole >= std::numeric_limits<qint32>::max()) return std::numeric_limits<qint32>::max();
    if (whole <= std::numeric_limits<qint32>::min()) return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(whole);
}

// Always returns false, so a catch block can report the exception and leave its method with one
// statement.
bool Failed(const char *procedure, const std::exception &e)
{
    MivoCommon::ReportError(QString::fromLatin1(procedure), QStringLiteral("1"), QString::fromUtf8(e.what()), QString(),
                            false);
    return false;
}

} // namespace

IncomeSampling::IncomeSampling(QWidget *host, ContextProvider context) : QObject(host), m_context(std::move(context))
{
    // Pages are indexed by step minus 5: step 5 is m_pages[0] and step 8 is m_pages[3].
    for (int step = 5; step <= 8; ++step) m_pages[step - 5] = SamplingPage(host, step);
    m_preliminary = new MivoAcceptanceSampling(host);
    m_data = new MivoAcceptanceSampling(host);
    // These two controls exist from the start, unlike the set-up page and the charts, so other
    // methods use them without a null check.
    Place(m_pages[1], m_preliminary, "tasPreliminarySamplingData");
    Place(m_pages[2], m_data, "tasAcceptanceSamplingData");
    m_data->SetParentForm(host);
    m_preliminary->SetParentForm(host);
}

// The set-up page and the charts are made as the walk first needs them: many
// inspections end before the sampling, and a wizard is built at each opening.
MivoAcceptanceSamplingInfo *IncomeSampling::SamplingInfo() const
{
    // Created once, on the first call, and reused afterwards. The method is const, so the member
    // it fills has to be mutable.
    if (!m_info) {
        m_info = new MivoAcceptanceSamplingInfo(m_pages[0]);
        Place(m_pages[0], m_info, "tasiSamplingInfo");
        m_info->SetParentForm(qobject_cast<QWidget *>(parent()));
        m_info->SetLanguage();
    }
    return m_info;
}

MivoAcceptanceSamplingGraph *IncomeSampling::SamplingGraph() const
{
    if (!m_graph) {
        m_graph = new MivoAcceptanceSamplingGraph(m_pages[3]);
        Place(m_pages[3], m_graph, "tasgAcceptanceSamplingGraph");
        m_graph->SetLanguage();
    }
    return m_graph;
}

// Gives null for a step outside the sampling range, which also keeps the array index valid.
QWidget *IncomeSampling::Page(int step) const { return IsSamplingStep(step) ? m_pages[step - 5] : nullptr; }

bool IncomeSampling::Prepare()
{
    // The preliminary sampling keeps the texts it was built with.
    m_data->SetLanguage();
    // Only controls that already exist are refreshed; one made later sets its language when it is
    // created.
    if (m_info) m_info->SetLanguage();
    if (m_graph) m_graph->SetLanguage();
    m_hasPreliminary = false;
    return ResetSampling();
}

void IncomeSampling::Entered(int step)
{
    // The loaders' results are dropped here; a loader that catches an exception has already
    // reported it through Failed.
    switch (step) {
    case 5: LoadSamplingInfo(); break;
    case 6: LoadDataSampling(); break;
    case 7: SetSamplingSigma(); break;
    case 8: LoadSamplingGraph(); break;
    default: break;
    }
}

bool IncomeSampling::LoadSamplingInfo()
{
    try {
        // Without a provider, a default-constructed context is used.
        const IncomeContext context = m_context ? m_context() : IncomeContext();
        const Currency quantity = context.quantity;
        m_data->SetTestID(context.testId);
        m_data->SetMaterialID(context.materialId);
        m_data->SetMaterialType(context.materialType);
        m_data->SetSupplierID(context.supplierId);
        m_data->SetManufacturerID(context.manufacturerId);
        m_data->SetQuantity(quantity);
        m_data->LoadHistoryPriority(MivoCommon::TextList::fromItems(context.historyPriorities));
        // Called after the setters above, since the plan depends on them; the message key and the
        // step arrays are read only afterwards.
        m_data->GetFullAQLInfo();
        // No standard plan for the test: the user is told that the whole lot is inspected.
        if (!m_data->MessageKey().isEmpty()) MivoCommon::ShowMessage(m_data->MessageKey(), Platform::vbInformation);
        const MivoCommon::TextArray preliminarySteps = m_data->GetPreliminaryStepsArray();
        SamplingInfo()->LoadInfo(m_data->GetInfoArray(), m_data->GetStepsArray(), preliminarySteps);
        SamplingInfo()->SetLotSize(WholeLotSize(quantity));
        // A second dimension with an upper bound above zero means there is at least one
        // preliminary step. The flag decides below which control is loaded now.
        m_hasPreliminary = MivoCommon::GetArrayBound(preliminarySteps, 2, true) > 0;
        if (!m_hasPreliminary) {
            // A preliminary sampling of an earlier pass must not be stored with this one.
            m_preliminary->ResetAll();
            return m_data->LoadAll();
        }
        // The main sampling is prepared when the preliminary page is entered.
        m_preliminary->SetPreliminaryStep(true);
        m_preliminary->SetTestID(context.testId);
        m_preliminary->SetMaterialType(context.materialType);
        m_preliminary->SetStepsArray(preliminarySteps);
        m_preliminary->LoadAll();
        m_preliminary->SetMaterialID(context.materialId);
        m_preliminary->SetSupplierID(context.supplierId);
        m_preliminary->SetManufacturerID(context.manufacturerId);
        m_preliminary->SetQuantity(quantity);
        m_preliminary->SetTestType(QString::number(context.testType));
        return true;
    } catch (const std::exception &e) {
        return Failed("LoadSamplingInfo", e);
    }
}

bool IncomeSampling::LoadDataSampling()
{
    try {
        // Reached on entering step 6. Without a preliminary sampling, LoadSamplingInfo has already
        // loaded the main one at step 5.
        return m_data->LoadAll();
    } catch (const std::exception &e) {
        return Failed("LoadDataSampling", e);
    }
}

bool IncomeSampling::SetSamplingSigma()
{
    try {
        // Read from the set-up page at each entry to step 7, so a choice changed there after going
        // back is picked up.
        m_data->SetVariableSigma(SamplingInfo()->VariableSigma());
        return true;
    } catch (const std::exception &e) {
        return Failed("SetSamplingSigma", e);
    }
}

bool IncomeSampling::LoadSamplingGraph()
{
    try {
        MivoCommon::TextArray criteriaData, data;
        const qint32 steps = m_data->GetDataArray(criteriaData, data);
        // The limits of each value criterion are drawn on the run chart.
        const MivoCommon::TextArray &criteria = m_data->Model().Criteria();
        // Two rows, with one column per criterion and indexes from 1: row 1 holds the lower
        // limits, row 2 the upper. With three criteria, the limits of the third are at (1, 3) and
        // (2, 3).
        MivoCommon::TextArray limits(2, criteria.UBound(2));
        for (int c = 1; c <= criteria.UBound(2); ++c) {
            limits(1, c) = criteria.value(MivoSamplingControls::CritValueFrom, c);
            limits(2, c) = criteria.value(MivoSamplingControls::CritValueTo, c);
        }
        return SamplingGraph()->LoadGraphInfo(criteriaData, data, steps, limits);
    } catch (const std::exception &e) {
        return Failed("LoadSamplingGraph", e);
    }
}

// An empty list means the check passed, and only then is blockType written. Failed tools give a
// list holding one empty text, so callers must test the list itself and not its text; an
// unfinished sampling gives a message key.
QStringList IncomeSampling::CheckSampling(MivoAcceptanceSampling *control, int &blockType)
{
    if (!control->CheckTools(true)) return {QString()};
    if (!control->Finished()) return {QStringLiteral("AcceptRejectQuantity")};
    blockType = control->BlockType();
    return {};
}

QStringList IncomeSampling::CheckPreliminarySampling(int &blockType) { return CheckSampling(m_preliminary, blockType); }

QStringList IncomeSampling::CheckDataSampling(int &blockType) { return CheckSampling(m_data, blockType); }

// Acts on the main sampling only; the preliminary one keeps its data, unlike in ResetSampling.
bool IncomeSampling::RemoveSamplingData() { return m_data->RemoveData(); }

bool IncomeSampling::ResetSampling()
{
    // The save stores whatever the preliminary sampling holds: a sampling of
    // an earlier pass or opening must not go with this inspection.
    m_preliminary->ResetAll();
    // The result reflects the main sampling alone.
    return m_data->ResetAll();
}

qint32 IncomeSampling::DefectiveCount() const { return m_data->DefectiveCount(); }

qint32 IncomeSampling::SampleCount() const { return m_data->SampleCount(); }

// The lambdas keep plain pointers to the sampling and the state, so both must outlive the
// routines.
void HookSamplingSteps(IncomeSampling &sampling, IncomeWizardState &state, IncomeStepRoutines &routines)
{
    IncomeSampling *s = &sampling;
    IncomeWizardState *st = &state;
    // The previous handler is captured by value and runs first, for every step, so hooks set
    // earlier keep working. Calling this function twice on the same routines would nest the
    // handlers and load each page twice.
    routines.entered = [s, st, earlier = routines.entered](int step) {
        if (earlier) earlier(step);
        if (!IncomeSampling::IsSamplingStep(step)) return;
        s->Entered(step);
        // Copied after Entered, because loading step 5 is what determines the flag.
        if (step == 5) st->hasPreliminarySampling = s->HasPreliminarySampling();
    };
    routines.checkPreliminary = [s, st] { return s->CheckPreliminarySampling(st->blockType); };
    routines.checkData = [s, st] { return s->CheckDataSampling(st->blockType); };
    routines.removeSamplingData = [s] { s->RemoveSamplingData(); };
    routines.resetSampling = [s] { s->ResetSampling(); };
}

} // namespace MivoIncoming
