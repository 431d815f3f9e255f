/*
 * Keeps a message template together with a grid of the persons linked to it. The constructor binds
 * the text fields to record columns, while the recipients travel apart from them: CardSetUp loads
 * them into the grid and copies their keys to m_loadedRows, edits are made in the grid, and
 * SaveRecipients passes grid and copy on when the record is saved. Adding persons takes two steps,
 * as AddRecipients opens a chooser and SecondryFormReturn later collects the answer, with
 * m_pendingReturn joining the two.
 */
#include "users/frmEmail.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/CardRows.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/records/Rights.h"
#include "ui/TextLimit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

namespace MivoUsers {

using namespace MivoForms;

frmEmail::frmEmail(QWidget *parent) : RecordCard(QStringLiteral("frmEmail"), 6960, 8130, 6375, 7095, parent)
{
    SetSecondryFormType(EmailFormType);
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("EmailNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("EmailNameText"));
    QLineEdit *subject = AddTextField(QStringLiteral("Subject"), "lblSubject", tr("Subject"),
                                      QStringLiteral("EmailSubject"), "txtSubject", QStringLiteral("EmailSubjectText"));
    Platform::LimitCharacters(subject, 255);

    auto *content = new QGroupBox(tr("Content"), Pane());
    content->setObjectName(QStringLiteral("fraContent"));
    content->setProperty("Tag", QStringLiteral("EmailContent"));
    auto *text = new QPlainTextEdit(content);
    text->setObjectName(QStringLiteral("txtContent"));
    text->setProperty("Tag", QStringLiteral("EmailContentText"));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setMinimumHeight(TwipsToPixels(1815));
    (new QVBoxLayout(content))->addWidget(text);
    AddPaneRow(Pane(), nullptr, content, 1);
    // The content box is built by hand rather than by AddTextField, so it needs a binding of its
    // own to the MailContent column.
    Bind({QStringLiteral("MailContent"), FieldBinding::PlainText, text});

    auto *frame = new QGroupBox(tr("Persons"), Pane());
    frame->setObjectName(QStringLiteral("fraPersons"));
    frame->setProperty("Tag", QStringLiteral("EmailPersons"));
    m_flexPerson = new Platform::FlexGrid(frame);
    m_flexPerson->setObjectName(QStringLiteral("flexPerson"));
    m_flexPerson->SetCols(4);
    // One row means the header alone; recipients start at row 1.
    m_flexPerson->SetRows(1);
    m_flexPerson->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_cmdAddNewPerson = new QPushButton(tr("Add New"), frame);
    m_cmdAddNewPerson->setObjectName(QStringLiteral("cmdAddNewPerson"));
    m_cmdAddNewPerson->setProperty("Tag", QStringLiteral("EmailPersonsAddNew"));
    m_cmdDeletePerson = new QPushButton(tr("Delete"), frame);
    m_cmdDeletePerson->setObjectName(QStringLiteral("cmdDeletePerson"));
    m_cmdDeletePerson->setProperty("Tag", QStringLiteral("EmailPersonsDelete"));
    LayOutGridFrame(frame, m_flexPerson, {m_cmdAddNewPerson, m_cmdDeletePerson}, 2055);
    AddPaneRow(Pane(), nullptr, frame, 1);
    connect(m_cmdAddNewPerson, &QPushButton::clicked, this, [this] { AddRecipients(); });
    connect(m_cmdDeletePerson, &QPushButton::clicked, this, [this] { DeleteRecipient(); });
    // Selecting across all four columns makes the recipient show as one line, whichever cell was
    // clicked.
    connect(m_flexPerson, &Platform::FlexGrid::SelChange, this,
            [this] { MivoCommon::SelectFlexRow(*m_flexPerson, 4); });
    connect(m_flexPerson, &Platform::FlexGrid::DblClick, this, [this] { ShowRecipient(); });
}

void frmEmail::CardOpened()
{
    m_flexPerson->SetRows(1);
    // Columns 1 and 2 carry the person key and the key of the link row. Zero width hides them from
    // the user, but CardSetUp copies both and ShowRecipient reads column 1, so they must stay in
    // place.
    m_flexPerson->SetColWidth(1, 0);
    m_flexPerson->SetColWidth(2, 0);
    m_flexPerson->SetColWidth(3, 2200);
    // The header captions, set before the card is translated.
    m_flexPerson->SetTag(QStringLiteral("List 0###0 PersonFirstName 0###3 PersonLastName "));
}

void frmEmail::CardSetUp()
{
    // Action 1 adds a record and has nothing to load yet. Action 4 loads the recipients but takes
    // no copy below.
    if (m_action >= 2 && m_action <= 4) LoadRecipients();
    // The recipients as they stood when the card opened (none when adding).
    m_loadedRows = MivoCommon::TextArray();
    // The copy must follow the loading and come before any edit, because SaveRecipients uses it as
    // the earlier state of the grid.
    if (m_action >= 1 && m_action <= 3) MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexPerson), 1, 2, 0);
}

