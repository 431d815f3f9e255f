/*
 * Lets a user create, change or view a delivery and the purchase invoices linked to it. The grid
 * is the working copy: adding and deleting touch only its rows, and nothing is stored until OnOK
 * runs DoAction, which passes the grid's links and the snapshot taken at load to SaveDelivery.
 * Invoices are picked in a second form whose answer comes back through a shared return array, read
 * in SecondryFormReturn; m_pending tells whether such an answer is expected. m_action steers the
 * form: 1 starts a new delivery, 2 edits and 4 only views.
 */
#include "invoices/frmDelivery.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/PaneLayout.h"
#include "shell/SaveNotice.h"
#include "ui/DateBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoInvoices {

using namespace MivoForms;

namespace {
// Value of m_pending while the invoice list is open for a pick; 0 means no answer is awaited.
enum { PendingPicker = 27 };
// The order matches the SELECT in LoadRecordset. ColLinkID stays empty for an invoice added since
// loading, and that is how OpenInvoice tells it from a saved link.
enum { ColNumber, ColInvoiceID, ColLinkID, ColViewDate, ColInvoiceDate, ColShownDate };
} // namespace

frmDelivery::frmDelivery(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmDelivery"));
    resize(TwipsToPixels(7800), TwipsToPixels(6600));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 7200, 5900);
    QGridLayout *grid = PaneRows(pane);
    grid->setRowStretch(0, 0);
    grid->setColumnStretch(1, 0);
    auto *lblNumber = new QLabel(tr("Number"), pane);
    lblNumber->setObjectName(QStringLiteral("lblNumber"));
    lblNumber->setProperty("Tag", QStringLiteral("DeliveryNumber"));
    grid->addWidget(lblNumber, 0, 0);
    m_txtNumber = TaggedTextBox(pane, "txtNumber", QStringLiteral("DeliveryNumberText"));
    m_txtNumber->setMinimumWidth(TwipsToPixels(3015));
    grid->addWidget(m_txtNumber, 0, 1);
    auto *lblDeliveryDate = new QLabel(tr("Delivery date"), pane);
    lblDeliveryDate->setObjectName(QStringLiteral("lblDeliveryDate"));
    lblDeliveryDate->setProperty("Tag", QStringLiteral("DeliveryDate"));
    grid->addWidget(lblDeliveryDate, 1, 0);
    m_dtpDeliveryDate = new Platform::DateBox(pane);
    m_dtpDeliveryDate->setObjectName(QStringLiteral("dtpDeliveryDate"));
    m_dtpDeliveryDate->setCalendarPopup(true);
    m_dtpDeliveryDate->setMinimumWidth(TwipsToPixels(1815));
    grid->addWidget(m_dtpDeliveryDate, 1, 1, Qt::AlignLeft);
    m_fraInvoices = new QGroupBox(tr("Invoices"), pane);
    m_fraInvoices->setObjectName(QStringLiteral("fraInvoices"));
    m_fraInvoices->setProperty("Tag", QStringLiteral("DeliveryInvoices"));
    grid->addWidget(m_fraInvoices, 2, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    auto *invoices = new QGridLayout(m_fraInvoices);
    m_flexInvoice = new Platform::FlexGrid(m_fraInvoices);
    m_flexInvoice->setObjectName(QStringLiteral("flexInvoice"));
    m_flexInvoice->SetCols(6);
    m_flexInvoice->SetRows(1);
    m_flexInvoice->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    invoices->addWidget(m_flexInvoice, 0, 0, 1, 3);
    invoices->setRowStretch(0, 1);
    invoices->setColumnStretch(0, 1);
    m_cmdAddNewInvoice =
        TaggedButton(m_fraInvoices, "cmdAddNewInvoice", tr("Add New"), QStringLiteral("DeliveryInvoicesAddNew"));
    invoices->addWidget(m_cmdAddNewInvoice, 1, 1);
    m_cmdDeleteInvoice =
        TaggedButton(m_fraInvoices, "cmdDeleteInvoice", tr("Delete"), QStringLiteral("DeliveryInvoicesDelete"));
    invoices->addWidget(m_cmdDeleteInvoice, 1, 2);

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    connect(m_cmdAddNewInvoice, &QPushButton::clicked, this, [this] { AddInvoice(); });
    connect(m_cmdDeleteInvoice, &QPushButton::clicked, this, [this] { DeleteInvoice(); });
    connect(m_flexInvoice, &Platform::FlexGrid::DblClick, this, [this] { OpenInvoice(); });
    connect(m_flexInvoice, &Platform::FlexGrid::SelChange, this,
            [this] { MivoCommon::SelectFlexRow(*m_flexInvoice, 4); });
}

