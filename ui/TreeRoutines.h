#pragma once
// Trees and image lists. A tree is a QTreeWidget whose nodes carry the old
// node identity: a key text (unique in the tree) and an index, the number of
// the node in the order the nodes were added (from 1). Nodes that are to be
// found by key or index are added with AddTreeNode.

#include <QIcon>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTreeWidget>
#include <span>
#include <vector>

namespace MivoCommon {

// Pictures by key, the stand-in of an image list.
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr) : QObject(parent) {}
    void add(const QString &key, const QIcon &icon) { m_icons.insert(key, icon); }
    // Adds every picture of a folder (a resource folder such as ":/menu"
    // included) under its file name without extension; answers how many.
    int addFolder(const QString &folder);
    bool contains(const QString &key) const { return m_icons.contains(key); }
    QIcon icon(const QString &key) const { return m_icons.value(key); }
    int count() const { return static_cast<int>(m_icons.size()); }

private:
    QMap<QString, QIcon> m_icons;
};

// The image list whose keys a tree's nodes use for their pictures.
void SetTreeImageList(QTreeWidget *tree, ImageList *images);
ImageList *TreeImageList(QTreeWidget *tree);

// Node identity. The data roles hold the key, the index and the node's Tag.
inline constexpr int TreeNodeKeyRole = Qt::UserRole + 1;
inline constexpr int TreeNodeIndexRole = Qt::UserRole + 2;
inline constexpr int TreeNodeTagRole = Qt::UserRole + 3;

// Adds a node under the node with parentKey (empty: a root), with a key
// that no node of the tree has yet; answers the node, nullptr when the key
// is taken or the parent does not exist (the old Add failed there too).
QTreeWidgetItem *AddTreeNode(QTreeWidget *tree, const QString &parentKey, const QString &key, const QString &text);
// The same under a node already found (nullptr: a root), for a caller that
// knows the key is new: no node is looked up.
QTreeWidgetItem *AddTreeNodeUnder(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key, const QString &text);
// Builds a whole tree's nodes apart from the tree and hands them over in one
// insertion, for a loader that fills the tree at once: no model signal, no
// look-up and no counter read per node. The caller keeps keys unique; the
// indexes follow the order of add, after the tree's last one. The nodes
// join the tree at commit (or when the batch ends), the roots after the
// tree's own; only then can they be expanded or given the current place.
class TreeNodeBatch {
public:
    explicit TreeNodeBatch(QTreeWidget *tree);
    ~TreeNodeBatch() { commit(); }
    TreeNodeBatch(const TreeNodeBatch &) = delete;
    TreeNodeBatch &operator=(const TreeNodeBatch &) = delete;
    // A value of a node's first column given with the node.
    struct Value {
        int role;
        const QVariant *value;
    };
    // parent nullptr: a root.
    QTreeWidgetItem *add(QTreeWidgetItem *parent, const QString &key, const QString &text);
    // The same with the text as a value and further values of the first
    // column, stored as the node is made (roles other than the key and the
    // index, each once).
    QTreeWidgetItem *add(QTreeWidgetItem *parent, const QString &key, const QVariant &text,
                         std::span<const Value> values);
    // The same for the key made of a whole number's digits followed by
    // suffix: the node keeps the number, the key's text is made when it is
    // read, and a look-up by key compares numbers.
    QTreeWidgetItem *addNumbered(QTreeWidgetItem *parent, qint64 number, QChar suffix, const QVariant &text,
                                 std::span<const Value> values);
    void commit();

private:
    QTreeWidget *m_tree;
    qint32 m_index = 0;
    QList<QTreeWidgetItem *> m_roots;
};
QTreeWidgetItem *TreeNodeByKey(QTreeWidget *tree, const QString &key);
QTreeWidgetItem *TreeNodeByIndex(QTreeWidget *tree, qint32 index);
QString TreeNodeKey(const QTreeWidgetItem *node);
qint32 TreeNodeIndex(const QTreeWidgetItem *node);
// Empties the tree and starts the index count again.
void ClearTreeNodes(QTreeWidget *tree);

bool ImageExists(const ImageList *images, const QString &key);
bool TreeNodeExists(QTreeWidget *tree, const QString &key);
bool TreeNodeHasParent(QTreeWidget *tree, const QString &key);
// Node index list (element 0 unused): mode 0 the start node and its
// ancestors, any other mode the start node and its descendants, breadth
// first; {0} when start is below 0 or a node is missing.
std::vector<qint32> GetTreeNodeIndexes(QTreeWidget *tree, qint32 start, qint16 mode);

} // namespace MivoCommon
