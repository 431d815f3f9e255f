#include "reference/frmOrganization.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/FormTranslation.h"
#include "database/GridLoaders.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "platform/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "reference/frmPerson.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

namespace {
class FlexCells : public MivoCommon::GridCells {
public:
    explicit FlexCells(const Platform::FlexGrid &grid) : m_grid(grid) {}
    int Rows() const override { return m_grid.Rows(); }
    QString TextMatrix(int row, int column) const override { return m_grid.TextMatrix(row, column); }

private:
    const Platform::FlexGrid &m_grid;
};
} // namespace

frmOrganization::frmOrganization(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmOrganization"));
    resize(TwipsToPixels(6960), TwipsToPixels(5610));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6375, 4455);
    PaneLabel(pane, "lblNumber", tr("Number"), QStringLiteral("OrganizationNumber"), 120, 1935);
    m_txtNumber = PaneTextBox(pane, "txtNumber", QStringLiteral("OrganizationNumberText"), 2160, 120, 4095);
    PaneLabel(pane, "lblName", tr("Name"), QStringLiteral("OrganizationName"), 600, 1935);
    m_txtName = PaneTextBox(pane, "txtName", QStringLiteral("OrganizationNameText"), 2160, 600, 4095);
    auto *frame = new QGroupBox(tr("Persons"), pane);
    frame->setObjectName(QStringLiteral("fraPersons"));
    frame->setProperty("Tag", QStringLiteral("OrganizationPersons"));
    Place(frame, 120, 1080, 6135, 3255);
    m_flexPerson = new Platform::FlexGrid(frame);
    m_flexPerson->setObjectName(QStringLiteral("flexPerson"));
    m_flexPerson->SetCols(4);
    m_flexPerson->SetRows(1);
    m_flexPerson->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_flexPerson->SetTag(QStringLiteral("List 0###0 PersonFirstName 0###3 PersonLastName "));
    Place(m_flexPerson, 120, 360, 5895, 2295);
    m_cmdAddNewPerson = new QPushButton(tr("Add New"), frame);
    m_cmdAddNewPerson->setObjectName(QStringLiteral("cmdAddNewPerson"));
    m_cmdAddNewPerson->setProperty("Tag", QStringLiteral("OrganizationPersonsAddNew"));
    Place(m_cmdAddNewPerson, 3480, 2760, 1215, 375);
    m_cmdDeletePerson = new QPushButton(tr("Delete"), frame);
    m_cmdDeletePerson->setObjectName(QStringLiteral("cmdDeletePerson"));
    m_cmdDeletePerson->setProperty("Tag", QStringLiteral("OrganizationPersonsDelete"));
    Place(m_cmdDeletePerson, 4800, 2760, 1215, 375);
    connect(m_cmdAddNewPerson, &QPushButton::clicked, this, [this] { AddPersons(); });
    connect(m_cmdDeletePerson, &QPushButton::clicked, this, [this] { DeletePerson(); });
    connect(m_flexPerson, &Platform::FlexGrid::SelChange, this, [this] { MivoCommon::SelectFlexRow(*m_flexPerson, 4); });
    connect(m_flexPerson, &Platform::FlexGrid::DblClick, this, [this] { ShowPerson(); });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

bool frmOrganization::SetFormLanguage()
{
    try {
        m_caption->setCaption(QStringLiteral("Organization"));
        m_caption->SetLanguage();
        MivoDataBase::SetFormLanguage(this);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void frmOrganization::LoadForm()
{
    m_pendingChooser = 0;
    m_flexPerson->SetRows(1);
    m_flexPerson->SetColWidth(1, 0);
    m_flexPerson->SetColWidth(2, 0);
    m_flexPerson->SetColWidth(3, 2200);
    SetFormLanguage();
    InitRecordAction(
        m_action, m_caption, [this] { ClearForm(); }, [this] { LoadRecordset(m_id); },
        [this](bool locked) { LockForm(locked); });
    // The persons as they stood when the card opened (none when adding).
    m_loadedRows = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3) MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexPerson), 1, 2, 0);
}

void frmOrganization::resizeEvent(QResizeEvent *event)
{
    RecordForm::resizeEvent(event);
    ResizeChildForm(this);
}

void frmOrganization::ClearForm()
{
    m_txtNumber->clear();
    m_txtName->clear();
}

void frmOrganization::LockForm(bool locked)
{
    m_txtNumber->setReadOnly(locked);
    m_txtName->setReadOnly(locked);
    m_cmdAddNewPerson->setEnabled(!locked);
    m_cmdDeletePerson->setEnabled(!locked);
}

bool frmOrganization::LoadRecordset(const QString &id)
{
    try {
        if (id.isEmpty()) return true;
        Db::Recordset rs;
        if (!ReadCurrentRecord(QStringLiteral("Organization"), id, rs)) throw std::runtime_error("The record could not be read");
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            m_txtName->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Name")), QString()));
            m_txtNumber->setText(MivoDataBase::GetFieldValue(rs.field(QStringLiteral("Number")), QString()));
        }
        const QString sql = QStringLiteral("SELECT Person.FirstName, Person.ObjectID, OrganizationPerson.ObjectID, Person.LastName "
                                           "FROM OrganizationPerson INNER JOIN Person ON Person.ObjectID = OrganizationPerson.PersonID "
                                           "WHERE OrganizationPerson.OrganizationID = ")
                            + MivoDataBase::IDToSQL(id);
        if (MivoDataBase::LoadDBFlex(*m_flexPerson, MivoDataBase::MainIndex,
                                     {QStringLiteral("OrganizationPerson"), QStringLiteral("Person")}, sql,
                                     MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString()) < 0)
            throw std::runtime_error("The persons could not be read");
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), false);
        return false;
    }
}

