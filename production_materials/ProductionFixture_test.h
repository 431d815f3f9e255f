#pragma once
// The fixture of the materials-in-production tests: the shell, the
// reference data and the forms of materials in production registered, every
// command's right granted unless a test takes one away, user 900 logged in
// with permissions 2 (calibrate) and 3 (substitute) unless a test takes one
// away, and the master rows the production rows point at:
//   Article 1 A-1 Bolt, Product 1 P-1 Pump, SubModule 1 S-1 Motor,
//   Tool 1 T-1 Caliper, Tool 2 T-2 Gauge, Department 1 D-1 Tooling,
//   Warehouse 1 W-1 Main, Warehouse 2 W-2 Annex, Workplace 1 WP-1 Press.
// Production rows are written straight into the tables as the stock issue
// writes them.

#include "common/Messages.h"
#include "core/Currency.h"
#include "database/CurrentUser.h"
#include "database/FieldText.h"
#include "production_materials/ProductionMaterialsForms.h"
#include "reference/CardFixture_test.h"
#include "shell/MenuDispatcher.h"
#include "testing/OpenFromMenu.h"
#include "ui/FlexGrid.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <set>

namespace ProductionTesting {

constexpr const char *From = "2020-01-01 00:00:00";
constexpr const char *Open = "9999-12-31 23:59:59";

class ProductionTest : public ReferenceTesting::CardTest {
protected:
    void Register() override
    {
        MivoForms::ClearMenuCommands();
        CardTest::Register();
        MivoProductionMaterials::RegisterProductionMaterialsForms();
        MivoForms::SetCommandRightCheck([this](const QString &command) { return !denied.count(command); });
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("keeper"));
    }
    void Restore() override
    {
        CardTest::Restore();
        MivoCommon::SetMessageLookup({});
        MivoDataBase::SetCurrentUser(QString(), QString());
    }
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        insertRow("Article", 1, From, Open, "Number, Name", {"A-1", "Bolt"});
        insertRow("Product", 1, From, Open, "Number, Name", {"P-1", "Pump"});
        insertRow("SubModule", 1, From, Open, "Number, Name", {"S-1", "Motor"});
        insertRow("Tool", 1, From, Open, "Number, Name", {"T-1", "Caliper"});
        insertRow("Tool", 2, From, Open, "Number, Name", {"T-2", "Gauge"});
        insertRow("Department", 1, From, Open, "Number, Name", {"D-1", "Tooling"});
        insertRow("Warehouse", 1, From, Open, "Number, Name", {"W-1", "Main"});
        insertRow("Warehouse", 2, From, Open, "Number, Name", {"W-2", "Annex"});
        insertRow("Workplace", 1, From, Open, "Number, Name", {"WP-1", "Press"});
        permission(2, true);
        permission(3, true);
    }

    // The user's permission of the type, enabled or not.
    void permission(int type, bool enabled)
    {
        ASSERT_TRUE(direct->execute(
            QStringLiteral("DELETE FROM MivoUserPermissions WHERE MivoUserID = 900 AND PermissionType = %1")
                .arg(type)));
        insertRow("MivoUserPermissions", 900 + type, From, Open, "MivoUserID, PermissionType, PermissionEnable",
                  {900, type, enabled});
    }
    // An article issued to a workplace (0: none) for product P-1 or, with
    // product type 10, for sub-module S-1, from warehouse W-1.
    void articleRow(int id, const char *total, const char *rest, int workplace = 1, int productType = 8,
                    const char *lot = "L-1")
    {
        insertRow("ArticleProduction", id, From, Open,
                  "EndStoreID, MaterialID, EmployeeID, ProductID, LotNumber, BarCode, Quantity, TotalQuantity, "
                  "RestQuantity, StoreDate, WarehouseID, MaterialIncomeID, UnitType, PricePerUnit, WorkplaceID, "
                  "BarcodeType, LotNumberType, ExpiryDate, ProductType, CustomerOrderRowID, Reason, OperationID",
                  {7,           1,
                   1,           1,
                   lot,         QStringLiteral("B-%1").arg(id),
                   total,       total,
                   rest,        "2021-03-04 00:00:00",
                   1,           5,
                   1,           "2.5",
                   workplace,   1,
                   1,           "2030-06-30 00:00:00",
                   productType, 4,
                   "",          0});
    }
    // A tool issued to workplace WP-1 for department D-1, with its
    // calibration record and substitute (production row keys, "0" none).
    void toolRow(int id, int tool, const char *rest, const char *calibration = "0", const char *substitute = "0")
    {
        insertRow("ToolProduction", id, From, Open,
                  "EndStoreID, MaterialID, EmployeeID, DepartmentID, LotNumber, BarCode, Quantity, TotalQuantity, "
                  "RestQuantity, StoreDate, WarehouseID, MaterialIncomeID, UnitType, PricePerUnit, WorkplaceID, "
                  "BarcodeType, LotNumberType, StartDate, Period, PeriodType, ToolCalibrationID, ToolSubstituteID, "
                  "Reason, OperationID",
                  {8,           tool,
                   1,           1,
                   "TL",        QStringLiteral("TB-%1").arg(id),
                   rest,        rest,
                   rest,        "2021-03-04 00:00:00",
                   1,           6,
                   1,           "100",
                   1,           1,
                   1,           "2021-01-15 00:00:00",
                   6,           2,
                   calibration, substitute,
                   "",          0});
    }
    // Saves may follow each other within one second: the last commit's stamp is set back.
    void again()
    {
        ASSERT_TRUE(direct->execute(
            QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")));
    }
    // The current value of a column of a row, a quantity as currency text.
    QString current(const QString &table, int id, const QString &column)
    {
        const QStringList found = rows(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                                       + QStringLiteral(" WHERE ObjectID = ") + QString::number(id)
                                       + QStringLiteral(" AND ObjectEndDate >= '9999-12-31 23:59:59'"));
        if (found.size() != 1) return QStringLiteral("<none>");
        Currency c;
        return Currency::parse(found[0], c) ? c.toString() : found[0];
    }
    // The texts of the message boxes shown since the last call.
    QStringList boxes()
    {
        QStringList out;
        for (const auto &box : presenter->boxes) out << box.text;
        presenter->boxes.clear();
        return out;
    }
    static void picture(QWidget *w, const QString &name)
    {
        w->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/production-") + name + ".png");
    }
    static QString text(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(name)->text(); }
    static Platform::FlexGrid *grid(QWidget *w, const char *name = "flexStockIncome")
    {
        return w->findChild<Platform::FlexGrid *>(name);
    }
    static QString amount(const QString &text)
    {
        Currency c;
        return Currency::parse(text, c) ? c.toString() : text;
    }

    std::set<QString> denied;
};

} // namespace ProductionTesting
