/*
 * Checks the tree and combo box loaders by writing rows to a test database and reading them back
 * through the loaders. The fixture adds a Folder table, folder() fills it, load() turns it into a
 * tree, and Shape() flattens that tree into strings that compare in one step. The combo cases use
 * tables that the base fixture supplies. Return values are checked together with counts of logged
 * errors, since some outcomes, such as orphan rows or an empty query, must pass without being
 * logged.
 */
#include "fillers/Loaders.h"

#include "ui/ComboRoutines.h"
#include "common/Globals.h"
#include "ui/TreeRoutines.h"
#include "database/FieldText.h"
#include "database/ReadFixture_test.h"

#include <QComboBox>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace MivoDataBase;

namespace {

class Loaders : public ReadTesting::ReadTest {
protected:
    void SetUp() override
    {
        ReadTest::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so without this check the
        // code below would go on to use direct after a failed setup.
        if (HasFatalFailure()) return;
        using MivoDataBase::ColumnKind;
        QString error;
        // ObjectID, ObjectDate, ObjectEndDate and ObjectUser are not listed although folder()
        // writes them: CreateTables adds them to the table itself.
        ASSERT_TRUE(CreateTables(*direct,
                                 {{"Folder",
                                   {{"Number", ColumnKind::Text, 20},
                                    {"Name", ColumnKind::Text, 50},
                                    {"ParentFolderID", ColumnKind::Integer}},
                                   false,
                                   {}}},
                                 true, &error))
            << error.toStdString();
    }
    // A parent of 0 makes the row a root. A failed insert ends only this helper, so the calling
    // test still runs on to its own checks.
    void folder(int id, int parent, const char *number, const char *name)
    {
        // Values are bound in column order, so parent goes last although it is the second
        // argument.
        ASSERT_TRUE(direct->execute(
            "INSERT INTO Folder (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, ParentFolderID) "
            "VALUES (?, '2020-01-01 00:00:00', '9999-12-31 23:59:59', 1, ?, ?, ?)",
            {id, QString(number), QString(name), parent}));
    }
    // The aliases ID and ParentID are needed because the loader looks its fields up by those
    // names. order is appended to the SQL as it stands and decides the order of siblings. Number
    // becomes each node's tag, and naming it as imageField as well makes the same text serve as
    // the picture key.
    bool load(QTreeWidget &tree, const QString &order = "ObjectID", bool expand = true, const QString &imageKey = "",
              const QString &imageField = "")
    {
        return LoadDBTreeView(1, &tree, {"Folder"},
                              "SELECT ObjectID AS ID, Number, Name, ParentFolderID AS ParentID FROM Folder ORDER BY "
                                  + order,
                              MivoCommon::EmptyDate(), true, expand, "", imageKey, imageField);
    }
    // Each node as "key<parent key:tag", depth first.
    static QStringList Shape(QTreeWidget &tree)
    {
        QStringList out;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
            out << MivoCommon::TreeNodeKey(n) + "<" + MivoCommon::TreeNodeKey(n->parent()) + ":"
                       + n->data(0, MivoCommon::TreeNodeTagRole).toString();
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i));
        return out;
    }
};

// Row 1 comes before its parent 3, which works because the loader chains all rows by parent before
// it makes a node. Row 6 names a parent that does not exist, and rows 7 and 8 name each other, so
// no root leads to them and five of the eight rows remain.
TEST_P(Loaders, TreeFromParentLinks)
{
    folder(1, 3, "N1", "Child listed before its parent");
    folder(2, 0, "N2", "Root B");
    folder(3, 0, "N3", "Root A");
    folder(4, 1, "N4", "Grandchild");
    folder(5, 3, "N5", "Second child");
    folder(6, 77, "N6", "Orphan");
    folder(7, 8, "N7", "Cycle 1");
    folder(8, 7, "N8", "Cycle 2");
    QTreeWidget tree;
    ASSERT_TRUE(load(tree));
    EXPECT_EQ(Shape(tree), (QStringList{"2c<:N2", "3c<:N3", "1c<3c:N1", "4c<1c:N4", "5c<3c:N5"}));
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
    // Sibling order follows the query.
    ASSERT_TRUE(load(tree, "Name"));
    // By name, "Root A" (3) now precedes "Root B" (2), so the roots swap places while the children
    // of 3 keep the order 1, 5.
    EXPECT_EQ(Shape(tree), (QStringList{"3c<:N3", "1c<3c:N1", "4c<1c:N4", "5c<3c:N5", "2c<:N2"}));
    // Rows left out as orphans or cycles are not errors and log nothing.
    EXPECT_EQ(ReadTest::LogCount("LoadDBTreeView"), 0);
}

