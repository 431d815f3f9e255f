#include "database/Connections.h"

#include "common/ErrorLog.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "database/AsOf.h"
#include "database/AsOfClock.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "database/Texts.h"
#include "testing/EngineTest.h"
#include "platform/SessionCounts.h"

#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace MivoDataBase;

namespace {

// A settings file in the folder naming an embedded main database file there.
QString WriteSettings(const QTemporaryDir &dir, const char *mainFile)
{
    QFile f(dir.filePath("pelvarine.ini"));
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(QStringLiteral("MainDBPath==> %1\nMainDBName==> %2\nDataBaseType==> 4\n")
                .arg(dir.path(), QString::fromLatin1(mainFile))
                .toUtf8());
    return f.fileName();
}

class Connections : public Testing::EngineTest {
protected:
    QString log() const
    {
        QFile f(MivoCommon::ErrorLogPath(QDate::currentDate()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void setProperty(const QString &name, const QString &value)
    {
        auto conn = install->connectMain();
        ASSERT_TRUE(conn->execute("UPDATE MivoProperty SET Value = ? WHERE Name = ?", {value, name}));
    }
};

} // namespace

TEST_P(Connections, StartupTestOpensAndClosesBothDatabases)
{
    EXPECT_TRUE(TestMivoConnection());
    EXPECT_FALSE(IsDBReadOnly());
    EXPECT_EQ(CurrentConnectionIndex(), 0);
    EXPECT_EQ(EngineOf(MainIndex), GetParam());
}

TEST_P(Connections, DictionaryLookupInsideAMainOperationLeavesMainCurrent)
{
    ASSERT_TRUE(OpenMivoConnection(MainIndex));
    EXPECT_EQ(CurrentConnectionIndex(), MainIndex);
    EXPECT_EQ(GetMessageText("pelvarine"), "pelvarine");
    EXPECT_EQ(CurrentConnectionIndex(), MainIndex);
    EXPECT_TRUE(GetConnection(MainIndex)->isOpen());
    // opening what is already open changes nothing
    EXPECT_TRUE(OpenMivoConnection(MainIndex));
    EXPECT_EQ(CurrentConnectionIndex(), MainIndex);
    EXPECT_TRUE(CloseMivoConnection());
    EXPECT_EQ(CurrentConnectionIndex(), 0);
    EXPECT_EQ(MivoCommon::GetOpenConnection(), nullptr);
}

TEST_P(Connections, ServerClockAndDateOnly)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const QDateTime now = GetFullServerDate();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime().addSecs(2));
    const QDateTime day = GetServerDate(true);
    EXPECT_EQ(day.time(), QTime(0, 0));
    // The day then, or the next one when midnight passed in between.
    EXPECT_TRUE(day.date() == now.date() || day.date() == GetFullServerDate().date())
        << day.toString(Qt::ISODate).toStdString() << ' ' << now.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(CurrentConnectionIndex(), 0);
}

TEST_P(Connections, DefaultLanguageFromTheProperty)
{
    struct Case {
        const char *value;
        qint16 expected;
    };
    const Case cases[] = {{"3", 3}, {"3,0", 3}, {"3.0", 3}, {"word", 2}, {"", 2}};
    for (const Case &c : cases) {
        setProperty("DefaultLanguage", c.value);
        LoadDefaultLanguage();
        EXPECT_EQ(CurrentLanguageID(), c.expected) << c.value;
    }
}

// At the start the default language comes, on a server, with the first
// reads of the session opened ahead: taking it costs no round trip, and a
// property no longer valid counts as none, as in a dated read.
TEST_P(Connections, TheStartsDefaultLanguageComesWithTheSessionOpenedAhead)
{
    struct Case {
        const char *value;
        const char *endDate;
        qint16 expected;
    };
    const char *const open = "9999-12-31 23:59:59", *const ended = "2001-01-01 00:00:00";
    const Case cases[] = {{"3", open, 3}, {"4", ended, 2}, {"word", open, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        setProperty("DefaultLanguage", c.value);
        ASSERT_TRUE(install->connectMain()->execute(
            "UPDATE MivoProperty SET ObjectEndDate = ? WHERE Name = 'DefaultLanguage'", {c.endDate}));
        OpenMainAhead();
        ASSERT_TRUE(OpenMivoConnection(MainIndex));
        Db::Connection *conn = GetConnection(MainIndex);
        CloseMivoConnection();
        Db::SessionCounts *counts = Db::SessionCountsOf(*conn);
        const quint64 before = counts ? counts->roundTrips() : 0;
        SetCurrentLanguageID(7);
        LoadDefaultLanguage();
        EXPECT_EQ(CurrentLanguageID(), c.expected);
        if (counts) { EXPECT_EQ(counts->roundTrips(), before); }
        EndOpeningAhead();
        // Once the start-up is over, the property is read again.
        setProperty("DefaultLanguage", "5");
        LoadDefaultLanguage();
        EXPECT_EQ(CurrentLanguageID(), c.endDate == ended ? 2 : 5);
        InitializeMivoDB();
    }
}

TEST_P(Connections, CastToTheColumnTypeOnTheServerOnly)
{
    const QString cast = CastFieldToOther(MainIndex, "'x'", "MivoProperty", "Value");
    if (GetParam() == Db::Engine::Sqlite) {
        EXPECT_EQ(cast, "'x'");
    } else {
        EXPECT_EQ(cast, "CAST('x' AS VARCHAR) COLLATE pelvarine_ci");
        EXPECT_EQ(CastFieldToOther(MainIndex, "1", "MivoProperty", "ObjectID"), "CAST(1 AS INTEGER)");
    }
    EXPECT_EQ(CurrentConnectionIndex(), 0);
}

TEST_P(Connections, AConnectionOpenedAheadServesTheFirstOpeningWithItsTables)
{
    const auto holds = [](const QStringList &names, const QString &table) {
        return names.contains(table, Qt::CaseInsensitive);
    };
    // A stamped database is checked by its stamp: its list of tables is not
    // read ahead, and asked for, it is read then. Only an embedded file
    // without a stamp has its list read ahead, which serves until start-up
    // ends; the database's own list is read again afterwards.
    for (const bool stamped : {true, false}) {
        SCOPED_TRACE(stamped ? "stamped" : "not stamped");
        if (!stamped && GetParam() == Db::Engine::Sqlite) {
            ASSERT_TRUE(install->connectMain()->execute("PRAGMA user_version = 0"));
        }
        const QString probe = QStringLiteral("AheadProbe") + (stamped ? u'1' : u'0');
        OpenMainAhead();
        ASSERT_TRUE(OpenMivoConnection(MainIndex));
        Db::Connection *conn = GetConnection(MainIndex);
        const quint64 session = conn->session();
        EXPECT_TRUE(holds(TableNames(*conn), "MivoProperty"));
        ASSERT_TRUE(install->connectMain()->execute("CREATE TABLE " + probe + " (Number INTEGER)"));
        const bool listedAhead = !stamped && GetParam() == Db::Engine::Sqlite;
        EXPECT_EQ(holds(TableNames(*conn), probe), !listedAhead);
        EXPECT_TRUE(holds(conn->tableNames(), probe));
        // The session taken over knows which tables keep versions either way.
        EXPECT_TRUE(MivoTableName(conn, QStringLiteral("MivoUser")));
        EndOpeningAhead();
        EXPECT_TRUE(holds(TableNames(*conn), probe));
        // Closed and opened again: the same physical connection.
        CloseMivoConnection();
        ASSERT_TRUE(OpenMivoConnection(MainIndex));
        EXPECT_EQ(GetConnection(MainIndex)->session(), session);
        CloseMivoConnection();
        InitializeMivoDB();
    }
}

// On the server the session opened ahead has read, in one round trip, what
// the start-up asks of it first: the schema's stamp, which tables keep
// versions and the server's clock. Asking for them costs no more.
// The server's time from the connection's kept clock reading. A reading
// whose uncertainty spans the turn of a second tells no second (without
// asking the server again) until the time has moved past that turn.
namespace {
bool KeptServerTimeSoon(Db::Connection *conn, QDateTime &now)
{
    for (int i = 0; i < 40; ++i) {
        if (KeptServerTime(conn, now)) return true;
        QThread::msleep(50);
    }
    return false;
}
} // namespace

// The start-up's checks of the main database and its first dated read take
// what the session opened ahead read in its first round trip: whether the
// tables the start-up looks for are there, which tables keep versions and
// the server's clock. A database without its table of users is not taken
// for one with it, whatever its stamp says.
TEST_P(Connections, TheSessionOpenedAheadHasFoundTheStartTablesAndReadTheClockInOneRoundTrip)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "a server session only";
    const QStringList startTables{"MivoTableName", "MivoProperty", "MivoUser"};
    for (const bool withUsers : {true, false}) {
        SCOPED_TRACE(withUsers ? "with its users" : "without its users");
        if (!withUsers) {
            // Though its stamp says it holds every table of this version.
            auto direct = install->connectMain();
            ASSERT_TRUE(direct->execute("DROP TABLE MivoUser"));
            ASSERT_TRUE(StoreSchemaStamp(*direct, DeclaredSchemaStamp()));
        }
        OpenMainAhead();
        ASSERT_TRUE(OpenMivoConnection(MainIndex));
        Db::Connection *conn = GetConnection(MainIndex);
        Db::SessionCounts *counts = Db::SessionCountsOf(*conn);
        ASSERT_NE(counts, nullptr);
        if (withUsers) {
            EXPECT_EQ(counts->roundTrips(), 1u);
            EXPECT_TRUE(HoldsTablesKnown(*conn, startTables));
            EXPECT_TRUE(MivoTableName(conn, "MivoProperty"));
            QDateTime now;
            EXPECT_TRUE(KeptServerTimeSoon(conn, now));
            EXPECT_LE(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);
            EXPECT_EQ(counts->roundTrips(), 1u);
        } else {
            EXPECT_FALSE(HoldsTablesKnown(*conn, startTables));
            EXPECT_FALSE(HoldsTablesKnown(*conn, {"MivoUser"}));
        }
        CloseMivoConnection();
        EndOpeningAhead();
        InitializeMivoDB(); // the connection kept for the next use is closed
    }
}

// The caller's read answers as on its own, whether it works or fails; the
// reads that go with it are kept either way.
TEST_P(Connections, ASessionsFirstReadsGoWithTheCallersReadWhateverItAnswers)
{
    struct Case {
        const char *sql;
        bool ok;
        const char *answer;
    };
    for (const Case &c : {Case{"SELECT 'x' AS a", true, "x"}, Case{"SELECT a FROM NoSuchTable", false, ""}}) {
        SCOPED_TRACE(c.sql);
        auto conn = install->connectMain();
        Db::Recordset rs;
        EXPECT_EQ(ReadSessionStartTogether(conn.get(), {c.sql, {}, &rs}), c.ok);
        EXPECT_EQ(rs.isOpen(), c.ok);
        if (c.ok) {
            ASSERT_FALSE(rs.eof());
            EXPECT_EQ(rs.value(0).toString(), c.answer);
        }
        Db::SessionCounts *counts = Db::SessionCountsOf(*conn);
        const quint64 before = counts ? counts->roundTrips() : 0;
        EXPECT_TRUE(MivoTableName(conn.get(), "MivoProperty"));
        QDateTime now;
        if (GetParam() == Db::Engine::Postgres) { EXPECT_TRUE(KeptServerTimeSoon(conn.get(), now)); }
        if (counts) { EXPECT_EQ(counts->roundTrips(), before); }
    }
}

// On the server the session opened ahead is handed over without its text
// collation loaded (the login does not wait for it); once the start-up is
// over, one comparison in that collation runs on it while nobody waits.
TEST_P(Connections, TheSessionOpenedAheadLoadsItsCollationOnlyAfterTheStartup)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "a server session only";
    auto other = install->connectMain();
    // The last statement of the session with the process id, as the server
    // shows it to another session.
    const auto lastStatement = [&](const QString &pid) {
        Db::Recordset rs;
        return other->query("SELECT query FROM pg_stat_activity WHERE pid = ? AND state = 'idle'", rs, {pid.toInt()})
                       && !rs.eof()
                   ? rs.value(0).toString()
                   : QString();
    };
    const QString comparison = "COLLATE " + DialectOf(Db::Engine::Postgres).textCollation();
    OpenMainAhead();
    ASSERT_TRUE(OpenMivoConnection(MainIndex));
    Db::Connection *conn = GetConnection(MainIndex);
    Db::Recordset rs;
    // Taken over: no session of the database compared in the collation.
    ASSERT_TRUE(other->query("SELECT query FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                             "pg_backend_pid()",
                             rs));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        EXPECT_FALSE(rs.value(0).toString().contains(comparison)) << rs.value(0).toString().toStdString();
    ASSERT_TRUE(conn->query("SELECT pg_backend_pid()", rs));
    const QString pid = rs.value(0).toString();
    CloseMivoConnection();
    EXPECT_EQ(lastStatement(pid), "SELECT pg_backend_pid()");
    EndOpeningAhead();
    QString last;
    for (int i = 0; i < 500 && !last.contains(comparison); ++i) {
        last = lastStatement(pid);
        if (!last.contains(comparison)) QThread::msleep(10);
    }
    EXPECT_TRUE(last.contains(comparison)) << last.toStdString();
    // The session taken over goes on with its own answers.
    ASSERT_TRUE(OpenMivoConnection(MainIndex));
    EXPECT_EQ(GetConnection(MainIndex)->session(), conn->session());
    ASSERT_TRUE(RunQuery(GetConnection(MainIndex), "SELECT pg_backend_pid()", rs));
    EXPECT_EQ(rs.value(0).toString(), pid);
    CloseMivoConnection();
    // Only once: a later end of the start-up sends nothing.
    EndOpeningAhead();
    EXPECT_EQ(lastStatement(pid), "SELECT pg_backend_pid()");
}

