#pragma once
// Every difference between SQLite and PostgreSQL, behind one dialect object
// per engine: the text each engine accepts for the SQL this system
// assembles, column types, literals, the server clock, casts and locks.
// Callers ask the dialect; they never test which engine they are on.

#include "database/Schema.h"
#include "platform/DbConnection.h"
#include "platform/DbTypes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace MivoDataBase {

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual Db::Engine engine() const = 0;

    // The assembled SQL in the engine's form (see TranslateSql).
    QString translate(const QString &sql) const;
    // A name written [name], or beginning with a digit, as the engine quotes it.
    virtual QString quotedName(const QString &name) const = 0;

    // Table declarations: the auto-numbered key, date columns, a column's type.
    virtual QString keyColumn() const = 0;
    virtual QString dateType() const = 0;
    virtual QString columnType(const ColumnDecl &column) const = 0;

    // A delimited date literal; compact asks for 'yyyymmdd' where the engine
    // reads it.
    virtual QString dateLiteral(const QDateTime &date, bool withTime, bool compact) const = 0;
    // "True" or "False" as the engine reads a Boolean in SQL text, and as a
    // bound value.
    virtual QString boolLiteral(const QString &word) const = 0;
    virtual QVariant boolValue(bool value) const = 0;

    // The query of the engine's clock, local time as 'yyyy-mm-dd hh:mm:ss'.
    virtual QString clockQuery() const = 0;
    // The engine's clock as an expression a read can compare with, to the
    // second; "" when the reader must write the clock in itself.
    virtual QString clockExpression(bool inTransaction) const = 0;
    // The query of the engine's clock that a reader keeps (one row: the
    // clock in microseconds since 1970, UTC; the offset of the session's
    // local time to UTC in seconds; the same offset aheadSeconds later); ""
    // when the reader binds this computer's clock.
    virtual QString clockReadingQuery(int aheadSeconds) const = 0;
    // The type a UNION branch of the ADO type is cast to ("" when the engine
    // needs no cast or has no such type).
    virtual QString unionCastType(int adoType) const = 0;

    // Whether writers take transaction locks (the embedded engine lets one
    // writer at a time begin its action), and the clause that locks read rows.
    virtual bool takesTransactionLocks() const = 0;
    virtual QString forUpdate() const = 0;
    // Whether a database of the engine can lack the MivoTableName table (the dictionary).
    virtual bool mayLackTableNames() const = 0;
    // The collation of text columns (equal without case), and the statement
    // that makes it in a database before its tables ("" when built in).
    virtual QString textCollation() const = 0;
    virtual QString textCollationSetUp() const = 0;

protected:
    // Steps of translate() that differ.
    virtual QString translatePlain(const QString &chunk) const = 0;
    virtual QString finishLiterals(const QString &sql) const = 0;
};

const Dialect &DialectOf(Db::Engine engine);

// [name] -> "name" (lower case on PostgreSQL, where unquoted names fold);
// SELECT TOP n … -> … LIMIT n; "= ANY (" -> "IN (" on SQLite; "IN ()" -> a
// list that matches nothing.
QString TranslateSql(const QString &sql, Db::Engine engine);

// A text as a quoted SQL literal (single quotes doubled).
QString QuoteText(const QString &text);

} // namespace MivoDataBase
