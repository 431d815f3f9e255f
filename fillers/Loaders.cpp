#include "fillers/Loaders.h"

#include "ui/ComboRoutines.h"
#include "common/ErrorLog.h"
#include "ui/TreeRoutines.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Constants.h"
#include "database/CurrentUser.h"
#include "database/Properties.h"
#include "core/Numbers.h"

#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>
#include <exception>
#include <map>
#include <vector>

namespace MivoDataBase {

namespace {

const QString MissingField =
    QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");

QString FieldText(const Db::Recordset &rs, const QString &name, const QString &defaultText)
{
    return GetFieldValue(rs.field(name), defaultText);
}

bool Fail(const QString &procedure, const QString &number, const QString &description)
{
    MivoCommon::ReportError(procedure, number, description, QString(), false);
    return false;
}

// The texts of a result's values as GetFieldValue gives them; a text value
// of a text column is handed on as it stands, without a field made for it.
class FieldTexts {
public:
    explicit FieldTexts(const Db::Recordset &rs)
    {
        m_fields.resize(static_cast<size_t>(rs.fieldCount()));
        for (int c = 0; c < rs.fieldCount(); ++c) {
            m_fields[static_cast<size_t>(c)].name = rs.column(c).name;
            m_fields[static_cast<size_t>(c)].type = rs.column(c).type;
            m_fields[static_cast<size_t>(c)].definedSize = rs.column(c).definedSize;
        }
    }
    QString text(const QVariant &value, int col, const QString &defaultText)
    {
        Db::Field &field = m_fields[static_cast<size_t>(col)];
        if (value.metaType().id() == QMetaType::QString && Plain(field.type)) {
            QString text = value.toString();
            if (!text.isEmpty()) return text;
        }
        field.value = value;
        return GetFieldValue(field, defaultText);
    }
    // The value itself when it is its own text, else its text (as text
    // gives it, without a default) made in made.
    const QVariant &textValue(const QVariant &value, int col, QVariant &made)
    {
        if (value.metaType().id() == QMetaType::QString && Plain(m_fields[static_cast<size_t>(col)].type)
            && !static_cast<const QString *>(value.constData())->isEmpty())
            return value;
        made = text(value, col, QString());
        return made;
    }
    // Whether the column's whole numbers read as their digits.
    bool plain(int col) const { return Plain(m_fields[static_cast<size_t>(col)].type); }

private:
    static bool Plain(int type) { return !Db::isDateType(type) && type != Db::adBoolean; }
    std::vector<Db::Field> m_fields;
};

// Numbers for the IDs of a tree's rows, one per distinct ID text (as
// GetFieldValue gives it, "0" when empty): a whole number is looked up as a
// number, any other text by its text. The ID 0 is number 0.
class IdNumbers {
public:
    explicit IdNumbers(int rows)
    {
        m_small.assign(static_cast<size_t>(rows) * 4 + 16, -1);
        m_wholes.reserve(static_cast<size_t>(rows) + 1);
        wholeNumber(0);
    }
    int number(const QVariant &value, FieldTexts &texts, int col)
    {
        if (!value.isValid() || value.isNull()) return 0;
        switch (value.metaType().id()) {
        case QMetaType::Int:
            if (texts.plain(col)) return wholeNumber(*static_cast<const int *>(value.constData()));
            break;
        case QMetaType::UInt:
            if (texts.plain(col)) return wholeNumber(*static_cast<const uint *>(value.constData()));
            break;
        case QMetaType::LongLong:
            if (texts.plain(col)) return wholeNumber(*static_cast<const qlonglong *>(value.constData()));
            break;
        default: break;
        }
        const QString text = texts.text(value, col, QStringLiteral("0"));
        bool whole = false;
        const qint64 n = text.toLongLong(&whole);
        if (whole && QString::number(n) == text) return wholeNumber(n);
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd()) return *found;
        const int number = count();
        m_texts.insert(text, number);
        m_wholes.push_back(0);
        m_textOf.insert(number, text);
        return number;
    }
    int count() const { return static_cast<int>(m_wholes.size()); }
    // Whether the ID is a whole number (the number then in whole), else its
    // text is text.
    bool isWhole(int number, qint64 &whole, QString &text) const
    {
        whole = m_wholes[static_cast<size_t>(number)];
        if (m_textOf.isEmpty()) return true;
        text = m_textOf.value(number);
        return text.isNull();
    }

private:
    int wholeNumber(qint64 n)
    {
        // IDs are mostly small: those below a bound are looked up by place.
        if (n >= 0 && static_cast<quint64>(n) < m_small.size()) {
            int &number = m_small[static_cast<size_t>(n)];
            if (number < 0) {
                number = count();
                m_wholes.push_back(n);
            }
            return number;
        }
        const auto found = m_numbers.constFind(n);
        if (found != m_numbers.constEnd()) return *found;
        const int number = count();
        m_numbers.insert(n, number);
        m_wholes.push_back(n);
        return number;
    }
    std::vector<int> m_small; // by whole number below its size: its number, -1 when not met
    QHash<qint64, int> m_numbers;
    QHash<QString, int> m_texts;
    std::vector<qint64> m_wholes; // by number: the whole number of the ID
    QHash<int, QString> m_textOf; // by number: the text of an ID that is no whole number
};

} // namespace