// A tree loaded while its window holds its updates (as the main window does
// while a form opens) paints again once the window lets them go; one whose
// own updates were off stays so.
TEST_P(Loaders, TreeLoadedWhileItsWindowHoldsUpdatesPaintsAfterwards)
{
    folder(1, 0, "N1", "Root");
    QWidget window;
    auto *tree = new QTreeWidget(&window);
    window.setUpdatesEnabled(false);
    ASSERT_TRUE(load(*tree));
    // The load must not switch updates on while the window still holds them.
    EXPECT_FALSE(tree->updatesEnabled());
    window.setUpdatesEnabled(true);
    EXPECT_TRUE(tree->updatesEnabled());

    // Switched off on the tree itself, this state is the tree's own, and the loader has to put it
    // back after its insertion.
    tree->setUpdatesEnabled(false);
    ASSERT_TRUE(load(*tree));
    EXPECT_FALSE(tree->updatesEnabled());
    tree->setUpdatesEnabled(true);
    ASSERT_TRUE(load(*tree));
    EXPECT_TRUE(tree->updatesEnabled());
}

// Each node is added once, under its parent, with its siblings in the
// query's order: a child whose name sorts before its parent's keeps its place
// before a brother sorting after the parent. Indexes count roots first, then
// each root's nodes depth first.
TEST_P(Loaders, TreeSiblingsKeepTheQueryOrder)
{
    folder(1, 0, "N1", "0 Root");
    folder(2, 1, "N2", "B Grandparent");
    folder(3, 2, "N3", "M Parent");
    folder(4, 3, "N4", "A Before its parent");
    folder(5, 3, "N5", "Z After its parent");
    folder(6, 0, "N6", "1 Second root");
    folder(7, 3, "N7", "C Also before");
    QTreeWidget tree;
    ASSERT_TRUE(load(tree, "Name"));
    EXPECT_EQ(Shape(tree),
              (QStringList{"1c<:N1", "2c<1c:N2", "3c<2c:N3", "4c<3c:N4", "7c<3c:N7", "5c<3c:N5", "6c<:N6"}));
    QStringList indexes;
    // The keys are listed in the expected order of insertion: both roots, then the descendants of
    // 1c from the top down.
    for (const char *key : {"1c", "6c", "2c", "3c", "4c", "7c", "5c"})
        indexes << QString::number(MivoCommon::TreeNodeIndex(MivoCommon::TreeNodeByKey(&tree, key)));
    EXPECT_EQ(indexes.join(' '), "1 2 3 4 5 6 7");
    // Every node with children is open; a leaf is not marked open.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        EXPECT_EQ((*it)->isExpanded(), (*it)->childCount() > 0) << (*it)->text(0).toStdString();
    // A later node keeps counting after the loaded ones.
    EXPECT_EQ(MivoCommon::TreeNodeIndex(MivoCommon::AddTreeNode(&tree, "5c", "8c", "added")), 8);
    // A key given twice below the roots is placed once, and so are its rows.
    ASSERT_TRUE(LoadDBTreeView(1, &tree, {"Folder"},
                               "SELECT ObjectID AS ID, Number, Name, ParentFolderID AS ParentID FROM Folder UNION ALL "
                               "SELECT 3, 'again', 'again', 6 ORDER BY 3",
                               MivoCommon::EmptyDate(), true, true, "", "", ""));
    // The extra row gives ID 3 a second time, under root 6. The descent from root 1 comes first
    // and places 3 under 2, so the later row is skipped. The added node 8c is gone because each
    // load clears the tree first.
    EXPECT_EQ(Shape(tree),
              (QStringList{"1c<:N1", "2c<1c:N2", "3c<2c:N3", "4c<3c:N4", "7c<3c:N7", "5c<3c:N5", "6c<:N6"}));
    EXPECT_EQ(ReadTest::LogCount("LoadDBTreeView"), 0);
}

