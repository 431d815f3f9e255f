/*
 * Registers three record kinds, for evaluation schemes, rates and supplier criteria, together with
 * the forms that show and edit them. Each kind is filled in as a local value first, with its title
 * key, percent conditions and commands, and handed to the registry only when complete. The forms
 * are registered by name with a function that builds them, and the kinds refer to their cards by
 * the same names.
 */
#include "supplier_evaluation/SupplierEvaluationKinds.h"

#include "shell/FormRegistry.h"
#include "shell/records/RecordKinds.h"
#include "supplier_evaluation/frmSupplierCriterion.h"
#include "supplier_evaluation/frmSupplierEvaluation.h"
#include "supplier_evaluation/frmSupplierEvaluationRate.h"
#include "supplier_evaluation/frmSupplierEvaluationRow.h"

namespace MivoSupplierEvaluation {

MivoCommon::ValueCondition PercentFrom0To100()
{
    // No table or column is named because just the condition part is used here; the column
    // condition around it is dropped.
    return MivoForms::PercentCondition(QString(), QString()).condition.PlainAtBox();
}

void RegisterSupplierEvaluationForms()
{
    using MivoForms::ListKind;
    // Schemes are kept by whoever keeps the suppliers or manufacturers that use them.
    const QStringList owners = {QStringLiteral("Suppliers"), QStringLiteral("Manufacturers")};
    // The third argument is the name of the card and must match a RegisterForm name below, here
    // frmSupplierEvaluation; the rate and the criterion follow the same rule.
    MivoForms::RecordKind scheme =
        ListKind(57, QStringLiteral("SupplierEvaluation"), QStringLiteral("frmSupplierEvaluation"),
                 QStringLiteral("ChooseSupplierEvaluation"), QStringLiteral("SupplierEvaluations"));
    MivoForms::RecordKind rate =
        ListKind(60, QStringLiteral("SupplierEvaluationRate"), QStringLiteral("frmSupplierEvaluationRate"),
                 QStringLiteral("ChooseSupplierEvaluationRate"), QStringLiteral("SupplierEvaluationRates"));
    MivoForms::RecordKind criterion =
        ListKind(61, QStringLiteral("SupplierCriteria"), QStringLiteral("frmSupplierCriterion"),
                 QStringLiteral("ChooseSupplierCriterion"), QStringLiteral("SupplierCriteria"));
    scheme.cardTitleKey = QStringLiteral("SupplierEvaluation");
    rate.cardTitleKey = QStringLiteral("SupplierEvaluationRate");
    criterion.cardTitleKey = QStringLiteral("SupplierCriterion");
    // Unlike the two conditions below, this one keeps the emptyAllowed setting that
    // PercentCondition gives it.
    criterion.columnConditions = {
        MivoForms::PercentCondition(QStringLiteral("SupplierCriteriaRow"), QStringLiteral("CriteriaPercent"))};
    // A criterion's weight in a scheme and a rate's threshold are percents
    // from 0 to 100, or left empty.
    MivoForms::ColumnCondition weight = MivoForms::PercentCondition(QStringLiteral("SupplierEvaluationRow"),
                                                                    QStringLiteral("SupplierEvaluationPercent"));
    // Set before the condition goes into the list, because the list takes a copy and a later
    // change to weight would not reach it.
    weight.condition.emptyAllowed = true;
    scheme.columnConditions = {weight};
    MivoForms::ColumnCondition threshold = MivoForms::PercentCondition(QStringLiteral("SupplierEvaluationRateRow"),
                                                                       QStringLiteral("SupplierEvaluationRatePercent"));
    threshold.condition.emptyAllowed = true;
    rate.columnConditions = {threshold};
    // The loop goes over pointers so that the commands are set on the three kinds themselves and
    // not on copies.
    for (MivoForms::RecordKind *kind : {&scheme, &rate, &criterion}) {
        kind->commands = owners;
        MivoForms::RegisterRecordKind(*kind);
    }
    using MivoForms::RegisterForm;
    // Each call of a function builds a new form. The three Row forms belong to no kind and are
    // opened by name, as the criterion card does with frmSupplierCriterionRow, so a changed name
    // must be changed there too.
    RegisterForm(QStringLiteral("frmSupplierEvaluation"), [] { return new frmSupplierEvaluation; });
    RegisterForm(QStringLiteral("frmSupplierEvaluationRate"), [] { return new frmSupplierEvaluationRate; });
    RegisterForm(QStringLiteral("frmSupplierEvaluationRateRow"), [] { return new frmSupplierEvaluationRateRow; });
    RegisterForm(QStringLiteral("frmSupplierCriterion"), [] { return new frmSupplierCriterion; });
    RegisterForm(QStringLiteral("frmSupplierCriterionRow"), [] { return new frmSupplierCriterionRow; });
    RegisterForm(QStringLiteral("frmSupplierEvaluationRow"), [] { return new frmSupplierEvaluationRow; });
}

} // namespace MivoSupplierEvaluation
