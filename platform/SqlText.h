#pragma once
// The one scanner of SQL text: where string literals and quoted names begin
// and end. Every routine that rewrites SQL outside its literals uses it.

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace Db {

struct SqlPiece {
    enum Kind { Plain, Literal, QuotedName };
    Kind kind;
    qsizetype start;
    qsizetype length;
};

// Splits the text into plain runs, string literals ('…' with doubled quotes
// inside; E'…' also with backslash escapes) and quoted names ("…"). An
// unterminated literal or name runs to the end of the text.
std::vector<SqlPiece> ScanSql(QStringView sql);

// The text with fn applied to every run outside string literals (quoted
// names count as outside); literals are copied as they stand.
QString MapOutsideLiterals(QStringView sql, const std::function<QString(QStringView)> &fn);

// Whether the whole name is a plain name, one that enters a statement
// unquoted: ASCII letters, digits and '_', not first a digit. Nothing else
// anywhere in it, a line break at its end included.
bool IsPlainName(QStringView name);

} // namespace Db