TEST_P(Loaders, TreeWithoutRootsOrRowsIsEmptyButLoaded)
{
    QTreeWidget tree;
    // An old node shows that the tree is cleared even when the query finds no row.
    MivoCommon::AddTreeNode(&tree, "", "oldc", "old");
    ASSERT_TRUE(load(tree));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    // Two rows that are each other's parent leave no root, which still counts as a successful
    // load.
    folder(1, 2, "N1", "A");
    folder(2, 1, "N2", "B");
    ASSERT_TRUE(load(tree));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_P(Loaders, TreePicturesFallBackToTheCommonOne)
{
    folder(1, 0, "MenuA", "has its own picture");
    folder(2, 0, "MenuB", "has none");
    folder(3, 0, "", "no number");
    QTreeWidget tree;
    MivoCommon::ImageList images;
    QPixmap pixel(1, 1);
    images.add("MenuA", QIcon(pixel));
    images.add("MenuCommon", QIcon(pixel));
    // The list has to be attached before the load, which takes its icons from it.
    MivoCommon::SetTreeImageList(&tree, &images);
    ASSERT_TRUE(load(tree, "ObjectID", false, "MenuCommon", "Number"));
    EXPECT_EQ(tree.topLevelItem(0)->data(0, TreeNodeImageRole).toString(), "MenuA");
    EXPECT_EQ(tree.topLevelItem(1)->data(0, TreeNodeImageRole).toString(), "MenuCommon");
    // An empty picture field means no picture at all; the common one stands in only for a key the
    // list does not know, as with MenuB.
    EXPECT_FALSE(tree.topLevelItem(2)->data(0, TreeNodeImageRole).isValid());
    EXPECT_FALSE(tree.topLevelItem(0)->isExpanded());
    // An empty key succeeds without changing the node, while an unknown one is refused.
    EXPECT_TRUE(SetNodeImage(tree.topLevelItem(0), ""));
    EXPECT_FALSE(SetNodeImage(tree.topLevelItem(0), "Unknown"));
}

// Many pictures of their own, known or not: each node keeps the one it
// names, or the common one, however many the load meets.
TEST_P(Loaders, TreeWithManyPicturesKeepsEachNodesOwn)
{
    QTreeWidget tree;
    MivoCommon::ImageList images;
    QPixmap pixel(1, 1);
    pixel.fill(Qt::red);
    images.add("MenuCommon", QIcon(pixel));
    constexpr int Folders = 200;
    for (int i = 1; i <= Folders; ++i) {
        const QString key = QString("Menu%1").arg(i);
        // Only even numbers get a picture, so Menu2 is found and Menu1 falls back to MenuCommon.
        if (i % 2 == 0) images.add(key, QIcon(pixel));
        folder(i, 0, qPrintable(key), "folder");
    }
    MivoCommon::SetTreeImageList(&tree, &images);
    ASSERT_TRUE(load(tree, "ObjectID", false, "MenuCommon", "Number"));
    ASSERT_EQ(tree.topLevelItemCount(), Folders);
    for (int i = 1; i <= Folders; ++i) {
        QTreeWidgetItem *node = tree.topLevelItem(i - 1);
        EXPECT_EQ(node->data(0, TreeNodeImageRole).toString(), i % 2 == 0 ? QString("Menu%1").arg(i) : "MenuCommon")
            << i;
        EXPECT_FALSE(node->icon(0).isNull()) << i;
    }
}

TEST_P(Loaders, TreeFailures)
{
    folder(1, 0, "N1", "Root");
    QTreeWidget tree;
    // A second root with the same key ends the load as an error.
    EXPECT_FALSE(LoadDBTreeView(1, &tree, {"Folder"},
                                "SELECT ObjectID AS ID, Number, Name, 0 AS ParentID FROM Folder UNION ALL "
                                "SELECT ObjectID, Number, Name, 0 FROM Folder",
                                MivoCommon::EmptyDate(), false, false, "", "", ""));
    // The first root stays: nodes made before the repeated key are still put into the tree before
    // the load returns False.
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(ReadTest::LogCount("LoadDBTreeView"), 1);
    EXPECT_FALSE(LoadDBTreeView(1, &tree, {"Folder"}, "SELECT nonsense FROM Folder", MivoCommon::EmptyDate(), false,
                                false, "", "", ""));
    // The tree is cleared before the query runs, so a failing query leaves it empty.
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    // Counts add up within the test. The bad query is logged by GetDBObjects and again by the
    // loader, while the repeated key was logged by the loader alone.
    EXPECT_EQ(ReadTest::LogCount("LoadDBTreeView"), 2);
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 1);
}

