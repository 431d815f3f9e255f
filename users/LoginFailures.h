#pragma once
// The count of failed logins per user name, kept in the main database so
// that the pause before a further attempt holds across program runs and
// workstations; a login that succeeds starts the count again.

#include "database/Login.h"
#include "database/Schema.h"

namespace MivoUsers {

// MivoLoginFailure: one row per user name (as typed, compared without
// case), its failures in a row and the server's time of the last one.
MivoDataBase::TableDecl LoginFailureTable();

// The store the login uses. The table is created on first use in a database
// made before it existed.
MivoDataBase::FailedLoginStore DatabaseFailedLoginStore();

} // namespace MivoUsers
