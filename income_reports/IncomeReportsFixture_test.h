#pragma once
// The fixture of the inspection reports' tests: the shell, the reference
// data, the material types, the part dialog, the criterion-value picker and
// the reports' forms registered, every right granted unless a test takes one
// away, and the records an inspection of article A-1 refers to, written
// straight into the tables:
//   Article 1 A-1 Bolt, Product 1 P-1 Pump, Warehouse 1 W-1 Main store,
//   Test 7 T-7 Visual, Invoice 200 INV-1,
//   Supplier 1 S-1 Acme and Manufacturer 1 M-1 Forge (rating scheme 1),
//   Depot 221: 20 received on the invoice, all of it inspected.
// Inspections, stock rows and evaluations are written by each test.

#include "income_reports/IncomeReportsForms.h"
#include "incoming/frmMaterialIncome.h"
#include "materials/types/MaterialTypes.h"
#include "reference/types/SubModuleType.h"
#include "supplier_evaluation/SupplierEvaluationKinds.h"
#include "testing/SubsystemFormFixture_test.h"

namespace IncomeReportsTesting {

constexpr const char *From = "2000-01-01 00:00:00";
constexpr const char *Open = "9999-12-31 23:59:59";

class IncomeReportsTest : public Testing::SubsystemFormTest {
protected:
    void registerForms() override
    {
        MivoMaterials::RegisterMaterialTypes();
        MivoReference::RegisterSubModuleType();
        MivoIncoming::RegisterIncomeForms();
        MivoSupplierEvaluation::RegisterSupplierEvaluationForms();
        MivoIncomeReports::RegisterIncomeReportsForms();
    }
    void SetUp() override
    {
        SubsystemFormTest::SetUp();
        if (HasFatalFailure()) return;
        insertRow("Article", 1, From, Open, "Number, Name", {"A-1", "Bolt"});
        insertRow("Product", 1, From, Open, "Number, Name", {"P-1", "Pump"});
        insertRow("Warehouse", 1, From, Open, "Number, Name", {"W-1", "Main store"});
        insertRow("Test", 7, From, Open, "Number, Name", {"T-7", "Visual"});
        insertRow("Invoice", 200, From, Open, "Number, InvoiceDate", {"INV-1", "2024-03-01 00:00:00"});
        insertRow("Supplier", 1, From, Open, "Number, Name, SupplierEvaluationID", {"S-1", "Acme", 1});
        insertRow("Manufacturer", 1, From, Open, "Number, Name, SupplierEvaluationID", {"M-1", "Forge", 1});
        insertRow("Depot", 221, From, Open,
                  "MaterialID, MaterialType, Quantity, TotalQuantity, RestQuantity, TestQuantity",
                  {1, 1, "20", "20", "0", "0"});
    }

public:
    // An inspection of article A-1 on the invoice, by S-1 and M-1.
    struct Income {
        int id = 1;
        int depot = 221;
        const char *quantity = "20";
        int status = 1;
        bool finished = true;
        const char *date = "2024-03-05 10:00:00";
        int test = 7;
        int blockType = 0;
    };
    void income(const Income &i)
    {
        insertRow("ArticleIncome", i.id, From, Open,
                  "MaterialID, MaterialType, InvoiceID, SupplierID, ManufacturerID, TestID, TestType, Quantity, "
                  "BlockText, BlockType, DepotID, IncomeDate, IncomeStatus, Finished",
                  {1, 1, 200, 1, 1, i.test, 1, i.quantity, i.blockType ? "Cracks" : "", i.blockType, i.depot, i.date,
                   i.status, i.finished});
    }
    // An accepted lot of an inspection waiting in the store.
    void storeRow(int id, int income, const char *total, const char *rest)
    {
        insertRow("ArticleStore", id, From, Open,
                  "DepotID, MaterialID, MaterialIncomeID, LotNumber, StoreDate, PricePerUnit, UnitType, BarCode, "
                  "TotalQuantity, RestQuantity, Quantity, WarehouseID, ProductID, ProductType",
                  {221, 1, income, "L-1", From, "1.5", 1, "B-1", total, rest, total, 1, 1, 8});
    }
    void blockRow(int id, int income, const char *total, const char *rest)
    {
        insertRow("BlockDepot", id, From, Open,
                  "MaterialID, MaterialType, MaterialIncomeID, ParentID, ParentType, UnitType, BlockType, "
                  "PricePerUnit, LotNumber, BarCode, TotalQuantity, RestQuantity, Quantity, StoreDate, WarehouseID",
                  {1, 1, income, 1, 8, 1, 2, "1.5", "L-2", "B-2", total, rest, total, From, 1});
    }
    void isolatorRow(int id, int blockDepot, const char *total, const char *rest)
    {
        insertRow("Isolator", id, From, Open,
                  "BlockDepotID, StoreDate, Quantity, RestQuantity, TotalQuantity, Remark, BlockText, DecisionID",
                  {blockDepot, From, total, rest, total, "", "Cracks", 0});
    }
    void depot(int id, const char *total)
    {
        insertRow("Depot", id, From, Open,
                  "MaterialID, MaterialType, Quantity, TotalQuantity, RestQuantity, TestQuantity",
                  {1, 1, total, total, "0", "0"});
    }

protected:
    // The current rows of a table, columns joined by '|', quantities as fixed point.
    QStringList current(const QString &table, const QString &columns)
    {
        return fixedRows(QStringLiteral("SELECT ObjectID, ") + columns + QStringLiteral(" FROM ") + table
                         + QStringLiteral(" WHERE ObjectEndDate = '") + Open + QStringLiteral("' ORDER BY ObjectID"));
    }
};

} // namespace IncomeReportsTesting