// Empties the grid to its header row before InitAction, which takes the snapshot from the grid: a
// new delivery must start with an empty one.
void frmDelivery::LoadForm()
{
    m_pending = 0;
    m_flexInvoice->SetRows(1);
    // Columns 1 to 4 hold keys and raw dates for the code only, so they get no width.
    for (int c = ColInvoiceID; c <= ColInvoiceDate; ++c) m_flexInvoice->SetColWidth(c, 0);
    m_flexInvoice->SetColWidth(ColShownDate, 2200);
    InitAction();
    SetFormLanguage();
}

bool frmDelivery::SetFormLanguage()
{
    m_caption->setCaption(QStringLiteral("Delivery"));
    m_flexInvoice->SetTag(QStringLiteral("List 0###0 Number 0###5 InvoiceDate"));
    return TranslateChildForm(this, m_caption, true);
}

// Date, number and snapshot are reset first, so nothing of an earlier record survives in them when
// loading is skipped or fails. Actions 2 and 4 read the record, and only 4 locks the fields and
// hides OK.
void frmDelivery::InitAction()
{
    m_dtpDeliveryDate->setDate(MivoDataBase::GetServerDate(true).date());
    m_txtNumber->clear();
    m_snapshot.clear();
    if (m_action < 1 || m_action > 4) return;
    if (m_action == 2 || m_action == 4) LoadRecordset();
    LockForm(m_action == 4);
    // Must follow LoadRecordset: the snapshot is the list of links as loaded, which SaveDelivery
    // later gets beside the current list.
    if (m_action != 4) m_snapshot = GridLinks();
    m_caption->setOKvisible(m_action != 4);
}

void frmDelivery::LockForm(bool locked)
{
    m_dtpDeliveryDate->setEnabled(!locked);
    m_txtNumber->setReadOnly(locked);
    m_cmdAddNewInvoice->setEnabled(!locked);
    m_cmdDeleteInvoice->setEnabled(!locked);
}

