#include "app/Setup.h"

#include "app/FontsAhead.h"
#include "app/Subsystems.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "dictionary/DictionaryFiles.h"
#include "documents/DocumentSetup.h"
#include "invoices/Currencies.h"
#include "platform/HeapReserve.h"
#include "platform/ServerCatalog.h"
#include "platform/Sodium.h"
#include "sampling/lot/StandardTables.h"
#include "shell/Startup.h"
#include "users/UserTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#ifdef PELVARINE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace Setup {

namespace {

std::vector<Seed> &Seeds()
{
    static std::vector<Seed> seeds;
    return seeds;
}

const char *const StartDate = "2000-01-01 00:00:00";

bool Fail(QString *error, const QString &text)
{
    if (error) *error = text;
    return false;
}

// A message of the program's own dictionary texts with its "###" places
// filled: the set-up says it before any dictionary file is there.
QString BuiltInMessage(const QString &key, const QStringList &parameters)
{
    for (const QStringList &r : Dictionary::Rows(QStringLiteral("messages"))) {
        if (r.value(0) == key)
            return MivoCommon::FillParameters(r.value(1).replace(QStringLiteral("#%#"), QStringLiteral("\n")),
                                              MivoCommon::TextList::fromItems(parameters));
    }
    return key;
}

// The files a set-up makes in its folder, each first under its unfinished
// name (below) and put in place under its own at the end, the settings file
// last: a folder holds an installation once it holds its settings file.
const char *const SettingsName = "pelvarine.ini";
const char *const DictionaryName = "dictionary.sqlite";
const char *const MainName = "main.sqlite";
const QString Unfinished = QStringLiteral(".unfinished");
// The embedded engine's own files beside a database file.
const QStringList EngineSuffixes = {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                    QStringLiteral("-shm")};

// The file a set-up holds locked in its folder while it runs (made before
// anything else there): a second set-up into the folder finds it locked and
// leaves the folder alone. Its holder removes it when it ends.
const char *const LockName = "pelvarine-setup.lock";

// On the server, the table that marks a main database whose set-up has not
// finished, with the folder of its settings file and the number of rows the
// set-up wrote in the program's tables: made with the tables, in their
// transaction and as its last write, and dropped before the settings file is
// put in place.
const char *const UnfinishedMark = "MivoSetUpUnfinished";

// The first key of the server's session lock by which a set-up holds the
// database it makes (the second is a digest of the database's name).
const int SetUpLockClass = 736381;

// A step of the set-up that a test cuts it off at, as a power failure or a
// kill would: with PELVARINE_SETUP_STOP_AT naming the step, the set-up says
// so on standard error and waits there until it is ended, or, with
// PELVARINE_SETUP_RESUME naming a pipe, until that pipe is opened and closed
// for writing (a test holds it there while another set-up runs).
void StopPoint(const char *step)
{
    static const QByteArray wanted = qgetenv("PELVARINE_SETUP_STOP_AT");
    if (wanted.isEmpty() || wanted != step) return;
    std::fprintf(stderr, "pelvarine-setup: stopped at %s\n", step);
    std::fflush(stderr);
    static const QByteArray resume = qgetenv("PELVARINE_SETUP_RESUME");
    if (!resume.isEmpty()) {
        const int pipe = ::open(resume.constData(), O_RDONLY | O_CLOEXEC);
        if (pipe >= 0) {
            char bytes[64];
            while (::read(pipe, bytes, sizeof bytes) > 0) {}
            ::close(pipe);
            return;
        }
    }
    for (;;) ::pause();
}

// The server as the messages name it: host, and port when given.
QString ServerName(const Options &options)
{
    return options.host + (options.port.isEmpty() ? QString() : u':' + options.port);
}

// The program's own tables in a server database (those it declares and the
// list of them), by their names there.
QStringList OwnTablesIn(Db::Connection &conn)
{
    QSet<QString> own{QStringLiteral("mivotablename")};
    for (const MivoDataBase::TableDecl &t : MivoDataBase::RegisteredTables()) own.insert(t.name.toLower());
    QStringList tables;
    for (const QString &table : conn.tableNames())
        if (own.contains(table.toLower())) tables << table;
    return tables;
}

// The number of rows of the tables (those matching the condition, which may
// name the mark's columns as m.*), as one sum: read in one statement.
QString RowsOf(const QStringList &tables, const QString &condition = {})
{
    QStringList parts;
    for (const QString &table : tables) parts << QStringLiteral("(SELECT COUNT(*) FROM %1%2)").arg(table, condition);
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" + "));
}

// Marks a server database unfinished, for the set-up into folder, with the
// number of rows its tables hold now. The mark is the last row the set-up
// writes: every row written later is younger than it.
bool MarkUnfinished(Db::Connection &conn, const QString &folder, QString *error)
{
    const QStringList tables = OwnTablesIn(conn);
    if (conn.lastErrorKind() != Db::ErrorKind::None
        || !conn.execute(QStringLiteral("CREATE TABLE %1 (Folder TEXT NOT NULL, SetUpRows BIGINT NOT NULL)")
                             .arg(QLatin1String(UnfinishedMark)))
        || !conn.execute(QStringLiteral("INSERT INTO %1 (Folder, SetUpRows) SELECT ?, %2")
                             .arg(QLatin1String(UnfinishedMark), RowsOf(tables)),
                         {folder}))
        return Fail(error, conn.lastError());
    return true;
}

// Whether a marked server database holds anything its set-up did not write:
// a row of the program's tables written (added or changed) after the mark,
// or another number of rows than the set-up left (a mark made by an earlier
// version keeps no number: its rows are not counted).
bool WrittenSinceItsSetUp(Db::Connection &conn)
{
    const QStringList tables = OwnTablesIn(conn);
    if (conn.lastErrorKind() != Db::ErrorKind::None) return true;
    const QString mark = QLatin1String(UnfinishedMark);
    Db::Recordset rs;
    const bool counted = conn.query(QStringLiteral("SELECT SetUpRows FROM %1 LIMIT 1").arg(mark), rs) && !rs.eof();
    const qint64 setUpRows = counted ? rs.value(0).toLongLong() : -1;
    // The age of a row's writing transaction: the set-up's rows are as old as
    // its mark or older, a row written since is younger.
    if (!conn.query(QStringLiteral("SELECT %1, %2 FROM (SELECT age(xmin) AS written FROM %3 LIMIT 1) m")
                        .arg(RowsOf(tables, QStringLiteral(" WHERE age(xmin) < m.written")), RowsOf(tables), mark),
                    rs)
        || rs.eof())
        return true;
    return rs.value(0).toLongLong() != 0 || (counted && rs.value(1).toLongLong() != setUpRows);
}

