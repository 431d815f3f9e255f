/*
 * Shows one organization with its number, its name and a grid of linked persons, and saves them
 * together. Opening an existing record fills the grid and, unless it is only viewed, keeps a copy
 * of the grid's key columns. Adding and deleting persons changes only the grid; the links are
 * written when the record save runs the writer registered here, which passes on both the grid and
 * the copy. Choosers and the person card come back through SecondryFormReturn, where
 * m_pendingChooser tells whether an answer is expected.
 */
#include "reference/frmOrganization.h"
#include "shell/SaveNotice.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "reference/CardChoosers.h"
#include "reference/frmPerson.h"
#include "shell/CardRows.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

frmOrganization::frmOrganization(QWidget *parent)
    : RecordCard(QStringLiteral("frmOrganization"), 6960, 5610, 6375, 4455, parent)
{
    SetSecondryFormType(6);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("OrganizationNumber"), "txtNumber",
                 QStringLiteral("OrganizationNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("OrganizationName"), "txtName",
                 QStringLiteral("OrganizationNameText"));
    auto *frame = new QGroupBox(tr("Persons"), Pane());
    frame->setObjectName(QStringLiteral("fraPersons"));
    frame->setProperty("Tag", QStringLiteral("OrganizationPersons"));
    m_flexPerson = new Platform::FlexGrid(frame);
    m_flexPerson->setObjectName(QStringLiteral("flexPerson"));
    // Columns 0 and 3 show the first and last name. Columns 1 and 2 are hidden in CardOpened;
    // ShowPerson reads the person's key from column 1.
    m_flexPerson->SetCols(4);
    // One row means the header alone, which is how an empty list looks throughout this card.
    m_flexPerson->SetRows(1);
    m_flexPerson->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_flexPerson->SetTag(QStringLiteral("List 0###0 PersonFirstName 0###3 PersonLastName "));
    m_cmdAddNewPerson = new QPushButton(tr("Add New"), frame);
    m_cmdAddNewPerson->setObjectName(QStringLiteral("cmdAddNewPerson"));
    m_cmdAddNewPerson->setProperty("Tag", QStringLiteral("OrganizationPersonsAddNew"));
    m_cmdDeletePerson = new QPushButton(tr("Delete"), frame);
    m_cmdDeletePerson->setObjectName(QStringLiteral("cmdDeletePerson"));
    m_cmdDeletePerson->setProperty("Tag", QStringLiteral("OrganizationPersonsDelete"));
    LayOutGridFrame(frame, m_flexPerson, {m_cmdAddNewPerson, m_cmdDeletePerson}, 2295);
    AddPaneRow(Pane(), nullptr, frame, 1);
    connect(m_cmdAddNewPerson, &QPushButton::clicked, this, [this] { AddPersons(); });
    connect(m_cmdDeletePerson, &QPushButton::clicked, this, [this] { DeletePerson(); });
    connect(m_flexPerson, &Platform::FlexGrid::SelChange, this,
            [this] { MivoCommon::SelectFlexRow(*m_flexPerson, 4); });
    connect(m_flexPerson, &Platform::FlexGrid::DblClick, this, [this] { ShowPerson(); });
}

void frmOrganization::CardOpened()
{
    // A width of zero hides the column from the user while the code can still read its cells.
    m_flexPerson->SetColWidth(1, 0);
    m_flexPerson->SetColWidth(2, 0);
    m_flexPerson->SetColWidth(3, 2200);
}

void frmOrganization::CardSetUp()
{
    // Actions 2 to 4 work on a stored organization; a new one, action 1, has no links to load.
    if (m_action >= 2 && m_action <= 4) LoadPersons();
    // The persons as they stood when the card opened (none when adding).
    m_loadedRows = MivoCommon::TextArray();
    // This must follow LoadPersons, or the copy would miss the persons already linked and the save
    // would start from a wrong earlier state. Viewing, action 4, takes no copy because it saves
    // nothing.
    if (m_action >= 1 && m_action <= 3) MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexPerson), 1, 2, 0);
}

void frmOrganization::ClearCard() { m_flexPerson->SetRows(1); }

