#include "shell/frmCommon.h"

#include "ui/GridRoutines.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "database/AsOf.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "database/SqlConditions.h"
#include "ui/FlexGrid.h"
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
#include <QVariant>
#include <exception>

namespace MivoForms {

QString BuildCommonListSQL(const RecordKind &kind, const QString &numberText, const QString &nameText,
                           qint32 statusType, const QString &materialId, qint32 materialType, bool possibleOnly)
{
    using MivoDataBase::AddSqlCondition;
    const QString like = QStringLiteral("LIKE"), quote = QStringLiteral("'");
    // With a link table the columns are named with their table.
    const QString prefix = kind.linkTable.isEmpty() ? QString() : kind.table + u'.';
    const QString number = prefix + kind.numberColumn, name = prefix + kind.nameColumn;
    QString head = QStringLiteral("SELECT ") + number + QStringLiteral(", ") + prefix + QStringLiteral("ObjectID, ")
                   + kind.thirdColumn + QStringLiteral(", ") + name + QStringLiteral(" FROM ") + kind.table;
    QString where;
    if (!kind.statusFilterColumn.isEmpty())
        where = AddSqlCondition(where, kind.statusFilterColumn, QString::number(statusType), QStringLiteral("="),
                                QString());
    where = AddSqlCondition(where, number, numberText, like, quote);
    where = AddSqlCondition(where, name, nameText, like, quote);
    if (!kind.linkTable.isEmpty() && !materialId.isEmpty() && possibleOnly) {
        const QString &t1 = kind.table, &t2 = kind.linkTable;
        head += QStringLiteral(" INNER JOIN ") + t2 + QStringLiteral(" ON ") + t1 + QStringLiteral(".ObjectID = ") + t2
                + u'.' + t1 + QStringLiteral("ID");
        // Keys and codes are compared as numbers: a text that is not one cannot match.
        where = AddSqlCondition(where, t2 + QStringLiteral(".MaterialID"), materialId, QStringLiteral("="), QString());
        where = AddSqlCondition(where, t2 + QStringLiteral(".MaterialType"), QString::number(materialType),
                                QStringLiteral("="), QString());
    }
    const QString order = kind.orderBy.isEmpty() ? number : kind.orderBy;
    return head + where + QStringLiteral(" ORDER BY ") + order;
}

frmCommon::frmCommon(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmCommon"));
    setProperty("Tag", QStringLiteral("Common"));
    resize(TwipsToPixels(6960), TwipsToPixels(6225));

    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));

    m_frame = BuildSearchFrame(this);
    m_lblNumber = new QLabel(tr("Number"), m_frame);
    m_lblNumber->setObjectName(QStringLiteral("lblNumber"));
    Place(m_lblNumber, 120, 360, 1200, 255);
    m_lblName = new QLabel(tr("Name"), m_frame);
    m_lblName->setObjectName(QStringLiteral("lblName"));
    Place(m_lblName, 120, 840, 1200, 255);

    m_txtNumber = TaggedTextBox(this, "txtNumber", QStringLiteral("CommonNumberText"));
    Place(m_txtNumber, 1440, 960, 2900, 315);
    m_txtName = TaggedTextBox(this, "txtName", QStringLiteral("CommonNameText"));
    Place(m_txtName, 1440, 1440, 2900, 315);

    m_chkPossible = new QCheckBox(tr("Possible"), this);
    m_chkPossible->setObjectName(QStringLiteral("chkPossible"));
    m_chkPossible->setProperty("Tag", QStringLiteral("Possible"));
    m_chkPossible->setChecked(true);
    Place(m_chkPossible, 5640, 1440, 1215, 315);

    const ListFrame frame = BuildListFrame(this);
    m_cmdSearch = frame.search;
    m_grid = frame.grid;
    m_cmdView = frame.view;
    m_cmdAddNew = frame.addNew;
    m_cmdUpdate = frame.update;

    ConnectListFrame(
        this, frame, m_caption, [this] { ChooserOK(); }, [this] { LoadList(); },
        [this](int action) { OpenRecordForm(action); });
    EnableRecordButtons();
}

bool frmCommon::StartPosition() const { return !m_caption->OKvisible(); }

void frmCommon::SetStartPosition(bool workingList)
{
    EnsureLoaded();
    m_caption->setOKvisible(!workingList);
}

void frmCommon::SetSecondryFormType(qint32 code)
{
    m_code = code;
    SetCommonInformation();
    EnableRecordButtons();
}

