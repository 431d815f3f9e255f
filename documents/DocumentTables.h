#pragma once
// The tables of the document manager: categories, and the statuses, types
// and classes given to documents.

namespace MivoDocuments {

void RegisterDocumentTables();

} // namespace MivoDocuments
