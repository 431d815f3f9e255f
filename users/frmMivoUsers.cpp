/*
 * Lists users in a grid and opens the card of one of them. Search fields and single-record lookups
 * both go through UserListQuery, so their rows have the same columns and Loaded can treat them
 * alike. OpenRow notes in m_updating whether the card was opened for an update; Returned reloads
 * the list, uses that note to decide on the restart message, then clears it.
 */
#include "users/frmMivoUsers.h"

#include "common/ErrorLog.h"
#include "common/ExtraInfo.h"
#include "ui/GridRoutines.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/SqlDialect.h"
#include "database/SqlLiterals.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <exception>

namespace MivoUsers {

using namespace MivoForms;

ListQuery UserListQuery(const QString &namePattern, bool enabled, const QString &key)
{
    ListConditions where;
    // A key of blanks counts as no key, so the flag and name conditions apply instead.
    if (!key.trimmed().isEmpty())
        where.key(QStringLiteral("ObjectID"), key);
    else
        where
            .compare(QStringLiteral("UserEnable"), QStringLiteral("="),
                     MivoDataBase::DialectAt(MivoDataBase::MainIndex).boolValue(enabled))
            .like(QStringLiteral("UserName"), namePattern);
    return MakeListQuery(QStringLiteral("SELECT UserName, ObjectID, UserEnable FROM MivoUser"), where, QString(),
                         {QStringLiteral("MivoUser")});
}

frmMivoUsers::frmMivoUsers(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmMivoUsers"), .chooseKey = QStringLiteral("ChooseUser")}, parent)
{
    m_txtUserName = AddSearchText(0, "lblUserName", tr("Name"), QStringLiteral("Name"), "txtUserName", QString());
    m_chkEnable = new QCheckBox(tr("Enabled"), this);
    m_chkEnable->setObjectName(QStringLiteral("chkEnable"));
    m_chkEnable->setProperty("Tag", QStringLiteral("EnableText"));
    m_chkEnable->setChecked(true);
    AddSearchWidget(m_chkEnable, 1, 1);
    AddSearchButtons();
    AddOpenButtons();
}

void frmMivoUsers::LoadForm()
{
    m_updating = false;
    m_caption->setOKvisible(true);
    m_grid->SetCols(4);
    // The query fills columns 0 to 2; ObjectID and UserEnable get width 0 and serve the code only.
    // Column 3 has no query field: Loaded supplies it from column 2.
    ResetGrid({{0, 3000}, {1, 0}, {2, 0}, {3, 1500}});
    m_caption->setCaption(QStringLiteral("MivoUsers"));
    m_grid->SetTag(QStringLiteral("List 0###0 UserName 0###3 EnableText"));
    SetFormLanguage();
    LoadList();
}

ListQuery frmMivoUsers::Query() const { return UserListQuery(m_txtUserName->text(), m_chkEnable->isChecked()); }

// The empty pattern and true have no effect while the key is not blank.
ListQuery frmMivoUsers::RecordQuery(const QString &key) const { return UserListQuery(QString(), true, key); }

void frmMivoUsers::Loaded() { MivoDataBase::SetFlexColumnConstants(*m_grid, QStringLiteral("Enable"), 2, 3, false); }

bool frmMivoUsers::OpenRow(int action)
{
    // Action 2 sets the flag and 4 clears it; 1 leaves it as it was.
    if (action != 1) m_updating = action == 2;
    return OpenRecord(
        action, [] { return SharedForm(QStringLiteral("frmMivoUser")); },
        [this, action](QWidget *form) {
            // The card is a shared form, so an add empties its ID explicitly; otherwise an earlier
            // user's ID could remain.
            form->setProperty("MenuIconsList", QVariant::fromValue(m_icons));
            if (action == 1) form->setProperty("ID", QString());
        });
}

bool frmMivoUsers::Returned()
{
    bool ok = true;
    try {
        ok = LoadList();
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        // The bounds are tested before value(1, 1) is read, so an empty answer just skips the
        // message.
        if (m_updating && answer.UBound(1) > 0 && answer.UBound(2) > 0
            && answer.value(1, 1) == MivoDataBase::GetMainUserID())
            MivoCommon::ShowMessage(QStringLiteral("RestartApplication"), Platform::vbExclamation);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("SecondryFormReturn"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        ok = false;
    }
    // Reached after a caught exception too, so the flag does not carry over to the next return.
    m_updating = false;
    return ok;
}

} // namespace MivoUsers
