#include "common/MaterialType.h"

#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

TEST(MaterialType, SlotsOfEachKind)
{
    struct Case {
        qint32 type;
        qint32 slot;
        const char *text;
    };
    const Case cases[] = {
        {1, 1, "frmArticle"},
        {6, 2, "frmMachineSpareParts"},
        {12, 2, "frmOtherMaterials"},
        {9, 1, "frmProduct"},
        {1, 3, "Article"},
        {9, 3, "Product"},
        {10, 3, "SubModule"},
        {1, 4, "ArticleIncome"},
        {9, 4, "ProductLotControl"},
        {8, 4, ""},
        {10, 4, ""},
        {12, 4, ""},
        {3, 5, "ConsumableIncomeCriteria"},
        {8, 5, "ProductLotCriteria"},
        {9, 5, "ProductLotControlCriteria"},
        {12, 5, ""},
        {11, 6, "MaterialIncomeID"},
        {10, 8, "ProductLotControlID"},
        {12, 6, ""},
        {4, 7, "PackingMaterialIncomeData"},
        {10, 7, "ProductLotData"},
        {9, 7, "ProductLotControlData"},
        {3, 9, "ConsumableIncomeDepartment"},
        {6, 9, "MachineSparePartIncomeDepartment"},
        {1, 9, ""},
        {5, 10, "MachineIncomeProduct"},
        {6, 11, "MachineSparePartIncomeMachine"},
        {5, 11, ""},
        {9, 12, "ReadyProduction"},
        {12, 12, "OtherMaterialStore"},
        {8, 12, ""},
        {10, 12, ""},
        {10, 13, "SubModuleEndStore"},
        {9, 13, "ProductLotControlProducts"},
        {8, 13, ""},
        {10, 14, "SubModuleBlockStore"},
        {9, 14, ""},
        {12, 14, ""},
        {1, 15, ""},
        {1, 16, "NotFoundArticle"},
        {8, 17, "MoreThanOneProduct"},
        {12, 18, "ChooseOtherMaterial"},
        {10, 16, ""},
        {5, 19, "NoMachineCriteries"},
        {10, 25, ""},
        {9, 25, "MaterialIncomeChooseButtonProduct"},
        {11, 22, "Tool"},
        {12, 26, "OtherMaterialStoreID"},
        {10, 26, ""},
        {10, 27, "ProductLotControl"},
        {12, 27, ""},
        {10, 28, "SubModuleProduction"},
        {8, 29, ""},
        {6, 30, "MachineSparePartIncomeSupplierEvaluation"},
        {12, 31, ""},
        {4, 32, "8"},
        {10, 32, "8"},
        {11, 32, "0"},
        {12, 32, "0"},
        {6, 32, "0"},
        {8, 32, ""},
        {9, 32, ""},
        {6, 33, "Machine"},
        {11, 35, "Department"},
        {12, 33, ""},
        {10, 37, "ProductLotExtraInfo"},
        {12, 37, ""},
        {1, 38, "ProductID"},
        {5, 38, "DepartmentID"},
        {6, 39, "Machine"},
        {8, 38, ""},
        {9, 40, "Operation"},
        {3, 40, "Consumable"},
        {12, 41, ""},
        {8, 43, "ProductLotSamplingStep"},
        {4, 44, "MaterialSamplingID"},
        {10, 45, "True"},
        {12, 45, "False"},
        {1, 45, "False"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetMaterialTypeName(c.type, c.slot), QString::fromLatin1(c.text)) << c.type << " slot " << c.slot;
        EXPECT_EQ(GetMaterialTypeNames(c.type).at(c.slot), QString::fromLatin1(c.text)) << c.type << " slot " << c.slot;
    }
}

