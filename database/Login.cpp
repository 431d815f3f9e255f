#include "database/Login.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "platform/MessagePresenter.h"

#include <QThread>
#include <algorithm>
#include <exception>
#include <map>

namespace MivoDataBase {

namespace {
PasswordCheck g_passwordCheck;
PasswordChangeRequest g_changeRequest;
LoginPause g_pause;

FailedLoginStore g_store;

// Failed logins in a row, by user name (without case), kept here when no
// store is installed or it cannot be written: each further failure of a name
// is answered later, from the second one on, doubling up to 16 s.
std::map<QString, int> &FailedLogins()
{
    static std::map<QString, int> failures;
    return failures;
}

// The last failure of each name whose pause this program has waited out.
std::map<QString, FailedLoginCount> &ServedPauses()
{
    static std::map<QString, FailedLoginCount> served;
    return served;
}

int PauseAfter(int failures) { return failures < 2 ? 0 : std::min(16000, 1000 << std::min(failures - 2, 4)); }

void Pause(qint64 milliseconds)
{
    if (milliseconds <= 0) return;
    if (g_pause)
        g_pause(static_cast<int>(milliseconds));
    else
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

// Before a password is checked: what is left of the pause of the name's last
// failure, unless this program has waited it out (a failure of another
// program or workstation, or of a run before this one).
void AwaitPause(const QString &userName)
{
    FailedLoginCount stored;
    if (!g_store.read || !g_store.read(userName, stored) || stored.count < 2) return;
    const auto served = ServedPauses().find(userName.toLower());
    if (served != ServedPauses().end() && served->second.count == stored.count && served->second.last == stored.last)
        return;
    const qint64 pause = PauseAfter(stored.count);
    const qint64 passed = std::max<qint64>(0, stored.last.msecsTo(stored.now));
    Pause(pause - std::min(pause, passed));
}

bool RefuseLogin(const QString &userName, const QString &key)
{
    const QString name = userName.toLower();
    int failures = 0;
    FailedLoginCount stored;
    if (g_store.add && g_store.add(userName, stored)) {
        failures = stored.count;
        ServedPauses()[name] = stored;
    } else {
        failures = ++FailedLogins()[name];
    }
    Pause(PauseAfter(failures));
    MivoCommon::ShowMessage(key, Platform::vbExclamation);
    return false;
}

void ForgetFailures(const QString &userName)
{
    FailedLogins().erase(userName.toLower());
    ServedPauses().erase(userName.toLower());
    if (g_store.reset) g_store.reset(userName);
}

bool IsTrueText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double v = MivoCommon::NumericValue(t, &ok);
    return ok && v != 0;
}
} // namespace

void SetPasswordCheck(PasswordCheck check) { g_passwordCheck = std::move(check); }
void SetPasswordChangeRequest(PasswordChangeRequest request) { g_changeRequest = std::move(request); }
void SetLoginPause(LoginPause pause) { g_pause = std::move(pause); }
void SetFailedLoginStore(FailedLoginStore store) { g_store = std::move(store); }
void ForgetFailedLogins()
{
    FailedLogins().clear();
    ServedPauses().clear();
}

bool SetMainUser(const QString &userName, const QString &password, qint16 language)
{
    try {
        if (userName.isEmpty()) {
            MivoCommon::ShowMessage(QStringLiteral("EnterUserName"), Platform::vbExclamation);
            return false;
        }
        if (password.isEmpty()) {
            MivoCommon::ShowMessage(QStringLiteral("EnterPassword"), Platform::vbExclamation);
            return false;
        }
        AwaitPause(userName);
        // The typed name reaches the statement only as a bound parameter.
        const QString sql = QStringLiteral("SELECT ObjectID, UserName, UserPassword, UserEnable, PasswordChange")
                            + QStringLiteral(" FROM ") + QStringLiteral("MivoUser")
                            + QStringLiteral(" WHERE UserName = ?");
        MivoCommon::TextList row;
        const int answer = GetOneRowValue(MainIndex, sql, {QStringLiteral("MivoUser")}, MivoCommon::EmptyDate(), row,
                                          QString(), QStringLiteral("MoreThanOneUser"), false, {userName});
        if (answer == NoResult) {
            MivoCommon::ReportError(QStringLiteral("SetMainUser"), QStringLiteral("3021"),
                                    QStringLiteral("The user table could not be read."), QString(), false);
            // Told at once, with the cause: the login form waits for an answer.
            const QString cause = UnreachableCause();
            if (cause.isEmpty()) {
                MivoCommon::ShowMessage(QStringLiteral("LoginUsersUnreadable"), Platform::vbCritical);
            } else {
                ConnectionLossShown();
                MivoCommon::ShowMessageWithParameter(QStringLiteral("LoginConnectionLost"), cause,
                                                     Platform::vbCritical);
            }
            return false;
        }
        // An unknown name and a wrong password are answered alike.
        if (answer == NoRow) return RefuseLogin(userName, QStringLiteral("WrongUserOrPassword"));
        if (answer != OneRow) return false;
        if (!g_passwordCheck || !g_passwordCheck(password, row.value(3)))
            return RefuseLogin(userName, QStringLiteral("WrongUserOrPassword"));
        ForgetFailures(userName);
        // Told only to someone who knows the password.
        if (!IsTrueText(row.value(4))) {
            MivoCommon::ShowMessage(QStringLiteral("UserIsDisabled"), Platform::vbExclamation);
            return false;
        }
        // A password an administrator gave is changed before the user goes on.
        if (IsTrueText(row.value(5)) && (!g_changeRequest || !g_changeRequest(row.value(1), row.value(2)))) {
            MivoCommon::ShowMessage(QStringLiteral("PasswordMustChange"), Platform::vbExclamation);
            return false;
        }
        SetCurrentUser(row.value(1), row.value(2));
        if (language > 0) SetCurrentLanguageID(language);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SetMainUser"), QStringLiteral("5"), QString::fromLatin1(e.what()),
                                QString(), false);
        return false;
    }
}

bool GetUserPermission(qint32 permissionType)
{
    try {
        const QString sql = QStringLiteral("SELECT PermissionEnable") + QStringLiteral(" FROM MivoUserPermissions")
                            + QStringLiteral(" WHERE MivoUserID = ") + IDToSQL(GetMainUserID())
                            + QStringLiteral(" AND PermissionType = ") + QString::number(permissionType);
        const QString value =
            GetOneValueBySQL(MainIndex, sql, {QStringLiteral("MivoUserPermissions")}, MivoCommon::EmptyDate(),
                             QString(), QString(), QStringLiteral("False"), false);
        return IsTrueText(value);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("GetUserPermission"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

} // namespace MivoDataBase
