/*
 * Checks the tree helpers and the image list against real Qt widgets, by adding nodes and reading
 * them back by key, by index and through the model. The fixture tests share one small tree, built
 * anew for each test, whose indexes come from the order of the calls that add its nodes. The batch
 * tests start from a tree that already has a node, let the batch's block end so that its nodes
 * join the tree, and only then look them up, change them and clone them. The last test fills an
 * image list by hand and from a temporary folder.
 */
#include "ui/TreeRoutines.h"

#include <QPixmap>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// root(1) - node(2) - c1(3) - g(5)
//                   - c2(4)
// other(6), a second root
class TreeRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parent must be added before its children, because it is looked up by key. The order
        // also fixes the indexes: "c2" comes before "g", so the deeper node has the higher number
        // 5. Moving a line changes the numbers the tests expect.
        AddTreeNode(&tree, "", "1c", "root");
        AddTreeNode(&tree, "1c", "2c", "node");
        AddTreeNode(&tree, "2c", "3c", "c1");
        AddTreeNode(&tree, "2c", "4c", "c2");
        AddTreeNode(&tree, "3c", "5c", "g");
        AddTreeNode(&tree, "", "6c", "other");
    }
    QTreeWidget tree;
};

TEST_F(TreeRoutines, NodesAreFoundByKeyAndIndexAndKeysAreUnique)
{
    EXPECT_EQ(TreeNodeIndex(TreeNodeByKey(&tree, "5c")), 5);
    EXPECT_EQ(TreeNodeKey(TreeNodeByIndex(&tree, 4)), "4c");
    // Neither refused call uses up an index: six nodes exist, and the next one that succeeds gets
    // 7.
    EXPECT_EQ(AddTreeNode(&tree, "", "3c", "again"), nullptr);
    EXPECT_EQ(AddTreeNode(&tree, "99c", "7c", "orphan"), nullptr);
    EXPECT_EQ(TreeNodeIndex(AddTreeNode(&tree, "6c", "7c", "leaf")), 7);
    ClearTreeNodes(&tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(TreeNodeIndex(AddTreeNode(&tree, "", "1c", "first again")), 1);
}

TEST_F(TreeRoutines, ExistenceAndParentTests)
{
    EXPECT_TRUE(TreeNodeExists(&tree, "5c"));
    // A key matches only as a whole, so "5" does not find "5c".
    EXPECT_FALSE(TreeNodeExists(&tree, "5"));
    EXPECT_FALSE(TreeNodeExists(&tree, ""));
    EXPECT_TRUE(TreeNodeHasParent(&tree, "3c"));
    EXPECT_FALSE(TreeNodeHasParent(&tree, "1c"));
    EXPECT_FALSE(TreeNodeHasParent(&tree, "none"));
    EXPECT_FALSE(TreeNodeExists(nullptr, "1c"));
}

TEST_F(TreeRoutines, IndexesAboveAndBelowANode)
{
    using List = std::vector<qint32>;
    struct Case {
        const char *name;
        qint32 start;
        qint16 mode;
        List expected;
    };
    // The order within each list counts too. From node 2 downwards the children 3 and 4 come
    // before the grandchild 5; going depth first would give 2, 3, 5, 4. Upwards from 5 the list
    // runs from the node to its root: 5, 3, 2, 1.
    const Case cases[] = {
        {"root upwards", 1, 0, {0, 1}},
        {"grandchild upwards", 5, 0, {0, 5, 3, 2, 1}},
        {"leaf downwards", 4, -1, {0, 4}},
        {"children, then grandchildren", 2, 1, {0, 2, 3, 4, 5}},
        {"whole first tree", 1, -1, {0, 1, 2, 3, 4, 5}},
        {"negative start", -1, 0, {0}},
        {"no such node", 42, 1, {0}},
    };
    for (const Case &c : cases) EXPECT_EQ(GetTreeNodeIndexes(&tree, c.start, c.mode), c.expected) << c.name;
}

// The nodes of a batch keep their first column's values in the node: they
// must read, change, notify and copy as any node does.
TEST(TreeNodeBatchTest, NodesBehaveAsOrdinaryNodes)
{
    QTreeWidget tree;
    AddTreeNode(&tree, "", "0c", "before");
    QTreeWidgetItem *root = nullptr, *child = nullptr;
    {
        // The end of this block destroys the batch and so commits it. The pointers kept outside
        // stay usable, since the tree takes over these very items.
        TreeNodeBatch batch(&tree);
        root = batch.add(nullptr, "1c", "root");
        child = batch.add(root, "2c", "child");
        child->setData(0, TreeNodeTagRole, "N2");
        EXPECT_EQ(tree.topLevelItemCount(), 1); // not in the tree before the commit
    }
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(1), root);
    EXPECT_EQ(TreeNodeByKey(&tree, "2c"), child);
    // "before" has index 1, so the batch goes on with 2 for the root and 3 for the child.
    EXPECT_EQ(TreeNodeIndex(child), 3);
    EXPECT_EQ(child->data(0, Qt::EditRole).toString(), "child");
    EXPECT_EQ(child->data(0, TreeNodeTagRole).toString(), "N2");

    // A change made in the tree reaches its views.
    QList<QPair<QTreeWidgetItem *, int>> changed;
    QObject::connect(&tree, &QTreeWidget::itemChanged, [&](QTreeWidgetItem *item, int column) {
        changed.append({item, column});
    });
    child->setText(0, "renamed");
    child->setText(0, "renamed"); // unchanged: no signal
    EXPECT_EQ(tree.model()->data(tree.indexFromItem(child)).toString(), "renamed");
    EXPECT_EQ(changed, (QList<QPair<QTreeWidgetItem *, int>>{{child, 0}}));

    // More roles than the node holds itself, other columns and the check
    // state are kept all the same.
    for (int role = Qt::UserRole + 10; role < Qt::UserRole + 20; ++role) child->setData(0, role, role);
    child->setText(1, "second column");
    child->setCheckState(0, Qt::Checked);
    for (int role = Qt::UserRole + 10; role < Qt::UserRole + 20; ++role) EXPECT_EQ(child->data(0, role).toInt(), role);
    EXPECT_EQ(child->text(1), "second column");
    EXPECT_EQ(child->checkState(0), Qt::Checked);

    // A copy takes the values and the nodes below.
    std::unique_ptr<QTreeWidgetItem> copy(root->clone());
    // The clone belongs to no tree, so the unique_ptr owns it and deletes its child with it.
    ASSERT_EQ(copy->childCount(), 1);
    EXPECT_EQ(copy->text(0), "root");
    EXPECT_EQ(TreeNodeKey(copy->child(0)), "2c");
    EXPECT_EQ(copy->child(0)->text(0), "renamed");
    EXPECT_EQ(copy->child(0)->data(0, Qt::UserRole + 19).toInt(), Qt::UserRole + 19);
}

