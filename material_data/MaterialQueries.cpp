/*
 * Turns one query template into the SELECT of a single material type. Placeholders are filled from
 * the type's descriptor, the first listed table is joined to the type's material table, and the
 * table count and an optional suffix decide which further joins follow. An empty text means that
 * the type has no part in the result; those exits come before the caller's table list is touched.
 * Once installed, the builder is called through a hook with one request per type.
 */
#include "material_data/MaterialQueries.h"

#include "common/MaterialType.h"
#include "database/Connections.h"

namespace MivoDataBase {

namespace {
const QString ParentTablePlaceholder = QStringLiteral("###ParentTableName###");

// The join and condition lists are optional: a null list reads as empty text.
QString Item(const MivoCommon::TextList *list, int i) { return list ? list->value(i) : QString(); }
} // namespace

// A type without a parent table leaves parentTable empty even when the text names the placeholder.
QString ReplaceMaterialPlaceholders(qint32 materialType, const QString &text, QString &parentTable)
{
    using namespace MivoCommon;
    const MaterialTypeInfo &names = MaterialTypeOf(materialType);
    parentTable.clear();
    if (text.contains(ParentTablePlaceholder)) parentTable = names.parentTable;
    QString out = text;
    out.replace(QStringLiteral("###MaterialTableName###"), names.materialTable);
    out.replace(QStringLiteral("###MaterialIncomeTableName###"), names.incomeTable);
    out.replace(QStringLiteral("###MaterialProductionTableName###"), names.productionTable);
    out.replace(QStringLiteral("###MaterialType###"), QString::number(materialType));
    out.replace(ParentTablePlaceholder, names.parentTable);
    out.replace(QStringLiteral("###ParentIDName###"), names.parentIdColumn);
    out.replace(QStringLiteral("###ParentType###"), names.parentType);
    return out;
}

QString GetMaterialSQL(MaterialSqlRequest &request)
{
    using namespace MivoCommon;
    if (!request.fields || !request.tables) return QString();
    const qint32 type = request.materialType;
    const QString m = MivoCommon::MaterialTypeOf(type).materialTable;
    if (m.isEmpty()) return QString();
    QString unused;

    // The select list: items as written, ".Column" of the material table, or
    // ".Suffix.Column" of the material table's extra per-kind table.
    QStringList items;
    // Slot 0 of the fields holds the suffix of the extra table, so the select items start at 1.
    for (int i = 1; i <= request.fields->UBound(); ++i) {
        const QString item = (*request.fields)[i];
        // A second dot marks the extra table: for Article, ".Name" becomes "Article.Name", while
        // ".Income.IncomeDate" loses its first dot and becomes "ArticleIncome.IncomeDate".
        if (item.startsWith(u'.'))
            items << m + (item.indexOf(u'.', 1) > 0 ? item.mid(1) : item);
        else
            items << ReplaceMaterialPlaceholders(type, item, unused);
    }
    const QString s = items.join(QStringLiteral(", "));

    const QStringList &tables = *request.tables;
    auto t = [&tables](int i) { return i - 1 < tables.size() ? tables[i - 1] : QString(); };
    QString joins[4], joined[4];
    for (int i = 1; i <= 3; ++i) {
        QString parent;
        joins[i] = ReplaceMaterialPlaceholders(type, Item(request.firstJoins, i), parent);
        // A join condition that names the parent placeholder joins the type's parent table instead
        // of the listed one.
        joined[i] = parent.isEmpty() ? t(i) : parent;
    }
    const QString q = ReplaceMaterialPlaceholders(type, Item(request.secondJoins, 1), unused);
    const QString suffix = request.fields->value(0);
    const QString n = QString::number(type);
    const QString base = t(1) + QStringLiteral(" INNER JOIN ") + m + QStringLiteral(" ON ") + m
                         + QStringLiteral(".ObjectID = ") + t(1) + QStringLiteral(".MaterialID");
    // MaterialID is matched against one material table only, so without this filter a row of
    // another type with the same number would be joined as well.
    const QString where = QStringLiteral(" WHERE ") + t(1) + QStringLiteral(".MaterialType = ") + n;
    // The condition follows with AND; a template without one keeps the
    // statement valid.
    const QString condition = q.isEmpty() ? QString() : QStringLiteral(" AND ") + q;
    auto join = [](const QString &table, const QString &on) {
        return QStringLiteral(" INNER JOIN ") + table + QStringLiteral(" ON ") + on;
    };

    QString extra;
    if (!suffix.isEmpty()) {
        // Only the kinds with an income table have extra per-kind tables.
        if (MivoCommon::MaterialTypeOf(type).incomeTable.isEmpty()) return QString();
        extra = m + suffix;
    }
    QString sql, appended;
    const QString select = QStringLiteral("SELECT ") + s + QStringLiteral(" FROM ");
    switch (request.tableCount) {
    case 2:
        if (extra.isEmpty()) {
            sql = select + u'(' + base + u')' + join(t(2), joins[1]) + where;
        } else {
            // The last join text starts with a dot and gets the extra table's name in front:
            // ".ObjectID = BlockDepot.MaterialIncomeID" becomes "ArticleIncome.ObjectID =
            // BlockDepot.MaterialIncomeID".
            sql = select + QStringLiteral("((") + base + u')' + join(joined[1], joins[1]) + u')'
                  + join(extra, extra + joins[2]) + where + condition;
            appended = extra;
        }
        break;
    case 3:
        if (extra.isEmpty()) {
            // The base already joins the material table; a second join without an alias would make
            // its columns ambiguous.
            if (t(3) == m) return QString();
            sql = select + QStringLiteral("((") + base + u')' + join(t(2), joins[1]) + u')' + join(t(3), joins[2])
                  + where + condition;
            appended = m;
        } else {
            sql = select + QStringLiteral("(((") + base + u')' + join(t(2), joins[1]) + u')' + join(joined[2], joins[2])
                  + u')' + join(extra, extra + joins[3]) + where + condition;
            appended = extra;
        }
        break;
    case 4:
        // This form takes its three further tables from the list and adds no extra table, even
        // with a suffix.
        sql = select + QStringLiteral("((((") + base + u')' + join(t(2), joins[1]) + u')' + join(t(3), joins[2]) + u')'
              + join(t(4), joins[3]) + u')' + where + condition;
        break;
    default: sql = select + base + where; break;
    }
    // The caller's own list grows, so a list reused for several types collects a table from each
    // of them.
    if (!appended.isEmpty()) request.tables->append(appended);
    // The key goes in as a number only.
    if (request.linkField && !request.linkField->isEmpty() && !request.linkValue.isEmpty())
        sql += QStringLiteral(" AND ") + t(1) + u'.' + *request.linkField + QStringLiteral(" = ")
               + IDToSQL(request.linkValue);
    return sql;
}

void InstallMaterialSqlBuilder()
{
    SetMaterialSqlBuilder([](MaterialSqlRequest &r) { return GetMaterialSQL(r); });
}

} // namespace MivoDataBase
