#pragma once
// The fixture of database tests: each test runs on SQLite and on PostgreSQL,
// with the database layer initialised on its own copy of the installation.

#include "testing/TestEnvironment.h"

#include <memory>

namespace Testing {

// Points the database layer at the installation (its settings file, a temp
// folder inside it, the message texts of its dictionary); false when the
// layer cannot be initialised.
bool UseInstallation(const Installation &install);
// The same for a copy of an installation in another character set (the
// temp folder kept).
bool UseCopy(const EncodedCopy &copy);
// Drops every connection to the installation in use.
void LeaveInstallation();

// Parameterised fixture: each test runs on SQLite and on PostgreSQL, with the
// database layer initialised on a fresh installation.
class EngineTest : public ::testing::TestWithParam<Db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<Installation> install;
    std::unique_ptr<RecordingPresenter> presenter;
};

} // namespace Testing
