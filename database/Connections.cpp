#include "database/Connections.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "platform/HeapReserve.h"
#include "platform/MessagePresenter.h"
#include "platform/ServerCatalog.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/AsOfClock.h"
#include "database/FieldText.h"
#include "database/Properties.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "database/TextOrder.h"
#include "database/Transactions.h"
#include "platform/TextHolding.h"
#include "platform/TransactionEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <future>
#include <memory>

namespace MivoDataBase {

namespace {

struct State {
    std::unique_ptr<Db::Connection> main, system;         // the connection objects
    std::unique_ptr<Db::Connection> idleMain, idleSystem; // closed ones kept for reuse
    QString mainString, systemString;
    int current = NoConnection;
    MivoCommon::ConnectionSettings settings;
    bool settingsLoaded = false;
    bool showCanvas = true;
    bool readOnly = false;
    QDateTime viewDate = MivoCommon::EmptyDate();
    qint16 language = 2;
    QString lastOpenError; // why the last opening failed, as the engine said it
    QString lostCause;
    bool lostTold = false;
    bool lostPending = false;

    // At the end of the run an embedded database outside a transaction has
    // nothing left to write: its connection is left to the system, which
    // closes the file and drops its locks, instead of taking apart all that
    // the engine read of the schema. A server connection is always ended as
    // the server expects it.
    ~State()
    {
        for (std::unique_ptr<Db::Connection> *slot : {&main, &system, &idleMain, &idleSystem}) {
            Db::Connection *conn = slot->get();
            if (conn && conn->engine() == Db::Engine::Sqlite && conn->isOpen() && !conn->inTransaction())
                static_cast<void>(slot->release());
        }
    }
};

State &S()
{
    static State s;
    return s;
}

QString StringPart(const QString &connectionString, const QString &key)
{
    const QString k = key + u'=';
    int at = connectionString.indexOf(k);
    if (at < 0) return QString();
    at += k.size();
    if (key == QStringLiteral("Data Source")) return connectionString.mid(at); // always last
    int end = connectionString.indexOf(u';', at);
    return connectionString.mid(at, end < 0 ? -1 : end - at);
}

// The main connection string the settings make.
QString MainStringOf(const MivoCommon::ConnectionSettings &settings)
{
    const QString type = settings.DataBaseType;
    QString str;
    if (type == QStringLiteral("4"))
        str = QStringLiteral("Provider=SQLite;Workgroup=") + settings.WorkgroupFile;
    else if (type == QStringLiteral("25") || type == QStringLiteral("28"))
        str = QStringLiteral("Provider=PostgreSQL;Initial Catalog=") + settings.CatalogName;
    return str + QStringLiteral(";Data Source=") + settings.MainDataSource;
}

bool KnownType(const QString &type)
{
    return type == QStringLiteral("4") || type == QStringLiteral("25") || type == QStringLiteral("28");
}

// Why the server kind's database name cannot be opened: one the set-up
// would have refused opens nothing, rather than another database than the
// settings name (the connection text ends it at a ';').
QString CatalogProblem(const MivoCommon::ConnectionSettings &settings)
{
    const QString &type = settings.DataBaseType;
    if (type != QStringLiteral("25") && type != QStringLiteral("28")) return QString();
    return Db::CatalogNameProblem(settings.CatalogName);
}

Db::ConnectionSpec SpecOf(const QString &str, const MivoCommon::ConnectionSettings &settings)
{
    Db::ConnectionSpec spec;
    const QString source = StringPart(str, QStringLiteral("Data Source"));
    if (str.contains(QStringLiteral("Provider=PostgreSQL"))) {
        spec.engine = Db::Engine::Postgres;
        QString host = source.trimmed();
        // "host:port" or "host,port"
        int sep = host.lastIndexOf(u',');
        if (sep < 0 && host.count(u':') == 1) sep = host.indexOf(u':');
        if (sep > 0) {
            spec.port = host.mid(sep + 1);
            host = host.left(sep);
        }
        spec.host = host;
        spec.database = StringPart(str, QStringLiteral("Initial Catalog"));
        spec.user = settings.MainDBUser;
        spec.password = settings.MainDBPassword;
    } else {
        spec.engine = Db::Engine::Sqlite;
        spec.path = source;
    }
    return spec;
}

Db::ConnectionSpec SpecOf(int index)
{
    const State &s = S();
    return SpecOf(index == SystemIndex ? s.systemString : s.mainString, s.settings);
}

bool SameDatabase(const Db::ConnectionSpec &a, const Db::ConnectionSpec &b)
{
    return a.engine == b.engine && a.path == b.path && a.host == b.host && a.port == b.port && a.database == b.database
           && a.user == b.user && a.password == b.password && a.create == b.create;
}

// The main connection opened ahead on a thread of its own, with what was
// read on that thread too: on the embedded engine the stamp of its tables
// and, without a stamp, the tables its database held then; whether it holds
// the tables the start-up checks for (on the embedded engine when it has a
// stamp).
struct Ahead {
    std::unique_ptr<Db::Connection> connection;
    QStringList tables;
    bool tablesRead = false;
    // The stamp of the tables, read on the embedded engine only.
    bool stampRead = false;
    int stamp = 0;
    // Whether the tables of StartTables were looked for (on a server by the
    // session's first reads), and whether every one was found.
    bool startTablesLooked = false;
    bool startTablesFound = false;
    // On a server, the properties valid now, read with the session's first
    // reads (closed when that read failed).
    Db::Recordset properties;
};

struct AheadState {
    Db::ConnectionSpec spec;
    std::future<Ahead> pending;
    // Taken over by the main connection: its tables serve the start-up's
    // checks of that session until the start-up ends.
    QStringList tables;
    quint64 tablesSession = 0;
    int stamp = 0;
    quint64 stampSession = 0;
    // The session in which the tables of StartTables were looked for, and
    // whether every one was found.
    quint64 startTablesSession = 0;
    bool startTablesFound = false;
    // The properties read with the session's first reads, on the session
    // taken over.
    Db::Recordset properties;
    quint64 propertiesSession = 0;
    // The server session taken over, whose collation is not loaded yet.
    quint64 coldSession = 0;
    // The rules of the server's text order, loaded for the login's list of
    // users, which is put in order here.
    std::future<bool> textOrder;
    // An opening held until the start-up's other threads exist
    // (ReleaseOpeningAhead). Declared after `pending`: destroyed first, it
    // lets a thread still held end without opening.
    std::shared_ptr<std::promise<void>> hold;
    // The dictionary connection offered ahead, until taken over; its tables
    // serve the start-up's checks of that session until the start-up ends.
    Db::ConnectionSpec dictionarySpec;
    std::unique_ptr<Db::Connection> dictionary;
    QStringList dictionaryTables;
    quint64 dictionarySession = 0;
};

AheadState &A()
{
    static AheadState a;
    return a;
}

// The connection opened ahead for `spec` (it may have failed to open),
// waited for when still opening; none when none was opened ahead or it was
// opened for another database (that one is closed).
std::unique_ptr<Db::Connection> TakeAhead(const Db::ConnectionSpec &spec)
{
    AheadState &a = A();
    if (!a.pending.valid()) return nullptr;
    ReleaseOpeningAhead(); // waited for: it opens now if it was held
    Ahead ahead = a.pending.get();
    if (!ahead.connection || !SameDatabase(a.spec, spec)) return nullptr;
    if (ahead.tablesRead && ahead.connection->isOpen()) {
        a.tables = std::move(ahead.tables);
        a.tablesSession = ahead.connection->session();
    }
    if (ahead.connection->isOpen()) {
        a.stamp = ahead.stamp;
        a.stampSession = ahead.stampRead ? ahead.connection->session() : 0;
        a.startTablesSession = ahead.startTablesLooked ? ahead.connection->session() : 0;
        a.startTablesFound = ahead.startTablesFound;
        if (ahead.connection->engine() == Db::Engine::Postgres) a.coldSession = ahead.connection->session();
        a.properties = std::move(ahead.properties);
        a.propertiesSession = ahead.connection->session();
    }
    return std::move(ahead.connection);
}

// The dictionary connection offered ahead if it is open on `spec`'s file;
// none else (an offer for another file is closed).
std::unique_ptr<Db::Connection> TakeOfferedDictionary(const Db::ConnectionSpec &spec)
{
    AheadState &a = A();
    std::unique_ptr<Db::Connection> offered = std::move(a.dictionary);
    if (!offered || !offered->isOpen() || !SameDatabase(a.dictionarySpec, spec)) return nullptr;
    return offered;
}

// A server connection found broken that could not be reopened: the user is
// told once, with the cause, when the program is back in its event loop (a
// message box never opens in the middle of a database operation); a save
// that fails for it tells the user itself. Told again only after a
// connection has worked in between.
void ConnectionLost(const QString &cause)
{
    State &s = S();
    if (cause.isEmpty()) {
        s.lostCause.clear();
        s.lostTold = false;
        s.lostPending = false;
        return;
    }
    s.lostCause = cause;
    if (s.lostTold) return;
    s.lostTold = true;
    s.lostPending = true;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [] {
                State &s = S();
                if (!s.lostPending || s.lostCause.isEmpty()) return;
                s.lostPending = false;
                MivoCommon::ShowMessageWithParameter(QStringLiteral("DatabaseConnectionLost"), s.lostCause,
                                                     Platform::vbCritical);
            },
            Qt::QueuedConnection);
}

// On the embedded engine, whether the database holds every table of
// StartTables: one read of its schema for those tables alone (the file's
// stamp vouches for the tables a version made, not for one dropped since).
bool HoldsStartTablesEmbedded(Db::Connection &conn)
{
    QVariantList names;
    QStringList marks;
    for (const QString &t : StartTables()) {
        names << t.toLower();
        marks << QStringLiteral("?");
    }
    Db::Recordset rs;
    return conn.query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) IN (%1)")
                          .arg(marks.join(QStringLiteral(", "))),
                      rs, names)
           && !rs.eof() && rs.value(0).toInt() == StartTables().size();
}

