// The open depot row of an invoice and material and the quantity still to
// inspect: the first test takes what it has not inspected yet, a later test
// what the test above it accepted less what it inspected itself.

#include "incoming/IncomeDepot.h"

#include "testing/TableFixture.h"

#include <gtest/gtest.h>

namespace {

using MivoIncoming::ReadDepotQuantity;
const char *const From = "2000-01-01 00:00:00";
const char *const Open = "9999-12-31 23:59:59";

class IncomeDepot : public Testing::TableTest {
protected:
    void Data()
    {
        insertRow("Invoice", 200, From, Open, "Number, InvoiceStatus", {"INV-1", 0});
        insertRow("InvoiceRow", 210, From, Open, "InvoiceID, MaterialID, MaterialType, Quantity", {200, 100, 1, "80"});
        // Of 80 delivered, 30 already passed the first test.
        insertRow("Depot", 220, From, Open,
                  "InvoiceRowID, MaterialID, MaterialType, TotalQuantity, RestQuantity, TestQuantity, PricePerUnit,"
                  " UnitType",
                  {210, 100, 1, "80", "80", "50", "1.25", 3});
    }
    void Income(int id, int test, const char *quantity, int blockType, int status)
    {
        insertRow("ArticleIncome", id, From, Open,
                  "InvoiceID, MaterialID, MaterialType, DepotID, TestID, Quantity, BlockType, IncomeStatus",
                  {200, 100, 1, 220, test, quantity, blockType, status});
    }
};

TEST_P(IncomeDepot, FirstAndSecondTest)
{
    Data();
    // The first test (or no list): what the first test has not inspected yet.
    for (int row : {0, 1}) {
        const auto depot = ReadDepotQuantity(1, "200", "100", row, QString(), "7", true);
        EXPECT_TRUE(depot.found);
        EXPECT_EQ(depot.depotId, "220");
        EXPECT_EQ(depot.invoiceRowId, "210");
        EXPECT_EQ(depot.totalQuantity, "80");
        EXPECT_EQ(depot.restQuantity, "80");
        EXPECT_EQ(depot.testQuantity, "50");
        EXPECT_EQ(depot.pricePerUnit, "1.25");
        EXPECT_EQ(depot.unitType, "3");
        EXPECT_EQ(depot.quantity, "50") << row;
    }
    // The second test: accepted by the first (blocked and cancelled incomes
    // left out) less what the second inspected (a cancelled one not counted).
    Income(1, 7, "20", 0, 1);
    Income(2, 7, "10", 0, 1);
    Income(3, 7, "5", 7, 1);
    Income(4, 7, "4", 0, 3);
    Income(5, 8, "12", 7, 1);
    Income(6, 8, "6", 0, 3);
    EXPECT_EQ(ReadDepotQuantity(1, "200", "100", 2, "7", "8", true).quantity, "18");
    // More inspected than the test above accepted: a rest below zero, which
    // the quantity check of the step refuses.
    EXPECT_EQ(ReadDepotQuantity(1, "200", "100", 2, "9", "8", true).quantity, "-12");
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_P(IncomeDepot, NoOpenRow)
{
    Data();
    direct->execute("UPDATE Depot SET RestQuantity = 0 WHERE ObjectID = 220");
    const auto depot = ReadDepotQuantity(1, "200", "100", 1, QString(), "7", true);
    EXPECT_FALSE(depot.found);
    EXPECT_EQ(depot.depotId, "0");
    EXPECT_EQ(depot.quantity, "0");
    ASSERT_EQ(presenter->boxes.size(), 1u) << "NotFoundDepot";
    // Another material of the invoice, silently.
    EXPECT_FALSE(ReadDepotQuantity(1, "200", "101", 1, QString(), "7", false).found);
    EXPECT_EQ(presenter->boxes.size(), 1u);
}

PELVARINE_BOTH_ENGINES(IncomeDepot);

} // namespace
