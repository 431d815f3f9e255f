#include "app/Setup.h"
#include "app/Subsystems.h"
#include "common/Files.h"
#include "common/Globals.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "dictionary/DictionaryFiles.h"
#include "documents/DocumentSetup.h"
#include "invoices/Currencies.h"
#include "shell/Startup.h"

#include "platform/ServerCatalog.h"
#include "testing/OwnServer.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class SetupTest : public ::testing::TestWithParam<Db::Engine> {};
} // namespace

TEST_P(SetupTest, CreatesTablesPropertiesAndDictionary)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    Db::Recordset rs;
    ASSERT_TRUE(main->query("SELECT TableName, TrackChanges FROM MivoTableName ORDER BY TableName", rs));
    ASSERT_TRUE(rs.find("TableName = 'MivoProperty'"));
    ASSERT_FALSE(rs.eof());
    EXPECT_TRUE(rs.value("TrackChanges").toBool());
    ASSERT_TRUE(main->query("SELECT Name, Value, ObjectEndDate FROM MivoProperty ORDER BY Name", rs));
    ASSERT_TRUE(rs.find("Name = 'LastDateChange'"));
    EXPECT_FALSE(rs.eof());
    rs.moveFirst();
    ASSERT_TRUE(rs.find("Name = 'DefaultLanguage'"));
    EXPECT_EQ(rs.value("Value").toString(), "2");
    EXPECT_EQ(rs.value("ObjectEndDate").toDateTime(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));

    Db::ConnectionSpec dict;
    dict.path = install.folder() + "/dictionary.sqlite";
    auto d = Db::Connection::create(dict);
    ASSERT_TRUE(d->open());
    ASSERT_TRUE(d->query("SELECT ObjectID, Language FROM MivoLanguage", rs));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toInt(), 2);
    EXPECT_EQ(rs.value(1).toString(), "English");
    ASSERT_TRUE(d->query("SELECT MessageText FROM MivoMessage WHERE Name = 'CannotSaveData' AND LanguageID = 2", rs));
    EXPECT_EQ(rs.recordCount(), 1);
}

TEST_P(SetupTest, TextColumnsCompareWithoutCase)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    Db::Recordset rs;
    ASSERT_TRUE(main->query("SELECT COUNT(*) FROM MivoProperty WHERE Name = 'lastdatechange'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 1);
    ASSERT_TRUE(main->query("SELECT COUNT(*) FROM MivoProperty WHERE Name LIKE 'DEFAULT%'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 1);
}

// The currencies: a new installation gets them with keys in the order of
// their abbreviations; an installation without any gets them on upgrade; one
// that has its own keeps them.
TEST_P(SetupTest, CurrenciesComeWithTheSetUpAndTheUpgrade)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    const auto currencies = [&main] {
        Db::Recordset rs;
        EXPECT_TRUE(
            main->query("SELECT ObjectID, Abbreviation, ObjectEndDate FROM CurrencyType ORDER BY ObjectID", rs));
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) {
            EXPECT_EQ(rs.value(2).toDateTime(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
            out << rs.value(0).toString() + ' ' + rs.value(1).toString();
        }
        return out;
    };
    const QStringList codes = MivoInvoices::CurrentCurrencyCodes();
    QStringList expected;
    for (int i = 0; i < codes.size(); ++i) expected << QString::number(i + 1) + ' ' + codes[i];
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted);
    EXPECT_GT(codes.size(), 150);
    for (const char *code : {"CHF", "EUR", "GBP", "JPY", "USD"}) EXPECT_TRUE(codes.contains(code)) << code;
    for (const char *code : {"XXX", "XTS", "XAU", "HRK"}) EXPECT_FALSE(codes.contains(code)) << code;
    EXPECT_EQ(currencies(), expected);

    // Made by an earlier version: the upgrade fills the empty table, and only once.
    ASSERT_TRUE(main->execute("DELETE FROM CurrencyType"));
    QString error;
    EXPECT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    EXPECT_EQ(currencies(), expected);
    EXPECT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    EXPECT_EQ(currencies(), expected);
    ASSERT_TRUE(main->execute("DELETE FROM CurrencyType WHERE Abbreviation <> 'EUR'"));
    EXPECT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    EXPECT_EQ(currencies().size(), 1);
}

// The document manager's set-up rows: a new installation gets the top
// category and the class, statuses and types of the document card; an installation
// made by an earlier version gets what it has none of at its next start, once
// (a category tree its users emptied stays empty; statuses of other kinds
// keep their keys).
TEST_P(SetupTest, TheDocumentCodesComeWithTheSetUpAndTheUpgrade)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    const auto rows = [&main](const QString &sql) {
        Db::Recordset rs;
        EXPECT_TRUE(main->query(sql, rs)) << sql.toStdString();
        QStringList out;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fieldCount(); ++i) cells << rs.value(i).toString();
            out << cells.join('|');
        }
        return out;
    };
    const auto named = [](const QStringList &names, int firstKey, int owner) {
        QStringList out;
        for (int i = 0; i < names.size(); ++i)
            out << QString::number(firstKey + i) + '|' + QString::number(i + 1) + '|' + names[i] + '|'
                       + QString::number(owner);
        return out;
    };
    const QString open = " WHERE ObjectEndDate = '9999-12-31 23:59:59' ORDER BY ObjectID";
    const auto categories = [&] {
        return rows("SELECT ObjectID, Number, Name, ParentCategoryID FROM DocumentCategory" + open);
    };
    const auto statuses = [&] {
        return rows("SELECT ObjectID, Number, Name, CommonStatusType FROM CommonStatus" + open);
    };
    const auto types = [&] { return rows("SELECT ObjectID, Number, Name, CommonTypeType FROM CommonType" + open); };
    const auto classes = [&] { return rows("SELECT ObjectID, Number, Name, CommonClassType FROM CommonClass" + open); };
    const QStringList classRows = named({MivoDocuments::SetUpClassName()}, 1, 1);
    const QStringList statusNames = MivoDocuments::SetUpStatusNames(), typeNames = MivoDocuments::SetUpTypeNames();
    EXPECT_EQ(categories(), QStringList({"1|1|" + MivoDocuments::SetUpCategoryName() + "|0"}));
    EXPECT_EQ(statuses(), named(statusNames, 1, 1));
    EXPECT_EQ(types(), named(typeNames, 1, 1));
    EXPECT_EQ(classes(), classRows);
    EXPECT_GE(statusNames.size(), 2);
    EXPECT_GE(typeNames.size(), 2);

    // Made by an earlier version: filled at the next start, and only once.
    for (const char *table : {"DocumentCategory", "CommonStatus", "CommonType", "CommonClass"})
        ASSERT_TRUE(main->execute(QString("DELETE FROM ") + table));
    ASSERT_TRUE(main->execute("INSERT INTO CommonStatus (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, "
                              "Name, CommonStatusType) VALUES (7, '2000-01-01 00:00:00', '9999-12-31 23:59:59', 1, "
                              "'X', 'Other kind', 2)"));
    QString error;
    for (int start = 0; start < 2; ++start) {
        EXPECT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
        EXPECT_EQ(categories(), QStringList({"1|1|" + MivoDocuments::SetUpCategoryName() + "|0"}));
        EXPECT_EQ(statuses(), QStringList("7|X|Other kind|2") + named(statusNames, 8, 1));
        EXPECT_EQ(types(), named(typeNames, 1, 1));
        EXPECT_EQ(classes(), classRows);
    }
    // Each part is looked for on its own: an installation that has all but
    // one part gets that part at its next start, the others left as they are.
    const QStringList categoryRows = categories(), statusRows = statuses(), typeRows = types();
    for (const char *table : {"CommonClass", "CommonType"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(main->execute(QString("DELETE FROM ") + table));
        EXPECT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
        EXPECT_EQ(classes(), classRows);
        EXPECT_EQ(types(), typeRows);
        EXPECT_EQ(statuses(), statusRows);
        EXPECT_EQ(categories(), categoryRows);
    }
    // The users' own tree, even when emptied, is left as it is.
    ASSERT_TRUE(main->execute("UPDATE DocumentCategory SET ObjectEndDate = '2001-01-01 00:00:00'"));
    EXPECT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    EXPECT_TRUE(categories().isEmpty());
}

// A new installation carries the stamp of the tables it was made from, and
// its upgrade compares nothing while the declarations stay the same. A
// subsystem that declares a new table (or changes one) changes the stamp:
// the upgrade then compares the tables again, makes what is missing and
// stamps the database anew. A stamp from elsewhere counts as none.
TEST_P(SetupTest, TheSchemaStampSparesTheComparisonUntilTheDeclarationsChange)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    const int declared = MivoDataBase::DeclaredSchemaStamp();
    EXPECT_EQ(MivoDataBase::StoredSchemaStamp(*main), declared);
    EXPECT_TRUE(MivoDataBase::SchemaStampCurrent(*main));
    const auto count = [&main](const QString &sql) {
        Db::Recordset rs;
        return main->query(sql, rs) && !rs.eof() ? rs.value(0).toInt() : -1;
    };

    // Stamped: a table dropped behind the program's back is not looked for
    // (one without set-up rows, which the upgrade would read).
    ASSERT_TRUE(main->execute("DROP TABLE CommonFile"));
    QString error;
    ASSERT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CommonFile"), -1);

    // A subsystem declares a new table: everything missing is made, once.
    // The declaration is taken back at the end: the tests after this one
    // (the other engine's too) find the program's own.
    MivoDataBase::RegisterTables(
        {{QStringLiteral("StampProbe"), {MivoDataBase::Column("Width")}, true, {{QStringLiteral("Width")}}}});
    const std::unique_ptr<void, void (*)(void *)> forget(
        &install, [](void *) { MivoDataBase::ForgetTables({QStringLiteral("StampProbe")}); });
    const int redeclared = MivoDataBase::DeclaredSchemaStamp();
    EXPECT_NE(redeclared, declared);
    EXPECT_FALSE(MivoDataBase::SchemaStampCurrent(*main));
    ASSERT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM StampProbe WHERE Width = 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CommonFile"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoTableName WHERE TableName = 'StampProbe'"), 1);
    EXPECT_EQ(MivoDataBase::StoredSchemaStamp(*main), redeclared);
    ASSERT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoTableName WHERE TableName = 'StampProbe'"), 1);

    // Another stamp, or none, is compared table by table again.
    for (const int stamp : {0, redeclared ^ 2}) {
        ASSERT_TRUE(main->execute("DROP TABLE StampProbe"));
        ASSERT_TRUE(main->execute("DELETE FROM MivoTableName WHERE TableName = 'StampProbe'"));
        ASSERT_TRUE(MivoDataBase::StoreSchemaStamp(*main, stamp));
        EXPECT_EQ(MivoDataBase::StoredSchemaStamp(*main), stamp);
        ASSERT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM StampProbe"), 0) << stamp;
        EXPECT_EQ(count("SELECT COUNT(*) FROM MivoTableName WHERE TableName = 'StampProbe'"), 1) << stamp;
        EXPECT_EQ(MivoDataBase::StoredSchemaStamp(*main), redeclared);
    }
}

