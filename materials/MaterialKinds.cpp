/*
 * Builds the record kinds behind the material lists from one table, so that each row yields a
 * RecordKind and a menu command sharing the same code and command name. The loop gives every kind
 * the same history layout and takes the rest from the row and, where one is found, from the card
 * kind with that code. Material types are registered before the loop and material cards after it.
 */
#include "materials/MaterialKinds.h"

#include "materials/MaterialCard.h"
#include "materials/MaterialCardKinds.h"
#include "materials/types/MaterialTypes.h"

#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace MivoMaterials {

using namespace MivoForms;

void RegisterMaterialForms()
{
    RegisterMaterialTypes();
    // The parent a new material of the kind takes by default: the kind of
    // its product type, a list of another kind, or the departments.
    enum Parent { None, ByProductType, Machines, Products, Departments };
    // The code is the key that joins a row to its card kind and its menu command, so it has to be
    // unique here. A row may cover several material types, as Product does with 8 and 9.
    const struct {
        int code;
        const char *table, *card, *choose, *title, *command;
        QList<int> materialTypes;
        Parent parent;
    } kinds[] = {
        {47, "Article", "frmArticle", "ChooseArticle", "Articles", "AdministrationArticles", {1}, ByProductType},
        {48,
         "Consumable",
         "frmConsumable",
         "ChooseConsumable",
         "Consumables",
         "AdministrationConsumables",
         {3},
         ByProductType},
        {49,
         "PackingMaterial",
         "frmPackingMaterial",
         "ChoosePackingMaterial",
         "PackingMaterials",
         "AdministrationPackingMaterials",
         {4},
         ByProductType},
        {25, "Machine", "frmMachine", "ChooseMachine", "Machines", "AdministrationMachines", {5}, Departments},
        {50,
         "MachineSparePart",
         "frmMachineSparePart",
         "ChooseMachineSparePart",
         "MachineSpareParts",
         "AdministrationMachineSpareParts",
         {6},
         Machines},
        {23, "Tool", "frmTool", "ChooseTool", "Tools", "AdministrationTools", {11}, Departments},
        {51,
         "OtherMaterial",
         "frmOtherMaterial",
         "ChooseOtherMaterial",
         "OtherMaterials",
         "AdministrationOther",
         {12},
         None},
        {41, "Product", "frmProduct", "ChooseProduct", "Products", "AdministrationProducts", {8, 9}, None},
    };
    for (const auto &k : kinds) {
        RecordKind kind = ListKind(k.code, QString::fromLatin1(k.table), QString::fromLatin1(k.card),
                                   QString::fromLatin1(k.choose), QString::fromLatin1(k.title), QStringLiteral("Unit"));
        kind.commands = {QString::fromLatin1(k.command)};
        kind.materialTypes = k.materialTypes;
        kind.parentByProductType = k.parent == ByProductType;
        // 25 is the code of the Machine row above, so the two must change together.
        // MachineSparePart (50) gets its parent from that list, while Machine and Tool use the
        // departments form instead.
        if (k.parent == Machines) kind.parentListType = 25;
        if (k.parent == Departments) kind.parentForm = QStringLiteral("frmDepartments");
        // Without a card kind for the code, the title key and column conditions stay as ListKind
        // left them.
        if (const MaterialCardKind *card = FindMaterialCardKind(k.code)) {
            kind.cardTitleKey = card->captionKey;
            kind.columnConditions = ColumnConditions(*card);
        }
        // The history: every stored version's number and name and its date.
        kind.historyCaptionKey = QString::fromLatin1(k.table) + QStringLiteral("History");
        kind.historySelect = QStringLiteral("Number, ObjectID, Name, ObjectDate");
        // Counted from zero in the select above: Number 0, ObjectID 1, Name 2, ObjectDate 3.
        // Reordering the select means changing this index too.
        kind.historyDateColumn = 3;
        // One entry per selected column, in the same order; the empty second one keeps the place
        // of ObjectID.
        kind.historyColumns = {{QStringLiteral("Number"), QStringLiteral("1000"), {}, {}},
                               {},
                               {QStringLiteral("Name"), QStringLiteral("2000"), {}, {}},
                               {QStringLiteral("ValidFrom"), QStringLiteral("1600"), {}, {}}};
        RegisterRecordKind(kind);
        RegisterMenuCommand({QString::fromLatin1(k.command), QStringLiteral("frmCommon"), k.code, 0, 0, true});
    }
    RegisterMaterialCards();
}

} // namespace MivoMaterials