// The server's character sets in which it makes no collation of ICU, the
// text columns' collation (they compare without case): a database in one
// cannot hold the program's tables.
bool CharacterSetWithoutCollation(const QString &encoding)
{
    return encoding == QLatin1String("SQL_ASCII") || encoding == QLatin1String("MULE_INTERNAL")
           || encoding == QLatin1String("EUC_JIS_2004");
}

bool InsertRows(Db::Connection &conn, const QString &table, const QStringList &columns,
                const std::vector<QVariantList> &rows, bool ownIds, QString *error)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString sql =
        QStringLiteral("INSERT INTO %1 (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, %2) VALUES (?, ?, ?, 0, %3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    int id = 0;
    for (const QVariantList &row : rows) {
        QVariantList params;
        QVariantList values = row;
        params << (ownIds ? values.takeFirst() : QVariant(++id));
        params << QString::fromLatin1(StartDate) << MivoDataBase::OpenEndDateText();
        params << values;
        if (!conn.execute(sql, params)) return Fail(error, conn.lastError() + QStringLiteral(" in ") + table);
    }
    return true;
}

// What every new main database gets besides its tables.
void RegisterSeeds()
{
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    // The standard sampling tables come with every new main database.
    RegisterSeed([](Db::Connection &conn, const Options &, QString *error) {
        return MivoSamplingLot::LoadStandardTables(conn, error);
    });
    // The currencies invoices are written in.
    RegisterSeed([](Db::Connection &conn, const Options &, QString *error) {
        return MivoInvoices::FillCurrencies(conn, error);
    });
    // The document manager's top category and the document card's class, statuses and types.
    RegisterSeed([](Db::Connection &conn, const Options &, QString *error) {
        return MivoDocuments::FillDocumentCodes(conn, error);
    });
    // The first administrator may use every menu item.
    RegisterSeed([](Db::Connection &conn, const Options &options, QString *error) {
        std::vector<int> items;
        for (const QStringList &r : Dictionary::Rows(QStringLiteral("menu"))) items.push_back(r.value(0).toInt());
        return MivoUsers::CreateFirstAdministrator(conn, options.adminName, options.adminPassword, items, error);
    });
}

} // namespace

void RegisterSeed(Seed seed) { Seeds().push_back(std::move(seed)); }

QString GeneratePassword()
{
    if (!Platform::SodiumReady()) return QString();
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 16; ++i) out += QChar::fromLatin1(alphabet[Platform::RandomBelow(sizeof(alphabet) - 1)]);
    return out;
}

bool CreateDictionary(const QString &path, QString *error)
{
    if (QFile::exists(path) && !QFile::remove(path)) return Fail(error, QStringLiteral("Cannot replace ") + path);
    Db::ConnectionSpec spec;
    spec.path = path;
    spec.create = true;
    auto conn = Db::Connection::create(spec);
    if (!conn->open()) return Fail(error, conn->lastError());
    if (!conn->beginTransaction()) return Fail(error, conn->lastError());
    if (!MivoDataBase::CreateTables(*conn, MivoDataBase::DictionaryTables(), false, error)) return false;
    std::vector<QVariantList> languages, messages, controls, constants, menuIndex, menu;
    for (const QStringList &r : Dictionary::Rows(QStringLiteral("languages")))
        languages.push_back({r.value(0).toInt(), r.value(1), r.value(2)});
    for (const QStringList &r : Dictionary::Rows(QStringLiteral("messages")))
        messages.push_back({r.value(0), r.value(1), 2});
    for (const QStringList &r : Dictionary::Rows(QStringLiteral("controls")))
        controls.push_back({r.value(0), r.value(1), r.value(2), 2});
    for (const QStringList &r : Dictionary::Rows(QStringLiteral("constants")))
        constants.push_back({r.value(0), r.value(1).toInt(), r.value(2)});
    for (const QStringList &r : Dictionary::Rows(QStringLiteral("menu"))) {
        menuIndex.push_back({r.value(0).toInt(), r.value(1).toInt(), r.value(2), 1});
        menu.push_back({r.value(0).toInt(), 2, r.value(3), r.value(4)});
    }
    if (!InsertRows(*conn, QStringLiteral("MivoLanguage"), {QStringLiteral("Language"), QStringLiteral("HelpFileName")},
                    languages, true, error)
        || !InsertRows(*conn, QStringLiteral("MivoMessage"),
                       {QStringLiteral("Name"), QStringLiteral("MessageText"), QStringLiteral("LanguageID")}, messages,
                       false, error)
        || !InsertRows(*conn, QStringLiteral("MivoControl"),
                       {QStringLiteral("ControlName"), QStringLiteral("Caption"), QStringLiteral("ToolTipText"),
                        QStringLiteral("LanguageID")},
                       controls, false, error)
        || !InsertRows(
            *conn, QStringLiteral("MivoConstant"),
            {QStringLiteral("ConstantMain"), QStringLiteral("ConstantNumber"), QStringLiteral("ConstantName")},
            constants, false, error)
        || !InsertRows(*conn, QStringLiteral("MivoMenuIndex"),
                       {QStringLiteral("ParentMenuID"), QStringLiteral("MenuName"), QStringLiteral("MenuVersion")},
                       menuIndex, true, error)
        || !InsertRows(*conn, QStringLiteral("MivoMenu"),
                       {QStringLiteral("MivoMenuIndexID"), QStringLiteral("LanguageID"), QStringLiteral("MenuText"),
                        QStringLiteral("MenuToolTip")},
                       menu, false, error))
        return false;
    if (!conn->commit()) return Fail(error, conn->lastError());
    if (!conn->execute(QStringLiteral("PRAGMA user_version = %1").arg(DictionaryStamp())))
        return Fail(error, conn->lastError());
    return true;
}

int DictionaryStamp()
{
    // Read at every start: the digest of the texts taken when the program
    // was built, not their rows.
    return MivoDataBase::StampOfDigest(Dictionary::TextsDigest()); // never 0, the mark of a file made before stamps
}

