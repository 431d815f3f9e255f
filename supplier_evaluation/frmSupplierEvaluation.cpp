/*
 * Runs the card of a supplier evaluation scheme: its name and number, a linked rate, and a grid of
 * criteria, each with a weight and a position. The grid is the working copy. Loading fills it, the
 * criteria chooser's answer adds rows, the two editors under it change the current row, and the
 * checks and the writer read it back at the save. The keys remembered in CardSetUp are handed to
 * that save with the grid. A chooser answers later through SecondryFormReturn, so m_pendingChooser
 * carries which one was asked.
 */
#include "supplier_evaluation/frmSupplierEvaluation.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "common/ValueChecks.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/CardRows.h"
#include "shell/Caption.h"
#include "shell/ColumnChecks.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "supplier_evaluation/EvaluationRules.h"
#include "supplier_evaluation/frmSupplierEvaluationRate.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoSupplierEvaluation {

using namespace MivoForms;

namespace {
// The order is that of the SELECT's columns in LoadEvaluationRows, so a column added here must be
// added there and in SetCols too. ColRow holds the key of the stored scheme row and stays empty
// for a criterion added on the card.
enum { ColNumber = 0, ColCriterion = 1, ColRow = 2, ColPosition = 3, ColName = 4, ColPositionText = 5, ColPercent = 6 };
// Each number serves both as the type the chooser is opened with and as the value of
// m_pendingChooser; 0 there means no answer is awaited.
const int PendingRate = 60;
const int PendingCriteria = 61;
} // namespace

frmSupplierEvaluation::frmSupplierEvaluation(QWidget *parent)
    : RecordCard(QStringLiteral("frmSupplierEvaluation"), 8520, 6570, 7935, 5415, parent)
{
    SetSecondryFormType(57);
    setProperty("Tag", QStringLiteral("SupplierEvaluation"));
    // The columns in the order they are written.
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("SupplierEvaluationNameText"));
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("SupplierEvaluationNumberText"));
    // The fields are bound name first, for the order of writing, so the pane's order has to be set
    // apart from it.
    NumberAboveName(Pane());
    QLabel *lblRate = CaptionLabel(Pane(), "lblRate", tr("Rate"), QStringLiteral("Rate"));
    m_txtRate = new QLineEdit(Pane());
    m_txtRate->setObjectName(QStringLiteral("txtRate"));
    // The text can only come from code, so it can't drift from the key kept beside it in the box's
    // Tag property.
    m_txtRate->setReadOnly(true);
    m_txtRate->setBackgroundRole(QPalette::Midlight);
    m_txtRate->setAutoFillBackground(true);
    m_cmdChooseRate = new QPushButton(QStringLiteral("=>"), Pane());
    m_cmdChooseRate->setObjectName(QStringLiteral("cmdChooseRate"));
    m_cmdChooseRate->setProperty("Tag", QStringLiteral("ChooseSupplierEvaluationRateButton"));
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(m_txtRate, 1);
    rateRow->addWidget(m_cmdChooseRate);
    AddPaneRow(Pane(), lblRate, rateRow);
    FieldBinding rate{QStringLiteral("SupplierEvaluationRateID"), FieldBinding::Link, m_txtRate};
    rate.linkTable = QStringLiteral("SupplierEvaluationRate");
    rate.chooser = m_cmdChooseRate;
    Bind(rate);

    auto *frame = new QGroupBox(tr("Criteria"), Pane());
    frame->setObjectName(QStringLiteral("fraValues"));
    frame->setProperty("Tag", QStringLiteral("SupplierCriteria"));
    // The criteria grid; under it the weight (%) and the position of the
    // chosen row, and Add New and Delete at the right.
    auto *inside = new QGridLayout(frame);
    m_flexValue = new Platform::FlexGrid(frame);
    m_flexValue->setObjectName(QStringLiteral("flexValue"));
    m_flexValue->SetCols(7);
    // Row 0 is the heading, so criteria start at row 1 and their count is Rows() - 1 throughout
    // the card.
    m_flexValue->SetRows(1);
    m_flexValue->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_flexValue->setMinimumHeight(TwipsToPixels(2295));
    inside->addWidget(m_flexValue, 0, 0, 1, 6);
    inside->setRowStretch(0, 1);
    auto *lblPercent = new QLabel(QStringLiteral("%"), frame);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    m_txtPercent = TaggedTextBox(frame, "txtPercent", QStringLiteral("WeightTip"));
    m_txtPercent->setAlignment(Qt::AlignRight);
    Platform::LimitCharacters(m_txtPercent, 255);
    m_txtPercent->setMinimumWidth(TwipsToPixels(1335));
    inside->addWidget(m_txtPercent, 1, 0);
    inside->addWidget(lblPercent, 1, 1);
    m_cboVisible = new QComboBox(frame);
    m_cboVisible->setObjectName(QStringLiteral("cboVisible"));
    m_cboVisible->setMinimumWidth(TwipsToPixels(1815));
    inside->addWidget(m_cboVisible, 1, 2);
    MivoCommon::SetComboTypeTag(m_cboVisible, 38);
    inside->setColumnStretch(3, 1);
    m_cmdAddNewItem = new QPushButton(tr("Add New"), frame);
    m_cmdAddNewItem->setObjectName(QStringLiteral("cmdAddNewItem"));
    m_cmdAddNewItem->setProperty("Tag", QStringLiteral("AddNew"));
    inside->addWidget(m_cmdAddNewItem, 2, 4);
    m_cmdDeleteItem = new QPushButton(tr("Delete"), frame);
    m_cmdDeleteItem->setObjectName(QStringLiteral("cmdDeleteItem"));
    m_cmdDeleteItem->setProperty("Tag", QStringLiteral("Delete"));
    inside->addWidget(m_cmdDeleteItem, 2, 5);
    AddPaneRow(Pane(), nullptr, frame, 1);

    // The pending type is set only when the chooser really opened; otherwise it is 0 and
    // SecondryFormReturn changes nothing.
    connect(m_cmdChooseRate, &QPushButton::clicked, this, [this] {
        m_pendingChooser =
            OpenCommonChooser(this, PendingRate, false, true, 0, QString(), QStringLiteral("0")) ? PendingRate : 0;
    });
    connect(m_cmdAddNewItem, &QPushButton::clicked, this, [this] {
        m_pendingChooser = OpenCommonChooser(this, PendingCriteria, false, true, 0, QString(), QStringLiteral("0"))
                               ? PendingCriteria
                               : 0;
    });
    connect(m_cmdDeleteItem, &QPushButton::clicked, this, [this] { DeleteCriterion(); });
    connect(m_flexValue, &Platform::FlexGrid::DblClick, this, [this] { ShowCriterion(); });
    connect(m_flexValue, &Platform::FlexGrid::RowColChange, this, [this] { ShowCurrentRow(); });
    // activated fires for a user's choice only, so ShowCurrentRow can select an entry in code
    // without writing it back to the row.
    connect(m_cboVisible, &QComboBox::activated, this, [this] { ChoosePosition(); });
    // The weight, by the kind's condition, goes into the selected
    // criterion's row when the box is left, and at OK when typed and not left.
    MivoForms::KeepColumnBox(*this, m_txtPercent, 57, QStringLiteral("SupplierEvaluationPercent"),
                             QStringLiteral("SupplierEvaluationRow"), AlwaysTaken([this] { TakePercent(); }));
}

