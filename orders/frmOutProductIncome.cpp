/*
 * Edits one line of a finished product coming into the store: the product, the lot it is taken
 * from and its serial number. The keys and lot details that no box shows are held in m_line;
 * GetRow copies it and lays the texts of the quantity and serial boxes over the copy. The product
 * has to be chosen before the lot, because the lot finder is given the product's key, and choosing
 * another product drops the lot. Both choosers answer through the shared return array, and
 * m_pending tells SecondryFormReturn which of them to read.
 */
#include "orders/frmOutProductIncome.h"

#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Values.h"
#include "orders/OrderData.h"
#include "platform/MessagePresenter.h"
#include "reference/CardChoosers.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/TextLimit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace MivoOrders {

using namespace MivoForms;

namespace {

// Tells the lot finder's answer from the product chooser's, whose columns mean other things.
constexpr qint32 LotFinderPending = 44;
const QString Three = QStringLiteral("   ");

} // namespace

frmOutProductIncome::frmOutProductIncome(QWidget *parent)
    : RowEditorOf("frmOutProductIncome", QStringLiteral("OutProductIncome"), QStringLiteral("ProductInTheStore"), 6300,
                  2400, parent)
{
    QWidget *body = Body();
    m_txtProduct = MivoReference::ChosenBox(body, "txtProduct");
    // The tag here only names the box. The product's key is in m_line.productId, unlike in the
    // order row dialog, which keeps it in the tag.
    m_txtProduct->setProperty("Tag", QStringLiteral("OutProductText"));
    m_txtProduct->setMinimumWidth(TwipsToPixels(3500));
    m_cmdChooseProduct = MivoReference::ChooseButton(body, "cmdChooseProduct", QStringLiteral("OutProductChoose"));
    AddRow(RowLabel("lblProduct", tr("Product"), QStringLiteral("Product")),
           {Line({m_txtProduct, m_cmdChooseProduct}, m_txtProduct)});

    // Built as a chosen box because the quantity comes with the lot and is not typed.
    m_txtQuantity = MivoReference::ChosenBox(body, "txtQuantity");
    m_txtQuantity->setProperty("Tag", QStringLiteral("OutProductQuantity"));
    m_txtQuantity->setAlignment(Qt::AlignRight);
    m_txtQuantity->setMinimumWidth(TwipsToPixels(1500));
    m_cmdLotNumber = TaggedButton(body, "cmdLotNumber", tr("Lot"), QStringLiteral("Lot"));
    AddRow(RowLabel("lblQuantity", tr("Quantity"), QStringLiteral("Quantity")),
           {Line({m_txtQuantity, m_cmdLotNumber})});

    m_txtSerialNumber = TaggedTextBox(body, "txtSerialNumber", QStringLiteral("OutProductSerialNumber"));
    m_txtSerialNumber->setMinimumWidth(TwipsToPixels(3500));
    // Said before OK: every line needs its serial number.
    m_lblSerialRequired = new QLabel(tr("Required for every finished product"), body);
    m_lblSerialRequired->setObjectName(QStringLiteral("lblSerialNumberRequired"));
    m_lblSerialRequired->setProperty("Tag", QStringLiteral("SerialNumberRequired"));
    AddRow(RowLabel("lblSerialNumber", tr("Serial number"), QStringLiteral("SerialNumber")),
           {Line({m_txtSerialNumber, m_lblSerialRequired})});

    connect(m_cmdChooseProduct, &QPushButton::clicked, this, [this] { ChooseProduct(); });
    connect(m_cmdLotNumber, &QPushButton::clicked, this, [this] { ChooseLot(); });
}

QString frmOutProductIncome::ProductName() const { return m_txtProduct->text(); }

void frmOutProductIncome::SetProductName(const QString &text)
{
    // The form is loaded first, so that its own set-up does not come after the text and undo it.
    // Only the box changes: m_line keeps its product, and that is what CheckRow looks at.
    EnsureLoaded();
    m_txtProduct->setText(text);
}

QString frmOutProductIncome::SerialNumber() const { return m_txtSerialNumber->text(); }

void frmOutProductIncome::SetSerialNumber(const QString &text)
{
    EnsureLoaded();
    m_txtSerialNumber->setText(text);
}

QString frmOutProductIncome::Quantity() const { return m_txtQuantity->text(); }

void frmOutProductIncome::SetQuantity(const QString &text)
{
    // Loaded first here too. GetRow reads the quantity from this box, so the text set here is the
    // one the line carries.
    EnsureLoaded();
    m_txtQuantity->setText(text);
}

void frmOutProductIncome::ClearLot()
{
    m_line.lotId.clear();
    m_line.barcodeId.clear();
    m_line.lotNumber.clear();
    m_line.barcode.clear();
    // The customer order row belongs to the lot, as the finder returns both together, and so it
    // goes with it.
    m_line.customerOrderRowId.clear();
    // With no lot there is nothing to book. CheckRow judges the quantity only once a lot is
    // chosen, so this 0 brings no message of its own.
    m_txtQuantity->setText(QStringLiteral("0"));
}

void frmOutProductIncome::ClearRow()
{
    // A fresh line drops the product and all keys together. The boxes are cleared one by one, the
    // quantity by ClearLot, which leaves it at 0.
    m_line = FinishedLine();
    m_txtProduct->clear();
    m_txtSerialNumber->clear();
    ClearLot();
}

void frmOutProductIncome::SetUpRow()
{
    m_pending = 0;
    // The base goes first, so that its own settings do not override the locking below.
    RowEditorOf::SetUpRow();
    // Filled by the choosers only.
    m_txtProduct->setReadOnly(true);
    m_txtQuantity->setReadOnly(true);
    Platform::LimitCharacters(m_txtSerialNumber, 100);
    const bool adding = m_action == 1;
    // Only a line being added (Action 1) can be changed. Under another action the serial number is
    // read-only, both buttons are off and the reminder is hidden.
    m_txtSerialNumber->setReadOnly(!adding);
    m_cmdChooseProduct->setEnabled(adding);
    m_cmdLotNumber->setEnabled(adding);
    m_lblSerialRequired->setVisible(adding);
}

