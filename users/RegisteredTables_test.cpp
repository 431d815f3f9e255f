// The user tables are declared for every test of this binary, as the program
// declares them at start (saves read their columns from the declarations).
#include "users/UserTables.h"

#include <gtest/gtest.h>

namespace {
class UserTablesDeclared : public ::testing::Environment {
public:
    void SetUp() override { MivoUsers::RegisterUserTables(); }
};
[[maybe_unused]] ::testing::Environment *const g_declared = ::testing::AddGlobalTestEnvironment(new UserTablesDeclared);
} // namespace
