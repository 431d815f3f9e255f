// Saving a material card's supplier and test grids by difference, on both engines.

#include "fillers/ListSavers.h"

#include "common/Globals.h"
#include "common/RowChanges.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "ui/FlexGrid.h"
#include "testing/EngineTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using MivoCommon::TextArray;

class ListSaverTest : public Testing::EngineTest {
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        if (HasFatalFailure()) return;
        direct = install->connectMain();
        suppliers.SetCols(12);
        suppliers.SetRows(1);
        tests.SetCols(4);
        tests.SetRows(1);
    }

    // A stored link row of material 7 (type 1).
    void link(int id, int supplierId, const char *number)
    {
        ASSERT_TRUE(direct->execute(
            "INSERT INTO MaterialSupplier (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, MaterialID, MaterialType, "
            "SupplierID, SupplierNumber, SupplierLocked, SupplierFixed, TestID) "
            "VALUES (?, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 1, 7, 1, ?, ?, 2, ?, 0)",
            {id, supplierId, QString(number), false}))
            << direct->lastError().toStdString();
    }
    void testLink(int id, int testId, int order)
    {
        ASSERT_TRUE(direct->execute("INSERT INTO MaterialTest (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                    "MaterialID, MaterialType, TestID, OrderRow) "
                                    "VALUES (?, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 1, 7, 1, ?, ?)",
                                    {id, testId, order}))
            << direct->lastError().toStdString();
    }
    // A grid row: organisation, link row, lock, fixed, test, and the number in column 7.
    void supplierRow(const QString &organisation, const QString &linkId, const QString &lock, const QString &fixed,
                     const QString &number)
    {
        suppliers.AddItem("S\t" + organisation + "\t" + linkId + "\t" + lock + "\t" + fixed + "\t4\t\t" + number);
    }
    TextArray snapshotOf(const Platform::FlexGrid &grid, int key, int id)
    {
        struct Cells : MivoCommon::GridCells {
            const Platform::FlexGrid &g;
            explicit Cells(const Platform::FlexGrid &grid) : g(grid) {}
            int Rows() const override { return g.Rows(); }
            QString TextMatrix(int r, int c) const override { return g.TextMatrix(r, c); }
        } cells(grid);
        TextArray snapshot;
        EXPECT_TRUE(MivoCommon::GetFlexColumns(snapshot, cells, key, id, 0));
        return snapshot;
    }
    // Current rows of a table as "field=value" texts in ObjectID order.
    QStringList current(const QString &table, const QString &fields)
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query("SELECT " + fields + " FROM " + table
                                      + " WHERE ObjectEndDate = '9999-12-31 23:59:59' ORDER BY ObjectID",
                                  rs))
            << direct->lastError().toStdString();
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.value(c);
                cells << (v.typeId() == QMetaType::Bool ? (v.toBool() ? "1" : "0") : v.toString());
            }
            out << cells.join('|');
        }
        return out;
    }
    template <class Save>
    bool inAction(Save save)
    {
        EXPECT_TRUE(MivoDataBase::BeginDBAction(MivoDataBase::MainIndex, 1));
        const bool answer = save();
        EXPECT_TRUE(MivoDataBase::CommitDBAction(MivoDataBase::MainIndex, true));
        return answer;
    }

    std::unique_ptr<Db::Connection> direct;
    Platform::FlexGrid suppliers, tests;
};

TEST_P(ListSaverTest, NewCardInsertsEverySupplierRow)
{
    const TextArray empty = snapshotOf(suppliers, 1, 2);
    supplierRow("11", "", "1", "True", "N-11");
    supplierRow("12", "", "2", "False", "N-12");
    EXPECT_TRUE(inAction([&] { return MivoCommon::SaveMaterialOrganizations(suppliers, empty, "Supplier", "7", 1); }));
    EXPECT_EQ(current("MaterialSupplier", "MaterialID, SupplierID, MaterialType, Obligatory, SupplierNumber, "
                                          "SupplierLocked, SupplierFixed, TestID"),
              QStringList({"7|11|1|1|N-11|1|1|4", "7|12|1|1|N-12|2|0|4"}));
}

