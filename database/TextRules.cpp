#include "database/TextRules.h"

#include "common/ErrorLog.h"
#include "database/Schema.h"
#include "database/Transactions.h"

#include <QHash>

namespace MivoDataBase {

namespace {

// What the last refusal named: the field as declared, its table and length.
struct Refused {
    QString field, table;
    int length = 0;
};
Refused &LastRefusal()
{
    thread_local Refused refused;
    return refused;
}

const TableDecl *FindAnyTableDecl(const QString &table)
{
    if (const TableDecl *decl = FindTableDecl(table)) return decl;
    for (const TableDecl &decl : DictionaryTables())
        if (decl.name.compare(table, Qt::CaseInsensitive) == 0) return &decl;
    return nullptr;
}

// The text column of the declaration; `found` false when it has none of the name.
DeclaredText TextColumnOf(const TableDecl *decl, const QString &column, bool &found)
{
    found = false;
    if (!decl) return {};
    for (const ColumnDecl &c : decl->columns) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0) continue;
        if (c.kind == ColumnKind::Text) {
            found = true;
            return {c.name, c.size > 0 ? c.size : 255};
        }
        if (c.kind == ColumnKind::LongText) {
            found = true;
            return {c.name, 0};
        }
        return {};
    }
    return {};
}

} // namespace

const DeclaredText *DeclaredTextColumn(const QString &table, const QString &column)
{
    // Looked up once per table and column name as the writes spell them;
    // the declarations only grow (a subsystem or a test registers more).
    struct Known {
        bool found = false;
        DeclaredText text;
    };
    struct Cache {
        std::size_t registered = 0;
        QHash<QString, QHash<QString, Known>> tables;
    };
    thread_local Cache cache;
    if (cache.registered != RegisteredTables().size()) {
        cache.tables.clear();
        cache.registered = RegisteredTables().size();
    }
    QHash<QString, Known> &columns = cache.tables[table];
    auto hit = columns.constFind(column);
    if (hit == columns.constEnd()) {
        Known known;
        known.text = TextColumnOf(FindAnyTableDecl(table), column, known.found);
        hit = columns.insert(column, known);
    }
    return hit->found ? &hit->text : nullptr;
}

int TextRefusal(const QString &table, const QString &column, const QString &text)
{
    const DeclaredText *declared = DeclaredTextColumn(table, column);
    return TextRefusal(text, declared ? declared->length : 0);
}

int TextRefusal(const QString &text, int length)
{
    if (text.contains(QChar(0))) return FailureTextZeroByte;
    if (length > 0 && text.size() > length) return FailureTextTooLong;
    return 0;
}

bool RecordTextRefusal(int code, const QString &table, const QString &column)
{
    const DeclaredText *declared = DeclaredTextColumn(table, column);
    Refused &refused = LastRefusal();
    // The first text an action refused is the one its message names.
    if (!IsDBActionActive() || !IsTextRefusal(DBActionFailureCode())) {
        refused.field = declared ? declared->name : column;
        refused.table = table;
        refused.length = declared ? declared->length : 0;
    }
    SetDBActionFailureCode(code);
    MivoCommon::ReportError(
        QStringLiteral("UpdateCurrentDBFields"), QString::number(code),
        code == FailureTextTooLong
            ? QStringLiteral("The text is longer than the %1 characters the field holds.").arg(refused.length)
            : QStringLiteral("The text holds a zero byte."),
        table + QStringLiteral(", ") + refused.field, false);
    return false;
}

QString TextRefusalMessageKey(int code)
{
    if (code == FailureTextTooLong) return QStringLiteral("TextTooLongForField");
    if (code == FailureTextZeroByte) return QStringLiteral("TextWithZeroByte");
    return QString();
}

QStringList TextRefusalParameters(int code)
{
    const Refused &refused = LastRefusal();
    if (code != FailureTextTooLong) return {refused.field, refused.table};
    return {refused.field, refused.table, QString::number(refused.length)};
}

} // namespace MivoDataBase