void frmSupplierEvaluation::CardOpened()
{
    m_pendingChooser = 0;
    m_flexValue->SetRows(1);
    // The columns stay in the grid at zero width, since the save, the duplicate test and the
    // position editor read their keys and codes from there.
    for (int c : {ColCriterion, ColRow, ColPosition}) m_flexValue->SetColWidth(c, 0);
    m_flexValue->SetColWidth(ColName, 2800);
    m_flexValue->SetTag(QStringLiteral("List 0###0 Number 0###4 Name 0###5 MeasurementsPosition 0###6 Percent"));
}

// Actions 2 to 4 read the stored rows, and actions 1 to 3 then remember the grid's keys. The
// remembering must follow the load and come before any editing, because the save takes these keys
// as the rows the card started with.
void frmSupplierEvaluation::CardSetUp()
{
    if (m_action >= 2 && m_action <= 4) LoadEvaluationRows();
    // Emptied first so that keys of an earlier record can't stay behind under action 4, which
    // remembers none.
    m_loadedRows = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexValue), ColCriterion, ColRow, 0);
    // A loaded scheme may already be full, so the button has to be judged by the row count now.
    if (m_action == 2) EnableAddNewItem();
}

void frmSupplierEvaluation::ClearCard()
{
    m_flexValue->SetRows(1);
    m_txtPercent->clear();
    if (m_cboVisible->count() > 0) m_cboVisible->setCurrentIndex(0);
    // With only the heading left no row passes the test there, so both editors are disabled.
    EnableRowEditors();
}

