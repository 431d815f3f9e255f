#pragma once
// WHERE conditions built from values: texts go through QuoteText, keys
// through IDToSQL, and LIKE patterns follow one escape rule on both engines
// (the backslash escapes %, _ and itself; every LIKE names it with ESCAPE).

#include <QString>

namespace MivoDataBase {

// Whether typed text is a pattern the person wrote (% and _ stay wildcards)
// or plain text to be found as it stands (they are escaped).
enum class LikeText { Pattern, Plain };

// The text as a LIKE pattern (not quoted); a backslash always stands for itself.
QString LikePattern(const QString &text, LikeText kind);
// "field LIKE '<pattern>' ESCAPE '\'".
QString LikeCondition(const QString &field, const QString &text, LikeText kind);
// "field op '<text>'".
QString TextCondition(const QString &field, const QString &op, const QString &text);
// "field op <key>" (a whole number; anything else becomes 0).
QString IDCondition(const QString &field, const QString &op, const QString &id);

// The WHERE text with one more condition: " WHERE " first, " AND " after.
QString AddCondition(const QString &where, const QString &condition);

// The search fields of a list: nothing for an empty field or value; LIKE
// takes the value as a typed pattern; with a quote the value is a text
// literal; without one it is a plain number, or else a text literal.
QString AddSqlCondition(const QString &where, const QString &field, const QString &value, const QString &op,
                        const QString &quote);

} // namespace MivoDataBase
