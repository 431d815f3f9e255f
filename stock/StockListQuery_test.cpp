// The queries of the stock list and report read as of now on both engines:
// which rows each kind lists with and without "Out", the parent table by
// kind and product type, the typed filters as patterns, and the report's
// sums per material and parent.

#include "stock/StockListQuery.h"

#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "stock/service/StockTestData_test.h"

#include <gtest/gtest.h>

namespace {

using namespace MivoStock;
using StockTesting::From;
using StockTesting::Open;

// Runs each built query against the database and compares one column at a time as text. The column
// numbers in the tests are positions in the SELECT, so they also pin the column order the grid
// relies on.
class StockQueries : public StockTesting::StockData {
protected:
    // Column c of every row the query answers, in its order.
    QStringList read(const MivoForms::ListQuery &query, int c)
    {
        Db::Recordset rs;
        // A failed statement is reported together with its SQL, so a syntax error cannot pass for
        // an empty result.
        EXPECT_TRUE(MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, query.tables, query.sql,
                                               MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs, query.params))
            << query.sql.toStdString();
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString text = MivoDataBase::GetFieldValue(rs.field(c), QString());
            // Numbers go through Currency so that the expected text does not depend on how many
            // decimals an engine returns; text such as "B-1" does not parse and stays as it is.
            Currency q;
            out << (Currency::parse(text, q) ? q.toString() : text);
        }
        return out;
    }
    QStringList list(const StockFilter &f, int column = 26) { return read(BuildStockQuery(f, QString()), column); }
};

TEST_P(StockQueries, RowsByKindFilterAndOut)
{
    // The last numbers of stockRow are the total, the free and, where given, the blocked quantity.
    // Row 2 has a total of 10 with 0 free and 3 blocked.
    masterRows();
    stockRow(1, 1, 1, "L-1", "B-1", "20", "20");
    stockRow(2, 1, 2, "L-2", "B-2", "10", "0", "3"); // only blocked: still stock
    stockRow(3, 2, 1, "L-3", "B-3", "7", "0");       // used up
    stockRow(4, 1, 1, "L-4", "X-4", "5", "5");
    // This row carries product type 10, so it must stay out of the lists for the default type 8.
    insertRow("ArticleEndStore", 5, From, Open, StockTesting::ArticleStockColumns,
              {1, 1, "L-5", "B-5", "4", "4", "4", "0", From, From, 0, 1, 2, 1, "1", 1, 1, From, 10, 0, 0});
    // Its validity ended in 2021, so it must not turn up in any list below, although its free
    // quantity is 9.
    insertRow("ArticleEndStore", 6, From, "2021-01-01 00:00:00", StockTesting::ArticleStockColumns,
              StockTesting::ArticleStockValues(1, 1, "L-6", "B-6", "9", "9", "0")); // closed version
    insertRow("Department", 1, From, Open, "Number, Name", {"D-1", "Tool room"});
    insertRow("Tool", 1, From, Open, "Number, Name", {"T-1", "Caliper"});
    insertRow("ToolEndStore", 1, From, Open,
              "MaterialID, DepartmentID, LotNumber, BarCode, Quantity, TotalQuantity, RestQuantity, BlockedQuantity, "
              "StoreDate, ChangeDate, MaterialIncomeID, WarehouseID, MovementType, UnitType, PricePerUnit, "
              "BarcodeType, LotNumberType, StartDate, Period, PeriodType, ToolCalibrationID, ProductionID, ToolStoreID",
              {1, 1, "TL-1", "TB-1", "1", "1", "1", "0", From, From, 0, 1, 1, 1, "80", 1, 1, From, 6, 2, 44, 0, 0});

    StockFilter f;
    f.materialType = 1;
    EXPECT_EQ(list(f), QStringList({"B-1", "B-2", "X-4"}));
    // Row 2 also has nothing free, but its 3 blocked pieces keep it out of this result; only row 3
    // has 0 in both.
    f.out = true;
    EXPECT_EQ(list(f), QStringList({"B-3"}));
    f.out = false;
    // The product type changes both the condition on the stock rows and the table the parent is
    // read from; the two checks below cover one each.
    f.productType = 10;
    EXPECT_EQ(list(f), QStringList({"B-5"}));
    EXPECT_EQ(list(f, 20), QStringList({"S-1"})) << "the parent from the sub-modules";
    f.productType = 8;
    // The pattern drops "X-4" and keeps both barcodes starting with "B-".
    f.barCode = QStringLiteral("B-%");
    EXPECT_EQ(list(f), QStringList({"B-1", "B-2"}));
    f.barCode = QStringLiteral("L'1");
    EXPECT_EQ(list(f), QStringList()) << "a quote is text, not SQL";
    f.barCode.clear();
    f.warehouseId = QStringLiteral("2");
    EXPECT_EQ(list(f), QStringList({"B-2"}));
    f.warehouseId = QStringLiteral("2 OR 1=1");
    EXPECT_EQ(list(f), QStringList()) << "a key is a whole number or nothing";
    f.warehouseId.clear();
    // With a key the list narrows to that one stock row; column 1 is the row's own ObjectID.
    EXPECT_EQ(read(BuildStockQuery(f, QStringLiteral("4")), 1), QStringList({"4"}));

    StockFilter tools;
    tools.materialType = 11;
    // Columns 21, 16 and 12 are the parent's name, the calibration key and the period. The last
    // two lie in or right after the columns that GetMaterialSqlColumns adds, so a wrong number of
    // columns there would show up here.
    EXPECT_EQ(list(tools, 21), QStringList({"Tool room"}));
    EXPECT_EQ(list(tools, 16), QStringList({"44"})) << "tools pass their calibration";
    EXPECT_EQ(list(tools, 12), QStringList({"6"}));
    StockFilter none;
    // Kind 12 has no stock tables, so the builder returns an empty query and the database is not
    // asked.
    none.materialType = 12;
    EXPECT_TRUE(BuildStockQuery(none, QString()).isEmpty());
}

