/*
 * Lists blocked rejected material that still has a rest, lets the user edit each row in a dialog
 * and books the rows together. The query fills a grid of 16 columns, opening a row copies its
 * cells into a RejectedRow for the dialog, and the dialog's hand-back writes the entries into the
 * same cells. Up to then the changes live in the grid alone; Choose passes the rows on to be
 * booked. The column numbers tie these steps together, so a column moved in the query must be
 * moved in each of them. A second dialog, derived from the first, shows a row without OK.
 */
#include "nonconforming/RejectedStoreForms.h"

#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "fillers/GridLoaders.h"
#include "nonconforming/NonconformingMoves.h"
#include "nonconforming/frmNonconformingRow.h"
#include "platform/DbConnection.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MivoNonconforming {

using namespace MivoForms;

namespace {

constexpr int RejectedTypes = 7; // the code list of rejection reasons
constexpr int Persons = 7;       // the form-type code of persons

// The delivery date as the user reads it, with its time unless midnight.
QString ShownDate(const QString &stored)
{
    // The whole text is tried first, so that a time is kept. If that fails, the first ten
    // characters are read as an ISO day at midnight; a text that is no date either way gives an
    // empty string.
    QDateTime date = Db::dbTextToDateTime(stored.trimmed());
    if (!date.isValid()) date = QDateTime(QDate::fromString(stored.trimmed().left(10), Qt::ISODate), QTime(0, 0));
    return date.isValid() ? MivoCommon::FormatDateTimeText(date) : QString();
}

} // namespace

// The number before each key is a column of the query: 0 the product number, 10 its name, 11 and
// 12 the texts filled in after loading, 13 to 15 the quantities. The two must be changed together.
QString RejectedGridTag()
{
    return QStringLiteral("List 0###0 FullProductNumber 0###10 FullProductName 0###11 DeliveryDate 0###12 Type 0###13 "
                          "TotalQuantity 0###14 RestQuantity 0###15 Quantity");
}

// Reads one grid row by fixed column numbers. The caller makes sure that r is a listed row and not
// the header, row 0.
RejectedRow RejectedRowOf(const Platform::FlexGrid &grid, int r)
{
    auto cell = [&grid, r](int c) { return grid.TextMatrix(r, c); };
    RejectedRow row;
    // Two blanks join number and name, as in "P-1  Pump". The person is joined in the same way, so
    // a row without one gives two blanks and not an empty text.
    row.productFullName = cell(0) + QStringLiteral("  ") + cell(10);
    row.personName = cell(7) + QStringLiteral("  ") + cell(8);
    row.personFirstName = cell(7);
    row.personLastName = cell(8);
    row.personId = cell(3);
    row.remark = cell(6);
    // A cell that is no whole number becomes -1, which ShowRow takes as no reason to select.
    row.rejectedType = MivoCommon::ProgramWholeNumber(cell(5), -1);
    row.totalQuantity = cell(13);
    row.restQuantity = cell(14);
    row.quantity = cell(15);
    // The stored date of column 9, not the shown text of column 11, because ShownDate reads the
    // stored form.
    row.deliveryDate = cell(9);
    return row;
}

frmRejectedMaterialStoreRow::frmRejectedMaterialStoreRow(QWidget *parent)
    : frmRejectedMaterialStoreRow("frmRejectedMaterialStoreRow", QStringLiteral("RejectedMaterialStoreRow"), true,
                                  parent)
{
}