// An installation made by an earlier version: tables it lacks are made with
// their MivoTableName row, and its dictionary is made again from this
// program's texts, but only when its stamp differs.
TEST_P(SetupTest, AnOlderInstallationGetsNewTablesAndTexts)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    ASSERT_TRUE(main->execute("DROP TABLE DocumentCategory"));
    ASSERT_TRUE(main->execute("DELETE FROM MivoTableName WHERE TableName = 'DocumentCategory'"));
    // An index declared after the table was made is added to the table as it stands.
    ASSERT_TRUE(main->execute("DROP INDEX ix_document_3"));
    ASSERT_TRUE(MivoDataBase::StoreSchemaStamp(*main, 0)); // made before stamps
    QString error;
    EXPECT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    Db::Recordset rs;
    ASSERT_TRUE(main->query(GetParam() == Db::Engine::Postgres
                                ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_document_3'"
                                : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_document_3'",
                            rs));
    EXPECT_EQ(rs.value(0).toInt(), 1);
    EXPECT_TRUE(main->query("SELECT COUNT(*) FROM DocumentCategory", rs));
    ASSERT_TRUE(main->query("SELECT COUNT(*) FROM MivoTableName WHERE TableName = 'DocumentCategory'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 1);
    EXPECT_TRUE(Setup::UpgradeMainDatabase(*main, &error)) << error.toStdString();
    ASSERT_TRUE(main->query("SELECT COUNT(*) FROM MivoTableName WHERE TableName = 'DocumentCategory'", rs));
    EXPECT_EQ(rs.value(0).toInt(), 1);

    const QString path = install.folder() + "/dictionary.sqlite";
    const auto messageCount = [&path](const char *name) {
        Db::ConnectionSpec spec;
        spec.path = path;
        auto d = Db::Connection::create(spec);
        Db::Recordset rs;
        EXPECT_TRUE(d->open());
        EXPECT_TRUE(d->query(QStringLiteral("SELECT COUNT(*) FROM MivoMessage WHERE Name = '%1'").arg(name), rs));
        return rs.value(0).toInt();
    };
    const auto edit = [&path](const QString &sql) {
        Db::ConnectionSpec spec;
        spec.path = path;
        auto d = Db::Connection::create(spec);
        ASSERT_TRUE(d->open());
        ASSERT_TRUE(d->execute(sql));
    };
    ASSERT_EQ(messageCount("CannotSaveData"), 1);
    // Same stamp: left as it is.
    edit("DELETE FROM MivoMessage WHERE Name = 'CannotSaveData'");
    EXPECT_TRUE(Setup::RefreshDictionary(path, &error)) << error.toStdString();
    EXPECT_EQ(messageCount("CannotSaveData"), 0);
    // A file of an earlier version: made again, stamped.
    edit("PRAGMA user_version = 0");
    EXPECT_TRUE(Setup::RefreshDictionary(path, &error)) << error.toStdString();
    EXPECT_EQ(messageCount("CannotSaveData"), 1);
    EXPECT_FALSE(QFile::exists(path + ".new"));
    Db::ConnectionSpec spec;
    spec.path = path;
    auto d = Db::Connection::create(spec);
    ASSERT_TRUE(d->open());
    ASSERT_TRUE(d->query("PRAGMA user_version", rs));
    EXPECT_EQ(rs.value(0).toInt(), Setup::DictionaryStamp());
    EXPECT_NE(Setup::DictionaryStamp(), 0);
}

// Before the application object exists, the first call makes the thread
// that opens a main database on a server at once, held: it opens only once
// released (the caller makes its other threads first, which could not be
// made while it loads the server's client), and then on its own. An
// embedded database is left for the second call. Either way the start-up
// takes that early connection over: the schema stamp it read serves the
// start-up's checks, though the database's changed since.
TEST_P(SetupTest, EarlyOpeningHoldsAServerDatabaseFromTheFirstCallAndOpensAnEmbeddedOneAtTheSecond)
{
    Testing::Installation install(GetParam());
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    const bool server = GetParam() == Db::Engine::Postgres;
    const auto checker = install.connectMain();
    const int right = MivoDataBase::DeclaredSchemaStamp(), wrong = right ^ 2;
    // The other sessions of the server database.
    const auto sessions = [&] {
        Db::Recordset rs;
        return server
                       && checker->query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                        "current_database() AND pid <> pg_backend_pid()"),
                                         rs)
                       && !rs.eof()
                   ? rs.value(0).toInt()
                   : -1;
    };
    // Whether the connection the start-up takes over was opened ahead: on
    // the embedded engine it read the stamp before it was put right; on a
    // server it found the start-up's tables with its first reads, where one
    // opened now could only go by the wrong stamp.
    const auto openedAhead = [&] {
        bool ahead = false;
        if (MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex)) {
            Db::Connection &taken = *MivoDataBase::GetConnection(MivoDataBase::MainIndex);
            if (server)
                ahead =
                    MivoDataBase::HoldsTablesKnown(taken, {QStringLiteral("MivoTableName"),
                                                           QStringLiteral("MivoProperty"), QStringLiteral("MivoUser")});
            EXPECT_TRUE(MivoDataBase::StoreSchemaStamp(*checker, right));
            if (!server) ahead = !MivoDataBase::SchemaStampCurrent(taken);
        } else {
            ADD_FAILURE() << MivoDataBase::LastOpenError().toStdString();
        }
        MivoDataBase::CloseMivoConnection();
        MivoDataBase::EndOpeningAhead();
        MivoDataBase::InitializeMivoDB(); // the connection kept for the next use is closed
        return ahead;
    };
    const QByteArray path = install.settingsPath().toLocal8Bit();
    std::vector<char *> argv{const_cast<char *>("pelvarine"), const_cast<char *>(path.constData())};
    MivoCommon::SetCommandLine(install.settingsPath());
    MivoDataBase::InitializeMivoDB();

    // The first call alone.
    ASSERT_TRUE(MivoDataBase::StoreSchemaStamp(*checker, wrong));
    const int before = sessions();
    EXPECT_EQ(Setup::OpenMainBeforeApplication(2, argv.data(), true), server);
    if (server) {
        QThread::msleep(200);
        EXPECT_EQ(sessions(), before) << "held, yet opened";
        MivoDataBase::ReleaseOpeningAhead();
        QElapsedTimer waited;
        waited.start();
        while (sessions() == before && waited.elapsed() < 10000) QThread::msleep(5);
        EXPECT_EQ(sessions(), before + 1) << "released, yet not opened";
    }
    EXPECT_EQ(openedAhead(), server);

    // The start's sequence: the second call only when the first left the
    // database to it; then the release.
    ASSERT_TRUE(MivoDataBase::StoreSchemaStamp(*checker, wrong));
    if (!Setup::OpenMainBeforeApplication(2, argv.data(), true)) {
        EXPECT_TRUE(Setup::OpenMainBeforeApplication(2, argv.data()));
    }
    MivoDataBase::ReleaseOpeningAhead();
    EXPECT_TRUE(openedAhead());

    // Read again once the start-up is over.
    ASSERT_TRUE(MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex));
    EXPECT_TRUE(MivoDataBase::SchemaStampCurrent(*MivoDataBase::GetConnection(MivoDataBase::MainIndex)));
    MivoDataBase::CloseMivoConnection();
    MivoDataBase::InitializeMivoDB();
    MivoCommon::SetCommandLine(QString());
}

// A start on a server database that lost its table of users names the
// table, though the database's stamp says it holds every table: the
// session opened ahead looked for it and did not find it.
TEST(SetupEarlyOpening, AServerDatabaseWithoutItsUsersTableIsNamedWhateverItsStamp)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    ASSERT_TRUE(App::RegisterSubsystems());
    Testing::Installation install(Db::Engine::Postgres);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    {
        auto main = install.connectMain();
        ASSERT_TRUE(main->execute("DROP TABLE MivoUser"));
        ASSERT_TRUE(MivoDataBase::StoreSchemaStamp(*main, MivoDataBase::DeclaredSchemaStamp()));
    }
    Testing::RecordingPresenter presenter;
    MivoCommon::SetTempFolder(install.folder() + "/temp");
    const QByteArray path = install.settingsPath().toLocal8Bit();
    std::vector<char *> argv{const_cast<char *>("pelvarine"), const_cast<char *>(path.constData())};
    ASSERT_TRUE(Setup::OpenMainBeforeApplication(2, argv.data(), true));
    MivoDataBase::ReleaseOpeningAhead();
    EXPECT_FALSE(MivoForms::Main());
    ASSERT_EQ(presenter.reports.size(), 1u);
    EXPECT_TRUE(presenter.reports[0].text.contains("it has no table MivoUser"))
        << presenter.reports[0].text.toStdString();
    EXPECT_EQ(MivoForms::LoginForm(), nullptr);
    MivoDataBase::EndOpeningAhead();
    MivoDataBase::InitializeMivoDB();
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
}