TEST_P(Connections, AnOpeningAheadUnderWayForTheSameDatabaseGoesOn)
{
    const quint64 before = install->connectMain()->session();
    OpenMainAhead();
    OpenMainAhead(); // the same settings: not closed and opened again
    ASSERT_TRUE(OpenMivoConnection(MainIndex));
    EXPECT_EQ(GetConnection(MainIndex)->session(), before + 1);
    CloseMivoConnection();
    EndOpeningAhead();
}

// An opening held for the start-up's other threads opens once anything
// waits for it, released or not: the start-up takes it over, or its end
// closes it, and neither waits for ever.
TEST_P(Connections, AHeldOpeningOpensOnceWaitedFor)
{
    const quint64 before = install->connectMain()->session();
    OpenMainAhead(false, true);
    ASSERT_TRUE(OpenMivoConnection(MainIndex));
    EXPECT_EQ(GetConnection(MainIndex)->session(), before + 1);
    CloseMivoConnection();
    EndOpeningAhead();
    OpenMainAhead(false, true);
    EndOpeningAhead();
    ReleaseOpeningAhead(); // nothing held: nothing happens
    ASSERT_TRUE(OpenMivoConnection(MainIndex));
    CloseMivoConnection();
}

TEST_P(Connections, AConnectionOpenedAheadForOtherSettingsIsNotTaken)
{
    OpenMainAhead();
    // The settings name another database by the time the connection opens.
    QTemporaryDir dir;
    MivoCommon::SetCommandLine(WriteSettings(dir, "missing.sqlite"));
    InitializeMivoDB();
    EXPECT_FALSE(OpenMivoConnection(MainIndex));
    EXPECT_TRUE(LastOpenError().contains("missing.sqlite")) << LastOpenError().toStdString();
    EndOpeningAhead();
}