namespace {

// Whether the dictionary file carries the stamp of this version's texts.
bool DictionaryCurrent(Db::Connection &conn)
{
    Db::Recordset rs;
    return conn.open() && conn.query(QStringLiteral("PRAGMA user_version"), rs) && !rs.eof()
           && rs.value(0).toInt() == DictionaryStamp();
}

bool DictionaryCurrent(const QString &path)
{
    Db::ConnectionSpec spec;
    spec.path = path;
    return DictionaryCurrent(*Db::Connection::create(spec));
}

// The dictionary file as a thread of the start-up found it: whether it is
// up to date and, when it is, the connection that looked at it, open, with
// the file's tables (the dictionary connection of the start-up takes it
// over).
struct DictionaryLook {
    QString path;
    bool current = false;
    Db::ConnectionSpec spec;
    std::unique_ptr<Db::Connection> connection;
    QStringList tables;
};

DictionaryLook LookAtDictionary(const QString &path)
{
    DictionaryLook look;
    look.path = path;
    if (!QFile::exists(path)) return look;
    look.spec.path = path;
    auto conn = Db::Connection::create(look.spec);
    look.current = DictionaryCurrent(*conn);
    if (look.current) {
        // Reading the list reads the file's schema, which every later
        // statement on the connection needs.
        look.tables = conn->tableNames();
        if (conn->lastErrorKind() == Db::ErrorKind::None) look.connection = std::move(conn);
    }
    return look;
}

using PendingLook = std::shared_ptr<std::future<DictionaryLook>>;

PendingLook StartLookAtDictionary(const QString &path)
{
    return std::make_shared<std::future<DictionaryLook>>(
        std::async(std::launch::async, [path] { return LookAtDictionary(path); }));
}

// The look at the dictionary started before the application object, until
// the start-up takes it.
struct EarlyLook {
    QString path;
    PendingLook look;
};

EarlyLook &DictionaryAhead()
{
    static EarlyLook ahead;
    return ahead;
}

} // namespace

bool RefreshDictionary(const QString &path, QString *error)
{
    if (!QFile::exists(path)) return true; // start-up reports the missing file
    if (DictionaryCurrent(path)) return true;
    // Built beside the old file and put in its place only when complete.
    const QString fresh = path + QStringLiteral(".new");
    if (!CreateDictionary(fresh, error)) {
        QFile::remove(fresh);
        return false;
    }
    if (!QFile::remove(path) || !QFile::rename(fresh, path)) {
        QFile::remove(fresh);
        return Fail(error, QStringLiteral("Cannot replace ") + path);
    }
    return true;
}

bool CreateMainSchema(Db::Connection &conn, const Options &options, QString *error)
{
    // Every subsystem's tables; a refused registration stops the set-up.
    if (!App::RegisterSubsystems()) return Fail(error, App::RegistrationFailures().join(QStringLiteral("\n")));
    RegisterSeeds();
    if (!conn.beginTransaction()) return Fail(error, conn.lastError());
    if (!MivoDataBase::CreateTables(conn, MivoDataBase::RegisteredTables(), true, error)) {
        conn.rollback();
        return false;
    }
    const std::vector<QVariantList> properties = {
        {QString(), QStringLiteral("LastDateChange"), QStringLiteral("2000-01-01")},
        {QString(), QStringLiteral("DefaultLanguage"), QStringLiteral("2")},
    };
    if (!InsertRows(conn, QStringLiteral("MivoProperty"),
                    {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Value")}, properties, false,
                    error)) {
        conn.rollback();
        return false;
    }
    for (const Seed &seed : Seeds()) {
        if (!seed(conn, options, error)) {
            conn.rollback();
            return false;
        }
    }
    // Stamped with what it was made from: its first start need not compare
    // its tables with the declared ones.
    if (!MivoDataBase::StoreSchemaStamp(conn, MivoDataBase::DeclaredSchemaStamp(), error)) {
        conn.rollback();
        return false;
    }
    // On the server, the mark of a set-up not finished yet, with the folder
    // of its settings file (Install drops it before that file is put in
    // place), written last.
    if (conn.engine() == Db::Engine::Postgres && !MarkUnfinished(conn, options.folder, error)) {
        conn.rollback();
        return false;
    }
    StopPoint("tables");
    if (!conn.commit()) return Fail(error, conn.lastError());
    return true;
}

namespace {

// Whether the database is on the server now (false also when that cannot be read).
bool DatabaseExists(Db::Connection &conn, const QString &catalog)
{
    Db::Recordset rs;
    return conn.query(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), rs, {catalog}) && !rs.eof()
           && rs.value(0).toInt() > 0;
}

// PrepareServerDatabase on a connection to the server's own database.
bool PrepareServerDatabaseOn(Db::Connection &conn, const Options &options, QString *error)
{
    // The database's character set: its own when it exists, else the one
    // CREATE DATABASE gives it, template1's. One the program cannot use is
    // refused before anything is made.
    Db::Recordset rs;
    if (!conn.query(QStringLiteral("SELECT datname, pg_encoding_to_char(encoding) FROM pg_database "
                                   "WHERE datname IN (?, 'template1') ORDER BY datname = 'template1'"),
                    rs, {options.catalog}))
        return Fail(error, conn.lastError());
    const bool exists = !rs.eof() && rs.value(0).toString() == options.catalog;
    const QString encoding = rs.eof() ? QString() : rs.value(1).toString();
    if (CharacterSetWithoutCollation(encoding))
        return Fail(error, BuiltInMessage(QStringLiteral("ServerCharacterSetUnusable"),
                                          {encoding, options.catalog, ServerName(options)}));
    if (exists) return true;
    // A login that may not make databases is told so, with the database
    // and the server, before the server refuses it in its own words.
    if (!conn.query(QStringLiteral("SELECT current_user, CASE WHEN rolcreatedb OR rolsuper THEN 1 ELSE 0 END "
                                   "FROM pg_roles WHERE rolname = current_user"),
                    rs))
        return Fail(error, conn.lastError());
    if (!rs.eof() && rs.value(1).toInt() == 0)
        return Fail(error, BuiltInMessage(QStringLiteral("SetUpMayNotCreateDatabase"),
                                          {rs.value(0).toString(), ServerName(options), options.catalog}));
    if (!conn.execute(QStringLiteral("CREATE DATABASE ") + Db::CatalogSql(options.catalog))) {
        const QString cause = conn.lastError();
        // Made meanwhile by someone else than a set-up of this program
        // (those wait for each other's lock).
        if (DatabaseExists(conn, options.catalog))
            return Fail(error,
                        BuiltInMessage(QStringLiteral("SetUpDatabaseBusy"), {options.catalog, ServerName(options)}));
        return Fail(error, BuiltInMessage(QStringLiteral("SetUpDatabaseNotMade"),
                                          {options.catalog, ServerName(options), cause}));
    }
    return true;
}

} // namespace

