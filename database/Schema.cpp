#include "database/Schema.h"

#include "database/SqlDialect.h"
#include "platform/SqlText.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <string>

namespace MivoDataBase {

ColumnDecl Column(const char *name, ColumnKind kind, int size) { return {QString::fromLatin1(name), kind, size}; }

QStringList ColumnNames(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names) list << QString::fromLatin1(name);
    return list;
}

namespace {

// Kept to the end of the process: nothing in it is written anywhere at
// exit, and taking its hundreds of declarations apart would only lengthen
// the program's end.
std::vector<TableDecl> &Registry()
{
    static std::vector<TableDecl> &tables = *new std::vector<TableDecl>;
    return tables;
}

// The registry's positions by case-folded name: every subsystem looks its
// tables up at each registration, and reads look them up by name.
QHash<QString, std::size_t> &RegistryIndex()
{
    static QHash<QString, std::size_t> index;
    return index;
}

// Counts the changes of the registry: a stamp made before one is stale.
std::size_t &RegistryChanges()
{
    static std::size_t changes = 0;
    return changes;
}

QString ColumnName(const QString &name, Db::Engine engine)
{
    // Names that begin with a digit are always quoted.
    if (!name.isEmpty() && name[0].isDigit()) return DialectOf(engine).quotedName(name);
    return name;
}

} // namespace

QString OpenEndDateText() { return QStringLiteral("9999-12-31 23:59:59"); }
QString RemovedEndDateText() { return QStringLiteral("1753-01-01 00:00:00"); }

void RegisterTables(const std::vector<TableDecl> &tables)
{
    for (const TableDecl &t : tables) {
        const QString key = t.name.toCaseFolded();
        if (RegistryIndex().contains(key)) continue;
        RegistryIndex().insert(key, Registry().size());
        Registry().push_back(t);
        ++RegistryChanges();
    }
}

const std::vector<TableDecl> &RegisteredTables() { return Registry(); }

void ForgetTables(const QStringList &names)
{
    QSet<QString> forget;
    for (const QString &name : names) forget.insert(name.toCaseFolded());
    std::vector<TableDecl> &tables = Registry();
    const auto kept = std::remove_if(tables.begin(), tables.end(),
                                     [&forget](const TableDecl &t) { return forget.contains(t.name.toCaseFolded()); });
    if (kept == tables.end()) return;
    tables.erase(kept, tables.end());
    RegistryIndex().clear();
    for (std::size_t i = 0; i < tables.size(); ++i) RegistryIndex().insert(tables[i].name.toCaseFolded(), i);
    ++RegistryChanges();
}

const TableDecl *FindTableDecl(const QString &name)
{
    const auto at = RegistryIndex().constFind(name.toCaseFolded());
    return at == RegistryIndex().constEnd() ? nullptr : &Registry()[*at];
}

QStringList CreateTableSql(const TableDecl &table, Db::Engine engine)
{
    const Dialect &dialect = DialectOf(engine);
    QStringList cols;
    cols << dialect.keyColumn();
    cols << QStringLiteral("ObjectID INTEGER NOT NULL DEFAULT 0");
    cols << QStringLiteral("ObjectDate ") + dialect.dateType();
    cols << QStringLiteral("ObjectEndDate ") + dialect.dateType();
    cols << QStringLiteral("ObjectUser INTEGER NOT NULL DEFAULT 0");
    for (const ColumnDecl &c : table.columns) cols << ColumnName(c.name, engine) + u' ' + dialect.columnType(c);
    QStringList sql;
    sql << QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
    const QString lower = table.name.toLower();
    // A record's versions by key; the end date before the start date lets a
    // read at a date find the one version without visiting the others.
    sql << QStringLiteral("CREATE INDEX ix_%1_object ON %2 (ObjectID, ObjectEndDate, ObjectDate)")
               .arg(lower, table.name);
    sql << QStringLiteral("CREATE INDEX ix_%1_current ON %2 (ObjectEndDate, ObjectID)").arg(lower, table.name);
    int n = 0;
    for (const QStringList &index : table.indexes) {
        QStringList names;
        for (const QString &c : index) names << ColumnName(c, engine);
        sql << QStringLiteral("CREATE INDEX ix_%1_%2 ON %3 (%4)")
                   .arg(lower)
                   .arg(++n)
                   .arg(table.name, names.join(QStringLiteral(", ")));
    }
    return sql;
}

int DeclaredSchemaStamp()
{
    // A declaration is never changed once registered: the stamp stays good
    // until one is added or taken out.
    static std::size_t stampedChanges = 0;
    static int stamp = 0;
    if (stamp == 0 || stampedChanges != RegistryChanges()) {
        stamp = SchemaStampOf(Registry());
        stampedChanges = RegistryChanges();
    }
    return stamp;
}