// Only the buttons are locked. The grid is left alone here, so a double click can still open a
// person while the card is viewed.
void frmOrganization::LockCard(bool locked)
{
    m_cmdAddNewPerson->setEnabled(!locked);
    m_cmdDeletePerson->setEnabled(!locked);
}

bool frmOrganization::LoadPersons()
{
    return LoadLinkedPersons(*m_flexPerson, QStringLiteral("OrganizationPerson"), QStringLiteral("OrganizationID"),
                             m_id);
}

void frmOrganization::AddChecks(RecordSave &save) const
{
    // Neither number nor name need be unique among organisations.
    save.AddCheck([](qint32, const RecordValues &values) {
        // Keys are collected instead of returning at the first problem, so a card with both boxes
        // empty yields EnterName and EnterNumber together.
        QStringList keys;
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        return keys;
    });
}

void frmOrganization::AddWrites(RecordSave &save) const
{
    // The writer captures the card and reads its grid when it runs, so the card must still exist
    // then. It uses the id handed in by the save, not m_id, because an added organization has no
    // key when the card opens.
    save.AddWriter([this](qint32 action, const QString &id) {
        SavePersonRows(action, id);
        return QString();
    });
}

void frmOrganization::SavePersonRows(qint32 action, const QString &id) const
{
    WriteLinkedPersons(*m_flexPerson, m_loadedRows, QStringLiteral("OrganizationPerson"),
                       QStringLiteral("OrganizationID"), action, id);
}

// The result is kept because SecondryFormReturn takes an answer only when it equals 7, the chooser
// asked for here.
void frmOrganization::AddPersons() { m_pendingChooser = OpenKindChooser(this, 7); }

bool frmOrganization::SecondryFormReturn()
{
    try {
        // Returns from other forms, such as a person opened by ShowPerson, find 0 here and leave
        // the grid unchanged.
        if (m_pendingChooser == 7) AddChosenPersons(*m_flexPerson, MivoCommon::ReturnArray());
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        // The mark is cleared on failure too; otherwise the next form to return would be taken for
        // the person chooser.
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

// Removes the row from the grid only; the stored link stays as it is until the card is saved.
void frmOrganization::DeletePerson() { MivoCommon::DeleteFlexRow(*m_flexPerson, m_flexPerson->Row()); }

void frmOrganization::ShowPerson()
{
    const int row = m_flexPerson->Row();
    // Row 0 is the header, and a row without a key in column 1 has no person to open.
    if (row < 1 || m_flexPerson->TextMatrix(row, 1).isEmpty()) return;
    QWidget *person = SharedForm(QStringLiteral("frmPerson"));
    // The person form is one shared instance. If it is already on the form stack, loading another
    // person into it would replace what the user has open there, so nothing happens.
    if (!person || FormStack::PositionOf(person) > 0) return;
    person->setProperty("ID", m_flexPerson->TextMatrix(row, 1));
    person->setProperty("Action", 4);
    // Cleared before the person is shown, so that its return is not read as a chooser's answer.
    m_pendingChooser = 0;
    ShowMivoForm(person, this, false);
}

void RegisterOrganizationForms()
{
    RegisterForm(QStringLiteral("frmOrganization"), [] { return new frmOrganization; });
    // The person form is registered here as well because ShowPerson asks for it by name.
    RegisterForm(QStringLiteral("frmPerson"), [] { return new frmPerson; });
}

void frmOrganization::CardSaved()
{
    // Only adding and changing give the notice; a deletion passes without one.
    if (m_action != 1 && m_action != 2) return;
    const MivoForms::RecordValues values = GetValues();
    // The third value is the number of persons without the header: four grid rows give 3. The
    // lower limit of 0 keeps a grid without rows from giving -1.
    MivoForms::TellSaved(QStringLiteral("OrganizationSaved"), {values.Value(QStringLiteral("Number")).trimmed(),
                                                               values.Value(QStringLiteral("Name")).trimmed(),
                                                               QString::number(std::max(0, m_flexPerson->Rows() - 1))});
}

} // namespace MivoReference