// Programs that start at the same moment on a database an earlier version
// made upgrade it one after the other: every upgrade succeeds, what was
// missing is made once, and the database carries this version's stamp.
TEST_P(SetupTest, ProgramsStartingAtOnceOnAnOlderDatabaseUpgradeItOneAfterTheOther)
{
    ASSERT_TRUE(App::RegisterSubsystems());
    // A copy of the test installation: without the document manager's codes.
    Testing::Installation install(GetParam());
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    // What an earlier version lacked: a table, an index declared later, the
    // currencies, the stamp.
    ASSERT_TRUE(main->execute("DROP TABLE DocumentCategory"));
    ASSERT_TRUE(main->execute("DELETE FROM MivoTableName WHERE TableName = 'DocumentCategory'"));
    ASSERT_TRUE(main->execute("DROP INDEX ix_document_3"));
    ASSERT_TRUE(main->execute("DELETE FROM CurrencyType"));
    ASSERT_TRUE(MivoDataBase::StoreSchemaStamp(*main, 0));
    const int declared = MivoDataBase::DeclaredSchemaStamp();

    constexpr int programs = 3;
    std::vector<std::unique_ptr<Db::Connection>> sessions;
    for (int i = 0; i < programs; ++i) {
        sessions.push_back(install.connectMain());
        ASSERT_TRUE(sessions.back()->isOpen()) << sessions.back()->lastError().toStdString();
    }
    std::latch start(programs);
    std::vector<QString> errors(programs);
    std::vector<char> upgraded(programs, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < programs; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            upgraded[i] = Setup::UpgradeMainDatabase(*sessions[i], &errors[i]);
        });
    for (std::thread &thread : threads) thread.join();
    for (int i = 0; i < programs; ++i) EXPECT_TRUE(upgraded[i]) << i << ": " << errors[i].toStdString();

    const auto count = [&main](const QString &sql) {
        Db::Recordset rs;
        return main->query(sql, rs) && !rs.eof() ? rs.value(0).toInt() : -1;
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM MivoTableName WHERE TableName = 'DocumentCategory'"), 1);
    EXPECT_EQ(count(GetParam() == Db::Engine::Postgres
                        ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_document_3'"
                        : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_document_3'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CurrencyType"), MivoInvoices::CurrentCurrencyCodes().size());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DocumentCategory"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CommonStatus WHERE CommonStatusType = 1"),
              MivoDocuments::SetUpStatusNames().size());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CommonType WHERE CommonTypeType = 1"),
              MivoDocuments::SetUpTypeNames().size());
    EXPECT_EQ(MivoDataBase::StoredSchemaStamp(*main), declared);
}

// A start compares its dictionary file's stamp with a digest of the texts
// taken when the build was configured: it is the digest of the texts built
// in now, made as its declaration says.
TEST(DictionaryStamp, IsTheDigestOfTheTextsBuiltIn)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char *file : {"languages", "messages", "controls", "constants", "menu"}) {
        const QByteArray bytes = Dictionary::FileBytes(QString::fromLatin1(file));
        ASSERT_FALSE(bytes.isEmpty()) << file;
        hash.addData(bytes);
        hash.addData(QByteArrayView("\f"));
    }
    const QByteArray digest = hash.result();
    EXPECT_EQ(Dictionary::TextsDigest().toHex(), digest.toHex());
    EXPECT_EQ(Setup::DictionaryStamp(), MivoDataBase::StampOfDigest(digest));
}

// Notes that a widget has painted itself.
struct PaintSeen : QObject {
    explicit PaintSeen(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen = seen || event->type() == QEvent::Paint;
        return false;
    }
    bool seen = false;
};

// The start's upgrade waits for the login form to paint itself, so the login
// does not wait for its reads; it still runs before the user can do anything
// there: at the form's first paint, after a quarter of a second when the form
// does not paint, or at the next turn of the event loop when it closes first
// (a program quitting closes its windows and turns the loop no more). It
// runs once.
TEST_P(SetupTest, TheStartsUpgradeRunsOnceTheLoginShows)
{
    Testing::Installation install(GetParam(), Setup::Install);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    const auto currencies = [&main] {
        Db::Recordset rs;
        EXPECT_TRUE(main->query(QStringLiteral("SELECT COUNT(*) FROM CurrencyType"), rs));
        return rs.eof() ? -1 : rs.value(0).toInt();
    };
    const int all = currencies();
    ASSERT_GT(all, 0);
    MivoCommon::SetCommandLine(install.settingsPath());
    MivoDataBase::InitializeMivoDB();
    enum class Then { Shown, Hidden, Closed };
    struct Case {
        const char *what;
        Then then;
    };
    for (const Case &c :
         {Case{"shown", Then::Shown}, Case{"never shown", Then::Hidden}, Case{"closed first", Then::Closed}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(main->execute(QStringLiteral("DELETE FROM CurrencyType")));
        auto *form = new QWidget;
        form->resize(200, 100);
        QElapsedTimer waited;
        waited.start();
        Setup::UpgradeOnceShown(form);
        QCoreApplication::processEvents();
        EXPECT_EQ(currencies(), 0) << "upgraded before the form painted";
        switch (c.then) {
        case Then::Shown: {
            PaintSeen paint(form);
            form->show();
            while (!paint.seen && waited.elapsed() < 5000) QCoreApplication::processEvents();
            ASSERT_TRUE(paint.seen);
            QCoreApplication::processEvents();
            EXPECT_EQ(currencies(), all) << "not at the first paint";
            break;
        }
        case Then::Hidden:
            while (currencies() == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents();
            EXPECT_GE(waited.elapsed(), 200);
            break;
        case Then::Closed:
            delete std::exchange(form, nullptr);
            EXPECT_EQ(currencies(), 0) << "at once, not at the loop's next turn";
            QCoreApplication::processEvents();
            break;
        }
        EXPECT_EQ(currencies(), all);
        // Once: emptied again, the table stays empty while the form lives on.
        ASSERT_TRUE(main->execute(QStringLiteral("DELETE FROM CurrencyType")));
        if (form) {
            form->update();
            waited.restart();
            while (waited.elapsed() < 300) QCoreApplication::processEvents();
            delete form;
        }
        EXPECT_EQ(currencies(), 0);
    }
    MivoDataBase::InitializeMivoDB();
    MivoCommon::SetCommandLine(QString());
}

PELVARINE_BOTH_ENGINES(SetupTest);

namespace {

// Another workstation bringing the database up to date, as a start that
// comes second meets it: a session of its own holds the upgrade's lock for
// a while, or until released.
class UpgradeElsewhere {
public:
    UpgradeElsewhere(const Testing::Installation &install, std::chrono::milliseconds hold)
        : m_conn(install.connectMain())
    {
        std::promise<bool> taken;
        std::future<bool> answer = taken.get_future();
        m_thread = std::thread([this, hold, taken = std::move(taken)]() mutable {
            const MivoDataBase::SchemaUpgradeLock lock(*m_conn);
            taken.set_value(lock.taken());
            std::unique_lock<std::mutex> guard(m_mutex);
            m_released.wait_for(guard, hold, [this] { return m_release; });
        });
        m_taken = answer.get();
    }
    ~UpgradeElsewhere() { release(); }
    bool taken() const { return m_taken; }
    void release()
    {
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::unique_ptr<Db::Connection> m_conn;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    bool m_taken = false;
};

MivoForms::frmUpgradeWait *UpgradeWaitWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *wait = qobject_cast<MivoForms::frmUpgradeWait *>(w); wait && wait->isVisible()) return wait;
    return nullptr;
}

} // namespace

// A start that finds another workstation bringing the database up to date
// waits for it, longer than the connection's lock wait limit (10 s), saying
// so in a window over the login form, and then goes on with the upgraded
// database, stamped as current. The wait ended by the person (Cancel) or by
// its limit ends the start with the reason: the login closes, and the
// database is never opened without its upgrade.
TEST(SetupUpgradeWait, AStartWaitsForAnotherWorkstationsUpgradeAndNeverOpensWithoutIt)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    ASSERT_TRUE(App::RegisterSubsystems());
    Testing::RecordingPresenter presenter;
    Testing::Installation install(Db::Engine::Postgres);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    const auto count = [&main](const QString &sql) {
        Db::Recordset rs;
        return main->query(sql, rs) && !rs.eof() ? rs.value(0).toInt() : -1;
    };
    const int currencies = count("SELECT COUNT(*) FROM CurrencyType");
    ASSERT_GT(currencies, 0);
    MivoCommon::SetTempFolder(install.folder() + "/temp");
    MivoCommon::SetCommandLine(install.settingsPath());
    const auto upgraded = [&] {
        return MivoDataBase::StoredSchemaStamp(*main) == MivoDataBase::DeclaredSchemaStamp()
               && count("SELECT COUNT(*) FROM CurrencyType") == currencies;
    };
    // A start on the database of an earlier version: the login form shows
    // and the upgrade runs once it has painted; a second into it, whileWaiting
    // gets the waiting window (none when the start did not wait).
    const auto start = [&](const std::function<void(MivoForms::frmUpgradeWait *)> &whileWaiting) {
        EXPECT_TRUE(main->execute("DELETE FROM CurrencyType"));
        EXPECT_TRUE(MivoDataBase::StoreSchemaStamp(*main, 0));
        presenter.reports.clear();
        EXPECT_TRUE(MivoForms::Main());
        QPointer<QWidget> login = MivoForms::LoginForm();
        EXPECT_TRUE(login);
        bool looked = false;
        QTimer::singleShot(1000, login, [&] {
            looked = true;
            if (whileWaiting) whileWaiting(UpgradeWaitWindow());
        });
        Setup::UpgradeOnceShown(login);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000 && !(looked && (upgraded() || !login || !login->isVisible())))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return login;
    };

    {
        SCOPED_TRACE("held for 15 s");
        UpgradeElsewhere elsewhere(install, std::chrono::seconds(15));
        ASSERT_TRUE(elsewhere.taken());
        QElapsedTimer waited;
        waited.start();
        bool shown = false;
        QPointer<QWidget> login = start([&](MivoForms::frmUpgradeWait *window) {
            ASSERT_NE(window, nullptr) << "no window says that the start waits";
            shown = true;
            const auto *text = window->findChild<QLabel *>("lblUpgradeWait");
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->text().startsWith("Another workstation is bringing the database up to date."))
                << text->text().toStdString();
            EXPECT_EQ(window->windowTitle(), "Bringing the database up to date");
            EXPECT_EQ(window->findChild<QPushButton *>("cmdCancel")->text(), "Cancel");
            window->grab().save(QCoreApplication::applicationDirPath() + "/frmUpgradeWait.png");
        });
        EXPECT_TRUE(shown);
        EXPECT_GE(waited.elapsed(), 14000);
        EXPECT_TRUE(upgraded()) << "opened without the upgrade";
        ASSERT_TRUE(login);
        EXPECT_TRUE(login->isVisible());
        EXPECT_EQ(UpgradeWaitWindow(), nullptr);
        EXPECT_TRUE(presenter.reports.empty()) << presenter.reports.front().text.toStdString();
        MivoForms::ReleaseLoginForm();
        QCoreApplication::processEvents();
    }
    struct Ended {
        const char *what;
        qint64 limitMs;
        bool cancel;
        const char *reason;
    };
    for (const Ended &c :
         {Ended{"Cancel clicked", 0, true, "The wait for the other workstation was ended"},
          Ended{"past the limit", 1500, false, "Another workstation was still bringing the database"}}) {
        SCOPED_TRACE(c.what);
        Setup::SetUpgradeWaitLimitMs(c.limitMs);
        UpgradeElsewhere elsewhere(install, std::chrono::minutes(2));
        ASSERT_TRUE(elsewhere.taken());
        QPointer<QWidget> login = start([&](MivoForms::frmUpgradeWait *window) {
            if (!c.cancel) return;
            ASSERT_NE(window, nullptr);
            auto *cancel = window->findChild<QPushButton *>("cmdCancel");
            QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
        });
        Setup::SetUpgradeWaitLimitMs(0);
        EXPECT_FALSE(login && login->isVisible()) << "opened without the upgrade";
        EXPECT_EQ(UpgradeWaitWindow(), nullptr);
        ASSERT_EQ(presenter.reports.size(), 1u);
        const QString told = presenter.reports[0].text;
        EXPECT_TRUE(told.startsWith("pelvarine does not open: the database is not up to date.")) << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        elsewhere.release();
        EXPECT_FALSE(upgraded());
        MivoForms::ReleaseLoginForm();
        QCoreApplication::processEvents();
    }
    MivoCommon::SetCommandLine(QString());
    MivoCommon::SetTempFolder(QString());
    MivoDataBase::InitializeMivoDB();
}