// Builds the dialog for both uses. The key prefix gives each form its own tags, and personList
// decides whether the person can be chosen or is just shown.
frmRejectedMaterialStoreRow::frmRejectedMaterialStoreRow(const char *objectName, const QString &keyPrefix,
                                                         bool personList, QWidget *parent)
    : RowEditorOf(objectName, QStringLiteral("RejectedMaterial"), QStringLiteral("RejectedMaterial"), 5700, 5400,
                  parent)
{
    QWidget *body = Body();
    m_txtName = AddTextRow("lblName", tr("Product"), QStringLiteral("Product"), "txtName",
                           keyPrefix + QStringLiteral("NameText"), 3495);
    m_cboReason = new QComboBox(body);
    m_cboReason->setObjectName(QStringLiteral("cboReason"));
    // The tag names the code list from which the box takes its reasons; no entries are added here,
    // so other methods check the count before they select one.
    MivoCommon::SetComboTypeTag(m_cboReason, RejectedTypes);
    AddRow(RowLabel("lblReason", tr("Reason"), QStringLiteral("Reason")), {m_cboReason});
    m_txtPerson = TaggedTextBox(body, "txtPerson", keyPrefix + QStringLiteral("NameText"));
    QLabel *person = RowLabel("lblPerson", tr("Person"), QStringLiteral("Person"));
    if (personList) {
        QPushButton *choose =
            TaggedButton(body, "cmdChoosePerson", QStringLiteral("=>"), keyPrefix + QStringLiteral("NameChoose"));
        choose->setFixedWidth(TwipsToPixels(450));
        // Remembers that persons are being chosen, but just when the chooser did open.
        // SecondryFormReturn relies on this to know what the returned array holds.
        connect(choose, &QPushButton::clicked, this, [this] {
            m_pendingChooser =
                OpenCommonChooser(this, Persons, true, true, 0, QString(), QStringLiteral("0")) != 0 ? Persons : 0;
        });
        AddRow(person, {Line({m_txtPerson, choose}, m_txtPerson)});
    } else {
        AddRow(person, {m_txtPerson});
    }
    m_txtDeliveryDate =
        AddTextRow("lblDeliveryDate", tr("Date"), QStringLiteral("DeliveryDate"), "txtDeliveryDate", QString(), 3495);
    m_txtTotalQuantity = AddTextRow("lblTotalQuantity", tr("Total Quantity"), QStringLiteral("TotalQuantity"),
                                    "txtTotalQuantity", QString(), 3495);
    m_txtRestQuantity = AddTextRow("lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity"),
                                   "txtRestQuantity", QString(), 3495);
    m_txtQuantity = AddTextRow("lblQuantity", tr("Quantity"), QStringLiteral("Quantity"), "txtQuantity",
                               keyPrefix + QStringLiteral("QuantityText"), 3495);
    m_txtQuantity->setAlignment(Qt::AlignRight);
    auto *frame = new QGroupBox(tr("Remark"), body);
    frame->setObjectName(QStringLiteral("fraRemark"));
    frame->setProperty("Tag", QStringLiteral("Remark"));
    m_txtRemark = new QPlainTextEdit(frame);
    m_txtRemark->setObjectName(QStringLiteral("txtRemark"));
    m_txtRemark->setProperty("Tag", QStringLiteral("PropertyDescriptionText"));
    (new QVBoxLayout(frame))->addWidget(m_txtRemark);
    AddBelow(frame);
    // The quantity is read as typed when left and at OK or Enter: refused
    // with its own message, the focus kept in it (an empty box is told at OK).
    KeepNumberBox(m_txtQuantity, NumberBox::Decimal, [this]() -> RowMessages {
        // Both boxes are read at the moment of the check, so the typed quantity is compared with
        // the rest of the row then shown.
        return QuantityBoxMessages(m_txtQuantity->text(), m_txtRestQuantity->text());
    });
}

// Empties the boxes and also the row kept behind them; without that, the person's key of the
// former row would pass into the next.
void frmRejectedMaterialStoreRow::ClearRow()
{
    for (QLineEdit *b :
         {m_txtName, m_txtPerson, m_txtDeliveryDate, m_txtTotalQuantity, m_txtRestQuantity, m_txtQuantity})
        b->clear();
    m_txtRemark->clear();
    if (m_cboReason->count() > 0) m_cboReason->setCurrentIndex(0);
    m_row = RejectedRow();
    m_pendingChooser = 0;
}

void frmRejectedMaterialStoreRow::SetUpRow()
{
    RowEditor::SetUpRow();
    // Actions 3 and 4 lock the remark. The five boxes below are read-only under every action,
    // since their values come from the stored row or from the person chooser.
    const bool locked = m_action == 3 || m_action == 4;
    for (QLineEdit *b : {m_txtName, m_txtPerson, m_txtDeliveryDate, m_txtTotalQuantity, m_txtRestQuantity}) {
        b->setReadOnly(true);
        b->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    }
    m_txtRemark->setReadOnly(locked);
    // A new row starts with the company as the reason.
    if (m_action == 1 && m_cboReason->count() > 1) m_cboReason->setCurrentIndex(1);
}

void frmRejectedMaterialStoreRow::ShowRow(const RejectedRow &row)
{
    // The whole row is kept because some of its fields, such as the person's key, have no box;
    // GetRow starts from this copy.
    m_row = row;
    m_txtName->setText(row.productFullName);
    m_txtPerson->setText(row.personName);
    m_txtDeliveryDate->setText(ShownDate(row.deliveryDate));
    m_txtTotalQuantity->setText(row.totalQuantity);
    m_txtRestQuantity->setText(row.restQuantity);
    m_txtQuantity->setText(ShownQuantity(row.quantity));
    m_txtRemark->setPlainText(row.remark);
    // With -1 nothing is selected and the box keeps the entry it had.
    if (row.rejectedType >= 0) MivoCommon::SelectComboByID(m_cboReason, row.rejectedType, false, QString());
}

