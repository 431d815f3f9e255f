/*
 * Checks the SELECT texts built per material type, then runs their union on a database. The text
 * tests fill a small template structure and compare the result literally, so spacing, parentheses
 * and join order all count. They also check the table list, which a successful build may extend
 * and a refused one must leave alone. The database test installs the builder, inserts blocked rows
 * of two kinds and reads the merged list back.
 */
#include "material_data/MaterialQueries.h"

#include "database/AsOf.h"
#include "common/Globals.h"
#include "testing/TableFixture.h"

#include <gtest/gtest.h>

using namespace MivoDataBase;
using MivoCommon::TextList;

namespace {

// A template as the callers build it.
struct Template {
    TextList fields, joins, conditions;
    // Handed over by pointer, so a table appended by the builder shows up here after the call.
    QStringList tables;
    QString keyColumn, keyValue;
    // Selects the form of the FROM clause; it is set by hand and need not equal the length of
    // tables.
    int count = 1;

    // Each call works on this object's own lists, so a second call starts with whatever tables the
    // first one appended.
    QString For(int type)
    {
        MaterialSqlRequest r{&fields, &tables, &joins, &conditions, type, &keyColumn, keyValue, count};
        return GetMaterialSQL(r);
    }
};

// The blocked-material list: an extra per-kind table and the parent joined in.
Template Blocked()
{
    Template t;
    // These items land in slots 1 to 6, which leaves slot 0 free for the suffix. They cover the
    // ways to name a column: placeholder, plain text, ".Column" and ".Suffix.Column".
    t.fields = TextList::fromItems({"###MaterialTableName###.Number", "BlockDepot.ObjectID",
                                    "###MaterialIncomeTableName###.BlockText", ".Name AS MaterialName",
                                    ".Income.IncomeDate", "###ParentTableName###.Number AS ParentNumber"});
    // With this suffix an article reads its extra columns from ArticleIncome.
    t.fields[0] = "Income";
    t.tables = {"BlockDepot"};
    // The first condition names the parent placeholder and so brings in the parent table; the
    // second starts with a dot because the builder puts the extra table's name before it.
    t.joins = TextList::fromItems(
        {"BlockDepot.ParentID = ###ParentTableName###.ObjectID", ".ObjectID = BlockDepot.MaterialIncomeID"});
    t.conditions = TextList::fromItems({"BlockDepot.RestQuantity > 0"});
    // Two joins follow the base, the parent and the income table, although only BlockDepot is
    // listed.
    t.count = 2;
    return t;
}

} // namespace

TEST(MaterialQueries, PlaceholdersOfEveryKind)
{
    // The bars keep empty replacements visible: a type with no tables at all still gives its
    // number between them.
    const QString text = "###MaterialTableName###|###MaterialIncomeTableName###|###MaterialProductionTableName###|"
                         "###MaterialType###|###ParentTableName###|###ParentIDName###|###ParentType###";
    struct Case {
        int type;
        const char *expanded;
    };
    const Case cases[] = {
        {1, "Article|ArticleIncome|ArticleProduction|1|Product|ProductID|8"},
        {3, "Consumable|ConsumableIncome|ConsumableProduction|3|Product|ProductID|8"},
        {4, "PackingMaterial|PackingMaterialIncome|PackingMaterialProduction|4|Product|ProductID|8"},
        {5, "Machine|MachineIncome|MachineProduction|5|Department|DepartmentID|0"},
        // The descriptor gives a spare part, whose parent is a machine, the parent type 0.
        {6, "MachineSparePart|MachineSparePartIncome|MachineSparePartProduction|6|Machine|MachineID|0"},
        {8, "Product|||8|||"},
        {9, "Product|ProductLotControl||9|||"},
        {10, "SubModule||SubModuleProduction|10|Product|ProductID|8"},
        {11, "Tool|ToolIncome|ToolProduction|11|Department|DepartmentID|0"},
        {12, "OtherMaterial||OtherMaterialProduction|12|||0"},
        {2, "|||2|||"},
        {7, "|||7|||"},
    };
    for (const Case &c : cases) {
        // Starts with a leftover value to prove that the call clears it for types without a parent
        // table.
        QString parent = "stale";
        EXPECT_EQ(ReplaceMaterialPlaceholders(c.type, text, parent), c.expanded) << c.type;
        // Section 4, counted from 0, is the place of the parent table in the text, so the table
        // handed back must equal the one written.
        EXPECT_EQ(parent, QString(c.expanded).section('|', 4, 4)) << c.type;
        // A text without the parent placeholder hands back no parent table.
        ReplaceMaterialPlaceholders(c.type, "###MaterialTableName###.Number", parent);
        EXPECT_EQ(parent, "") << c.type;
    }
    // Every occurrence, and the match is case-sensitive.
    QString parent;
    EXPECT_EQ(ReplaceMaterialPlaceholders(1, "###MaterialType### ###MaterialType### ###materialtype###", parent),
              "1 1 ###materialtype###");
}

