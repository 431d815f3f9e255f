#pragma once
// Creating the databases and the settings file of a new installation.

#include "platform/DbConnection.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace Setup {

struct Options {
    QString folder;              // where the settings file and the embedded files go
    bool server = false;         // main database on a PostgreSQL server
    QString host, port, catalog; // server, its port and the database
    QString user, password;      // server login; empty: the client's own environment and password file
    QString adminName = QStringLiteral("admin");
    QString adminPassword; // empty: one is generated and reported once
    // Set by Install: what an unfinished set-up had left in the folder or
    // the server database, replaced by this one (empty when nothing).
    QString replaced;
};

// Seeds that subsystems add to a new main database (first administrator, …),
// run after the tables exist, inside the creating transaction.
using Seed = std::function<bool(Db::Connection &, const Options &, QString *error)>;
void RegisterSeed(Seed seed);

// Before the application object exists: the main database of the settings
// file that the command line names by its path starts opening on a thread
// of its own (OpenMainAhead), for StartProgram to take over, and another
// thread looks whether its dictionary file is up to date. Nothing is tried
// when the command line holds an option (the application object takes its
// own out of it) or the settings leave a path to the program's folder.
// With serverOnly, the first call of the start: a main database on a
// server starts opening on a thread made now and held until
// MivoDataBase::ReleaseOpeningAhead, once the caller has made its other
// threads (none can be made while the opening loads the server's client);
// an embedded one is left for a second call (the settings read are kept for
// it), and the answer is false. Else the answer is true.
bool OpenMainBeforeApplication(int argc, char **argv, bool serverOnly = false);
// The program's start: App::InstallSubsystems, then the start-up up to the login
// form; false when a registration was refused or start-up ended with its
// failure message. The main database is upgraded (below) once the login
// form shows (UpgradeOnceShown).
bool StartProgram();
// Upgrades the main database once the form has painted itself, before the
// event loop takes the user's first key or click; at the latest after a
// quarter of a second, or at the loop's next turn when the form closes first.
// Without a form at once. While another workstation upgrades it, a window
// says so and the start waits. An upgrade that could not be done (the wait
// ended, or the database refused it) ends the start with the reason: the
// program never opens an installation without its upgrade.
void UpgradeOnceShown(QWidget *form);
// How a start waits while another session brings the database up to date:
// called again and again until that session is done, each call letting a
// moment pass; false ends the wait, with the reason in why.
using UpgradeWait = std::function<bool(QString *why)>;
// The longest a start waits for another session's upgrade (minutes of it:
// an upgrade takes seconds); tests shorten it, 0 restores it.
qint64 UpgradeWaitLimitMs();
void SetUpgradeWaitLimitMs(qint64 limitMs);
// Brings the main database of an existing installation up to what this
// version sets up: tables it lacks are created, set-up data whose table is
// still empty is filled (the currencies, the document manager's top
// category, class, statuses and types). Programs starting at once on one
// database upgrade it one after the other: one that finds another upgrading
// waits (wait; without one it pauses a moment between looks, up to
// UpgradeWaitLimitMs) and then finds the upgrade done. False with the reason,
// also when the wait ended first.
bool UpgradeMainDatabase(Db::Connection &conn, QString *error, const UpgradeWait &wait = {});

// The dictionary file, made from the program's own texts and stamped with
// DictionaryStamp (a digest of those texts, never 0).
bool CreateDictionary(const QString &path, QString *error);
int DictionaryStamp();
// Makes the dictionary at path again when its stamp is not this program's
// (an installation of an earlier version); a missing file is left to the
// start-up's check. False with the reason; the old file stays then.
bool RefreshDictionary(const QString &path, QString *error);
// Registers every subsystem, then creates every registered table with its
// MivoTableName row, the default properties and the seeds, on an open,
// empty database. A refused registration is the error. On the server the
// database is also marked unfinished, with options.folder and the number of
// rows written, as the last write (Install takes the mark off just before it
// puts the settings file in place).
bool CreateMainSchema(Db::Connection &conn, const Options &options, QString *error);
// A connection to a database on the options' server with their login
// ("postgres", the server's own, to make the installation's database). In
// the header: the test fixtures use it without the set-up's library.
inline Db::ConnectionSpec ServerConnectionSpec(const Options &options, const QString &database)
{
    Db::ConnectionSpec spec;
    spec.engine = Db::Engine::Postgres;
    spec.host = options.host;
    spec.port = options.port;
    spec.user = options.user;
    spec.password = options.password;
    spec.database = database;
    return spec;
}
// For the server kind: makes the database (and citext) when missing (a login
// that may not make databases is told so, with the database and server); a name
// Db::CatalogNameProblem refuses is refused, made beforehand or not, and so
// is a database (or, to be made, the server's template1) in a character set
// the server makes no case-blind collation in (SQL_ASCII, …), naming it.
bool PrepareServerDatabase(const Options &options, QString *error);
bool WriteSettingsFile(const QString &path, const Options &options);

// Why the options name an installation that exists already (its settings
// file; a dictionary or main database without one that no unfinished set-up
// left; a server database with the program's tables that its set-up
// finished, or that was written in since its set-up); empty when they do not.
QString ExistingInstallation(const Options &options);
// Everything: databases, dictionary and settings file. Answers the settings
// file's path. An existing installation is refused before anything changes.
// The set-up holds its folder (a lock file in it) and its server database (a
// session lock of the server's) while it runs: another set-up into either is
// refused, naming it, and touches nothing. The files are made under
// unfinished names ("dictionary.sqlite.unfinished") and put in place at the
// end, the settings file last; a server database is marked unfinished until
// just before. What a set-up cut off half-way left (files of its own, the
// tables of a marked database nothing was written in since) is replaced, and
// named in options.replaced. A set-up that fails takes back the files and
// folders it made in the folder (what was there before stays), so that it can
// run again. A file that cannot be made is named with the cause. Success is
// answered only for an installation whose main database opens.
bool Install(Options &options, QString *settingsPath, QString *error);

QString GeneratePassword();

} // namespace Setup