void frmEmail::ClearCard() { m_flexPerson->SetRows(1); }

void frmEmail::LockCard(bool locked)
{
    // The grid stays usable: a recipient can be opened in every mode.
    m_cmdAddNewPerson->setEnabled(!locked);
    m_cmdDeletePerson->setEnabled(!locked);
}

bool frmEmail::LoadRecipients()
{
    return LoadLinkedPersons(*m_flexPerson, QStringLiteral("PersonEmail"), QStringLiteral("EmailID"), m_id);
}

void frmEmail::AddChecks(RecordSave &save) const
{
    // Neither number nor name need be unique among templates.
    save.AddCheck([](qint32, const RecordValues &values) {
        // Both keys can be returned together, so a card with neither name nor number reports the
        // two gaps at once.
        QStringList keys;
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        return keys;
    });
}

void frmEmail::AddWrites(RecordSave &save) const
{
    // The writer captures this card and reads its grid when it runs, so the card must outlive the
    // save. It links the recipients to the id it is handed, not to m_id.
    save.AddWriter([this](qint32 action, const QString &id) {
        SaveRecipients(action, id);
        return QString();
    });
}

void frmEmail::SaveRecipients(qint32 action, const QString &id) const
{
    WriteLinkedPersons(*m_flexPerson, m_loadedRows, QStringLiteral("PersonEmail"), QStringLiteral("EmailID"), action,
                       id);
}

// Returns before any person reaches the grid. The value kept in m_pendingReturn tells
// SecondryFormReturn that the next answer is a list of persons.
void frmEmail::AddRecipients()
{
    // Persons may be added in the chooser only with the right of their kind.
    m_pendingReturn = OpenCommonChooser(this, PersonFormType, !UserHasKindRight(PersonFormType), true, 0, QString(),
                                        QStringLiteral("0"));
}

bool frmEmail::SecondryFormReturn()
{
    // The marker is cleared on success and on failure alike; left standing, it would make a later
    // return from another form add persons again.
    try {
        if (m_pendingReturn == PersonFormType) AddChosenPersons(*m_flexPerson, MivoCommon::ReturnArray());
        m_pendingReturn = 0;
        return true;
    } catch (...) {
        m_pendingReturn = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

// Takes the row out of the grid; the stored link is dealt with when the card is saved.
void frmEmail::DeleteRecipient() { MivoCommon::DeleteFlexRow(*m_flexPerson, m_flexPerson->Row()); }

void frmEmail::ShowRecipient()
{
    const int row = m_flexPerson->Row();
    // Row 0 is the header, and a grid without recipients has Rows() equal to 1, so rows 0 and 1
    // both end here.
    if (row < 1 || row >= m_flexPerson->Rows() || m_flexPerson->TextMatrix(row, 1).isEmpty()) return;
    QWidget *person = SharedForm(QStringLiteral("frmPerson"));
    // The person card is a shared form. If it is already on the form stack, loading another person
    // into it would disturb the card in use there.
    if (!person || FormStack::PositionOf(person) > 0) return;
    // The key and the action are set before the form is shown, so that it opens on this person.
    person->setProperty("ID", m_flexPerson->TextMatrix(row, 1));
    person->setProperty("Action", 4);
    // Coming back from the person card must not be taken for an answer of the chooser.
    m_pendingReturn = 0;
    ShowMivoForm(person, this, false);
}

} // namespace MivoUsers