TEST(MaterialQueries, BlockedListOfEveryKind)
{
    Template t = Blocked();
    EXPECT_EQ(t.For(1),
              "SELECT Article.Number, BlockDepot.ObjectID, ArticleIncome.BlockText, Article.Name AS MaterialName, "
              "ArticleIncome.IncomeDate, Product.Number AS ParentNumber FROM ((BlockDepot INNER JOIN Article ON "
              "Article.ObjectID = BlockDepot.MaterialID) INNER JOIN Product ON BlockDepot.ParentID = Product.ObjectID) "
              "INNER JOIN ArticleIncome ON ArticleIncome.ObjectID = BlockDepot.MaterialIncomeID WHERE "
              "BlockDepot.MaterialType = 1 AND BlockDepot.RestQuantity > 0");
    // The placeholder's parent table, Product, is joined but not added to the list; only the
    // income table is.
    EXPECT_EQ(t.tables, (QStringList{"BlockDepot", "ArticleIncome"}));
    // Only the kinds with an income table give a text; their extra table is
    // appended to the table list.
    for (int type : {3, 4, 5, 6, 11}) {
        // A fresh template for each type, since a shared one would carry the income tables of the
        // types before it and the size check below would fail.
        Template k = Blocked();
        const QString sql = k.For(type);
        EXPECT_FALSE(sql.isEmpty()) << type;
        EXPECT_TRUE(sql.endsWith("WHERE BlockDepot.MaterialType = " + QString::number(type)
                                 + " AND BlockDepot.RestQuantity > 0"))
            << sql.toStdString();
        EXPECT_EQ(k.tables.size(), 2) << type;
    }
    // Types 2 and 7 have no material table, and 8, 10 and 12 have no income table for the suffix.
    // Both cases return before anything is appended.
    for (int type : {2, 7, 8, 10, 12}) {
        Template k = Blocked();
        EXPECT_EQ(k.For(type), "") << type;
        EXPECT_EQ(k.tables, QStringList{"BlockDepot"}) << type;
    }
    // A kind without a parent table joins the listed table at the join's place.
    Template isolator = Blocked();
    // With three tables the listed Isolator takes the first join, the parent the second and the
    // income table the last. For type 5 the parent is Department.
    isolator.tables = {"BlockDepot", "Isolator"};
    isolator.joins = TextList::fromItems({"Isolator.BlockDepotID = BlockDepot.ObjectID",
                                          "BlockDepot.ParentID = ###ParentTableName###.ObjectID",
                                          ".ObjectID = BlockDepot.MaterialIncomeID"});
    isolator.count = 3;
    EXPECT_TRUE(isolator.For(5).contains(
        "FROM (((BlockDepot INNER JOIN Machine ON Machine.ObjectID = BlockDepot.MaterialID) INNER JOIN Isolator ON "
        "Isolator.BlockDepotID = BlockDepot.ObjectID) INNER JOIN Department ON BlockDepot.ParentID = "
        "Department.ObjectID) INNER JOIN MachineIncome ON MachineIncome.ObjectID = BlockDepot.MaterialIncomeID WHERE"));
}

TEST(MaterialQueries, FormsByTableCount)
{
    // Count stays 1 and there are no joins, conditions or suffix, so only the base join, the type
    // filter and the key remain.
    Template plain;
    plain.fields = TextList::fromItems({".Number", "InvoiceRow.Quantity"});
    plain.tables = {"InvoiceRow"};
    plain.keyColumn = "InvoiceID";
    plain.keyValue = "42";
    EXPECT_EQ(plain.For(3), "SELECT Consumable.Number, InvoiceRow.Quantity FROM InvoiceRow INNER JOIN Consumable ON "
                            "Consumable.ObjectID = InvoiceRow.MaterialID WHERE InvoiceRow.MaterialType = 3 AND "
                            "InvoiceRow.InvoiceID = 42");
    // The key goes in as a number only; an empty key adds nothing.
    plain.keyValue = "1 OR 1=1";
    // The text is not a number, so the key becomes 0 and none of its words reach the statement.
    EXPECT_TRUE(plain.For(3).endsWith("InvoiceRow.InvoiceID = 0"));
    plain.keyValue = "";
    EXPECT_TRUE(plain.For(3).endsWith("InvoiceRow.MaterialType = 3"));

    Template two;
    // Without a suffix no extra table is joined, so the list checked below keeps its two entries.
    two.fields = TextList::fromItems({".Number"});
    two.tables = {"A", "B"};
    two.joins = TextList::fromItems({"B.AID = A.ObjectID"});
    two.count = 2;
    EXPECT_EQ(two.For(11), "SELECT Tool.Number FROM (A INNER JOIN Tool ON Tool.ObjectID = A.MaterialID) INNER JOIN B "
                           "ON B.AID = A.ObjectID WHERE A.MaterialType = 11");
    EXPECT_EQ(two.tables, (QStringList{"A", "B"}));

    Template three;
    three.fields = TextList::fromItems({".Number"});
    // Article is listed as an ordinary third table, which collides with the base join for type 1
    // but not for type 3.
    three.tables = {"A", "B", "Article"};
    three.joins = TextList::fromItems({"B.AID = A.ObjectID", "Article.ObjectID = B.ArticleID"});
    three.conditions = TextList::fromItems({"A.Rest > 0"});
    three.count = 3;
    // The third table being the kind's own material table gives nothing.
    EXPECT_EQ(three.For(1), "");
    EXPECT_EQ(three.For(3),
              "SELECT Consumable.Number FROM ((A INNER JOIN Consumable ON Consumable.ObjectID = "
              "A.MaterialID) INNER JOIN B ON B.AID = A.ObjectID) INNER JOIN Article ON Article.ObjectID = "
              "B.ArticleID WHERE A.MaterialType = 3 AND A.Rest > 0");
    // Only the second call appended a table; the refused one for type 1 left the list as it was.
    EXPECT_EQ(three.tables, (QStringList{"A", "B", "Article", "Consumable"}));

    Template four;
    four.fields = TextList::fromItems({"A.X"});
    four.tables = {"A", "B", "C", "D"};
    // Dummy conditions make the position of each join visible. Type 12 has no income table, which
    // does not matter here because no suffix is set.
    four.joins = TextList::fromItems({"j1", "j2", "j3"});
    four.count = 4;
    EXPECT_EQ(four.For(12), "SELECT A.X FROM ((((A INNER JOIN OtherMaterial ON OtherMaterial.ObjectID = A.MaterialID) "
                            "INNER JOIN B ON j1) INNER JOIN C ON j2) INNER JOIN D ON j3) WHERE A.MaterialType = 12");
}

