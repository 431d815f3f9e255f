#include "database/SqlDialect.h"

#include <QRegularExpression>

namespace MivoDataBase {

namespace {

// Applies fn to every run of text outside quoted literals.
template <typename Fn>
QString outsideLiterals(const QString &sql, Fn fn)
{
    QString out;
    QString chunk;
    bool inLiteral = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (inLiteral) {
            out += c;
            if (c == u'\'') {
                if (i + 1 < sql.size() && sql[i + 1] == u'\'') { out += sql[++i]; }
                else inLiteral = false;
            }
            continue;
        }
        if (c == u'\'') {
            out += fn(chunk);
            chunk.clear();
            out += c;
            inLiteral = true;
            continue;
        }
        chunk += c;
    }
    out += fn(chunk);
    return out;
}

} // namespace

QString QuoteText(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    t.remove(QChar(0));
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
    QString out = outsideLiterals(sql, [&](const QString &chunkIn) {
        QString chunk = chunkIn;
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
    return out;
}

} // namespace MivoDataBase
