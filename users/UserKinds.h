#pragma once
// The record kinds and menu commands of the users subsystem.

namespace MivoUsers {

// The e-mail templates and the "Users" command.
void RegisterUserForms();

} // namespace MivoUsers
