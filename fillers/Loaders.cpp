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
#include <QTreeWidget>
#include <exception>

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

    QHash<QString, QTreeWidgetItem *> nodes;
    auto decorate = [&](QTreeWidgetItem *node) {
        if (numberToTag)
            node->setData(0, MivoCommon::TreeNodeTagRole, FieldText(rs, QStringLiteral("Number"), QString()));
        if (!imageField.isEmpty()) {
            const QString picture = FieldText(rs, imageField, QString());
            if (!picture.isEmpty() && !SetNodeImage(node, picture) && !imageKey.isEmpty()) SetNodeImage(node, imageKey);
        } else if (!imageKey.isEmpty()) {
            SetNodeImage(node, imageKey);
        }
        if (!selectedImageKey.isEmpty()) node->setData(0, TreeNodeSelectedImageRole, selectedImageKey);
        if (expand) node->setExpanded(true);
    };
    // The nodes are found by key in the table of those added, not in the tree.
    auto add = [&](const QString &parentKey) -> bool {
        const QString key = FieldText(rs, QStringLiteral("ID"), QStringLiteral("0")) + u'c';
        if (nodes.contains(key))
            return Fail(procedure, QStringLiteral("35602"), QStringLiteral("Key is not unique in collection"));
        QTreeWidgetItem *node =
            MivoCommon::AddTreeNodeUnder(tree, parentKey.isEmpty() ? nullptr : nodes.value(parentKey), key,
                                         FieldText(rs, QStringLiteral("Name"), QString()));
        nodes.insert(key, node);
        decorate(node);
        return true;
    };

    if (rs.recordCount() > 0) {
        rs.setFilter(QStringLiteral("ParentID = ") + IDToSQL(QStringLiteral("0")));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            if (!add(QString())) return false;
        rs.clearFilter();
    }
    // The other rows in passes, each placing the rows whose parent is there.
    bool waiting = !nodes.isEmpty();
    while (waiting) {
        waiting = false;
        bool placed = false;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString key = FieldText(rs, QStringLiteral("ID"), QStringLiteral("0")) + u'c';
            if (nodes.contains(key)) continue;
            const QString parentKey = FieldText(rs, QStringLiteral("ParentID"), QStringLiteral("0")) + u'c';
            if (nodes.contains(parentKey)) {
                if (!add(parentKey)) return false;
                placed = true;
            } else {
                waiting = true;
            }
        }
        // Rows whose parent never comes (a missing parent, a cycle) stay out.
        if (!placed) break;
    }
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
