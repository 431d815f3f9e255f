// What the routings register at start (app/Subsystems.h): their tables, the
// record kinds of operation plans and operations, and the list of plans.
// Their cards are not built yet, so the kinds are not available and the menu
// shows the list disabled.

#include "routing/RoutingTables.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace Subsystems {

void RegisterRoutingSubsystem()
{
    using namespace MivoForms;
    MivoRouting::RegisterRoutingTables();
    RegisterMenuCommand({QStringLiteral("OperationPlans"), QStringLiteral("frmCommon"), 8, 0, 0, true});
    for (RecordKind kind : {ListKind(8, QStringLiteral("OperationPlan"), QStringLiteral("frmOperationPlan"),
                                     QStringLiteral("ChooseOperationPlan"), QStringLiteral("OperationPlans")),
                            ListKind(15, QStringLiteral("Operation"), QStringLiteral("frmOperation"),
                                     QStringLiteral("ChooseOperation"), QStringLiteral("Operations"))}) {
        kind.commands = {QStringLiteral("OperationPlans")};
        RegisterRecordKind(kind);
    }
}

} // namespace Subsystems