// A dictionary connection that the start-up opened while it looked at the
// file is taken over by the first opening of the dictionary when the
// settings name that file, with the tables it read; one opened on another
// file is not.
TEST_P(Connections, ADictionaryConnectionOfferedAheadServesTheFirstOpeningOfItsFile)
{
    const auto holds = [](const QStringList &names, const QString &table) {
        return names.contains(table, Qt::CaseInsensitive);
    };
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(Settings().SystemDBFile, other.filePath("dictionary.sqlite")));
    for (const QString &file : {Settings().SystemDBFile, other.filePath("dictionary.sqlite")}) {
        SCOPED_TRACE(file.toStdString());
        const bool named = file == Settings().SystemDBFile;
        Db::ConnectionSpec spec;
        spec.path = file;
        auto offered = Db::Connection::create(spec);
        ASSERT_TRUE(offered->open());
        const quint64 session = offered->session();
        const QStringList tables = offered->tableNames();
        ASSERT_TRUE(holds(tables, "MivoMessage"));
        OfferDictionaryAhead(spec, std::move(offered), tables);
        ASSERT_TRUE(OpenMivoConnection(SystemIndex));
        Db::Connection *conn = GetConnection(SystemIndex);
        EXPECT_EQ(conn->session() == session, named);
        EXPECT_EQ(GetMessageText("pelvarine"), "pelvarine");
        // The list read ahead serves the session taken over until the
        // start-up ends; the file's own list is read afterwards.
        Db::ConnectionSpec writer;
        writer.path = Settings().SystemDBFile;
        auto write = Db::Connection::create(writer);
        ASSERT_TRUE(write->open());
        ASSERT_TRUE(write->execute("CREATE TABLE AheadProbe" + QString::number(named) + " (Number INTEGER)"));
        EXPECT_EQ(holds(TableNames(*conn), "AheadProbe" + QString::number(named)), !named);
        EndOpeningAhead();
        EXPECT_TRUE(holds(TableNames(*conn), "AheadProbe" + QString::number(named)));
        CloseMivoConnection();
        // Kept for the next opening as any dictionary connection.
        ASSERT_TRUE(OpenMivoConnection(SystemIndex));
        EXPECT_EQ(GetConnection(SystemIndex)->session(), conn->session());
        CloseMivoConnection();
        InitializeMivoDB();
    }
}

