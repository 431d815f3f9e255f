#include "ui/TreeRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItemIterator>

namespace MivoCommon {

namespace {
const char *const ImageListProperty = "ImageList";
const char *const NodeCounterProperty = "TreeNodeCounter";

// A node of a batch. The values of its first column (text, picture, key,
// index, tag and the like, up to Slots roles) live in the node itself: no
// list per column and per role to grow, one allocation per node. Further
// roles, the check state and other columns are kept as in any node. The
// view sees the same data; a value changed while the node is in a tree
// tells the tree as any node does.
class CompactNode final : public QTreeWidgetItem {
public:
    CompactNode() = default;
    explicit CompactNode(QTreeWidgetItem *parent) : QTreeWidgetItem(parent) {}
    CompactNode(const CompactNode &) = default;

    QVariant data(int column, int role) const override
    {
        if (column == 0)
            if (const QVariant *value = find(Stored(role))) return *value;
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        role = Stored(role);
        if (column != 0 || role == Qt::CheckStateRole) return QTreeWidgetItem::setData(column, role, value);
        QVariant *slot = const_cast<QVariant *>(find(role));
        if (!slot) {
            // A role the node already keeps the ordinary way stays there.
            if (m_count == Slots || QTreeWidgetItem::data(0, role).isValid())
                return QTreeWidgetItem::setData(column, role, value);
            m_roles[m_count] = role;
            slot = &m_values[m_count++];
        } else if (*slot == value) {
            return;
        }
        *slot = value;
        if (QTreeWidget *tree = treeWidget()) {
            const QModelIndex index = tree->indexFromItem(this, 0);
            emit tree->model()->dataChanged(
                index, index, role == Qt::DisplayRole ? QList<int>{Qt::DisplayRole, Qt::EditRole} : QList<int>{role});
        }
    }

    QTreeWidgetItem *clone() const override
    {
        auto *copy = new CompactNode(*this);
        for (int i = 0; i < childCount(); ++i) copy->addChild(child(i)->clone());
        return copy;
    }

    // Nodes come and go by the thousand when a tree is loaded again: their
    // memory is kept for the next ones (trees live in the interface thread).
    static void *operator new(std::size_t size)
    {
        if (size != sizeof(CompactNode)) return ::operator new(size);
        if (!s_free) {
            constexpr int Run = 512;
            auto *run = static_cast<FreeNode *>(::operator new(sizeof(CompactNode) * Run));
            for (int i = 0; i < Run; ++i) {
                auto *free = reinterpret_cast<FreeNode *>(reinterpret_cast<char *>(run) + i * sizeof(CompactNode));
                free->next = s_free;
                s_free = free;
            }
        }
        FreeNode *node = s_free;
        s_free = node->next;
        return node;
    }
    static void operator delete(void *memory, std::size_t size)
    {
        if (!memory) return;
        if (size != sizeof(CompactNode)) return ::operator delete(memory);
        auto *free = static_cast<FreeNode *>(memory);
        free->next = s_free;
        s_free = free;
    }

private:
    static constexpr int Slots = 8;
    // The edit text is the display text.
    static int Stored(int role) { return role == Qt::EditRole ? Qt::DisplayRole : role; }
    const QVariant *find(int role) const
    {
        for (int i = 0; i < m_count; ++i)
            if (m_roles[i] == role) return &m_values[i];
        return nullptr;
    }

    struct FreeNode {
        FreeNode *next;
    };
    static inline FreeNode *s_free = nullptr;

    int m_count = 0;
    int m_roles[Slots] = {};
    QVariant m_values[Slots];
};
} // namespace

int ImageList::addFolder(const QString &folder)
{
    int added = 0;
    const QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.svg"), QStringLiteral("*.ico"),
                           QStringLiteral("*.bmp"), QStringLiteral("*.gif"), QStringLiteral("*.jpg")},
                          QDir::Files, QDir::Name);
    for (const QFileInfo &f : files) {
        add(f.completeBaseName(), QIcon(f.filePath()));
        ++added;
    }
    return added;
}

void SetTreeImageList(QTreeWidget *tree, ImageList *images)
{
    if (tree) tree->setProperty(ImageListProperty, QVariant::fromValue(static_cast<QObject *>(images)));
}