TEST_P(Loaders, ComboItemsAndSideArray)
{
    QComboBox combo;
    combo.addItem("old");
    // Two side fields and no rows yet; position 0 of each holds the field's name.
    MivoCommon::TextArray side(2, 0);
    side(1, 0) = "ObjectID";
    side(2, 0) = "Weight";
    MivoCommon::TextList fields = MivoCommon::TextList::fromItems({"Number", "Name"});
    const QString sql = "SELECT ObjectID, Number, Name, Weight FROM Product ORDER BY Number";
    ASSERT_TRUE(LoadDBComboByArray(1, &combo, {"Product"}, sql, side, fields, MivoCommon::EmptyDate()));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), "P-1 Alpha");
    EXPECT_EQ(combo.itemText(1), "P-2 Beta");
    EXPECT_EQ(combo.currentIndex(), 0);
    // An item's code is its row in side, so the second item has code 2.
    EXPECT_EQ(MivoCommon::GetComboID(&combo, 1), 2);
    // A second load with the same side array numbers its rows after the first ones.
    ASSERT_TRUE(LoadDBComboByArray(1, &combo, {"Product"}, sql, side, fields, MivoCommon::EmptyDate()));
    // The combo box is emptied by the second load but side is not: its rows 1 and 2 stay, and the
    // new items get 3 and 4.
    EXPECT_EQ(MivoCommon::GetComboID(&combo, 0), 3);
    EXPECT_EQ(side.UBound(2), 4);
    EXPECT_EQ(side(1, 4), "2");
    EXPECT_EQ(side(2, 1), NumberText(2.25));

    // With no side field named, every item gets code 0 and the array does not grow.
    MivoCommon::TextArray noSide;
    ASSERT_TRUE(LoadDBCombo(1, &combo, {"ProductLot"}, "SELECT LotNumber FROM ProductLot ORDER BY LotNumber", noSide,
                            MivoCommon::EmptyDate(), "LotNumber"));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(MivoCommon::GetComboID(&combo, 1), 0);
    EXPECT_EQ(noSide.UBound(2), 0);
}

TEST_P(Loaders, ComboWithoutRowsOrWithAFailure)
{
    QComboBox combo;
    combo.addItem("old");
    MivoCommon::TextArray side;
    EXPECT_FALSE(LoadDBCombo(1, &combo, {"Product"}, "SELECT Name FROM Product WHERE ObjectID = 42", side,
                             MivoCommon::EmptyDate(), "Name"));
    EXPECT_EQ(combo.count(), 0);
    // A query without rows returns False but is no error. The loader returns before it checks
    // field names, so the missing field below needs a query that does find rows.
    EXPECT_EQ(ReadTest::LogCount("LoadDBComboByArray"), 0);
    EXPECT_FALSE(
        LoadDBCombo(1, &combo, {"Product"}, "SELECT Name FROM Product", side, MivoCommon::EmptyDate(), "Missing"));
    EXPECT_FALSE(LoadDBCombo(1, &combo, {"Product"}, "SELECT FROM", side, MivoCommon::EmptyDate(), "Name"));
    // One entry for the missing field and one for the broken SQL, which GetDBObjects logs too.
    EXPECT_EQ(ReadTest::LogCount("LoadDBComboByArray"), 2);
    EXPECT_EQ(ReadTest::LogCount("GetDBObjects"), 1);
}

// The cases above are parameterized and run only through an instantiation that names this same
// fixture.
PELVARINE_BOTH_ENGINES(Loaders);

} // namespace
