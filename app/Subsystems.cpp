#include "app/Subsystems.h"

#include "app/Setup.h"
#include "documents/DocumentKinds.h"
#include "incoming/frmMaterialIncome.h"
#include "material_data/MaterialQueries.h"
#include "invoices/InvoiceForms.h"
#include "materials/MaterialKinds.h"
#include "reference/ReferenceKinds.h"
#include "sampling_designer/frmDistributionTest.h"
#include "sampling_controls/frmTrySampling.h"
#include "shell/ShellRegistrations.h"
#include "stock/StockForms.h"
#include "stock/ToolChooser.h"
#include "stock/frmStockIncome.h"
#include "supplier_evaluation/SupplierEvaluationKinds.h"
#include "tests/TestKinds.h"
#include "tests/frmTest.h"
#include "users/UserKinds.h"
#include "users/UserTables.h"

namespace App {

void RegisterSubsystems()
{
    Setup::RegisterAllTables();
    // The shell's entries for subsystems not built yet come first: a
    // subsystem's own registration replaces them.
    MivoForms::RegisterShell();
    MivoUsers::RegisterUserForms();
    MivoReference::RegisterReferenceForms();
    MivoMaterials::RegisterMaterialForms();
    MivoSupplierEvaluation::RegisterSupplierEvaluationForms();
    MivoDocuments::RegisterDocumentForms();
    MivoIncoming::RegisterIncomeForms();
    MivoDataBase::InstallMaterialSqlBuilder();
    MivoInvoices::RegisterInvoiceForms();
    MivoTests::RegisterTestForms();
    MivoStock::RegisterToolChooser();
    MivoStock::RegisterStockIncomeForms();
    MivoStock::RegisterStockForms();
    MivoDesigner::RegisterSamplingDesignerForms();
    MivoTests::RegisterTestEditor();
    MivoSamplingControls::RegisterSamplingControlForms();
}

void InstallSubsystems()
{
    RegisterSubsystems();
    MivoUsers::Install();
}

} // namespace App
