#pragma once
// Lots of products and sub-modules whose plans hold control operations with
// their tests, and the input of a control the wizard would hand to the save,
// written straight into the tables for the product control tests.

#include "lots/service/LotData_test.h"
#include "product_control/save/ProductControlSave.h"

#include <QString>

namespace ControlTesting {

using LotTesting::Open;
using LotTesting::Start;

class ControlData : public LotTesting::LotData {
public:
    // A test of a user-defined plan (lots of 1 to 1000 take 2 samples,
    // accepted with none defective, rejected with one) with one criterion;
    // with a preliminary step of 2 samples when the product was last
    // controlled 30 days ago or earlier.
    void test(int id, int criterion, bool preliminary = false)
    {
        insertRow("Test", id, Start, Open,
                  "Number, Name, TestType, CriteriaID, ResultTestType, NormalBlockType, PreliminaryStepCount, "
                  "PreliminaryStepPeriod, PreliminaryStepPeriodType, PreliminaryStepAcceptanceNumber, "
                  "PreliminaryStepRejectionNumber",
                  {QStringLiteral("T-%1").arg(id), QStringLiteral("Test %1").arg(id), 6, 0, 2, 0, preliminary ? 2 : 1,
                   preliminary ? 30 : 0, 1, 0, 1});
        insertRow("TestSamplingPlanStep", id * 10, Start, Open,
                  "TestID, OrderRow, LotSizeFrom, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber, "
                  "CumulativeSampleSize",
                  {id, 1, 1, 1000, 2, 0, 1, 2});
        insertRow("TestCriteria", id * 10, Start, Open, "TestID, CriteriaID, TestCriteriaBlockType, OrderRow",
                  {id, criterion, 2, 1});
    }
    // A control operation (type 2) with its test, employees and price.
    void control(int id, int testId, int employees = 0, const char *price = "0")
    {
        insertRow("Operation", id, Start, Open,
                  "Number, Name, OperationType, AddMaterials, EmployeeCount, Price, TestID, ExtraInfoID",
                  {QStringLiteral("OP-%1").arg(id), QStringLiteral("Control %1").arg(id), 2, false, employees, price,
                   testId, 0});
    }
    void workplace(int id)
    {
        insertRow("Workplace", id, Start, Open, "Number, Name",
                  {QStringLiteral("WP-%1").arg(id), QStringLiteral("Bench %1").arg(id)});
    }
    void employee(int id)
    {
        insertRow("Employee", id, Start, Open, "Number, Name",
                  {QStringLiteral("E-%1").arg(id), QStringLiteral("Inspector %1").arg(id)});
    }

    // Plan 1 (product 40): production 1, control 2 (test 5: length 10 to
    // 20, one employee, obligatory), production 3. Plan 2 (product 41)
    // holds control 2 as well. Lot L-1
    // of 10, lot L-2 with barcodes BC-1 and BC-2, lot L-3 of product 41,
    // a closed lot L-9, workplace 7, employees 5 and 6.
    void seed()
    {
        operation(1, 1, true);
        control(2, 5, 1, "4.5");
        operation(3, 1, true);
        test(5, 70);
        insertRow("Criteria", 70, Start, Open, "Number, Name, CriteriaType, ValueFrom, ValueTo, DefaultValue, ToolID",
                  {"C-70", "Length", 1, "10", "20", "15", 0});
        planRow(11, 1, 1, 1, false);
        planRow(12, 1, 2, 2, true);
        planRow(13, 1, 3, 3, false);
        planRow(21, 2, 2, 1, false);
        product(40, 1);
        product(41, 2);
        lot(1, "L-1", 40, 8, "10");
        lot(2, "L-2", 40, 8, "2");
        barcode(21, 2, "BC-1");
        barcode(22, 2, "BC-2");
        lot(3, "L-3", 41, 8, "4");
        lot(9, "L-9", 40, 8, "3", 4);
        workplace(7);
        employee(5);
        employee(6);
        passed(101, 1, 0, 1, 1);
        passed(102, 2, 0, 1, 2);
        passed(109, 9, 0, 1, 3);
    }

    // The control of lot L-1 with control 2 at workplace 7 as the wizard
    // hands it over: accepted, one employee, one extra-information row.
    static MivoProductControl::ProductControlInput lotInput()
    {
        MivoProductControl::ProductControlInput in;
        in.number = QStringLiteral("L-1");
        in.barcodeType = MivoLots::WholeLot;
        in.lotId = QStringLiteral("1");
        in.barcodeId = QStringLiteral("0");
        in.workplaceId = QStringLiteral("7");
        in.testId = QStringLiteral("5");
        in.operationId = QStringLiteral("2");
        in.planRowId = QStringLiteral("12");
        in.obligatory = QStringLiteral("True");
        in.price = QStringLiteral("4.5");
        in.quantity = QStringLiteral("10");
        in.total = QStringLiteral("10");
        in.materialType = 8;
        in.materialId = QStringLiteral("40");
        in.accepted = QStringLiteral("10");
        in.rejected = QStringLiteral("0");
        in.employees = {QStringLiteral("5")};
        in.extraInfo = {{"Colour", "8", "0", "81", "90", "3", "0", "0", "red"}};
        return in;
    }
    // The same for barcode BC-1 of lot L-2.
    static MivoProductControl::ProductControlInput barcodeInput()
    {
        MivoProductControl::ProductControlInput in = lotInput();
        in.number = QStringLiteral("BC-1");
        in.barcodeType = MivoLots::BarcodeOfLot;
        in.lotId = QStringLiteral("2");
        in.barcodeId = QStringLiteral("21");
        in.quantity = in.total = in.accepted = QStringLiteral("1");
        return in;
    }
};

} // namespace ControlTesting
