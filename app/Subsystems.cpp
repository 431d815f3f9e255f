#include "app/Subsystems.h"

#include "common/Messages.h"
#include "core/Registration.h"
#include "database/Schema.h"
#include "platform/HeapReserve.h"
#include "users/UserTables.h"

#include <cstdio>
#include <future>

namespace App {

namespace {

// The registration started by RegisterSubsystemsAhead, until taken over.
std::future<void> &Ahead()
{
    static std::future<void> registering;
    return registering;
}

} // namespace

void RegisterSubsystemsAhead()
{
    if (Ahead().valid()) return;
    Ahead() = std::async(std::launch::async, [] {
        // The registries take over half a megabyte of the thread's heap:
        // grown at once, not a page at a time.
        const Platform::HeapReserve heap(768 << 10, Platform::HeapReserve::Pages::OnFirstUse);
        RegisterEachSubsystem();
        // The start-up compares the main database's stamp with it.
        MivoDataBase::DeclaredSchemaStamp();
    });
}

bool RegisterSubsystems()
{
    if (Ahead().valid())
        Ahead().get();
    else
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
