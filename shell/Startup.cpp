#include "shell/Startup.h"

#include "common/Files.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "fillers/Loaders.h"
#include "database/Transactions.h"
#include "shell/FormStack.h"
#include "shell/ReportMessage.h"

#include <QLabel>
#include <QPointer>

namespace MivoForms {

namespace {
std::function<QWidget *()> g_loginFactory;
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
} // namespace

void SetLoginFormFactory(std::function<QWidget *()> factory) { g_loginFactory = std::move(factory); }

QWidget *LoginForm() { return g_loginForm; }

bool InitVisualStyles()
{
    // Qt styles every widget itself; only the manifest test remains.
    return MivoCommon::FileExists(MivoCommon::ProgramFolder() + QStringLiteral("/pelvarine.exe.manifest"));
}

bool ReleaseLoginForm()
{
    if (g_loginForm) g_loginForm->deleteLater();
    g_loginForm = nullptr;
    return true;
}

bool Main()
{
    InitVisualStyles();
    InstallReportMessageForm();
    MivoDataBase::ResetActionState();
    MivoDataBase::InitializeMivoDB();
    MivoDataBase::InstallMessageLookup();
    MivoDataBase::InstallComboServices();
    FormStack::Clear();
    if (!MivoDataBase::TestMivoConnection()) {
        MivoCommon::ShowReportMessageText(QStringLiteral("pelvarine"),
                                          MivoDataBase::IsDBReadOnly()
                                              ? QStringLiteral("pelvarine is blocked by your operating system!")
                                              : QStringLiteral("Invalid Connection!"));
        return false;
    }
    MivoDataBase::LoadDefaultLanguage();
    QWidget *login = g_loginFactory ? g_loginFactory() : PlaceholderLogin();
    g_loginForm = login;
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
    return true;
}

} // namespace MivoForms