namespace {

// A free port of this machine's loopback address (free when asked).
int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                       && getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    close(s);
    return bound ? ntohs(address.sin_port) : -1;
}

// Starts the program on the installation's settings with a home of its own
// and its screen on the given port (Qt's "vnc" platform), with the extra
// variables given.
void StartOnItsScreen(QProcess &program, const Testing::Installation &install, const QString &home, int port,
                      const QList<QPair<QString, QString>> &extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("QT_QPA_PLATFORM", QStringLiteral("vnc:size=1024x768:port=%1").arg(port));
    for (const auto &[name, value] : extra) environment.insert(name, value);
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + "/pelvarine", {install.settingsPath()});
}

// The keyboard of a program shown on its own remote-framebuffer screen
// (Qt's "vnc" platform): a client of that protocol that presses keys.
class RemoteKeyboard {
public:
    ~RemoteKeyboard()
    {
        if (m_socket >= 0) close(m_socket);
    }
    // Connects (the program may still be starting) and greets the screen.
    bool Connect(int port, int waitMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < waitMs) {
            m_socket = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) break;
            close(m_socket);
            m_socket = -1;
            QThread::msleep(100);
        }
        if (m_socket < 0) return false;
        // Version, no authentication (3.3: the server names the kind), a
        // shared screen, and the screen's description (its name last).
        char version[12];
        if (!Read(version, sizeof version) || QByteArray(version, 4) != "RFB ") return false;
        if (!Write("RFB 003.003\n", 12)) return false;
        unsigned char security[4];
        if (!Read(security, 4) || security[3] != 1) return false;
        if (!Write("\1", 1)) return false;
        unsigned char screen[24];
        if (!Read(screen, sizeof screen)) return false;
        const uint32_t nameLength = (uint32_t(screen[20]) << 24) | (uint32_t(screen[21]) << 16)
                                    | (uint32_t(screen[22]) << 8) | uint32_t(screen[23]);
        std::vector<char> name(nameLength);
        return nameLength == 0 || Read(name.data(), nameLength);
    }
    // Presses and releases the key of the X key symbol.
    bool Press(uint32_t symbol)
    {
        for (const char down : {1, 0}) {
            const unsigned char event[8] = {4,
                                            static_cast<unsigned char>(down),
                                            0,
                                            0,
                                            static_cast<unsigned char>(symbol >> 24),
                                            static_cast<unsigned char>(symbol >> 16),
                                            static_cast<unsigned char>(symbol >> 8),
                                            static_cast<unsigned char>(symbol)};
            if (!Write(event, sizeof event)) return false;
        }
        return true;
    }

private:
    bool Read(void *to, size_t size)
    {
        auto *at = static_cast<char *>(to);
        while (size > 0) {
            const ssize_t got = recv(m_socket, at, size, 0);
            if (got <= 0) return false;
            at += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    }
    bool Write(const void *from, size_t size)
    {
        return send(m_socket, from, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    }

    int m_socket = -1;
};

} // namespace

// The program itself, run as a person runs it on a database another
// workstation is bringing up to date: its start waits; Escape ends the
// wait, the box says why and Escape closes it; the program then ends with
// a failure code, the database not opened without its upgrade. The program
// shows on a screen of its own that the test types on.
TEST(SetupUpgradeWait, TheProgramEndsWithAFailureCodeWhenItsStartIsEnded)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    Testing::Installation install(Db::Engine::Postgres);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    auto main = install.connectMain();
    ASSERT_TRUE(main->execute("DELETE FROM CurrencyType"));
    ASSERT_TRUE(MivoDataBase::StoreSchemaStamp(*main, 0));
    UpgradeElsewhere elsewhere(install, std::chrono::minutes(3));
    ASSERT_TRUE(elsewhere.taken());
    // Sessions whose last statement tried the upgrade's lock: the other
    // workstation's, and the program's once it waits.
    const auto tryingLock = [&main] {
        Db::Recordset rs;
        return main->query("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND query LIKE "
                           "'SELECT pg_try_advisory_lock(%'",
                           rs)
                       && !rs.eof()
                   ? rs.value(0).toInt()
                   : -1;
    };
    ASSERT_EQ(tryingLock(), 1);

    QTemporaryDir home;
    const int port = FreePort();
    ASSERT_GT(port, 0);
    QProcess program;
    StartOnItsScreen(program, install, home.path(), port);
    ASSERT_TRUE(program.waitForStarted());
    struct Stop {
        QProcess &process;
        ~Stop()
        {
            if (process.state() == QProcess::NotRunning) return;
            process.kill();
            process.waitForFinished();
        }
    } stop{program};
    RemoteKeyboard keyboard;
    ASSERT_TRUE(keyboard.Connect(port, 30000)) << "no screen on port " << port;
    QElapsedTimer waited;
    waited.start();
    while (tryingLock() < 2 && waited.elapsed() < 60000 && program.state() == QProcess::Running) QThread::msleep(100);
    ASSERT_EQ(tryingLock(), 2) << "the start does not wait: " << program.readAllStandardError().toStdString();
    // The waiting window, then the box: Escape until the program ends.
    constexpr uint32_t escape = 0xff1b;
    QThread::msleep(500);
    while (!program.waitForFinished(1000) && waited.elapsed() < 90000) keyboard.Press(escape);
    ASSERT_EQ(program.state(), QProcess::NotRunning) << "still running";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString told = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(told.contains("pelvarine does not open: the database is not up to date. The wait for the other "
                              "workstation was ended before it had brought the database up to date."))
        << told.toStdString();
    elsewhere.release();
    EXPECT_EQ(MivoDataBase::StoredSchemaStamp(*main), 0) << "upgraded after all";
}

// The program itself, started on a main database that lost one of the
// tables its start reads, though the database's stamp says it holds every
// table: the start names the table and the program ends with a failure
// code, before any login is shown (a login would end it at once here, with
// success). The box that says so is closed with Escape.
TEST_P(SetupTest, TheProgramNamesAStartTableItsDatabaseLostAndEndsWithAFailureCode)
{
    for (const char *lost : {"MivoUser", "MivoProperty"}) {
        SCOPED_TRACE(lost);
        Testing::Installation install(GetParam());
        ASSERT_TRUE(install.ok()) << install.error().toStdString();
        {
            auto main = install.connectMain();
            ASSERT_TRUE(main->execute(QStringLiteral("DROP TABLE %1").arg(lost)));
            ASSERT_TRUE(MivoDataBase::StoreSchemaStamp(*main, MivoDataBase::DeclaredSchemaStamp()));
        }
        QTemporaryDir home;
        const int port = FreePort();
        ASSERT_GT(port, 0);
        QProcess program;
        StartOnItsScreen(program, install, home.path(), port, {{"PELVARINE_QUIT_WHEN_SHOWN", "1"}});
        ASSERT_TRUE(program.waitForStarted());
        // Its box is closed on its screen; a program that does not end with
        // its box may show none.
        RemoteKeyboard keyboard;
        const bool screen = keyboard.Connect(port, 30000);
        QElapsedTimer waited;
        waited.start();
        constexpr uint32_t escape = 0xff1b;
        while (!program.waitForFinished(1000) && waited.elapsed() < 60000)
            if (screen) keyboard.Press(escape);
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
            FAIL() << "still running";
        }
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(program.exitCode(), 0);
        const QString told = QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(told.contains(QStringLiteral("is not a database of pelvarine: it has no table %1.").arg(lost)))
            << told.toStdString();
    }
}

TEST(SetupPasswords, GeneratedPasswordsAreLongAndDiffer)
{
    const QString a = Setup::GeneratePassword(), b = Setup::GeneratePassword();
    EXPECT_EQ(a.size(), 16);
    EXPECT_NE(a, b);
}

namespace {
QString FolderState(const QString &folder);
} // namespace

TEST_P(SetupTest, AnExistingInstallationIsRefusedBeforeAnythingChanges)
{
    Testing::Installation install(GetParam());
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    const QString folder = install.folder();
    // The folder was there before: the set-up leaves its permissions alone.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const auto permissions = QFileInfo(folder).permissions();
    auto stamp = [&](const QString &name) {
        const QFileInfo info(folder + "/" + name);
        return std::make_pair(info.size(), info.lastModified());
    };
    const auto dictionary = stamp("dictionary.sqlite"), settings = stamp("pelvarine.ini");
    auto conn = install.connectMain();
    ASSERT_TRUE(conn->execute("UPDATE MivoProperty SET Value = 'kept' WHERE Name = 'DefaultLanguage'"));

    Setup::Options again = install.options();
    again.adminPassword = "another";
    QString path, error;
    EXPECT_FALSE(Setup::Install(again, &path, &error));
    EXPECT_TRUE(error.contains("exists already")) << error.toStdString();
    EXPECT_EQ(QFileInfo(folder).permissions(), permissions);
    EXPECT_EQ(stamp("dictionary.sqlite"), dictionary);
    EXPECT_EQ(stamp("pelvarine.ini"), settings);
    Db::Recordset rs;
    ASSERT_TRUE(conn->query("SELECT Value FROM MivoProperty WHERE Name = 'DefaultLanguage'", rs));
    EXPECT_EQ(rs.value(0).toString(), "kept");

    // Without its settings file (kept elsewhere, say), the folder's databases
    // are still refused, named, and stay as they are: no unfinished set-up
    // left them.
    ASSERT_TRUE(QFile::rename(folder + "/pelvarine.ini", folder + "/elsewhere.ini"));
    const QString kept = FolderState(folder);
    error.clear();
    EXPECT_FALSE(Setup::Install(again, &path, &error));
    const QString named = folder + (GetParam() == Db::Engine::Sqlite ? "/main.sqlite" : "/dictionary.sqlite");
    EXPECT_TRUE(error.contains(named + " exists already, but the folder holds no settings file"))
        << error.toStdString();
    EXPECT_EQ(FolderState(folder).toStdString(), kept.toStdString());
    ASSERT_TRUE(QFile::rename(folder + "/elsewhere.ini", folder + "/pelvarine.ini"));

    if (GetParam() == Db::Engine::Postgres) {
        // The same server database from a new folder: refused, the folder never made.
        QTemporaryDir other;
        again.folder = other.path() + "/new";
        error.clear();
        EXPECT_FALSE(Setup::Install(again, &path, &error));
        EXPECT_TRUE(error.contains("holds an installation already")) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(again.folder));
    }
}