// A read that succeeds, without a row, exactly when the database holds the
// table of users.
QString UsersProbeSql() { return QStringLiteral("SELECT NULL FROM MivoUser WHERE 1 = 0"); }

// The properties valid now, as a dated read gives them, read on a server
// with the first reads of the session opened ahead.
QString PropertiesNowSql()
{
    return QStringLiteral("SELECT Name, Value FROM MivoProperty WHERE ObjectDate <= date_trunc('second', "
                          "LOCALTIMESTAMP) AND ObjectEndDate >= date_trunc('second', LOCALTIMESTAMP)");
}

std::unique_ptr<Db::Connection> &Slot(int index) { return index == SystemIndex ? S().system : S().main; }
std::unique_ptr<Db::Connection> &IdleSlot(int index) { return index == SystemIndex ? S().idleSystem : S().idleMain; }

} // namespace

const MivoCommon::ConnectionSettings &Settings() { return S().settings; }
QString MainConnectionString() { return S().mainString; }
QString SystemConnectionString() { return S().systemString; }
int CurrentConnectionIndex() { return S().current; }
QString LostConnectionCause() { return S().lostCause; }
void ConnectionLossShown()
{
    S().lostPending = false;
    S().lostTold = true;
}
QString UnreachableCause()
{
    if (!S().lostCause.isEmpty()) return S().lostCause;
    ConnectionUse use(MainIndex);
    return use.ok() ? QString() : LastOpenError();
}
qint16 CurrentLanguageID() { return S().language; }
void SetCurrentLanguageID(qint16 language) { S().language = language; }

