/*
 * Collects finished-product lines in a grid and books them together when OK is pressed. The grid
 * is the only store of the lines: TakeLine appends what the line dialog hands back, and Lines
 * reads the rows out again for the refusal check, the view and the booking. Row 0 is the heading
 * throughout, so the line at index n stands in row n + 1. Nothing is booked before Book runs, and
 * a booking that fails leaves the form open with its lines.
 */
#include "orders/frmStockProducts.h"

#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/TextArray.h"
#include "orders/frmOutProductIncome.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"
#include "shell/SaveNotice.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace MivoOrders {

using namespace MivoForms;

namespace {

// The columns of the lines.
enum {
    // This order is shared with the cells array in TakeLine and with the column numbers in the
    // grid's tag set by CardOpened. A column moved here must be moved there too, or values land
    // under the wrong heading.
    ColNumber = 0,
    ColProduct = 1,
    ColType = 2,
    ColOrderRow = 3,
    ColLot = 4,
    ColBarcodeKey = 5, // empty or "0" for a whole lot
    ColSerialNumber = 6,
    ColName = 7,
    ColQuantity = 8,
    ColLotNumber = 9,
    ColBarcode = 10,
    Columns = 11
};

} // namespace

frmStockProducts::frmStockProducts(QWidget *parent)
    : RecordCard(QStringLiteral("frmStockProducts"), 7500, 5000, 7000, 4300, parent)
{
    SetSecondryFormType(FinishedBookingKind);
    setProperty("Tag", QStringLiteral("StockProducts"));
    QWidget *pane = Pane();
    m_flexStockProducts = new Platform::FlexGrid(pane);
    m_flexStockProducts->setObjectName(QStringLiteral("flexStockProducts"));
    m_flexStockProducts->SetCols(Columns);
    m_flexStockProducts->SetRows(1);
    m_flexStockProducts->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_flexStockProducts->setMinimumHeight(TwipsToPixels(2500));
    AddPaneRow(pane, nullptr, m_flexStockProducts, 1);

    m_cmdAddNew = TaggedButton(pane, "cmdAddNew", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdDelete = TaggedButton(pane, "cmdDelete", tr("Delete"), QStringLiteral("Delete"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_cmdAddNew, m_cmdDelete}) {
        b->setMinimumWidth(TwipsToPixels(1215));
        buttons->addWidget(b);
    }
    AddPaneRow(pane, nullptr, buttons);

    // The card's record is only its new lines: OK books them instead of
    // writing a record of the kind.
    disconnect(CaptionBar(), &MivoCaption::CaptionOK, this, nullptr);
    // Must come after the disconnect, which drops every connection from CaptionOK to this form and
    // would take this one with it.
    connect(CaptionBar(), &MivoCaption::CaptionOK, this, [this] { Book(); });
    connect(m_cmdAddNew, &QPushButton::clicked, this, [this] { AddLine(); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { DeleteLine(); });
    connect(m_flexStockProducts, &Platform::FlexGrid::DblClick, this, [this] { ShowLine(); });
    connect(m_flexStockProducts, &Platform::FlexGrid::SelChange, this,
            [this] { MivoCommon::SelectFlexRow(*m_flexStockProducts, 9); });
}

void frmStockProducts::CardOpened()
{
    m_flexStockProducts->SetRows(1);
    // Width 0 hides the keys, the type and the serial number, while their text stays in the grid
    // for Lines to read. The loop covers the whole range, so a column added inside it is hidden as
    // well.
    for (int hidden = ColProduct; hidden <= ColSerialNumber; ++hidden) m_flexStockProducts->SetColWidth(hidden, 0);
    m_flexStockProducts->SetColWidth(ColName, 1500);
    m_flexStockProducts->SetTag(
        QStringLiteral("List 0###0 ProductNumber 0###7 ProductName 0###8 Quantity 0###9 LotNumber 0###10 Barcode"));
}

void frmStockProducts::ClearCard() { m_flexStockProducts->SetRows(1); }

// The double-click is left alone, so a locked form still lets a line be viewed.
void frmStockProducts::LockCard(bool locked)
{
    m_cmdAddNew->setEnabled(!locked);
    m_cmdDelete->setEnabled(!locked);
}

void frmStockProducts::AddChecks(RecordSave &) const
{
    // The lines are checked by the booking itself.
}

// Copies the cells as text without converting them, so quantity and type are still unparsed here.
// A grid with only its heading gives an empty vector.
std::vector<FinishedLine> frmStockProducts::Lines() const
{
    std::vector<FinishedLine> lines;
    const Platform::FlexGrid &g = *m_flexStockProducts;
    for (int r = 1; r < g.Rows(); ++r) {
        FinishedLine line;
        line.productNumber = g.TextMatrix(r, ColNumber);
        line.productId = g.TextMatrix(r, ColProduct);
        line.materialType = g.TextMatrix(r, ColType);
        line.customerOrderRowId = g.TextMatrix(r, ColOrderRow);
        line.lotId = g.TextMatrix(r, ColLot);
        line.barcodeId = g.TextMatrix(r, ColBarcodeKey);
        line.serialNumber = g.TextMatrix(r, ColSerialNumber);
        line.productName = g.TextMatrix(r, ColName);
        line.quantity = g.TextMatrix(r, ColQuantity);
        line.lotNumber = g.TextMatrix(r, ColLotNumber);
        line.barcode = g.TextMatrix(r, ColBarcode);
        lines.push_back(line);
    }
    return lines;
}

bool frmStockProducts::TakeLine(const FinishedLine &line)
{
    // Checked against the grid before the row is added, so the line is not compared with itself
    // and a refusal leaves the grid as it was.
    const FinishedRefusal refusal = LineRefusal(Lines(), line);
    if (!refusal.key.isEmpty()) {
        ShowFinishedRefusals({refusal}, Platform::vbExclamation);
        return false;
    }
    Platform::FlexGrid &g = *m_flexStockProducts;
    // Rows() counts the heading, so its old value is the index of the new row: with two lines it
    // is 3, and the third line goes into row 3.
    const int r = g.Rows();
    g.SetRows(r + 1);
    const QString cells[Columns] = {line.productNumber, line.productId, line.materialType, line.customerOrderRowId,
                                    line.lotId,         line.barcodeId, line.serialNumber, line.productName,
                                    line.quantity,      line.lotNumber, line.barcode};
    for (int c = 0; c < Columns; ++c) g.SetTextMatrix(r, c, cells[c]);
    g.SetRow(r);
    MivoCommon::SelectFlexRow(g, 9);
    return true;
}

bool frmStockProducts::Book()
{
    // Under an action other than 2, OK ends here and the form stays open.
    if (m_action != 2) return false;
    const std::vector<FinishedLine> lines = Lines();
    if (!BookFinishedLines(lines).saved) return false;
    // An empty list still goes through the booking call; if that reports success, the form closes
    // without a notice.
    if (!lines.empty()) MivoForms::TellSaved(QStringLiteral("FinishedBooked"), {QString::number(lines.size())});
    close();
    return true;
}

// The line arrives later through the callback. TakeLine's result can be dropped there because it
// has already shown the refusal itself.
void frmStockProducts::AddLine()
{
    auto *dialog = qobject_cast<frmOutProductIncome *>(NewForm(QStringLiteral("frmOutProductIncome")));
    if (!dialog) return;
    MivoCommon::ClearReturnArray();
    dialog->setProperty("Action", 1);
    dialog->setProperty("MaterialType", m_materialType);
    dialog->SetHandBack([this](const FinishedLine &line) { TakeLine(line); });
    ShowMivoForm(dialog, this, false);
}

void frmStockProducts::ShowLine()
{
    const int r = m_flexStockProducts->Row();
    if (r < 1 || r >= m_flexStockProducts->Rows()) return;
    auto *dialog = qobject_cast<frmOutProductIncome *>(NewForm(QStringLiteral("frmOutProductIncome")));
    if (!dialog) return;
    // The check above keeps r at 1 or more, so the index is valid: row 3 is the line at index 2.
    const FinishedLine line = Lines().at(static_cast<std::size_t>(r - 1));
    dialog->setProperty("Action", 4);
    dialog->setProperty("ProductName", line.productNumber + QStringLiteral("  ") + line.productName);
    bool numeric = false;
    const int type = line.materialType.toInt(&numeric);
    // A type text that is not a number leaves the dialog on its own default, 8.
    if (numeric) dialog->setProperty("MaterialType", type);
    dialog->setProperty("Quantity", line.quantity);
    dialog->setProperty("SerialNumber", line.serialNumber);
    // Only shown: nothing comes back.
    dialog->SetHandBack([](const FinishedLine &) {});
    ShowMivoForm(dialog, this, false);
}

void frmStockProducts::DeleteLine()
{
    const int r = m_flexStockProducts->Row();
    // Keeps the heading row from being deleted, also when no line is current.
    if (r < 1 || r >= m_flexStockProducts->Rows()) return;
    MivoCommon::DeleteFlexRow(*m_flexStockProducts, r);
}

} // namespace MivoOrders
