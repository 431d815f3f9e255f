/*
 * Shows and saves one supplier criterion with its list of values, and provides the dialog in which
 * a value is entered. The grid is the shared state: loading fills it, the buttons change it, and
 * the writer stores its rows when the card is saved. Hidden columns hold the key, block type and
 * default flag, and the captions the user sees are derived from them. The keys present at set-up
 * are kept and given to the save along with the grid. A new value comes back from the dialog as a
 * CriterionValue through a hand-back function.
 */
#include "supplier_evaluation/frmSupplierCriterion.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/RowChanges.h"
#include "common/ValueChecks.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/CardRows.h"
#include "shell/ColumnChecks.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/PaneLayout.h"
#include "supplier_evaluation/EvaluationRules.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <stdexcept>

namespace MivoSupplierEvaluation {

using namespace MivoForms;

namespace {
// Grid columns of the values.
enum {
    // The first six columns follow the field order of the SELECT in LoadCriteriaRows: ColNumber 0
    // takes CriteriaNumber and ColPercent 5 takes CriteriaPercent. Changing one order means
    // changing the other. The last two are not read from the table; WriteCaptions fills them.
    ColNumber = 0,
    ColKey = 1,
    ColBlockType = 2,
    ColDefault = 3,
    ColName = 4,
    ColPercent = 5,
    ColBlockCaption = 6,
    ColDefaultCaption = 7
};

// Brings a flag to exactly True or False, so that plain text comparisons on the default column
// work. Text that is no flag gives the fallback, which the callers choose differently: False when
// loading, True when writing, and empty when showing a value, where it then counts as not default.
QString FlagText(const QString &cell, const QString &fallback)
{
    if (!MivoCommon::IsBoolText(cell)) return fallback;
    return FlagIsSet(cell) ? QStringLiteral("True") : QStringLiteral("False");
}

// The buttons differ only in their left edge. At 3720, 5040 and 6360 with a width of 1215 they
// stand 105 apart, and the last ends at 7575, level with the right edge of the grid (120 + 7455).
// The frame owns the button as its Qt parent.
QPushButton *FrameButton(QWidget *frame, const char *name, const QString &text, const char *tag, int left)
{
    auto *button = new QPushButton(text, frame);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("Tag", QString::fromLatin1(tag));
    Place(button, left, 2760, 1215, 375);
    return button;
}
} // namespace

frmSupplierCriterion::frmSupplierCriterion(QWidget *parent)
    : RecordCard(QStringLiteral("frmSupplierCriterion"), 8520, 5610, 7935, 4455, parent)
{
    SetSecondryFormType(CriterionFormType);
    setProperty("Tag", QStringLiteral("SupplierCriterion"));
    // The columns in the order they are written.
    QLineEdit *name = AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), 600, 1935,
                                   "txtName", QStringLiteral("SupplierCriterionNameText"), 2160, 4095);
    Platform::LimitCharacters(name, 100);
    QLineEdit *number = AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), 120,
                                     1935, "txtNumber", QStringLiteral("SupplierCriterionNumberText"), 2160, 4095);
    Platform::LimitCharacters(number, 100);
    // The cursor starts in the number, the field at the top.
    QWidget::setTabOrder(number, name);

    auto *frame = new QGroupBox(tr("Values"), Pane());
    frame->setObjectName(QStringLiteral("fraValues"));
    frame->setProperty("Tag", QStringLiteral("SupplierCriterionParts"));
    Place(frame, 120, 1080, 7695, 3255);
    // The frame is the Qt parent of the grid and is itself a child of the pane, so neither is
    // deleted by hand.
    m_flexValue = new Platform::FlexGrid(frame);
    m_flexValue->setObjectName(QStringLiteral("flexValue"));
    m_flexValue->SetCols(8);
    // Row 0 is the heading. Values start at row 1, so a row count of 1 means that there are none.
    m_flexValue->SetRows(1);
    m_flexValue->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    Place(m_flexValue, 120, 360, 7455, 2295);
    m_cmdAddNewItem = FrameButton(frame, "cmdAddNewItem", tr("Add New"), "AddNew", 3720);
    m_cmdDeleteItem = FrameButton(frame, "cmdDeleteItem", tr("Delete"), "Delete", 5040);
    m_cmdDefault = FrameButton(frame, "cmdDefault", tr("Default"), "Default", 6360);
    connect(m_cmdAddNewItem, &QPushButton::clicked, this, [this] { AddValue(); });
    connect(m_cmdDeleteItem, &QPushButton::clicked, this, [this] { DeleteValue(); });
    connect(m_cmdDefault, &QPushButton::clicked, this, [this] { SetDefaultValue(); });
    connect(m_flexValue, &Platform::FlexGrid::DblClick, this, [this] { ShowValue(); });
}