bool InitializeMivoDB()
{
    State &s = S();
    s.language = 2;
    s.viewDate = MivoCommon::EmptyDate();
    s.current = NoConnection;
    s.main.reset();
    s.system.reset();
    s.idleMain.reset();
    s.idleSystem.reset();
    s.mainString.clear();
    s.systemString.clear();
    s.readOnly = false;
    s.lastOpenError.clear();
    s.settings = MivoCommon::LoadINIParameters();
    s.settingsLoaded = true;
    s.showCanvas = s.settings.Canvas.toLower() != QStringLiteral("no");
    MivoCommon::SetServerClock([] { return GetFullServerDate(); });
    s.lostCause.clear();
    s.lostTold = false;
    Db::setConnectionLostNotifier(ConnectionLost);
    Db::setUnreadableTextName([] { return MivoCommon::LookupMessage(QStringLiteral("UnreadableText")); });
    return GenerateMainConnection();
}

bool GenerateMainConnection()
{
    State &s = S();
    if (!s.settingsLoaded) {
        s.settings = MivoCommon::LoadINIParameters();
        s.settingsLoaded = true;
    }
    if (!s.mainString.isEmpty()) return true;
    s.mainString = MainStringOf(s.settings);
    return true;
}

void OpenMainAhead(bool settledPathsOnly, bool held)
{
    AheadState &a = A();
    // Nothing is tried that the start-up would refuse before opening: a
    // missing settings file or database file, an unknown kind of database.
    const QString ini = MivoCommon::IniFilePath();
    if (!QFileInfo(ini).isFile()) {
        EndOpeningAhead();
        return;
    }
    const MivoCommon::ConnectionSettings settings = MivoCommon::LoadINIConnectionParameters();
    const Db::ConnectionSpec spec = SpecOf(MainStringOf(settings), settings);
    if (a.pending.valid() && KnownType(settings.DataBaseType) && SameDatabase(a.spec, spec)) return;
    EndOpeningAhead();
    if (!KnownType(settings.DataBaseType) || !CatalogProblem(settings).isEmpty()) return;
    if (settledPathsOnly) {
        // The program's folder stands in for a path the settings leave out.
        if (!QDir::isAbsolutePath(ini)) return;
        if (spec.engine == Db::Engine::Sqlite && !QDir::isAbsolutePath(spec.path)) return;
        if (spec.engine != Db::Engine::Sqlite && spec.host.startsWith(u'.')) return;
    }
    a.spec = spec;
    if (a.spec.engine == Db::Engine::Sqlite && !QFileInfo(a.spec.path).isFile()) return;
    // The session's thread starts last: on a server it loads the server's
    // client first, and no thread starts while a library loads (the
    // dynamic loader holds its lock).
    if (a.spec.engine == Db::Engine::Postgres && !a.textOrder.valid())
        a.textOrder = std::async(std::launch::async, PrepareServerTextOrder);
    std::shared_future<void> release;
    if (held) {
        a.hold = std::make_shared<std::promise<void>>();
        release = a.hold->get_future().share();
    }
    a.pending = std::async(std::launch::async, [spec = a.spec, release] {
        if (release.valid()) {
            try {
                release.get();
            } catch (const std::future_error &) {
                return Ahead{}; // never released: the process is ending
            }
        }
        const Db::ConnectionLossUntold untold;
        // The embedded engine's parsed schema of a main database and the
        // pages it is read from take about two megabytes.
        const Platform::HeapReserve heap(spec.engine == Db::Engine::Sqlite ? 2 << 20 : 0);
        Ahead ahead;
        ahead.connection = Db::Connection::create(spec);
        if (ahead.connection->open()) {
            // The embedded engine reads its whole schema when the file is
            // opened (the opening proves it is a database). The list of
            // tables, as on the server, is read here only for a file without
            // a stamp: a stamped one is checked by its stamp, the start-up's
            // tables looked for in its schema (one may have been dropped
            // since), and the list is read when asked for (an older
            // version's file, once).
            if (ahead.connection->engine() == Db::Engine::Sqlite) {
                ahead.stamp = StoredSchemaStamp(*ahead.connection);
                ahead.stampRead = true;
                if (ahead.stamp == 0) {
                    ahead.tables = ahead.connection->tableNames();
                    ahead.tablesRead = ahead.connection->lastErrorKind() == Db::ErrorKind::None;
                } else {
                    ahead.startTablesLooked = true;
                    ahead.startTablesFound = HoldsStartTablesEmbedded(*ahead.connection);
                }
                // The reads of the session learn from MivoTableName which
                // tables keep versions, once; the start-up's first read needs
                // it, so it is read here for the session taken over (a file
                // without that table leaves the set empty).
                if (ahead.stamp != 0
                    || (ahead.tablesRead
                        && ahead.tables.contains(QStringLiteral("MivoTableName"), Qt::CaseInsensitive)))
                    MivoTableName(ahead.connection.get(), QStringLiteral("MivoProperty"));
            } else {
                // The rules of the text columns' collation, which a server
                // session loads at its first comparison, are left for
                // EndOpeningAhead: the login does not wait for them.
                // The start-up's first read needs to know which tables keep
                // versions and where the server's clock stands; both are
                // kept for the session, read here while the main thread is
                // still busy, in one round trip with the start-up's read of
                // the properties and a look for the table of users: the
                // tables the start-up checks for are then known. The stamp
                // of the tables is left to the upgrade's check, after the
                // login window is up.
                Db::Recordset users;
                bool versionsRead = false;
                const bool usersFound =
                    ReadSessionStartTogether(ahead.connection.get(), {UsersProbeSql(), {}, &users},
                                             {{PropertiesNowSql(), {}, &ahead.properties}}, &versionsRead);
                ahead.startTablesLooked = true;
                ahead.startTablesFound = usersFound && versionsRead && ahead.properties.isOpen();
            }
        }
        return ahead;
    });
}