bool SetNodeImage(QTreeWidgetItem *node, const QString &imageKey)
{
    if (imageKey.isEmpty()) return true;
    if (!node) return false;
    MivoCommon::ImageList *images = MivoCommon::TreeImageList(node->treeWidget());
    if (!MivoCommon::ImageExists(images, imageKey)) return false;
    node->setIcon(0, images->icon(imageKey));
    node->setData(0, TreeNodeImageRole, imageKey);
    return true;
}

bool LoadDBTreeView(int index, QTreeWidget *tree, const QStringList &tables, const QString &sql, const QDateTime &date,
                    bool numberToTag, bool expand, const QString &selectedImageKey, const QString &imageKey,
                    const QString &imageField)
{
    const QString procedure = QStringLiteral("LoadDBTreeView");
    if (!tree)
        return Fail(procedure, QStringLiteral("91"), QStringLiteral("Object variable or With block variable not set"));
    MivoCommon::ClearTreeNodes(tree);
    Db::Recordset rs;
    if (!GetDBObjects(index, tables, sql, date, ViewAtDate, rs))
        return Fail(procedure, QStringLiteral("91"), QStringLiteral("Object variable or With block variable not set"));
    QStringList needed = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("ParentID")};
    if (numberToTag) needed << QStringLiteral("Number");
    if (!imageField.isEmpty()) needed << imageField;
    if (rs.recordCount() > 0)
        for (const QString &f : needed)
            if (!rs.hasField(f)) return Fail(procedure, QStringLiteral("3265"), MissingField);

    // The rows read once: each row's texts and where its ID and its parent
    // stand in the list of the IDs met (a number per distinct ID text), the
    // rows under each ID chained in result order.
    const int idCol = rs.fieldIndex(QStringLiteral("ID")), nameCol = rs.fieldIndex(QStringLiteral("Name")),
              parentCol = rs.fieldIndex(QStringLiteral("ParentID")),
              numberCol = numberToTag ? rs.fieldIndex(QStringLiteral("Number")) : -1,
              pictureCol = imageField.isEmpty() ? -1 : rs.fieldIndex(imageField);
    const int count = rs.rawRowCount();
    FieldTexts texts(rs);
    IdNumbers ids(count);
    struct Row {
        int id = 0;    // in ids
        int next = -1; // the next row under the same parent
    };
    std::vector<Row> rows(static_cast<size_t>(count));
    std::vector<int> roots;
    std::vector<std::pair<int, int>> under; // by ID number: the first and the last row under it
    under.reserve(static_cast<size_t>(count) + 1);
    for (int r = 0; r < count; ++r) {
        Row &row = rows[static_cast<size_t>(r)];
        row.id = ids.number(rs.rawValue(r, idCol), texts, idCol);
        // A root has the parent 0; an empty parent is no root (it reads as 0
        // only to find a parent).
        const QVariant &parentValue = rs.rawValue(r, parentCol);
        const int parent = ids.number(parentValue, texts, parentCol);
        if (parent == 0 && !parentValue.isNull() && parentValue.isValid()) {
            roots.push_back(r);
            continue;
        }
        if (under.size() <= static_cast<size_t>(parent)) under.resize(static_cast<size_t>(parent) + 1, {-1, -1});
        auto &[first, last] = under[static_cast<size_t>(parent)];
        if (last < 0)
            first = r;
        else
            rows[static_cast<size_t>(last)].next = r;
        last = r;
    }
    under.resize(static_cast<size_t>(ids.count()), {-1, -1});

    // A picture: its icon and its key, each made once (and kept in place
    // while more are added).
    struct Picture {
        QVariant icon, key;
    };
    MivoCommon::ImageList *images = MivoCommon::TreeImageList(tree);
    std::map<QString, Picture> pictures;
    auto picture = [&](const QString &key) -> const Picture * {
        if (!MivoCommon::ImageExists(images, key)) return nullptr;
        auto found = pictures.find(key);
        if (found == pictures.end())
            found = pictures.emplace(key, Picture{QVariant(images->icon(key)), QVariant(key)}).first;
        return &found->second;
    };
    const Picture *common = imageKey.isEmpty() ? nullptr : picture(imageKey);
    const QVariant selectedImage = selectedImageKey.isEmpty() ? QVariant() : QVariant(selectedImageKey);
    std::vector<bool> placed(static_cast<size_t>(ids.count()), false);
    std::vector<std::pair<int, QTreeWidgetItem *>> waiting;
    waiting.reserve(rows.size());
    std::vector<int> group;
    std::vector<QTreeWidgetItem *> parents; // the nodes that got children, in the order they got the first
    MivoCommon::TreeNodeBatch batch(tree);
    // The node of a row: the name its text; the number its tag; its own
    // picture (the common one when its own is unknown, none when it names
    // none) or the common one; the selected picture.
    QVariant madeName, madeNumber;
    auto add = [&](int r, QTreeWidgetItem *parent) -> QTreeWidgetItem * {
        const Row &row = rows[static_cast<size_t>(r)];
        MivoCommon::TreeNodeBatch::Value values[4];
        int n = 0;
        if (numberToTag)
            values[n++] = {MivoCommon::TreeNodeTagRole,
                           &texts.textValue(rs.rawValue(r, numberCol), numberCol, madeNumber)};
        const Picture *shown = common;
        if (!imageField.isEmpty()) {
            const QString own = texts.text(rs.rawValue(r, pictureCol), pictureCol, QString());
            shown = own.isEmpty() ? nullptr : picture(own);
            if (!own.isEmpty() && !shown) shown = common;
        }
        if (shown) {
            values[n++] = {Qt::DecorationRole, &shown->icon};
            values[n++] = {TreeNodeImageRole, &shown->key};
        }
        if (selectedImage.isValid()) values[n++] = {TreeNodeSelectedImageRole, &selectedImage};
        const QVariant &name = texts.textValue(rs.rawValue(r, nameCol), nameCol, madeName);
        const std::span<const MivoCommon::TreeNodeBatch::Value> given(values, static_cast<size_t>(n));
        qint64 whole = 0;
        QString text;
        QTreeWidgetItem *node = ids.isWhole(row.id, whole, text) ? batch.addNumbered(parent, whole, u'c', name, given)
                                                                 : batch.add(parent, text + u'c', name, given);
        if (parent && parent->childCount() == 1) parents.push_back(parent);
        return node;
    };

    // The roots first, a root key given twice being an error; then each
    // root's descendants depth first, every row added once under the node of
    // its parent, siblings in result order. A row whose key is already in the
    // tree is left out with its rows, and so are rows whose parent never
    // enters the tree (a missing parent, a cycle).
    auto queueChildren = [&](int id, QTreeWidgetItem *node) {
        group.clear();
        for (int r = under[static_cast<size_t>(id)].first; r >= 0; r = rows[static_cast<size_t>(r)].next)
            group.push_back(r);
        for (auto r = group.rbegin(); r != group.rend(); ++r) waiting.emplace_back(*r, node);
    };
    std::vector<QTreeWidgetItem *> rootNodes;
    for (const int r : roots) {
        const int id = rows[static_cast<size_t>(r)].id;
        if (placed[static_cast<size_t>(id)]) {
            batch.commit();
            return Fail(procedure, QStringLiteral("35602"), QStringLiteral("Key is not unique in collection"));
        }
        placed[static_cast<size_t>(id)] = true;
        rootNodes.push_back(add(r, nullptr));
    }
    for (size_t i = 0; i < roots.size(); ++i) {
        queueChildren(rows[static_cast<size_t>(roots[i])].id, rootNodes[i]);
        while (!waiting.empty()) {
            const auto [r, parent] = waiting.back();
            waiting.pop_back();
            const int id = rows[static_cast<size_t>(r)].id;
            if (placed[static_cast<size_t>(id)]) continue;
            placed[static_cast<size_t>(id)] = true;
            queueChildren(id, add(r, parent));
        }
    }

    // The nodes join the tree in one insertion, then every node with
    // children opens. A leaf is not marked open: the view would keep a
    // persistent index for each of them, and it shows a leaf alike either
    // way. The tree lays its rows out once, later: the openings are only
    // recorded.
    // Put back as it was: a tree whose window holds its updates while a
    // form opens (updates off through its parent only) follows the window
    // again afterwards, instead of staying off for good and never painting.
    const bool heldByItself = tree->testAttribute(Qt::WA_ForceUpdatesDisabled);
    tree->setUpdatesEnabled(false);
    batch.commit();
    if (expand) {
        tree->expandRecursively(QModelIndex(), 0); // no node opened: the layout is put off
        for (QTreeWidgetItem *node : parents) node->setExpanded(true);
    }
    tree->setUpdatesEnabled(!heldByItself);
    if (tree->topLevelItemCount() > 0) {
        QTreeWidgetItem *first = tree->topLevelItem(0);
        tree->setCurrentItem(first);
        // The first root is in sight when the view is at its start; only
        // a view scrolled away is brought back (which lays out every row).
        const QScrollBar *down = tree->verticalScrollBar(), *across = tree->horizontalScrollBar();
        if (down->value() != down->minimum() || across->value() != across->minimum()) tree->scrollToItem(first);
    }
    return true;
}