// The union of the blocked-material list runs on both engines.
class MaterialUnion : public Testing::TableTest {
protected:
    void TearDown() override
    {
        // The installed builder does not belong to the test object and would otherwise still be
        // set for the tests that follow.
        SetMaterialSqlBuilder(nullptr);
        Testing::TableTest::TearDown();
    }
};

TEST_P(MaterialUnion, BlockedListRuns)
{
    using MivoDataBase::Column;
    using MivoDataBase::ColumnKind;
    std::vector<TableDecl> tables;
    // Kinds that get no row here, such as Tool, need their tables as well: the union holds a
    // SELECT for them, and a missing table would make the whole statement fail.
    for (const char *t : {"Article", "Consumable", "PackingMaterial", "Machine", "MachineSparePart", "Tool",
                          "OtherMaterial", "Product", "SubModule", "Department"})
        tables.push_back(
            {t, {Column("Number", ColumnKind::Text, 100), Column("Name", ColumnKind::Text, 100)}, true, {}});
    createTables(tables);
    insertRow("Article", 1, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name", {"A-1", "Bolt"});
    insertRow("Machine", 2, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name", {"M-1", "Press"});
    insertRow("Product", 3, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name", {"P-1", "Car"});
    insertRow("Department", 4, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "Number, Name", {"D-1", "Shop"});
    insertRow("ArticleIncome", 5, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "BlockText", {"scratched"});
    insertRow("MachineIncome", 6, "2020-01-01 00:00:00", "9999-12-31 23:59:59", "BlockText", {"bent"});
    // Two pieces of article 1 are blocked, with income row 5 and product 3 as parent.
    insertRow("BlockDepot", 7, "2020-01-01 00:00:00", "9999-12-31 23:59:59",
              "MaterialID, MaterialType, MaterialIncomeID, ParentID, RestQuantity", {1, 1, 5, 3, 2});
    // Type 5 makes MaterialID 2 a machine, so ParentID 4 is looked up in Department.
    insertRow("BlockDepot", 8, "2020-01-01 00:00:00", "9999-12-31 23:59:59",
              "MaterialID, MaterialType, MaterialIncomeID, ParentID, RestQuantity", {2, 5, 6, 4, 1});
    // The same article with nothing left: the template's RestQuantity condition must drop it,
    // which keeps the count at 2.
    insertRow("BlockDepot", 9, "2020-01-01 00:00:00", "9999-12-31 23:59:59",
              "MaterialID, MaterialType, MaterialIncomeID, ParentID, RestQuantity", {1, 1, 5, 3, 0});
    // Has to come before GetAllMaterialsSQL, which gets its parts from the installed builder.
    InstallMaterialSqlBuilder();
    Template t = Blocked();
    QString key;
    const QString sql = GetAllMaterialsSQL(t.fields, t.tables, t.joins, t.conditions, key, "", "BlockText", true);
    Db::Recordset rs;
    ASSERT_TRUE(GetDBObjects(1, t.tables, sql, MivoCommon::EmptyDate(), ViewAtDate, rs)) << sql.toStdString();
    ASSERT_EQ(rs.recordCount(), 2);
    // Fields follow the select list from 0: 0 is the number, 2 the block text, 3 the material name
    // and 5 the parent's number. The machine is expected first, as "bent" sorts before
    // "scratched".
    EXPECT_EQ(rs.value(0).toString(), "M-1");
    EXPECT_EQ(rs.value(2).toString(), "bent");
    EXPECT_EQ(rs.value(5).toString(), "D-1");
    rs.moveNext();
    EXPECT_EQ(rs.value(3).toString(), "Bolt");
    EXPECT_EQ(rs.value(5).toString(), "P-1");
}

PELVARINE_BOTH_ENGINES(MaterialUnion);