void OfferDictionaryAhead(const Db::ConnectionSpec &spec, std::unique_ptr<Db::Connection> conn, QStringList tables)
{
    AheadState &a = A();
    a.dictionarySpec = spec;
    a.dictionary = std::move(conn);
    a.dictionaryTables = std::move(tables);
    a.dictionarySession = a.dictionary && a.dictionary->isOpen() ? a.dictionary->session() : 0;
}

void ReleaseOpeningAhead()
{
    AheadState &a = A();
    if (!a.hold) return;
    a.hold->set_value();
    a.hold.reset();
}

void EndOpeningAhead()
{
    AheadState &a = A();
    ReleaseOpeningAhead();
    a.dictionary.reset(); // not taken over
    a.dictionaryTables.clear();
    a.dictionarySession = 0;
    if (a.pending.valid()) a.pending.get(); // not taken over: closed here
    if (a.textOrder.valid()) a.textOrder.get();
    // A server session loads the rules of the text columns' collation at its
    // first comparison, which takes long: the first sorted list after the
    // login would wait for it. The start-up is over (its window shown): one
    // comparison is sent now on the session taken over and runs on the
    // server while the user types; its answer is taken at the session's next
    // statement (an earlier comparison of the start-up loaded them anyway).
    if (a.coldSession != 0) {
        const QString collation = DialectOf(Db::Engine::Postgres).textCollation();
        for (Db::Connection *conn : {S().main.get(), S().idleMain.get()})
            if (conn && conn->isOpen() && conn->session() == a.coldSession && !collation.isEmpty())
                conn->sendUnawaited(QStringLiteral("SELECT 'a' < 'b' COLLATE ") + collation);
        a.coldSession = 0;
    }
    a.tables.clear();
    a.tablesSession = 0;
    a.stamp = 0;
    a.stampSession = 0;
    a.startTablesSession = 0;
    a.startTablesFound = false;
    a.properties = Db::Recordset();
    a.propertiesSession = 0;
}

