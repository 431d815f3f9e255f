/*
 * Fills the form registry with a factory for each window of blocked, isolated and rejected
 * material, and ties five menu commands to the lists and reports among them by form name. The
 * factories run only when a form is asked for, so registering builds no widget. The row editors
 * have no menu command.
 */
#include "nonconforming/NonconformingForms.h"

#include "nonconforming/MovementLists.h"
#include "nonconforming/NonconformingReports.h"
#include "nonconforming/RejectedStoreForms.h"
#include "nonconforming/frmNonconformingRow.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"

namespace MivoNonconforming {

using namespace MivoForms;

void RegisterNonconformingForms()
{
    RegisterForm(QStringLiteral("frmBlockedMaterialsRow"), [] { return new frmBlockedMaterialsRow; });
    RegisterForm(QStringLiteral("frmBlockedMaterials"), [] { return new frmBlockedMaterials; });
    RegisterForm(QStringLiteral("frmIsolatorRow"), [] { return new frmIsolatorRow; });
    RegisterForm(QStringLiteral("frmIsolator"), [] { return new frmIsolator; });
    // The command names BlockedMaterials and Isolator, and RejectedMaterials below, are also the
    // rights that the saves in NonconformingMoves.cpp ask for, so a rename has to be made in both
    // places.
    RegisterMenuCommand({QStringLiteral("BlockedMaterials"), QStringLiteral("frmBlockedMaterials"), 0, 2});
    RegisterMenuCommand({QStringLiteral("Isolator"), QStringLiteral("frmIsolator"), 0, 2});
    RegisterForm(QStringLiteral("frmRejectedMaterialStoreRow"), [] { return new frmRejectedMaterialStoreRow; });
    RegisterForm(QStringLiteral("frmRejectedMaterialStore"), [] { return new frmRejectedMaterialStore; });
    RegisterMenuCommand({QStringLiteral("RejectedMaterials"), QStringLiteral("frmRejectedMaterialStore"), 0, 2});
    RegisterForm(QStringLiteral("frmIsolatorReport"), [] { return new frmIsolatorReport; });
    // Reports end in 4 and working lists in 2, the same values NonconformingList takes as its
    // Action.
    RegisterMenuCommand({QStringLiteral("IsolatorReport"), QStringLiteral("frmIsolatorReport"), 0, 4});
    RegisterForm(QStringLiteral("frmRejectedMaterialReportRow"), [] { return new frmRejectedMaterialReportRow; });
    RegisterForm(QStringLiteral("frmRejectedMaterialReport"), [] { return new frmRejectedMaterialReport; });
    RegisterMenuCommand({QStringLiteral("RejectedMaterialsReport"), QStringLiteral("frmRejectedMaterialReport"), 0, 4});
}

} // namespace MivoNonconforming
