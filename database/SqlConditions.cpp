/*
 * Builds the text of SQL conditions and chains them into a WHERE clause. AddSqlCondition picks the
 * form for a value, and AddCondition joins the result to what is already there. Field names and
 * operators go in as given; only values are quoted or converted.
 */
#include "database/SqlConditions.h"

#include "core/Numbers.h"
#include "database/Connections.h"
#include "database/SqlDialect.h"

namespace MivoDataBase {

QString LikePattern(const QString &text, LikeText kind)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // The backslash is escaped in both kinds because LikeCondition declares it as the ESCAPE
        // character. Plain text 5%_a becomes 5\%\_a, while a pattern keeps % and _ as wildcards.
        if (c == u'\\' || (kind == LikeText::Plain && (c == u'%' || c == u'_'))) out += u'\\';
        out += c;
    }
    return out;
}

QString LikeCondition(const QString &field, const QString &text, LikeText kind)
{
    return field + QStringLiteral(" LIKE ") + QuoteText(LikePattern(text, kind)) + QStringLiteral(" ESCAPE '\\'");
}

QString TextCondition(const QString &field, const QString &op, const QString &text)
{
    return field + u' ' + op + u' ' + QuoteText(text);
}

QString IDCondition(const QString &field, const QString &op, const QString &id)
{
    return field + u' ' + op + u' ' + IDToSQL(id);
}

QString AddCondition(const QString &where, const QString &condition)
{
    if (condition.isEmpty()) return where;
    // The first condition brings the WHERE, later ones an AND, so callers start with an empty
    // string.
    return where.isEmpty() ? QStringLiteral(" WHERE ") + condition : where + QStringLiteral(" AND ") + condition;
}

QString AddSqlCondition(const QString &where, const QString &field, const QString &value, const QString &op,
                        const QString &quote)
{
    // An empty value means no filter, not a comparison with empty text.
    if (field.isEmpty() || value.isEmpty()) return where;
    if (op.compare(QStringLiteral("LIKE"), Qt::CaseInsensitive) == 0)
        return AddCondition(where, LikeCondition(field, value, LikeText::Pattern));
    if (quote.isEmpty()) {
        // Unquoted only as a number the person typed in their own form (read
        // strictly: a German "1.000" is no number); anything else becomes a
        // text literal.
        const QChar sep = MivoCommon::DecimalSeparator();
        if (MivoCommon::IsNumeric(value, sep)) {
            QString number = value.trimmed();
            // SQL takes only a point: with a comma as separator, 2,5 becomes 2.5.
            if (sep != u'.') number.replace(sep, u'.');
            return AddCondition(where, field + u' ' + op + u' ' + number);
        }
    }
    return AddCondition(where, TextCondition(field, op, value));
}

} // namespace MivoDataBase
