/*
 * Brings the program from its command line to a visible login form, or stops with one report that
 * says why. Main picks the settings file, sets up the database layer and asks StartupProblem
 * twice: before the databases are tested, about files and settings, and afterwards about the
 * tables inside. The login form is built between the two and stays hidden until both have passed.
 * Failures go through ReportStartupFailure to standard error, the log and a message box.
 * frmUpgradeWait and EndStart serve a start that has to wait after the login is up. The factory,
 * the early step and the current form are kept in file-level variables.
 */
#include "shell/Startup.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/Settings.h"
#include "database/Connections.h"
#include "database/Schema.h"
#include "database/Texts.h"
#include "fillers/Loaders.h"
#include "database/Transactions.h"
#include "fillers/FormTranslation.h"
#include "platform/ServerCatalog.h"
#include "shell/FormStack.h"
#include "shell/ReportMessage.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace MivoForms {

namespace {
QString Quoted(const QString &path);
// Empty until SetLoginFormFactory is called; Main then falls back to PlaceholderLogin.
std::function<QWidget *()> g_loginFactory;
std::function<void()> g_beforeConnect;
// A QPointer, because the form deletes itself when closed: it turns null by then, so LoginForm
// never hands out a dangling pointer.
QPointer<QWidget> g_loginForm;

// Until the users subsystem installs its login form, start-up ends in a
// plain window that says the databases are ready.
QWidget *PlaceholderLogin()
{
    auto *w = new QLabel(QStringLiteral("pelvarine"));
    w->setObjectName(QStringLiteral("frmMivoLogin"));
    w->setAlignment(Qt::AlignCenter);
    w->setMinimumSize(320, 120);
    return w;
}
QString Quoted(const QString &path) { return u'"' + path + u'"'; }

// What is wrong with the settings file itself: missing, empty, not text, or
// without one setting of the program.
QString SettingsFileProblem(const QString &path)
{
    // The checks run from the outside in, and the first that fails gives the text: existence,
    // kind, readability, then content. An empty result means the file passed them all.
    const QFileInfo info(path);
    if (!info.exists() && MivoCommon::CommandLine().trimmed().isEmpty())
        return QStringLiteral(
                   "No settings file was named, and neither %1 nor %2 exists. Start pelvarine with the settings "
                   "file of an installation: pelvarine FOLDER/pelvarine.ini (pelvarine-setup --folder FOLDER "
                   "creates one; scripts/run.sh creates %2).")
            .arg(Quoted(path), Quoted(DefaultSettingsFile()));
    if (!info.exists())
        return QStringLiteral(
                   "The settings file %1 does not exist. Start pelvarine with the settings file of an "
                   "installation: pelvarine FOLDER/pelvarine.ini (pelvarine-setup --folder FOLDER creates one).")
            .arg(Quoted(path));
    if (info.isDir()) return QStringLiteral("%1 is a folder, not a settings file.").arg(Quoted(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The settings file %1 cannot be read: %2.").arg(Quoted(path), file.errorString());
    // At most 1 MiB (1 << 20 bytes) is read, so a huge file named by mistake is not loaded whole.
    // The three content checks below look at this part only.
    const QByteArray head = file.read(1 << 20);
    if (head.isEmpty()) return QStringLiteral("The settings file %1 is empty.").arg(Quoted(path));
    // Comes before the search for "==>", so a binary file that happens to contain that marker is
    // still reported as not being text.
    if (head.contains('\0')) return QStringLiteral("The settings file %1 is not a text file.").arg(Quoted(path));
    if (!head.contains("==>"))
        return QStringLiteral(
                   "The settings file %1 holds no setting of pelvarine (one a line, as \"DataBaseType==> 4\").")
            .arg(Quoted(path));
    return QString();
}

// What is wrong with an embedded database file named by the settings.
QString DatabaseFileProblem(const QString &what, const QString &path, const QString &keys, const QString &ini)
{
    const QFileInfo info(path);
    const QString where = QStringLiteral(" (%1 in %2)").arg(keys, Quoted(ini));
    // QFileInfo gives an empty file name for an empty path and for one that ends in a slash, such
    // as "/data/", so a missing folder-plus-name setting and a missing name both end here.
    if (info.fileName().isEmpty()) return what + QStringLiteral(" is not named") + where + u'.';
    // The folder is tested before the file, so a wrong path setting is reported as the missing
    // folder and not as a missing file inside it.
    if (!QFileInfo(info.absolutePath()).isDir())
        return what + QStringLiteral(" cannot be found: the folder %1 does not exist").arg(Quoted(info.absolutePath()))
               + where + u'.';
    if (!info.exists()) return what + u' ' + Quoted(path) + QStringLiteral(" does not exist") + where + u'.';
    if (info.isDir())
        return what + u' ' + Quoted(path) + QStringLiteral(" is a folder, not a database file") + where + u'.';
    // SQLite accepts a zero-byte file as a new, empty database, so opening it would not fail; the
    // size has to be tested here.
    if (info.size() == 0)
        return what + u' ' + Quoted(path) + QStringLiteral(" is empty (0 bytes): it is not a database of pelvarine")
               + where + u'.';
    return QString();
}

// Whether an open database holds the program's own tables.
QString ForeignDatabaseProblem(int index, const QString &what, const QStringList &tables)
{
    // A failed open gives no problem here. Main has tested the connection before it asks for the
    // content, and reports failures to open itself.
    if (!MivoDataBase::OpenMivoConnection(index)) return QString();
    Db::Connection *conn = MivoDataBase::GetConnection(index);
    QStringList found;
    // A main database known to hold them (its stamp, or the session's first
    // reads) is not asked for its list of tables.
    if (conn && index == MivoDataBase::MainIndex && MivoDataBase::HoldsTablesKnown(*conn, tables)) {
        MivoDataBase::CloseMivoConnection();
        return QString();
    }
    if (conn) {
        // Names are compared in lower case on both sides, since engines differ in the case they
        // report. PostgreSQL, for one, folds unquoted names to lower case.
        for (const QString &t : MivoDataBase::TableNames(*conn)) found << t.toLower();
    }
    MivoDataBase::CloseMivoConnection();
    // Only the first missing table is named, so the order of the list decides the message: a
    // foreign dictionary is reported for MivoLanguage, the first of its three. Without a
    // connection object the list found is empty and the first table is named too.
    for (const QString &t : tables) {
        if (!found.contains(t.toLower()))
            return what
                   + QStringLiteral(" is not a database of pelvarine: it has no table %1. Name the settings file "
                                    "of an installation made by pelvarine-setup.")
                         .arg(t);
    }
    return QString();
}

// Joins headline and cause with a blank line for the message box. For standard error simplified()
// folds the same text into one line, so "Invalid Connection!", a blank line and the cause print as
// a single sentence run after "pelvarine: ". The log gets the cause alone, and no entry when there
// is none.
void ReportStartupFailure(const QString &headline, const QString &cause)
{
    const QString text = cause.isEmpty() ? headline : headline + QStringLiteral("\n\n") + cause;
    std::fprintf(stderr, "pelvarine: %s\n", qPrintable(text.simplified()));
    if (!cause.isEmpty())
        MivoCommon::ReportError(QStringLiteral("Main"), QStringLiteral("0000"), cause, QString(), false);
    MivoCommon::ShowReportMessageText(QStringLiteral("pelvarine"), text);
}

// A message of the dictionary with its parameters filled and its line
// breaks made.
QString MessageText(const QString &key, const QStringList &parameters = {})
{
    // Line breaks are made before the parameters go in, so a parameter that itself contains "#%#"
    // is not broken up.
    QString text = MivoCommon::LookupMessage(key);
    text.replace(QStringLiteral("#%#"), QStringLiteral("\n"));
    return MivoCommon::FillParameters(text, MivoCommon::TextList::fromItems(parameters));
}

} // namespace

frmUpgradeWait::frmUpgradeWait(QWidget *parent, qint64 limitMs)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_limit(limitMs)
{
    // Started before the widgets are built, so the limit also counts the time it takes to set up
    // the window.
    m_waited.start();
    setObjectName(QStringLiteral("frmUpgradeWait"));
    setProperty("Tag", QStringLiteral("frmUpgradeWait"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblUpgradeWait"));
    m_text->setProperty("Tag", QStringLiteral("lblUpgradeWait"));
    m_text->setWordWrap(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setProperty("Tag", QStringLiteral("Cancel"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    // Keeps the dialog from being made smaller than its layout needs.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    m_text->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    MivoDataBase::SetFormLanguage(this);
    // Cancel, the close button and Esc all end the wait.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Remembered in a member, not only signalled, so that an end which arrives between two calls
    // of WaitAMoment is seen by the next one.
    connect(this, &QDialog::finished, this, [this] { m_ended = true; });
    // Must be set before show(), as Qt does not apply a changed modality to a visible window.
    // show() is used instead of exec() because the caller keeps control and polls with
    // WaitAMoment.
    setWindowModality(Qt::ApplicationModal);
    show();
}

// Meant to be called in a loop, with the caller's own test for the upgrade between calls. Each
// call runs a local event loop for up to 100 ms; once the wait has ended or the limit has passed,
// it returns false at once without waiting again.
bool frmUpgradeWait::WaitAMoment(QString *why)
{
    if (!m_ended && m_waited.elapsed() < m_limit) {
        QEventLoop moment;
        QTimer::singleShot(100, &moment, &QEventLoop::quit);
        // Lets a click on Cancel end the pause right away instead of after the rest of the 100 ms.
        // The connection goes away with the local loop object.
        connect(this, &QDialog::finished, &moment, &QEventLoop::quit);
        moment.exec();
    }
    // Tested before the limit, so a person who cancels in the last moment is told that the wait
    // was ended, not that it took too long.
    if (m_ended) {
        if (why) *why = MessageText(QStringLiteral("UpgradeWaitEnded"));
        return false;
    }
    if (m_waited.elapsed() >= m_limit) {
        // Milliseconds are rounded up to whole seconds: 300 gives (300 + 999) / 1000 = 1, and
        // 60000 gives 60, so a short limit is not shown as 0.
        if (why) *why = MessageText(QStringLiteral("UpgradeWaitTooLong"), {QString::number((m_limit + 999) / 1000)});
        return false;
    }
    return true;
}

namespace {
// Set by EndStart and not cleared again, so it holds for the rest of the run.
bool g_startEnded = false;
} // namespace

bool StartWasEnded() { return g_startEnded; }

void EndStart(QWidget *login, const QString &cause)
{
    g_startEnded = true;
    // Reported while the login is still open; closing it first could make it the last window and
    // end the program before the reason is read.
    ReportStartupFailure(MessageText(QStringLiteral("UpgradeNotDone")), cause);
    // As the login's own Cancel: the program ends with its last window.
    if (login) login->close();
    // Closing only schedules the deletion, so g_loginForm may still point to the form; releasing
    // it makes LoginForm return nullptr at once.
    if (login && login == g_loginForm) ReleaseLoginForm();
}

QString DefaultSettingsFile()
{
    // GenericDataLocation carries no program name, hence the folder added here. On Linux this is
    // usually ~/.local/share/pelvarine/pelvarine.ini.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/pelvarine/pelvarine.ini");
}

QString StartupProblem(bool connected)
{
    const QString ini = MivoCommon::IniFilePath();
    const MivoCommon::ConnectionSettings &settings = MivoDataBase::Settings();
    const bool embedded = settings.DataBaseType == QStringLiteral("4");
    const QString mainWhat = embedded ? QStringLiteral("The main database file") : QStringLiteral("The main database");
    const QString mainNamed =
        mainWhat + u' '
        + Quoted(embedded ? settings.MainDataSource
                          : settings.CatalogName + QStringLiteral(" on ") + settings.MainDataSource);
    // The main database is checked before the dictionary, so when both are foreign the main one is
    // reported.
    if (connected) {
        QString problem = ForeignDatabaseProblem(MivoDataBase::MainIndex, mainNamed, MivoDataBase::StartTables());
        if (problem.isEmpty())
            problem = ForeignDatabaseProblem(
                MivoDataBase::SystemIndex, QStringLiteral("The dictionary file ") + Quoted(settings.SystemDBFile),
                {QStringLiteral("MivoLanguage"), QStringLiteral("MivoMessage"), QStringLiteral("MivoMenu")});
        return problem;
    }
    // Goes first because the values checked below come from this file; with a bad file they would
    // only lead to misleading messages.
    QString problem = SettingsFileProblem(ini);
    if (!problem.isEmpty()) return problem;
    const QString type = settings.DataBaseType;
    if (type != QStringLiteral("4") && type != QStringLiteral("25") && type != QStringLiteral("28"))
        return QStringLiteral("The settings file %1 names no known database type: DataBaseType is %2 (4 is an "
                              "embedded database file, 25 or 28 a PostgreSQL server).")
            .arg(Quoted(ini), type.isEmpty() ? QStringLiteral("missing") : Quoted(type));
    if (embedded) {
        problem =
            DatabaseFileProblem(mainWhat, settings.MainDataSource, QStringLiteral("MainDBPath and MainDBName"), ini);
        // For a server only the two names are checked. Whether it answers is left to the
        // connection test in Main.
        if (!problem.isEmpty()) return problem;
    } else if (settings.MainDataSource.trimmed().isEmpty() || settings.CatalogName.trimmed().isEmpty()) {
        return QStringLiteral(
                   "The settings file %1 names no database server (MainDBPath) or no database on it (CatalogName).")
            .arg(Quoted(ini));
    } else if (const QString refused = Db::CatalogNameProblem(settings.CatalogName); !refused.isEmpty()) {
        return QStringLiteral("The settings file %1 names the database %2 (CatalogName), which pelvarine cannot open: "
                              "%3")
            .arg(Quoted(ini), Quoted(settings.CatalogName), refused);
    }
    // The dictionary is a file of its own for every database type, so it is checked for server
    // installations as well.
    return DatabaseFileProblem(QStringLiteral("The dictionary file"), settings.SystemDBFile,
                               QStringLiteral("SystemDBPath and SystemDBName"), ini);
}

void ChooseSettingsFile()
{
    // No settings file named: the program's folder as ever, else the
    // installation the run script makes.
    if (MivoCommon::CommandLine().trimmed().isEmpty() && !QFile::exists(MivoCommon::IniFilePath())
        && QFile::exists(DefaultSettingsFile()))
        MivoCommon::SetCommandLine(DefaultSettingsFile());
}

void SetLoginFormFactory(std::function<QWidget *()> factory) { g_loginFactory = std::move(factory); }

void SetBeforeConnect(std::function<void()> step) { g_beforeConnect = std::move(step); }

QWidget *LoginForm() { return g_loginForm; }

// Main ignores the result, so a missing manifest does not stop the start.
bool InitVisualStyles()
{
    // Qt styles every widget itself; only the manifest test remains.
    return MivoCommon::FileExists(MivoCommon::ProgramFolder() + QStringLiteral("/pelvarine.exe.manifest"));
}

bool ReleaseLoginForm()
{
    // deleteLater lets this be called from a handler of the form itself; the object goes once
    // control is back in the event loop, while the pointer is cleared at once.
    if (g_loginForm) g_loginForm->deleteLater();
    g_loginForm = nullptr;
    return true;
}

// The order matters: the message form is installed before the first failure can be reported, and
// the settings file is chosen before the g_beforeConnect step and InitializeMivoDB, which need it.
bool Main()
{
    InitVisualStyles();
    InstallReportMessageForm();
    ChooseSettingsFile();
    if (g_beforeConnect) g_beforeConnect();
    MivoDataBase::ResetActionState();
    MivoDataBase::InitializeMivoDB();
    MivoDataBase::InstallMessageLookup();
    MivoDataBase::InstallComboServices();
    FormStack::Clear();
    const QString invalid = QStringLiteral("Invalid Connection!");
    QString problem = StartupProblem(false);
    if (!problem.isEmpty()) {
        ReportStartupFailure(invalid, problem);
        return false;
    }
    // The login form is built while the main database may still be opening
    // (it reads nothing before it shows); it is shown only when the checks
    // below pass, and dropped unseen when one fails.
    std::unique_ptr<QWidget> login(g_loginFactory ? g_loginFactory() : PlaceholderLogin());
    // Its style and layout are settled while the database may still be
    // opening, not when it shows.
    login->ensurePolished();
    // A form may have no layout; the placeholder label has none.
    if (login->layout()) login->layout()->activate();
    if (!MivoDataBase::TestMivoConnection()) {
        const MivoCommon::ConnectionSettings &settings = MivoDataBase::Settings();
        // Asked first, because missing write permission has its own headline and would otherwise
        // be reported as a damaged or foreign file.
        if (MivoDataBase::IsDBReadOnly()) {
            ReportStartupFailure(QStringLiteral("pelvarine is blocked by your operating system!"),
                                 QStringLiteral("The database files or their folder cannot be written by you: %1, %2.")
                                     .arg(Quoted(settings.MainDataSource), Quoted(settings.SystemDBFile)));
        } else if (settings.DataBaseType != QStringLiteral("4") && !MivoDataBase::LastOpenError().isEmpty()) {
            ReportStartupFailure(invalid, QStringLiteral("The database %1 on the server %2 cannot be opened: %3")
                                              .arg(Quoted(settings.CatalogName), Quoted(settings.MainDataSource),
                                                   MivoDataBase::LastOpenError().trimmed()));
        } else {
            // Which of the two files would not open.
            const bool mainOpens = MivoDataBase::OpenMivoConnection(MivoDataBase::MainIndex);
            // The main database was opened only as a probe. If that worked, the dictionary must be
            // the file at fault; if not, the main file is named, as with a plain text file given
            // as main database.
            MivoDataBase::CloseMivoConnection();
            ReportStartupFailure(
                invalid, QStringLiteral("The %1 %2 cannot be opened (%3): it is not a database of pelvarine.")
                             .arg(mainOpens ? QStringLiteral("dictionary file") : QStringLiteral("main database file"),
                                  Quoted(mainOpens ? settings.SystemDBFile : settings.MainDataSource),
                                  MivoDataBase::LastOpenError().trimmed()));
        }
        return false;
    }
    // Needed although the connection test passed: a sound database of some other program opens
    // just as well.
    problem = StartupProblem(true);
    if (!problem.isEmpty()) {
        ReportStartupFailure(invalid, problem);
        return false;
    }
    MivoDataBase::LoadDefaultLanguage();
    // From here the form owns itself through WA_DeleteOnClose, so the unique_ptr must let go of it
    // or it would be deleted twice. Until this point a return destroys it unseen.
    g_loginForm = login.get();
    login->setAttribute(Qt::WA_DeleteOnClose);
    login.release()->show();
    return true;
}

} // namespace MivoForms
