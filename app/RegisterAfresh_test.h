#pragma once
// The program's registrations made afresh after a test that registered
// things of its own (stand-in forms, record kinds, menu commands): those go,
// and the subsystems register again, so that the tests after it in the same
// process find what the program registers, as when each runs alone.

#include "app/Subsystems.h"
#include "core/Registration.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"

namespace AppTesting {

// False when a subsystem's registration was refused (RegistrationFailures).
inline bool RegisterAfresh()
{
    MivoForms::ClearFormRegistry();
    MivoForms::ClearRecordKinds();
    MivoForms::ClearMenuCommands();
    Registration::ClearDuplicates();
    return App::RegisterSubsystems();
}

} // namespace AppTesting
