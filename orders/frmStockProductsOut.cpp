/*
 * Lists the stock lots of a product, lets the user set the quantity taken from each and hands the
 * selected block of lots to the opener. The taken column of the grid holds the quantities; the
 * quantity box only edits that cell of the current row, and SelectionChanged and WriteQuantity
 * keep the two in step. The list is filtered by m_id, which is separate from the key in the
 * product box. LoadForm reads the action, the product and the material type, so an opener sets
 * these before anything that loads the form.
 */
#include "orders/frmStockProductsOut.h"

#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Currency.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "orders/FinishedStock.h"
#include "orders/OrderData.h"
#include "platform/MessagePresenter.h"
#include "shell/ColumnChecks.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/FlexGrid.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>

namespace MivoOrders {

using namespace MivoForms;

frmStockProductsOut::frmStockProductsOut(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmStockProductsOut"),
                   .gridName = QStringLiteral("flexStockProducts"),
                   .gridColumns = OutColumns,
                   .widthTwips = 10500,
                   .heightTwips = 6825,
                   .searchTitle = false,
                   .progress = false,
                   .keyColumn = OutProductID,
                   .keepSelection = false,
                   .chooseKey = QStringLiteral("ChooseProduct"),
                   .planEachLoad = true},
                  parent)
{
    m_txtProduct = AddChosenField(
        0, "lblProduct", tr("Product"), QStringLiteral("Product"), "txtProduct", "cmdChooseProduct",
        [this] { return OpenMaterialChooser(this, m_materialType, true) != 0; }, [] { return 4; });
    m_cmdChooseProduct = findChild<QPushButton *>(QStringLiteral("cmdChooseProduct"));
    m_cmdClear = AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), [this] {
        // The list keeps the product it was given.
        ClearChosen(m_txtProduct);
        EnableChoosing();
    });
    // A disabled button's shortcut does not fire, so Escape clears nothing once EnableChoosing has
    // locked the product.
    m_cmdClear->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cmdResult = AddSearchButton("cmdResult", tr("Result"), QStringLiteral("Result"), [this] { Reload(); });
    m_txtQuantity = AddSearchText(1, "lblQuantity", tr("Quantity"), QStringLiteral("Quantity"), "txtQuantity",
                                  QStringLiteral("StockProductsOutQuantity"));
    m_txtQuantity->setAlignment(Qt::AlignRight);
    m_txtQuantity->setMaximumWidth(TwipsToPixels(2000));
    m_txtQuantity->installEventFilter(this);
    // A quantity not below 0, refused when left and at OK, else written into
    // the current lot.
    KeepNumberBox(
        m_txtQuantity, NumberBox::Decimal, [this] { return QuantityRefusal(); },
        AlwaysTaken([this] { WriteQuantity(); }));
    AddTotal(OutTaken);
    // Looked up only after AddTotal. findChild gives null when there is no such box, which is why
    // ShowTotal tests the pointer.
    m_txtTotal = findChild<QLineEdit *>(QStringLiteral("txtTotal"));
    m_grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    connect(m_grid, &Platform::FlexGrid::SelChange, this, [this] { SelectionChanged(); });
}

void frmStockProductsOut::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("InvoiceProducts"));
    m_grid->SetTag(QStringLiteral("List 0###0 ProductNumber 0###4 ProductName 0###5 LotNumber 0###6 Barcode "
                                  "0###7 SerialNumber 0###8 TotalQuantity 0###9 RestQuantity 0###10 Quantity"));
}

void frmStockProductsOut::LoadForm()
{
    // The three key columns get width 0: they are hidden, but ChosenRows still copies them into
    // the rows handed back.
    ResetGrid({{0, 1000},
               {OutProductID, 0},
               {OutReadyProductionID, 0},
               {OutSerialNumberID, 0},
               {4, 1800},
               {5, 1200},
               {6, 1200},
               {7, 1200},
               {8, 1100},
               {9, 1100},
               {10, 1100}});
    SetFormLanguage();
    ClearChosen(m_txtProduct);
    m_txtQuantity->clear();
    // Actions 1 to 3 load the list and show OK, but only 1 and 2 let the quantity be typed. Under
    // action 4 the grid stays empty until LoadStockProducts fills it.
    const bool listed = m_action >= 1 && m_action <= 3;
    m_txtQuantity->setReadOnly(m_action != 1 && m_action != 2);
    m_caption->setOKvisible(listed);
    if (listed) Reload();
    // Comes last because it reads the product key and the read-only state set above.
    EnableChoosing();
}

MivoForms::ListQuery frmStockProductsOut::Query() const { return FinishedStockQuery(m_id, m_materialType); }