void frmCommon::EnableRecordButtons()
{
    const bool available = IsRecordKindAvailable(m_kind.formType);
    m_cmdView->setEnabled(available);
    m_cmdAddNew->setEnabled(available && !m_buttonsLocked);
    m_cmdUpdate->setEnabled(available && !m_buttonsLocked);
}

void frmCommon::SetMaterialID(const QString &id)
{
    EnsureLoaded();
    m_materialId = id;
    m_chkPossible->setVisible(!id.isEmpty());
}

bool frmCommon::SetCommonInformation()
{
    const RecordKind *kind = FindRecordKind(m_code);
    m_kind = kind ? *kind : RecordKind{};
    return kind != nullptr;
}

QString frmCommon::GetID() const
{
    try {
        return m_grid->TextMatrix(m_grid->Row(), 1);
    } catch (const std::exception &) {
        return QString();
    }
}

bool frmCommon::SetFormLanguage()
{
    try {
        m_caption->setCaption(m_kind.titleKey);
        m_grid->SetTag(QStringLiteral("List 0###0 ") + m_kind.numberCaptionKey + QStringLiteral(" 0###3 ")
                       + m_kind.nameCaptionKey);
        m_lblNumber->setProperty("Tag", m_kind.numberCaptionKey);
        m_lblName->setProperty("Tag", m_kind.nameCaptionKey);
        m_caption->SetLanguage(false);
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmCommon::LockButtons(bool blnLock)
{
    EnsureLoaded();
    m_buttonsLocked = blnLock;
    EnableRecordButtons();
    return true;
}

bool frmCommon::SecondryFormReturn() { return LoadList(); }

void frmCommon::InitFlex()
{
    m_grid->SetRows(1);
    m_grid->SetCols(4);
    m_grid->SetColWidth(0, 1500);
    m_grid->SetColWidth(1, 0);
    m_grid->SetColWidth(2, 0);
    m_grid->SetColWidth(3, 4000);
}

void frmCommon::LoadForm()
{
    m_chkPossible->hide();
    InitFlex();
    SetFormLanguage();
    if (m_loadFlexData) LoadList();
}

bool frmCommon::LoadList()
{
    try {
        if (m_kind.table.isEmpty()) return false;
        const QString sql = BuildCommonListSQL(m_kind, m_txtNumber->text(), m_txtName->text(), m_statusType,
                                               m_materialId, m_materialType, m_chkPossible->isChecked());
        QStringList tables{m_kind.table};
        if (!m_kind.linkTable.isEmpty()) tables << m_kind.linkTable;
        const qint32 rows = MivoDataBase::ReloadDBFlex(*m_grid, 1, tables, sql, MivoCommon::EmptyDate(), 1, true, true,
                                                       MivoDataBase::ViewAtDate);
        return rows >= 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool frmCommon::OpenRecordForm(int action)
{
    try {
        const QString id = GetID();
        if (id.isEmpty() && action != 1) {
            MivoCommon::ShowMessage(m_kind.chooseKey, 0);
            return false;
        }
        QWidget *form = CreateFormByType(m_code);
        if (!form) return false;
        // A shared record form already open further down the stack is not opened twice.
        if (FormStack::PositionOf(form) > 0) return false;
        if (action != 1) form->setProperty("ID", id);
        form->setProperty("Action", action);
        if (m_kind.cardTakesFormType) form->setProperty("SecondryFormType", m_code);
        if (m_kind.ownerFromList) form->setProperty("MainID", QString::number(m_statusType));
        return ShowMivoForm(form, this, false);
    } catch (const std::exception &) {
        return false;
    }
}

void frmCommon::ChooserOK()
{
    if (!MivoCommon::CopyFlexSelectionToReturn(*m_grid, 1, 1, m_kind.chooseKey)) return;
    // The form stack's copy of the answer is the same array.
    MivoForms::ReturnArray() = MivoCommon::ReturnArray();
    close();
}

void frmCommon::closeEvent(QCloseEvent *event)
{
    m_materialId.clear();
    m_materialType = 0;
    m_chkPossible->hide();
    m_reload = true;
    StackedForm::closeEvent(event);
}

void frmCommon::showEvent(QShowEvent *event)
{
    // The shared instance of the menu loads afresh at its next opening.
    if (m_reload && IsLoaded()) {
        m_reload = false;
        LoadForm();
    }
    StackedForm::showEvent(event);
}

void frmCommon::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    ArrangeControls();
}

void frmCommon::ArrangeControls()
{
    ArrangeListFrame(this, {m_cmdSearch, m_cmdView, m_cmdAddNew, m_cmdUpdate, m_grid}, {m_chkPossible},
                     {m_txtNumber, m_txtName}, m_frame, m_caption);
}

} // namespace MivoForms
