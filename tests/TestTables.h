#pragma once
// The tables of tests: a test with its sampling settings, the steps of its
// user-defined plan and the steps of its zero-acceptance plan.

namespace MivoTests {

void RegisterTestTables();

} // namespace MivoTests
