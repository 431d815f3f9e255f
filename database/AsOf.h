#pragma once
// Reading rows as they stood at a date. A caller writes an ordinary SELECT
// against the real tables and lists the tables it reads; each listed table is
// replaced by a dated subset named after it ("Article" reads "ArticleQuery"),
// which the engine puts in front of the text as a WITH clause. A plain SELECT
// of one table gets the subset's conditions in its own WHERE instead.

#include "core/TextArray.h"
#include "platform/DbConnection.h"
#include "platform/ReadsTogether.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace MivoDataBase {

enum ViewMode : int { ViewAtDate = 1, ViewFirstVersion = 2, ViewLastVersion = 3, ViewAllVersions = 4 };

// Runs the query with every listed table seen as it stood at the date (the
// empty date: the working as-of date, else the server clock). tables: the
// tables the text reads (our list has no unused entry 0; a name may repeat).
// On failure the error is logged under "GetDBObjects" with the caller's text
// and `out` is closed (isOpen() false); no matching row still gives an open
// recordset.
// params are bound to the text's '?' placeholders.
bool GetDBObjects(int index, const QStringList &tables, const QString &sql, const QDateTime &date, int viewMode,
                  Db::Recordset &out, const QVariantList &params = {});

// The statement GetDBObjects runs for the same arguments on the connection
// `index`, in the engine's dialect with '?' marks, and the values bound to
// them (the date's among the caller's): for running the very same read by
// other means. False when the connection cannot be used.
bool DatedReadText(int index, const QStringList &tables, const QString &sql, const QDateTime &date, int viewMode,
                   const QVariantList &params, QString &text, QVariantList &values);

// The dated subset of a table that keeps versions; objectId, when given,
// restricts it to one record. Empty for an unknown view mode.
QString GetVersionViewSQL(const QString &table, const QDateTime &date, const QString &objectId, int viewMode);

// The mark of a bound key (a whole number of up to 64 bits).
QString BoundKey();

// The same subset with the date and the key as '?' marks, their values in
// `params` (the text is the same whatever the date and key, so the engine
// can use its statement again).
QString GetBoundVersionViewSQL(const QString &table, const QDateTime &date, const QString &objectId, int viewMode,
                               QVariantList &params);

// The subset of a table without versions: every row not removed (mode 4:
// every row). index selects the date form.
QString GetPlainViewSQL(const QString &table, int viewMode, int index);

// Each whole-word occurrence of tables[i] outside string literals becomes
// views[i]. Names are compared with case; a letter before or after an
// occurrence makes it part of a longer name.
QString ReplaceTableNames(const QStringList &tables, const QStringList &views, const QString &sql);

// True for A-Z and a-z at the 1-based position; anything else, or a position
// outside the text, is a separator.
bool IsLetter(const QString &text, int position);

// Whether the table keeps versions (its MivoTableName row with TrackChanges).
// A database without that table (the dictionary) keeps no versions.
bool MivoTableName(Db::Connection *conn, const QString &table);

// The caller's read and, on a server, in the same round trip what a
// session's first dated read needs: which tables keep versions and where the
// server's clock stands, kept for the session as MivoTableName and
// KeptServerTime keep them when they read them themselves (an answer that
// failed is read again where it is first needed). False when the caller's
// read failed (its recordset is then closed). The caller's further reads
// (`more`) go in that round trip too; each answers into its recordset, which
// stays closed when it failed or, on the embedded engine, was not run.
// `versionsRead`, when given, tells whether MivoTableName was read in that
// round trip.
bool ReadSessionStartTogether(Db::Connection *conn, const Db::ReadTogether &own,
                              const std::vector<Db::ReadTogether> &more = {}, bool *versionsRead = nullptr);

// The query over all material tables. The per-type parts come from the
// material subsystem's builder (installed at start); without one every part
// is empty. tables (a table list as GetDBObjects takes it) is extended by the
// ten material tables, and by "Product" once more when type 8 contributes;
// on failure it is emptied.
struct MaterialSqlRequest {
    MivoCommon::TextList *fields = nullptr;
    QStringList *tables = nullptr;
    MivoCommon::TextList *firstJoins = nullptr;
    MivoCommon::TextList *secondJoins = nullptr;
    int materialType = 0;
    QString *linkField = nullptr;
    QString linkValue;
    int tableCount = 0;
};
using MaterialSqlBuilder = std::function<QString(MaterialSqlRequest &request)>;
void SetMaterialSqlBuilder(MaterialSqlBuilder builder);

QString GetAllMaterialsSQL(MivoCommon::TextList &fields, QStringList &tables, MivoCommon::TextList &firstJoins,
                           MivoCommon::TextList &secondJoins, QString &linkField, const QString &linkValue,
                           const QString &orderBy, bool withoutProducts);

} // namespace MivoDataBase