void frmStockProductsOut::Loaded()
{
    // Each lot starts with its whole rest taken (the rest is listed only above 0).
    QStringList taken;
    // The text is copied as it stands, so a lot with a rest of 12 that nobody touches counts as 12
    // taken.
    taken.reserve(m_grid->Rows());
    for (int r = 1; r < m_grid->Rows(); ++r) taken << m_grid->TextMatrix(r, OutRestQuantity);
    m_grid->SetColumnTexts(OutTaken, taken);
}

// Loading sets the taken column from the rests again, so quantities typed before are lost. The
// total is computed afterwards because it reads that column.
void frmStockProductsOut::Reload()
{
    Load();
    ShowTotal();
}

// Can differ from m_id: Clear empties the box while m_id goes on filtering the list.
QString frmStockProductsOut::MaterialID() const { return ChosenKey(m_txtProduct); }

void frmStockProductsOut::SetMaterialID(const QString &id)
{
    // The load has to happen first, since LoadForm clears the product box and would wipe a key set
    // before it.
    EnsureLoaded();
    m_txtProduct->setProperty("Key", id);
    m_txtQuantity->setReadOnly(false);
    EnableChoosing();
}

QString frmStockProductsOut::MaterialName() const { return m_txtProduct->text(); }

void frmStockProductsOut::SetMaterialName(const QString &text)
{
    EnsureLoaded();
    m_txtProduct->setText(text);
}

// Has to be called again after the product key or the quantity box's read-only state changes. A
// key of "17" disables the three buttons; an empty key or "0" leaves them enabled if the quantity
// can be edited.
void frmStockProductsOut::EnableChoosing()
{
    const QString key = ChosenKey(m_txtProduct).trimmed();
    // Another product only while none is given.
    const bool open = !m_txtQuantity->isReadOnly() && (key.isEmpty() || key == QStringLiteral("0"));
    for (QPushButton *b : {m_cmdChooseProduct, m_cmdClear, m_cmdResult}) b->setEnabled(open);
}

