#include "shell/MenuDispatcher.h"

#include "common/Messages.h"
#include "platform/MessagePresenter.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MainWindow.h"

#include <QVariant>
#include <QWidget>
#include <exception>
#include <vector>

namespace MivoForms {

namespace {

const std::vector<MenuCommand> &Commands()
{
    static const std::vector<MenuCommand> commands = [] {
        std::vector<MenuCommand> c;
        auto add = [&c](const char *name, const char *form, int type, int action, int material, bool sp) {
            c.push_back({QString::fromLatin1(name), QString::fromLatin1(form), type, action, material, sp});
        };
        add("Departments", "frmDepartments", 0, 2, 0, false);
        add("Properties", "frmProperty", 0, 2, 0, false);
        add("Users", "frmMivoUsers", 0, 0, 0, true);
        add("Customers", "frmCommon", 38, 0, 0, true);
        add("AdministrationArticles", "frmCommon", 47, 0, 0, true);
        add("AdministrationConsumables", "frmCommon", 48, 0, 0, true);
        add("AdministrationPackingMaterials", "frmCommon", 49, 0, 0, true);
        add("AdministrationMachines", "frmCommon", 25, 0, 0, true);
        add("AdministrationMachineSpareParts", "frmCommon", 50, 0, 0, true);
        add("AdministrationTools", "frmCommon", 23, 0, 0, true);
        add("AdministrationOther", "frmCommon", 51, 0, 0, true);
        add("AdministrationProducts", "frmCommon", 41, 0, 0, true);
        add("AdministrationSubModules", "frmCommon", 52, 0, 0, true);
        add("Employees", "frmCommon", 37, 0, 0, true);
        add("Warehouses", "frmCommon", 14, 0, 0, true);
        add("Workplaces", "frmCommon", 13, 0, 0, true);
        add("Tests", "frmCommon", 17, 0, 0, true);
        add("Suppliers", "frmCommon", 56, 0, 0, true);
        add("Manufacturers", "frmCommon", 62, 0, 0, true);
        add("OperationPlans", "frmCommon", 8, 0, 0, true);
        add("Delivery", "frmDeliveries", 0, 0, 0, true);
        add("WareIncomeArticles", "frmMaterialIncome", 0, 0, 1, false);
        add("WareIncomeConsumables", "frmMaterialIncome", 0, 0, 3, false);
        add("WareIncomePackingMaterials", "frmMaterialIncome", 0, 0, 4, false);
        add("WareIncomeMachines", "frmMaterialIncome", 0, 0, 5, false);
        add("WareIncomeMachineSpareParts", "frmMaterialIncome", 0, 0, 6, false);
        add("WareIncomeTools", "frmMaterialIncome", 0, 0, 11, false);
        add("IncomeRejectedMaterials", "frmMaterialIncome", 0, 0, 8, false);
        add("Isolator", "frmIsolator", 0, 2, 0, false);
        add("BlockedMaterials", "frmBlockedMaterials", 0, 2, 0, false);
        add("RejectedMaterials", "frmRejectedMaterialStore", 0, 2, 0, false);
        add("SupplierEvaluationReport", "frmMaterialSupplierIncome", 0, 4, 0, false);
        add("MaterialIncomeChartReport", "frmMaterialChart", 0, 4, 0, false);
        add("MaterialIncomeReport", "frmMaterialIncomeReport", 0, 4, 0, false);
        add("CancelMaterialIncome", "frmMaterialIncomeReport", 0, 3, 0, false);
        add("LotControlReport", "frmProductControlReport", 0, 4, 0, false);
        add("IsolatorReport", "frmIsolatorReport", 0, 4, 0, false);
        add("RejectedMaterialsReport", "frmRejectedMaterialReport", 0, 4, 0, false);
        add("Orders", "frmOrders", 0, 0, 0, true);
        add("Export", "frmExports", 0, 0, 0, true);
        add("BookInTheOutgoingStore", "frmStockProducts", 0, 2, 8, false);
        const std::pair<const char *, int> materials[] = {{"Article", 1}, {"Consumable", 3}, {"PackingMaterial", 4},
                                                          {"Machine", 5}, {"MachineSparePart", 6}, {"Tool", 11},
                                                          {"SubModule", 10}};
        for (const auto &[word, type] : materials)
            add(("BookInTheStore" + std::string(word)).c_str(), "frmStockIncome", 0, 2, type, false);
        for (const auto &[word, type] : materials)
            add(("Store" + std::string(word)).c_str(), "frmStockIncomeOut", 0, 2, type, false);
        for (const auto &[word, type] : materials)
            add(("Production" + std::string(word) + "s").c_str(), "frmProductionIncomeOut", 0, 2, type, false);
        add("CreateProductionPlan", "frmPlaning", 0, 0, 0, false);
        add("ViewProductionPlan", "frmPlannings", 0, 0, 0, true);
        add("CancelInvoice", "frmInvoices", 0, 3, 0, true);
        add("Lots", "frmLots", 0, 0, 0, true);
        add("DoLotControl", "frmProductControl", 0, 0, 0, false);
        add("LotAddMaterial", "frmLotOperation", 0, 0, 0, false);
        add("LotRemoveMaterial", "frmLotRemoveMaterials", 0, 0, 0, false);
        add("Documents", "frmDocuments", 0, 0, 0, true);
        add("DocumentsReport", "frmDocumentsReport", 0, 0, 0, false);
        add("About", "frmMivoAbout", 0, 0, 0, false);
        add("Help", "", 0, 0, 0, false);
        return c;
    }();
    return commands;
}

} // namespace

const MenuCommand *FindMenuCommand(const QString &name)
{
    for (const MenuCommand &command : Commands())
        if (command.name == name) return &command;
    return nullptr;
}

QStringList MenuCommandNames()
{
    QStringList names;
    for (const MenuCommand &command : Commands()) names << command.name;
    return names;
}

bool IsMenuCommandAvailable(const QString &name)
{
    const MenuCommand *command = FindMenuCommand(name);
    if (!command) return false;
    if (command->form.isEmpty()) return true;
    RegisterCommonForms();
    if (!IsFormRegistered(command->form)) return false;
    // A list of a record kind also needs the kind's tables and record form.
    return command->formType == 0 || IsRecordKindAvailable(command->formType);
}

bool RunMenuCommand(const QString &name, QWidget *mainWindow, const MenuFormOpener &open)
{
    try {
        const MenuCommand *command = FindMenuCommand(name);
        if (!command) return true;
        if (command->form.isEmpty()) {
            MivoCommon::ShowHelp(mainWindow, 0);
            return true;
        }
        QWidget *form = IsMenuCommandAvailable(name) ? SharedForm(command->form) : nullptr;
        if (!form) {
            // Its subsystem is not built into the program yet.
            MivoCommon::ShowMessage(QStringLiteral("FormNotAvailable"), Platform::vbInformation);
            return true;
        }
        // A form already on the stack is not pushed again.
        if (FormStack::PositionOf(form) > 0) return true;
        if (name == QStringLiteral("Users") && mainWindow) {
            const QVariant icons = mainWindow->property("imlMenu");
            if (icons.isValid()) form->setProperty("MenuIconsList", icons);
        } else if (name == QStringLiteral("CreateProductionPlan")) {
            form->setProperty("LongPlan", false);
        } else if (name == QStringLiteral("CancelInvoice")) {
            form->setProperty("OutgoingInvoise", false);
        }
        if (!open) return false;
        open(form, command->action, command->materialType, command->formType, command->startPosition);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool DispatchMenuCommand(const QString &name)
{
    frmMivoMain *main = frmMivoMain::Instance();
    return RunMenuCommand(name, main, [main](QWidget *form, int action, int materialType, int formType, bool sp) {
        return main && main->OpenFromMenu(form, action, materialType, formType, sp);
    });
}

void InstallMenuDispatcher() { SetMenuCommandHandler(DispatchMenuCommand); }

} // namespace MivoForms