TEST(MaterialType, EveryKindHasItsTableAndSlotsOutsideTheRangeAreEmpty)
{
    for (qint32 type : {1, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
        const QStringList names = GetMaterialTypeNames(type);
        ASSERT_EQ(names.size(), MaterialTypeSlotCount);
        EXPECT_TRUE(names[0].isEmpty());
        EXPECT_FALSE(names[MaterialTableNameSlot].isEmpty()) << type;
        // A decimal number wherever a parent type is given.
        bool ok = true;
        if (!names[ParentTypeSlot].isEmpty()) names[ParentTypeSlot].toInt(&ok);
        EXPECT_TRUE(ok) << type;
    }
    for (qint32 slot : {0, 15, 46, -1}) EXPECT_EQ(GetMaterialTypeName(1, slot), QString()) << slot;
    for (qint32 type : {0, 2, 7, 13, -1}) {
        const QStringList names = GetMaterialTypeNames(type);
        ASSERT_EQ(names.size(), MaterialTypeSlotCount);
        for (const QString &n : names) EXPECT_TRUE(n.isEmpty()) << type;
    }
}

TEST(MaterialType, StepListsOfTheWizards)
{
    using Steps = std::vector<qint32>;
    EXPECT_EQ(GetMaterialTypeNumbers(1), (Steps{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}));
    EXPECT_EQ(GetMaterialTypeNumbers(11), GetMaterialTypeNumbers(1));
    EXPECT_EQ(GetMaterialTypeNumbers(8), (Steps{0, 1, 4, 11}));
    EXPECT_EQ(GetMaterialTypeNumbers(9), (Steps{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(GetMaterialTypeNumbers(12), (Steps{0}));
    EXPECT_TRUE(GetMaterialTypeNumbers(7).empty());

    Steps kept{5, 6};
    BuildMaterialTypeNames(7, kept);
    EXPECT_EQ(kept, (Steps{5, 6}));
    const QStringList names = BuildMaterialTypeNames(8, kept);
    EXPECT_EQ(kept, (Steps{0, 1, 4, 11}));
    EXPECT_EQ(names, GetMaterialTypeNames(8));
}

TEST(MaterialType, SelectColumnsForStoreRows)
{
    EXPECT_EQ(GetMaterialSqlColumns(1, "A"),
              "A.ProductType AS ProductType, A.ExpiryDate AS ExpiryDate, 0 AS Period, 1 AS PeriodUnitType, "
              "'0' AS ProductLotID, '0' AS ProductLotBarcodeID, ");
    EXPECT_EQ(GetMaterialSqlColumns(4, "P"),
              "P.ProductType AS ProductType, P.ExpiryDate AS ExpiryDate, '0' AS Period, '1' AS PeriodUnitType, "
              "'0' AS ProductLotID, '0' AS ProductLotBarcodeID, ");
    EXPECT_EQ(GetMaterialSqlColumns(10, "S"),
              "0 AS ProductType, S.ExpiryDate AS ExpiryDate, '0' AS Period, '1' AS PeriodUnitType, "
              "S.ProductLotID AS ProductLotID, S.ProductLotBarcodeID AS ProductLotBarcodeID, ");
    EXPECT_EQ(GetMaterialSqlColumns(11, "ToolStore"),
              "0 AS ProductType, ToolStore.StartDate AS ExpiryDate, ToolStore.Period AS Period, "
              "ToolStore.PeriodType AS PeriodUnitType, '0' AS ProductLotID, '0' AS ProductLotBarcodeID, ");
    EXPECT_TRUE(GetMaterialSqlColumns(6, "M").contains("M.Period AS Period, M.PeriodType AS PeriodUnitType"));
    for (qint32 type : {8, 9, 12, 2, 0}) EXPECT_EQ(GetMaterialSqlColumns(type, "X"), QString()) << type;
}

TEST(MaterialType, ClassificationsAndCriteriaColours)
{
    for (qint32 type = -1; type <= 13; ++type) {
        EXPECT_EQ(IsStoreMaterialType(type), type == 1 || type == 3 || type == 4 || type == 10) << type;
        EXPECT_EQ(IsIncomeMaterialType(type), type == 1 || type == 3 || type == 4) << type;
    }
    const qint32 white = 0xFFFFFF, yellow = 0x00FFFF, red = 0x0000FF;
    EXPECT_EQ(GetCriteriaBlockTypeColor(0), white);
    EXPECT_EQ(GetCriteriaBlockTypeColor(1), white);
    EXPECT_EQ(GetCriteriaBlockTypeColor(2), yellow);
    EXPECT_EQ(GetCriteriaBlockTypeColor(3), red);
    EXPECT_EQ(GetCriteriaBlockTypeColor(4), white);
}

} // namespace
