// Giving booked materials back on both engines: what a removal writes and
// where the quantity goes, the booked list net of earlier removals, and the
// removals that are refused and write nothing.

#include "lots/service/LotRemovalData_test.h"

#include "shell/records/Rights.h"

using namespace LotTesting;
using namespace MivoLots;

namespace {

class LotRemovalTest : public LotRemovalData {
protected:
    void SetUp() override
    {
        LotRemovalData::SetUp();
        if (HasFatalFailure()) return;
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
        removalData();
        booking = bookFive();
        again();
    }
    void TearDown() override
    {
        MivoForms::SetCommandRightCheck({});
        LotRemovalData::TearDown();
    }
    QStringList booked()
    {
        std::vector<BookedMaterial> groups;
        EXPECT_TRUE(ReadBookedMaterials("1", groups));
        QStringList out;
        for (const BookedMaterial &g : groups)
            out << QStringList({g.productionId, g.materialId, QString::number(g.materialType), g.operationId, g.number,
                                g.operationNumber, g.quantity})
                       .join(u'|');
        return out;
    }
    QStringList production() { return rows("SELECT RestQuantity" + current("ArticleProduction")); }
    QString booking;
};

TEST_P(LotRemovalTest, TwoOfFiveGoBackToTheWorkplace)
{
    EXPECT_EQ(booked(), QStringList({"1|11|1|1|A-11|OP-1|5"}));
    EXPECT_EQ(production(), QStringList({"5"}));
    const LotRemovalResult result = RemoveLotMaterials(removal("2"));
    ASSERT_TRUE(result.removed);
    EXPECT_TRUE(presenter->boxes.empty());
    const QString k = result.operationKey;
    // The correcting operation is the lot's last, with the lot's rest.
    EXPECT_EQ(rows("SELECT ProductLotID, ProductLotBarcodeID, OperationPlanRowID, OperationID, WorkplaceID, "
                   "OperationType, TotalQuantity, BarcodeType, OrderRow"
                   + current("ProductLotOperation") + " AND ObjectID = " + k),
              QStringList({"1|0|15|5|7|1|10|2|2"}));
    // A negative copy of the booked row on it, still naming the booking's operation.
    EXPECT_EQ(rows("SELECT MaterialProductionID, MaterialID, MaterialType, OperationID, BarCode, LotNumber, "
                   "MaterialIncomeID, WarehouseID, TotalQuantity, RestQuantity, Quantity"
                   + current("ProductLotMaterial") + " AND ProductLotOperationID = " + k),
              QStringList({"1|11|1|1|SB-1|SL-1|51|9|5|-2|-2"}));
    EXPECT_EQ(rows("SELECT EmployeeID" + current("ProductLotEmployee") + " AND ProductLotOperationID = " + k),
              QStringList({"5"}));
    // What left the lot is back in production at the workplace.
    EXPECT_EQ(production(), QStringList({"7"}));
    EXPECT_EQ(booked(), QStringList({"1|11|1|1|A-11|OP-1|3"}));
    // The lot goes on from the correcting operation.
    MivoQuality::LotInfo info;
    EXPECT_EQ(MivoQuality::GetLotNextOperation("L-1", WholeLot, info, MivoQuality::AnyOperation, false),
              QStringList({"5", "2"}));

    // A second removal gives back the rest: it copies the first negative row
    // and carries the net booked quantity before it.
    again();
    const LotRemovalResult second = RemoveLotMaterials(removal("3"));
    ASSERT_TRUE(second.removed);
    EXPECT_EQ(rows("SELECT MaterialProductionID, OperationID, BarCode, TotalQuantity, RestQuantity, Quantity"
                   + current("ProductLotMaterial") + " AND ProductLotOperationID = " + second.operationKey),
              QStringList({"1|1|SB-1|3|-3|-3"}));
    EXPECT_EQ(booked(), QStringList({"1|11|1|1|A-11|OP-1|0"}));
    EXPECT_EQ(production(), QStringList({"10"}));
}

// Refused removals write nothing: no operation, no material row, no stock.
TEST_P(LotRemovalTest, RefusedRemovalsWriteNothing)
{
    const struct {
        const char *name;
        std::function<LotRemoval()> make;
        LotRefusal refusal;
    } cases[] = {
        {"more than booked", [] { return removal("5.5"); }, {"WrongQuantityFor", "\"A-11   Bolt\""}},
        {"below 0", [] { return removal("-1"); }, {"WrongQuantityFor", "\"A-11   Bolt\""}},
        {"no number", [] { return removal("x"); }, {"WrongQuantityFor", "\"A-11   Bolt\""}},
        {"nothing given back", [] { return removal("0"); }, {"NoChanges", ""}},
        {"an operation that adds materials",
         [] {
             LotRemoval r = removal("1");
             r.operationId = "2";
             r.planRowId = "12";
             return r;
         },
         {"NotSuitableOperationForLotNumber", ""}},
        {"another lot's key",
         [] {
             LotRemoval r = removal("1");
             r.lotId = "2";
             return r;
         },
         {"WrongLotNumber", ""}},
        {"a barcode that is no barcode of the lot",
         [] {
             LotRemoval r = removal("1");
             r.barcodeType = BarcodeOfLot;
             return r;
         },
         {"WrongBarcode", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        presenter->boxes.clear();
        const LotRemovalResult result = RemoveLotMaterials(c.make());
        EXPECT_FALSE(result.removed);
        ASSERT_EQ(result.refusals.size(), 1u);
        EXPECT_EQ(result.refusals[0], c.refusal);
        EXPECT_EQ(presenter->boxes.size(), 1u);
        EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotOperation")), QStringList({"1"}));
        EXPECT_EQ(rows("SELECT COUNT(*)" + current("ProductLotMaterial")), QStringList({"1"}));
        EXPECT_EQ(production(), QStringList({"5"}));
    }
}

// A removal prepared from a list read before another removal committed is
// checked against what is booked now.
TEST_P(LotRemovalTest, StaleListIsCheckedAgainstWhatIsBookedNow)
{
    const LotRemoval stale = removal("4");
    ASSERT_TRUE(RemoveLotMaterials(removal("2")).removed);
    again();
    const LotRemovalResult result = RemoveLotMaterials(stale, true);
    EXPECT_FALSE(result.removed);
    ASSERT_EQ(result.refusals.size(), 1u);
    EXPECT_EQ(result.refusals[0].key, "WrongQuantityFor");
    EXPECT_EQ(booked(), QStringList({"1|11|1|1|A-11|OP-1|3"}));
    EXPECT_EQ(production(), QStringList({"7"}));
}

} // namespace

PELVARINE_BOTH_ENGINES(LotRemovalTest);
