/*
 * Registers the plan's record kind, its forms and its menu commands in one call; kind, commands
 * and forms refer to each other by name, so a name changed in one place must change in the others.
 */
#include "production/PlanForms.h"

#include "production/frmPlaning.h"
#include "production/frmPlaningView.h"
#include "production/frmPlannings.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace MivoProduction {

using namespace MivoForms;

void RegisterPlanForms()
{
    RecordKind plan = ListKind(PlanningKind, QStringLiteral("Planning"), QStringLiteral("frmPlaningView"),
                               QStringLiteral("ChoosePlanning"), QStringLiteral("Plannings"));
    plan.cardTitleKey = QStringLiteral("Planning");
    plan.commands = {QStringLiteral("CreateProductionPlan")};
    RegisterRecordKind(plan);

    RegisterForm(QStringLiteral("frmPlaning"), [] { return new frmPlaning; });
    RegisterForm(QStringLiteral("frmPlaningView"), [] { return new frmPlaningView; });
    RegisterForm(QStringLiteral("frmPlannings"), [] { return new frmPlannings; });
    // A new plan is always a short-term one.
    MenuCommand create{QStringLiteral("CreateProductionPlan"), QStringLiteral("frmPlaning")};
    // The property is set by name, so the hook works on a plain QWidget; PlanForm declares
    // LongPlan and passes the value to SetLongPlan.
    create.prepare = [](QWidget *form, QWidget *) { form->setProperty("LongPlan", false); };
    RegisterMenuCommand(create);
    RegisterMenuCommand({QStringLiteral("ViewProductionPlan"), QStringLiteral("frmPlannings"), 0, 0, 0, true});
}

} // namespace MivoProduction