void frmSupplierEvaluation::LockCard(bool locked)
{
    // Has to be set before EnableRowEditors, which reads it for the position box.
    m_locked = locked;
    // The weight box is made read-only, so its text can still be selected and copied; a combo box
    // has no such state and is disabled instead.
    m_txtPercent->setReadOnly(locked);
    for (QWidget *w : std::initializer_list<QWidget *>{m_cmdAddNewItem, m_cmdDeleteItem}) w->setEnabled(!locked);
    EnableRowEditors();
}

// Both editors work on the grid's current row, so they are enabled only while that row is a
// criterion and not the heading or a row past the end.
void frmSupplierEvaluation::EnableRowEditors()
{
    const int row = m_flexValue->Row();
    const bool current = row >= 1 && row < m_flexValue->Rows();
    m_txtPercent->setEnabled(current);
    m_cboVisible->setEnabled(current && !m_locked);
}

bool frmSupplierEvaluation::LoadEvaluationRows()
{
    try {
        // A card without a key has no stored rows; that counts as success and leaves the grid as
        // it is.
        if (m_id.isEmpty()) return true;
        // The empty VisiblePositionTypeText column keeps place 5 free for the caption
        // ShowPositionTexts puts there. OrderRow is the grid row number written at the save, so
        // sorting by it brings back the order the user left.
        const QString sql =
            QStringLiteral("SELECT SupplierCriteria.Number, SupplierCriteria.ObjectID, "
                           "SupplierEvaluationRow.ObjectID AS RowID, SupplierEvaluationRow.VisiblePositionType, "
                           "SupplierCriteria.Name, '' AS VisiblePositionTypeText, "
                           "SupplierEvaluationRow.SupplierEvaluationPercent FROM SupplierEvaluationRow "
                           "INNER JOIN SupplierCriteria ON SupplierEvaluationRow.SupplierCriteriaID = "
                           "SupplierCriteria.ObjectID WHERE SupplierEvaluationRow.SupplierEvaluationID = ")
            + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY SupplierEvaluationRow.OrderRow");
        // A negative result is turned into an exception so that it ends in the same report and
        // false return as a thrown failure.
        if (MivoDataBase::LoadDBFlex(*m_flexValue, MivoDataBase::MainIndex,
                                     {QStringLiteral("SupplierCriteria"), QStringLiteral("SupplierEvaluationRow")}, sql,
                                     MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The criteria of the scheme could not be read");
        ShowPositionTexts();
        ShowCurrentRow();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Gives every row a numeric position code before the captions are looked up from it. Rows just
// taken from the chooser come with an empty code and get 1.
void frmSupplierEvaluation::ShowPositionTexts()
{
    ::Currency unused;
    for (int r = 1; r < m_flexValue->Rows(); ++r)
        if (!MivoCommon::NumericCurrency(m_flexValue->TextMatrix(r, ColPosition), unused))
            m_flexValue->SetTextMatrix(r, ColPosition, QStringLiteral("1"));
    MivoDataBase::SetFlexColumnConstants(*m_flexValue, QStringLiteral("PositionType"), ColPosition, ColPositionText,
                                         true);
}

void frmSupplierEvaluation::ShowCurrentRow()
{
    EnableRowEditors();
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) {
        m_txtPercent->clear();
        if (m_cboVisible->count() > 0) m_cboVisible->setCurrentIndex(0);
        return;
    }
    // Done for an empty weight too; otherwise the previous row's weight would stay in the box and
    // could be taken into this row.
    m_txtPercent->setText(m_flexValue->TextMatrix(row, ColPercent));
    if (m_flexValue->TextMatrix(row, ColCriterion).isEmpty()) return;
    bool numeric = false;
    int position = m_flexValue->TextMatrix(row, ColPosition).toInt(&numeric);
    // toInt accepts whole numbers only, so a text such as 1.5 also falls back to 1, and the cell
    // is corrected along with the box so that the save writes what is shown.
    if (!numeric) {
        position = 1;
        m_flexValue->SetTextMatrix(row, ColPosition, QStringLiteral("1"));
    }
    MivoCommon::SelectComboByID(m_cboVisible, position, false, QString());
}

void frmSupplierEvaluation::ChoosePosition()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    // The code is what the save writes and the caption is what the user sees, so the two cells
    // have to change together.
    m_flexValue->SetTextMatrix(row, ColPosition, QString::number(MivoCommon::GetComboID(m_cboVisible, -1)));
    m_flexValue->SetTextMatrix(row, ColPositionText, m_cboVisible->currentText());
}

// Copies the box into the current row. An empty box changes nothing: a row holding 30 keeps 30.
void frmSupplierEvaluation::TakePercent()
{
    const QString text = m_txtPercent->text();
    const int row = m_flexValue->Row();
    if (!text.isEmpty() && row >= 1 && row < m_flexValue->Rows()) m_flexValue->SetTextMatrix(row, ColPercent, text);
}

void frmSupplierEvaluation::EnableAddNewItem()
{
    if (m_action == 3 || m_action == 4) return;
    // Rows() includes the heading. With a limit of ten, nine criteria give 10 rows and the button
    // stays enabled; the tenth makes 11 and disables it.
    m_cmdAddNewItem->setEnabled(m_flexValue->Rows() <= MaxSchemeCriteria);
}

void frmSupplierEvaluation::DeleteCriterion()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    // Only the grid row goes here; m_loadedRows still holds the key of a stored row until the save
    // compares the two.
    MivoCommon::DeleteFlexRow(*m_flexValue, row);
    // The same row number may now stand for the next criterion, so the editors must be refilled,
    // and a scheme that was full may have room again.
    ShowCurrentRow();
    EnableAddNewItem();
}

void frmSupplierEvaluation::ShowCriterion()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows() || m_flexValue->TextMatrix(row, ColCriterion).isEmpty()) return;
    QWidget *card = CreateFormByType(61);
    if (!card) return;
    card->setProperty("ID", m_flexValue->TextMatrix(row, ColCriterion));
    card->setProperty("Action", 4);
    // Cleared so that a return from this card isn't mistaken for a chooser's answer.
    m_pendingChooser = 0;
    ShowMivoForm(card, this, false);
}

