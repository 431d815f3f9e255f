/*
 * Registers the e-mail template and user record kinds, the forms that show them and the menu
 * command that opens the user list. Each kind names its card form by a string, and RegisterForm()
 * ties the same string to a function that creates the form, so the two spellings must agree. The
 * "Users" key likewise links both kinds to the menu command.
 */
#include "users/UserKinds.h"

#include "ui/TreeRoutines.h"
#include "shell/FormRegistry.h"
#include "shell/MenuDispatcher.h"
#include "shell/records/RecordKinds.h"
#include "users/UserSave.h"
#include "users/frmEmail.h"
#include "users/frmMivoUser.h"
#include "users/frmMivoUsers.h"

#include <QVariant>
#include <QWidget>

namespace MivoUsers {

void RegisterUserForms()
{
    const QString users = QStringLiteral("Users");
    MivoForms::RecordKind email = MivoForms::ListKind(26, QStringLiteral("Email"), QStringLiteral("frmEmail"),
                                                      QStringLiteral("ChooseEmail"), QStringLiteral("Emails"));
    email.commands = {users};
    email.cardTitleKey = QStringLiteral("email");
    email.historyCaptionKey = QStringLiteral("EmailHistory");
    email.historySelect = QStringLiteral("Number, ObjectID, Name, ObjectDate");
    // Counted from 0 in historySelect: Number 0, ObjectID 1, Name 2, ObjectDate 3. Reordering the
    // select means changing this number as well.
    email.historyDateColumn = 3;
    // One entry for each selected column, in the same order. The empty second one holds the place
    // of ObjectID; without it the entries for Name and the date would move one column to the left.
    email.historyColumns = {{QStringLiteral("Number"), QStringLiteral("1000"), {}, {}},
                            {},
                            {QStringLiteral("Name"), QStringLiteral("2000"), {}, {}},
                            {QStringLiteral("ValidFrom"), QStringLiteral("1600"), {}, {}}};
    MivoForms::RegisterRecordKind(email);
    // A new template card for every opening.
    MivoForms::RegisterForm(QStringLiteral("frmEmail"), [] { return new frmEmail; });

    // The user card: opened by the user list only, saved behind the right of "Users".
    MivoForms::RecordKind user;
    user.formType = UserFormType;
    user.table = QStringLiteral("MivoUser");
    user.cardForm = QStringLiteral("frmMivoUser");
    user.sharedCard = true;
    user.cardTitleKey = QStringLiteral("MivoUser");
    user.titleKey = QStringLiteral("MivoUsers");
    user.chooseKey = QStringLiteral("ChooseUser");
    // Users have no separate number, so the one column UserName serves as both.
    user.numberColumn = user.nameColumn = QStringLiteral("UserName");
    user.commands = {users};
    MivoForms::RegisterRecordKind(user);
    MivoForms::RegisterForm(QStringLiteral("frmMivoUser"), [] { return new frmMivoUser; });
    MivoForms::RegisterForm(QStringLiteral("frmMivoUsers"), [] { return new frmMivoUsers; });

    MivoForms::MenuCommand command{users, QStringLiteral("frmMivoUsers"), 0, 0, 0, true};
    // The user editor shows the menu with the main window's pictures.
    command.prepare = [](QWidget *form, QWidget *mainWindow) {
        // Without a main window, or when it has no image list of this name, the form's property is
        // left untouched.
        auto *icons = mainWindow ? mainWindow->findChild<MivoCommon::ImageList *>(QStringLiteral("imlMenu")) : nullptr;
        // Cast to QObject first, so the variant holds a plain QObject pointer and not one of the
        // ImageList type.
        if (icons) form->setProperty("MenuIconsList", QVariant::fromValue(static_cast<QObject *>(icons)));
    };
    MivoForms::RegisterMenuCommand(command);
}

} // namespace MivoUsers
