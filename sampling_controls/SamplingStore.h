#pragma once
// Writing a decided sampling inside the host's database action: the header
// (with the set-up of its test type), the plan steps, the criteria and one
// row of measured values per sample. The writers never begin or end the
// action; any failure, their own included, is the action's failure code, so
// that the host's commit rolls the whole inspection back.

#include "common/MaterialType.h"
#include "sampling_controls/SamplingModel.h"

#include <QString>
#include <QStringList>

namespace MivoSamplingControls {

// 2 for the sampling proper, 1 for its preliminary step.
inline constexpr int MainControlStep = 2;
inline constexpr int PreliminaryControlStep = 1;

class SamplingStore {
public:
    // `type` describes the control's material type (nullptr when the type was
    // never set: nothing is stored).
    SamplingStore(const SamplingModel &model, qint32 materialType, const MivoCommon::MaterialTypeInfo *type);

    // The header, the steps (when the wizard passed its data-entry step), the
    // criteria and the data rows; the header's key is left in samplingId.
    bool StoreData(const QString &incomeId, bool mainStepVisible, QString &samplingId);
    // The preliminary step's steps, criteria and data rows under the main
    // sampling's header.
    bool StorePreliminaryData(const QString &incomeId, const QString &samplingId);

    // The writers, each true when it wrote what it had to.
    bool AddSamplingInfo(const QString &incomeId, QString &samplingId);
    bool AddSamplingStepsInfo(const TextArray &steps, int controlStep, const QString &samplingId);
    bool IncomeAddCriteria(const QString &incomeId, int controlStep);
    bool IncomeAddCriteriaDataIntoArray(const QString &incomeId, int controlStep);

private:
    bool Fail(const QString &procedure, const QString &description);
    const SamplingModel &m_model;
    qint32 m_materialType;
    MivoCommon::MaterialTypeInfo m_type; // all names empty without a type
    bool m_hasType = false;
    int m_orderRow = 0;
};

} // namespace MivoSamplingControls