bool PrepareServerDatabase(const Options &options, QString *error)
{
    const QString problem = Db::CatalogNameProblem(options.catalog);
    if (!problem.isEmpty()) return Fail(error, problem);
    auto conn = Db::Connection::create(ServerConnectionSpec(options, QStringLiteral("postgres")));
    if (!conn->open()) return Fail(error, conn->lastError());
    return PrepareServerDatabaseOn(*conn, options, error);
}

bool WriteSettingsFile(const QString &path, const Options &options)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList lines;
    lines << QStringLiteral("SystemDBPath==> ") + options.folder << QStringLiteral("SystemDBName==> dictionary.sqlite");
    if (options.server) {
        lines << QStringLiteral("MainDBPath==> ") + options.host
                     + (options.port.isEmpty() ? QString() : u':' + options.port)
              << QStringLiteral("MainDBName==> ") << QStringLiteral("DataBaseType==> 25")
              << QStringLiteral("CatalogName==> ") + options.catalog;
        if (!options.user.isEmpty()) lines << QStringLiteral("MainDBUser==> ") + options.user;
        if (!options.password.isEmpty()) lines << QStringLiteral("MainDBPassword==> ") + options.password;
    } else {
        lines << QStringLiteral("MainDBPath==> ") + options.folder << QStringLiteral("MainDBName==> main.sqlite")
              << QStringLiteral("WorkgroupDBName==> ") << QStringLiteral("DataBaseType==> 4")
              << QStringLiteral("CatalogName==> pelvarine");
    }
    lines << QStringLiteral("MainCanvas==> ");
    const QByteArray text = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    return f.write(text) == text.size();
}

namespace {

// Why a file could not be made: the folder not writable, or the system's reason.
QString SystemReason(int number)
{
    if (number == EACCES || number == EPERM || number == EROFS)
        return BuiltInMessage(QStringLiteral("SetUpFolderNotWritable"),
                              {QString::fromLocal8Bit(std::strerror(number))});
    return QString::fromLocal8Bit(std::strerror(number));
}

QString CannotCreate(const QString &path, const QString &reason)
{
    return BuiltInMessage(QStringLiteral("SetUpCannotCreate"), {path, reason});
}

// A database file the engine could not write: its failure, with what of the
// system stops files from growing (the engine's words name neither): a
// file-size limit the set-up runs under, a full disk.
QString CannotWrite(const QString &path, const QString &failure)
{
    QStringList causes{failure};
    rlimit size{};
    if (::getrlimit(RLIMIT_FSIZE, &size) == 0 && size.rlim_cur != RLIM_INFINITY)
        causes << BuiltInMessage(QStringLiteral("SetUpFileSizeLimit"), {QString::number(size.rlim_cur)});
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &disk) == 0
        && quint64(disk.f_bavail) * disk.f_frsize < (quint64(1) << 20))
        causes << BuiltInMessage(QStringLiteral("SetUpDiskFull"), {});
    return CannotCreate(path, causes.join(QStringLiteral("; ")));
}

// Makes the folder with the ones above it that are missing, each noted in
// made (the deepest first); false with the folder and the system's reason.
bool MakeFolders(const QString &folder, QStringList *made, QString *error)
{
    QStringList missing;
    for (QString f = folder; !QFileInfo::exists(f);) {
        missing.prepend(f);
        const QString above = QFileInfo(f).absolutePath();
        if (above == f) break;
        f = above;
    }
    for (const QString &f : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(f).constData(), 0777) != 0) {
            const int number = errno;
            // Made meanwhile by another set-up: its folder, not this one's.
            if (number == EEXIST && QFileInfo(f).isDir()) continue;
            return Fail(error, BuiltInMessage(QStringLiteral("SetUpFolderNotMade"), {folder, SystemReason(number)}));
        }
        made->prepend(f);
    }
    return true;
}

// What a folder and server database hold of an installation: why a set-up
// cannot go into them, or what an unfinished set-up left there for this one
// to replace.
struct Found {
    QString refused;
    QStringList leftovers;           // the files, to be removed first
    bool unfinishedOnServer = false; // the main database's tables, to be dropped
    QString described;               // the unfinished set-up, for its message
};

Found LookAtInstallation(const Options &options)
{
    Found found;
    const QString folder = QFileInfo(options.folder).absoluteFilePath();
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir()) {
        found.refused = folder + QStringLiteral(" is a file, not a folder.");
        return found;
    }
    const QString settings = folder + u'/' + QLatin1String(SettingsName);
    if (QFileInfo::exists(settings)) {
        found.refused =
            settings + QStringLiteral(" exists already: the folder holds an installation. Choose a new folder.");
        return found;
    }
    // No settings file: what a set-up left under the unfinished names is its
    // own, and so are the files it put in place under their own names once
    // it had written its settings file under the unfinished one. Anything
    // else of those names was there before, and stays.
    const bool settingsBegun = QFileInfo::exists(settings + Unfinished);
    for (const char *name : {SettingsName, MainName, DictionaryName}) {
        const QString path = folder + u'/' + QLatin1String(name);
        for (const QString &suffix : EngineSuffixes) {
            if (QFileInfo::exists(path + Unfinished + suffix)) found.leftovers << path + Unfinished + suffix;
            if (name == SettingsName || !QFileInfo::exists(path + suffix)) continue;
            if (settingsBegun)
                found.leftovers << path + suffix;
            else if (suffix.isEmpty() && (name == DictionaryName || !options.server)) {
                found.refused = BuiltInMessage(QStringLiteral("SetUpFileWithoutSettings"), {path, settings});
                return found;
            }
        }
    }
    if (options.server) {
        // A database on the server that holds the program's tables: an
        // installation, unless its set-up has not finished (the mark is
        // there and the folder it names holds no settings file) and nothing
        // was written in it since.
        auto conn = Db::Connection::create(ServerConnectionSpec(options, options.catalog));
        if (conn->open()) { // missing: it is made later
            QSet<QString> tables;
            for (const QString &table : conn->tableNames()) tables.insert(table.toLower());
            if (tables.contains(QStringLiteral("mivotablename"))) {
                Db::Recordset rs;
                const bool marked =
                    tables.contains(QString::fromLatin1(UnfinishedMark).toLower())
                    && conn->query(QStringLiteral("SELECT Folder FROM ") + QLatin1String(UnfinishedMark), rs)
                    && !rs.eof() && !QFileInfo::exists(rs.value(0).toString() + u'/' + QLatin1String(SettingsName));
                if (marked) {
                    const QString markedFor = rs.value(0).toString();
                    if (!App::RegisterSubsystems()) {
                        found.refused = App::RegistrationFailures().join(QStringLiteral("\n"));
                        return found;
                    }
                    if (WrittenSinceItsSetUp(*conn)) {
                        found.refused = BuiltInMessage(QStringLiteral("SetUpMarkedDatabaseInUse"),
                                                       {options.catalog, ServerName(options), markedFor});
                        return found;
                    }
                }
                if (!marked) {
                    found.refused =
                        QStringLiteral("The database %1 on %2 holds an installation already. Choose another "
                                       "database name.")
                            .arg(options.catalog, options.host);
                    return found;
                }
                found.unfinishedOnServer = true;
            }
        }
    }
    QStringList left;
    for (const QString &path : std::as_const(found.leftovers)) left << QFileInfo(path).fileName();
    if (found.unfinishedOnServer)
        left << BuiltInMessage(QStringLiteral("SetUpUnfinishedTables"), {options.catalog, options.host});
    if (!left.isEmpty())
        found.described =
            BuiltInMessage(QStringLiteral("SetUpUnfinishedReplaced"), {folder, left.join(QStringLiteral(", "))});
    return found;
}