// Takes the kept row and replaces what the user can edit. The person's key and names are already
// up to date in it, because the chooser's return writes them there.
RejectedRow frmRejectedMaterialStoreRow::GetRow() const
{
    RejectedRow row = m_row;
    row.personName = m_txtPerson->text();
    // The typed quantity read once; what leaves is its canonical text.
    TypedQuantityChecks(m_txtQuantity->text(), row.restQuantity, row.quantity);
    row.remark = m_txtRemark->toPlainText();
    row.rejectedType = MivoCommon::GetComboValue(m_cboReason).toInt();
    // The caption goes along with the code because the grid keeps both, the code in column 5 and
    // the text in column 12. With nothing selected it is empty.
    row.reasonCaption = m_cboReason->currentIndex() >= 0 ? m_cboReason->currentText() : QString();
    return row;
}

bool frmRejectedMaterialStoreRow::SecondryFormReturn()
{
    const MivoCommon::TextArray &chosen = MivoCommon::ReturnArray();
    // The array is read by column and then row, from row 1. Upper bounds of 0 mean that nothing
    // was chosen, and the former person stays.
    if (m_pendingChooser == Persons && chosen.UBound(1) > 0 && chosen.UBound(2) > 0) {
        m_row.personId = chosen.value(1, 1);
        m_row.personFirstName = chosen.value(2, 1);
        m_row.personLastName = chosen.value(4, 1);
        m_txtPerson->setText(m_row.personFirstName + QStringLiteral("   ") + m_row.personLastName);
    }
    // Reset whether or not a person was taken, so that a later return is not read as a person by
    // mistake.
    m_pendingChooser = 0;
    return true;
}

// Checks person and quantity through the shared rules, then ties each message to a control: a
// missing person to the chooser button, any other message to the quantity box.
RowMessages frmRejectedMaterialStoreRow::CheckRow(const RejectedRow &row) const
{
    RowMessages messages = FromKeys(RejectedChecks(row.personId, row.quantity, row.restQuantity));
    for (RowMessage &m : messages)
        m.field =
            m.key == QLatin1String("EnterPerson") ? QStringLiteral("cmdChoosePerson") : QStringLiteral("txtQuantity");
    return messages;
}

// One row of cells in fixed order: an empty first cell, the person's key and names in 1 to 3, the
// reason's code and caption in 4 and 5, then the remark and the quantity.
QList<QStringList> frmRejectedMaterialStoreRow::ReturnCells(const RejectedRow &row) const
{
    return {{QString(), row.personId, row.personFirstName, row.personLastName, QString::number(row.rejectedType),
             row.reasonCaption, row.remark, row.quantity}};
}

frmRejectedMaterialReportRow::frmRejectedMaterialReportRow(QWidget *parent)
    : frmRejectedMaterialStoreRow("frmRejectedMaterialReportRow", QStringLiteral("RejectedMaterialReportRow"), false,
                                  parent)
{
}

// The common set-up runs first, so hiding OK has the last word.
void frmRejectedMaterialReportRow::SetUpRow()
{
    frmRejectedMaterialStoreRow::SetUpRow();
    // A view: nothing it shows is saved or handed back.
    CaptionBar()->setOKvisible(false);
}

frmRejectedMaterialStore::frmRejectedMaterialStore(QWidget *parent)
    : NonconformingList({.formName = QStringLiteral("frmRejectedMaterialStore"),
                         .gridName = QStringLiteral("flexRejectedMaterialStore"),
                         .gridColumns = 16,
                         .widthTwips = 7965,
                         .heightTwips = 6705,
                         .searchTitle = false,
                         .localDates = false,
                         .keepSelection = false,
                         .chooser = false},
                        9, parent)
{
    // Action 2 is the change; it is the one action for which OpenRow takes entries back from the
    // dialog.
    AddRowButton("cmdChange", tr("Change"), QStringLiteral("Change"), [this] { OpenRow(2); });
    // The delivery day in the desktop's format (11) sorts by the stored one (9).
    m_grid->SetSortColumn(11, 9);
}

void frmRejectedMaterialStore::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("RejectedMaterials"));
    m_grid->SetTag(RejectedGridTag());
}

