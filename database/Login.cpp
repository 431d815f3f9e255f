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

// Failed logins in a row, by user name (without case): each further failure
// of a name is answered later, from the second one on, doubling up to 16 s.
std::map<QString, int> &FailedLogins()
{
    static std::map<QString, int> failures;
    return failures;
}

bool RefuseLogin(const QString &userName, const QString &key)
{
    const int failures = ++FailedLogins()[userName.toLower()];
    const int pause = failures < 2 ? 0 : std::min(16000, 1000 << std::min(failures - 2, 4));
    if (pause > 0) {
        if (g_pause)
            g_pause(pause);
        else
            QThread::msleep(static_cast<unsigned long>(pause));
    }
    MivoCommon::ShowMessage(key, Platform::vbExclamation);
    return false;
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
void ForgetFailedLogins() { FailedLogins().clear(); }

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
        FailedLogins().erase(userName.toLower());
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