void frmSupplierCriterion::CardOpened()
{
    // The key, block type and default flag stay in the grid at width 0, since saving and the
    // captions need them.
    m_flexValue->SetRows(1);
    for (int c : {ColKey, ColBlockType, ColDefault}) m_flexValue->SetColWidth(c, 0);
    m_flexValue->SetColWidth(ColName, 2200);
    m_flexValue->SetTag(QStringLiteral("List 0###0 Number 0###4 Name 0###5 Percent 0###6 Type 0###7 Default"));
}

void frmSupplierCriterion::CardSetUp()
{
    // Actions 2 to 4 read the stored values; action 1 starts with an empty list.
    if (m_action >= 2 && m_action <= 4) LoadCriteriaRows();
    m_loadedRows = MivoCommon::TextArray();
    // Taken after loading, because the keys must be those of the stored rows before the user adds
    // or deletes any. Action 4 loads the values but leaves this list empty.
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedRows, FlexCells(*m_flexValue), ColKey, ColKey, 0);
}

void frmSupplierCriterion::resizeEvent(QResizeEvent *event)
{
    RecordCard::resizeEvent(event);
    ResizeChildForm(this);
}

// Keeps the heading row and drops the values.
void frmSupplierCriterion::ClearCard() { m_flexValue->SetRows(1); }

void frmSupplierCriterion::LockCard(bool locked)
{
    // Only the buttons are locked. A double click on the grid still opens a value for viewing.
    for (QPushButton *button : {m_cmdAddNewItem, m_cmdDeleteItem, m_cmdDefault}) button->setEnabled(!locked);
}