// Takes the answer of the chooser last opened. The array counts from 1, with the field first and
// the row second: field 1 is the key, 2 the number, 4 the name. An answer with fewer fields or no
// rows changes nothing, yet still returns true and ends the waiting.
bool frmSupplierEvaluation::SecondryFormReturn()
{
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        const bool rows = answer.UBound(1) >= 4 && answer.UBound(2) >= 1;
        if (m_pendingChooser == PendingRate && rows) {
            // The key goes into Tag, where CheckForm looks for it; the text is for reading only,
            // so number 3 and name Good show as "3   Good".
            m_txtRate->setProperty("Tag", answer(1, 1));
            m_txtRate->setText(answer(2, 1) + QStringLiteral("   ") + answer(4, 1));
        } else if (m_pendingChooser == PendingCriteria && rows) {
            bool tooMany = false;
            // Rows() is also the index the next row will get: a heading and two criteria give 3,
            // and the first addition lands in row 3.
            const int firstAdded = m_flexValue->Rows();
            for (int r = 1; r <= answer.UBound(2); ++r) {
                const QString key = answer(1, r);
                if (key.isEmpty()) continue;
                // Accepted rows are already in the grid, so this also catches a criterion that
                // comes twice in one answer.
                if (MivoCommon::FindFlexRow(*m_flexValue, ColCriterion, key) > 0) {
                    MivoCommon::ShowMessage(QStringLiteral("ExistingSupplierEvaluation"), Platform::vbExclamation);
                    continue;
                }
                // An inspection records at most ten criteria: a longer choice is cut.
                if (m_flexValue->Rows() > MaxSchemeCriteria) {
                    // Only noted here, so a long choice gives one message after the loop. With a
                    // limit of ten and nine criteria held, a choice of three new ones adds the
                    // first and drops two.
                    tooMany = true;
                    continue;
                }
                const int row = m_flexValue->Rows();
                m_flexValue->SetRows(row + 1);
                m_flexValue->SetTextMatrix(row, ColNumber, answer(2, r));
                m_flexValue->SetTextMatrix(row, ColCriterion, key);
                m_flexValue->SetTextMatrix(row, ColName, answer(4, r));
            }
            if (tooMany) MivoCommon::ShowMessage(QStringLiteral("TooManyCriteria"), Platform::vbExclamation);
            ShowPositionTexts();
            // The first criterion added is the row its weight is typed for next.
            if (m_flexValue->Rows() > firstAdded) m_flexValue->SetRow(firstAdded);
            ShowCurrentRow();
            EnableAddNewItem();
        }
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        // Cleared on failure too, so that a later return isn't handled as the answer to this
        // chooser.
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

void frmSupplierEvaluation::AddChecks(RecordSave &save) const
{
    RecordCard::AddChecks(save);
    // The weights are read from the grid when the check runs, not when it is added, so edits made
    // in between are included.
    save.AddCheck([this](qint32, const RecordValues &) {
        QStringList weights;
        for (int r = 1; r < m_flexValue->Rows(); ++r) weights << m_flexValue->TextMatrix(r, ColPercent);
        return CheckSchemeWeights(weights);
    });
}

// Asks about a missing rate only after the base checks pass. A Tag that is empty or 0 means no
// rate. No is the default button, so saving without a rate takes a deliberate Yes.
bool frmSupplierEvaluation::CheckForm()
{
    if (!RecordCard::CheckForm()) return false;
    const QString rate = m_txtRate->property("Tag").toString().trimmed();
    if (!rate.isEmpty() && rate != QStringLiteral("0")) return true;
    return MivoCommon::ShowMessage(QStringLiteral("SaveEvaluationWithoutRate"),
                                   Platform::vbYesNo + Platform::vbExclamation + Platform::vbDefaultButton2)
           == Platform::vbYes;
}

void frmSupplierEvaluation::AddWrites(RecordSave &save) const
{
    // An empty string reports success. The limit is tested before any row is written, and action 3
    // skips it, so an oversized scheme isn't refused there.
    save.AddWriter([this](qint32 action, const QString &id) {
        // Never more criteria than an inspection can record, whatever the grid holds.
        if (action != 3 && m_flexValue->Rows() - 1 > MaxSchemeCriteria) return QStringLiteral("TooManyCriteria");
        SaveEvaluationRows(action, id);
        return QString();
    });
}

void frmSupplierEvaluation::SaveEvaluationRows(qint32 action, const QString &id) const
{
    // Every criterion that stays is written again with its weight, position and order.
    auto fieldsOf = [](const MivoCommon::GridCells &cells, int row) {
        // The first index is 1 for the column's name and 2 for its value; the second counts the
        // fields.
        MivoCommon::TextArray fields(2, 3);
        fields(1, 1) = QStringLiteral("SupplierEvaluationPercent");
        fields(2, 1) = MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(cells.TextMatrix(row, ColPercent)));
        fields(1, 2) = QStringLiteral("VisiblePositionType");
        fields(2, 2) = cells.TextMatrix(row, ColPosition);
        fields(1, 3) = QStringLiteral("OrderRow");
        // The order is simply the grid row, so after row 2 is deleted the former row 3 is saved as
        // 2 and no gap is left.
        fields(2, 3) = QString::number(row);
        return fields;
    };
    CardRowWrites writes{QStringLiteral("SupplierEvaluationRow"), {}, {}};
    // A new row needs its two links, to the scheme and to the criterion, ahead of the three fields
    // that a kept row also writes. The captured references hold only within this function, so the
    // callbacks must not be kept beyond it.
    writes.added = [&id, &fieldsOf](const MivoCommon::GridCells &cells, int row) {
        MivoCommon::TextArray own = fieldsOf(cells, row);
        MivoCommon::TextArray fields(2, 5);
        fields(1, 1) = QStringLiteral("SupplierEvaluationID");
        fields(2, 1) = id;
        fields(1, 2) = QStringLiteral("SupplierCriteriaID");
        fields(2, 2) = cells.TextMatrix(row, ColCriterion);
        // Shifts the three shared fields behind the links: field 1 goes to place 3 and field 3 to
        // place 5.
        for (int f = 1; f <= 3; ++f) {
            fields(1, f + 2) = own(1, f);
            fields(2, f + 2) = own(2, f);
        }
        QString newKey;
        MivoDataBase::InsertDBObject(fields, QStringLiteral("SupplierEvaluationRow"), MivoCommon::EmptyDate(), newKey,
                                     QStringLiteral("ObjectID"), QStringLiteral("0"));
    };
    // A kept row is found by its own key in ColRow; its scheme and criterion links are not written
    // again.
    writes.kept = [&fieldsOf](const MivoCommon::GridCells &cells, int row) {
        MivoDataBase::UpdateDBObject(fieldsOf(cells, row), QStringLiteral("SupplierEvaluationRow"),
                                     cells.TextMatrix(row, ColRow), MivoCommon::EmptyDate(), false);
    };
    // The two key columns must be the same, in the same order, as those passed to GetFlexColumns
    // in CardSetUp, or the loaded keys would be compared with the wrong cells.
    WriteCardRows(*m_flexValue, m_loadedRows, ColCriterion, ColRow, action, writes);
}

} // namespace MivoSupplierEvaluation