namespace {

// A text as UTF-8 at the end of `bytes`, without a copy of its own when it
// is plain ASCII (the names nearly always are): its characters are written
// in place, one byte each.
void AppendUtf8(std::string &bytes, QStringView text)
{
    const std::size_t start = bytes.size();
    const auto size = static_cast<std::size_t>(text.size());
    bytes.resize(start + size);
    char *out = bytes.data() + start;
    const char16_t *in = text.utf16();
    for (std::size_t i = 0; i < size; ++i) {
        if (in[i] >= 0x80) {
            bytes.resize(start);
            const QByteArray utf8 = text.toUtf8();
            bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            return;
        }
        out[i] = static_cast<char>(in[i]);
    }
}

void AppendNumber(std::string &bytes, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    bytes.append(digits, end);
}

} // namespace

int SchemaStampOf(const std::vector<TableDecl> &tables)
{
    // Everything that CreateTableSql and CreateTables make of a declaration,
    // in registration order; a separator after each part keeps names apart.
    // Built in a plain buffer: the registry's stamp is taken at every start.
    std::string bytes;
    bytes.reserve(std::size_t(1) << 17);
    for (const TableDecl &t : tables) {
        AppendUtf8(bytes, t.name);
        bytes.push_back('\x1f');
        bytes.append(t.versioned ? "v\x1f" : "-\x1f");
        for (const ColumnDecl &c : t.columns) {
            AppendUtf8(bytes, c.name);
            bytes.push_back(' ');
            AppendNumber(bytes, static_cast<int>(c.kind));
            bytes.push_back(' ');
            AppendNumber(bytes, c.size);
            bytes.push_back('\x1f');
        }
        for (const QStringList &index : t.indexes) {
            bytes.push_back('(');
            for (qsizetype i = 0; i < index.size(); ++i) {
                if (i > 0) bytes.push_back(',');
                AppendUtf8(bytes, index[i]);
            }
            bytes.append(")\x1f");
        }
        bytes.push_back('\x1e');
    }
    return StampOfDigest(QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                  QCryptographicHash::Sha1));
}

int StampOfDigest(const QByteArray &digest)
{
    int stamp = 0;
    for (int i = 0; i < 4 && i < digest.size(); ++i) stamp = (stamp << 8) | quint8(digest[i]);
    return (stamp & 0x7fffffff) | 1;
}

namespace {
// The server keeps the stamp as the comment of the table of tables.
const char *const ServerStampPrefix = "pelvarine schema ";
} // namespace

int StoredSchemaStamp(Db::Connection &conn)
{
    Db::Recordset rs;
    if (conn.engine() == Db::Engine::Sqlite) {
        // Read from the file's header: the schema is not parsed for it.
        if (!conn.query(QStringLiteral("PRAGMA user_version"), rs) || rs.eof()) return 0;
        return rs.value(0).toInt();
    }
    if (!conn.query(ServerStampQuery(), rs) || rs.eof()) return 0;
    return ServerStampOf(rs.value(0).toString());
}

QString ServerStampQuery()
{
    // The catalog of comments is read directly: the server's function for
    // it plans a statement of its own at a session's first call.
    return QStringLiteral("SELECT description FROM pg_catalog.pg_description WHERE objoid = "
                          "to_regclass('mivotablename') AND classoid = 'pg_catalog.pg_class'::regclass AND "
                          "objsubid = 0");
}

int ServerStampOf(const QString &comment)
{
    const QString prefix = QString::fromLatin1(ServerStampPrefix);
    if (!comment.startsWith(prefix)) return 0;
    bool ok = false;
    const int stamp = comment.mid(prefix.size()).toInt(&ok);
    return ok ? stamp : 0;
}

bool StoreSchemaStamp(Db::Connection &conn, int stamp, QString *error)
{
    const QString sql = conn.engine() == Db::Engine::Sqlite ? QStringLiteral("PRAGMA user_version = %1").arg(stamp)
                                                            : QStringLiteral("COMMENT ON TABLE MivoTableName IS '%1%2'")
                                                                  .arg(QString::fromLatin1(ServerStampPrefix))
                                                                  .arg(stamp);
    if (conn.execute(sql)) return true;
    if (error) *error = conn.lastError() + QStringLiteral(" in: ") + sql;
    return false;
}

namespace {
// The key of the upgrade's session lock: beyond the range of the tables'
// transaction locks, whose keys are 32-bit digests of their names.
const char *const UpgradeLockKey = "7378711283302184037";
} // namespace

SchemaUpgradeLock::SchemaUpgradeLock(Db::Connection &conn, const WhileBusy &whileBusy) : m_conn(conn)
{
    if (!DialectOf(conn.engine()).takesTransactionLocks()) {
        m_taken = true;
        return;
    }
    const QString tried = QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(QLatin1String(UpgradeLockKey));
    for (;;) {
        Db::Recordset rs;
        if (!conn.query(tried, rs) || rs.eof()) return;
        if (rs.value(0).toBool()) {
            m_held = m_taken = true;
            return;
        }
        if (!whileBusy || !whileBusy()) {
            m_busy = true;
            return;
        }
    }
}

SchemaUpgradeLock::~SchemaUpgradeLock()
{
    Db::Recordset rs;
    if (m_held && m_conn.isOpen())
        m_conn.query(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(QLatin1String(UpgradeLockKey)), rs);
}