bool frmStockProductsOut::LoadStockProducts(const QList<QStringList> &rows)
{
    EnsureLoaded();
    // Dropping to the heading first empties the old rows, so a short incoming row does not keep
    // cells of the earlier list.
    m_grid->SetRows(1);
    m_grid->SetRows(static_cast<int>(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        // Cell 0 is the invoice row's key and is skipped, so cell 1 goes into column 0. Cells
        // beyond the grid's columns are ignored.
        for (int c = 1; c < rows[r].size() && c <= OutColumns; ++c) m_grid->SetTextMatrix(r + 1, c - 1, rows[r][c]);
        // Kept as the stock change (as the program handed it); shown as the
        // quantity taken out.
        Currency change;
        // A stored change of -5 is shown as 5. A text that cannot be read as an amount stays as it
        // came.
        if (MivoCommon::ProgramCurrency(m_grid->TextMatrix(r + 1, OutTaken), change))
            m_grid->SetTextMatrix(r + 1, OutTaken, MivoCommon::ShownAmount(-change));
    }
    ShowTotal();
    return true;
}

bool frmStockProductsOut::SecondryFormReturn()
{
    const bool done = WorkingList::SecondryFormReturn();
    // A product chosen becomes the list's; the list waits for "Result".
    if (!ChosenKey(m_txtProduct).isEmpty()) m_id = ChosenKey(m_txtProduct);
    return done;
}

bool frmStockProductsOut::Returned()
{
    // A lot was only viewed: the quantities typed stay.
    return true;
}

QList<QStringList> frmStockProductsOut::ChosenRows() const
{
    QList<QStringList> rows;
    const int last = m_grid->Rows() - 1;
    if (last < 1) return rows;
    // The block may have been selected upwards, so the ends are sorted: Row 5 with RowSel 2 gives
    // rows 2 to 5. Raising the start to 1 leaves out the heading, and a selection on the heading
    // alone gives no rows.
    const int from = std::max(1, std::min(m_grid->Row(), m_grid->RowSel()));
    const int to = std::min(last, std::max(m_grid->Row(), m_grid->RowSel()));
    for (int r = from; r <= to; ++r) {
        QStringList row;
        for (int c = 0; c < OutColumns; ++c) row << m_grid->TextMatrix(r, c);
        rows << row;
    }
    return rows;
}

void frmStockProductsOut::ShowTotal()
{
    Currency total;
    const int last = m_grid->Rows() - 1;
    const int from = std::max(1, std::min(m_grid->Row(), m_grid->RowSel()));
    const int to = std::min(last, std::max(m_grid->Row(), m_grid->RowSel()));
    // With only the heading, the range runs from 1 to 0 and the total is zero. Cells that are not
    // numeric add nothing.
    for (int r = from; r <= to; ++r) {
        Currency taken;
        if (MivoCommon::NumericCurrency(m_grid->TextMatrix(r, OutTaken), taken)) total += taken;
    }
    if (m_txtTotal) m_txtTotal->setText(MivoCommon::ShownAmount(total));
}

// Puts the current row's taken quantity into the box, or empties the box when that is not numeric,
// and moves the focus there so that typing edits the lot just selected.
void frmStockProductsOut::SelectionChanged()
{
    const int row = m_grid->Row();
    Currency taken;
    const QString text = row >= 1 && row < m_grid->Rows() ? m_grid->TextMatrix(row, OutTaken) : QString();
    m_txtQuantity->setText(MivoCommon::NumericCurrency(text, taken) ? text : QString());
    ShowTotal();
    m_txtQuantity->setFocus();
}

MivoForms::RowMessages frmStockProductsOut::QuantityRefusal() const
{
    const QString text = m_txtQuantity->text();
    // Empty is accepted, and WriteQuantity then leaves the cell alone: emptying the box keeps the
    // lot's former quantity, and taking nothing needs a typed 0.
    if (text.isEmpty()) return {};
    // 0 takes nothing of the row.
    static const MivoCommon::ValueCondition taken = MivoCommon::ValueCondition::AmountAtLeast(Currency(), QString());
    return ConditionRefusal(taken, text, QStringLiteral("txtQuantity"));
}

// Writes to the current row only, even when a block is selected. It does not check the text, so
// callers go through the box's check first.
void frmStockProductsOut::WriteQuantity()
{
    const QString text = m_txtQuantity->text();
    if (text.isEmpty()) return;
    const int row = m_grid->Row();
    if (row >= 1 && row < m_grid->Rows()) m_grid->SetTextMatrix(row, OutTaken, text);
    ShowTotal();
}

void frmStockProductsOut::MoveTo(int row)
{
    if (m_grid->Rows() < 2) return;
    // Setting both ends to the same row reduces a selected block to that one lot.
    m_grid->SetRow(row);
    m_grid->SetRowSel(row);
    // Called directly so that the box and total are refreshed even when the row is already the
    // current one.
    SelectionChanged();
}

bool frmStockProductsOut::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_txtQuantity || event->type() != QEvent::KeyPress) return WorkingList::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Up && key != Qt::Key_Down) return WorkingList::eventFilter(watched, event);
    // Enter, Up and Down write the quantity as leaving the box does (or
    // refuse it), then Enter goes on to the next lot.
    if (AcceptBoxes()) {
        WriteQuantity();
        const int row = m_grid->Row();
        // Enter wraps round: with three lots, Rows() is 4, so row 2 leads to 3 and row 3 back to
        // 1. Up and Down stay on the row, but still reduce a block to it.
        MoveTo(enter ? (row + 1 < m_grid->Rows() ? row + 1 : 1) : row);
    }
    // The key is consumed even when the quantity was refused, so it reaches neither the box nor
    // the form.
    return true;
}

bool frmStockProductsOut::OpenRow(int action)
{
    const int r = m_grid->Row();
    if (action != 4 || r < 1 || r >= m_grid->Rows()) return false;
    QWidget *dialog = NewForm(QStringLiteral("frmOutProductIncome"));
    if (!dialog) return false;
    dialog->setProperty("Action", 4);
    dialog->setProperty("ProductName",
                        m_grid->TextMatrix(r, OutProductNumber) + QStringLiteral("  ") + m_grid->TextMatrix(r, 4));
    // The dialog shows the lot's total quantity, not its rest or the quantity taken.
    dialog->setProperty("Quantity", m_grid->TextMatrix(r, OutTotalQuantity));
    dialog->setProperty("SerialNumber", m_grid->TextMatrix(r, OutSerialNumber));
    return ShowAbove(dialog);
}

void frmStockProductsOut::Choose()
{
    if (m_action == 4) return;
    if (m_action < 1 || m_action > 3) return;
    const QList<QStringList> chosen = ChosenRows();
    // Action 3 skips this check, since its quantity box is read-only. Otherwise one refusal keeps
    // the whole block from being handed over and leaves the form open for correction.
    if (m_action != 3) {
        const std::vector<FinishedRefusal> refusals = TakeRefusals(chosen);
        if (!refusals.empty()) {
            ShowFinishedRefusals(refusals, Platform::vbCritical);
            return;
        }
    }
    // The lots are taken for one product: the invoice row's.
    if (m_id.isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("ChooseProduct"), Platform::vbExclamation);
        return;
    }
    // Both return arrays are filled before the form closes, the second as a copy of the first, so
    // the order of these two lines matters.
    MivoCommon::SetReturnRows(TakenRows(QString::number(m_greatNumber), chosen));
    MivoForms::ReturnArray() = MivoCommon::ReturnArray();
    close();
}

} // namespace MivoOrders