// The order of the columns is the numbering used throughout this form. The two empty texts keep
// places 11 and 12 free for Loaded. Quantity starts as the rest: with a total of 10 and a rest of
// 4 it offers 4, so an unedited row books its whole rest. Rows with no rest left are not listed.
ListQuery frmRejectedMaterialStore::Query() const
{
    // Rows without a person are listed; a row whose product is missing is not.
    return MakeListQuery(
        QStringLiteral(
            "SELECT Product.Number AS ProductNumber, BlockedRejectedStore.ObjectID AS BlockedRejectedStoreID, "
            "Product.ObjectID AS ProductID, Person.ObjectID AS PersonID, BlockedRejectedStore.DepotID, "
            "BlockedRejectedStore.RejectedType, BlockedRejectedStore.Remark, Person.FirstName, Person.LastName, "
            "BlockedRejectedStore.DeliveryDate, Product.Name AS ProductName, '' AS DeliveryDateText, '' AS "
            "RejectedTypeText, BlockedRejectedStore.TotalQuantity, BlockedRejectedStore.RestQuantity, "
            "BlockedRejectedStore.RestQuantity AS Quantity FROM (BlockedRejectedStore LEFT JOIN Person ON "
            "Person.ObjectID = BlockedRejectedStore.PersonID) INNER JOIN Product ON Product.ObjectID = "
            "BlockedRejectedStore.ProductID"),
        ListConditions().add(QStringLiteral("BlockedRejectedStore.RestQuantity > 0")),
        QStringLiteral(" ORDER BY BlockedRejectedStore.ObjectID"),
        {QStringLiteral("BlockedRejectedStore"), QStringLiteral("Product"), QStringLiteral("Person")});
}

// Fills the two places the query left empty: the reason's caption in 12 from the code in 5, and
// the delivery date in 11 from the stored one in 9. It needs the rows in the grid, so it runs
// after they are loaded.
void frmRejectedMaterialStore::Loaded()
{
    MivoDataBase::SetFlexColumnConstants(*m_grid, QStringLiteral("RejectedType"), 5, 12, true);
    MivoCommon::FormatFlexDateColumn(*m_grid, 9, 11, true, -1);
}

bool frmRejectedMaterialStore::OpenRow(int action)
{
    // One row is the header alone, so there is nothing to open.
    if (m_grid->Rows() < 2) return false;
    // Without a current row, or with the header as current, the first listed row is taken.
    const int r = m_grid->Row() < 1 ? 1 : m_grid->Row();
    auto *editor = qobject_cast<frmRejectedMaterialStoreRow *>(NewForm(QStringLiteral("frmRejectedMaterialStoreRow")));
    if (!editor) return false;
    editor->setProperty("Action", action);
    editor->SetRow(RejectedRowOf(*m_grid, r));
    // The entries are taken back for a change alone; under other actions the dialog can alter
    // nothing in the grid.
    if (action == 2)
        editor->SetHandBack([this, r](const RejectedRow &entries) {
            // The row number was fixed when the dialog opened. If the list has since become too
            // short for it, the entries are dropped.
            if (r >= m_grid->Rows()) return;
            // Code and caption of the reason, and key and names of the person, are written
            // together, so that a row opened again shows what was entered.
            m_grid->SetTextMatrix(r, 3, entries.personId);
            m_grid->SetTextMatrix(r, 7, entries.personFirstName);
            m_grid->SetTextMatrix(r, 8, entries.personLastName);
            m_grid->SetTextMatrix(r, 5, QString::number(entries.rejectedType));
            m_grid->SetTextMatrix(r, 12, entries.reasonCaption);
            m_grid->SetTextMatrix(r, 6, entries.remark);
            m_grid->SetTextMatrix(r, 15, ShownQuantity(entries.quantity));
        });
    return ShowAbove(editor);
}

// Under action 4 the form is a view and just closes. Otherwise each listed row is booked, edited
// or not, with the quantity its cell shows.
void frmRejectedMaterialStore::Choose()
{
    if (m_action == 4) {
        close();
        return;
    }
    std::vector<RejectedBooking> rows;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        auto cell = [this, r](int c) { return m_grid->TextMatrix(r, c); };
        // The cell shows the quantity; the save is handed its canonical text.
        Currency quantity;
        // A quantity that reads as a number is passed in canonical form, whatever format the cell
        // shows; a text that does not is passed unchanged, to be judged by the booking.
        const QString given =
            MivoCommon::NumericCurrency(cell(15).trimmed(), quantity) ? quantity.toString() : cell(15);
        // The fields in order: blocked row, product, person, depot, reason code, remark, stored
        // delivery date and quantity. The shown texts of 11 and 12 are left out.
        rows.push_back({cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(9), given});
    }
    MoveAnswer answer;
    // Closes after a booking or when the answer says there was nothing to book. Otherwise the form
    // stays open with the entries still in the grid, so they can be corrected.
    if (BookRejectedRows(rows, &answer) || answer.nothing) close();
}

} // namespace MivoNonconforming
