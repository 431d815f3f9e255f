#include "database/SqlDialect.h"

#include "platform/SqlText.h"

#include <QRegularExpression>

namespace MivoDataBase {

namespace {

// A standard literal with a backslash in it becomes E'…' on PostgreSQL, where
// the backslash is doubled: it then reads the same whatever the server's
// standard_conforming_strings says.
QString EscapeBackslashLiterals(const QString &sql)
{
    QString out;
    for (const Db::SqlPiece &p : Db::ScanSql(sql)) {
        const QStringView piece = QStringView(sql).mid(p.start, p.length);
        if (p.kind != Db::SqlPiece::Literal || piece.startsWith(u'E') || piece.startsWith(u'e')
            || !piece.contains(u'\\')) {
            out += piece;
            continue;
        }
        out += u'E';
        for (QChar c : piece) {
            if (c == u'\\') out += u'\\';
            out += c;
        }
    }
    return out;
}

// Whether the text holds "(" and ")" with nothing but spaces between:
// without it no empty IN list can be in it.
bool HasEmptyParentheses(const QString &text)
{
    for (qsizetype i = text.indexOf(u'('); i >= 0; i = text.indexOf(u'(', i + 1)) {
        qsizetype j = i + 1;
        while (j < text.size() && text.at(j).isSpace()) ++j;
        if (j < text.size() && text.at(j) == u')') return true;
    }
    return false;
}

} // namespace

QString QuoteText(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString Dialect::translate(const QString &sql) const
{
    int topCount = -1;
    static const QRegularExpression bracket(QStringLiteral(R"(\[([^\]\[]+)\])"));
    static const QRegularExpression top(QStringLiteral(R"(^(\s*SELECT\s+(?:DISTINCT\s+)?)TOP\s+(\d+)\s+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression emptyIn(QStringLiteral(R"(\bIN\s*\(\s*\))"),
                                            QRegularExpression::CaseInsensitiveOption);
    bool first = true;
    // Each expression is tried only on a text that holds what it needs to
    // match (most statements hold none of it): the same result, without
    // running, or first compiling, the expression.
    QString out = Db::MapOutsideLiterals(sql, [&](QStringView chunkIn) {
        QString chunk = chunkIn.toString();
        if (first) {
            if (chunk.contains(QLatin1StringView("TOP"), Qt::CaseInsensitive)) {
                auto m = top.match(chunk);
                if (m.hasMatch()) {
                    topCount = m.captured(2).toInt();
                    chunk = m.captured(1) + chunk.mid(m.capturedEnd(0));
                }
            }
            first = false;
        }
        QString result;
        if (chunk.contains(u'[')) {
            int pos = 0;
            auto it = bracket.globalMatch(chunk);
            while (it.hasNext()) {
                auto m = it.next();
                result += chunk.mid(pos, m.capturedStart(0) - pos);
                result += quotedName(m.captured(1));
                pos = m.capturedEnd(0);
            }
            result += chunk.mid(pos);
        } else {
            result = std::move(chunk);
        }
        result = translatePlain(result);
        if (HasEmptyParentheses(result)) result.replace(emptyIn, QStringLiteral("IN (NULL)"));
        return result;
    });
    if (topCount >= 0) {
        QString trimmed = out.trimmed();
        if (trimmed.endsWith(u';')) trimmed.chop(1);
        out = trimmed + QStringLiteral(" LIMIT ") + QString::number(topCount);
    }
    return finishLiterals(out);
}

namespace {

QString DateText(const QDateTime &date) { return date.date().toString(QStringLiteral("yyyy-MM-dd")); }
QString TimeText(const QDateTime &date) { return date.time().toString(QStringLiteral("HH:mm:ss")); }

// The embedded file: text columns without case, dates as canonical text, 0/1 Booleans.
class SqliteDialect final : public Dialect {
public:
    Db::Engine engine() const override { return Db::Engine::Sqlite; }
    QString quotedName(const QString &name) const override { return u'"' + name + u'"'; }
    QString keyColumn() const override { return QStringLiteral("MainID INTEGER PRIMARY KEY AUTOINCREMENT"); }
    QString dateType() const override { return QStringLiteral("TIMESTAMP"); }
    QString columnType(const ColumnDecl &c) const override
    {
        switch (c.kind) {
        case ColumnKind::Text: return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(c.size > 0 ? c.size : 255);
        case ColumnKind::LongText: return QStringLiteral("TEXT COLLATE NOCASE");
        case ColumnKind::Double: return QStringLiteral("DOUBLE NOT NULL DEFAULT 0");
        case ColumnKind::DateTime: return QStringLiteral("TIMESTAMP");
        case ColumnKind::Boolean: return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
        case ColumnKind::Binary: return QStringLiteral("BLOB");
        default: return CommonType(c.kind);
        }
    }
    // Dates compare as text: one canonical form only, always with the time.
    QString dateLiteral(const QDateTime &date, bool withTime, bool) const override
    {
        return u'\'' + DateText(date) + u' ' + (withTime ? TimeText(date) : QStringLiteral("00:00:00")) + u'\'';
    }
    QString boolLiteral(const QString &word) const override { return word; }
    QVariant boolValue(bool value) const override { return value ? 1 : 0; }
    QString clockQuery() const override { return QStringLiteral("SELECT NOW() FROM MivoProperty"); }
    QString clockExpression(bool) const override { return QString(); }
    QString clockReadingQuery(int) const override { return QString(); }
    QString unionCastType(int) const override { return QString(); }
    bool takesTransactionLocks() const override { return false; }
    QString forUpdate() const override { return QString(); }
    bool mayLackTableNames() const override { return true; }
    QString textCollation() const override { return QStringLiteral("NOCASE"); }
    QString textCollationSetUp() const override { return QString(); }

protected:
    QString translatePlain(const QString &chunk) const override
    {
        static const QRegularExpression anyRx(QStringLiteral(R"(=\s*ANY\s*\()"),
                                              QRegularExpression::CaseInsensitiveOption);
        QString out = chunk;
        if (out.contains(QLatin1StringView("ANY"), Qt::CaseInsensitive)) out.replace(anyRx, QStringLiteral("IN ("));
        return out;
    }
    QString finishLiterals(const QString &sql) const override { return sql; }

public:
    static QString CommonType(ColumnKind kind)
    {
        switch (kind) {
        case ColumnKind::Integer: return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
        case ColumnKind::SmallInt: return QStringLiteral("SMALLINT NOT NULL DEFAULT 0");
        case ColumnKind::Currency: return QStringLiteral("NUMERIC(19,4) NOT NULL DEFAULT 0");
        case ColumnKind::Single: return QStringLiteral("REAL NOT NULL DEFAULT 0");
        default: return QString();
        }
    }
};

// The server: names fold to lower case, text columns in a collation that
// compares without case (ICU, level 2: sorts as fast as plain text, unlike
// citext), real Booleans, clock_timestamp(), transaction locks.
class PostgresDialect final : public Dialect {
public:
    Db::Engine engine() const override { return Db::Engine::Postgres; }
    QString quotedName(const QString &name) const override { return u'"' + name.toLower() + u'"'; }
    QString keyColumn() const override { return QStringLiteral("MainID SERIAL PRIMARY KEY"); }
    QString dateType() const override { return QStringLiteral("TIMESTAMP(0)"); }
    QString columnType(const ColumnDecl &c) const override
    {
        switch (c.kind) {
        case ColumnKind::Text:
        case ColumnKind::LongText: return QStringLiteral("VARCHAR COLLATE ") + textCollation();
        case ColumnKind::Double: return QStringLiteral("DOUBLE PRECISION NOT NULL DEFAULT 0");
        case ColumnKind::DateTime: return QStringLiteral("TIMESTAMP(0)");
        case ColumnKind::Boolean: return QStringLiteral("BOOLEAN NOT NULL DEFAULT FALSE");
        case ColumnKind::Binary: return QStringLiteral("BYTEA");
        default: return SqliteDialect::CommonType(c.kind);
        }
    }
    QString dateLiteral(const QDateTime &date, bool withTime, bool compact) const override
    {
        QString text = compact ? date.date().toString(QStringLiteral("yyyyMMdd")) : DateText(date);
        if (withTime && TimeText(date) != QStringLiteral("00:00:00")) text += u' ' + TimeText(date);
        return u'\'' + text + u'\'';
    }
    QString boolLiteral(const QString &word) const override { return u'\'' + word + u'\''; }
    QVariant boolValue(bool value) const override { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    QString clockQuery() const override
    {
        return QStringLiteral("SELECT to_char(clock_timestamp(), 'YYYY-MM-DD HH24:MI:SS')");
    }
    QString clockExpression(bool inTransaction) const override
    {
        // The statement's own start (inside a transaction LOCALTIMESTAMP
        // would stand still at the transaction's), read once per statement:
        // as a subquery it is computed before the scans instead of again for
        // every row they compare with it.
        return inTransaction
                   ? QStringLiteral("(SELECT CAST(date_trunc('second', statement_timestamp()) AS TIMESTAMP(0)))")
                   : QStringLiteral("(SELECT date_trunc('second', LOCALTIMESTAMP))");
    }
    QString clockReadingQuery(int aheadSeconds) const override
    {
        // Asked before every read at the clock: the text of the last
        // distance made once.
        thread_local int made = -1;
        thread_local QString text;
        if (made == aheadSeconds && !text.isEmpty()) return text;
        made = aheadSeconds;
        // One reading of the clock for all three (the offsets as to_char
        // applies them when the writers read the clock). The epoch comes
        // in whole microseconds; few functions, as a session's first use of
        // each costs a look into the server's catalog.
        return text = QStringLiteral("SELECT CAST(extract(epoch FROM t) * 1000000 AS BIGINT), "
                                     "CAST(extract(timezone FROM t) AS INTEGER), "
                                     "CAST(extract(timezone FROM t + interval '%1 seconds') AS INTEGER) "
                                     "FROM (SELECT clock_timestamp() AS t) AS c")
                          .arg(aheadSeconds);
    }
    QString unionCastType(int adoType) const override
    {
        switch (adoType) {
        case Db::adSmallInt: return QStringLiteral("SMALLINT");
        case Db::adInteger: return QStringLiteral("INTEGER");
        case Db::adBigInt: return QStringLiteral("BIGINT");
        case Db::adSingle: return QStringLiteral("REAL");
        case Db::adDouble: return QStringLiteral("DOUBLE PRECISION");
        case Db::adCurrency: return QStringLiteral("NUMERIC(19,4)");
        case Db::adDate:
        case Db::adDBDate:
        case Db::adDBTime:
        case Db::adDBTimeStamp: return QStringLiteral("TIMESTAMP(0)");
        case Db::adBoolean: return QStringLiteral("BOOLEAN");
        case Db::adVarWChar: return QStringLiteral("VARCHAR");
        case Db::adLongVarWChar: return QStringLiteral("TEXT");
        case Db::adLongVarBinary: return QStringLiteral("BYTEA");
        default: return QString();
        }
    }
    bool takesTransactionLocks() const override { return true; }
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    bool mayLackTableNames() const override { return false; }
    QString textCollation() const override { return QStringLiteral("pelvarine_ci"); }
    QString textCollationSetUp() const override
    {
        return QStringLiteral("CREATE COLLATION IF NOT EXISTS pelvarine_ci "
                              "(provider = icu, locale = 'und-u-ks-level2', deterministic = false)");
    }

protected:
    QString translatePlain(const QString &chunk) const override { return chunk; }
    QString finishLiterals(const QString &sql) const override { return EscapeBackslashLiterals(sql); }
};

} // namespace

const Dialect &DialectOf(Db::Engine engine)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    return engine == Db::Engine::Postgres ? static_cast<const Dialect &>(postgres) : sqlite;
}

QString TranslateSql(const QString &sql, Db::Engine engine) { return DialectOf(engine).translate(sql); }

} // namespace MivoDataBase
