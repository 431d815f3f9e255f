#pragma once
// The record kinds and menu commands of the document manager.

namespace MivoDocuments {

// Documents (with their history), document files, categories, and the
// statuses, types and classes; the commands that keep them.
void RegisterDocumentForms();

} // namespace MivoDocuments
