#pragma once
// The record kinds and forms of tests, criteria and drawings.

namespace MivoTests {

// The kinds of tests (17), criteria (18) and drawings (24), whose records
// are kept under the right of the "Tests" command, and the forms of this
// folder (again does no harm).
void RegisterTestForms();

} // namespace MivoTests