bool frmSupplierCriterion::LoadCriteriaRows()
{
    try {
        // A criterion without an ID has no stored values, which counts as success and leaves the
        // grid as it is.
        if (m_id.isEmpty()) return true;
        const QString sql = QStringLiteral("SELECT CriteriaNumber, ObjectID, CriteriaBlockType, DefaultValue, "
                                           "CriteriaName, CriteriaPercent FROM SupplierCriteriaRow "
                                           "WHERE SupplierCriteriaRow.SupplierCriteriaID = ")
                            + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY SupplierCriteriaRow.OrderRow");
        // A negative result means failure. The exception is caught below in the same method, so
        // the caller sees only a report and false.
        if (MivoDataBase::LoadDBFlex(*m_flexValue, MivoDataBase::MainIndex, {QStringLiteral("SupplierCriteriaRow")},
                                     sql, MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
            < 0)
            throw std::runtime_error("The values of the criterion could not be read");
        // The stored flags are made uniform before the captions are derived, and DeleteValue later
        // compares this column with the text True.
        for (int r = 1; r < m_flexValue->Rows(); ++r)
            m_flexValue->SetTextMatrix(r, ColDefault,
                                       FlagText(m_flexValue->TextMatrix(r, ColDefault), QStringLiteral("False")));
        WriteCaptions();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// Derives both visible captions from the hidden block type and default columns. Call it after each
// change to those columns or to the rows, as loading, adding, deleting and setting the default do;
// otherwise the grid shows old captions.
void frmSupplierCriterion::WriteCaptions()
{
    MivoDataBase::SetFlexColumnConstants(*m_flexValue, QStringLiteral("CriteriaBlockType"), ColBlockType,
                                         ColBlockCaption, true);
    MivoDataBase::SetFlexColumnConstants(*m_flexValue, QStringLiteral("Default"), ColDefault, ColDefaultCaption, false);
}

void frmSupplierCriterion::AddChecks(RecordSave &save) const
{
    RecordCard::AddChecks(save);
    // A criterion with values needs its default: the inspection puts it in
    // first. (The save holds the percents of the values it writes to the
    // kind's condition.)
    save.AddCheck([this](qint32, const RecordValues &) {
        // The flags are read from the grid when the check runs, not when it is added, so they
        // include the latest changes. The list has one entry for each value and is empty when the
        // criterion has none.
        QStringList flags;
        for (int r = 1; r < m_flexValue->Rows(); ++r) flags << m_flexValue->TextMatrix(r, ColDefault);
        return CheckCriterionDefaults(flags);
    });
}

void frmSupplierCriterion::AddWrites(RecordSave &save) const
{
    save.AddWriter([this](qint32 action, const QString &id) {
        SaveCriteriaRows(action, id);
        // A failed write marks the action, whose commit then rolls it all back.
        return QString();
    });
}

// Hands the grid and the keys from set-up to WriteCardRows, with one function for added rows and
// one for kept rows. An added row is inserted with all its fields. A kept row gets just its
// default flag and position updated, so a change to its name or percent in the grid would not be
// stored.
void frmSupplierCriterion::SaveCriteriaRows(qint32 action, const QString &id) const
{
    CardRowWrites writes{QStringLiteral("SupplierCriteriaRow"), {}, {}};
    // The ID is captured by reference, so this function must not be used after SaveCriteriaRows
    // has returned.
    writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
        // The grid holds the percent as it was typed in the dialog, so it is converted before it
        // goes to the insert.
        const QString percent =
            MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(cells.TextMatrix(row, ColPercent)));
        // A block type that is not numeric is written as 1. The check needs somewhere to put the
        // parsed number, but only its yes or no matters here.
        const QString blockType = cells.TextMatrix(row, ColBlockType);
        ::Currency unused;
        const QStringList names = {QStringLiteral("SupplierCriteriaID"),
                                   QStringLiteral("CriteriaNumber"),
                                   QStringLiteral("CriteriaName"),
                                   QStringLiteral("CriteriaPercent"),
                                   QStringLiteral("CriteriaBlockType"),
                                   QStringLiteral("DefaultValue"),
                                   QStringLiteral("OrderRow")};
        // Names and texts are matched by position, seven of each, so a new column must be put at
        // the same place in both lists. The grid row serves as OrderRow: the first value gets 1,
        // the second 2.
        const QStringList texts = {id,
                                   cells.TextMatrix(row, ColNumber),
                                   cells.TextMatrix(row, ColName),
                                   percent,
                                   MivoCommon::NumericCurrency(blockType, unused) ? blockType : QStringLiteral("1"),
                                   FlagText(cells.TextMatrix(row, ColDefault), QStringLiteral("True")),
                                   QString::number(row)};
        InsertCardRow(QStringLiteral("SupplierCriteriaRow"), names, texts);
    };
    // The position is written for kept rows too, because deleting a value moves the later ones up.
    writes.kept = [](const MivoCommon::GridCells &cells, int row) {
        UpdateDefaultAndOrder(QStringLiteral("SupplierCriteriaRow"), cells.TextMatrix(row, ColKey),
                              FlagText(cells.TextMatrix(row, ColDefault), QStringLiteral("True")), row);
    };
    WriteCardRows(*m_flexValue, m_loadedRows, ColKey, ColKey, action, writes);
}

void frmSupplierCriterion::AddValue()
{
    // The dialog is made by its registered name. The cast gives null if the form is of another
    // type, and then nothing is opened.
    auto *dialog = qobject_cast<frmSupplierCriterionRow *>(NewForm(QStringLiteral("frmSupplierCriterionRow")));
    if (!dialog) return;
    dialog->setProperty("Action", 1);
    // Fewer than 2 rows means only the heading, so the first value added becomes the default.
    dialog->SetDefaultValue(m_flexValue->Rows() < 2);
    // The function holds a pointer to this card and so must not be called after the card is gone.
    dialog->SetHandBack([this](const CriterionValue &value) { TakeValue(value); });
    ShowMivoForm(dialog, this, false);
}

// Opens the selected value in the dialog with action 4. No hand-back is set, so nothing entered
// there returns to the grid.
void frmSupplierCriterion::ShowValue()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    auto *dialog = qobject_cast<frmSupplierCriterionRow *>(NewForm(QStringLiteral("frmSupplierCriterionRow")));
    if (!dialog) return;
    dialog->setProperty("ID", m_flexValue->TextMatrix(row, ColKey));
    dialog->setProperty("Action", 4);
    CriterionValue value;
    value.number = m_flexValue->TextMatrix(row, ColNumber);
    value.name = m_flexValue->TextMatrix(row, ColName);
    value.percent = m_flexValue->TextMatrix(row, ColPercent);
    bool numeric = false;
    const int type = m_flexValue->TextMatrix(row, ColBlockType).toInt(&numeric);
    // A block type that is not a number becomes -1, which ShowRow takes as a sign to leave the
    // combo box alone.
    value.blockType = numeric ? type : -1;
    value.isDefault = FlagText(m_flexValue->TextMatrix(row, ColDefault), QString()) == QStringLiteral("True");
    dialog->SetRow(value);
    ShowMivoForm(dialog, this, false);
}

