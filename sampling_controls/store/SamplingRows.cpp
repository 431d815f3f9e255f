/*
 * Stores a sampling's rows through the database module, inside an action that the host has already
 * opened. WriteSamplingRows leads: the header goes first because its new key is what the steps are
 * stored under, then come the steps, the criteria and the measured values. Header, steps and
 * criteria pass through Insert one row at a time, while the measured values go in a single call.
 * Refusals found before writing go through Fail, which marks the action as failed.
 */
#include "sampling_controls/store/SamplingRows.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "core/Values.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"

namespace MivoSamplingControls {

namespace {

using MivoCommon::IsKeyText;
using MivoCommon::TextArray;

// Pair 0 lands in column 1: row 1 holds the column names, row 2 the values. For two pairs, columns
// 1 and 2 are filled.
TextArray ToFieldArray(const SamplingFields &fields)
{
    TextArray a(3, static_cast<int>(fields.size()));
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        a(1, i + 1) = fields[static_cast<size_t>(i)].first;
        a(2, i + 1) = fields[static_cast<size_t>(i)].second;
    }
    return a;
}

// Puts the link column ahead of the row's own fields. newKey receives whatever the insert left in
// id, even after a failure, so callers must look at the result first.
bool Insert(const QString &linkColumn, const QString &key, const SamplingFields &fields, const QString &table,
            QString *newKey = nullptr)
{
    SamplingFields row{{linkColumn, key}};
    row.insert(row.end(), fields.begin(), fields.end());
    TextArray array = ToFieldArray(row);
    QString id;
    const qint32 rc = MivoDataBase::InsertDBObject(array, table, MivoCommon::EmptyDate(), id,
                                                   QStringLiteral("ObjectID"), QStringLiteral("0"));
    if (newKey) *newKey = id;
    return rc == 0;
}

bool Fail(const QString &procedure, const QString &description)
{
    // Nothing of a sampling may be committed without the rest of it.
    MivoCommon::ReportError(procedure, QStringLiteral("1"), description, QString(), false);
    // A failure code set earlier is kept, so the first cause is the one the host sees.
    if (MivoDataBase::DBActionFailureCode() == MivoDataBase::FailureNone)
        MivoDataBase::SetDBActionFailureCode(MivoDataBase::FailureRunTime);
    return false;
}

} // namespace

bool WriteSamplingHeader(const SamplingRows &rows, const QString &incomeId, QString &samplingId)
{
    const QString procedure = QStringLiteral("AddSamplingInfo");
    if (rows.headerTable.isEmpty() || !IsKeyText(incomeId))
        return Fail(procedure, QStringLiteral("No income to store under"));
    // Checked before the insert, so no header is written for a sampling without a plan.
    if (rows.planMissing) return Fail(procedure, QStringLiteral("The sampling has no plan"));
    // An insert that reports success but yields no key still counts as failed, since the steps
    // need that key.
    return Insert(rows.incomeLink, incomeId, rows.header, rows.headerTable, &samplingId) && !samplingId.isEmpty();
}

bool WriteSamplingSteps(const SamplingRows &rows, const QString &samplingId)
{
    // Having no steps is a success and is decided before the key is looked at, so such a sampling
    // needs no header key.
    if (rows.steps.empty()) return true;
    if (rows.stepTable.isEmpty() || !IsKeyText(samplingId) || samplingId == QStringLiteral("0") || rows.controlStep < 1)
        return Fail(QStringLiteral("AddSamplingStepsInfo"),
                    QStringLiteral("No sampling header to store the steps under"));
    bool result = true;
    // A failed row does not end the loop; the remaining steps are still tried and the result stays
    // false.
    for (const SamplingFields &step : rows.steps)
        if (!Insert(rows.headerLink, samplingId, step, rows.stepTable)) result = false;
    return result;
}

bool WriteSamplingCriteria(const SamplingRows &rows, const QString &incomeId)
{
    if (rows.criteria.empty()) return true;
    if (rows.criteriaTable.isEmpty() || !IsKeyText(incomeId))
        return Fail(QStringLiteral("IncomeAddCriteria"), QStringLiteral("No income to store the criteria under"));
    bool result = true;
    for (const SamplingFields &criterion : rows.criteria)
        if (!Insert(rows.incomeLink, incomeId, criterion, rows.criteriaTable)) result = false;
    return result;
}

bool WriteSamplingData(const SamplingRows &rows, const QString &incomeId)
{
    const QString procedure = QStringLiteral("IncomeAddCriteriaDataIntoArray");
    if (rows.dataRows == 0 || rows.dataTable.isEmpty()) return true;
    // With 20 slots, 20 criteria pass and 21 are refused before anything is inserted.
    if (rows.criteriaCount > SamplingDataSlots)
        return Fail(procedure, QStringLiteral("More than %1 criteria cannot be stored").arg(SamplingDataSlots));
    if (!IsKeyText(incomeId)) return Fail(procedure, QStringLiteral("No income to store the values under"));
    // Column 1 of every row is the income's key.
    return MivoDataBase::InsertMultipleDBObjectWith(rows.data, rows.dataTable, MivoCommon::EmptyDate(), 1, incomeId)
           == 0;
}

bool WriteSamplingRows(const SamplingRows &rows, const QString &incomeId, bool withSteps, QString &samplingId)
{
    // Comes before the check for an action, so a sampling without tables succeeds even outside
    // one, and samplingId stays as it was.
    if (!rows.stored) return true;
    // Only inside the host's action, behind its right and checks.
    if (!MivoDataBase::IsDBActionActive()) {
        // Reported directly and not through Fail, because there is no active action whose failure
        // code could be set.
        MivoCommon::ReportError(QStringLiteral("WriteSamplingRows"), QStringLiteral("9"),
                                QStringLiteral("A sampling is stored only inside its inspection's save."), QString(),
                                false);
        return false;
    }
    bool result = true;
    if (rows.withHeader) {
        QString newId;
        result = WriteSamplingHeader(rows, incomeId, newId);
        // The caller's key is replaced only when the header was written.
        if (result) samplingId = newId;
    }
    // The writer stands to the left of &&, so it runs even when result is already false. Swapped
    // round, the first failure would skip the later writers.
    if (withSteps) result = WriteSamplingSteps(rows, samplingId) && result;
    result = WriteSamplingCriteria(rows, incomeId) && result;
    result = WriteSamplingData(rows, incomeId) && result;
    return result;
}

} // namespace MivoSamplingControls
