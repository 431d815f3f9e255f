/*
 * Describes nine material types as data, naming the forms, tables, columns, message keys and
 * wizard steps that belong to each, and registers them with MivoCommon. The descriptions are built
 * in layers: Named derives names from a type word, Inspected adds delivery inspection, stock and
 * parent, and ProductPart adds the product flags. LotControlled is the separate path for product
 * lots. RegisterMaterialTypes then sets what is peculiar to a type, so its assignments come last
 * and win over the helpers.
 */
#include "materials/types/MaterialTypes.h"

#include "common/MaterialType.h"

namespace MivoMaterials {

namespace {

using MivoCommon::MaterialPeriod;
using MivoCommon::MaterialTypeInfo;

// The forms, the material table and the message and translation keys, all
// named after the type word.
MaterialTypeInfo Named(qint32 type, const QString &word)
{
    // One word has to fit forms, table and keys alike: "Tool" gives frmTool, frmTools, the table
    // Tool and NotFoundTool. The list form gets a plain "s" whatever plural SetStock receives, and
    // "Criteries" is spelled that way in the key.
    MaterialTypeInfo t;
    t.type = type;
    t.owner = QStringLiteral("materials");
    t.cardForm = QStringLiteral("frm") + word;
    t.listForm = QStringLiteral("frm") + word + QStringLiteral("s");
    t.materialTable = word;
    t.notFoundKey = QStringLiteral("NotFound") + word;
    t.moreThanOneKey = QStringLiteral("MoreThanOne") + word;
    t.chooseKey = QStringLiteral("Choose") + word;
    t.noCriteriaKey = QStringLiteral("No") + word + QStringLiteral("Criteries");
    t.wrongKey = QStringLiteral("Wrong") + word;
    t.differentKey = QStringLiteral("Different") + word;
    t.materialLabelKey = word;
    t.incomeNumberKey = QStringLiteral("MaterialIncomeNumber") + word;
    t.incomeNameKey = QStringLiteral("MaterialIncomeName") + word;
    t.incomeChooseButtonKey = QStringLiteral("MaterialIncomeChooseButton") + word;
    return t;
}

void SetParent(MaterialTypeInfo &t, const QString &parent, const QString &parentType)
{
    // The parent word serves as key, as table and as stem of the ID column: "Machine" gives the
    // table Machine and the column MachineID.
    t.parentType = parentType;
    t.parentKey = parent;
    t.parentIdColumn = parent + QStringLiteral("ID");
    t.parentTable = parent;
}

// The warehouse tables a type with stock keeps.
void SetStock(MaterialTypeInfo &t, const QString &plural)
{
    // The names grow from materialTable, so Named must have run before.
    const QString &w = t.materialTable;
    t.storeTable = w + QStringLiteral("Store");
    t.endStoreTable = w + QStringLiteral("EndStore");
    t.storeIdColumn = w + QStringLiteral("StoreID");
    t.productionTable = w + QStringLiteral("Production");
    t.notProductionTable = w + QStringLiteral("NotProduction");
    // An empty plural ends the work here: OtherMaterial gets OtherMaterialStore and the other
    // names above, but no block store, captions or booking command.
    if (plural.isEmpty()) return;
    // Singular and plural alternate below: a machine gets MachineBlockStore, MachinesStore,
    // MachineInStore, BookMachinesInTheStore and BookInTheStoreMachine.
    t.blockStoreTable = w + QStringLiteral("BlockStore");
    t.stockCaption = plural + QStringLiteral("Store");
    t.stockRowCaption = w + QStringLiteral("InStore");
    t.bookingCaption = QStringLiteral("Book") + plural + QStringLiteral("InTheStore");
    t.bookingCommand = QStringLiteral("BookInTheStore") + w;
}

// A type inspected at delivery by the incoming-inspection wizard, with its
// stock; the plural names its stock captions.
MaterialTypeInfo Inspected(qint32 type, const QString &word, const QString &plural, const QString &parent,
                           const QString &parentType)
{
    MaterialTypeInfo t = Named(type, word);
    const QString income = word + QStringLiteral("Income");
    // Deliveries and inspections share one table: for a tool both are ToolIncome, with
    // ToolIncomeCriteria and ToolIncomeData beside it.
    t.incomeTable = income;
    t.inspectionTable = income;
    t.criteriaTable = income + QStringLiteral("Criteria");
    t.dataTable = income + QStringLiteral("Data");
    // The link column has the same name for each inspected type; it is not built from the type
    // word.
    t.criteriaLinkColumn = t.dataLinkColumn = t.samplingLinkColumn = QStringLiteral("MaterialIncomeID");
    t.supplierEvaluationTable = income + QStringLiteral("SupplierEvaluation");
    t.manufacturerEvaluationTable = income + QStringLiteral("ManufacturerEvaluation");
    t.extraInfoTable = income + QStringLiteral("ExtraInfo");
    t.extraInfoOwnerTable = word;
    // The sampling tables are common to the types built here, unlike the criteria and data tables,
    // which are separate for each type.
    t.samplingTable = QStringLiteral("MaterialSampling");
    t.samplingStepTable = QStringLiteral("MaterialSamplingStep");
    t.samplingStepLinkColumn = QStringLiteral("MaterialSamplingID");
    SetStock(t, plural);
    SetParent(t, parent, parentType);
    // Step 11 is left out on purpose of the list 0 to 12; in this code only returned products use
    // it.
    t.wizardSteps = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
    t.incomeWizard = true;
    return t;
}

// A type whose inspections are controls of product lots.
MaterialTypeInfo LotControlled(qint32 type)
{
    // Types 8 and 9 both start from the word "Product", so the number, and what is set after this
    // call, tells them apart.
    MaterialTypeInfo t = Named(type, QStringLiteral("Product"));
    MivoCommon::SetProductLotControl(t);
    return t;
}

// Articles, consumables and packing materials go into products: typed
// parents, customer-order rows and exact quantities.
MaterialTypeInfo ProductPart(qint32 type, const QString &word, const QString &plural)
{
    // The parent type "8" goes with the parent Product, giving the column ProductID; the other
    // parents here use "0".
    MaterialTypeInfo t = Inspected(type, word, plural, QStringLiteral("Product"), QStringLiteral("8"));
    t.productTyped = t.orderRows = t.exactQuantity = true;
    return t;
}

} // namespace

void RegisterMaterialTypes()
{
    MaterialTypeInfo article = ProductPart(1, QStringLiteral("Article"), QStringLiteral("Articles"));
    // Articles write the period columns as bare numbers.
    article.storeColumns = {QStringLiteral("ProductType"), QStringLiteral("ExpiryDate"), QStringLiteral("0"),
                            QStringLiteral("1"),           QStringLiteral("'0'"),        QStringLiteral("'0'")};
    MaterialTypeInfo consumable = ProductPart(3, QStringLiteral("Consumable"), QStringLiteral("Consumables"));
    // Among the three product parts only consumables get a department table for their deliveries.
    consumable.incomeDepartmentTable = QStringLiteral("ConsumableIncomeDepartment");
    MaterialTypeInfo packing = ProductPart(4, QStringLiteral("PackingMaterial"), QStringLiteral("PackingMaterials"));
    for (MaterialTypeInfo *t : {&consumable, &packing})
        t->storeColumns = {QStringLiteral("ProductType"), QStringLiteral("ExpiryDate"), QStringLiteral("'0'"),
                           QStringLiteral("'1'"),         QStringLiteral("'0'"),        QStringLiteral("'0'")};

    MaterialTypeInfo machine = Inspected(5, QStringLiteral("Machine"), QStringLiteral("Machines"),
                                         QStringLiteral("Department"), QStringLiteral("0"));
    machine.incomeDepartmentTable = QStringLiteral("MachineIncomeDepartment");
    machine.incomeProductTable = QStringLiteral("MachineIncomeProduct");
    // The six entries count by position: product type, date, period, period type and two more.
    // Names stand for columns, while constants carry their own quotes inside the string, so "'0'"
    // and "0" are different entries.
    machine.storeColumns = {QStringLiteral("0"),   QStringLiteral("ExpiryDate"), QStringLiteral("'0'"),
                            QStringLiteral("'1'"), QStringLiteral("'0'"),        QStringLiteral("'0'")};
    // Machines and tools share these two flags; no other type sets them here.
    machine.singlePieces = machine.productionColumn = true;

    // A spare part's parent is a machine, not a product or a sub-module: like
    // the other kinds with such a parent its parent type is "0".
    MaterialTypeInfo spare = Inspected(6, QStringLiteral("MachineSparePart"), QStringLiteral("MachineSpareParts"),
                                       QStringLiteral("Machine"), QStringLiteral("0"));
    spare.incomeDepartmentTable = QStringLiteral("MachineSparePartIncomeDepartment");
    spare.incomeProductTable = QStringLiteral("MachineSparePartIncomeProduct");
    spare.incomeMachineTable = QStringLiteral("MachineSparePartIncomeMachine");
    // Spare parts take period and period type from their own columns, where machines put the
    // constants '0' and '1'.
    spare.storeColumns = {QStringLiteral("0"),          QStringLiteral("ExpiryDate"), QStringLiteral("Period"),
                          QStringLiteral("PeriodType"), QStringLiteral("'0'"),        QStringLiteral("'0'")};
    spare.period = MaterialPeriod::ServiceTime;

    MaterialTypeInfo tool = Inspected(11, QStringLiteral("Tool"), QStringLiteral("Tools"), QStringLiteral("Department"),
                                      QStringLiteral("0"));
    // Tools use StartDate in the date position, where the other inspected types use ExpiryDate.
    tool.storeColumns = {QStringLiteral("0"),          QStringLiteral("StartDate"), QStringLiteral("Period"),
                         QStringLiteral("PeriodType"), QStringLiteral("'0'"),       QStringLiteral("'0'")};
    tool.singlePieces = tool.productionColumn = true;
    tool.period = MaterialPeriod::Calibration;

    // Other materials are stocked but never inspected.
    MaterialTypeInfo other = Named(12, QStringLiteral("OtherMaterial"));
    // SetParent is not called for this type, so only its parent type is filled in below.
    SetStock(other, QString());
    other.parentType = QStringLiteral("0");
    other.wizardSteps = {0};

    // Returned products pass a short incoming inspection.
    MaterialTypeInfo returned = LotControlled(8);
    // These assignments must follow LotControlled, which would otherwise have the last word on the
    // same fields.
    returned.criteriaTable = QStringLiteral("ProductLotCriteria");
    returned.dataTable = QStringLiteral("ProductLotData");
    returned.wizardSteps = {0, 1, 4, 11};
    returned.incomeWizard = returned.returnedProducts = true;

    // Finished product lots are controlled before they are ready.
    MaterialTypeInfo controlled = LotControlled(9);
    // Lots under control use their own ProductLotControl tables, apart from the ProductLotCriteria
    // and ProductLotData of returned products.
    controlled.incomeTable = QStringLiteral("ProductLotControl");
    controlled.criteriaTable = QStringLiteral("ProductLotControlCriteria");
    controlled.dataTable = QStringLiteral("ProductLotControlData");
    controlled.storeTable = QStringLiteral("ReadyProduction");
    controlled.endStoreTable = QStringLiteral("ProductLotControlProducts");
    controlled.wizardSteps = {0, 1, 2, 3, 4, 5, 6, 7, 8};

    // The braces copy each description at this point, so a change made to a variable further down
    // would not be registered. The list runs in ascending type number, from 1 to 12, with 2, 7 and
    // 10 not registered here.
    for (const MaterialTypeInfo &t : {article, consumable, packing, machine, spare, returned, controlled, tool, other})
        MivoCommon::RegisterMaterialType(t);
}

} // namespace MivoMaterials