void frmSupplierCriterion::TakeValue(const CriterionValue &value)
{
    // The old row count is the index of the new row: with a heading and two values it is 3, and
    // the grid grows to 4 rows.
    const int row = m_flexValue->Rows();
    m_flexValue->SetRows(row + 1);
    // The empty key marks a value that has no stored row yet; loaded rows carry their ObjectID
    // here.
    m_flexValue->SetTextMatrix(row, ColKey, QString());
    m_flexValue->SetTextMatrix(row, ColNumber, value.number);
    m_flexValue->SetTextMatrix(row, ColBlockType, QString::number(value.blockType));
    m_flexValue->SetTextMatrix(row, ColDefault, value.isDefault ? QStringLiteral("True") : QStringLiteral("False"));
    m_flexValue->SetTextMatrix(row, ColName, value.name);
    m_flexValue->SetTextMatrix(row, ColPercent, value.percent);
    m_flexValue->SetTextMatrix(row, ColBlockCaption, value.blockCaption);
    WriteCaptions();
}

void frmSupplierCriterion::SetDefaultValue()
{
    // With only the heading there is no value to mark.
    if (m_flexValue->Rows() < 2) return;
    MivoCommon::SetFlexDefaultRow(*m_flexValue, ColDefault, m_flexValue->Row());
    WriteCaptions();
}

void frmSupplierCriterion::DeleteValue()
{
    const int row = m_flexValue->Row();
    if (row < 1 || row >= m_flexValue->Rows()) return;
    // The default moves to the first value left.
    if (m_flexValue->TextMatrix(row, ColDefault) == QStringLiteral("True") && m_flexValue->Rows() > 2)
        m_flexValue->SetTextMatrix(row == 1 ? 2 : 1, ColDefault, QStringLiteral("True"));
    MivoCommon::DeleteFlexRow(*m_flexValue, row);
    WriteCaptions();
}

// ---- the value dialog ----

RowMessages CheckCriterionValue(const CriterionValue &value)
{
    // Only the name is required here; an empty number passes.
    return Required(value.name, QStringLiteral("EnterName"), QStringLiteral("txtName"));
}