// A server database named with capitals is made under that name, as it is
// written, and the program opens it by the name in the settings file; a
// second set-up on it finds the installation there.
TEST(SetupCatalog, ANameWithCapitalsIsMadeAndOpenedAsWritten)
{
    Testing::Installation install(Db::Engine::Postgres, [](Setup::Options &options, QString *path, QString *error) {
        options.catalog = QStringLiteral("Plant1_") + options.catalog;
        return Setup::Install(options, path, error);
    });
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    const QString catalog = install.options().catalog;
    auto main = install.connectMain();
    Db::Recordset rs;
    ASSERT_TRUE(main->query("SELECT current_database(), (SELECT COUNT(*) FROM pg_database WHERE datname = ?)", rs,
                            {catalog.toLower()}));
    EXPECT_EQ(rs.value(0).toString(), catalog);
    EXPECT_EQ(rs.value(1).toInt(), 0);

    MivoCommon::SetCommandLine(install.settingsPath());
    MivoDataBase::InitializeMivoDB();
    EXPECT_EQ(MivoDataBase::GetCatalogName(), catalog);
    EXPECT_TRUE(MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex))
        << MivoDataBase::LastOpenError().toStdString();
    MivoDataBase::CloseMivoConnection();
    MivoCommon::SetCommandLine(QString());
    MivoDataBase::InitializeMivoDB();

    QTemporaryDir other;
    Setup::Options again = install.options();
    again.folder = other.path() + "/new";
    QString path, error;
    EXPECT_FALSE(Setup::Install(again, &path, &error));
    EXPECT_TRUE(error.contains("holds an installation already")) << error.toStdString();
}

// The program opens a server database by the name its settings keep: the
// set-up refuses a name the server would cut (it keeps 63 bytes; a longer
// one would be made, and found, under its first 63) and one that is not
// plain letters, digits and '_', also when the database was made
// beforehand ("a;Data Source=…" would name another server in the
// connection text; a line break anywhere would be made on the server while
// the settings file keeps its line without it, and "X\n" beside an existing
// "X" would be installed while the program opens "X"), before anything is
// made, installed into or written. 63 characters install and open.
TEST(SetupCatalog, OnlyANameTheProgramCanOpenAgainIsTaken)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    const QString unique = QString::number(QCoreApplication::applicationPid());
    const QString longest = (QStringLiteral("Plant_") + unique + QString(63, u'x')).left(63);
    Testing::Installation install(Db::Engine::Postgres, [&](Setup::Options &options, QString *path, QString *error) {
        options.catalog = longest;
        return Setup::Install(options, path, error);
    });
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    MivoCommon::SetCommandLine(install.settingsPath());
    MivoDataBase::InitializeMivoDB();
    EXPECT_EQ(MivoDataBase::GetCatalogName(), longest);
    ASSERT_TRUE(MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex))
        << MivoDataBase::LastOpenError().toStdString();
    Db::Recordset rs;
    ASSERT_TRUE(MivoDataBase::GetConnection(MivoDataBase::MainIndex)->query("SELECT current_database()", rs));
    EXPECT_EQ(rs.value(0).toString(), longest);
    MivoDataBase::CloseMivoConnection();
    MivoCommon::SetCommandLine(QString());
    MivoDataBase::InitializeMivoDB();

    auto admin = Db::Connection::create(Setup::ServerConnectionSpec(install.options(), "postgres"));
    ASSERT_TRUE(admin->open()) << admin->lastError().toStdString();
    const auto databases = [&admin](const QString &name) {
        Db::Recordset found;
        EXPECT_TRUE(admin->query("SELECT COUNT(*) FROM pg_database WHERE datname::text = ?", found, {name}));
        return found.eof() ? -1 : found.value(0).toInt();
    };
    struct Case {
        const char *what;
        QString catalog;
        QString madeBefore; // a database made beforehand, or none
        const char *told;
    };
    const char *notPlain = "only letters, digits and '_'";
    const QString separated = QStringLiteral("a;Data Source=127.0.0.2;") + unique;
    const QString plant = QStringLiteral("Plant3_") + unique;
    const QString trailing = plant + u'\n', leading = u'\n' + plant, inner = QStringLiteral("Plant3\n_") + unique;
    for (const Case &c :
         {Case{"64 characters, its first 63 installed", longest + u'y', {}, "more than the 63"},
          Case{"64 characters", QStringLiteral("Other_") + QString(58, u'z'), {}, "more than the 63"},
          Case{"';' made beforehand", separated, separated, notPlain},
          Case{"a quote made beforehand", QStringLiteral("it's_") + unique, QStringLiteral("it's_") + unique, notPlain},
          Case{"a trailing line break", trailing, {}, notPlain},
          Case{"a trailing line break made beforehand", trailing, trailing, notPlain},
          Case{"a leading line break", leading, {}, notPlain},
          Case{"a leading line break made beforehand", leading, leading, notPlain},
          Case{"an inner line break", inner, {}, notPlain},
          Case{"an inner line break made beforehand", inner, inner, notPlain},
          Case{"an existing database's name and a line break", trailing, plant, notPlain}}) {
        SCOPED_TRACE(c.what);
        if (!c.madeBefore.isEmpty()) { ASSERT_TRUE(admin->execute("CREATE DATABASE " + Db::CatalogSql(c.madeBefore))); }
        QTemporaryDir dir;
        Setup::Options options = install.options();
        options.folder = dir.path() + "/new";
        options.catalog = c.catalog;
        QString path, error;
        EXPECT_FALSE(Setup::Install(options, &path, &error));
        EXPECT_TRUE(error.contains(c.told)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(options.folder)) << "the settings file's folder was made";
        EXPECT_EQ(databases(c.catalog), c.madeBefore == c.catalog ? 1 : 0);
        if (!c.madeBefore.isEmpty()) {
            auto made = Db::Connection::create(Setup::ServerConnectionSpec(options, c.madeBefore));
            ASSERT_TRUE(made->open()) << made->lastError().toStdString();
            EXPECT_TRUE(made->tableNames().isEmpty()) << "set up";
        }
        for (const QString &name : {c.catalog, c.madeBefore}) {
            if (!name.isEmpty() && name.toUtf8().size() <= 63) {
                EXPECT_TRUE(admin->execute("DROP DATABASE IF EXISTS " + Db::CatalogSql(name) + " WITH (FORCE)"));
            }
        }
    }
    EXPECT_EQ(databases(longest), 1);
}

TEST(SetupTool, RefusesAnEmptyPasswordOnStandardInput)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/install";
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + "/pelvarine-setup",
               {"--folder", folder, "--admin-password-stdin"});
    ASSERT_TRUE(tool.waitForStarted());
    tool.closeWriteChannel(); // nothing on standard input
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_NE(tool.exitCode(), 0);
    EXPECT_TRUE(tool.readAllStandardError().contains("empty password"));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

namespace {

// What a folder holds, to compare before and after: its permissions, then
// each entry by name with its bytes (a folder's as what it holds); "none"
// when there is no folder.
QString FolderState(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists()) return QStringLiteral("none");
    QStringList state{QString::number(int(info.permissions()), 16)};
    for (const QFileInfo &entry : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(entry.filePath());
        const QString bytes = entry.isDir()                    ? u'[' + FolderState(entry.filePath()) + u']'
                              : file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex())
                                                               : QStringLiteral("unread");
        state << entry.fileName() + u'=' + bytes;
    }
    return state.join(u' ');
}

struct ToolAnswer {
    int code = -1;
    QString told; // standard error
    QString said; // standard output
};

// Starts pelvarine-setup with the arguments, the server's password in
// PGPASSWORD (none when empty), the variables added to its environment, and
// what the child does to itself before the tool runs (its limits, its user).
void StartSetupTool(QProcess &tool, const QStringList &arguments, const QString &password,
                    const QList<QPair<QString, QString>> &extra = {}, const std::function<void()> &inChild = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("PGPASSWORD");
    if (!password.isEmpty()) environment.insert("PGPASSWORD", password);
    for (const auto &[name, value] : extra) environment.insert(name, value);
    tool.setProcessEnvironment(environment);
    if (inChild) tool.setChildProcessModifier(inChild);
    tool.start(QCoreApplication::applicationDirPath() + "/pelvarine-setup", arguments);
}

// pelvarine-setup run to its end (see StartSetupTool).
ToolAnswer RunSetupTool(const QStringList &arguments, const QString &password,
                        const QList<QPair<QString, QString>> &extra = {}, const std::function<void()> &inChild = {})
{
    QProcess tool;
    StartSetupTool(tool, arguments, password, extra, inChild);
    if (!tool.waitForFinished(180000)) return {-1, "did not end", {}};
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardError()), QString::fromUtf8(tool.readAllStandardOutput())};
}

} // namespace