void frmOutProductIncome::ShowRow(const FinishedLine &row)
{
    // Has to come before the row is taken over, because ClearRow empties m_line.
    ClearRow();
    m_line = row;
    // An empty product key leaves the box empty instead of showing the three separating blanks.
    m_txtProduct->setText(row.productId.isEmpty() ? QString() : row.productNumber + Three + row.productName);
    m_txtQuantity->setText(row.quantity);
    m_txtSerialNumber->setText(row.serialNumber);
}

FinishedLine frmOutProductIncome::GetRow() const
{
    // Works on a copy, so asking for the row changes nothing in the dialog. The keys come from
    // m_line and the two texts from the boxes, as m_line is not updated while the person types.
    FinishedLine line = m_line;
    // Set here whatever m_line held, since a line of this dialog is a finished product in every
    // case.
    line.materialType = QString::number(ProductType);
    line.quantity = m_txtQuantity->text();
    line.serialNumber = m_txtSerialNumber->text();
    return line;
}

RowMessages frmOutProductIncome::CheckRow(const FinishedLine &row) const
{
    // Messages are gathered, so a line with neither product, lot nor serial number is told all
    // three. Each points to the control that can put it right.
    RowMessages messages = Required(row.productId, QStringLiteral("EnterName"), QStringLiteral("cmdChooseProduct"));
    messages << Required(row.lotId, QStringLiteral("EnterLotNumber"), QStringLiteral("cmdLotNumber"));
    // A serial number of blanks is a serial number; only an empty box is refused.
    messages << Required(row.serialNumber, QStringLiteral("EnterSerialNumber"), QStringLiteral("txtSerialNumber"));
    // A lot with nothing left has nothing to book.
    if (!row.lotId.isEmpty()) {
        // Judged only with a lot, so a missing lot gives one message and not a second about its
        // quantity. The refusal points to the lot button, because choosing another lot is the way
        // to another quantity.
        Currency quantity;
        const QString refusal =
            MivoCommon::QuantityRefusal(row.quantity, QStringLiteral("EnterDigitQuantity"), quantity);
        if (!refusal.isEmpty()) messages << RowMessage{refusal, {}, QStringLiteral("cmdLotNumber")};
    }
    return messages;
}

QList<QStringList> frmOutProductIncome::ReturnCells(const FinishedLine &row) const
{
    // One row of eleven cells, read by position: a cell put in between would shift the ones after
    // it.
    return {{row.productId, row.productNumber, row.materialType, row.customerOrderRowId, row.lotId, row.barcodeId,
             row.serialNumber, row.productName, row.quantity, row.lotNumber, row.barcode}};
}

void frmOutProductIncome::ChooseProduct()
{
    // An earlier answer must not be left behind, or closing the chooser without a choice would
    // bring it in again.
    MivoCommon::ClearReturnArray();
    m_pending = OpenMaterialChooser(this, ProductType, true);
}

void frmOutProductIncome::ChooseLot()
{
    // The finder is given the product's key as its ID, so without a product it would have nothing
    // to search by.
    if (m_line.productId.isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("ChooseMaterial"), Platform::vbExclamation);
        return;
    }
    // The finder belongs to the lots; it is found by its name.
    QWidget *finder = NewForm(QStringLiteral("frmProductLotEnd"));
    if (!finder) return;
    MivoCommon::ClearReturnArray();
    // The finder is known here only as a widget, so its settings go in by property name. They are
    // set before it is shown, so that it opens on the right product.
    finder->setProperty("Action", m_action);
    finder->setProperty("ChangeProductType", false);
    finder->setProperty("ID", m_line.productId);
    finder->setProperty("MaterialType", ProductType);
    finder->setProperty("ProductName", m_txtProduct->text());
    // Marked as pending only if the finder was really shown; otherwise no answer is to be
    // expected.
    if (ShowMivoForm(finder, this, false)) m_pending = LotFinderPending;
}

bool frmOutProductIncome::SecondryFormReturn()
{
    const qint32 pending = m_pending;
    // Taken and reset before anything can throw, so an answer is used once at most.
    m_pending = 0;
    try {
        const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
        if (pending == 0 || r.UBound(1) < 1 || r.UBound(2) < 1) return true;
        auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
        if (pending == LotFinderPending) {
            // Another lot replaces the lot and its quantity; the serial number stays.
            m_line.lotId = at(1);
            // The key of the lot and that of its barcode come first, then the readable texts of
            // both. Column 6 is not used here.
            m_line.barcodeId = at(2);
            m_line.lotNumber = at(3);
            m_line.barcode = at(4);
            // The quantity goes into the box and not into m_line, because GetRow reads it from the
            // box.
            m_txtQuantity->setText(at(5));
            m_line.customerOrderRowId = at(7);
            return true;
        }
        // Another product starts the line afresh; a serial number already
        // typed stays, as it does when the lot changes.
        const QString serialNumber = m_txtSerialNumber->text();
        // Clears the lot as well, since it was found for the product before. The serial box is
        // emptied too, hence the copy taken above and put back below.
        ClearRow();
        m_txtSerialNumber->setText(serialNumber);
        m_line.productId = at(1);
        m_line.productNumber = at(2);
        // Column 3, which the order row dialog reads as the unit, is passed over here; the name is
        // in column 4.
        m_line.productName = at(4);
        m_txtProduct->setText(at(2) + Three + at(4));
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoOrders
