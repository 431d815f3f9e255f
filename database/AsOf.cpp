#include "database/AsOf.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "platform/SqlText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

namespace MivoDataBase {

namespace {

MaterialSqlBuilder &Builder()
{
    static MaterialSqlBuilder builder;
    return builder;
}

QString ViewName(const QString &table) { return table + QStringLiteral("Query"); }

// Whether the database behind the connection has a MivoTableName table; only
// the embedded engine can lack it (the dictionary).
bool HasTableNameTable(Db::Connection *conn)
{
    if (!DialectOf(conn->engine()).mayLackTableNames()) return true;
    Db::Recordset rs;
    if (!conn->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'MivoTableName' COLLATE NOCASE"), rs))
        return true; // let the real query show the failure
    return !rs.eof();
}

// The listed tables that keep versions, with one query for all of them.
// Names come back as listed.
QSet<QString> VersionedTables(Db::Connection *conn, const QStringList &tables)
{
    QSet<QString> out;
    QStringList names;
    for (const QString &t : tables)
        if (!t.isEmpty() && !names.contains(t)) names << t;
    if (names.isEmpty() || !HasTableNameTable(conn)) return out;
    QStringList quoted;
    for (const QString &t : names) quoted << QuoteText(t);
    const QString sql = QStringLiteral("SELECT TableName, TrackChanges FROM MivoTableName WHERE TableName IN (")
                        + quoted.join(QStringLiteral(", ")) + u')';
    Db::Recordset rs;
    if (!RunQuery(conn, sql, rs)) {
        MivoCommon::ReportError(QStringLiteral("MivoTableName"), QString::number(conn->lastErrorCode()), conn->lastError(), sql, false);
        return out;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (GetFieldValue(rs.field(1), QStringLiteral("False")) != QStringLiteral("True")) continue;
        const QString found = rs.value(0).toString();
        // The stored name compares without case, as the engines do.
        for (const QString &t : names)
            if (t.compare(found, Qt::CaseInsensitive) == 0) out.insert(t);
    }
    return out;
}

// Where the caller's own WITH clause (if any) ends its keyword: the text
// after "WITH" or "WITH RECURSIVE", and the keyword itself.
bool SplitOwnWith(const QString &sql, QString &keyword, QString &rest)
{
    static const QRegularExpression rx(QStringLiteral(R"(^\s*(WITH(?:\s+RECURSIVE)?)\s+)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = rx.match(sql);
    if (!m.hasMatch()) return false;
    keyword = m.captured(1);
    rest = sql.mid(m.capturedEnd(0));
    return true;
}

QDateTime ResolveDate(const QDateTime &date)
{
    if (date.isValid() && date != MivoCommon::EmptyDate()) return date;
    const QDateTime view = GetViewDate();
    if (view.isValid() && view != MivoCommon::EmptyDate()) return view;
    return GetServerDate(false);
}

} // namespace

bool IsLetter(const QString &text, int position)
{
    if (position < 1 || position > text.size()) return false;
    const char16_t c = text[position - 1].unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

namespace {
// The rewriting; `used` learns which list positions were replaced at least once.
QString Rewrite(const QStringList &tables, const QStringList &views, const QString &sql, QSet<QString> *used)
{
    QString text = sql;
    for (int i = 0; i < tables.size(); ++i) {
        const QString &table = tables[i];
        if (table.isEmpty()) continue;
        const QString view = views.value(i);
        if (view.isEmpty()) continue;
        // String literals are copied as they stand.
        text = Db::MapOutsideLiterals(text, [&](QStringView run) {
            const QString chunk = run.toString();
            QString out;
            out.reserve(chunk.size() + 64);
            int from = 0;
            while (true) {
                const int at = chunk.indexOf(table, from, Qt::CaseSensitive);
                if (at < 0) {
                    out += QStringView(chunk).mid(from);
                    break;
                }
                out += QStringView(chunk).mid(from, at - from);
                if (IsLetter(chunk, at) || IsLetter(chunk, at + table.size() + 1)) out += table; // part of a longer name
                else {
                    out += view;
                    if (used) used->insert(table);
                }
                from = at + table.size();
            }
            return out;
        });
    }
    return text;
}
} // namespace

QString ReplaceTableNames(const QStringList &tables, const QStringList &views, const QString &sql)
{
    return Rewrite(tables, views, sql, nullptr);
}

QString GetVersionViewSQL(const QString &table, const QDateTime &date, const QString &objectId, int viewMode)
{
    QString text;
    switch (viewMode) {
    case ViewAtDate: {
        const QString d = DateToSQL(date, true, true, MainIndex, true);
        text = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ObjectDate <= ") + d
               + QStringLiteral(" AND ObjectEndDate >= ") + d + QStringLiteral(" AND ObjectDate < ObjectEndDate");
        break;
    }
    case ViewFirstVersion:
    case ViewLastVersion:
        text = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" AS TempTable WHERE ObjectDate = ANY(")
               + (viewMode == ViewFirstVersion ? QStringLiteral(" SELECT MIN(") : QStringLiteral(" SELECT MAX("))
               + QStringLiteral("ObjectDate) FROM ") + table
               + QStringLiteral(" WHERE ObjectEndDate >= ObjectDate AND ObjectID = TempTable.ObjectID)");
        break;
    case ViewAllVersions: text = QStringLiteral("SELECT * FROM ") + table; break;
    default: return QString();
    }
    // Mode 4 has no condition yet for the key to join.
    if (!objectId.isEmpty())
        text += (viewMode == ViewAllVersions ? QStringLiteral(" WHERE ObjectID = ") : QStringLiteral(" AND ObjectID = ")) + IDToSQL(objectId);
    return text;
}

QString GetPlainViewSQL(const QString &table, int viewMode, int index)
{
    if (viewMode == ViewAllVersions) return QStringLiteral("SELECT * FROM ") + table;
    const QDateTime removed = Db::dbTextToDateTime(RemovedEndDateText());
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ObjectEndDate > ") + DateToSQL(removed, true, true, index, true);
}

bool MivoTableName(Db::Connection *conn, const QString &table)
{
    if (!conn || table.isEmpty()) return false;
    return VersionedTables(conn, {table}).contains(table);
}

bool GetDBObjects(int index, const QStringList &tables, const QString &sql, const QDateTime &date, int viewMode, Db::Recordset &out,
                  const QVariantList &params)
{
    out.close();
    ConnectionUse use(index);
    Db::Connection *conn = use.ok() ? use.connection() : nullptr;
    if (!conn) {
        MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QStringLiteral("3709"),
                                QStringLiteral("The connection cannot be used to perform this operation."), sql, false);
        return false;
    }
    QStringList views;
    for (const QString &table : tables) views << (table.isEmpty() ? QString() : ViewName(table));
    QSet<QString> used;
    QString full = Rewrite(tables, views, sql, &used);
    QStringList read;
    for (const QString &table : tables)
        if (used.contains(table) && !read.contains(table)) read << table;
    const QSet<QString> versioned = VersionedTables(conn, read);
    // Only dated subsets need the date (the clock is not read for the dictionary).
    const QDateTime at = versioned.isEmpty() ? date : ResolveDate(date);

    // One dated subset per table that the text reads, in list order.
    QStringList parts;
    for (const QString &table : read) {
        const QString text = versioned.contains(table) ? GetVersionViewSQL(table, at, QString(), viewMode)
                                                       : GetPlainViewSQL(table, viewMode, index);
        if (text.isEmpty()) continue; // the query then fails on the missing name
        parts << ViewName(table) + QStringLiteral(" AS (") + text + u')';
    }

    if (!parts.isEmpty()) {
        QString keyword, rest;
        if (SplitOwnWith(full, keyword, rest))
            full = keyword + u' ' + parts.join(QStringLiteral(", ")) + QStringLiteral(", ") + rest;
        else
            full = QStringLiteral("WITH ") + parts.join(QStringLiteral(", ")) + u' ' + full;
    }
    if (!RunQuery(conn, full, out, params)) {
        MivoCommon::ReportError(QStringLiteral("GetDBObjects"), QString::number(conn->lastErrorCode()), conn->lastError(), sql, false);
        out.close();
        return false;
    }
    out.moveFirst();
    return true;
}

void SetMaterialSqlBuilder(MaterialSqlBuilder builder) { Builder() = std::move(builder); }

QString GetAllMaterialsSQL(MivoCommon::TextList &fields, QStringList &tables, MivoCommon::TextList &firstJoins,
                           MivoCommon::TextList &secondJoins, QString &linkField, const QString &linkValue,
                           const QString &orderBy, bool withoutProducts)
{
    int n = 0;
    for (int i = tables.size() - 1; i >= 0; --i)
        if (!tables[i].isEmpty()) { n = i + 1; break; }
    tables = tables.mid(0, n);
    tables << QStringLiteral("Article") << QStringLiteral("Consumable") << QStringLiteral("Machine")
           << QStringLiteral("MachineSparePart") << QStringLiteral("PackingMaterial") << QStringLiteral("SubModule")
           << QStringLiteral("Tool") << QStringLiteral("OtherMaterial") << QStringLiteral("Product") << QStringLiteral("Department");
    if (fields.UBound() >= 0 && !fields[0].isEmpty()) ++n;

    auto part = [&](int materialType) {
        if (!Builder()) return QString();
        MaterialSqlRequest r{&fields, &tables, &firstJoins, &secondJoins, materialType, &linkField, linkValue, n};
        return Builder()(r);
    };
    // Each part becomes a derived table of its own, a form of UNION member
    // that both engines accept.
    QString query;
    auto add = [&](const QString &p) {
        if (p.isEmpty()) return;
        if (!query.isEmpty()) query += QStringLiteral(" UNION ALL ");
        query += QStringLiteral("SELECT * FROM (") + p + QStringLiteral(") AS MaterialPart");
    };
    for (int type : {1, 3, 5, 6, 4, 11}) add(part(type));
    if (!withoutProducts) {
        add(part(12));
        add(part(10));
        const QString product = part(8);
        add(product);
        if (!product.isEmpty()) tables << QStringLiteral("Product");
    }
    if (!orderBy.isEmpty()) query += (query.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("ORDER BY ") + orderBy;
    return query;
}

} // namespace MivoDataBase
