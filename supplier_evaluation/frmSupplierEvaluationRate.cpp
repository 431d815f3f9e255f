/*
 * Runs a card whose thresholds live in a grid until the whole record is saved. Opening the card
 * lays out the grid, reads the stored thresholds and remembers their keys. Adding and deleting
 * then change the grid alone, and the save compares it with those keys to decide what to write. A
 * small dialog edits one threshold and hands it back through a callback, or shows an existing one
 * locked. After loading, adding or deleting, the rows are sorted again, so the order never depends
 * on how they were entered.
 */
#include "supplier_evaluation/frmSupplierEvaluationRate.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/RowChanges.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "shell/CardRows.h"
#include "shell/ColumnChecks.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "supplier_evaluation/EvaluationRules.h"
#include "ui/TextLimit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoSupplierEvaluation {

using namespace MivoForms;

namespace {
// The grid's columns, in the order in which LoadRateRows selects them; changing one means changing
// the other.
enum { ColPercent = 0, ColKey = 1, ColEmpty = 2, ColName = 3 };
} // namespace

void NumberAboveName(QWidget *pane)
{
    // The pane must already hold a widget in both columns of its first two rows, because the
    // positions are read without a check for null.
    QGridLayout *grid = PaneRows(pane);
    QWidget *cells[2][2] = {};
    // All four widgets leave the layout before any is put back, so no cell holds two widgets
    // during the exchange.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            cells[r][c] = grid->itemAtPosition(r, c)->widget();
            grid->removeWidget(cells[r][c]);
        }
    // 1 - r exchanges the rows: what stood in row 0 goes to row 1, and what stood in row 1 goes to
    // row 0.
    for (int r = 0; r < 2; ++r) {
        grid->addWidget(cells[r][0], 1 - r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(cells[r][1], 1 - r, 1);
    }
    // The cursor starts in the number, as it is shown first.
    QWidget::setTabOrder(cells[1][1], cells[0][1]);
}
frmSupplierEvaluationRate::frmSupplierEvaluationRate(QWidget *parent)
    : RecordCard(QStringLiteral("frmSupplierEvaluationRate"), 6960, 5610, 6375, 4455, parent)
{
    SetSecondryFormType(60);
    setProperty("Tag", QStringLiteral("SupplierEvaluationRate"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("SupplierEvaluationRateNameText"));
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("SupplierEvaluationRateNumberText"));
    // Must follow both AddTextField calls, as it moves the two rows they make.
    NumberAboveName(Pane());
    const ValueRows rows = AddValueRows(
        "fraValues", tr("Rates"), QStringLiteral("Rates"), 4, [this] { AddRate(); }, [this] { DeleteRate(); },
        [this] { ShowRate(); });
    // The callbacks above run later and read m_flexValue, which has no value before this line.
    m_flexValue = rows.grid;
    m_cmdAddNewItem = rows.add;
    m_cmdDeleteItem = rows.remove;
}

void frmSupplierEvaluationRate::CardOpened()
{
    // Row 0 holds the headings, so one row means an empty list and thresholds start at row 1.
    m_flexValue->SetRows(1);
    // Width 0 hides the key and the filler column; the key stays readable for the save and the
    // dialog.
    m_flexValue->SetColWidth(ColKey, 0);
    m_flexValue->SetColWidth(ColEmpty, 0);
    m_flexValue->SetColWidth(ColName, 3000);
    m_flexValue->SetTag(QStringLiteral("List 0###0 Percent 0###3 Name"));
}

void frmSupplierEvaluationRate::CardSetUp()
{
    // Loading comes before the keys are collected below, otherwise the stored thresholds would be
    // missing from m_loadedRows. Action 1 loads nothing, and action 4 loads but collects no keys,
    // since it only shows the record.
    if (m_action >= 2 && m_action <= 4) LoadRateRows();
    // Emptied for every action, so that keys of a record shown earlier cannot take part in the
    // next save.
    m_loadedRows = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexValue), ColKey, ColKey, 0);
}

void frmSupplierEvaluationRate::ClearCard() { m_flexValue->SetRows(1); }

// The grid itself is not disabled here, so a threshold of a locked card can still be opened to
// look at.
void frmSupplierEvaluationRate::LockCard(bool locked)
{
    m_cmdAddNewItem->setEnabled(!locked);
    m_cmdDeleteItem->setEnabled(!locked);
}