bool LoadDBComboByArray(int index, QComboBox *combo, const QStringList &tables, const QString &sql,
                        MivoCommon::TextArray &side, const MivoCommon::TextList &fieldNames, const QDateTime &date)
{
    const QString procedure = QStringLiteral("LoadDBComboByArray");
    if (!combo)
        return Fail(procedure, QStringLiteral("91"), QStringLiteral("Object variable or With block variable not set"));
    combo->clear();
    Db::Recordset rs;
    if (!GetDBObjects(index, tables, sql, date, ViewAtDate, rs))
        return Fail(procedure, QStringLiteral("91"), QStringLiteral("Object variable or With block variable not set"));
    if (rs.eof()) return false;
    const QStringList fields = fieldNames.items();
    const int n = side.UBound(1);
    int m = side.UBound(2);
    for (const QString &f : fields)
        if (!rs.hasField(f)) return Fail(procedure, QStringLiteral("3265"), MissingField);
    for (int j = 1; j <= n; ++j)
        if (!rs.hasField(side(j, 0))) return Fail(procedure, QStringLiteral("3265"), MissingField);
    if (fields.isEmpty()) return Fail(procedure, QStringLiteral("9"), QStringLiteral("Subscript out of range"));
    for (; !rs.eof(); rs.moveNext()) {
        QStringList parts;
        // The item's text is read by the person, the side array by the program.
        for (const QString &f : fields) parts << ShownFieldValue(rs.field(f), QString());
        int code = 0;
        if (n > 0) {
            code = ++m;
            side.ReDimPreserve(n, m);
            for (int j = 1; j <= n; ++j) side(j, m) = FieldText(rs, side(j, 0), QString());
        }
        combo->addItem(parts.join(u' '), code);
    }
    combo->setCurrentIndex(0);
    return true;
}