TEST_P(ListSaverTest, ExistingCardUpdatesKeptRowsDeletesRemovedAndInsertsChosenAgain)
{
    link(1, 11, "old-11");
    link(2, 12, "old-12");
    link(3, 13, "old-13");
    supplierRow("11", "1", "2", "False", "old-11");
    supplierRow("12", "2", "2", "False", "old-12");
    supplierRow("13", "3", "2", "False", "old-13");
    const TextArray snapshot = snapshotOf(suppliers, 1, 2);
    // Row 12 removed; 13 removed and chosen again (a new row); 11's number edited.
    suppliers.RemoveItem(3);
    suppliers.RemoveItem(2);
    suppliers.SetTextMatrix(1, 7, "new-11");
    supplierRow("13", "", "1", "True", "again-13");
    EXPECT_TRUE(
        inAction([&] { return MivoCommon::SaveMaterialOrganizations(suppliers, snapshot, "Supplier", "7", 1); }));
    EXPECT_EQ(current("MaterialSupplier", "ObjectID, SupplierID, SupplierNumber, SupplierLocked"),
              QStringList({"1|11|new-11|2", "4|13|again-13|1"}));
}

TEST_P(ListSaverTest, TestsKeepTheirScreenOrder)
{
    testLink(1, 21, 1);
    testLink(2, 22, 2);
    tests.AddItem("T-21\t21\t1");
    tests.AddItem("T-22\t22\t2");
    const TextArray snapshot = snapshotOf(tests, 2, 2);
    // 22 moved up, a new test at the top.
    tests.RemoveItem(2);
    tests.AddItem("T-22\t22\t2", 1);
    tests.AddItem("T-23\t23\t0", 1);
    EXPECT_TRUE(inAction([&] { return MivoCommon::SaveMaterialTests(tests, snapshot, "7", 1); }));
    EXPECT_EQ(current("MaterialTest", "ObjectID, TestID, OrderRow"), QStringList({"1|21|3", "2|22|2", "3|23|1"}));
}

TEST_P(ListSaverTest, FlagsAreMadeValidAndShownInTheControls)
{
    supplierRow("11", "", "", "", "N-11");
    supplierRow("12", "", "1", "True", "N-12");
    ASSERT_TRUE(MivoCommon::PrepareSupplierFlexFlags(suppliers));
    EXPECT_EQ(suppliers.TextMatrix(1, 3), "2");
    EXPECT_EQ(suppliers.TextMatrix(1, 4), "False");
    EXPECT_EQ(suppliers.TextMatrix(1, 9), "Not locked");
    EXPECT_EQ(suppliers.TextMatrix(2, 9), "Locked");
    EXPECT_NE(suppliers.TextMatrix(1, 8), suppliers.TextMatrix(2, 8));

    QLineEdit number;
    QComboBox lock;
    lock.addItem("Locked", 1);
    lock.addItem("Not locked", 2);
    QCheckBox fixed;
    suppliers.SetRow(2);
    ASSERT_TRUE(MivoCommon::ShowSupplierRowInfo(suppliers, &number, &lock, &fixed));
    EXPECT_EQ(number.text(), "N-12");
    EXPECT_EQ(lock.currentData().toInt(), 1);
    EXPECT_TRUE(fixed.isChecked());
    // A row without an organisation leaves the controls as they are.
    suppliers.SetTextMatrix(1, 1, "");
    suppliers.SetRow(1);
    ASSERT_TRUE(MivoCommon::ShowSupplierRowInfo(suppliers, &number, &lock, &fixed));
    EXPECT_EQ(number.text(), "N-12");
}

PELVARINE_BOTH_ENGINES(ListSaverTest);

} // namespace