namespace {
std::atomic<quint64> g_schemaGeneration{1};
}

quint64 SchemaGeneration() { return g_schemaGeneration.load(); }
void NoteSchemaChange() { ++g_schemaGeneration; }

bool RefreshStatistics(Db::Connection &conn, const QString &table)
{
    if (!table.isEmpty() && !Db::IsPlainName(table)) return false;
    return conn.execute(table.isEmpty() ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE ") + table);
}

bool CreateTables(Db::Connection &conn, const std::vector<TableDecl> &tables, bool withTableNames, QString *error)
{
    NoteSchemaChange();
    // Also afterwards: a reader may have looked in between.
    struct Noted {
        ~Noted() { NoteSchemaChange(); }
    } noted;
    const QString collation = DialectOf(conn.engine()).textCollationSetUp();
    if (!tables.empty() && !collation.isEmpty() && !conn.execute(collation)) {
        if (error) *error = conn.lastError() + QStringLiteral(" in: ") + collation;
        return false;
    }
    for (const TableDecl &t : tables) {
        for (const QString &statement : CreateTableSql(t, conn.engine())) {
            if (!conn.execute(statement)) {
                if (error) *error = conn.lastError() + QStringLiteral(" in: ") + statement;
                return false;
            }
        }
        if (withTableNames && t.name != QStringLiteral("MivoTableName")) {
            if (!conn.execute(QStringLiteral(
                                  "INSERT INTO MivoTableName (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, "
                                  "TableName, TrackChanges) "
                                  "VALUES ((SELECT COALESCE(MAX(ObjectID), 0) + 1 FROM MivoTableName), ?, ?, 0, ?, ?)"),
                              {QStringLiteral("2000-01-01 00:00:00"), OpenEndDateText(), t.name, t.versioned})) {
                if (error) *error = conn.lastError();
                return false;
            }
        }
    }
    return true;
}

void RegisterCoreTables()
{
    RegisterTables({
        {QStringLiteral("MivoTableName"),
         {{QStringLiteral("TableName"), ColumnKind::Text, 64}, {QStringLiteral("TrackChanges"), ColumnKind::Boolean}},
         false,
         {{QStringLiteral("TableName")}}},
        {QStringLiteral("MivoProperty"),
         {{QStringLiteral("Number"), ColumnKind::Text, 100},
          {QStringLiteral("Name"), ColumnKind::Text, 100},
          {QStringLiteral("Value"), ColumnKind::Text, 255}},
         true,
         {{QStringLiteral("Name"), QStringLiteral("ObjectDate")}}},
    });
}

const std::vector<TableDecl> &DictionaryTables()
{
    static const std::vector<TableDecl> tables = {
        {QStringLiteral("MivoLanguage"),
         {{QStringLiteral("Language"), ColumnKind::Text, 50}, {QStringLiteral("HelpFileName"), ColumnKind::Text, 255}},
         false,
         {}},
        {QStringLiteral("MivoMessage"),
         {{QStringLiteral("Name"), ColumnKind::Text, 100},
          {QStringLiteral("MessageText"), ColumnKind::LongText},
          {QStringLiteral("LanguageID"), ColumnKind::Integer}},
         false,
         {{QStringLiteral("Name"), QStringLiteral("LanguageID")}}},
        {QStringLiteral("MivoControl"),
         {{QStringLiteral("ControlName"), ColumnKind::Text, 100},
          {QStringLiteral("Caption"), ColumnKind::Text, 255},
          {QStringLiteral("ToolTipText"), ColumnKind::Text, 255},
          {QStringLiteral("LanguageID"), ColumnKind::Integer}},
         false,
         {{QStringLiteral("ControlName"), QStringLiteral("LanguageID")}}},
        {QStringLiteral("MivoConstant"),
         {{QStringLiteral("ConstantMain"), ColumnKind::Text, 50},
          {QStringLiteral("ConstantNumber"), ColumnKind::Integer},
          {QStringLiteral("ConstantName"), ColumnKind::Text, 100}},
         false,
         {{QStringLiteral("ConstantMain"), QStringLiteral("ConstantNumber")}}},
        {QStringLiteral("MivoMenuIndex"),
         {{QStringLiteral("ParentMenuID"), ColumnKind::Integer},
          {QStringLiteral("MenuName"), ColumnKind::Text, 100},
          {QStringLiteral("MenuVersion"), ColumnKind::Integer}},
         false,
         {{QStringLiteral("ParentMenuID")}}},
        {QStringLiteral("MivoMenu"),
         {{QStringLiteral("MivoMenuIndexID"), ColumnKind::Integer},
          {QStringLiteral("LanguageID"), ColumnKind::Integer},
          {QStringLiteral("MenuText"), ColumnKind::Text, 255},
          {QStringLiteral("MenuToolTip"), ColumnKind::Text, 255}},
         false,
         {{QStringLiteral("MivoMenuIndexID"), QStringLiteral("LanguageID")}}},
    };
    return tables;
}

} // namespace MivoDataBase
