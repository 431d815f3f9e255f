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
#include <QSet>
#include <QTreeWidget>
#include <exception>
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

    // The rows read once: each row's texts, the roots and, by parent ID, the
    // rows under each parent, all in result order.
    struct Row {
        QString id, name, number, picture;
    };
    const int idCol = rs.fieldIndex(QStringLiteral("ID")), nameCol = rs.fieldIndex(QStringLiteral("Name")),
              parentCol = rs.fieldIndex(QStringLiteral("ParentID")),
              numberCol = numberToTag ? rs.fieldIndex(QStringLiteral("Number")) : -1,
              pictureCol = imageField.isEmpty() ? -1 : rs.fieldIndex(imageField);
    auto text = [&rs](int col, const QString &defaultText) { return GetFieldValue(rs.field(col), defaultText); };
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(rs.recordCount()));
    std::vector<int> roots;
    QHash<QString, std::vector<int>> children;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Row row;
        row.id = text(idCol, QStringLiteral("0"));
        row.name = text(nameCol, QString());
        if (numberCol >= 0) row.number = text(numberCol, QString());
        if (pictureCol >= 0) row.picture = text(pictureCol, QString());
        const int r = static_cast<int>(rows.size());
        rows.push_back(std::move(row));
        // A root has the parent 0; an empty parent is no root (it reads as 0
        // only to find a parent).
        const Db::Field parentField = rs.field(parentCol);
        const QString parent = GetFieldValue(parentField, QStringLiteral("0"));
        if (!parentField.isNull() && parent == QStringLiteral("0"))
            roots.push_back(r);
        else
            children[parent].push_back(r);
    }

    MivoCommon::ImageList *images = MivoCommon::TreeImageList(tree);
    QHash<QString, QIcon> icons;
    auto setImage = [&](QTreeWidgetItem *node, const QString &key) {
        if (!MivoCommon::ImageExists(images, key)) return false;
        auto icon = icons.find(key);
        if (icon == icons.end()) icon = icons.insert(key, images->icon(key));
        node->setIcon(0, *icon);
        node->setData(0, TreeNodeImageRole, key);
        return true;
    };
    const QVariant selectedImage = selectedImageKey.isEmpty() ? QVariant() : QVariant(selectedImageKey);
    std::vector<QTreeWidgetItem *> added;
    added.reserve(rows.size());
    QSet<QString> keys;
    keys.reserve(static_cast<qsizetype>(rows.size()));
    MivoCommon::TreeNodeBatch batch(tree);
    auto add = [&](int r, QTreeWidgetItem *parent) -> QTreeWidgetItem * {
        const Row &row = rows[static_cast<size_t>(r)];
        QTreeWidgetItem *node = batch.add(parent, row.id + u'c', row.name);
        if (numberToTag) node->setData(0, MivoCommon::TreeNodeTagRole, row.number);
        if (!imageField.isEmpty()) {
            if (!row.picture.isEmpty() && !setImage(node, row.picture) && !imageKey.isEmpty()) setImage(node, imageKey);
        } else if (!imageKey.isEmpty()) {
            setImage(node, imageKey);
        }
        if (selectedImage.isValid()) node->setData(0, TreeNodeSelectedImageRole, selectedImage);
        added.push_back(node);
        return node;
    };

    // The roots first, a root key given twice being an error; then each
    // root's descendants depth first, every row added once under the node of
    // its parent, siblings in result order. A row whose key is already in the
    // tree is left out with its rows, and so are rows whose parent never
    // enters the tree (a missing parent, a cycle).
    std::vector<std::pair<int, QTreeWidgetItem *>> waiting;
    auto queueChildren = [&](const QString &id, QTreeWidgetItem *node) {
        const auto group = children.constFind(id);
        if (group == children.constEnd()) return;
        for (auto r = group->rbegin(); r != group->rend(); ++r) waiting.emplace_back(*r, node);
    };
    std::vector<QTreeWidgetItem *> rootNodes;
    for (const int r : roots) {
        if (keys.contains(rows[static_cast<size_t>(r)].id)) {
            batch.commit();
            return Fail(procedure, QStringLiteral("35602"), QStringLiteral("Key is not unique in collection"));
        }
        keys.insert(rows[static_cast<size_t>(r)].id);
        rootNodes.push_back(add(r, nullptr));
    }
    for (size_t i = 0; i < roots.size(); ++i) {
        queueChildren(rows[static_cast<size_t>(roots[i])].id, rootNodes[i]);
        while (!waiting.empty()) {
            const auto [r, parent] = waiting.back();
            waiting.pop_back();
            const QString &id = rows[static_cast<size_t>(r)].id;
            if (keys.contains(id)) continue;
            keys.insert(id);
            queueChildren(id, add(r, parent));
        }
    }

    // The nodes join the tree in one insertion, then open all at once.
    const bool updates = tree->updatesEnabled();
    tree->setUpdatesEnabled(false);
    batch.commit();
    if (expand)
        for (QTreeWidgetItem *node : added) node->setExpanded(true);
    tree->setUpdatesEnabled(updates);
    if (tree->topLevelItemCount() > 0) {
        QTreeWidgetItem *first = tree->topLevelItem(0);
        tree->setCurrentItem(first);
        tree->scrollToItem(first);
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
        for (const QString &f : fields) parts << FieldText(rs, f, QString());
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
            const QString id = MivoCommon::NormalizeNumber(side.value(1, row), true, QStringLiteral("0"));
            combo->setItemData(i, id.toInt(), MivoCommon::ItemDataRole);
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