frmSupplierCriterionRow::frmSupplierCriterionRow(QWidget *parent)
    : RowEditorOf("frmSupplierCriterionRow", QStringLiteral("SupplierCriterion"),
                  QStringLiteral("SupplierCriterionPart"), 6960, 2730, parent)
{
    m_txtNumber = AddTextRow("lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber", QString(), 4095);
    m_txtName = AddTextRow("lblName", tr("Name"), QStringLiteral("Name"), "txtName", QString(), 4095);
    m_txtPercent = TaggedTextBox(Body(), "txtPercent", QString());
    m_txtPercent->setAlignment(Qt::AlignRight);
    m_txtPercent->setMinimumWidth(TwipsToPixels(1455));
    auto *percentSign = new QLabel(QStringLiteral("%"));
    percentSign->setObjectName(QStringLiteral("lblPercentDisplay"));
    AddRow(RowLabel("lblPercent", tr("Percent"), QStringLiteral("Percent")), {Line({m_txtPercent, percentSign})});
    m_cboCriteriaBlockType = new QComboBox(Body());
    m_cboCriteriaBlockType->setObjectName(QStringLiteral("cboCriteriaBlockType"));
    m_cboCriteriaBlockType->setMinimumWidth(TwipsToPixels(2535));
    MivoCommon::SetComboTypeTag(m_cboCriteriaBlockType, 17);
    AddRow(RowLabel("lblCriteriaBlockType", tr("Block Type"), QStringLiteral("FullBlockType")),
           {Line({m_cboCriteriaBlockType})});
    // The percent is kept by the frame: checked when left and at OK, before the name.
    MivoForms::KeepColumnBox(*this, m_txtPercent, CriterionFormType, QStringLiteral("CriteriaPercent"),
                             QStringLiteral("SupplierCriteriaRow"));
}

int frmSupplierCriterionRow::BlockType() const { return MivoCommon::GetComboID(m_cboCriteriaBlockType, -1); }

void frmSupplierCriterionRow::SetBlockType(int type)
{
    // Comes first because an ID can be selected only once the combo box has its entries.
    EnsureLoaded();
    MivoCommon::SelectComboByID(m_cboCriteriaBlockType, type, false, QString());
}

void frmSupplierCriterionRow::ClearRow()
{
    // The default flag is not reset here, so the one AddValue sets before opening the dialog is
    // not lost by clearing.
    m_txtName->clear();
    m_txtNumber->clear();
    m_txtPercent->clear();
    if (m_cboCriteriaBlockType->count() > 0) m_cboCriteriaBlockType->setCurrentIndex(0);
}

void frmSupplierCriterionRow::ShowRow(const CriterionValue &value)
{
    m_txtNumber->setText(value.number);
    m_txtName->setText(value.name);
    m_txtPercent->setText(value.percent);
    if (value.blockType >= 0) SetBlockType(value.blockType);
    m_default = value.isDefault;
}

CriterionValue frmSupplierCriterionRow::GetRow() const
{
    CriterionValue value;
    value.number = m_txtNumber->text();
    value.name = m_txtName->text();
    value.percent = m_txtPercent->text();
    // No selection gives -1, and both that and 0 become 1, so a value handed back always has a
    // positive block type.
    value.blockType = BlockType() > 0 ? BlockType() : 1;
    // The caption goes along with the number so that the receiver can show the type without
    // looking it up.
    value.blockCaption = m_cboCriteriaBlockType->currentText();
    value.isDefault = m_default;
    return value;
}

QList<QStringList> frmSupplierCriterionRow::ReturnCells(const CriterionValue &value) const
{
    return {{QString(), value.number, QString::number(value.blockType),
             value.isDefault ? QStringLiteral("True") : QStringLiteral("False"), value.name, value.percent,
             value.blockCaption}};
}

} // namespace MivoSupplierEvaluation