TEST_P(StockQueries, ReportSumsPerMaterialAndParent)
{
    masterRows();
    stockRow(1, 1, 1, "L-1", "B-1", "20", "12");
    stockRow(2, 1, 2, "L-2", "B-2", "10", "10");
    // With 0 free this row adds nothing to the free sum of 12 + 10 = 22. Its blocked 2 do not
    // count there either.
    stockRow(3, 1, 1, "L-3", "B-3", "7", "0", "2"); // no free quantity, part blocked
    stockRow(4, 2, 1, "L-4", "B-4", "6", "0");
    StockFilter f;
    f.materialType = 1;
    MivoForms::ListQuery query = BuildStockReportQuery(f);
    EXPECT_EQ(read(query, 0), QStringList({"A-1"}));
    EXPECT_EQ(read(query, 10), QStringList({"22"}));
    EXPECT_EQ(read(query, 8), QStringList({"W-2"})) << "the larger warehouse of the group";
    // Only rows 1 and 3 lie in warehouse 1, and row 3 has nothing free, which leaves 12.
    f.warehouseId = QStringLiteral("1");
    query = BuildStockReportQuery(f);
    EXPECT_EQ(read(query, 10), QStringList({"12"}));
    f.warehouseId.clear();
    // Now rows 3 and 4 count with their totals, 7 for A-1 and 6 for A-2; the blocked part of row 3
    // does not hold it back as it would in the list.
    f.out = true;
    query = BuildStockReportQuery(f);
    EXPECT_EQ(read(query, 0), QStringList({"A-1", "A-2"}));
    EXPECT_EQ(read(query, 10), QStringList({"7", "6"}));
}

// TEST_P bodies run only for parameters the suite is instantiated with, so the suite needs this
// line to run at all.
PELVARINE_BOTH_ENGINES(StockQueries);

} // namespace