// Drops the tables an unfinished set-up made in a server database: those
// the program declares and its mark; others stay.
bool DropUnfinishedTables(Db::Connection &conn, QString *error)
{
    if (!App::RegisterSubsystems()) return Fail(error, App::RegistrationFailures().join(QStringLiteral("\n")));
    QSet<QString> own{QString::fromLatin1(UnfinishedMark).toLower(), QStringLiteral("mivotablename")};
    for (const MivoDataBase::TableDecl &t : MivoDataBase::RegisteredTables()) own.insert(t.name.toLower());
    if (!conn.beginTransaction()) return Fail(error, conn.lastError());
    for (const QString &table : conn.tableNames()) {
        if (own.contains(table.toLower())
            && !conn.execute(QStringLiteral("DROP TABLE IF EXISTS ") + table + QStringLiteral(" CASCADE"))) {
            const QString cause = conn.lastError();
            conn.rollback();
            return Fail(error, cause);
        }
    }
    if (!conn.commit()) return Fail(error, conn.lastError());
    return true;
}

} // namespace

QString ExistingInstallation(const Options &options) { return LookAtInstallation(options).refused; }

namespace {

// What a set-up makes in its folder, taken back unless it is kept: the
// installation's files under their own and their unfinished names (and the
// embedded engine's files beside them) that were not there when it noted
// them, then the folders it made, each when it is empty by then. What was
// there before stays as it was. While it runs, the set-up holds the folder's
// lock file (it removes it at its end, after its files and before its
// folders): another set-up into the folder is refused and touches nothing.
class MadeInFolder {
public:
    explicit MadeInFolder(const QString &folder) : m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) {}
    MadeInFolder(const MadeInFolder &) = delete;
    MadeInFolder &operator=(const MadeInFolder &) = delete;
    ~MadeInFolder()
    {
        if (!m_kept)
            for (const QString &path : std::as_const(m_files)) QFile::remove(path);
        unlock();
        if (!m_kept)
            for (const QString &folder : std::as_const(m_folders)) QDir().rmdir(folder);
    }
    // Makes the folder, with the ones above it that are missing.
    bool makeFolder(QString *error) { return MakeFolders(m_folder, &m_folders, error); }
    bool madeFolder() const { return m_folders.contains(m_folder); }
    // Takes the folder for this set-up: its lock file, made when missing
    // (one a set-up that was cut off left is taken over), locked. False
    // with the folder named when another set-up holds it.
    bool lock(QString *error)
    {
        const QString path = m_folder + u'/' + QLatin1String(LockName);
        const QByteArray name = QFile::encodeName(path);
        // A set-up that ends removes its lock file before it lets it go: a
        // file locked only after that is another than the one in the folder
        // now, and is taken again.
        for (int tries = 0; tries < 100; ++tries) {
            const int file = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
            if (file < 0) {
                const int number = errno;
                return Fail(error, CannotCreate(path, SystemReason(number)));
            }
            if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
                const int number = errno;
                ::close(file);
                if (number == EWOULDBLOCK || number == EINTR)
                    return Fail(error, BuiltInMessage(QStringLiteral("SetUpFolderBusy"), {m_folder}));
                return Fail(error, CannotCreate(path, SystemReason(number)));
            }
            struct stat held = {};
            struct stat named = {};
            if (::fstat(file, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino) {
                m_lock = file;
                m_lockPath = name;
                return true;
            }
            ::close(file);
        }
        return Fail(error, BuiltInMessage(QStringLiteral("SetUpFolderBusy"), {m_folder}));
    }
    // Removes the lock file and lets the folder go.
    void unlock()
    {
        if (m_lock < 0) return;
        ::unlink(m_lockPath.constData());
        ::close(m_lock);
        m_lock = -1;
    }
    // Notes the installation's files the folder lacks now: from here on,
    // those that appear are this set-up's.
    void noteMissingFiles()
    {
        for (const char *name : {SettingsName, DictionaryName, MainName})
            for (const QString &unfinished : {QString(), Unfinished})
                for (const QString &suffix : EngineSuffixes) {
                    const QString path = m_folder + u'/' + QLatin1String(name) + unfinished + suffix;
                    if (!QFileInfo::exists(path)) m_files << path;
                }
    }
    void keep() { m_kept = true; }

private:
    QString m_folder;
    QStringList m_files, m_folders; // the folders from the deepest up
    int m_lock = -1;
    QByteArray m_lockPath;
    bool m_kept = false;
};