PELVARINE_BOTH_ENGINES(Connections);

TEST(ConnectionsSqlite, AFailedOpeningAheadFailsTheOpeningAsOpeningThenWould)
{
    Testing::RecordingPresenter presenter;
    QTemporaryDir dir;
    MivoCommon::SetTempFolder(dir.filePath("temp"));
    QFile main(dir.filePath("main.sqlite"));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write(QByteArray(4096, 'x')); // no database
    main.close();
    MivoCommon::SetCommandLine(WriteSettings(dir, "main.sqlite"));
    QString errors[2];
    for (bool ahead : {false, true}) {
        InitializeMivoDB();
        if (ahead) OpenMainAhead();
        EXPECT_FALSE(OpenMivoConnection(MainIndex)) << ahead;
        EXPECT_EQ(CurrentConnectionIndex(), 0);
        errors[ahead] = LastOpenError();
        // Tried again on the next opening.
        EXPECT_FALSE(OpenMivoConnection(MainIndex)) << ahead;
        EndOpeningAhead();
    }
    EXPECT_FALSE(errors[0].isEmpty());
    EXPECT_EQ(errors[1], errors[0]);
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}

TEST(ConnectionsSqlite, ReadOnlyMainDatabaseFailsTheStartupTest)
{
    Testing::RecordingPresenter presenter;
    Testing::Installation install(Db::Engine::Sqlite);
    ASSERT_TRUE(install.ok());
    MivoCommon::SetTempFolder(install.folder() + "/temp");
    MivoCommon::SetCommandLine(install.settingsPath());
    QFile::setPermissions(install.folder() + "/main.sqlite", QFileDevice::ReadOwner);
    InitializeMivoDB();
    EXPECT_FALSE(TestMivoConnection());
    EXPECT_TRUE(IsDBReadOnly());
    QFile f(MivoCommon::ErrorLogPath(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("TestMivoConnection\r\n0000\r\nMain database is read-only\r\n"));
    EXPECT_EQ(CurrentConnectionIndex(), 0);
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}

// A database name on the server that is not a plain name opens nothing,
// though the connection text would end it at the ';' and open the
// installation's own database: neither the opening nor the opening ahead
// connects, and the opening says why.
TEST_P(Connections, ADatabaseNameThatIsNotPlainOpensNothing)
{
    if (GetParam() != Db::Engine::Postgres) GTEST_SKIP() << "a server database only";
    const QString catalog = install->options().catalog;
    QFile f(install->settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString settings = QString::fromUtf8(f.readAll());
    f.close();
    const QString line = QStringLiteral("CatalogName==> ") + catalog;
    ASSERT_TRUE(settings.contains(line));
    ASSERT_TRUE(OpenMivoConnection(MainIndex)) << "the plain name opens";
    CloseMivoConnection();
    for (const QString &name : {catalog + QStringLiteral(";x"), catalog + QStringLiteral(" x")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString(settings).replace(line, QStringLiteral("CatalogName==> ") + name).toUtf8());
        f.close();
        InitializeMivoDB();
        ASSERT_EQ(GetCatalogName(), name);
        OpenMainAhead();
        EXPECT_FALSE(OpenMivoConnection(MainIndex));
        EXPECT_TRUE(LastOpenError().contains("only letters, digits and '_'")) << LastOpenError().toStdString();
        EXPECT_EQ(CurrentConnectionIndex(), 0);
        EXPECT_FALSE(TestMivoConnection());
        EndOpeningAhead();
    }
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(settings.toUtf8());
    f.close();
    InitializeMivoDB();
}

TEST(ConnectionsStrings, MainConnectionStringByKind)
{
    QTemporaryDir dir;
    MivoCommon::SetTempFolder(dir.filePath("temp"));
    QFile f(dir.filePath("p.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MainDBPath==> SRV\nDataBaseType==> 28\nCatalogName==> Q\n");
    f.close();
    MivoCommon::SetCommandLine(f.fileName());
    InitializeMivoDB();
    EXPECT_EQ(MainConnectionString(), "Provider=PostgreSQL;Initial Catalog=Q;Data Source=SRV");
    EXPECT_EQ(GetCatalogName(), "Q");
    // an unknown kind has no provider and cannot be opened
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("MainDBPath==> /x\nMainDBName==> m\nDataBaseType==> 7\n");
    f.close();
    InitializeMivoDB();
    EXPECT_EQ(MainConnectionString(), ";Data Source=/x/m");
    EXPECT_FALSE(OpenMivoConnection(MainIndex));
    EXPECT_EQ(CurrentConnectionIndex(), 0);
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}
