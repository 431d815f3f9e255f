/*
 * Turns a sampling model into database rows and hands them to the writer functions. Rows and
 * PreliminaryRows start from Tables, which names the target tables of the material type, then add
 * steps, criteria and measured values read from the model; the main sampling also gets a header.
 * StoreData and StorePreliminaryData write such a full set, while the other writing methods build
 * and write one part each. The main sampling is stored first, because the preliminary one goes
 * under the header key it yields. The running order number is the one piece of state that changes
 * between calls.
 */
#include "sampling_controls/SamplingStore.h"

#include "common/Globals.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "sampling_controls/SamplingControlTables.h"

#include <utility>
#include <vector>

namespace MivoSamplingControls {

namespace {

// Rounds to a whole number and gives it back as text, so "100.6" becomes "101"; 0 is passed as the
// fallback.
QString Whole(const QString &text) { return QString::number(MivoCommon::ProgramWholeNumber(text, 0)); }

// A text that is a number passes through unchanged, not reformatted; anything else is replaced by
// the default.
QString NumberOr(const QString &text, const QString &defaultText)
{
    return MivoCommon::IsProgramNumber(text) ? text : defaultText;
}

} // namespace

// The model is held by reference and must outlive the store, whereas the type description is
// copied, so the pointer is needed only during this call.
SamplingStore::SamplingStore(const SamplingModel &model, qint32 materialType, const MivoCommon::MaterialTypeInfo *type)
    : m_model(model), m_materialType(materialType)
{
    if (type) m_type = *type;
    m_hasType = type != nullptr;
}

// Copies the names even when there is no material type; they are then empty and `stored` is false,
// which is what Rows and PreliminaryRows test before they read the model.
SamplingRows SamplingStore::Tables(int controlStep) const
{
    SamplingRows rows;
    rows.stored = m_hasType;
    rows.controlStep = controlStep;
    rows.incomeLink = m_type.samplingLinkColumn;
    rows.headerLink = m_type.samplingStepLinkColumn;
    rows.headerTable = m_type.samplingTable;
    rows.stepTable = m_type.samplingStepTable;
    rows.criteriaTable = m_type.criteriaTable;
    rows.dataTable = m_type.dataTable;
    return rows;
}

SamplingRows SamplingStore::Rows()
{
    // Each full read numbers its samples from 1 again, so calling Rows twice on one store gives
    // the same order numbers.
    m_orderRow = 0;
    SamplingRows rows = Tables(MainControlStep);
    if (!rows.stored) return rows;
    rows.withHeader = true;
    // Header reads fixed slots up to 36, so it is called only when the info list reaches its last
    // slot. A shorter list is flagged for the writer instead of being stored as a header of
    // blanks.
    rows.planMissing = m_model.Info().UBound() < InfoLastSlot;
    if (!rows.planMissing) rows.header = Header();
    rows.steps = Steps(m_model.Steps(), MainControlStep);
    rows.criteria = Criteria(MainControlStep);
    Data(rows, MainControlStep);
    return rows;
}

// The preliminary step has no header of its own: `withHeader` is not set here, and its rows hang
// on the main sampling's key. Its order numbers start from 1 as well, apart from those of the main
// sampling.
SamplingRows SamplingStore::PreliminaryRows()
{
    m_orderRow = 0;
    SamplingRows rows = Tables(PreliminaryControlStep);
    if (!rows.stored) return rows;
    rows.steps = Steps(m_model.Steps(), PreliminaryControlStep);
    rows.criteria = Criteria(PreliminaryControlStep);
    Data(rows, PreliminaryControlStep);
    return rows;
}

bool SamplingStore::StoreData(const QString &incomeId, bool mainStepVisible, QString &samplingId)
{
    // The steps are always read into the rows; whether they are written is decided by the writer
    // from mainStepVisible. Without a material type this still returns true and leaves samplingId
    // as it was.
    return WriteSamplingRows(Rows(), incomeId, mainStepVisible, samplingId);
}

bool SamplingStore::StorePreliminaryData(const QString &incomeId, const QString &samplingId)
{
    // The writer takes the key by reference, so it gets a local copy and the caller's key cannot
    // change. The fixed `true` asks for the steps whatever page the wizard reached.
    QString headerId = samplingId;
    return WriteSamplingRows(PreliminaryRows(), incomeId, true, headerId);
}

bool SamplingStore::AddSamplingInfo(const QString &incomeId, QString &samplingId)
{
    SamplingRows rows = Tables(MainControlStep);
    rows.planMissing = m_model.Info().UBound() < InfoLastSlot;
    if (!rows.planMissing) rows.header = Header();
    return WriteSamplingHeader(rows, incomeId, samplingId);
}

bool SamplingStore::AddSamplingStepsInfo(const TextArray &steps, int controlStep, const QString &samplingId)
{
    SamplingRows rows = Tables(controlStep);
    rows.steps = Steps(steps, controlStep);
    return WriteSamplingSteps(rows, samplingId);
}

bool SamplingStore::IncomeAddCriteria(const QString &incomeId, int controlStep)
{
    SamplingRows rows = Tables(controlStep);
    rows.criteria = Criteria(controlStep);
    return WriteSamplingCriteria(rows, incomeId);
}

bool SamplingStore::IncomeAddCriteriaDataIntoArray(const QString &incomeId, int controlStep)
{
    // Unlike Rows, this does not reset the order number, so a second call on the same store
    // continues the numbering where the first one stopped.
    SamplingRows rows = Tables(controlStep);
    Data(rows, controlStep);
    return WriteSamplingData(rows, incomeId);
}

SamplingFields SamplingStore::Header() const
{
    const TextList &info = m_model.Info();
    auto slot = [&](int n) { return info.value(n); };
    // The test type is parsed only to choose among the columns below; the TestType column keeps
    // the slot's own text. A text that is no number gives 0, which matches no group, so those
    // columns all take their defaults.
    const int testType = MivoCommon::ProgramWholeNumber(slot(InfoTestType), 0);
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0"), level = QStringLiteral("II"),
                  letter = QStringLiteral("A");
    SamplingFields f = {
        {QStringLiteral("MaterialType"), QString::number(m_materialType)},
        {QStringLiteral("TestType"), slot(InfoTestType)},
    };
    // Several test types share a slot, so a value is taken only when the column belongs to the
    // current type. With type 3 and "C" in slot 6, AttributeCodeLetter becomes "C" while
    // VariableCodeLetter, which reads the same slot for type 4, gets the default "A".
    auto pick = [&](int type, int n, const QString &defaultText) { return testType == type ? slot(n) : defaultText; };
    f.push_back({QStringLiteral("AttributeAQLFactor"), pick(3, 8, one)});
    f.push_back({QStringLiteral("AttributeSamplingPlan"), pick(3, 13, one)});
    f.push_back({QStringLiteral("AttributeInspection"), pick(3, 3, one)});
    f.push_back({QStringLiteral("AttributeInspectionLevel"), pick(3, 2, level)});
    f.push_back({QStringLiteral("AttributeCodeLetter"), pick(3, 6, letter)});
    f.push_back({QStringLiteral("OrganizationDepend"), pick(3, 18, zero)});
    f.push_back({QStringLiteral("NoControlSubgroupSampleSize"), pick(7, 28, one)});
    f.push_back({QStringLiteral("NoControlSubGroupsNumber"), pick(7, 29, one)});
    f.push_back({QStringLiteral("DesignedDistribution"), pick(5, 25, zero)});
    f.push_back({QStringLiteral("DesignedAQL"), pick(5, 19, zero)});
    f.push_back({QStringLiteral("DesignedLTPD"), pick(5, 21, zero)});
    f.push_back({QStringLiteral("DesignedProducersRisk"), pick(5, 20, zero)});
    f.push_back({QStringLiteral("DesignedConsumersRisk"), pick(5, 22, zero)});
    f.push_back({QStringLiteral("DesignedAOQL"), pick(5, 23, zero)});
    f.push_back({QStringLiteral("DesignedAOQLprobability"), pick(5, 24, zero)});
    f.push_back({QStringLiteral("DesignedAlphaAQL"), pick(5, 26, zero)});
    f.push_back({QStringLiteral("DesignedBetaLTPD"), pick(5, 27, zero)});
    f.push_back({QStringLiteral("VariableSamplingPlan"), pick(4, 13, one)});
    f.push_back({QStringLiteral("VariableMethod"), pick(4, 14, one)});
    f.push_back({QStringLiteral("VariableSpecificationLimitType"), pick(4, 15, one)});
    f.push_back({QStringLiteral("VariableInspection"), pick(4, 3, one)});
    f.push_back({QStringLiteral("VariableInspectionLevel"), pick(4, 2, level)});
    f.push_back({QStringLiteral("VariableCodeLetter"), pick(4, 6, letter)});
    f.push_back({QStringLiteral("VariableLowerAQL"), pick(4, 8, one)});
    f.push_back({QStringLiteral("VariableUpperAQL"), pick(4, 9, one)});
    f.push_back({QStringLiteral("VariableSigma"), pick(4, 17, zero)});
    // Written for every test type, unlike its neighbour ZeroLotSizeType, which is taken for type 9
    // alone.
    f.push_back({QStringLiteral("ZeroAQLFactor"), slot(30)});
    f.push_back({QStringLiteral("ZeroLotSizeType"), pick(9, 31, zero)});
    // The preliminary settings do not depend on the test type, but they must be numeric: an "x" in
    // slot 32 is stored as "0".
    f.push_back({QStringLiteral("PreliminaryStepCount"), NumberOr(slot(32), zero)});
    f.push_back({QStringLiteral("PreliminaryStepPeriod"), NumberOr(slot(33), zero)});
    f.push_back({QStringLiteral("PreliminaryStepPeriodType"), NumberOr(slot(34), one)});
    f.push_back({QStringLiteral("PreliminaryStepAcceptanceNumber"), NumberOr(slot(35), zero)});
    f.push_back({QStringLiteral("PreliminaryStepRejectionNumber"), NumberOr(slot(36), zero)});
    return f;
}

std::vector<SamplingFields> SamplingStore::Steps(const TextArray &steps, int controlStep) const
{
    std::vector<SamplingFields> out;
    // The array is addressed column first, and its rows count from 1, so an array with no rows
    // yields no steps. The row index doubles as OrderRow, which LoadStoredSetup sorts by to
    // restore the sequence.
    for (int i = 1; i <= steps.UBound(2); ++i) {
        auto col = [&](int c) { return steps.value(c, i); };
        out.push_back({
            {QStringLiteral("ControlStepNumber"), QString::number(controlStep)},
            {QStringLiteral("SampleSize"), col(StepSampleSize)},
            {QStringLiteral("CumulativeSampleSize"), col(StepCumulativeSize)},
            {QStringLiteral("AcceptanceNumber"), col(StepAcceptance)},
            {QStringLiteral("RejectionNumber"), col(StepRejection)},
            {QStringLiteral("LowerVariableConstant"), col(StepLowerConstant)},
            {QStringLiteral("UpperVariableConstant"), col(StepUpperConstant)},
            {QStringLiteral("SubGroupNumber"), col(StepSubGroups)},
            {QStringLiteral("SubGroupSize"), col(StepSubGroupSize)},
            {QStringLiteral("RangeConstant"), col(StepRangeConstant)},
            {QStringLiteral("StandardDeviation"), col(StepStandardDeviation)},
            {QStringLiteral("LotSizeFrom"), Whole(col(StepLotSizeFrom))},
            {QStringLiteral("LotSizeTo"), Whole(col(StepLotSizeTo))},
            {QStringLiteral("OrderRow"), QString::number(i)},
        });
    }
    return out;
}

std::vector<SamplingFields> SamplingStore::Criteria(int controlStep) const
{
    std::vector<SamplingFields> out;
    const int n = m_model.CriteriaCount();
    for (int c = 1; c <= n; ++c) {
        // The flag is compared without regard to case and decides which tool is stored. A
        // criterion with tool 8, substitute 9 and the flag "True" is stored with ToolProductionID
        // 9.
        const bool substituted =
            MivoCommon::GetBoolTextOrDefault(m_model.CriteriaValue(c, CritSubstituted), QStringLiteral("False"))
                .compare(QStringLiteral("True"), Qt::CaseInsensitive)
            == 0;
        out.push_back({
            {QStringLiteral("ControlStepNumber"), QString::number(controlStep)},
            {QStringLiteral("CriteriaID"), m_model.CriteriaValue(c, CritObjectID)},
            {QStringLiteral("CriteriaType"), m_model.CriteriaValue(c, CritType)},
            {QStringLiteral("ValueFrom"), m_model.CriteriaValue(c, CritValueFrom)},
            {QStringLiteral("ValueTo"), m_model.CriteriaValue(c, CritValueTo)},
            {QStringLiteral("TestCriteriaBlockType"), m_model.CriteriaValue(c, CritBlockType)},
            {QStringLiteral("ToolProductionID"), m_model.CriteriaValue(c, substituted ? CritSubstituteID : CritToolID)},
        });
    }
    return out;
}

// Builds one record per sample in two passes: the first counts the rows so that the array can be
// sized once, the second fills it. Both loops must keep the same bounds, or rows would be left
// blank or written past the end.
void SamplingStore::Data(SamplingRows &out, int controlStep)
{
    int rows = 0;
    // Grids beyond the current step are left out. With steps of 5 and 8 samples, current step 0
    // gives 5 rows and current step 1 gives 13.
    for (int k = 0; k <= m_model.CurrentStep() && k < m_model.GridCount(); ++k) rows += m_model.SampleRows(k);
    const int n = m_model.CriteriaCount();
    out.criteriaCount = n;
    if (rows == 0 || out.dataTable.isEmpty() || n > SamplingDataSlots) {
        // Nothing to write, or no room for the criteria (the writer says so).
        out.dataRows = n > SamplingDataSlots ? rows : 0;
        return;
    }
    const QString link = out.incomeLink;
    // Four leading columns are followed by five per criterion slot, so slot s takes columns 5*s to
    // 5*s+4: slot 1 has 5 to 9, slot 2 has 10 to 14. Row 0 holds the column names and the samples
    // start at row 1.
    TextArray records(4 + 5 * SamplingDataSlots, rows);
    records(1, 0) = link;
    records(2, 0) = QStringLiteral("StepNumber");
    records(3, 0) = QStringLiteral("ControlStepNumber");
    records(4, 0) = QStringLiteral("OrderRow");
    for (int s = 1; s <= SamplingDataSlots; ++s) {
        const QString k = QString::number(s);
        records(5 * s, 0) = QStringLiteral("CriteriaID") + k;
        records(5 * s + 1, 0) = QStringLiteral("CriteriaType") + k;
        records(5 * s + 2, 0) = QStringLiteral("CurrentValue") + k;
        records(5 * s + 3, 0) = QStringLiteral("YesNoValue") + k;
        records(5 * s + 4, 0) = QStringLiteral("CriteriaBlockType") + k;
    }
    // The criteria as the rows read them.
    struct Slot {
        QString id, type, blockType;
        bool value = false;
        Currency from, to;
    };
    // One element more than there are criteria, so that the index is the criterion's own number,
    // counted from 1.
    std::vector<Slot> slotRules(static_cast<size_t>(n) + 1);
    for (int c = 1; c <= n; ++c) {
        Slot &s = slotRules[static_cast<size_t>(c)];
        s.id = m_model.CriteriaValue(c, CritObjectID);
        s.type = m_model.CriteriaValue(c, CritType);
        s.blockType = m_model.CriteriaValue(c, CritBlockType);
        s.value = s.type == QStringLiteral("1");
        const bool fromOk = MivoCommon::ProgramCurrency(m_model.CriteriaValue(c, CritValueFrom), s.from);
        const bool toOk = MivoCommon::ProgramCurrency(m_model.CriteriaValue(c, CritValueTo), s.to);
        // One unreadable limit discards both, so a range is never half taken from the text and
        // half from a default.
        if (!fromOk || !toOk) s.from = s.to = Currency();
    }
    const QString zero = QStringLiteral("0"), no = QStringLiteral("False"), yes = QStringLiteral("True");
    int row = 0;
    for (int k = 0; k <= m_model.CurrentStep() && k < m_model.GridCount(); ++k) {
        for (int r = 1; r <= m_model.SampleRows(k); ++r) {
            ++row;
            records(2, row) = QString::number(k + 1);
            records(3, row) = QString::number(controlStep);
            // Runs on across the grids, while StepNumber changes with each: after a first step of
            // 5 samples, the second step's first row has StepNumber 2 and OrderRow 6.
            records(4, row) = QString::number(++m_orderRow);
            for (int s = 1; s <= SamplingDataSlots; ++s) {
                // Slots without a criterion are filled too, with "0" and "False", so every record
                // has a value in every column.
                if (s > n) {
                    records(5 * s, row) = zero;
                    records(5 * s + 1, row) = zero;
                    records(5 * s + 2, row) = zero;
                    records(5 * s + 3, row) = no;
                    records(5 * s + 4, row) = zero;
                    continue;
                }
                const Slot &c = slotRules[static_cast<size_t>(s)];
                const QString cell = m_model.Cell(k, r, s);
                records(5 * s, row) = c.id;
                records(5 * s + 1, row) = c.type;
                bool good;
                if (c.value) {
                    // The cell's value kept in the canonical form, so that
                    // every workstation reads the same value; a cell that
                    // holds no number is kept as it is.
                    const std::optional<Currency> v = m_model.Number(k, r, s);
                    // Both limits belong to the range. With 0 to 10, a value of 10 passes and
                    // 10.0001 fails; an empty or unreadable cell fails as well.
                    good = v && c.from <= *v && *v <= c.to;
                    records(5 * s + 2, row) = v ? v->toString() : cell;
                    records(5 * s + 3, row) = no;
                } else {
                    // Only the exact caption for yes counts as passed; an empty answer is stored
                    // as "False", just like a no.
                    good = cell == m_model.YesCaption();
                    records(5 * s + 2, row) = zero;
                    records(5 * s + 3, row) = good ? yes : no;
                }
                // A passed value is marked "1" and a failed one carries the block type of its
                // criterion, so the row itself shows the consequence of the failure.
                records(5 * s + 4, row) = good ? QStringLiteral("1") : c.blockType;
            }
        }
    }
    out.data = std::move(records);
    out.dataRows = rows;
}

} // namespace MivoSamplingControls