bool frmOrganization::CheckForm()
{
    // Neither number nor name need be unique among organisations.
    QStringList keys;
    if (m_txtName->text().isEmpty()) keys << QStringLiteral("EnterName");
    if (m_txtNumber->text().isEmpty()) keys << QStringLiteral("EnterNumber");
    return ShowCheckMessages(keys);
}

bool frmOrganization::DoAction()
{
    using namespace MivoDataBase;
    if (m_action == 4) return true;
    if (m_action < 1 || m_action > 3) return false;
    MivoCommon::TextArray fields(2, 2);
    fields(1, 1) = QStringLiteral("Name");
    fields(2, 1) = m_txtName->text();
    fields(1, 2) = QStringLiteral("Number");
    fields(2, 2) = m_txtNumber->text();
    const QString table = QStringLiteral("Organization");
    if (!BeginDBAction(MainIndex, 1)) return false;
    try {
        if (m_action == 1) {
            QString newKey;
            InsertDBObject(fields, table, MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"), QStringLiteral("0"));
            m_id = newKey;
        } else if (m_action == 2) {
            UpdateDBObject(fields, table, m_id, MivoCommon::EmptyDate(), false);
        } else {
            // Every link the organisation had ends with it.
            m_flexPerson->SetRows(1);
            DeleteDBObject(table, m_id, MivoCommon::EmptyDate());
        }
        SavePersonRows();
        return CommitDBAction(MainIndex, true);
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("DoAction"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(), true);
        RollbackDBAction(MainIndex, true);
        return false;
    }
}

bool frmOrganization::SavePersonRows()
{
    using namespace MivoDataBase;
    const MivoCommon::TextArray changes = MivoCommon::GetFlexRowChanges(m_loadedRows, FlexCells(*m_flexPerson), 1, 2, 0);
    for (int i = 1; i <= changes.UBound(2); ++i) {
        const QString code = changes(3, i);
        const bool dataRow = i < m_flexPerson->Rows();
        if (code == MivoCommon::RowChangeNew && dataRow) {
            MivoCommon::TextArray fields(2, 2);
            fields(1, 1) = QStringLiteral("OrganizationID");
            fields(2, 1) = m_id;
            fields(1, 2) = QStringLiteral("PersonID");
            fields(2, 2) = m_flexPerson->TextMatrix(i, 1);
            QString newKey;
            InsertDBObject(fields, QStringLiteral("OrganizationPerson"), MivoCommon::EmptyDate(), newKey, QStringLiteral("ObjectID"),
                           QStringLiteral("0"));
        } else if (code == MivoCommon::RowChangeDeleted && !dataRow) {
            DeleteDBObject(QStringLiteral("OrganizationPerson"), changes(1, i), MivoCommon::EmptyDate());
        }
    }
    return true;
}

void frmOrganization::AddPersons()
{
    m_pendingChooser = OpenCommonChooser(this, 7, false, true, 0, QString(), QStringLiteral("0"));
}

bool frmOrganization::SecondryFormReturn()
{
    try {
        if (m_pendingChooser == 7) {
            const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
            if (answer.UBound(1) >= 4) {
                for (int r = 1; r <= answer.UBound(2); ++r) {
                    const QString key = answer(1, r);
                    bool listed = false;
                    for (int g = 1; g < m_flexPerson->Rows(); ++g) listed = listed || m_flexPerson->TextMatrix(g, 1) == key;
                    if (listed) {
                        MivoCommon::ShowMessage(QStringLiteral("ExistingPerson"), Platform::vbExclamation);
                        continue;
                    }
                    const int row = m_flexPerson->Rows();
                    m_flexPerson->SetRows(row + 1);
                    m_flexPerson->SetTextMatrix(row, 0, answer(2, r));
                    m_flexPerson->SetTextMatrix(row, 1, key);
                    m_flexPerson->SetTextMatrix(row, 2, QString()); // no link yet
                    m_flexPerson->SetTextMatrix(row, 3, answer(4, r));
                }
            }
        }
        m_pendingChooser = 0;
        return true;
    } catch (const std::exception &) {
        m_pendingChooser = 0;
        return false;
    }
}

void frmOrganization::DeletePerson() { MivoCommon::DeleteFlexRow(*m_flexPerson, m_flexPerson->Row()); }

void frmOrganization::ShowPerson()
{
    const int row = m_flexPerson->Row();
    if (row < 1 || m_flexPerson->TextMatrix(row, 1).isEmpty()) return;
    QWidget *person = SharedForm(QStringLiteral("frmPerson"));
    if (!person || FormStack::PositionOf(person) > 0) return;
    person->setProperty("ID", m_flexPerson->TextMatrix(row, 1));
    person->setProperty("Action", 4);
    m_pendingChooser = 0;
    ShowMivoForm(person, this, false);
}

void frmOrganization::OnOK()
{
    if (RecordActionReady(m_action, [this] { return CheckForm(); }) && DoAction()) close();
}

void RegisterReferenceForms()
{
    if (!IsFormRegistered(QStringLiteral("frmOrganization")))
        RegisterForm(QStringLiteral("frmOrganization"), [] { return new frmOrganization; });
    if (!IsFormRegistered(QStringLiteral("frmPerson"))) RegisterForm(QStringLiteral("frmPerson"), [] { return new frmPerson; });
}

} // namespace MivoReference