// The set-up's hold on its server database: a session lock of the server's,
// keyed on the database's name, on a connection to the server's own
// database (where the database is made), held while the connection stays
// open. False, naming the database and the server, while another set-up
// holds it.
bool TakeServerDatabase(const Options &options, std::unique_ptr<Db::Connection> *held, QString *error)
{
    auto conn = Db::Connection::create(ServerConnectionSpec(options, QStringLiteral("postgres")));
    if (!conn->open()) return Fail(error, conn->lastError());
    Db::Recordset rs;
    if (!conn->query(QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(%1, hashtext(?)) THEN 1 ELSE 0 END")
                         .arg(SetUpLockClass),
                     rs, {options.catalog})
        || rs.eof())
        return Fail(error, conn->lastError());
    if (rs.value(0).toInt() != 1)
        return Fail(error, BuiltInMessage(QStringLiteral("SetUpDatabaseBusy"), {options.catalog, ServerName(options)}));
    *held = std::move(conn);
    return true;
}

// A failure of the server that another client making the same database or
// its collation at the same time causes: the program's message for it.
QString RaceOnServer(const Options &options, const QString &failure)
{
    if (failure.contains(QLatin1String("pg_database_datname_index"))
        || failure.contains(QLatin1String("pg_collation_name_enc_nsp_index")))
        return BuiltInMessage(QStringLiteral("SetUpDatabaseBusy"), {options.catalog, ServerName(options)});
    return failure;
}