QStringList TableNames(Db::Connection &conn)
{
    const AheadState &a = A();
    if (a.tablesSession != 0 && a.tablesSession == conn.session()) return a.tables;
    if (a.dictionarySession != 0 && a.dictionarySession == conn.session()) return a.dictionaryTables;
    return conn.tableNames();
}

const QStringList &StartTables()
{
    // The session's first reads on a server read the first two and look for
    // the third (UsersProbeSql).
    static const QStringList tables{QStringLiteral("MivoTableName"), QStringLiteral("MivoProperty"),
                                    QStringLiteral("MivoUser")};
    return tables;
}

bool HoldsTablesKnown(Db::Connection &conn, const QStringList &tables)
{
    const AheadState &a = A();
    const bool started = std::all_of(tables.begin(), tables.end(),
                                     [](const QString &t) { return StartTables().contains(t, Qt::CaseInsensitive); });
    if (started) {
        // The session's first reads looked: what they missed is looked for
        // in the list of tables, whatever the stamp says.
        if (a.startTablesSession != 0 && a.startTablesSession == conn.session()) return a.startTablesFound;
        // The embedded engine looks for them in the schema its opening has
        // read already.
        if (conn.engine() == Db::Engine::Sqlite) return HoldsStartTablesEmbedded(conn);
    }
    // A main database stamped with the declared tables holds them all.
    const bool declared =
        std::all_of(tables.begin(), tables.end(), [](const QString &t) { return FindTableDecl(t) != nullptr; });
    return declared && SchemaStampCurrent(conn);
}