bool frmSupplierEvaluationRate::LoadRateRows()
{
    try {
        // A record without a key has no stored thresholds; that counts as success and leaves the
        // grid untouched.
        if (m_id.isEmpty()) return true;
        // No ORDER BY is needed, as SortRates puts the rows in order once they are in the grid.
        const QString sql = QStringLiteral("SELECT SupplierEvaluationRateRow.SupplierEvaluationRatePercent, "
                                           "SupplierEvaluationRateRow.ObjectID, '' AS Empty, "
                                           "SupplierEvaluationRateRow.Name FROM SupplierEvaluationRateRow "
                                           "WHERE SupplierEvaluationRateRow.SupplierEvaluationRateID = ")
                            + MivoDataBase::IDToSQL(m_id);
        // A negative result becomes an exception, so that it is reported in the same place as
        // errors thrown while loading.
        if (MivoDataBase::LoadDBFlex(*m_flexValue, MivoDataBase::MainIndex,
                                     {QStringLiteral("SupplierEvaluationRateRow")}, sql, MivoCommon::EmptyDate(), true,
                                     false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The rates of the scheme could not be read");
        SortRates();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Copies the rows out, sorts the copies and writes them back over the same grid rows. The key
// travels with its percent and name; if it were left behind, the save would take one threshold for
// another.
void frmSupplierEvaluationRate::SortRates()
{
    std::vector<RateRow> rows;
    for (int r = 1; r < m_flexValue->Rows(); ++r)
        rows.push_back({m_flexValue->TextMatrix(r, ColPercent), m_flexValue->TextMatrix(r, ColName),
                        m_flexValue->TextMatrix(r, ColKey)});
    SortRateRows(rows);
    for (int r = 1; r < m_flexValue->Rows(); ++r) {
        // The grid counts thresholds from 1 and the vector from 0: grid row 1 takes rows[0], grid
        // row 3 takes rows[2].
        const RateRow &row = rows[static_cast<size_t>(r - 1)];
        m_flexValue->SetTextMatrix(r, ColPercent, row.percent);
        m_flexValue->SetTextMatrix(r, ColKey, row.id);
        m_flexValue->SetTextMatrix(r, ColEmpty, QString());
        m_flexValue->SetTextMatrix(r, ColName, row.name);
    }
}

void frmSupplierEvaluationRate::AddWrites(RecordSave &save) const
{
    // Nothing is written yet: the save calls this with the action and the scheme's key, and the
    // grid is read at that moment. The card must therefore outlive the save.
    save.AddWriter([this](qint32 action, const QString &id) {
        SaveRateRows(action, id);
        return QString();
    });
}

void frmSupplierEvaluationRate::SaveRateRows(qint32 action, const QString &id) const
{
    // New thresholds are written, kept ones stay as they are, removed ones end.
    CardRowWrites writes{QStringLiteral("SupplierEvaluationRateRow"), {}, {}};
    // Holds id by reference, which is sound only because WriteCardRows uses the function before
    // SaveRateRows returns.
    writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
        // The first index is 1 for the column name and 2 for its value; the second counts the
        // three fields from 1.
        MivoCommon::TextArray fields(2, 3);
        fields(1, 1) = QStringLiteral("SupplierEvaluationRateID");
        fields(2, 1) = id;
        fields(1, 2) = QStringLiteral("SupplierEvaluationRatePercent");
        fields(2, 2) = cells.TextMatrix(row, ColPercent);
        fields(1, 3) = QStringLiteral("Name");
        fields(2, 3) = cells.TextMatrix(row, ColName);
        QString newKey;
        MivoDataBase::InsertDBObject(fields, QStringLiteral("SupplierEvaluationRateRow"), MivoCommon::EmptyDate(),
                                     newKey, QStringLiteral("ObjectID"), QStringLiteral("0"));
    };
    WriteCardRows(*m_flexValue, m_loadedRows, ColKey, ColKey, action, writes);
}

void frmSupplierEvaluationRate::AddRate()
{
    auto *dialog =
        qobject_cast<frmSupplierEvaluationRateRow *>(NewForm(QStringLiteral("frmSupplierEvaluationRateRow")));
    // The cast gives null when no form of this type was made, and then nothing opens.
    if (!dialog) return;
    dialog->setProperty("Action", 1);
    dialog->SetHandBack([this](const EvaluationRate &rate) { TakeRate(rate); });
    ShowMivoForm(dialog, this, false);
}

void frmSupplierEvaluationRate::ShowRate()
{
    const int row = m_flexValue->Row();
    // Row 0 is the heading, and the current row may lie outside the list; neither is a threshold.
    if (row < 1 || row >= m_flexValue->Rows()) return;
    auto *dialog =
        qobject_cast<frmSupplierEvaluationRateRow *>(NewForm(QStringLiteral("frmSupplierEvaluationRateRow")));
    if (!dialog) return;
    dialog->setProperty("ID", m_id);
    // Any action but 1 makes SetUpRow lock the fields and hide OK, so this dialog only shows.
    dialog->setProperty("Action", 4);
    // The values follow the field order of EvaluationRate (key, percent, name), not the order of
    // the grid's columns.
    dialog->SetRow({m_flexValue->TextMatrix(row, ColKey), m_flexValue->TextMatrix(row, ColPercent),
                    m_flexValue->TextMatrix(row, ColName)});
    ShowMivoForm(dialog, this, false);
}

void frmSupplierEvaluationRate::TakeRate(const EvaluationRate &rate)
{
    // The old row count is the index of the new row: a heading and two thresholds give 3, the grid
    // grows to 4 rows and row 3 is filled.
    const int row = m_flexValue->Rows();
    m_flexValue->SetRows(row + 1);
    m_flexValue->SetTextMatrix(row, ColPercent, rate.percent);
    m_flexValue->SetTextMatrix(row, ColKey, rate.key);
    m_flexValue->SetTextMatrix(row, ColName, rate.name);
    SortRates();
}

void frmSupplierEvaluationRate::DeleteRate()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    // Only the grid row goes. The stored threshold ends at the save, when its key is in
    // m_loadedRows but no longer in the grid.
    MivoCommon::DeleteFlexRow(*m_flexValue, row);
    SortRates();
}

// ---- the rate dialog ----

frmSupplierEvaluationRateRow::frmSupplierEvaluationRateRow(QWidget *parent)
    : RowEditorOf("frmSupplierEvaluationRateRow", QStringLiteral("SupplierEvaluationRate"), QStringLiteral("Rate"),
                  6960, 1770, parent)
{
    m_txtPercent = TaggedTextBox(Body(), "txtPercent", QStringLiteral("SupplierEvaluationRateNameText"));
    m_txtPercent->setAlignment(Qt::AlignRight);
    m_txtPercent->setMinimumWidth(TwipsToPixels(1455));
    Platform::LimitCharacters(m_txtPercent, 100);
    auto *percentSign = new QLabel(QStringLiteral("%"));
    percentSign->setObjectName(QStringLiteral("lblPercentDisplay"));
    AddRow(RowLabel("lblPercent", tr("Percent"), QStringLiteral("Percent")), {Line({m_txtPercent, percentSign})});
    m_txtName = AddTextRow("lblName", tr("Name"), QStringLiteral("Name"), "txtName", QString(), 4095);
    // The percent, the row's only check, is kept by the frame by the kind's
    // condition: when left and at OK.
    MivoForms::KeepColumnBox(*this, m_txtPercent, 60, QStringLiteral("SupplierEvaluationRatePercent"),
                             QStringLiteral("SupplierEvaluationRateRow"));
}

void frmSupplierEvaluationRateRow::ClearRow()
{
    // The key has no box of its own, so it must be cleared here, or a new threshold would carry
    // the key of the one shown before.
    m_key.clear();
    m_txtPercent->clear();
    m_txtName->clear();
}

// Only a new threshold is edited; a kept one is shown.
void frmSupplierEvaluationRateRow::SetUpRow()
{
    ClearRow();
    LockFields(m_action != 1);
    // The same condition as CanConfirm, so a threshold that is only shown offers no OK.
    CaptionBar()->setOKvisible(m_action == 1);
}

void frmSupplierEvaluationRateRow::ShowRow(const EvaluationRate &rate)
{
    m_key = rate.key;
    m_txtPercent->setText(rate.percent);
    m_txtName->setText(rate.name);
}

EvaluationRate frmSupplierEvaluationRateRow::GetRow() const { return {m_key, m_txtPercent->text(), m_txtName->text()}; }

} // namespace MivoSupplierEvaluation
