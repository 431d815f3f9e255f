#include "app/Subsystems.h"

#include "common/Messages.h"
#include "core/Registration.h"
#include "users/UserTables.h"

#include <cstdio>

namespace App {

bool RegisterSubsystems()
{
    RegisterEachSubsystem();
    return Registration::Duplicates().isEmpty();
}

QStringList RegistrationFailures() { return Registration::Duplicates(); }

bool InstallSubsystems()
{
    if (!RegisterSubsystems()) {
        const QString text = Registration::Duplicates().join(QStringLiteral("\n\n"));
        std::fprintf(stderr, "pelvarine: %s\n", qPrintable(text));
        MivoCommon::ShowReportMessageText(QStringLiteral("pelvarine"), text);
        return false;
    }
    MivoUsers::Install();
    return true;
}

} // namespace App
