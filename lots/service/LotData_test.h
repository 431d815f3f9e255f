#pragma once
// Rows of lots, their products' operation plans and passed operations,
// written straight into the tables for the lot tests.

#include "testing/TableFixture.h"

#include <QString>

namespace LotTesting {

inline const QString Open = QStringLiteral("9999-12-31 23:59:59");
inline const QString Start = QStringLiteral("2020-01-01 00:00:00");

class LotData : public Testing::TableTest {
public:
    using Testing::TableTest::insertRow;
    using Testing::TableTest::rows;

    static QString current(const QString &table)
    {
        return QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ObjectEndDate >= '9999-12-31 23:59:59'");
    }
    // Saves may follow each other within one second: the last commit's stamp is set back.
    void again()
    {
        ASSERT_TRUE(direct->execute(
            QStringLiteral("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'")));
    }
    void clear(std::initializer_list<const char *> tables)
    {
        for (const char *table : tables) ASSERT_TRUE(direct->execute(QStringLiteral("DELETE FROM ") + table));
    }

    // A product (type 8) or sub-module (10) with its operation plan (0: none).
    void product(int id, int plan, int type = 8)
    {
        insertRow(type == 8 ? "Product" : "SubModule", id, Start, Open, "Number, Name, OperationPlanID",
                  {QStringLiteral("P-%1").arg(id), QStringLiteral("Product %1").arg(id), plan});
    }
    // An operation: production (1) or control (2), adding materials or not.
    void operation(int id, int type, bool adds, int employees = 0, const char *price = "0")
    {
        insertRow(
            "Operation", id, Start, Open, "Number, Name, OperationType, AddMaterials, EmployeeCount, Price",
            {QStringLiteral("OP-%1").arg(id), QStringLiteral("Operation %1").arg(id), type, adds, employees, price});
    }
    void planRow(int id, int plan, int operation, int order, bool obligatory)
    {
        insertRow("OperationPlanRow", id, Start, Open, "OperationPlanID, OperationID, OrderRow, Obligatory",
                  {plan, operation, order, obligatory});
    }
    void lot(int id, const QString &number, int material, int type = 8, const char *quantity = "5", int status = 1,
             int orderRow = 0)
    {
        insertRow("ProductLot", id, Start, Open,
                  "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
                  "RestQuantity, Quantity",
                  {number, Start, status, type, material, orderRow, quantity, quantity, quantity});
    }
    void barcode(int id, int lot, const QString &text, int status = 1, const QString &to = Open)
    {
        insertRow("ProductLotBarcode", id, Start, to,
                  "ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus",
                  {lot, text, 1, 1, 1, status});
    }
    // A passed operation with its running number.
    void passed(int id, int lot, int barcode, int operation, int order, const QString &to = Open)
    {
        insertRow("ProductLotOperation", id, Start, to,
                  "ProductLotID, ProductLotBarcodeID, OperationID, OrderRow, OperationType, BarcodeType",
                  {lot, barcode, operation, order, 1, barcode ? 1 : 2});
    }
};

} // namespace LotTesting