// A set-up that fails takes back what it made in the folder, and only that:
// a folder it made goes, with the ones above it that it made; one that was
// there keeps what it held, and its permissions. The same command then runs
// into that folder, with the server put right or for the embedded engine. A
// server whose databases take a character set the program cannot use
// (SQL_ASCII) is refused naming it, before a database is made there.
TEST(SetupTool, AFailedSetUpLeavesTheFolderAsItWasAndTheCommandRunsAgainIntoIt)
{
    Testing::OwnServer::Kind withPassword, inAscii;
    withPassword.password = "right-password";
    inAscii.encoding = "SQL_ASCII";
    Testing::OwnServer guarded(withPassword), ascii(inAscii);
    ASSERT_TRUE(guarded.ok() && ascii.ok())
        << "no PostgreSQL server could be started: run the tests through scripts/test.sh";
    const auto on = [](quint16 port, const QString &catalog) {
        return QStringList{"--server", QStringLiteral("127.0.0.1:%1").arg(port), "--catalog", catalog, "--user",
                           "postgres"};
    };
    const QStringList embedded;
    struct Case {
        const char *what;
        quint16 port;
        QString password;      // of the failing run
        QString told;          // in its message
        bool againOnTheServer; // else embedded
        QString againPassword;
    };
    const int closed = FreePort();
    ASSERT_GT(closed, 0);
    for (const Case &c :
         // The client library words a refused connection in the desktop's
         // language: the port it names is the same in every one.
         {Case{"a closed port", quint16(closed), {}, QString::number(closed), false, {}},
          Case{"a wrong password", guarded.port(), "wrong-password", "password authentication failed", true,
               "right-password"},
          Case{"an SQL_ASCII server", ascii.port(), {}, "the character set SQL_ASCII of the database", false, {}}}) {
        for (const bool madeBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (madeBefore ? ", a folder made before" : ", a new folder"));
            QTemporaryDir dir;
            const QString folder = dir.path() + (madeBefore ? "/install" : "/new/install");
            const QString catalog = madeBefore ? "pelvarine_before" : "pelvarine_new";
            if (madeBefore) {
                ASSERT_TRUE(QDir().mkpath(folder + "/letters"));
                QFile own(folder + "/notes.txt");
                ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write("my notes") == 8);
                own.close();
                ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                              | QFileDevice::ExeGroup));
            }
            const QString before = FolderState(dir.path());

            const ToolAnswer failed = RunSetupTool(QStringList{"--folder", folder} + on(c.port, catalog), c.password);
            EXPECT_EQ(failed.code, 1) << failed.told.toStdString();
            EXPECT_TRUE(failed.told.contains(c.told)) << failed.told.toStdString();
            EXPECT_FALSE(failed.told.contains("provider")) << "the server's own collation error";
            EXPECT_EQ(FolderState(dir.path()).toStdString(), before.toStdString());
            if (c.port == ascii.port()) {
                Setup::Options server;
                server.host = "127.0.0.1";
                server.port = QString::number(ascii.port());
                server.user = "postgres";
                auto admin = Db::Connection::create(Setup::ServerConnectionSpec(server, "postgres"));
                ASSERT_TRUE(admin->open()) << admin->lastError().toStdString();
                Db::Recordset rs;
                ASSERT_TRUE(admin->query("SELECT COUNT(*) FROM pg_database WHERE datname = ?", rs, {catalog}));
                EXPECT_EQ(rs.value(0).toInt(), 0) << "a database made on the server";
            }

            const ToolAnswer again =
                RunSetupTool(QStringList{"--folder", folder} + (c.againOnTheServer ? on(c.port, catalog) : embedded),
                             c.againPassword);
            EXPECT_EQ(again.code, 0) << again.told.toStdString();
            EXPECT_TRUE(QFileInfo::exists(folder + "/pelvarine.ini"));
            if (madeBefore) {
                QFile own(folder + "/notes.txt");
                EXPECT_TRUE(own.open(QIODevice::ReadOnly) && own.readAll() == "my notes");
            }
        }
    }
}

// A set-up cut off half-way (killed where it stops on asking: its first
// files made; the main database's tables made but not committed; the
// database done but no file in place; the databases in place but not the
// settings file) leaves no installation behind: the same command names what
// it left, replaces it and installs, on either engine, and the folder's own
// files stay. Cut off once the settings file is in place, the installation
// is whole: refused from its folder and, on the server, from another folder.
TEST(SetupTool, ASetUpCutOffHalfWayIsReplacedByTheSameCommand)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    Testing::Installation shared(Db::Engine::Postgres);
    ASSERT_TRUE(shared.ok()) << shared.error().toStdString();
    auto admin = Db::Connection::create(Setup::ServerConnectionSpec(shared.options(), "postgres"));
    ASSERT_TRUE(admin->open()) << admin->lastError().toStdString();
    struct Case {
        bool server;
        const char *step;
        bool whole; // the installation was whole when cut off
    };
    int number = 0;
    for (const Case &c : {Case{false, "dictionary", false}, Case{false, "tables", false}, Case{false, "main", false},
                          Case{false, "files", false}, Case{true, "dictionary", false}, Case{true, "tables", false},
                          Case{true, "main", false}, Case{true, "files", false}, Case{true, "settings", true}}) {
        SCOPED_TRACE(std::string(c.server ? "server, " : "embedded, ") + c.step);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/install";
        ASSERT_TRUE(QDir().mkpath(folder + "/letters"));
        QFile own(folder + "/notes.txt");
        ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write("my notes") == 8);
        own.close();
        const QString catalog =
            QStringLiteral("pelvarine_cut_%1_%2").arg(QCoreApplication::applicationPid()).arg(++number);
        Setup::Options options = shared.options();
        options.catalog = catalog;
        QStringList arguments{"--folder", folder};
        if (c.server)
            arguments << "--server" << options.host + ':' + options.port << "--catalog" << catalog << "--user"
                      << options.user;

        QProcess cut;
        cut.setReadChannel(QProcess::StandardError);
        StartSetupTool(cut, arguments, {}, {{"PELVARINE_SETUP_STOP_AT", c.step}});
        const QByteArray stopped = QByteArray("stopped at ") + c.step;
        QByteArray told;
        while (!told.contains(stopped) && cut.waitForReadyRead(180000)) told += cut.readAllStandardError();
        ASSERT_TRUE(told.contains(stopped)) << told.toStdString();
        cut.kill();
        ASSERT_TRUE(cut.waitForFinished(180000));
        EXPECT_EQ(QFileInfo::exists(folder + "/pelvarine.ini"), c.whole);

        const ToolAnswer again = RunSetupTool(arguments, {});
        if (c.whole) {
            EXPECT_EQ(again.code, 1) << again.said.toStdString();
            EXPECT_TRUE(again.told.contains("exists already")) << again.told.toStdString();
            QTemporaryDir other;
            const ToolAnswer elsewhere =
                RunSetupTool(QStringList{"--folder", other.path() + "/new"} + arguments.mid(2), {});
            EXPECT_EQ(elsewhere.code, 1);
            EXPECT_TRUE(elsewhere.told.contains("holds an installation already")) << elsewhere.told.toStdString();
            EXPECT_FALSE(QFileInfo::exists(other.path() + "/new"));
        } else {
            EXPECT_EQ(again.code, 0) << again.told.toStdString();
            EXPECT_TRUE(again.said.contains("A set-up into " + folder + " did not finish")) << again.said.toStdString();
            EXPECT_TRUE(again.said.contains("pelvarine.ini.unfinished")) << again.said.toStdString();
            const bool tablesLeft = c.server && std::string(c.step) != "dictionary" && std::string(c.step) != "tables";
            EXPECT_EQ(again.said.contains("the tables in the database " + catalog), tablesLeft)
                << again.said.toStdString();
        }
        QStringList expected{"dictionary.sqlite", "letters", "notes.txt", "pelvarine.ini"};
        if (!c.server) expected.insert(2, "main.sqlite");
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        EXPECT_EQ(own.readAll(), "my notes");
        own.close();

        // The installation the settings file names opens, its main database
        // unmarked once its settings file is in place, its dictionary up to date.
        Db::ConnectionSpec embedded;
        embedded.path = folder + "/main.sqlite";
        auto main = Db::Connection::create(c.server ? Setup::ServerConnectionSpec(options, catalog) : embedded);
        ASSERT_TRUE(main->open()) << main->lastError().toStdString();
        Db::Recordset rs;
        ASSERT_TRUE(main->query("SELECT COUNT(*) FROM MivoProperty WHERE Name = 'DefaultLanguage'", rs));
        EXPECT_EQ(rs.value(0).toInt(), 1);
        EXPECT_FALSE(main->tableNames().contains("mivosetupunfinished", Qt::CaseInsensitive));
        main.reset();
        Db::ConnectionSpec dictionary;
        dictionary.path = folder + "/dictionary.sqlite";
        auto texts = Db::Connection::create(dictionary);
        ASSERT_TRUE(texts->open() && texts->query("PRAGMA user_version", rs));
        EXPECT_EQ(rs.value(0).toInt(), Setup::DictionaryStamp());
        if (c.server) {
            EXPECT_TRUE(admin->execute("DROP DATABASE IF EXISTS " + Db::CatalogSql(catalog) + " WITH (FORCE)"));
        }
    }
}

namespace {

// The server options of the shared test server with a catalog of their own.
QStringList OnTheServer(const Setup::Options &options, const QString &catalog)
{
    return {"--server", options.host + ':' + options.port, "--catalog", catalog, "--user", options.user};
}

QString UniqueCatalog(const char *what)
{
    static int number = 0;
    return QStringLiteral("pelvarine_%1_%2_%3").arg(what).arg(QCoreApplication::applicationPid()).arg(++number);
}

// pelvarine-setup started and held where it stops at the step (told on its
// standard error). With a pipe to resume it by, it goes on once resume() is
// called; without one it waits to be killed. Killed with the object unless it ended.
class HeldSetUp {
public:
    HeldSetUp(const QStringList &arguments, const char *step, const QString &resumePipe = {})
    {
        QList<QPair<QString, QString>> extra{{"PELVARINE_SETUP_STOP_AT", step}};
        if (!resumePipe.isEmpty()) {
            // Held open for reading and writing (which never waits): the
            // set-up opens it at once and reads until it is closed here.
            m_pipe = ::open(QFile::encodeName(resumePipe).constData(), O_RDWR | O_CLOEXEC);
            extra.append({"PELVARINE_SETUP_RESUME", resumePipe});
        }
        m_tool.setReadChannel(QProcess::StandardError);
        StartSetupTool(m_tool, arguments, {}, extra);
        const QByteArray stopped = QByteArray("stopped at ") + step;
        while (!m_told.contains(stopped) && m_tool.waitForReadyRead(180000)) m_told += m_tool.readAllStandardError();
        m_stopped = m_told.contains(stopped);
    }
    ~HeldSetUp()
    {
        if (m_pipe >= 0) ::close(m_pipe);
        if (m_tool.state() != QProcess::NotRunning) {
            m_tool.kill();
            m_tool.waitForFinished(180000);
        }
    }
    bool stopped() const { return m_stopped; }
    QString told() const { return QString::fromUtf8(m_told); }
    // Ended where it stopped, as a power failure would end it.
    void kill()
    {
        m_tool.kill();
        m_tool.waitForFinished(180000);
    }
    // Goes on from where it stopped, to its end.
    ToolAnswer resume()
    {
        if (m_pipe >= 0) ::close(m_pipe);
        m_pipe = -1;
        if (!m_tool.waitForFinished(180000)) return {-1, "did not end", {}};
        return {m_tool.exitStatus() == QProcess::NormalExit ? m_tool.exitCode() : -1,
                QString::fromUtf8(m_told + m_tool.readAllStandardError()),
                QString::fromUtf8(m_tool.readAllStandardOutput())};
    }

private:
    QProcess m_tool;
    QByteArray m_told;
    bool m_stopped = false;
    int m_pipe = -1;
};

} // namespace

