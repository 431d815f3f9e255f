/*
 * Checks the registered description of each material type against tables of expected values: its
 * texts, its yes/no traits, its wizard pages and the SQL columns derived from it. The fixture
 * swaps the process-wide registry for one filled by the two registration functions under test and
 * puts the former content back afterwards. The tests then read through MaterialTypeOf and
 * GetMaterialSqlColumns. Expected texts are stored by position, so the type list at the top and
 * the ten columns of the text table have to be changed together.
 */
#include "materials/types/MaterialTypes.h"

#include "common/MaterialType.h"
#include "reference/types/SubModuleType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using MivoCommon::MaterialTypeInfo;
using MivoCommon::MaterialTypeOf;

namespace {

// The types in the order of the columns below.
const qint32 Types[] = {1, 3, 4, 5, 6, 8, 9, 10, 11, 12};

// The descriptions as their owners register them, on an otherwise empty
// registry; the runner's registrations come back after.
class MaterialTypes : public ::testing::Test {
protected:
    // The order matters: the present descriptions are saved before the registry is cleared, and
    // the functions under test run on the empty registry. Without the clearing, a type that one of
    // them forgot could still be found from the runner's own registration, and the tests would
    // pass wrongly.
    void SetUp() override
    {
        // Copies the description itself, not the pointer to it, because the registry entry is
        // cleared in the next step.
        for (qint32 type : MivoCommon::RegisteredMaterialTypes()) kept.push_back(*MivoCommon::FindMaterialType(type));
        MivoCommon::ClearMaterialTypes();
        MivoMaterials::RegisterMaterialTypes();
        // Type 10 comes from this second call; the other nine come from the call before it.
        // Leaving either out would make the tests fail for the types it registers.
        MivoReference::RegisterSubModuleType();
    }
    // Clears first, so that nothing registered during the test remains beside the restored
    // descriptions. If the registry was empty before the test, it is empty again afterwards.
    void TearDown() override
    {
        MivoCommon::ClearMaterialTypes();
        for (const MaterialTypeInfo &info : kept) MivoCommon::RegisterMaterialType(info);
    }
    // Holds the runner's descriptions between SetUp and TearDown. GoogleTest creates a new fixture
    // object for each test, so the list starts empty every time and does not gather entries from
    // earlier tests.
    std::vector<MaterialTypeInfo> kept;
};

struct TextRow {
    const char *field;
    // A pointer to member lets one loop read whichever text field the row names. The name in
    // `field` serves the failure message alone, so the two must be kept in step by hand.
    QString MaterialTypeInfo::*member;
    // Entry i belongs to Types[i]: index 6, for example, is type 9. A row with fewer than ten
    // entries still compiles, and the left-out ones become null pointers that compare like empty
    // texts, so an intended empty text is better written out as "".
    const char *values[10];
};

// Types 8 and 9 share the product's forms, material table and message keys but differ in their
// stock: type 9 names an income and a store table, type 8 leaves both empty. Type 10 has tables
// but no message keys, and type 12 has stores but nothing for income or inspection. The parent
// type is a text as well, where "8" goes with the parent Product, "0" with a department, a machine
// or, for type 12, no parent table, and the empty text with the products themselves.
TEST_F(MaterialTypes, EveryTextOfEveryType)
{
    // One row per field, one column per type (1, 3, 4, 5, 6, 8, 9, 10, 11, 12).
    const TextRow rows[] = {
        {"cardForm",
         &MaterialTypeInfo::cardForm,
         {"frmArticle", "frmConsumable", "frmPackingMaterial", "frmMachine", "frmMachineSparePart", "frmProduct",
          "frmProduct", "frmSubModule", "frmTool", "frmOtherMaterial"}},
        {"listForm",
         &MaterialTypeInfo::listForm,
         {"frmArticles", "frmConsumables", "frmPackingMaterials", "frmMachines", "frmMachineSpareParts", "frmProducts",
          "frmProducts", "frmSubModules", "frmTools", "frmOtherMaterials"}},
        {"materialTable",
         &MaterialTypeInfo::materialTable,
         {"Article", "Consumable", "PackingMaterial", "Machine", "MachineSparePart", "Product", "Product", "SubModule",
          "Tool", "OtherMaterial"}},
        {"incomeTable",
         &MaterialTypeInfo::incomeTable,
         {"ArticleIncome", "ConsumableIncome", "PackingMaterialIncome", "MachineIncome", "MachineSparePartIncome", "",
          "ProductLotControl", "", "ToolIncome", ""}},
        {"criteriaTable",
         &MaterialTypeInfo::criteriaTable,
         {"ArticleIncomeCriteria", "ConsumableIncomeCriteria", "PackingMaterialIncomeCriteria", "MachineIncomeCriteria",
          "MachineSparePartIncomeCriteria", "ProductLotCriteria", "ProductLotControlCriteria", "ProductLotCriteria",
          "ToolIncomeCriteria", ""}},
        {"criteriaLinkColumn",
         &MaterialTypeInfo::criteriaLinkColumn,
         {"MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID",
          "ProductLotControlID", "ProductLotControlID", "ProductLotControlID", "MaterialIncomeID", ""}},
        {"dataTable",
         &MaterialTypeInfo::dataTable,
         {"ArticleIncomeData", "ConsumableIncomeData", "PackingMaterialIncomeData", "MachineIncomeData",
          "MachineSparePartIncomeData", "ProductLotData", "ProductLotControlData", "ProductLotData", "ToolIncomeData",
          ""}},
        {"dataLinkColumn",
         &MaterialTypeInfo::dataLinkColumn,
         {"MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID",
          "ProductLotControlID", "ProductLotControlID", "ProductLotControlID", "MaterialIncomeID", ""}},
        {"incomeDepartmentTable",
         &MaterialTypeInfo::incomeDepartmentTable,
         {"", "ConsumableIncomeDepartment", "", "MachineIncomeDepartment", "MachineSparePartIncomeDepartment", "", "",
          "", "", ""}},
        {"incomeProductTable",
         &MaterialTypeInfo::incomeProductTable,
         {"", "", "", "MachineIncomeProduct", "MachineSparePartIncomeProduct", "", "", "", "", ""}},
        {"incomeMachineTable",
         &MaterialTypeInfo::incomeMachineTable,
         {"", "", "", "", "MachineSparePartIncomeMachine", "", "", "", "", ""}},
        {"storeTable",
         &MaterialTypeInfo::storeTable,
         {"ArticleStore", "ConsumableStore", "PackingMaterialStore", "MachineStore", "MachineSparePartStore", "",
          "ReadyProduction", "", "ToolStore", "OtherMaterialStore"}},
        {"endStoreTable",
         &MaterialTypeInfo::endStoreTable,
         {"ArticleEndStore", "ConsumableEndStore", "PackingMaterialEndStore", "MachineEndStore",
          "MachineSparePartEndStore", "", "ProductLotControlProducts", "SubModuleEndStore", "ToolEndStore",
          "OtherMaterialEndStore"}},
        {"blockStoreTable",
         &MaterialTypeInfo::blockStoreTable,
         {"ArticleBlockStore", "ConsumableBlockStore", "PackingMaterialBlockStore", "MachineBlockStore",
          "MachineSparePartBlockStore", "", "", "SubModuleBlockStore", "ToolBlockStore", ""}},
        {"notFoundKey",
         &MaterialTypeInfo::notFoundKey,
         {"NotFoundArticle", "NotFoundConsumable", "NotFoundPackingMaterial", "NotFoundMachine",
          "NotFoundMachineSparePart", "NotFoundProduct", "NotFoundProduct", "", "NotFoundTool",
          "NotFoundOtherMaterial"}},
        {"moreThanOneKey",
         &MaterialTypeInfo::moreThanOneKey,
         {"MoreThanOneArticle", "MoreThanOneConsumable", "MoreThanOnePackingMaterial", "MoreThanOneMachine",
          "MoreThanOneMachineSparePart", "MoreThanOneProduct", "MoreThanOneProduct", "", "MoreThanOneTool",
          "MoreThanOneOtherMaterial"}},
        {"chooseKey",
         &MaterialTypeInfo::chooseKey,
         {"ChooseArticle", "ChooseConsumable", "ChoosePackingMaterial", "ChooseMachine", "ChooseMachineSparePart",
          "ChooseProduct", "ChooseProduct", "", "ChooseTool", "ChooseOtherMaterial"}},
        {"noCriteriaKey",
         &MaterialTypeInfo::noCriteriaKey,
         {"NoArticleCriteries", "NoConsumableCriteries", "NoPackingMaterialCriteries", "NoMachineCriteries",
          "NoMachineSparePartCriteries", "NoProductCriteries", "NoProductCriteries", "", "NoToolCriteries",
          "NoOtherMaterialCriteries"}},
        {"wrongKey",
         &MaterialTypeInfo::wrongKey,
         {"WrongArticle", "WrongConsumable", "WrongPackingMaterial", "WrongMachine", "WrongMachineSparePart",
          "WrongProduct", "WrongProduct", "", "WrongTool", "WrongOtherMaterial"}},
        {"differentKey",
         &MaterialTypeInfo::differentKey,
         {"DifferentArticle", "DifferentConsumable", "DifferentPackingMaterial", "DifferentMachine",
          "DifferentMachineSparePart", "DifferentProduct", "DifferentProduct", "", "DifferentTool",
          "DifferentOtherMaterial"}},
        {"materialLabelKey",
         &MaterialTypeInfo::materialLabelKey,
         {"Article", "Consumable", "PackingMaterial", "Machine", "MachineSparePart", "Product", "Product", "", "Tool",
          "OtherMaterial"}},
        {"incomeNumberKey",
         &MaterialTypeInfo::incomeNumberKey,
         {"MaterialIncomeNumberArticle", "MaterialIncomeNumberConsumable", "MaterialIncomeNumberPackingMaterial",
          "MaterialIncomeNumberMachine", "MaterialIncomeNumberMachineSparePart", "MaterialIncomeNumberProduct",
          "MaterialIncomeNumberProduct", "", "MaterialIncomeNumberTool", "MaterialIncomeNumberOtherMaterial"}},
        {"incomeNameKey",
         &MaterialTypeInfo::incomeNameKey,
         {"MaterialIncomeNameArticle", "MaterialIncomeNameConsumable", "MaterialIncomeNamePackingMaterial",
          "MaterialIncomeNameMachine", "MaterialIncomeNameMachineSparePart", "MaterialIncomeNameProduct",
          "MaterialIncomeNameProduct", "", "MaterialIncomeNameTool", "MaterialIncomeNameOtherMaterial"}},
        {"incomeChooseButtonKey",
         &MaterialTypeInfo::incomeChooseButtonKey,
         {"MaterialIncomeChooseButtonArticle", "MaterialIncomeChooseButtonConsumable",
          "MaterialIncomeChooseButtonPackingMaterial", "MaterialIncomeChooseButtonMachine",
          "MaterialIncomeChooseButtonMachineSparePart", "MaterialIncomeChooseButtonProduct",
          "MaterialIncomeChooseButtonProduct", "", "MaterialIncomeChooseButtonTool",
          "MaterialIncomeChooseButtonOtherMaterial"}},
        {"storeIdColumn",
         &MaterialTypeInfo::storeIdColumn,
         {"ArticleStoreID", "ConsumableStoreID", "PackingMaterialStoreID", "MachineStoreID", "MachineSparePartStoreID",
          "", "", "", "ToolStoreID", "OtherMaterialStoreID"}},
        {"inspectionTable",
         &MaterialTypeInfo::inspectionTable,
         {"ArticleIncome", "ConsumableIncome", "PackingMaterialIncome", "MachineIncome", "MachineSparePartIncome",
          "ProductLotControl", "ProductLotControl", "ProductLotControl", "ToolIncome", ""}},
        {"productionTable",
         &MaterialTypeInfo::productionTable,
         {"ArticleProduction", "ConsumableProduction", "PackingMaterialProduction", "MachineProduction",
          "MachineSparePartProduction", "", "", "SubModuleProduction", "ToolProduction", "OtherMaterialProduction"}},
        {"notProductionTable",
         &MaterialTypeInfo::notProductionTable,
         {"ArticleNotProduction", "ConsumableNotProduction", "PackingMaterialNotProduction", "MachineNotProduction",
          "MachineSparePartNotProduction", "", "", "SubModuleNotProduction", "ToolNotProduction",
          "OtherMaterialNotProduction"}},
        {"supplierEvaluationTable",
         &MaterialTypeInfo::supplierEvaluationTable,
         {"ArticleIncomeSupplierEvaluation", "ConsumableIncomeSupplierEvaluation",
          "PackingMaterialIncomeSupplierEvaluation", "MachineIncomeSupplierEvaluation",
          "MachineSparePartIncomeSupplierEvaluation", "", "", "", "ToolIncomeSupplierEvaluation", ""}},
        {"manufacturerEvaluationTable",
         &MaterialTypeInfo::manufacturerEvaluationTable,
         {"ArticleIncomeManufacturerEvaluation", "ConsumableIncomeManufacturerEvaluation",
          "PackingMaterialIncomeManufacturerEvaluation", "MachineIncomeManufacturerEvaluation",
          "MachineSparePartIncomeManufacturerEvaluation", "", "", "", "ToolIncomeManufacturerEvaluation", ""}},
        {"parentType", &MaterialTypeInfo::parentType, {"8", "8", "8", "0", "0", "", "", "8", "0", "0"}},
        {"parentKey",
         &MaterialTypeInfo::parentKey,
         {"Product", "Product", "Product", "Department", "Machine", "", "", "Product", "Department", ""}},
        {"extraInfoTable",
         &MaterialTypeInfo::extraInfoTable,
         {"ArticleIncomeExtraInfo", "ConsumableIncomeExtraInfo", "PackingMaterialIncomeExtraInfo",
          "MachineIncomeExtraInfo", "MachineSparePartIncomeExtraInfo", "ProductLotExtraInfo", "ProductLotExtraInfo",
          "ProductLotExtraInfo", "ToolIncomeExtraInfo", ""}},
        {"parentIdColumn",
         &MaterialTypeInfo::parentIdColumn,
         {"ProductID", "ProductID", "ProductID", "DepartmentID", "MachineID", "", "", "ProductID", "DepartmentID", ""}},
        {"parentTable",
         &MaterialTypeInfo::parentTable,
         {"Product", "Product", "Product", "Department", "Machine", "", "", "Product", "Department", ""}},
        {"extraInfoOwnerTable",
         &MaterialTypeInfo::extraInfoOwnerTable,
         {"Article", "Consumable", "PackingMaterial", "Machine", "MachineSparePart", "Operation", "Operation",
          "Operation", "Tool", ""}},
        {"samplingTable",
         &MaterialTypeInfo::samplingTable,
         {"MaterialSampling", "MaterialSampling", "MaterialSampling", "MaterialSampling", "MaterialSampling",
          "ProductLotSampling", "ProductLotSampling", "ProductLotSampling", "MaterialSampling", ""}},
        {"samplingLinkColumn",
         &MaterialTypeInfo::samplingLinkColumn,
         {"MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID", "MaterialIncomeID",
          "ProductLotControlID", "ProductLotControlID", "ProductLotControlID", "MaterialIncomeID", ""}},
        {"samplingStepTable",
         &MaterialTypeInfo::samplingStepTable,
         {"MaterialSamplingStep", "MaterialSamplingStep", "MaterialSamplingStep", "MaterialSamplingStep",
          "MaterialSamplingStep", "ProductLotSamplingStep", "ProductLotSamplingStep", "ProductLotSamplingStep",
          "MaterialSamplingStep", ""}},
        {"samplingStepLinkColumn",
         &MaterialTypeInfo::samplingStepLinkColumn,
         {"MaterialSamplingID", "MaterialSamplingID", "MaterialSamplingID", "MaterialSamplingID", "MaterialSamplingID",
          "ProductLotSamplingID", "ProductLotSamplingID", "ProductLotSamplingID", "MaterialSamplingID", ""}},
        {"stockCaption",
         &MaterialTypeInfo::stockCaption,
         {"ArticlesStore", "ConsumablesStore", "PackingMaterialsStore", "MachinesStore", "MachineSparePartsStore", "",
          "", "SubModulesStore", "ToolsStore", ""}},
        {"stockRowCaption",
         &MaterialTypeInfo::stockRowCaption,
         {"ArticleInStore", "ConsumableInStore", "PackingMaterialInStore", "MachineInStore", "MachineSparePartInStore",
          "", "", "SubModuleInStore", "ToolInStore", ""}},
        {"bookingCaption",
         &MaterialTypeInfo::bookingCaption,
         {"BookArticlesInTheStore", "BookConsumablesInTheStore", "BookPackingMaterialsInTheStore",
          "BookMachinesInTheStore", "BookMachineSparePartsInTheStore", "", "", "BookSubModulesInTheStore",
          "BookToolsInTheStore", ""}},
        {"bookingCommand",
         &MaterialTypeInfo::bookingCommand,
         {"BookInTheStoreArticle", "BookInTheStoreConsumable", "BookInTheStorePackingMaterial", "BookInTheStoreMachine",
          "BookInTheStoreMachineSparePart", "", "", "BookInTheStoreSubModule", "BookInTheStoreTool", ""}},
    };
    // The member is read with .* from the description of the type in the same column. A mismatch
    // does not end the loop, so one run lists all wrong texts, and the message gives type and
    // field because the line number is the same for the whole table.
    for (const TextRow &row : rows)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(MaterialTypeOf(Types[i]).*row.member, QString::fromLatin1(row.values[i]))
                << "type " << Types[i] << " " << row.field;
}

// Each trait is listed with exactly the types that have it, so both a missing and a surplus trait
// fail. Read across the rows, type 6 has the income wizard, a period and a service time, type 9
// has product lot control alone, and type 12 appears in no list.
TEST_F(MaterialTypes, TraitsOfEachType)
{
    const struct {
        const char *trait;
        // std::function can be built from a pointer to a data member as well as from one to a
        // const member function. The table can therefore hold plain flags and computed answers
        // side by side and read them by the same call.
        std::function<bool(const MaterialTypeInfo &)> read;
        std::vector<qint32> types; // the types that have it
    } traits[] = {
        {"productLotControl", &MaterialTypeInfo::productLotControl, {8, 9, 10}},
        {"incomeWizard", &MaterialTypeInfo::incomeWizard, {1, 3, 4, 5, 6, 8, 11}},
        {"productTyped", &MaterialTypeInfo::productTyped, {1, 3, 4}},
        {"orderRows", &MaterialTypeInfo::orderRows, {1, 3, 4, 10}},
        {"exactQuantity", &MaterialTypeInfo::exactQuantity, {1, 3, 4, 10}},
        {"singlePieces", &MaterialTypeInfo::singlePieces, {5, 11}},
        {"productionColumn", &MaterialTypeInfo::productionColumn, {5, 11}},
        {"storedByProductLot", &MaterialTypeInfo::storedByProductLot, {10}},
        {"returnedProducts", &MaterialTypeInfo::returnedProducts, {8}},
        {"ParentIsDepartment", &MaterialTypeInfo::ParentIsDepartment, {5, 11}},
        {"HasPeriod", &MaterialTypeInfo::HasPeriod, {6, 11}},
        {"HasServiceTime", &MaterialTypeInfo::HasServiceTime, {6}},
        {"IsCalibrated", &MaterialTypeInfo::IsCalibrated, {11}},
    };
    for (const auto &t : traits)
        for (qint32 type = -1; type <= 13; ++type) {
            // For -1, 0, 2, 7 and 13 no list has an entry, so the expected answer is false
            // throughout. MaterialTypeOf must therefore give a description with these traits off
            // for a number nobody registered, and callers may ask for a trait without first
            // checking the type.
            const bool expected = std::find(t.types.begin(), t.types.end(), type) != t.types.end();
            EXPECT_EQ(t.read(MaterialTypeOf(type)), expected) << "type " << type << " " << t.trait;
        }
}

// Covers the two parts of a description that fit neither the text table nor the trait table: the
// list of wizard pages and the select columns made for a type.
TEST_F(MaterialTypes, WizardPagesAndStoreColumns)
{
    // The six types with page 12 share one list that leaves out page 11, and page 11 appears for
    // type 8 alone. Type 9 ends at page 8, and types 10 and 12 have just page 0. A list of pages
    // does not imply the incomeWizard trait: types 9, 10 and 12 have pages here but are not in
    // that trait's list.
    const struct {
        qint32 type;
        std::vector<qint32> steps;
    } steps[] = {
        {1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {8, {0, 1, 4, 11}},
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {10, {0}},
        {11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
        {12, {0}},
    };
    // Vectors compare element by element, so the order of the pages counts as much as their
    // presence.
    for (const auto &s : steps) EXPECT_EQ(MaterialTypeOf(s.type).wizardSteps, s.steps) << s.type;

    // Each text that is not empty supplies the same six column names, with a constant where the
    // type has no such data. Types 6 and 11 read their own period, type 11 gives its StartDate
    // under the name ExpiryDate, and type 10 alone reads the product lot columns. The text ends in
    // a comma and a blank so that further columns can follow directly, while types 8, 9 and 12 add
    // nothing to a select.
    const struct {
        qint32 type;
        const char *columns;
    } columns[] = {
        {1, "X.ProductType AS ProductType, X.ExpiryDate AS ExpiryDate, 0 AS Period, 1 AS PeriodUnitType, '0' AS "
            "ProductLotID, '0' AS ProductLotBarcodeID, "},
        {3, "X.ProductType AS ProductType, X.ExpiryDate AS ExpiryDate, '0' AS Period, '1' AS PeriodUnitType, '0' AS "
            "ProductLotID, '0' AS ProductLotBarcodeID, "},
        {4, "X.ProductType AS ProductType, X.ExpiryDate AS ExpiryDate, '0' AS Period, '1' AS PeriodUnitType, '0' AS "
            "ProductLotID, '0' AS ProductLotBarcodeID, "},
        {5, "0 AS ProductType, X.ExpiryDate AS ExpiryDate, '0' AS Period, '1' AS PeriodUnitType, '0' AS ProductLotID, "
            "'0' AS ProductLotBarcodeID, "},
        {6, "0 AS ProductType, X.ExpiryDate AS ExpiryDate, X.Period AS Period, X.PeriodType AS PeriodUnitType, '0' AS "
            "ProductLotID, '0' AS ProductLotBarcodeID, "},
        {8, ""},
        {9, ""},
        {10, "0 AS ProductType, X.ExpiryDate AS ExpiryDate, '0' AS Period, '1' AS PeriodUnitType, X.ProductLotID AS "
             "ProductLotID, X.ProductLotBarcodeID AS ProductLotBarcodeID, "},
        {11, "0 AS ProductType, X.StartDate AS ExpiryDate, X.Period AS Period, X.PeriodType AS PeriodUnitType, '0' AS "
             "ProductLotID, '0' AS ProductLotBarcodeID, "},
        {12, ""},
    };
    // "X" is the table alias that has to appear before each real column. The comparison is by
    // exact text, so the quotes count too: type 1 writes its period constants as plain 0 and 1,
    // types 3 and 4 as '0' and '1'.
    for (const auto &c : columns)
        EXPECT_EQ(MivoCommon::GetMaterialSqlColumns(c.type, "X"), QString::fromLatin1(c.columns)) << c.type;
}

// Checks who registers a type and that registering is repeatable. Since the fixture has already
// registered everything once, the calls in the body are the second round.
TEST_F(MaterialTypes, EachTypeIsRegisteredOnceByTheOwnerOfItsTable)
{
    // The expected list is in ascending order although type 10 was registered last, after 11 and
    // 12. The registry must therefore answer the types sorted by number, not in the order of
    // registration.
    EXPECT_EQ(MivoCommon::RegisteredMaterialTypes(), std::vector<qint32>(std::begin(Types), std::end(Types)));
    for (qint32 type : Types) EXPECT_EQ(MaterialTypeOf(type).owner, type == 10 ? "reference" : "materials") << type;
    // A second start registers the same descriptions again without a change.
    const std::vector<MaterialTypeInfo> before = [] {
        std::vector<MaterialTypeInfo> all;
        // Collects full copies of the descriptions, so that the second registration cannot alter
        // what is compared later. The list follows Types, and index i means the same type in both.
        for (qint32 type : Types) all.push_back(MaterialTypeOf(type));
        return all;
    }();
    MivoMaterials::RegisterMaterialTypes();
    MivoReference::RegisterSubModuleType();
    // Compares whole descriptions, not single fields, so a second registration that added to a
    // list such as the wizard pages instead of replacing it would show up here as a difference.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(MaterialTypeOf(Types[i]), before[i]) << Types[i];
}

} // namespace
