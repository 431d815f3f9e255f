#include "ui/TreeRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItemIterator>
#include <new>
#include <typeinfo>

namespace MivoCommon {

namespace {
const char *const ImageListProperty = "ImageList";
const char *const NodeCounterProperty = "TreeNodeCounter";

// A node of a batch. The values of its first column (text, picture, tag
// and the like, up to Slots roles) live in the node itself: no list per
// column and per role to grow, one allocation per node, a value made only
// for a role in use. Its index is kept as a number, and so is a numbered key
// (its text made when read). Further roles, the check state and other
// columns are kept as in any node. The view sees the same data; a value
// changed while the node is in a tree tells the tree as any node does.
class CompactNode final : public QTreeWidgetItem {
public:
    CompactNode() = default;
    explicit CompactNode(QTreeWidgetItem *parent) : QTreeWidgetItem(parent) {}
    CompactNode(const CompactNode &other)
        : QTreeWidgetItem(other),
          m_keyNumber(other.m_keyNumber),
          m_index(other.m_index),
          m_keySuffix(other.m_keySuffix),
          m_numberedKey(other.m_numberedKey),
          m_numberedIndex(other.m_numberedIndex),
          m_inBase(other.m_inBase)
    {
        for (; m_count < other.m_count; ++m_count) {
            m_roles[m_count] = other.m_roles[m_count];
            new (m_storage[m_count]) QVariant(*other.value(m_count));
        }
    }
    CompactNode &operator=(const CompactNode &) = delete;
    ~CompactNode() override
    {
        for (int i = 0; i < m_count; ++i) value(i)->~QVariant();
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            const int stored = Stored(role);
            if (stored == TreeNodeKeyRole && m_numberedKey) return numberedKeyText();
            if (stored == TreeNodeIndexRole && m_numberedIndex) return m_index;
            if (const QVariant *value = find(stored)) return *value;
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        role = Stored(role);
        if (column != 0 || role == Qt::CheckStateRole) {
            if (column == 0) m_inBase = true;
            return QTreeWidgetItem::setData(column, role, value);
        }
        // A key or index kept as a number is kept as any value once changed.
        if (role == TreeNodeKeyRole && m_numberedKey) {
            if (value == QVariant(numberedKeyText())) return;
            m_numberedKey = false;
        } else if (role == TreeNodeIndexRole && m_numberedIndex) {
            if (value == QVariant(m_index)) return;
            m_numberedIndex = false;
        }
        QVariant *slot = find(role);
        if (!slot) {
            // A role the node already keeps the ordinary way stays there.
            if (m_count == Slots || (m_inBase && QTreeWidgetItem::data(0, role).isValid())) {
                m_inBase = true;
                return QTreeWidgetItem::setData(column, role, value);
            }
            m_roles[m_count] = role;
            new (m_storage[m_count++]) QVariant(value);
        } else if (*slot == value) {
            return;
        } else {
            *slot = value;
        }
        if (QTreeWidget *tree = treeWidget()) {
            const QModelIndex index = tree->indexFromItem(this, 0);
            emit tree->model()->dataChanged(
                index, index, role == Qt::DisplayRole ? QList<int>{Qt::DisplayRole, Qt::EditRole} : QList<int>{role});
        }
    }

    // A value of the first column for a node of a batch, not in a tree yet.
    void setFirst(int role, const QVariant &value)
    {
        const int stored = Stored(role);
        if (m_count == Slots || stored == Qt::CheckStateRole || (stored == TreeNodeKeyRole && m_numberedKey)
            || (stored == TreeNodeIndexRole && m_numberedIndex) || find(stored)) {
            setData(0, role, value);
            return;
        }
        m_roles[m_count] = stored;
        new (m_storage[m_count++]) QVariant(value);
    }
    void setNumberedKey(qint64 number, QChar suffix)
    {
        m_keyNumber = number;
        m_keySuffix = suffix;
        m_numberedKey = true;
    }
    void setNumberedIndex(qint32 index)
    {
        m_index = index;
        m_numberedIndex = true;
    }
    // Whether the node's key is numbered, and whether it is the number and suffix.
    bool numberedKey() const { return m_numberedKey; }
    bool hasNumberedKey(qint64 number, QChar suffix) const { return m_keyNumber == number && m_keySuffix == suffix; }
    // The index when it is kept as a number, else nullptr.
    const qint32 *numberedIndex() const { return m_numberedIndex ? &m_index : nullptr; }

    QTreeWidgetItem *clone() const override
    {
        auto *copy = new CompactNode(*this);
        for (int i = 0; i < childCount(); ++i) copy->addChild(child(i)->clone());
        return copy;
    }