// Nodes keyed by a number keep it as a number: their key reads, is found,
// changes and copies as a text key does, and a look-up by a text that only
// resembles the key finds nothing.
TEST(TreeNodeBatchTest, NumberedKeysReadAndAreFoundAsTexts)
{
    QTreeWidget tree;
    AddTreeNode(&tree, "", "7c", "ordinary");
    QTreeWidgetItem *root = nullptr, *child = nullptr, *negative = nullptr, *texted = nullptr;
    // A batch value holds only a pointer to its QVariant, so both variants are named objects that
    // live through the add calls.
    const QVariant tag("N-12"), picture("Open");
    {
        TreeNodeBatch batch(&tree);
        const TreeNodeBatch::Value values[] = {{TreeNodeTagRole, &tag}, {Qt::UserRole + 21, &picture}};
        root = batch.addNumbered(nullptr, 12, u'c', QVariant(QStringLiteral("twelve")), values);
        child = batch.addNumbered(root, 1234567890123LL, u'c', QVariant(QStringLiteral("big")), {});
        negative = batch.addNumbered(root, -3, u'c', QVariant(QStringLiteral("negative")), {});
        texted = batch.add(root, "A1c", QVariant(QStringLiteral("text key")), values);
    }
    EXPECT_EQ(TreeNodeKey(root), "12c");
    EXPECT_EQ(root->data(0, TreeNodeKeyRole), QVariant(QStringLiteral("12c")));
    EXPECT_EQ(root->text(0), "twelve");
    EXPECT_EQ(root->data(0, TreeNodeTagRole).toString(), "N-12");
    EXPECT_EQ(texted->data(0, Qt::UserRole + 21).toString(), "Open");
    // "ordinary" is 1; the batch then counts 12c, the big number, -3c and A1c as 2 to 5, text and
    // numbered keys in one sequence.
    EXPECT_EQ(TreeNodeIndex(texted), 5);

    struct Case {
        const char *key;
        QTreeWidgetItem *found;
    };
    const Case cases[] = {
        {"12c", root},
        {"1234567890123c", child},
        {"-3c", negative},
        {"A1c", texted},
        {"7c", TreeNodeByKey(&tree, "7c")},
        {"012c", nullptr},
        {"12", nullptr},
        {"c", nullptr},
        {"12d", nullptr},
        {"+12c", nullptr},
        {"3c", nullptr},
    };
    // The expected node of "7c" comes from the same look-up that the loop tests, so two null
    // results would compare equal. This check rules that out.
    ASSERT_NE(cases[4].found, nullptr);
    for (const Case &c : cases) EXPECT_EQ(TreeNodeByKey(&tree, c.key), c.found) << c.key;

    // The key set anew: the old one finds nothing, an unchanged one tells nobody.
    int changes = 0;
    // Connected after the batch has joined the tree, so that only the setData calls below are
    // counted.
    QObject::connect(tree.model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    child->setData(0, TreeNodeKeyRole, QStringLiteral("1234567890123c"));
    EXPECT_EQ(changes, 0);
    child->setData(0, TreeNodeKeyRole, QStringLiteral("99c"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TreeNodeByKey(&tree, "1234567890123c"), nullptr);
    EXPECT_EQ(TreeNodeByKey(&tree, "99c"), child);
    EXPECT_EQ(TreeNodeKey(child), "99c");

    // The index reads, is found and changes as any value.
    EXPECT_EQ(TreeNodeByIndex(&tree, 3), child);
    EXPECT_EQ(child->data(0, TreeNodeIndexRole), QVariant(3));
    child->setData(0, TreeNodeIndexRole, 3);
    EXPECT_EQ(changes, 1);
    child->setData(0, TreeNodeIndexRole, 40);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(TreeNodeByIndex(&tree, 3), nullptr);
    EXPECT_EQ(TreeNodeByIndex(&tree, 40), child);
    // The children follow their place under the parent, not the size of their index: the
    // renumbered 40 still comes before 4 and 5.
    EXPECT_EQ(GetTreeNodeIndexes(&tree, 2, 1), (std::vector<qint32>{0, 2, 40, 4, 5}));

    // A copy keeps the numbered keys.
    std::unique_ptr<QTreeWidgetItem> copy(root->clone());
    EXPECT_EQ(TreeNodeKey(copy.get()), "12c");
    EXPECT_EQ(TreeNodeKey(copy->child(1)), "-3c");
    EXPECT_EQ(copy->data(0, TreeNodeTagRole).toString(), "N-12");
}

TEST(ImageListTest, ImagesByKeyAndFromAFolder)
{
    ImageList images;
    // The icon is empty on purpose: a picture exists when its key is in the list, whatever the
    // icon holds.
    images.add("MenuCommon", QIcon());
    EXPECT_TRUE(ImageExists(&images, "MenuCommon"));
    EXPECT_FALSE(ImageExists(&images, "Unknown"));
    EXPECT_FALSE(ImageExists(&images, ""));
    EXPECT_FALSE(ImageExists(nullptr, "MenuCommon"));

    QTemporaryDir dir;
    QPixmap pixmap(4, 4);
    // A new QPixmap has undefined contents until it is filled.
    pixmap.fill(Qt::red);
    ASSERT_TRUE(pixmap.save(dir.filePath("Open.png")));
    EXPECT_EQ(images.addFolder(dir.path()), 1);
    EXPECT_TRUE(ImageExists(&images, "Open"));

    QTreeWidget tree;
    EXPECT_EQ(TreeImageList(&tree), nullptr);
    SetTreeImageList(&tree, &images);
    EXPECT_EQ(TreeImageList(&tree), &images);
}

} // namespace
