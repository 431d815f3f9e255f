#pragma once
// A lot with booked materials to give back: product 40 passes operation 1
// (adds materials), then 5 (adds none; a correction is booked with it) in
// two rows of the plan, so that it may follow itself, then the obligatory
// 2. Lot L-1 of ten pieces passed operation 1 at
// workplace 7 with employee E-5 and the extra information "Colour", and
// took 0.5 a piece of article A-11 from production row 1 (10 there, 5
// left).

#include "lots/service/LotBooking.h"
#include "lots/service/LotData_test.h"
#include "lots/service/LotRemoval.h"

namespace LotTesting {

class LotRemovalData : public LotData {
public:
    void removalData()
    {
        operation(1, 1, true);
        operation(5, 1, false, 1);
        operation(2, 1, true);
        planRow(11, 1, 1, 1, false);
        planRow(15, 1, 5, 2, false);
        planRow(16, 1, 5, 3, false);
        planRow(12, 1, 2, 4, true);
        product(40, 1);
        insertRow("Workplace", 7, Start, Open, "Number, Name", {"WP-7", "Assembly"});
        insertRow("Employee", 5, Start, Open, "Number, Name", {"E-5", "Ann"});
        insertRow("Condition", 90, Start, Open, "Name", {"Colour"});
        insertRow("Article", 11, Start, Open, "Number, Name, ExactQuantity", {"A-11", "Bolt", false});
        insertRow("OperationMaterial", 1, Start, Open, "OperationID, MaterialID, MaterialType, Quantity, UnitType",
                  {1, 11, 1, "0.5", 1});
        insertRow("ArticleProduction", 1, Start, Open,
                  "MaterialID, WorkplaceID, WarehouseID, MaterialIncomeID, UnitType, LotNumber, BarCode, "
                  "TotalQuantity, RestQuantity, Quantity, StoreDate, ProductID",
                  {11, 7, 9, 51, 1, "SL-1", "SB-1", 10, 10, 10, Start, 40});
        lot(1, "L-1", 40, 8, "10");
    }
    // Operation 1 on L-1: 5 of A-11 booked.
    QString bookFive()
    {
        MivoLots::LotBooking b;
        b.number = "L-1";
        b.count = Currency::fromInt(10);
        b.productId = "40";
        b.operationId = "1";
        b.planRowId = "11";
        b.workplaceId = "7";
        b.stockRows = {{"1", 1}};
        b.needs = {{"11", 1, "0.5", "1", "A-11", "Bolt"}};
        b.employees = {"5"};
        b.extraInfo = {{"Colour", "8", "0", "81", "90", "3", "0", "0", "red"}};
        const MivoLots::LotBookingResult booked = MivoLots::BookLotOperation(b, true);
        EXPECT_TRUE(booked.booked);
        return booked.operationKey;
    }
    // A removal with operation 5 at workplace 7 giving back the quantity
    // from every booked group of L-1, as read now.
    static MivoLots::LotRemoval removal(const QString &quantity)
    {
        MivoLots::LotRemoval r;
        r.number = "L-1";
        r.lotId = "1";
        r.operationId = "5";
        r.planRowId = "15";
        r.obligatory = "False";
        r.price = "0";
        r.workplaceId = "7";
        r.employees = {"5"};
        std::vector<MivoLots::BookedMaterial> groups;
        EXPECT_TRUE(MivoLots::ReadBookedMaterials("1", groups));
        for (const MivoLots::BookedMaterial &g : groups) r.giveBack.push_back({g, quantity});
        return r;
    }
};

} // namespace LotTesting