// Puts a file made under its unfinished name in place.
bool PutInPlace(const QString &path, QString *error)
{
    if (::rename(QFile::encodeName(path + Unfinished).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    const int number = errno;
    return Fail(error, CannotCreate(path, SystemReason(number)));
}

} // namespace

bool Install(Options &options, QString *settingsPath, QString *error)
{
    options.replaced.clear();
    // A name the program could not open again, and an existing
    // installation, are refused before anything is touched. The name is
    // checked first: the server would find a database under a longer name's
    // first 63 bytes. A database made beforehand takes the same check as one
    // made here: the settings and every connection name it as written.
    if (options.server) {
        const QString problem = Db::CatalogNameProblem(options.catalog);
        if (!problem.isEmpty()) return Fail(error, problem);
    }
    if (const Found first = LookAtInstallation(options); !first.refused.isEmpty()) return Fail(error, first.refused);
    if (options.adminName.trimmed().isEmpty()) return Fail(error, QStringLiteral("The administrator needs a name."));
    // A set-up that fails from here on takes back what it made in the folder.
    MadeInFolder made(options.folder);
    // Only a folder made here gets owner-only permissions; an existing one keeps its own.
    if (!QFileInfo::exists(options.folder)) {
        if (!made.makeFolder(error)) return false;
        if (made.madeFolder())
            QFile::setPermissions(options.folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The set-up takes its folder and its server database for itself before
    // it looks at what they hold: another set-up running into either is
    // left alone, and what it makes is never taken for leftovers.
    if (!made.lock(error)) return false;
    std::unique_ptr<Db::Connection> serverHeld;
    if (options.server && !TakeServerDatabase(options, &serverHeld, error)) return false;
    const Found found = LookAtInstallation(options);
    if (!found.refused.isEmpty()) return Fail(error, found.refused);
    // What an unfinished set-up left goes first.
    for (const QString &path : found.leftovers)
        if (QFile file(path); file.exists() && !file.remove())
            return Fail(error, BuiltInMessage(QStringLiteral("SetUpCannotRemove"), {path, file.errorString()}));
    options.replaced = found.described;
    made.noteMissingFiles();
    options.folder = QFileInfo(options.folder).absoluteFilePath();
    if (options.adminPassword.isEmpty()) options.adminPassword = GeneratePassword();
    // The settings file first, under its unfinished name: its name marks the
    // files put in place later as this set-up's.
    const QString ini = options.folder + u'/' + QLatin1String(SettingsName);
    const int settingsFile = ::open(QFile::encodeName(ini + Unfinished).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (settingsFile < 0) {
        const int number = errno;
        return Fail(error, CannotCreate(ini + Unfinished, SystemReason(number)));
    }
    ::close(settingsFile);
    if (!WriteSettingsFile(ini + Unfinished, options))
        return Fail(error, CannotCreate(ini + Unfinished, QString::fromLocal8Bit(std::strerror(errno))));
    const QString dictionary = options.folder + u'/' + QLatin1String(DictionaryName);
    if (!CreateDictionary(dictionary + Unfinished, error))
        return Fail(error, CannotWrite(dictionary + Unfinished, *error));
    StopPoint("dictionary");
    const QString main = options.folder + u'/' + QLatin1String(MainName);
    Db::ConnectionSpec spec;
    if (options.server) {
        if (!PrepareServerDatabaseOn(*serverHeld, options, error)) return false;
        spec = ServerConnectionSpec(options, options.catalog);
    } else {
        spec.path = main + Unfinished;
        spec.create = true;
    }
    // The embedded file's failures name it; the server's races are the program's message.
    const auto failed = [&] {
        return Fail(error, options.server ? RaceOnServer(options, *error) : CannotWrite(main + Unfinished, *error));
    };
    auto conn = Db::Connection::create(spec);
    if (!conn->open()) {
        *error = conn->lastError();
        return failed();
    }
    if (options.server && !conn->execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"))) {
        *error = conn->lastError();
        return failed();
    }
    if (found.unfinishedOnServer && !DropUnfinishedTables(*conn, error)) return false;
    if (!CreateMainSchema(*conn, options, error)) return failed();
    // The planner's statistics of the new tables (advisory: no failure).
    MivoDataBase::RefreshStatistics(*conn);
    if (!options.server) conn.reset();
    StopPoint("main");
    // Every file in place, the settings file last: the installation is whole.
    if ((!options.server && !PutInPlace(main, error)) || !PutInPlace(dictionary, error)) return false;
    StopPoint("files");
    // The server's mark goes before the settings file is put in place: a
    // database is never marked while a settings file names it, and one
    // whose mark is gone is an installation to every later set-up (cut off
    // here, its folder has no settings file yet, and its database is
    // refused, not replaced).
    if (options.server && !conn->execute(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(UnfinishedMark))) {
        *error = conn->lastError();
        return failed();
    }
    StopPoint("unmarked");
    if (!PutInPlace(ini, error)) {
        // Marked again, to be replaced by the next set-up (the files go).
        if (options.server && conn->beginTransaction()) {
            if (MarkUnfinished(*conn, options.folder, nullptr))
                conn->commit();
            else
                conn->rollback();
        }
        return false;
    }
    made.keep();
    made.unlock();
    serverHeld.reset();
    if (settingsPath) *settingsPath = ini;
    StopPoint("settings");
    // Success is only told of an installation that opens.
    Db::ConnectionSpec placed = spec;
    placed.path = options.server ? QString() : main;
    placed.create = false;
    auto check = Db::Connection::create(placed);
    Db::Recordset rs;
    if (!check->open() || !check->query(QStringLiteral("SELECT COUNT(*) FROM MivoTableName"), rs) || rs.eof())
        return Fail(error, BuiltInMessage(QStringLiteral("SetUpDoesNotOpen"), {ini, check->lastError()}));
    return true;
}

namespace {

// Creates the registered tables the database lacks and the indexes declared
// since a table was made. The tables are looked at inside the creating
// transaction, under the upgrade's lock: what another program made in the
// meantime is found there.
bool CreateMissingTables(Db::Connection &conn, QString *error)
{
    const auto fail = [&conn, error] {
        const QString cause = conn.lastError();
        conn.rollback();
        return Fail(error, cause);
    };
    if (!conn.beginTransaction()) return Fail(error, conn.lastError());
    QSet<QString> present;
    const QStringList names = conn.tableNames();
    if (conn.lastErrorKind() != Db::ErrorKind::None) return fail();
    for (const QString &name : names) present.insert(name.toLower());
    std::vector<MivoDataBase::TableDecl> missing;
    // Indexes declared since a table was made: an index is only ever added at
    // the end of its table's list, so its name is new to an older database.
    QStringList indexes;
    for (const MivoDataBase::TableDecl &t : MivoDataBase::RegisteredTables()) {
        if (!present.contains(t.name.toLower())) {
            missing.push_back(t);
            continue;
        }
        for (const QString &statement : MivoDataBase::CreateTableSql(t, conn.engine()))
            if (statement.startsWith(QLatin1String("CREATE INDEX ")))
                indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + statement.mid(13);
    }
    if (!MivoDataBase::CreateTables(conn, missing, true, error)) {
        conn.rollback();
        return false;
    }
    for (const QString &statement : indexes)
        if (!conn.execute(statement)) return fail();
    if (!conn.commit()) return Fail(error, conn.lastError());
    return true;
}

// The one read that tells which of the set-up data the upgrade fills the
// database has: one column a part, 1 when present (the currencies, the
// document manager's top category, its statuses, types and class of status
// type 1).
const char *const SetUpDataPresentSql =
    "SELECT EXISTS (SELECT 1 FROM CurrencyType), EXISTS (SELECT 1 FROM DocumentCategory), "
    "EXISTS (SELECT 1 FROM CommonStatus WHERE CommonStatusType = 1), "
    "EXISTS (SELECT 1 FROM CommonType WHERE CommonTypeType = 1), "
    "EXISTS (SELECT 1 FROM CommonClass WHERE CommonClassType = 1)";

struct SetUpData {
    bool currencies = false, documentCodes = false;
};

SetUpData SetUpDataPresent(Db::Connection &conn)
{
    Db::Recordset rs;
    const bool read = conn.query(QString::fromLatin1(SetUpDataPresentSql), rs) && !rs.eof();
    const auto present = [&](int column) { return read && rs.value(column).toInt() != 0; };
    return {present(0), present(1) && present(2) && present(3) && present(4)};
}

} // namespace

namespace {
constexpr qint64 DefaultUpgradeWaitLimitMs = 10 * 60 * 1000;
qint64 g_upgradeWaitLimitMs = DefaultUpgradeWaitLimitMs;

QString WaitTooLong(qint64 limitMs)
{
    return QStringLiteral("Another workstation was still bringing the database up to date after %1 seconds.")
        .arg(limitMs / 1000);
}
} // namespace

qint64 UpgradeWaitLimitMs() { return g_upgradeWaitLimitMs; }

void SetUpgradeWaitLimitMs(qint64 limitMs) { g_upgradeWaitLimitMs = limitMs > 0 ? limitMs : DefaultUpgradeWaitLimitMs; }

bool UpgradeMainDatabase(Db::Connection &conn, QString *error, const UpgradeWait &wait)
{
    // A database stamped with this version's declarations holds all its
    // tables, and one read tells whether it has the set-up data: such a
    // database, the one of nearly every start, is not locked.
    if (MivoDataBase::SchemaStampCurrent(conn)) {
        const SetUpData data = SetUpDataPresent(conn);
        if (data.currencies && data.documentCodes) return true;
    }
    // Anything else is done by one program at a time: several starting at
    // once on an older database would each make what they found missing. The
    // one that waited looks again, after the other is done.
    // The lock is tried again after every moment of the wait: the server's
    // lock wait limit of the connection never ends it.
    QString why;
    QElapsedTimer waited;
    waited.start();
    const MivoDataBase::SchemaUpgradeLock lock(conn, [&wait, &why, &waited] {
        if (wait) return wait(&why);
        if (waited.elapsed() >= UpgradeWaitLimitMs()) {
            why = WaitTooLong(UpgradeWaitLimitMs());
            return false;
        }
        QThread::msleep(100);
        return true;
    });
    if (!lock.taken()) return Fail(error, lock.busy() ? why : conn.lastError());
    // Any database not stamped with this version's declarations is compared
    // table by table and stamped once it is complete (a stamp that cannot be
    // written only means comparing again at the next start).
    if (MivoDataBase::StoredSchemaStamp(conn) != MivoDataBase::DeclaredSchemaStamp()) {
        if (!CreateMissingTables(conn, error)) return false;
        MivoDataBase::StoreSchemaStamp(conn, MivoDataBase::DeclaredSchemaStamp());
    }
    // What is missing of the set-up data is filled, each fill looking again
    // under its own lock.
    const SetUpData data = SetUpDataPresent(conn);
    if (!data.currencies && !MivoInvoices::FillCurrencies(conn, error)) return false;
    return data.documentCodes || MivoDocuments::FillDocumentCodes(conn, error);
}

namespace {

// The reading of the font configuration started before the application.
std::shared_future<void> &FontConfiguration()
{
    static std::shared_future<void> reading;
    return reading;
}

} // namespace

void ReadFontsBeforeApplication()
{
#ifdef PELVARINE_HAVE_FONTCONFIG
    if (!FontConfiguration().valid())
        FontConfiguration() = std::async(std::launch::async, [] {
                                  const Platform::HeapReserve heap(512 << 10);
                                  FcInit();
                              }).share();
#endif
}

namespace {

// The settings a first call of OpenMainBeforeApplication read and left to
// the second one, for the command line it read them for.
struct EarlySettings {
    QString commandLine;
    bool settingsFile = false;
    MivoCommon::ConnectionSettings settings;
};

EarlySettings &SettingsLeft()
{
    static EarlySettings left;
    return left;
}

} // namespace

bool OpenMainBeforeApplication(int argc, char **argv, bool serverOnly)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(u'-')) return true;
        arguments << argument;
    }
    // The command line as the application object will give it.
    const QString commandLine = arguments.join(u' ');
    if (!commandLine.contains(u'/')) return true;
    MivoCommon::SetCommandLine(commandLine);
    EarlySettings read = std::exchange(SettingsLeft(), {});
    if (read.commandLine != commandLine) {
        read.commandLine = commandLine;
        read.settingsFile = QFileInfo(MivoCommon::IniFilePath()).isFile();
        read.settings =
            read.settingsFile ? MivoCommon::LoadINIConnectionParameters() : MivoCommon::ConnectionSettings{};
    }
    const bool settingsFile = read.settingsFile;
    const MivoCommon::ConnectionSettings &settings = read.settings;
    const bool embedded = settings.DataBaseType == QStringLiteral("4");
    if (serverOnly && (embedded || !settingsFile)) {
        SettingsLeft() = std::move(read);
        return false;
    }
    // The dictionary is looked at too when its place does not depend on the
    // program's folder (StartProgram looks again at another place).
    const auto lookAtDictionary = [&] {
        const QString &dictionary = settings.SystemDBFile;
        if (settingsFile && QDir::isAbsolutePath(dictionary))
            DictionaryAhead() = {dictionary, StartLookAtDictionary(dictionary)};
    };
    // An embedded file's schema takes the longest of the start-up's reads:
    // its thread starts first. On a server, the session's thread loads the
    // server's client first, and no thread can be made while a library
    // loads: called first (serverOnly), the session's thread is made first
    // and held until the dictionary's is made too (the caller then releases
    // it: ReleaseOpeningAhead); else it is made last.
    if (embedded || serverOnly) {
        MivoDataBase::OpenMainAhead(true, serverOnly);
        lookAtDictionary();
    } else {
        lookAtDictionary();
        MivoDataBase::OpenMainAhead(true);
    }
    return true;
}

namespace {

// An installation made by an earlier version gets what this one sets up
// before anyone logs in. While another workstation does it, the start waits
// in a window that says so; an upgrade that could not be done ends the start
// with the reason (the error log keeps it too).
void UpgradeNow(QWidget *login)
{
    QString error;
    Db::Connection *conn = MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex)
                               ? MivoDataBase::GetConnection(MivoDataBase::MainIndex)
                               : nullptr;
    std::unique_ptr<MivoForms::frmUpgradeWait> window;
    const auto wait = [&window, login](QString *why) {
        if (!window) window = std::make_unique<MivoForms::frmUpgradeWait>(login, UpgradeWaitLimitMs());
        return window->WaitAMoment(why);
    };
    const bool upgraded = !conn || UpgradeMainDatabase(*conn, &error, wait);
    window.reset();
    MivoDataBase::CloseMivoConnection();
    if (!upgraded) MivoForms::EndStart(login, error);
}

// Runs the upgrade once the login form has painted itself: the look at the
// set-up data reads four tables, which a new server session opens for the
// first time, and the login need not wait for that. It runs on this thread
// before the event loop takes the user's first key or click (at the latest
// after a short wait, should the form not paint), so nobody logs in before it.
// A login closed before either runs it at the loop's next turn.
class UpgradeWhenPainted : public QObject {
public:
    explicit UpgradeWhenPainted(QWidget *login) : QObject(login)
    {
        login->installEventFilter(this);
        QTimer::singleShot(250, this, &UpgradeWhenPainted::upgrade);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, &UpgradeWhenPainted::upgrade);
        }
        return false;
    }

    // The login closed first: the upgrade runs at the event loop's next
    // turn, so not when the program ends with the login (quitting closes
    // every window, and the loop turns no more).
    ~UpgradeWhenPainted() override
    {
        if (!m_done) QTimer::singleShot(0, QCoreApplication::instance(), [] { UpgradeNow(nullptr); });
    }