bool SchemaStampCurrent(Db::Connection &conn)
{
    const AheadState &a = A();
    const int stored = a.stampSession != 0 && a.stampSession == conn.session() ? a.stamp : StoredSchemaStamp(conn);
    return stored != 0 && stored == DeclaredSchemaStamp();
}

bool OpenMivoConnection(int index)
{
    State &s = S();
    if (index != SystemIndex) {
        index = MainIndex;
        if (!GenerateMainConnection()) return false;
        if (!KnownType(s.settings.DataBaseType)) {
            MivoCommon::ReportError(QStringLiteral("OpenMivoConnection"), QStringLiteral("3706"),
                                    QStringLiteral("Provider cannot be found. It may not be properly installed."),
                                    QString(), false);
            s.current = NoConnection;
            return false;
        }
        if (const QString problem = CatalogProblem(s.settings); !problem.isEmpty()) {
            s.lastOpenError = problem;
            MivoCommon::ReportError(QStringLiteral("OpenMivoConnection"), QStringLiteral("0000"), problem, QString(),
                                    false);
            s.current = NoConnection;
            return false;
        }
    } else if (s.systemString.isEmpty()) {
        s.systemString = QStringLiteral("Provider=SQLite;Data Source=") + s.settings.SystemDBFile;
    }
    auto &slot = Slot(index);
    if (slot && slot->isOpen()) return true;
    auto &idle = IdleSlot(index);
    bool openedAhead = false;
    if (idle && idle->isOpen())
        slot = std::move(idle); // the physical connection of the last opening
    else if (!slot) {
        if (index == MainIndex) {
            slot = TakeAhead(SpecOf(index));
            openedAhead = slot != nullptr;
        } else {
            slot = TakeOfferedDictionary(SpecOf(index));
        }
        if (!slot) slot = Db::Connection::create(SpecOf(index));
    }
    // A connection opened ahead that failed fails this opening with its
    // cause, as opening it here would have.
    if ((openedAhead && !slot->isOpen()) || !slot->open()) {
        s.lastOpenError = slot->lastError();
        MivoCommon::ReportError(QStringLiteral("OpenMivoConnection"), QString::number(slot->lastErrorCode()),
                                slot->lastError(), QString(), false);
        slot.reset();
        s.current = NoConnection;
        return false;
    }
    s.current = index;
    return true;
}

bool CloseMivoConnection()
{
    State &s = S();
    if (s.current == MainIndex || s.current == SystemIndex) {
        auto &slot = Slot(s.current);
        if (slot) {
            if (slot->inTransaction()) slot->rollback();
            // The physical connection is kept for the next opening; the
            // connection object itself is dropped as before.
            if (slot->isOpen()) IdleSlot(s.current) = std::move(slot);
            slot.reset();
        }
    }
    s.current = NoConnection;
    return true;
}

bool IsConnectionOpen(int index) { return index == S().current; }

Db::Connection *GetConnection(int index)
{
    if (index != MainIndex && index != SystemIndex) return nullptr;
    auto &slot = Slot(index);
    if (!slot) {
        if (index == MainIndex) GenerateMainConnection();
        slot = Db::Connection::create(SpecOf(index));
    }
    return slot.get();
}