bool LoadDBCombo(int index, QComboBox *combo, const QStringList &tables, const QString &sql,
                 MivoCommon::TextArray &side, const QDateTime &date, const QString &field)
{
    MivoCommon::TextList fields(1);
    fields[1] = field;
    return LoadDBComboByArray(index, combo, tables, sql, side, fields, date);
}

bool LoadLanguageCombo(QComboBox *combo, qint16 language)
{
    try {
        if (!combo) return false;
        MivoCommon::TextArray side(1, 0);
        side(1, 0) = QStringLiteral("ObjectID");
        LoadDBCombo(SystemIndex, combo, {QStringLiteral("MivoLanguage")},
                    QStringLiteral("SELECT * FROM MivoLanguage ORDER BY ObjectID"), side, GetServerDate(false),
                    QStringLiteral("Language"));
        for (int i = 0; i < combo->count(); ++i) {
            const int row = combo->itemData(i, MivoCommon::ItemDataRole).toInt();
            combo->setItemData(i, MivoCommon::ProgramWholeNumber(side.value(1, row), 0), MivoCommon::ItemDataRole);
        }
        MivoCommon::SelectComboByID(combo, language == 0 ? CurrentLanguageID() : language, false, QString());
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadLanguageCombo"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

void InstallComboServices()
{
    MivoCommon::ComboDataServices services;
    services.loadCombo = [](int index, QComboBox *combo, const QStringList &tables, const QString &sql,
                            MivoCommon::TextArray &side, const QDateTime &date,
                            const QString &field) { return LoadDBCombo(index, combo, tables, sql, side, date, field); };
    services.propertyValue = [](const QString &name) { return GetPropertyValue(name); };
    services.constantCaption = [](const QString &group, qint32 number) { return GetConstantCaption(group, number); };
    MivoCommon::SetComboDataServices(std::move(services));
}

} // namespace MivoDataBase
