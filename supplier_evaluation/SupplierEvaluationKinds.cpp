#include "supplier_evaluation/SupplierEvaluationKinds.h"

#include "shell/RecordKinds.h"

namespace MivoSupplierEvaluation {

void RegisterSupplierEvaluationForms()
{
    using MivoForms::ListKind;
    MivoForms::RegisterRecordKind(
        ListKind(57, QStringLiteral("SupplierEvaluation"), QStringLiteral("frmSupplierEvaluation"),
                 QStringLiteral("ChooseSupplierEvaluation"), QStringLiteral("SupplierEvaluations")));
    MivoForms::RegisterRecordKind(
        ListKind(60, QStringLiteral("SupplierEvaluationRate"), QStringLiteral("frmSupplierEvaluationRate"),
                 QStringLiteral("ChooseSupplierEvaluationRate"), QStringLiteral("SupplierEvaluationRates")));
    MivoForms::RegisterRecordKind(
        ListKind(61, QStringLiteral("SupplierCriteria"), QStringLiteral("frmSupplierCriterion"),
                 QStringLiteral("ChooseSupplierCriterion"), QStringLiteral("SupplierCriteria")));
}

} // namespace MivoSupplierEvaluation