bool TestMivoConnection()
{
    State &s = S();
    s.readOnly = false;
    bool mainOk = OpenMivoConnection(MainIndex);
    if (mainOk && GetConnection(MainIndex)->isReadOnly()) { // only a file can be read-only
        MivoCommon::ReportError(QStringLiteral("TestMivoConnection"), QStringLiteral("0000"),
                                QStringLiteral("Main database is read-only"), QString(), false);
        s.readOnly = true;
        mainOk = false;
    }
    CloseMivoConnection();
    bool result = OpenMivoConnection(SystemIndex) && mainOk;
    if (result && GetConnection(SystemIndex)->isReadOnly()) {
        MivoCommon::ReportError(QStringLiteral("TestMivoConnection"), QStringLiteral("0000"),
                                QStringLiteral("System database is read-only"), QString(), false);
        s.readOnly = true;
        result = false;
    }
    CloseMivoConnection();
    return result;
}

bool IsDBReadOnly() { return S().readOnly; }
QString LastOpenError() { return S().lastOpenError; }
bool GetShowCanvas() { return S().showCanvas; }
QString GetCatalogName() { return S().settings.CatalogName; }
QDateTime GetViewDate() { return S().viewDate; }

bool SetViewDate(const QDateTime &date)
{
    S().viewDate = date.isValid() ? date : MivoCommon::EmptyDate();
    return true;
}

namespace {

// The default language's property as read with the session opened ahead,
// on the main connection's session (open, or kept for the next opening);
// false when it was not.
bool DefaultLanguageAhead(QString &value)
{
    Db::Connection *conn = Slot(MainIndex) && Slot(MainIndex)->isOpen()           ? Slot(MainIndex).get()
                           : IdleSlot(MainIndex) && IdleSlot(MainIndex)->isOpen() ? IdleSlot(MainIndex).get()
                                                                                  : nullptr;
    AheadState &a = A();
    if (!conn || a.propertiesSession == 0 || a.propertiesSession != conn->session() || !a.properties.isOpen())
        return false;
    Db::Recordset rs = a.properties;
    rs.moveFirst();
    // The first row of that name counts, names compared without case.
    for (; !rs.eof(); rs.moveNext())
        if (rs.value(0).toString().compare(QStringLiteral("DefaultLanguage"), Qt::CaseInsensitive) == 0) {
            value = GetFieldValue(rs.field(1), QString());
            return true;
        }
    value.clear();
    return true;
}

} // namespace

bool LoadDefaultLanguage()
{
    State &s = S();
    s.language = 2;
    QString stored;
    if (!DefaultLanguageAhead(stored)) stored = GetPropertyValue(QStringLiteral("DefaultLanguage"));
    // A setting an earlier version kept as the typing desktop showed it.
    double value = 0;
    const bool read = MivoCommon::StoredNumberValue(stored, value);
    const qint64 language = read && std::fabs(value) <= 32767 ? MivoCommon::RoundHalfEven(value) : 2;
    s.language = language > 0 && language <= 32767 ? static_cast<qint16>(language) : 2;
    return true;
}

Db::Engine EngineOf(int index)
{
    if (index == SystemIndex) return Db::Engine::Sqlite;
    return S().mainString.contains(QStringLiteral("Provider=PostgreSQL")) ? Db::Engine::Postgres : Db::Engine::Sqlite;
}

QDateTime GetFullServerDate()
{
    const QString sql = DialectOf(EngineOf(MainIndex)).clockQuery();
    ConnectionUse use(MainIndex);
    // The embedded engine's clock is this computer's (its NOW() reads it,
    // to the second): no statement, which would take the file's lock.
    if (use.ok() && use.connection()->engine() == Db::Engine::Sqlite) {
        QDateTime now = QDateTime::currentDateTime();
        const QTime time = now.time();
        now.setTime(QTime(time.hour(), time.minute(), time.second()));
        return now;
    }
    // The server's clock as the connection keeps it, read again where it
    // cannot tell the second the server would show.
    if (QDateTime kept; use.ok() && KeptServerTime(use.connection(), kept, true)) return kept;
    Db::Recordset rs;
    if (!use.ok() || !RunQuery(use.connection(), sql, rs)) {
        // A write held for the commit went with this read and found a
        // version changed meanwhile: the failure is the action's, which
        // ends at its commit as that write ends it on its own, unlogged.
        if (const Db::Connection *c = use.ok() ? use.connection() : nullptr; c && IsVersionsChangedFailure(c))
            return QDateTime::currentDateTime();
        // Nor is a held write that the server refused (this read took it
        // along, or the transaction failed with it before): that write's
        // own report names it, and this read may be the one that dates it.
        if (Db::Connection *c = use.ok() ? use.connection() : nullptr) {
            const Db::TransactionEnd *end = Db::TransactionEndOf(*c);
            if (end && end->failedHeld().owner >= 0) return QDateTime::currentDateTime();
        }
        const QString err =
            use.ok() && use.connection() ? use.connection()->lastError() : QStringLiteral("Connection is closed.");
        MivoCommon::ReportError(QStringLiteral("GetFullServerDate"), QStringLiteral("1"), err, sql, false);
        return QDateTime::currentDateTime();
    }
    if (rs.eof()) return QDateTime::currentDateTime();
    QDateTime dt = Db::dbTextToDateTime(rs.value(0).toString());
    return dt.isValid() ? dt : QDateTime::currentDateTime();
}

