#pragma once
// The tables of tests: a test with its sampling settings, the steps of its
// user-defined plan and the steps of its zero-acceptance plan, the criteria
// a test lists, and the drawings of the criteria.

namespace MivoTests {

void RegisterTestTables();

} // namespace MivoTests
