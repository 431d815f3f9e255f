// What the documents subsystem registers at start (app/Subsystems.h).

#include "documents/DocumentKinds.h"
#include "documents/DocumentTables.h"

namespace Subsystems {

void RegisterDocumentsSubsystem()
{
    MivoDocuments::RegisterDocumentTables();
    MivoDocuments::RegisterDocumentForms();
}

} // namespace Subsystems
