#include "users/frmMivoUsers.h"

#include "common/ExtraInfo.h"
#include "ui/GridRoutines.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "database/SqlConditions.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "database/SqlLiterals.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QShowEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoUsers {

using namespace MivoForms;

QString UserListSQL(const QString &namePattern, bool enabled)
{
    QString where = QStringLiteral(" WHERE UserEnable = ")
                    + MivoDataBase::BoolToSQL(MivoCommon::BoolToText(enabled ? 1 : 0), MivoDataBase::MainIndex);
    where = MivoDataBase::AddSqlCondition(where, QStringLiteral("UserName"), namePattern, QStringLiteral("LIKE"),
                                          QStringLiteral("'"));
    return QStringLiteral("SELECT UserName, ObjectID, UserEnable") + QStringLiteral(" FROM MivoUser") + where;
}

frmMivoUsers::frmMivoUsers(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmMivoUsers"));
    resize(TwipsToPixels(6960), TwipsToPixels(6225));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));

    m_frame = BuildSearchFrame(this);
    auto *label = new QLabel(tr("Name"), m_frame);
    label->setObjectName(QStringLiteral("lblUserName"));
    label->setProperty("Tag", QStringLiteral("Name"));
    Place(label, 120, 360, 1200, 255);
    m_txtUserName = TaggedTextBox(this, "txtUserName", QString());
    Place(m_txtUserName, 1440, 960, 2900, 315);
    m_chkEnable = new QCheckBox(tr("Enabled"), this);
    m_chkEnable->setObjectName(QStringLiteral("chkEnable"));
    m_chkEnable->setProperty("Tag", QStringLiteral("EnableText"));
    m_chkEnable->setChecked(true);
    Place(m_chkEnable, 1440, 1440, 2900, 315);

    const ListFrame frame = BuildListFrame(this);
    m_cmdSearch = frame.search;
    m_grid = frame.grid;
    m_cmdView = frame.view;
    m_cmdAddNew = frame.addNew;
    m_cmdUpdate = frame.update;

    ConnectListFrame(
        this, frame, m_caption, [this] { ChooserOK(); }, [this] { LoadList(); },
        [this](int action) { OpenUser(action); });
}

bool frmMivoUsers::StartPosition() const { return !m_caption->OKvisible(); }

void frmMivoUsers::SetStartPosition(bool workingList)
{
    EnsureLoaded();
    m_caption->setOKvisible(!workingList);
}

QString frmMivoUsers::GetID() const
{
    try {
        return m_grid->TextMatrix(m_grid->Row(), 1);
    } catch (const std::exception &) {
        return QString();
    }
}

bool frmMivoUsers::SetFormLanguage()
{
    try {
        m_caption->SetLanguage(false);
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmMivoUsers::LockButtons(bool blnLock)
{
    EnsureLoaded();
    m_cmdAddNew->setEnabled(!blnLock);
    m_cmdUpdate->setEnabled(!blnLock);
    return true;
}

void frmMivoUsers::LoadForm()
{
    m_updating = false;
    m_caption->setOKvisible(true);
    m_grid->SetRows(1);
    m_grid->SetCols(4);
    m_grid->SetColWidth(0, 3000);
    m_grid->SetColWidth(1, 0);
    m_grid->SetColWidth(2, 0);
    m_grid->SetColWidth(3, 1500);
    m_caption->setCaption(QStringLiteral("MivoUsers"));
    m_grid->SetTag(QStringLiteral("List 0###0 UserName 0###3 EnableText"));
    SetFormLanguage();
    LoadList();
}

bool frmMivoUsers::LoadList()
{
    try {
        const QString sql = UserListSQL(m_txtUserName->text(), m_chkEnable->isChecked());
        const qint32 rows =
            MivoDataBase::ReloadDBFlex(*m_grid, MivoDataBase::MainIndex, {QStringLiteral("MivoUser")}, sql,
                                       MivoCommon::EmptyDate(), 1, true, true, MivoDataBase::ViewAtDate);
        MivoDataBase::SetFlexColumnConstants(*m_grid, QStringLiteral("Enable"), 2, 3, false);
        return rows >= 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmMivoUsers::OpenUser(int action)
{
    try {
        const QString id = GetID();
        if (action != 1) m_updating = action == 2;
        if (id.isEmpty() && action != 1) {
            MivoCommon::ShowMessage(QStringLiteral("ChooseUser"), 0);
            return false;
        }
        QWidget *form = SharedForm(QStringLiteral("frmMivoUser"));
        if (!form || FormStack::PositionOf(form) > 0) return false;
        form->setProperty("MenuIconsList", QVariant::fromValue(m_icons));
        form->setProperty("ID", action == 1 ? QString() : id);
        form->setProperty("Action", action);
        return ShowMivoForm(form, this, false);
    } catch (const std::exception &) {
        return false;
    }
}

bool frmMivoUsers::SecondryFormReturn()
{
    bool ok = true;
    try {
        ok = LoadList();
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        if (m_updating && answer.UBound(1) > 0 && answer.UBound(2) > 0
            && answer.value(1, 1) == MivoDataBase::GetMainUserID())
            MivoCommon::ShowMessage(QStringLiteral("RestartApplication"), Platform::vbExclamation);
    } catch (const std::exception &) {
        ok = false;
    }
    m_updating = false;
    return ok;
}

void frmMivoUsers::ChooserOK()
{
    if (!MivoCommon::CopyFlexSelectionToReturn(*m_grid, 1, 1, QStringLiteral("ChooseUser"))) return;
    MivoForms::ReturnArray() = MivoCommon::ReturnArray();
    close();
}

void frmMivoUsers::closeEvent(QCloseEvent *event)
{
    m_reload = true;
    StackedForm::closeEvent(event);
}

void frmMivoUsers::showEvent(QShowEvent *event)
{
    // The shared instance of the menu loads afresh at its next opening.
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    StackedForm::showEvent(event);
}

void frmMivoUsers::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    ArrangeControls();
}

void frmMivoUsers::ArrangeControls()
{
    ArrangeListFrame(this, {m_cmdSearch, m_cmdView, m_cmdAddNew, m_cmdUpdate, m_grid}, {}, {m_txtUserName}, m_frame,
                     m_caption);
}

} // namespace MivoUsers
