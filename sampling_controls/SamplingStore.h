#pragma once
// A decided sampling read into the rows it is stored as
// (sampling_controls/store/SamplingRows.h), and written inside the host's
// database action: the header (with the set-up of its test type), the plan
// steps, the criteria and one row of measured values per sample. The writers
// never begin or end the action; any failure, their own included, is the
// action's failure code, so that the host's commit rolls the whole
// inspection back.

#include "common/MaterialType.h"
#include "sampling_controls/SamplingModel.h"
#include "sampling_controls/store/SamplingRows.h"

#include <QString>
#include <QStringList>

namespace MivoSamplingControls {

class SamplingStore {
public:
    // `type` describes the control's material type (nullptr when the type was
    // never set: nothing is stored).
    SamplingStore(const SamplingModel &model, qint32 materialType, const MivoCommon::MaterialTypeInfo *type);

    // The rows of the sampling proper (header, steps, criteria, data rows)
    // and of its preliminary step (steps, criteria, data rows), read now.
    SamplingRows Rows();
    SamplingRows PreliminaryRows();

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
    SamplingRows Tables(int controlStep) const;
    SamplingFields Header() const;
    std::vector<SamplingFields> Steps(const TextArray &steps, int controlStep) const;
    std::vector<SamplingFields> Criteria(int controlStep) const;
    void Data(SamplingRows &rows, int controlStep);
    const SamplingModel &m_model;
    qint32 m_materialType;
    MivoCommon::MaterialTypeInfo m_type; // all names empty without a type
    bool m_hasType = false;
    int m_orderRow = 0;
};

} // namespace MivoSamplingControls
