#include "users/UserKinds.h"

#include "shell/MenuDispatcher.h"
#include "shell/RecordKinds.h"

#include <QVariant>
#include <QWidget>

namespace MivoUsers {

void RegisterUserForms()
{
    const QString users = QStringLiteral("Users");
    MivoForms::RecordKind email = MivoForms::ListKind(26, QStringLiteral("Email"), QStringLiteral("frmEmail"),
                                                      QStringLiteral("ChooseEmail"), QStringLiteral("Emails"));
    email.commands = {users};
    MivoForms::RegisterRecordKind(email);

    MivoForms::MenuCommand command{users, QStringLiteral("frmMivoUsers"), 0, 0, 0, true};
    // The user editor shows the menu with the main window's pictures.
    command.prepare = [](QWidget *form, QWidget *mainWindow) {
        const QVariant icons = mainWindow ? mainWindow->property("imlMenu") : QVariant();
        if (icons.isValid()) form->setProperty("MenuIconsList", icons);
    };
    MivoForms::RegisterMenuCommand(command);
}

} // namespace MivoUsers
