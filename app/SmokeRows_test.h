#pragma once
// The rows a filled installation holds for the walk over its forms: the
// rows every save test starts from (an article in stock, purchase invoices,
// nonconforming stock), a record of every kind saved as its card saves it,
// and what the cards with grids of their own show: the article's suppliers
// and manufacturers, a supplier criterion with its rows, a customer order
// with rows, an outgoing invoice with a row given to an order row and its
// export, a finished-product lot, a lot in production with its product's
// operation plan (the lot passed its assembly, which took bolts from the
// production stock), a production plan, a calibrated tool in the store, a
// document, a measured test and the inspection that blocked stock. Texts
// are as long as a user's usually are, and
// some amounts have decimals, as prices, percents and hours often do.

#include "app/SaveServices_test.h"
#include "lots/service/LotBooking.h"
#include "shell/records/RecordSave.h"

#include <QDate>
#include <QString>

namespace SmokeTesting {

using SaveTesting::Insert;

inline bool CardRows(Db::Connection &conn)
{
    // Dated today: the lists open on today's rows.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    return Insert(conn, "Customer", 801, "Number, Name", {"CUST-000801", "Northern Pump Works"})
           && Insert(conn, "Manufacturer", 802, "Number, Name", {"MAN-000802", "Precision Castings Ltd"})
           // The article's supplier and manufacturer (both released for it), its
           // test priorities as stored.
           && Insert(conn, "MaterialSupplier", 803,
                     "MaterialID, MaterialType, SupplierID, Obligatory, SupplierNumber, SupplierLocked, SupplierFixed, "
                     "TestID",
                     {1, 1, 7, true, "SUP-BOLT-0001", 2, true, 0})
           && Insert(conn, "MaterialManufacturer", 804,
                     "MaterialID, MaterialType, ManufacturerID, Obligatory, ManufacturerNumber, ManufacturerLocked, "
                     "ManufacturerFixed, TestID",
                     {1, 1, 802, false, "MAN-BOLT-0001", 2, false, 0})
           // A supplier criterion of two rows, one of them the default.
           && Insert(conn, "SupplierCriteria", 805, "Number, Name", {"CRIT-000805", "Delivery performance"})
           && Insert(conn, "SupplierCriteriaRow", 806,
                     "SupplierCriteriaID, CriteriaNumber, CriteriaName, CriteriaPercent, CriteriaBlockType, "
                     "DefaultValue, OrderRow",
                     {805, "CR-1", "Delivered on the agreed day", "60.5", 1, true, 1})
           && Insert(conn, "SupplierCriteriaRow", 807,
                     "SupplierCriteriaID, CriteriaNumber, CriteriaName, CriteriaPercent, CriteriaBlockType, "
                     "DefaultValue, OrderRow",
                     {805, "CR-2", "Delivered a week late", "39.5", 2, false, 2})
           // The suppliers' evaluation: the delivery criterion judged before the inspection.
           && Insert(conn, "SupplierEvaluation", 808, "Number, Name", {"EVAL-000808", "Standard evaluation"})
           && Insert(conn, "SupplierEvaluationRow", 809,
                     "SupplierEvaluationID, SupplierCriteriaID, SupplierEvaluationPercent, VisiblePositionType, "
                     "OrderRow",
                     {808, 805, "100", 1, 1})
           // A customer order of two rows, 10 pumps each, planned and invoiced in part.
           && Insert(conn, "CustomerOrder", 810, "Number, SpecialNumber, CustomerID, OrderDate, Status, DocumentType",
                     {"ORD-000810", "PO-2026-4471", 801, day, 1, 4})
           && Insert(conn, "CustomerOrderRow", 811,
                     "CustomerOrderID, MaterialID, MaterialType, UnitType, Quantity, DeliveryDate, MaterialOrder",
                     {810, 1, 8, 1, "10", day, 1})
           && Insert(conn, "CustomerOrderRow", 812,
                     "CustomerOrderID, MaterialID, MaterialType, UnitType, Quantity, DeliveryDate, MaterialOrder",
                     {810, 1, 8, 1, "10", day, 2})
           && Insert(conn, "OrderPlanning", 813, "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, StoreDate",
                     {811, "10", "10", "10", day})
           && Insert(conn, "OrderPlanning", 814, "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, StoreDate",
                     {812, "10", "10", "10", day})
           && Insert(conn, "OrderInvoice", 815,
                     "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, StoreDate, OutgoingInvoiceRowID",
                     {811, "10", "6", "4", day, 821})
           && Insert(conn, "OrderInvoice", 816,
                     "CustomerOrderRowID, TotalQuantity, RestQuantity, Quantity, StoreDate, OutgoingInvoiceRowID",
                     {812, "10", "10", "0", day, 0})
           // An outgoing invoice of 4 pumps given to the first order row, and its export.
           && Insert(conn, "OutgoingInvoice", 820,
                     "InvoiceDate, Number, CurrencyType, CustomerID, Tax, Price, TotalPrice, DocumentType, "
                     "InvoiceStatus, StoreDate",
                     {day, "OUT-000820", 0, 801, "20", "400", "480", 0, 1, day})
           && Insert(conn, "OutgoingInvoiceRow", 821,
                     "InvoiceID, MaterialID, MaterialType, Quantity, PricePerUnit, UnitType, Tax, MaterialOrder",
                     {820, 1, 8, "-4", "100.25", 1, "20.5", 1})
           && Insert(conn, "Export", 822, "Number, ExportDate", {"EXP-000822", day})
           && Insert(conn, "ExportInvoice", 823, "ExportID, InvoiceID", {822, 820})
           // A lot of pumps for the first order row, and finished pumps in store.
           && Insert(conn, "ProductLot", 830,
                     "Number, LotStartDate, LotStatus, MaterialType, MaterialID, CustomerOrderRowID, TotalQuantity, "
                     "RestQuantity, Quantity",
                     {"LOT-000830", day, 1, 8, 1, 811, "10", "10", "10"})
           && Insert(conn, "ProductLotBarcode", 831,
                     "ProductLotID, Barcode, TotalQuantity, RestQuantity, Quantity, LotBarcodeStatus",
                     {830, "BC-000831", "10", "10", "10", 1})
           && Insert(conn, "ReadyProduction", 832,
                     "MaterialID, MaterialType, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, "
                     "ProductLotID, ProductLotBarcodeID, StoreDate, OutgoingInvoiceRowID, OutgoingStockID",
                     {1, 8, "LOT-000830", "BC-000831", "6.5", "6.5", "6.5", 830, 831, day, 0, 0})
           && Insert(conn, "Planning", 840, "Number, FromDate, ToDate, StoreDate, WorkTime, OverTime, Finished",
                     {"PLAN-000840", day, day, day, "7.5", "0", false})
           && Insert(conn, "PlanningOrder", 841, "PlanningID, OrderPlanningID, TotalQuantity, RestQuantity, Quantity",
                     {840, 813, "10", "10", "10"})
           // The pump's operation plan: its assembly, which adds materials,
           // then a pressure test; the lot of pumps may pass either next.
           && Insert(conn, "Operation", 860, "Number, Name, OperationType, AddMaterials, EmployeeCount, Price",
                     {"OP-000860", "Assembly of the pump housing", 1, true, 0, "12.5"})
           && Insert(conn, "Operation", 861, "Number, Name, OperationType, AddMaterials, EmployeeCount, Price, TestID",
                     {"OP-000861", "Pressure test of the housing", 2, false, 0, "0", 850})
           && Insert(conn, "OperationPlan", 862, "Number, Name", {"PLN-000862", "Centrifugal pump assembly"})
           && Insert(conn, "OperationPlanRow", 863, "OperationPlanID, OperationID, OrderRow, Obligatory",
                     {862, 860, 1, false})
           && Insert(conn, "OperationPlanRow", 864, "OperationPlanID, OperationID, OrderRow, Obligatory",
                     {862, 861, 3, false})
           // A rework after the assembly, which gives materials back.
           && Insert(conn, "Operation", 858, "Number, Name, OperationType, AddMaterials, EmployeeCount, Price",
                     {"OP-000858", "Rework of the pump housing", 1, false, 0, "0"})
           && Insert(conn, "OperationPlanRow", 857, "OperationPlanID, OperationID, OrderRow, Obligatory",
                     {862, 858, 2, false})
           // The assembly takes half a bolt a pump from the production stock.
           && Insert(conn, "OperationMaterial", 856, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
                     {860, 1, 1, "0.5", 1})
           && Insert(conn, "ArticleProduction", 855,
                     "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, LotNumber, BarCode, "
                     "TotalQuantity, RestQuantity, Quantity, StoreDate, ProductID",
                     {1, 1, 1, 0, 1, "L-1", "B-1", "20", "20", "20", day, 1})
           && conn.execute(QStringLiteral("UPDATE Product SET OperationPlanID = 862"))
           // A torque wrench in the store, calibrated every 6 months.
           && Insert(conn, "Department", 870, "Number, Name", {"DEP-000870", "Tool room"})
           && Insert(conn, "Tool", 871, "Number, Name", {"TL-000871", "Torque wrench 40-200 Nm"})
           && Insert(conn, "ToolCalibration", 872, "StartDate, Period, PeriodType, EndDate", {day, 6, 2, day})
           && Insert(conn, "ToolEndStore", 873,
                     "MaterialID, DepartmentID, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, "
                     "BlockedQuantity, StoreDate, ChangeDate, MaterialIncomeID, WarehouseID, MovementType, UnitType, "
                     "PricePerUnit, BarcodeType, LotNumberType, StartDate, Period, PeriodType, ToolCalibrationID, "
                     "ProductionID, ToolStoreID",
                     {871, 870, "TL-000873", "TB-000873", "1", "1", "1", "0", day, day, 0, 1,
                      1,   1,   "185.5",     1,           1,   day, 6,   2,   872, 0,   0})
           // A test named as a laboratory names one, listed where a test is chosen by its name.
           && Insert(conn, "Test", 850, "Number, Name, TestType, ResultTestType, NormalBlockType",
                     {"TST-000850", "Tensile strength of the shank after heat treatment", 6, 1, 0})
           // Its one measured criterion and its sampling for lots up to 1,000;
           // the article asks for it at its incoming inspection.
           && Insert(conn, "Criteria", 865, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue",
                     {"CRT-000865", "Shank diameter", 1, "11.8", "12.2", "12"})
           && Insert(conn, "TestCriteria", 866, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow", {850, 865, 2, 1})
           && Insert(conn, "TestSamplingPlanStep", 867,
                     "TestID, OrderRow, LotSizeFrom, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber, "
                     "CumulativeSampleSize",
                     {850, 1, 1, 1000, 5, 0, 1, 5})
           && Insert(conn, "MaterialTest", 868, "MaterialID, MaterialType, TestID, OrderRow", {1, 1, 850, 1})
           // The inspection that blocked the article's stock, 4 of it in the isolator.
           && Insert(conn, "ArticleIncome", 854, "MaterialID, MaterialType, BlockText, BlockType, IncomeDate",
                     {1, 1, "Cracks on the shank", 2, day})
           && conn.execute(QStringLiteral("UPDATE BlockDepot SET MaterialIncomeID = 854 WHERE ObjectID = 1"));
}

// Every row of the walk: the straight rows first, then the records saved
// through their kinds' saves (which number after them).
inline QString FillForTheWalk(Db::Connection &conn)
{
    if (!SaveTesting::SeedRows(conn)) return QStringLiteral("the save tests' rows: ") + conn.lastError();
    if (!CardRows(conn)) return QStringLiteral("the cards' rows: ") + conn.lastError();
    // The save tests' short names, named as a user names them.
    const std::pair<const char *, const char *> names[] = {{"Article", "Hexagon head bolt M12 x 80, zinc plated"},
                                                           {"Product", "Centrifugal pump CP-40 with cast iron housing"},
                                                           {"Supplier", "Northern Steel Works and Foundry Ltd"},
                                                           {"Employee", "Annabelle Leeson-Whitmore"},
                                                           {"Warehouse", "Main warehouse, building C"},
                                                           {"Workplace", "Hydraulic press line 2"}};
    for (const auto &[table, name] : names)
        if (!conn.execute(QStringLiteral("UPDATE %1 SET Name = ?").arg(QString::fromLatin1(table)),
                          QVariantList{QString::fromUtf8(name)}))
            return QStringLiteral("the names: ") + conn.lastError();
    for (const auto &[code, values] : SaveTesting::KindSaves()) {
        QString id;
        if (!MivoForms::RecordSave(code).Save(1, values, id))
            return QStringLiteral("a record of kind %1 was not saved").arg(code);
    }
    // Every product, the saved ones too, is made by the pump's operation
    // plan, and every supplier and manufacturer is judged by the standard
    // evaluation.
    if (!conn.execute(QStringLiteral("UPDATE Product SET OperationPlanID = 862"))
        || !conn.execute(QStringLiteral("UPDATE Supplier SET SupplierEvaluationID = 808"))
        || !conn.execute(QStringLiteral("UPDATE Manufacturer SET SupplierEvaluationID = 808")))
        return QStringLiteral("the products' plan and the suppliers' evaluation: ") + conn.lastError();
    // The lot's barcode passed the assembly, booked as the lot operation
    // books it: its bolts may be given back.
    MivoLots::LotBooking assembly;
    assembly.number = QStringLiteral("BC-000831");
    assembly.barcodeType = MivoLots::BarcodeOfLot;
    assembly.count = Currency::fromInt(1);
    assembly.productId = QStringLiteral("1");
    assembly.operationId = QStringLiteral("860");
    assembly.planRowId = QStringLiteral("863");
    assembly.obligatory = QStringLiteral("False");
    assembly.price = QStringLiteral("12.5");
    assembly.workplaceId = QStringLiteral("1");
    assembly.stockRows = {{QStringLiteral("855"), 1}};
    assembly.needs = {{QStringLiteral("1"), 1, QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("A-1"),
                       QStringLiteral("Bolt")}};
    assembly.employees = {QStringLiteral("1")};
    if (const MivoLots::LotBookingResult booked = MivoLots::BookLotOperation(assembly, true); !booked.booked)
        return QStringLiteral("the lot's assembly was not booked: ")
               + (booked.refusals.empty() ? QString() : booked.refusals.front().key);
    return QString();
}

} // namespace SmokeTesting
