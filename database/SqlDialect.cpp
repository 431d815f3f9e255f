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
        if (p.kind != Db::SqlPiece::Literal || piece.startsWith(u'E') || piece.startsWith(u'e') || !piece.contains(u'\\')) {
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

} // namespace

QString QuoteText(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

QString TranslateSql(const QString &sql, Db::Engine engine)
{
    const bool pg = engine == Db::Engine::Postgres;
    int topCount = -1;
    static const QRegularExpression bracket(QStringLiteral(R"(\[([^\]\[]+)\])"));
    static const QRegularExpression top(QStringLiteral(R"(^(\s*SELECT\s+(?:DISTINCT\s+)?)TOP\s+(\d+)\s+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyRx(QStringLiteral(R"(=\s*ANY\s*\()"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression emptyIn(QStringLiteral(R"(\bIN\s*\(\s*\))"), QRegularExpression::CaseInsensitiveOption);
    bool first = true;
    QString out = Db::MapOutsideLiterals(sql, [&](QStringView chunkIn) {
        QString chunk = chunkIn.toString();
        if (first) {
            auto m = top.match(chunk);
            if (m.hasMatch()) {
                topCount = m.captured(2).toInt();
                chunk = m.captured(1) + chunk.mid(m.capturedEnd(0));
            }
            first = false;
        }
        QString result;
        int pos = 0;
        auto it = bracket.globalMatch(chunk);
        while (it.hasNext()) {
            auto m = it.next();
            result += chunk.mid(pos, m.capturedStart(0) - pos);
            QString name = m.captured(1);
            if (pg) name = name.toLower();
            result += u'"' + name + u'"';
            pos = m.capturedEnd(0);
        }
        result += chunk.mid(pos);
        if (!pg) result.replace(anyRx, QStringLiteral("IN ("));
        result.replace(emptyIn, QStringLiteral("IN (NULL)"));
        return result;
    });
    if (topCount >= 0) {
        QString trimmed = out.trimmed();
        if (trimmed.endsWith(u';')) trimmed.chop(1);
        out = trimmed + QStringLiteral(" LIMIT ") + QString::number(topCount);
    }
    return pg ? EscapeBackslashLiterals(out) : out;
}

} // namespace MivoDataBase
