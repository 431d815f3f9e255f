#pragma once

// The set-up both end-to-end walks share: every subsystem registered, the
// combo services installed, a storekeeper logged in with every command's
// right; all of it undone after the test.

#include "app/Subsystems.h"
#include "database/CurrentUser.h"
#include "fillers/Loaders.h"
#include "shell/FormStackFixture_test.h"
#include "shell/records/Rights.h"
#include "testing/TableFixture.h"

namespace AppTesting {

inline const char *const From = "2000-01-01 00:00:00";
inline const char *const Open = "9999-12-31 23:59:59";

class EndToEndTest : public FormTesting::FormFixture<Testing::TableTest> {
protected:
    void Register() override
    {
        App::RegisterSubsystems();
        MivoDataBase::InstallComboServices();
        MivoForms::SetCommandRightCheck([](const QString &) { return true; });
        MivoDataBase::SetCurrentUser(QStringLiteral("900"), QStringLiteral("keeper"));
    }
    void Restore() override
    {
        MivoForms::SetCommandRightCheck({});
        MivoDataBase::SetCurrentUser(QString(), QString());
    }
};

} // namespace AppTesting
