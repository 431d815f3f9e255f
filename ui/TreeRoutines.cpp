#include "ui/TreeRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItemIterator>

namespace MivoCommon {

namespace {
const char *const ImageListProperty = "ImageList";
const char *const NodeCounterProperty = "TreeNodeCounter";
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
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem;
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