// A set-up takes the mark off its server database before it puts its settings
// file in place: cut off between the two, or once the settings file is in
// place, the database is an installation, and one used since is never
// replaced: a set-up from another folder (the first moved away, or another
// workstation) is refused naming the database, and everything stays.
TEST(SetupTool, ADatabaseWhoseSetUpReachedItsSettingsFileIsNeverReplaced)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    Testing::Installation shared(Db::Engine::Postgres);
    ASSERT_TRUE(shared.ok()) << shared.error().toStdString();
    auto admin = Db::Connection::create(Setup::ServerConnectionSpec(shared.options(), "postgres"));
    ASSERT_TRUE(admin->open()) << admin->lastError().toStdString();
    for (const char *step : {"settings", "unmarked"}) {
        SCOPED_TRACE(step);
        QTemporaryDir dir;
        const QString catalog = UniqueCatalog("whole");
        const QStringList server = OnTheServer(shared.options(), catalog);
        {
            HeldSetUp cut(QStringList{"--folder", dir.path() + "/A"} + server, step);
            ASSERT_TRUE(cut.stopped()) << cut.told().toStdString();
            cut.kill();
        }
        EXPECT_EQ(QFileInfo::exists(dir.path() + "/A/pelvarine.ini"), std::string(step) == "settings");
        Setup::Options options = shared.options();
        auto main = Db::Connection::create(Setup::ServerConnectionSpec(options, catalog));
        ASSERT_TRUE(main->open()) << main->lastError().toStdString();
        EXPECT_FALSE(main->tableNames().contains("mivosetupunfinished", Qt::CaseInsensitive));
        // Used: a row saved in it.
        ASSERT_TRUE(main->execute("UPDATE MivoProperty SET Value = 'kept' WHERE Name = 'DefaultLanguage'"));
        ASSERT_TRUE(QFile::rename(dir.path() + "/A", dir.path() + "/moved"));

        const ToolAnswer other = RunSetupTool(QStringList{"--folder", dir.path() + "/B"} + server, {});
        EXPECT_EQ(other.code, 1) << other.said.toStdString();
        EXPECT_TRUE(other.told.contains("The database " + catalog + " on " + options.host + " holds an installation"))
            << other.told.toStdString();
        EXPECT_FALSE(other.said.contains("Settings file")) << other.said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/B"));
        Db::Recordset rs;
        ASSERT_TRUE(main->query("SELECT Value FROM MivoProperty WHERE Name = 'DefaultLanguage'", rs));
        EXPECT_EQ(rs.value(0).toString(), "kept");
        main.reset();
        EXPECT_TRUE(admin->execute("DROP DATABASE IF EXISTS " + Db::CatalogSql(catalog) + " WITH (FORCE)"));
    }
}

// A database still marked as an unfinished set-up's (cut off before its
// settings file was in place) is replaced only as its set-up left it: a row
// of the program's tables added, changed or removed since makes it an
// installation in use, refused naming the database and the set-up's folder,
// from that folder and from another, with the database and the folder left
// as they are.
TEST(SetupTool, AMarkedDatabaseWrittenInSinceItsSetUpIsNeverReplaced)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    Testing::Installation shared(Db::Engine::Postgres);
    ASSERT_TRUE(shared.ok()) << shared.error().toStdString();
    auto admin = Db::Connection::create(Setup::ServerConnectionSpec(shared.options(), "postgres"));
    ASSERT_TRUE(admin->open()) << admin->lastError().toStdString();
    const QString count = "SELECT (SELECT COUNT(*) FROM MivoProperty) * 1000 + (SELECT COUNT(*) FROM CurrencyType)";
    struct Case {
        const char *what;
        const char *written;
    };
    for (const Case &c :
         {Case{"a row added",
               "INSERT INTO MivoProperty (ObjectID, ObjectDate, ObjectEndDate, ObjectUser, Number, Name, Value) "
               "SELECT MAX(ObjectID) + 1, MAX(ObjectDate), MAX(ObjectEndDate), 1, '', 'Added', 'x' FROM MivoProperty"},
          Case{"a row changed", "UPDATE MivoProperty SET Value = 'kept' WHERE Name = 'DefaultLanguage'"},
          Case{"a row removed",
               "DELETE FROM CurrencyType WHERE ObjectID = (SELECT MIN(ObjectID) FROM CurrencyType)"}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/A";
        const QString catalog = UniqueCatalog("used");
        const QStringList server = OnTheServer(shared.options(), catalog);
        {
            HeldSetUp cut(QStringList{"--folder", folder} + server, "files");
            ASSERT_TRUE(cut.stopped()) << cut.told().toStdString();
            cut.kill();
        }
        auto main = Db::Connection::create(Setup::ServerConnectionSpec(shared.options(), catalog));
        ASSERT_TRUE(main->open()) << main->lastError().toStdString();
        ASSERT_TRUE(main->tableNames().contains("mivosetupunfinished", Qt::CaseInsensitive));
        ASSERT_TRUE(main->execute(c.written)) << main->lastError().toStdString();
        Db::Recordset rs;
        ASSERT_TRUE(main->query(count + ", (SELECT Value FROM MivoProperty WHERE Name = 'DefaultLanguage')", rs));
        const QString written = rs.value(0).toString() + ' ' + rs.value(1).toString();
        const QString left = FolderState(dir.path());

        for (const QString &into : {folder, dir.path() + "/B"}) {
            const ToolAnswer again = RunSetupTool(QStringList{"--folder", into} + server, {});
            EXPECT_EQ(again.code, 1) << again.said.toStdString();
            EXPECT_TRUE(again.told.contains("The database " + catalog + " on " + shared.options().host + ':'
                                            + shared.options().port + " carries the mark of a set-up into " + folder))
                << again.told.toStdString();
            EXPECT_EQ(FolderState(dir.path()).toStdString(), left.toStdString());
            ASSERT_TRUE(main->query(count + ", (SELECT Value FROM MivoProperty WHERE Name = 'DefaultLanguage')", rs));
            EXPECT_EQ(rs.value(0).toString() + ' ' + rs.value(1).toString(), written);
        }
        main.reset();
        EXPECT_TRUE(admin->execute("DROP DATABASE IF EXISTS " + Db::CatalogSql(catalog) + " WITH (FORCE)"));
    }
}

// Two set-ups at once into one new folder, or into one new server database
// from two folders: the second, started while the first is held at one of
// its steps, is refused naming the folder or the database, and leaves
// everything the first made as it was (and makes nothing of its own); the
// first then goes on, says where its settings file is, and its installation
// opens.
TEST(SetupTool, TwoSetUpsAtOnceLeaveTheFirstWholeAndRefuseTheSecond)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    Testing::Installation shared(Db::Engine::Postgres);
    ASSERT_TRUE(shared.ok()) << shared.error().toStdString();
    auto admin = Db::Connection::create(Setup::ServerConnectionSpec(shared.options(), "postgres"));
    ASSERT_TRUE(admin->open()) << admin->lastError().toStdString();
    struct Case {
        bool server;
        bool sameFolder; // else the second into a folder of its own
        const char *step;
    };
    for (const Case &c : {Case{false, true, "dictionary"}, Case{false, true, "main"}, Case{true, false, "dictionary"},
                          Case{true, false, "main"}, Case{true, true, "files"}}) {
        SCOPED_TRACE(std::string(c.server ? "server, " : "embedded, ")
                     + (c.sameFolder ? "one folder, " : "two folders, ") + c.step);
        QTemporaryDir dir, pipes;
        const QString folder = dir.path() + "/new/install";
        const QString second = c.sameFolder ? folder : dir.path() + "/other";
        const QString catalog = UniqueCatalog("twice");
        const QStringList server = c.server ? OnTheServer(shared.options(), catalog) : QStringList{};
        const QString resume = pipes.path() + "/resume";
        ASSERT_EQ(::mkfifo(QFile::encodeName(resume).constData(), 0600), 0) << std::strerror(errno);
        struct Dropped {
            Db::Connection &admin;
            QString catalog;
            ~Dropped() { admin.execute("DROP DATABASE IF EXISTS " + Db::CatalogSql(catalog) + " WITH (FORCE)"); }
        } dropped{*admin, catalog};

        HeldSetUp first(QStringList{"--folder", folder} + server, c.step, resume);
        ASSERT_TRUE(first.stopped()) << first.told().toStdString();
        const QString made = FolderState(dir.path());
        const ToolAnswer refused = RunSetupTool(QStringList{"--folder", second} + server, {});
        EXPECT_EQ(refused.code, 1) << refused.said.toStdString();
        const QString named = c.sameFolder ? "Another set-up is running into the folder " + folder
                                           : "Another set-up is making the database " + catalog;
        EXPECT_TRUE(refused.told.contains(named)) << refused.told.toStdString();
        EXPECT_FALSE(refused.said.contains("Settings file")) << refused.said.toStdString();
        EXPECT_EQ(FolderState(dir.path()).toStdString(), made.toStdString());
        if (refused.code != 1) continue; // the first, held, is ended

        const ToolAnswer done = first.resume();
        EXPECT_EQ(done.code, 0) << done.told.toStdString();
        EXPECT_TRUE(done.said.contains("Settings file: " + folder + "/pelvarine.ini")) << done.said.toStdString();
        QStringList expected{"dictionary.sqlite", "pelvarine.ini"};
        if (!c.server) expected.insert(1, "main.sqlite");
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        Db::ConnectionSpec embedded;
        embedded.path = folder + "/main.sqlite";
        auto main =
            Db::Connection::create(c.server ? Setup::ServerConnectionSpec(shared.options(), catalog) : embedded);
        ASSERT_TRUE(main->open()) << main->lastError().toStdString();
        Db::Recordset rs;
        ASSERT_TRUE(main->query("SELECT COUNT(*) FROM MivoProperty WHERE Name = 'DefaultLanguage'", rs));
        EXPECT_EQ(rs.value(0).toInt(), 1);
        EXPECT_FALSE(main->tableNames().contains("mivosetupunfinished", Qt::CaseInsensitive));
    }
}

