// What tests and criteria of materials registers at start (app/Subsystems.h).

#include "tests/TestKinds.h"
#include "tests/TestTables.h"
#include "tests/frmTest.h"

namespace Subsystems {

void RegisterTestsSubsystem()
{
    MivoTests::RegisterTestTables();
    MivoTests::RegisterTestForms();
    MivoTests::RegisterTestEditor();
}

} // namespace Subsystems