private:
    void upgrade()
    {
        if (std::exchange(m_done, true)) return;
        UpgradeNow(qobject_cast<QWidget *>(parent()));
    }

    bool m_done = false;
};

} // namespace

void UpgradeOnceShown(QWidget *form)
{
    if (form)
        new UpgradeWhenPainted(form);
    else
        UpgradeNow(nullptr);
}

bool StartProgram()
{
    // While the subsystems install, threads of their own open the main
    // database, look whether the dictionary is up to date (unless that began
    // before the application object; an up-to-date file's connection is the
    // start-up's dictionary connection) and read the list of fonts the login
    // form's texts need. A connection start-up does not take over is closed
    // when it ends.
    MivoForms::ChooseSettingsFile();
    MivoDataBase::OpenMainAhead();
    struct EndAhead {
        ~EndAhead() { MivoDataBase::EndOpeningAhead(); }
    } endAhead;
    const QString dictionary = MivoCommon::LoadINIConnectionParameters().SystemDBFile;
    EarlyLook early = std::exchange(DictionaryAhead(), {});
    const PendingLook look = early.look && early.path == dictionary ? early.look : StartLookAtDictionary(dictionary);
    early = {};
    auto fonts = std::async(std::launch::async, [reading = FontConfiguration()] {
        if (reading.valid()) reading.wait();
        const qsizetype families = QFontDatabase::families().size();
        return families;
    });
    // An older installation's dictionary lacks this version's texts: it is
    // made again from the program's own before it is opened.
    MivoForms::SetBeforeConnect([dictionary, look] {
        // The login form's texts need the font configuration: a font
        // database that looked for it before the reading ahead is done would
        // read it all again itself.
        if (FontConfiguration().valid()) FontConfiguration().wait();
        QString error;
        const QString path = MivoCommon::LoadINIConnectionParameters().SystemDBFile;
        if (look->valid()) {
            DictionaryLook found = look->get();
            if (found.current && path == dictionary) {
                MivoDataBase::OfferDictionaryAhead(found.spec, std::move(found.connection), std::move(found.tables));
                return;
            }
        }
        if (!RefreshDictionary(path, &error))
            MivoCommon::ReportError(QStringLiteral("RefreshDictionary"), QStringLiteral("5"), error, QString(), false);
    });
    if (!App::InstallSubsystems() || !MivoForms::Main()) return false;
    UpgradeOnceShown(MivoForms::LoginForm());
    return true;
}

} // namespace Setup