// A login that may not make databases is told so, naming itself, the server
// and the database, not in the server's bare words; nothing is made, on the
// server or in the folder.
TEST(SetupCatalog, ALoginThatMayNotCreateDatabasesIsToldWhichDatabaseAndServer)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    Testing::Installation shared(Db::Engine::Postgres);
    ASSERT_TRUE(shared.ok()) << shared.error().toStdString();
    auto admin = Db::Connection::create(Setup::ServerConnectionSpec(shared.options(), "postgres"));
    ASSERT_TRUE(admin->open()) << admin->lastError().toStdString();
    const QString login = UniqueCatalog("nocreate");
    ASSERT_TRUE(admin->execute("CREATE ROLE " + login + " LOGIN NOCREATEDB")) << admin->lastError().toStdString();
    struct Dropped {
        Db::Connection &admin;
        QString login;
        ~Dropped() { admin.execute("DROP ROLE IF EXISTS " + login); }
    } dropped{*admin, login};
    QTemporaryDir dir;
    const QString catalog = UniqueCatalog("refused");
    Setup::Options options = shared.options();
    options.user = login;
    const ToolAnswer refused =
        RunSetupTool(QStringList{"--folder", dir.path() + "/install"} + OnTheServer(options, catalog), {});
    EXPECT_EQ(refused.code, 1) << refused.said.toStdString();
    EXPECT_TRUE(refused.told.contains("The login " + login + " may not create databases on " + options.host + ':'
                                      + options.port + ", so the database " + catalog + " was not made"))
        << refused.told.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/install"));
    Db::Recordset rs;
    ASSERT_TRUE(admin->query("SELECT COUNT(*) FROM pg_database WHERE datname = ?", rs, {catalog}));
    EXPECT_EQ(rs.value(0).toInt(), 0);
}

// A file or folder the set-up cannot make is named with the cause: a folder
// under a file, a folder the user may not write in, a file that reaches the
// size limit the set-up runs under (the dictionary, and the main database
// once the dictionary is made). Nothing of the set-up's own stays behind, and
// the same command then installs into the folder.
TEST(SetupTool, AFileItCannotMakeIsNamedWithTheCause)
{
    Testing::Installation made(Db::Engine::Sqlite);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const qint64 dictionarySize = QFileInfo(made.folder() + "/dictionary.sqlite").size();
    const qint64 mainSize = QFileInfo(made.folder() + "/main.sqlite").size();
    const rlim_t afterTheDictionary = rlim_t(dictionarySize + (64 << 10));
    ASSERT_GT(mainSize, qint64(afterTheDictionary) + (64 << 10));
    const QString notWritable = "the folder is not writable (" + QString::fromLocal8Bit(std::strerror(EACCES)) + ')';
    const auto tooLarge = [](rlim_t limit) {
        return QStringLiteral("the set-up runs under a file-size limit of %1 bytes").arg(limit);
    };
    const bool asRoot = geteuid() == 0;
    struct Case {
        const char *what;
        QString under; // the folder's place below the temporary one
        QString file;  // named in the message, in the folder (the folder itself when empty)
        QString cause;
        rlim_t sizeLimit = 0; // none when 0
        bool readOnly = false;
    };
    for (const Case &c :
         {Case{"a folder under a file", "plain/install", {}, QString::fromLocal8Bit(std::strerror(ENOTDIR))},
          Case{"a folder the user cannot write in", "install", "pelvarine-setup.lock", notWritable, 0, true},
          Case{"the dictionary at the size limit", "install", "dictionary.sqlite.unfinished",
               tooLarge(rlim_t(dictionarySize / 2)), rlim_t(dictionarySize / 2)},
          Case{"the main database at the size limit", "install", "main.sqlite.unfinished", tooLarge(afterTheDictionary),
               afterTheDictionary}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.path() + '/' + c.under;
        if (c.under.startsWith("plain/")) {
            QFile plain(dir.path() + "/plain");
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly) && plain.write("a file") == 6);
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile own(folder + "/notes.txt");
            ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write("my notes") == 8);
        }
        // The user who may not write in the folder: "nobody" when the tests
        // run as root (whom no permission stops), else the folder is read-only.
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther;
        if (c.readOnly) {
            ASSERT_TRUE(QFile::setPermissions(dir.path(), everyone));
            ASSERT_TRUE(QFile::setPermissions(folder, asRoot ? everyone : everyone & ~QFileDevice::WriteOwner));
        }
        const QString before = FolderState(dir.path());
        const rlim_t limit = c.sizeLimit;
        const bool asNobody = c.readOnly && asRoot;
        const ToolAnswer failed = RunSetupTool({"--folder", folder}, {}, {}, [limit, asNobody] {
            if (limit != 0) {
                const rlimit size{limit, limit};
                setrlimit(RLIMIT_FSIZE, &size);
            }
            if (asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(97);
        });
        EXPECT_EQ(failed.code, 1) << failed.told.toStdString();
        const QString named =
            c.file.isEmpty() ? "Cannot create the folder " + folder : "Cannot create " + folder + '/' + c.file;
        EXPECT_TRUE(failed.told.contains(named + ": ")) << failed.told.toStdString();
        EXPECT_TRUE(failed.told.contains(c.cause)) << failed.told.toStdString();
        EXPECT_EQ(FolderState(dir.path()).toStdString(), before.toStdString());
        if (c.file.isEmpty()) continue;
        if (c.readOnly) { ASSERT_TRUE(QFile::setPermissions(folder, everyone | QFileDevice::WriteOwner)); }
        const ToolAnswer again = RunSetupTool({"--folder", folder}, {});
        EXPECT_EQ(again.code, 0) << again.told.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder + "/pelvarine.ini"));
    }
}

// A database made beforehand in a character set the program cannot use (the
// server makes no case-blind collation in it) is refused naming that set,
// before anything is made in it or in the folder; one it can use (LATIN1)
// is installed into.
TEST(SetupCatalog, ADatabaseInACharacterSetTheProgramCannotUseIsRefusedUntouched)
{
    if (Testing::PostgresConninfo().isEmpty()) GTEST_SKIP() << "no test server";
    Testing::Installation shared(Db::Engine::Postgres);
    ASSERT_TRUE(shared.ok()) << shared.error().toStdString();
    auto admin = Db::Connection::create(Setup::ServerConnectionSpec(shared.options(), "postgres"));
    ASSERT_TRUE(admin->open()) << admin->lastError().toStdString();
    const QString unique = QString::number(QCoreApplication::applicationPid());
    struct Case {
        QString encoding;
        bool usable;
        bool opens; // to a client in UTF8 (the server converts none to MULE_INTERNAL)
    };
    for (const auto &[encoding, usable, opens] : {Case{"SQL_ASCII", false, true}, Case{"MULE_INTERNAL", false, false},
                                                  Case{"EUC_JIS_2004", false, true}, Case{"LATIN1", true, true}}) {
        SCOPED_TRACE(encoding.toStdString());
        const QString catalog = "pelvarine_set_" + unique + "_" + encoding.toLower();
        ASSERT_TRUE(admin->execute("CREATE DATABASE " + Db::CatalogSql(catalog) + " WITH ENCODING '" + encoding
                                   + "' TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'"))
            << admin->lastError().toStdString();
        QTemporaryDir dir;
        Setup::Options options = shared.options();
        options.folder = dir.path() + "/new";
        options.catalog = catalog;
        QString path, error;
        EXPECT_EQ(Setup::Install(options, &path, &error), usable) << error.toStdString();
        if (!usable) {
            EXPECT_TRUE(error.contains("the character set " + encoding + " of the database " + catalog))
                << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(dir.path() + "/new"));
        }
        if (!usable && opens) {
            auto made = Db::Connection::create(Setup::ServerConnectionSpec(options, catalog));
            ASSERT_TRUE(made->open()) << made->lastError().toStdString();
            EXPECT_TRUE(made->tableNames().isEmpty());
            Db::Recordset rs;
            ASSERT_TRUE(made->query("SELECT (SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext') + "
                                    "(SELECT COUNT(*) FROM pg_collation WHERE collname = 'pelvarine_ci')",
                                    rs));
            EXPECT_EQ(rs.value(0).toInt(), 0) << "made in the database";
        }
        EXPECT_TRUE(admin->execute("DROP DATABASE IF EXISTS " + Db::CatalogSql(catalog) + " WITH (FORCE)"));
    }
}

TEST(HelpPage, LiesBesideTheProgramUnderTheLanguagesName)
{
    QFile page(QCoreApplication::applicationDirPath() + "/pelvarine-en.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QByteArray text = page.readAll();
    for (const char *part : {"What the program does", "logging in", "The menu folders", "Where the error log is"})
        EXPECT_TRUE(text.contains(part)) << part;
}

// Before the application object exists, a settings file named by its path
// starts the main database opening, and the start-up's opening takes that
// connection over (its table list, read ahead, serves until the start-up
// ends). A command line with an option or without a path starts nothing.
TEST(SetupEarlyOpening, OnlyASettingsPathWithoutOptionsOpensTheMainDatabaseBeforeTheApplication)
{
    Testing::Installation install(Db::Engine::Sqlite);
    ASSERT_TRUE(install.ok()) << install.error().toStdString();
    // A file without a stamp has its list of tables read when it is opened
    // ahead: a list that lacks a table made after the opening shows that it
    // was opened ahead.
    ASSERT_TRUE(install.connectMain()->execute(QStringLiteral("PRAGMA user_version = 0")));
    const QByteArray path = install.settingsPath().toLocal8Bit();
    struct Case {
        std::vector<const char *> arguments;
        bool early;
    };
    const std::vector<Case> cases = {
        {{"pelvarine", path.constData()}, true},
        {{"pelvarine", "-platform", "offscreen", path.constData()}, false},
        {{"pelvarine", path.constData(), "-reverse"}, false},
        {{"pelvarine", "pelvarine.ini"}, false},
        {{"pelvarine"}, false},
    };
    int probe = 0;
    for (const Case &c : cases) {
        MivoCommon::SetCommandLine(install.settingsPath());
        MivoDataBase::InitializeMivoDB();
        std::vector<char *> argv;
        for (const char *a : c.arguments) argv.push_back(const_cast<char *>(a));
        Setup::OpenMainBeforeApplication(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(MivoCommon::CommandLine(), install.settingsPath());
        ASSERT_TRUE(MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex));
        Db::Connection *conn = MivoDataBase::GetConnection(MivoDataBase::MainIndex);
        const QString table = QStringLiteral("EarlyProbe%1").arg(++probe);
        ASSERT_TRUE(install.connectMain()->execute(QStringLiteral("CREATE TABLE ") + table + " (Number INTEGER)"));
        EXPECT_EQ(!MivoDataBase::TableNames(*conn).contains(table, Qt::CaseInsensitive), c.early) << c.arguments.size();
        MivoDataBase::CloseMivoConnection();
        MivoDataBase::EndOpeningAhead();
    }
    MivoCommon::SetCommandLine(QString());
}