ImageList *TreeImageList(QTreeWidget *tree)
{
    if (!tree) return nullptr;
    return qobject_cast<ImageList *>(tree->property(ImageListProperty).value<QObject *>());
}

QTreeWidgetItem *TreeNodeByKey(QTreeWidget *tree, const QString &key)
{
    if (!tree || key.isEmpty()) return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, TreeNodeKeyRole).toString() == key) return *it;
    return nullptr;
}

QTreeWidgetItem *TreeNodeByIndex(QTreeWidget *tree, qint32 index)
{
    if (!tree || index < 1) return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, TreeNodeIndexRole).toInt() == index) return *it;
    return nullptr;
}

QString TreeNodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, TreeNodeKeyRole).toString() : QString();
}

qint32 TreeNodeIndex(const QTreeWidgetItem *node) { return node ? node->data(0, TreeNodeIndexRole).toInt() : 0; }

QTreeWidgetItem *AddTreeNode(QTreeWidget *tree, const QString &parentKey, const QString &key, const QString &text)
{
    if (!tree) return nullptr;
    if (!key.isEmpty() && TreeNodeByKey(tree, key)) return nullptr;
    QTreeWidgetItem *parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = TreeNodeByKey(tree, parentKey);
        if (!parent) return nullptr;
    }
    return AddTreeNodeUnder(tree, parent, key, text);
}

QTreeWidgetItem *AddTreeNodeUnder(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    if (!tree) return nullptr;
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    const qint32 index = tree->property(NodeCounterProperty).toInt() + 1;
    tree->setProperty(NodeCounterProperty, index);
    node->setText(0, text);
    node->setData(0, TreeNodeKeyRole, key);
    node->setData(0, TreeNodeIndexRole, index);
    return node;
}

TreeNodeBatch::TreeNodeBatch(QTreeWidget *tree)
    : m_tree(tree), m_index(tree ? tree->property(NodeCounterProperty).toInt() : 0)
{
}

QTreeWidgetItem *TreeNodeBatch::add(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    if (!m_tree) return nullptr;
    auto *node = parent ? new CompactNode(parent) : new CompactNode;
    if (!parent) m_roots.append(node);
    node->setText(0, text);
    node->setData(0, TreeNodeKeyRole, key);
    node->setData(0, TreeNodeIndexRole, ++m_index);
    return node;
}

void TreeNodeBatch::commit()
{
    if (!m_tree) return;
    m_tree->setProperty(NodeCounterProperty, m_index);
    if (m_roots.isEmpty()) return;
    m_tree->addTopLevelItems(m_roots);
    m_roots.clear();
}

void ClearTreeNodes(QTreeWidget *tree)
{
    if (!tree) return;
    tree->clear();
    tree->setProperty(NodeCounterProperty, 0);
}

bool ImageExists(const ImageList *images, const QString &key)
{
    return images && !key.isEmpty() && images->contains(key);
}

bool TreeNodeExists(QTreeWidget *tree, const QString &key) { return TreeNodeByKey(tree, key) != nullptr; }

bool TreeNodeHasParent(QTreeWidget *tree, const QString &key)
{
    const QTreeWidgetItem *node = TreeNodeByKey(tree, key);
    return node && node->parent();
}

std::vector<qint32> GetTreeNodeIndexes(QTreeWidget *tree, qint32 start, qint16 mode)
{
    const std::vector<qint32> empty{0};
    if (start < 0 || !tree) return empty;
    std::vector<qint32> list{0, start};
    if (mode == 0) {
        while (true) {
            QTreeWidgetItem *node = TreeNodeByIndex(tree, list.back());
            if (!node) return empty;
            if (!TreeNodeHasParent(tree, TreeNodeKey(node))) break;
            list.push_back(TreeNodeIndex(node->parent()));
        }
        return list;
    }
    for (size_t i = 1; i < list.size(); ++i) {
        QTreeWidgetItem *node = TreeNodeByIndex(tree, list[i]);
        if (!node) return empty;
        for (int c = 0; c < node->childCount(); ++c) list.push_back(TreeNodeIndex(node->child(c)));
    }
    return list;
}

} // namespace MivoCommon