    // Nodes come and go by the thousand when a tree is loaded again: their
    // memory is kept for the next ones (trees live in the interface thread).
    // A node starts on a cache line, so that it spans as few as it can.
    static void *operator new(std::size_t size)
    {
        if (size != sizeof(CompactNode)) return ::operator new(size);
        if (!s_free) {
            constexpr int Run = 512;
            constexpr std::size_t stride = (sizeof(CompactNode) + Line - 1) / Line * Line;
            auto *run = static_cast<char *>(::operator new(stride *Run, std::align_val_t(Line)));
            for (int i = Run - 1; i >= 0; --i) {
                auto *free = reinterpret_cast<FreeNode *>(run + i * stride);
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
    static constexpr int Slots = 6;
    static constexpr std::size_t Line = 64;
    // The edit text is the display text.
    static int Stored(int role) { return role == Qt::EditRole ? Qt::DisplayRole : role; }
    QVariant *value(int i) { return std::launder(reinterpret_cast<QVariant *>(m_storage[i])); }
    const QVariant *value(int i) const { return std::launder(reinterpret_cast<const QVariant *>(m_storage[i])); }
    QVariant *find(int role)
    {
        for (int i = 0; i < m_count; ++i)
            if (m_roles[i] == role) return value(i);
        return nullptr;
    }
    const QVariant *find(int role) const { return const_cast<CompactNode *>(this)->find(role); }
    QString numberedKeyText() const { return QString::number(m_keyNumber) + m_keySuffix; }

    struct FreeNode {
        FreeNode *next;
    };
    static inline FreeNode *s_free = nullptr;

    qint64 m_keyNumber = 0;
    qint32 m_index = 0;
    QChar m_keySuffix;
    bool m_numberedKey = false;
    bool m_numberedIndex = false;
    bool m_inBase = false; // some role of the first column is kept the ordinary way
    quint8 m_count = 0;
    int m_roles[Slots];
    alignas(QVariant) unsigned char m_storage[Slots][sizeof(QVariant)]; // the first m_count values
};

// The node as a node of a batch, nullptr for any other node.
const CompactNode *AsCompact(const QTreeWidgetItem *node)
{
    return typeid(*node) == typeid(CompactNode) ? static_cast<const CompactNode *>(node) : nullptr;
}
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
    // A numbered key's text is its number's digits (as QString::number
    // writes them) and one character: only such a key can be one.
    bool whole = false;
    const QStringView digits = QStringView(key).left(key.size() - 1);
    const qint64 number = digits.toLongLong(&whole);
    whole = whole && QString::number(number) == digits;
    const QChar suffix = key.back();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (const CompactNode *node = AsCompact(*it); node && node->numberedKey()) {
            if (whole && node->hasNumberedKey(number, suffix)) return *it;
        } else if ((*it)->data(0, TreeNodeKeyRole).toString() == key) {
            return *it;
        }
    }
    return nullptr;
}

QTreeWidgetItem *TreeNodeByIndex(QTreeWidget *tree, qint32 index)
{
    if (!tree || index < 1) return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const CompactNode *node = AsCompact(*it);
        const qint32 *own = node ? node->numberedIndex() : nullptr;
        if (own ? *own == index : (*it)->data(0, TreeNodeIndexRole).toInt() == index) return *it;
    }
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
    return add(parent, key, QVariant(text), {});
}

namespace {
// A node of a batch under its parent (nullptr: a root, kept in roots), with
// its text, index, key (unless numbered) and further values.
CompactNode *NewBatchNode(QTreeWidgetItem *parent, QList<QTreeWidgetItem *> &roots, const QVariant &text, qint32 index,
                          const QString *key, std::span<const TreeNodeBatch::Value> values)
{
    auto *node = parent ? new CompactNode(parent) : new CompactNode;
    if (!parent) roots.append(node);
    node->setFirst(Qt::DisplayRole, text);
    if (key) node->setFirst(TreeNodeKeyRole, *key);
    node->setNumberedIndex(index);
    for (const TreeNodeBatch::Value &v : values) node->setFirst(v.role, *v.value);
    return node;
}
} // namespace

QTreeWidgetItem *TreeNodeBatch::add(QTreeWidgetItem *parent, const QString &key, const QVariant &text,
                                    std::span<const Value> values)
{
    if (!m_tree) return nullptr;
    return NewBatchNode(parent, m_roots, text, ++m_index, &key, values);
}

QTreeWidgetItem *TreeNodeBatch::addNumbered(QTreeWidgetItem *parent, qint64 number, QChar suffix, const QVariant &text,
                                            std::span<const Value> values)
{
    if (!m_tree) return nullptr;
    CompactNode *node = NewBatchNode(parent, m_roots, text, ++m_index, nullptr, values);
    node->setNumberedKey(number, suffix);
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