// Reads the head first and then the linked invoices, both with ViewAtDate. False means that the
// head could not be read or something threw; an empty m_id counts as success and leaves the grid
// alone.
bool frmDelivery::LoadRecordset()
{
    if (m_id.isEmpty()) return true;
    try {
        Db::Recordset rs;
        if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {QStringLiteral("Delivery")},
                                        QStringLiteral("SELECT DeliveryDate, Number FROM Delivery WHERE ObjectID = ")
                                            + MivoDataBase::IDToSQL(m_id),
                                        MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)
            || !rs.isOpen() || rs.eof())
            return false;
        // If the field does not convert to a valid date, the first ten characters of its text are
        // parsed, so "2024-03-05 00:00:00" is cut to "2024-03-05".
        m_dtpDeliveryDate->setDate(
            rs.value(0).toDateTime().date().isValid()
                ? rs.value(0).toDateTime().date()
                : QDate::fromString(rs.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd")));
        m_txtNumber->setText(MivoDataBase::GetFieldValue(rs.field(1), QString()));
        m_flexInvoice->SetRows(1);
        MivoDataBase::LoadDBFlex(*m_flexInvoice, MivoDataBase::MainIndex,
                                 {QStringLiteral("DeliveryInvoice"), QStringLiteral("Invoice")},
                                 QStringLiteral("SELECT Invoice.Number, Invoice.ObjectID, DeliveryInvoice.ObjectID,"
                                                " Invoice.StoreDate, Invoice.InvoiceDate, '' AS InvoiceDateText"
                                                " FROM DeliveryInvoice INNER JOIN Invoice"
                                                " ON Invoice.ObjectID = DeliveryInvoice.InvoiceID"
                                                " WHERE DeliveryInvoice.DeliveryID = ")
                                     + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY Invoice.Number"),
                                 MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, 0, QString());
        MivoCommon::FormatFlexDateColumn(*m_flexInvoice, ColInvoiceDate, ColShownDate, true, 0);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("1"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Row 0 is the header, so links start at row 1. An invoice added in this session gives a pair with
// an empty link ID.
std::vector<DeliveryLink> frmDelivery::GridLinks() const
{
    std::vector<DeliveryLink> links;
    for (int r = 1; r < m_flexInvoice->Rows(); ++r)
        links.push_back({m_flexInvoice->TextMatrix(r, ColInvoiceID), m_flexInvoice->TextMatrix(r, ColLinkID)});
    return links;
}

// Clearing the return array first means that a picker closed without a choice leaves no old answer
// for SecondryFormReturn to take. m_pending is set only if the picker was shown.
void frmDelivery::AddInvoice()
{
    MivoCommon::ClearReturnArray();
    QWidget *picker = NewForm(QStringLiteral("frmInvoices"));
    if (!picker) return;
    picker->setProperty("OutgoingInvoise", false);
    picker->setProperty("Action", 4);
    if (ShowMivoForm(picker, this, false)) m_pending = PendingPicker;
}

// Takes the picked invoices into the grid. m_pending is read and cleared at the start, so neither
// an early return nor an exception leaves the mark set for the next form that closes.
bool frmDelivery::SecondryFormReturn()
{
    const int pending = m_pending;
    m_pending = 0;
    try {
        if (pending != PendingPicker || !HasReturnRows()) return true;
        const MivoCommon::TextArray answer = MivoCommon::ReturnArray();
        // The second dimension of the answer runs over the rows; columns 1, 2 and 3 are read as
        // key, number and date.
        for (int r = 1; r <= answer.UBound(2); ++r) {
            const QString id = answer.value(1, r);
            bool known = false;
            // The grid is searched again for each answer row, so a repeat within one answer is
            // caught too: with invoice 7 in the grid, the answer 7, 9, 9 adds 9 once and shows the
            // message twice.
            for (int g = 1; g < m_flexInvoice->Rows(); ++g)
                known = known || m_flexInvoice->TextMatrix(g, ColInvoiceID) == id;
            if (known) {
                MivoCommon::ShowMessage(QStringLiteral("ExistingInvoice"), Platform::vbExclamation);
                continue;
            }
            m_flexInvoice->AddItem(QString());
            const int row = m_flexInvoice->Rows() - 1;
            m_flexInvoice->SetTextMatrix(row, ColNumber, answer.value(2, r));
            m_flexInvoice->SetTextMatrix(row, ColInvoiceID, id);
            m_flexInvoice->SetTextMatrix(row, ColViewDate, answer.value(3, r));
            m_flexInvoice->SetTextMatrix(row, ColShownDate, answer.value(3, r));
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

// Removes the row from the grid only; a saved link stays stored until OK. The bounds keep the
// header, row 0, from being deleted.
void frmDelivery::DeleteInvoice()
{
    if (m_flexInvoice->Row() > 0 && m_flexInvoice->Row() < m_flexInvoice->Rows())
        MivoCommon::DeleteFlexRow(*m_flexInvoice, m_flexInvoice->Row());
}

// Shows the invoice in view mode. The view date is shared by the database reads, so it is changed
// just for the ShowMivoForm call and then put back; otherwise later reads of this form would use
// the invoice's date.
void frmDelivery::OpenInvoice()
{
    const int row = m_flexInvoice->Row();
    if (row < 1 || row >= m_flexInvoice->Rows() || m_flexInvoice->TextMatrix(row, ColInvoiceID).isEmpty()) return;
    QWidget *form = NewForm(QStringLiteral("frmInvoice"));
    if (!form) return;
    // A saved link shows the invoice as it was stored; an invoice added since
    // the form was loaded is shown as it stands now (its date column holds
    // only its invoice day, before which the invoice was not yet stored).
    const QDateTime kept = MivoDataBase::GetViewDate();
    QDateTime at = MivoCommon::EmptyDate();
    if (!m_flexInvoice->TextMatrix(row, ColLinkID).isEmpty()) {
        // Cutting to 19 characters drops fractions of a second, which the format would not match:
        // "2024-03-05 10:20:30.125" is read as 10:20:30. Text that still fails leaves the empty
        // date in force.
        const QDateTime stored = QDateTime::fromString(m_flexInvoice->TextMatrix(row, ColViewDate).left(19),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (stored.isValid()) at = stored;
    }
    MivoDataBase::SetViewDate(at);
    form->setProperty("OutgoingInvoise", false);
    form->setProperty("ID", m_flexInvoice->TextMatrix(row, ColInvoiceID));
    form->setProperty("Action", 4);
    // The viewed invoice must not be taken for a picker when it closes.
    m_pending = 0;
    ShowMivoForm(form, this, false);
    MivoDataBase::SetViewDate(kept);
}

// Works on a copy of the ID, so m_id changes only once SaveDelivery has succeeded. Only a new
// delivery is announced through SetAddedID.
bool frmDelivery::DoAction()
{
    if (m_action == 4) return true;
    QString id = m_id;
    if (!SaveDelivery(m_action, id, m_dtpDeliveryDate->date(), m_txtNumber->text(), GridLinks(), m_snapshot))
        return false;
    m_id = id;
    if (m_action == 1) SetAddedID(id);
    return true;
}

// An empty number or a failed save leaves the form open with its entries. The saved message gets
// the trimmed number and the count of links, for example D-12 and 3.
void frmDelivery::OnOK()
{
    if (m_action != 1 && m_action != 2) return;
    if (m_txtNumber->text().isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("EnterDeliveryNumber"), Platform::vbExclamation);
        return;
    }
    if (!DoAction()) return;
    if (m_action == 1 || m_action == 2)
        MivoForms::TellSaved(QStringLiteral("DeliverySaved"),
                             {m_txtNumber->text().trimmed(), QString::number(GridLinks().size())});
    close();
}

} // namespace MivoInvoices