QDateTime GetServerDate(bool dateOnly)
{
    QDateTime now = GetFullServerDate();
    if (dateOnly) now = QDateTime(now.date(), QTime(0, 0));
    return now;
}

QString CastFieldToOther(int index, const QString &expression, const QString &table, const QString &column)
{
    const Dialect &dialect = DialectOf(EngineOf(MainIndex));
    if (dialect.unionCastType(Db::adInteger).isEmpty()) return expression; // the engine needs no casts
    ConnectionUse use(index);
    Db::Column info;
    if (!use.ok() || !use.connection()->columnInfo(table, column, info)) {
        MivoCommon::ReportError(QStringLiteral("CastFieldToOther"), QStringLiteral("1"),
                                use.ok() ? use.connection()->lastError() : QStringLiteral("Connection is closed."),
                                QString(), false);
        return expression;
    }
    const QString type = dialect.unionCastType(info.type);
    if (type.isEmpty()) return expression;
    const QString cast = QStringLiteral("CAST(") + expression + QStringLiteral(" AS ") + type + u')';
    // Texts keep the columns' comparison without case.
    return info.type == Db::adVarWChar ? cast + QStringLiteral(" COLLATE ") + dialect.textCollation() : cast;
}

QString IDToSQL(const QString &id)
{
    // A key already in its plain form (digits, no leading zero) is its own
    // text: keys pass here many times in a save.
    const qsizetype n = id.size();
    if (n > 0 && n <= 18 && (id[0] != u'0' || n == 1)) {
        qsizetype i = 0;
        while (i < n && id[i].unicode() >= u'0' && id[i].unicode() <= u'9') ++i;
        if (i == n) return id;
    }
    const QString t = id.trimmed();
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok ? QString::number(v) : QStringLiteral("0");
}

bool RunQuery(Db::Connection *conn, const QString &sql, Db::Recordset &out, const QVariantList &params)
{
    if (!conn) return false;
    return conn->query(TranslateSql(sql, conn->engine()), out, params);
}

bool RunStatement(Db::Connection *conn, const QString &sql, const QVariantList &params, qint64 *affected)
{
    if (!conn) return false;
    return conn->execute(TranslateSql(sql, conn->engine()), params, affected);
}

ConnectionUse::ConnectionUse(int index) : m_kept(S().current)
{
    if (IsConnectionOpen(index)) {
        m_ok = true;
    } else if ((index == MainIndex || index == SystemIndex) && Slot(index) && Slot(index)->isOpen()) {
        // Open but not current (a read of the other database in between):
        // make it current for a while; it is not ours to close.
        S().current = index;
        m_ok = true;
    } else {
        m_ok = OpenMivoConnection(index);
        m_openedHere = m_ok;
    }
}

ConnectionUse::~ConnectionUse()
{
    if (m_openedHere) CloseMivoConnection();
    S().current = m_kept;
}

Db::Connection *ConnectionUse::connection() const { return MivoCommon::GetOpenConnection(); }

} // namespace MivoDataBase

namespace MivoCommon {
Db::Connection *GetOpenConnection()
{
    const int index = MivoDataBase::CurrentConnectionIndex();
    return index == 0 ? nullptr : MivoDataBase::GetConnection(index);
}
} // namespace MivoCommon
