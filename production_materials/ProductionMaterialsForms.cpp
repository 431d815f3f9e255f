/*
 * Registers the module's forms, then one menu command per material kind, all opening
 * frmProductionIncomeOut and differing only in name and kind.
 */
#include "production_materials/ProductionMaterialsForms.h"

#include "common/MaterialType.h"
#include "production_materials/ProductionListQuery.h"
#include "production_materials/ProductionReport.h"
#include "production_materials/ToolCalibrationForms.h"
#include "production_materials/frmProductionIncomeOut.h"
#include "production_materials/frmProductionIncomeOutRow.h"
#include "shell/MenuDispatcher.h"

namespace MivoProductionMaterials {

// A kind added to the loop needs both a material and a production table, or ProductionCommand
// returns an empty name.
void RegisterProductionMaterialsForms()
{
    RegisterProductionList();
    RegisterProductionReport();
    RegisterProductionRowEditor();
    RegisterToolCalibrationForms();
    // The list of each kind: "ProductionArticles" … "ProductionSubModules".
    for (int type : {1, 3, 4, 5, 6, 11, 10})
        MivoForms::RegisterMenuCommand(
            {ProductionCommand(type), QStringLiteral("frmProductionIncomeOut"), 0, 2, type, false});
}

} // namespace MivoProductionMaterials
