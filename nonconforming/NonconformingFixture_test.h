#pragma once
// The fixture of the nonconforming tests: the shell, the reference data and
// the nonconforming forms registered, every right granted unless a test
// takes one away, and blocked stock of an article and of a machine written
// straight into the tables as the incoming inspection writes it:
//   BlockDepot 1: article A-1 Bolt under product P-1, rest 10 of 10, blocked by the user
//   BlockDepot 2: article A-1 Bolt under product P-1, rest 5 of 8
//   BlockDepot 3: machine M-1 Lathe under department D-1, rest 2 of 2

#include "core/Currency.h"
#include "core/Values.h"
#include "database/FieldText.h"
#include "nonconforming/NonconformingForms.h"
#include "testing/SubsystemFormFixture_test.h"
#include "ui/FlexGrid.h"

namespace NonconformingTesting {

constexpr const char *From = "2000-01-01 00:00:00";
constexpr const char *Open = "9999-12-31 23:59:59";

class NonconformingTest : public Testing::SubsystemFormTest {
protected:
    void registerForms() override { MivoNonconforming::RegisterNonconformingForms(); }
    void SetUp() override
    {
        SubsystemFormTest::SetUp();
        if (HasFatalFailure()) return;
        insertRow("Article", 1, From, Open, "Number, Name", {"A-1", "Bolt"});
        insertRow("Product", 1, From, Open, "Number, Name", {"P-1", "Pump"});
        insertRow("Machine", 1, From, Open, "Number, Name", {"M-1", "Lathe"});
        insertRow("Department", 1, From, Open, "Number, Name", {"D-1", "Workshop"});
        insertRow("ArticleIncome", 1, From, Open, "MaterialID, MaterialType, BlockText, BlockType",
                  {1, 1, "Cracks", 2});
        insertRow("MachineIncome", 1, From, Open, "MaterialID, MaterialType, BlockText, BlockType", {1, 5, "Noise", 2});
        blockDepot(1, 1, 1, 1, "10", "10", "L-1", "B-1");
        blockDepot(2, 1, 1, 1, "8", "5", "L-2", "B-2");
        blockDepot(3, 5, 1, 1, "2", "2", "L-3", "");
    }
    void blockDepot(int id, int type, int material, int parent, const char *total, const char *rest, const char *lot,
                    const char *barCode)
    {
        insertRow("BlockDepot", id, From, Open,
                  "MaterialID, MaterialType, MaterialIncomeID, ParentID, ParentType, UnitType, BlockType, "
                  "PricePerUnit, LotNumber, BarCode, TotalQuantity, RestQuantity, Quantity, StoreDate",
                  {material, type, 1, parent, type == 1 ? 8 : 0, 1, 2, "1.5", lot, barCode, total, rest, total, From});
    }
    void isolatorRow(int id, int blockDepot, const char *total, const char *rest)
    {
        insertRow("Isolator", id, From, Open,
                  "BlockDepotID, StoreDate, Quantity, RestQuantity, TotalQuantity, Remark, BlockText, DecisionID",
                  {blockDepot, From, total, rest, total, "kept apart", "Cracks", 0});
    }
    // The current value of a column of a row (quantities as fixed point).
    QString current(const QString &table, int id, const QString &column)
    {
        const QStringList found = rows(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                                       + QStringLiteral(" WHERE ObjectID = ") + QString::number(id)
                                       + QStringLiteral(" AND ObjectEndDate = '") + Open + u'\'');
        if (found.size() != 1) return QStringLiteral("<none>");
        // The stored number as the program reads it (the field's text is in
        // the running locale's form), written canonically.
        Currency c;
        return MivoCommon::ProgramCurrency(found[0], c) ? c.toString() : found[0];
    }
    // The current Isolator rows: block row, quantity, rest, total, decision, remark, block text, comment.
    QStringList isolator()
    {
        return fixedRows(QStringLiteral("SELECT BlockDepotID, Quantity, RestQuantity, TotalQuantity, DecisionID, "
                                        "Remark, BlockText, Comment FROM Isolator WHERE ObjectEndDate = '")
                         + Open + QStringLiteral("' ORDER BY ObjectID"));
    }
    static Platform::FlexGrid *grid(QWidget *form, const char *name)
    {
        return form->findChild<Platform::FlexGrid *>(name);
    }
    // The texts of a grid column below its header.
    static QStringList column(Platform::FlexGrid *g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) out << g->TextMatrix(r, c);
        return out;
    }
};

} // namespace NonconformingTesting
