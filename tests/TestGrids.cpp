// The three grids of the test editor: the criteria of the test, the steps
// of a user-defined plan and the zero-acceptance steps; their choosers and
// step dialogs, and their save by difference from the rows loaded.

#include "tests/frmTest.h"
#include "tests/PlanStepChecks.h"

#include "ui/ComboRoutines.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "ui/GridRoutines.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/CardRows.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"

#include <QComboBox>
#include <QPushButton>

#include <stdexcept>

namespace MivoTests {

using namespace MivoForms;
using Platform::FlexGrid;

namespace {

// Criteria: 0 number, 1 criterion key, 2 row key, 3 name, 4 block type, 5 its caption.
enum CriteriaColumn { CritNumber = 0, CritID = 1, CritKey = 2, CritName = 3, CritBlock = 4, CritBlockCaption = 5 };
// Steps: 0 lot size from, 1 key, 2 lot size to, 3 sample, 4 acceptance, 5 rejection.
// Zero steps: 0 AQL factor, 1 key, 2 default flag, 3 switch number, 4 switch count, 5 default caption.
enum StepColumn { StepKey = 1, ZeroDefault = 2, ZeroDefaultCaption = 5 };
// The add button goes off at this count: with 19 criteria in the grid it is still enabled, with 20
// it is not.
constexpr int MostCriteria = 20;

bool IsNumber(const QString &text) { return MivoCommon::IsNumeric(text); }

// Pairs names and values by position into a two-part array counted from 1: for the first pair,
// fields(1, 1) is the column name and fields(2, 1) its value. The loop runs over the names, so the
// values must be at least as many; a shorter list would be read past its end.
MivoCommon::TextArray Fields(const QStringList &names, const QStringList &values)
{
    MivoCommon::TextArray fields(2, static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        fields(1, i + 1) = names[i];
        fields(2, i + 1) = values[i];
    }
    return fields;
}

// The key variable handed to the database call is local and not read afterwards, so the caller
// learns nothing of the new row's key. An exception passes through to the save method, which turns
// it into a refusal.
void Insert(const QString &table, const QStringList &names, const QStringList &values)
{
    MivoCommon::TextArray fields = Fields(names, values);
    QString key;
    MivoDataBase::InsertDBObject(fields, table, MivoCommon::EmptyDate(), key, QStringLiteral("ObjectID"),
                                 QStringLiteral("0"));
}

// Writes just the columns named; the stored row's other columns are not part of the call. The id
// comes from the row's hidden key cell.
void Update(const QString &table, const QString &id, const QStringList &names, const QStringList &values)
{
    MivoDataBase::UpdateDBObject(Fields(names, values), table, id, MivoCommon::EmptyDate(), false);
}

// The default flag is searched for and compared as the exact text "True", so loaded cells are
// brought to that form first; text that is no flag counts as "False".
QString FlagText(const QString &text) { return MivoCommon::GetBoolTextOrDefault(text, QStringLiteral("False")); }

} // namespace

// To be run once, after the widgets exist: each call connects the signals anew, so a second one
// would make every click act twice.
void frmTest::SetUpGrids()
{
    for (FlexGrid *grid : {m_flexCriteria, m_flexSteps, m_flexZero}) {
        grid->SetCols(6);
        // Row 0 is the header and stays. Steps and criteria therefore start at row 1, an empty
        // grid has Rows() of 1, and the loops and guards below all build on that.
        grid->SetRows(1);
        grid->SetSelectionMode(FlexGrid::SelectionByRow);
    }
    // Columns of zero width are out of sight but keep their cells, and the save reads keys and
    // block types from them. They must stay in the grid even though nobody sees them.
    m_flexCriteria->SetColWidth(CritID, 0);
    m_flexCriteria->SetColWidth(CritKey, 0);
    m_flexCriteria->SetColWidth(CritBlock, 0);
    m_flexCriteria->SetColWidth(CritName, 2200);
    // The numbers after ### are the grid's columns, so they must move together with the column
    // enum: 0###3 goes with CritName, 0###5 with CritBlockCaption. The hidden columns 1, 2 and 4
    // have no entry.
    m_flexCriteria->SetTag(QStringLiteral("Criteria 0###0 Number 0###3 Name 0###5 FullBlockType"));
    m_flexSteps->SetColWidth(StepKey, 0);
    // Short captions, so that the five columns show whole beside the
    // criteria; the grid's tool tip spells them out.
    m_flexSteps->SetTag(QStringLiteral("UserDefinedSteps 0###0 StepLotSizeFrom 0###2 StepLotSizeTo 0###3 Sample 0###4 "
                                       "StepAcceptanceNumber 0###5 StepRejectionNumber"));
    m_flexZero->SetColWidth(StepKey, 0);
    m_flexZero->SetColWidth(ZeroDefault, 0);
    m_flexZero->SetTag(QStringLiteral("ZeroSampling 0###0 AQL 0###3 Steps 0###4 Count 0###5 Default"));

    // The block-type list always belongs to the current row, so it has to follow each move in the
    // grid.
    connect(m_flexCriteria, &FlexGrid::RowColChange, this, [this] { OnCriteriaRowChanged(); });
    connect(m_flexCriteria, &FlexGrid::DblClick, this, [this] { ShowCriterion(); });
    // The activated signal comes only from a choice made by the person. Setting the list from code
    // in OnCriteriaRowChanged therefore does not write back into the grid.
    connect(m_cboCriteriaBlockType, &QComboBox::activated, this, [this] { OnCriteriaBlockTypeChosen(); });
    connect(m_cmdAddNewCriteria, &QPushButton::clicked, this, [this] { AddCriteria(); });
    connect(m_cmdDeleteCriteria, &QPushButton::clicked, this, [this] { DeleteCriterion(); });
    connect(m_cmdCriteriaUp, &QPushButton::clicked, this,
            [this] { MivoCommon::MoveFlexRow(*m_flexCriteria, -1, 2, 0); });
    // The last row has nowhere to go: with three criteria Rows() is 4, and row 3 fails 3 < 3, so
    // nothing moves. The same guard stands before the other two grids' down buttons.
    connect(m_cmdCriteriaDown, &QPushButton::clicked, this, [this] {
        if (m_flexCriteria->Row() < m_flexCriteria->Rows() - 1) MivoCommon::MoveFlexRow(*m_flexCriteria, 1, 2, 0);
    });

    // The action numbers are those the step dialog gets: 1 adds, 2 changes, and 4, from a double
    // click, opens the step without its answer being awaited.
    connect(m_cmdAddNewStep, &QPushButton::clicked, this, [this] { OpenStepEditor(1); });
    connect(m_cmdChangeStep, &QPushButton::clicked, this, [this] { OpenStepEditor(2); });
    connect(m_flexSteps, &FlexGrid::DblClick, this, [this] { OpenStepEditor(4); });
    connect(m_cmdDeleteStep, &QPushButton::clicked, this, [this] { DeleteStep(); });
    connect(m_cmdStepUp, &QPushButton::clicked, this, [this] { MivoCommon::MoveFlexRow(*m_flexSteps, -1, 2, 0); });
    connect(m_cmdStepDown, &QPushButton::clicked, this, [this] {
        if (m_flexSteps->Row() < m_flexSteps->Rows() - 1) MivoCommon::MoveFlexRow(*m_flexSteps, 1, 2, 0);
    });

    connect(m_cmdZeroAddNew, &QPushButton::clicked, this, [this] { OpenZeroStepEditor(1); });
    connect(m_cmdZeroChange, &QPushButton::clicked, this, [this] { OpenZeroStepEditor(2); });
    connect(m_flexZero, &FlexGrid::DblClick, this, [this] { OpenZeroStepEditor(4); });
    connect(m_cmdZeroDefault, &QPushButton::clicked, this, [this] { SetDefaultZeroStep(); });
    connect(m_cmdZeroDelete, &QPushButton::clicked, this, [this] { DeleteZeroStep(); });
    connect(m_cmdZeroUp, &QPushButton::clicked, this, [this] { MivoCommon::MoveFlexRow(*m_flexZero, -1, 2, 0); });
    connect(m_cmdZeroDown, &QPushButton::clicked, this, [this] {
        if (m_flexZero->Row() < m_flexZero->Rows() - 1) MivoCommon::MoveFlexRow(*m_flexZero, 1, 2, 0);
    });
}

// Fills the grids for the test in m_id. Each SELECT lists its fields in the order of the grid's
// columns, so a field added or moved there needs the same change in the column enums, the widths
// and the tags. Column 5 of the criteria and of the zero steps is not selected: it is a caption
// written afterwards. A lot size that does not read as a whole number keeps its loaded text.
void frmTest::LoadGrids()
{
    // The test's key goes into all three statements as SQL text, so it is put into that form once,
    // here.
    const QString test = MivoDataBase::IDToSQL(m_id);
    const struct {
        FlexGrid *grid;
        QStringList tables;
        QString sql;
    } loads[] = {
        {m_flexCriteria,
         {QStringLiteral("TestCriteria"), QStringLiteral("Criteria")},
         QStringLiteral("SELECT Criteria.Number, TestCriteria.CriteriaID, TestCriteria.ObjectID, Criteria.Name, "
                        "TestCriteria.TestCriteriaBlockType FROM TestCriteria INNER JOIN Criteria ON Criteria.ObjectID "
                        "= TestCriteria.CriteriaID WHERE TestCriteria.TestID = ")
             + test + QStringLiteral(" ORDER BY TestCriteria.OrderRow")},
        {m_flexSteps,
         {QStringLiteral("TestSamplingPlanStep")},
         QStringLiteral("SELECT LotSizeFrom, ObjectID, LotSizeTo, SampleSize, AcceptanceNumber, RejectionNumber FROM "
                        "TestSamplingPlanStep WHERE TestID = ")
             + test + QStringLiteral(" ORDER BY OrderRow")},
        {m_flexZero,
         {QStringLiteral("TestZeroSamplingPlanStep")},
         QStringLiteral("SELECT AttributeAQLFactor, ObjectID, DefaultValue, SwitchNumber, SwitchCount FROM "
                        "TestZeroSamplingPlanStep WHERE TestID = ")
             + test + QStringLiteral(" ORDER BY OrderRow")},
    };
    for (const auto &load : loads)
        MivoDataBase::LoadDBFlex(*load.grid, MivoDataBase::MainIndex, load.tables, load.sql, MivoCommon::EmptyDate(),
                                 true, false, MivoDataBase::ViewAtDate, -1, QString());
    // Stored currency lot sizes show as whole numbers.
    for (int r = 1; r < m_flexSteps->Rows(); ++r)
        for (int c : {0, 2})
            if (const std::optional<qint32> lot = MivoCommon::TypedWholeNumber(m_flexSteps->TextMatrix(r, c)))
                m_flexSteps->SetTextMatrix(r, c, QString::number(*lot));
    // The flags are brought to "True" or "False" before the captions are written and before
    // anything looks for the default step.
    for (int r = 1; r < m_flexZero->Rows(); ++r)
        m_flexZero->SetTextMatrix(r, ZeroDefault, FlagText(m_flexZero->TextMatrix(r, ZeroDefault)));
    // Captions come last because they are worked out from the codes the load has just put into the
    // rows.
    WriteCriteriaBlockCaptions();
    WriteZeroDefaultCaptions();
    OnCriteriaRowChanged();
}

// Keeps the row keys each grid holds at this moment; the save methods hand them to WriteCardRows
// as the state to compare with. It has to run after the load and before the person edits: keys
// taken after a deletion would no longer contain the deleted row, and the difference would miss
// it.
void frmTest::TakeSnapshots()
{
    MivoCommon::GetFlexColumns(m_criteriaLoaded, FlexCells(*m_flexCriteria), CritKey, CritKey, 0);
    MivoCommon::GetFlexColumns(m_stepsLoaded, FlexCells(*m_flexSteps), StepKey, StepKey, 0);
    MivoCommon::GetFlexColumns(m_zeroLoaded, FlexCells(*m_flexZero), StepKey, StepKey, 0);
}

// ---- criteria -------------------------------------------------------------------

void frmTest::WriteCriteriaBlockCaptions()
{
    // A row with no block type yet, such as one just taken from the chooser, gets the default for
    // added criteria. It has to happen before the captions are written, since these follow the
    // code in the cell.
    for (int r = 1; r < m_flexCriteria->Rows(); ++r)
        if (!IsNumber(m_flexCriteria->TextMatrix(r, CritBlock)))
            m_flexCriteria->SetTextMatrix(r, CritBlock, QString::number(AddedCriterionBlockType));
    MivoDataBase::SetFlexColumnConstants(*m_flexCriteria, QStringLiteral("CriteriaBlockType"), CritBlock,
                                         CritBlockCaption, true);
}

void frmTest::RefreshCriteriaButtons()
{
    // The header is not a criterion, so it is taken off: Rows() of 2 means one criterion, and
    // moving up or down makes sense only from two on.
    const int criteria = m_flexCriteria->Rows() - 1;
    m_cmdCriteriaUp->setEnabled(!m_locked && criteria >= 2);
    m_cmdCriteriaDown->setEnabled(!m_locked && criteria >= 2);
    m_cmdAddNewCriteria->setEnabled(!m_locked && criteria < MostCriteria);
}

// Shows the current row's block type in the list. With no criterion in the grid it returns early
// and leaves the list as it was.
void frmTest::OnCriteriaRowChanged()
{
    const int row = m_flexCriteria->Row();
    if (row < 1 || row >= m_flexCriteria->Rows()) return;
    // Without this, toInt() would turn an empty cell into 0 and the list would be asked for a type
    // nobody chose.
    if (!IsNumber(m_flexCriteria->TextMatrix(row, CritBlock)))
        m_flexCriteria->SetTextMatrix(row, CritBlock, QString::number(AddedCriterionBlockType));
    MivoCommon::SelectComboByID(m_cboCriteriaBlockType, m_flexCriteria->TextMatrix(row, CritBlock).toInt(), false,
                                QString());
}

// Writes the code and its caption together so that the row shows what it will store; only the code
// goes to the database.
void frmTest::OnCriteriaBlockTypeChosen()
{
    const int row = m_flexCriteria->Row();
    if (row < 1 || row >= m_flexCriteria->Rows()) return;
    m_flexCriteria->SetTextMatrix(row, CritBlock, MivoCommon::GetComboValue(m_cboCriteriaBlockType));
    m_flexCriteria->SetTextMatrix(row, CritBlockCaption, m_cboCriteriaBlockType->currentText());
}

// The 18 is the form type of criteria. The pending mark is set only if the chooser opened, so that
// a chooser that failed does not leave the form waiting for an answer.
void frmTest::AddCriteria()
{
    if (OpenCommonChooser(this, 18, false, true, 0, QString(), QStringLiteral("0")) != 0) m_pending = PendingCriteria;
}

// Appends the criteria chosen. In the answer the second index is the row chosen and the first its
// field: 1 the criterion's key, 2 its number, 4 its name.
void frmTest::TakeCriteria()
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // Field 4 is the highest one read below, so a narrower or empty answer is left alone and the
    // grid stays unchanged.
    if (answer.UBound(2) < 1 || answer.UBound(1) < 4) return;
    int firstAdded = 0;
    for (int r = 1; r <= answer.UBound(2); ++r) {
        const QString key = answer(1, r);
        if (key.isEmpty()) continue;
        // A criterion may stand in a test once. Rows are appended as the loop goes, so a key that
        // comes twice in the same answer is caught here too. The message concerns that one
        // criterion; the others are still added.
        if (MivoCommon::FindFlexRow(*m_flexCriteria, CritID, key) > 0) {
            MivoCommon::ShowMessage(QStringLiteral("ExistingCriterion"), Platform::vbExclamation);
            continue;
        }
        const int row = m_flexCriteria->Rows();
        m_flexCriteria->SetRows(row + 1);
        m_flexCriteria->SetTextMatrix(row, CritID, key);
        m_flexCriteria->SetTextMatrix(row, CritNumber, answer(2, r));
        // An empty row key says the row has no stored record yet. The criterion's own key, in
        // CritID, is another matter and is filled at once.
        m_flexCriteria->SetTextMatrix(row, CritKey, QString());
        m_flexCriteria->SetTextMatrix(row, CritName, answer(4, r));
        if (firstAdded == 0) firstAdded = row;
    }
    RefreshCriteriaButtons();
    WriteCriteriaBlockCaptions();
    // The first criterion added becomes the current one, so the block-type
    // list shows what it got.
    if (firstAdded > 0) m_flexCriteria->SetRow(firstAdded);
    // Called directly so that the list is right even if no row was added and the current row did
    // not move.
    OnCriteriaRowChanged();
}

// Opens the current criterion's own card, with action 4, from the criterion key and not the row
// key.
void frmTest::ShowCriterion()
{
    const int row = m_flexCriteria->Row();
    if (row < 1 || row >= m_flexCriteria->Rows() || m_flexCriteria->TextMatrix(row, CritID).isEmpty()) return;
    QWidget *card = NewForm(QStringLiteral("frmCriteria"));
    if (!card) return;
    card->setProperty("ID", m_flexCriteria->TextMatrix(row, CritID));
    card->setProperty("Action", 4);
    ShowMivoForm(card, this, false);
    // Nothing is to be taken back from the card, so a mark left by an earlier dialog must not make
    // the form read an answer.
    m_pending = PendingNone;
}

// Takes the row out of the grid only. A stored row is dealt with at the save, which finds its key
// in the snapshot but no longer in the grid.
void frmTest::DeleteCriterion()
{
    if (m_flexCriteria->Rows() <= 1) return;
    MivoCommon::DeleteFlexRow(*m_flexCriteria, m_flexCriteria->Row());
    RefreshCriteriaButtons();
    // Another row may be current now, and the list must show that row's block type.
    OnCriteriaRowChanged();
}

// ---- user-defined steps ---------------------------------------------------------

void frmTest::OpenStepEditor(int action)
{
    // Adding needs no current row, so only the other actions are held to a valid one; their editor
    // is filled from its cells.
    const int row = m_flexSteps->Row();
    if (action != 1 && (row < 1 || row >= m_flexSteps->Rows())) return;
    // An answer left from an earlier dialog would otherwise pass for this one's.
    MivoCommon::ClearReturnArray();
    // TakeStep writes to the row remembered here, whatever row is current when the answer arrives.
    m_stepRow = row;
    QWidget *editor = NewForm(QStringLiteral("frmDesignSamplingPlanStep"));
    if (!editor) return;
    editor->setProperty("Action", action);
    if (action == 1) {
        editor->setProperty("ID", QStringLiteral("0"));
    } else {
        // The key sits in column 1, between the two lot sizes, so the cell numbers do not follow
        // the order in which the dialog's properties are set.
        editor->setProperty("ID", m_flexSteps->TextMatrix(row, 1));
        editor->setProperty("LotSizeFrom", m_flexSteps->TextMatrix(row, 0));
        editor->setProperty("LotSizeTo", m_flexSteps->TextMatrix(row, 2));
        editor->setProperty("SampleSize", m_flexSteps->TextMatrix(row, 3));
        editor->setProperty("AcceptanceNumber", m_flexSteps->TextMatrix(row, 4));
        editor->setProperty("RejectionNumber", m_flexSteps->TextMatrix(row, 5));
    }
    if (!ShowMivoForm(editor, this, false)) return;
    // Only adding and changing expect an answer. Action 4 clears the mark, so closing that editor
    // changes nothing in the grid.
    m_pending = action == 1 ? PendingStepAdd : action == 2 ? PendingStepChange : PendingNone;
}

// Writes the step dialog's answer into the grid. The six fields come in as key, lot size from, lot
// size to, sample, acceptance, rejection, while the grid has its key second: field 1 goes to
// column 1, field 2 to column 0, and from there field c + 1 to column c, so field 6 ends in column
// 5.
void frmTest::TakeStep(bool change)
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    if (answer.UBound(2) < 1 || answer.UBound(1) < 6) return;
    int row = m_stepRow;
    // A change whose remembered row no longer exists is appended rather than lost. With three
    // steps Rows() is 4, so the new step becomes row 4 and Rows() 5.
    if (!change || row < 1 || row >= m_flexSteps->Rows()) {
        row = m_flexSteps->Rows();
        m_flexSteps->SetRows(row + 1);
    }
    m_flexSteps->SetTextMatrix(row, 1, answer(1, 1));
    m_flexSteps->SetTextMatrix(row, 0, answer(2, 1));
    for (int c = 2; c <= 5; ++c) m_flexSteps->SetTextMatrix(row, c, answer(c + 1, 1));
    // On a locked form the move buttons are left as they are, so that a refresh does not switch
    // them on again.
    if (!m_locked) MivoCommon::EnableFlexButtons(m_flexSteps, m_cmdStepUp, m_cmdStepDown);
}

// Only the grid changes here; a stored step is settled at the save by comparison with
// m_stepsLoaded.
void frmTest::DeleteStep()
{
    if (m_flexSteps->Rows() <= 1) return;
    MivoCommon::DeleteFlexRow(*m_flexSteps, m_flexSteps->Row());
    if (!m_locked) MivoCommon::EnableFlexButtons(m_flexSteps, m_cmdStepUp, m_cmdStepDown);
}

// ---- zero-acceptance steps ------------------------------------------------------

void frmTest::WriteZeroDefaultCaptions()
{
    // Turns the hidden flag into the text shown in column 5. It must be called again after
    // anything that changes a flag.
    MivoDataBase::SetFlexColumnConstants(*m_flexZero, QStringLiteral("Default"), ZeroDefault, ZeroDefaultCaption,
                                         false);
}

// A row above 0 means a match, as row 0 is the header. The test's checks take such an answer as
// hasDefaultZeroStep and refuse a test of type 9 without a default.
bool frmTest::HasDefaultZeroStep() const
{
    return MivoCommon::FindFlexRow(*m_flexZero, ZeroDefault, QStringLiteral("True")) > 0;
}

void frmTest::OpenZeroStepEditor(int action)
{
    // Cleared on entry so that each early return below leaves no earlier mark standing.
    m_pending = PendingNone;
    const int row = m_flexZero->Row();
    if (action != 1 && (row < 1 || row >= m_flexZero->Rows())) return;
    MivoCommon::ClearReturnArray();
    m_zeroRow = row;
    QWidget *editor = NewForm(QStringLiteral("frmZeroSamplingPlanStep"));
    if (!editor) return;
    editor->setProperty("Action", action);
    // The lot size type belongs to the test and not to the step, so it is read from the form's
    // list for every action; a value that is no number becomes 0.
    editor->setProperty("LotSizeType",
                        MivoCommon::GetComboValue(m_lists.value(QStringLiteral("ZeroLotSizeType"))).toInt());
    if (action == 1) {
        editor->setProperty("ID", QStringLiteral("0"));
        // The first step of an empty grid is offered as the default, since a plan needs one; with
        // a step already there the dialog starts without the flag.
        editor->setProperty("DefaultStep", m_flexZero->Rows() <= 1);
    } else {
        editor->setProperty("ID", m_flexZero->TextMatrix(row, 1));
        editor->setProperty("AQLFactor", m_flexZero->TextMatrix(row, 0));
        editor->setProperty("SwitchFrom", m_flexZero->TextMatrix(row, 3));
        editor->setProperty("SwitchTo", m_flexZero->TextMatrix(row, 4));
        editor->setProperty("DefaultStep",
                            FlagText(m_flexZero->TextMatrix(row, ZeroDefault)) == QStringLiteral("True"));
    }
    if (!ShowMivoForm(editor, this, false)) return;
    m_pending = action == 1 ? PendingZeroAdd : action == 2 ? PendingZeroChange : PendingNone;
}

// Works as TakeStep does, with five fields: key to column 1, AQL factor to column 0, then default
// flag, switch number and switch count to columns 2, 3 and 4. Column 5 is a caption and not part
// of the answer.
void frmTest::TakeZeroStep(bool change)
{
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    if (answer.UBound(2) < 1 || answer.UBound(1) < 5) return;
    int row = m_zeroRow;
    if (!change || row < 1 || row >= m_flexZero->Rows()) {
        row = m_flexZero->Rows();
        m_flexZero->SetRows(row + 1);
    }
    m_flexZero->SetTextMatrix(row, 1, answer(1, 1));
    m_flexZero->SetTextMatrix(row, 0, answer(2, 1));
    for (int c = 2; c <= 4; ++c) m_flexZero->SetTextMatrix(row, c, answer(c + 1, 1));
    if (!change) WriteZeroDefaultCaptions();
    if (!m_locked) MivoCommon::EnableFlexButtons(m_flexZero, m_cmdZeroUp, m_cmdZeroDown);
}

// The flag is moved in the hidden column first; the captions are then written again for all rows,
// because the step that was the default changes too.
void frmTest::SetDefaultZeroStep()
{
    if (m_flexZero->Rows() <= 1) return;
    MivoCommon::SetFlexDefaultRow(*m_flexZero, ZeroDefault, m_flexZero->Row());
    WriteZeroDefaultCaptions();
}

void frmTest::DeleteZeroStep()
{
    const int row = m_flexZero->Row();
    if (row < 1 || row >= m_flexZero->Rows()) return;
    // The default passes to the first step left.
    if (m_flexZero->TextMatrix(row, ZeroDefault) == QStringLiteral("True") && m_flexZero->Rows() > 2)
        m_flexZero->SetTextMatrix(row == 1 ? 2 : 1, ZeroDefault, QStringLiteral("True"));
    // Only now, with the flag handed on, may the row go, as deleting shifts the rows below it.
    // Deleting default row 1 of two steps first marks row 2, which then moves up to row 1. When
    // the only step is deleted no row is left to take the flag.
    MivoCommon::DeleteFlexRow(*m_flexZero, row);
    WriteZeroDefaultCaptions();
    if (!m_locked) MivoCommon::EnableFlexButtons(m_flexZero, m_cmdZeroUp, m_cmdZeroDown);
}

// ---- save -----------------------------------------------------------------------

// A grid whose rows cannot be written fails the whole save: its writer
// answers why, and the database action is rolled back with the test row.
std::vector<RecordSave::Writer> frmTest::GridWriters()
{
    // An empty answer means the grid was written. The action number is not used here, because
    // TestRecord::Save already skips these writers for a deletion. The lambdas hold the form
    // itself, so it must outlive the list.
    std::vector<RecordSave::Writer> writers;
    writers.push_back([this](qint32, const QString &id) { return SaveCriteria(id); });
    writers.push_back([this](qint32, const QString &id) { return SaveSteps(id); });
    writers.push_back([this](qint32, const QString &id) { return SaveZeroSteps(id); });
    return writers;
}

// Writes the criteria rows of the test whose key is given, which for a new test exists only once
// the test row has been stored. Answers an empty text on success, otherwise the refusal.
QString frmTest::SaveCriteria(const QString &id) const
{
    try {
        CardRowWrites writes{QStringLiteral("TestCriteria"), {}, {}};
        // The row's place in the grid becomes its OrderRow, which is how the order set with the up
        // and down buttons survives to the next load.
        writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
            Insert(QStringLiteral("TestCriteria"),
                   {QStringLiteral("TestID"), QStringLiteral("CriteriaID"), QStringLiteral("OrderRow"),
                    QStringLiteral("TestCriteriaBlockType")},
                   {id, cells.TextMatrix(row, CritID), QString::number(row), cells.TextMatrix(row, CritBlock)});
        };
        // The criterion's key is left out because a row already in the grid never changes its
        // criterion; only its place and block type can differ.
        writes.kept = [](const MivoCommon::GridCells &cells, int row) {
            Update(QStringLiteral("TestCriteria"), cells.TextMatrix(row, CritKey),
                   {QStringLiteral("OrderRow"), QStringLiteral("TestCriteriaBlockType")},
                   {QString::number(row), cells.TextMatrix(row, CritBlock)});
        };
        WriteCardRows(*m_flexCriteria, m_criteriaLoaded, CritKey, CritKey, 2, writes);
        return QString();
    } catch (...) {
        // No exception may leave the writer: it is turned into a refusal here, which fails the
        // save.
        return MivoCommon::ReportCaught("SaveCriteria", QStringLiteral("CannotSaveData"));
    }
}

namespace {

// The refusal key of the first cell of the grid's steps whose value its
// dialog's box refuses ("" when every cell passes): the columns and boxes.
QString StepCellsRefusal(const FlexGrid &grid, std::initializer_list<std::pair<int, const char *>> cells)
{
    // Goes row by row and, within a row, in the order of the list given, and stops at the first
    // refusal. The person thus gets one message, for the topmost step at fault.
    for (int r = 1; r < grid.Rows(); ++r)
        for (const auto &[column, box] : cells)
            if (const QString key = StepValueRefusal(box, grid.TextMatrix(r, column)); !key.isEmpty()) return key;
    return QString();
}

} // namespace

// Checks all the steps before writing any of them, then stores each with its running sample size,
// which is worked out here and is not a column of the grid.
QString frmTest::SaveSteps(const QString &id) const
{
    try {
        // A step stored holds the rules of its dialog's boxes, however it
        // came into the grid.
        if (const QString refused = StepCellsRefusal(*m_flexSteps, {{0, "txtLotSizeFrom"},
                                                                    {2, "txtLotSizeTo"},
                                                                    {3, "txtSampleSize"},
                                                                    {4, "txtAcceptanceNumber"},
                                                                    {5, "txtRejectionNumber"}});
            !refused.isEmpty())
            return refused;
        // The running sum of the sample sizes above and in each row.
        std::vector<qint64> cumulative(static_cast<size_t>(m_flexSteps->Rows()), 0);
        Currency sum;
        // Sample sizes of 13, 13 and 20 give 13, 26 and 46. Entry 0 stands for the header and
        // stays 0, so the entries can be indexed by grid row. A size that is not numeric adds
        // nothing, and its row repeats the sum above.
        for (int r = 1; r < m_flexSteps->Rows(); ++r) {
            Currency size;
            if (MivoCommon::NumericCurrency(m_flexSteps->TextMatrix(r, 3), size)) sum = sum + size;
            // A half goes to the even neighbour: a sum of 2.5 is stored as 2, one of 3.5 as 4.
            cumulative[static_cast<size_t>(r)] = MivoCommon::RoundHalfEven(sum.toDouble());
        }
        // Names and values are paired by position, so this list and the one built by the lambda
        // below must keep the same order and length.
        const QStringList columns{QStringLiteral("OrderRow"),
                                  QStringLiteral("LotSizeFrom"),
                                  QStringLiteral("LotSizeTo"),
                                  QStringLiteral("SampleSize"),
                                  QStringLiteral("AcceptanceNumber"),
                                  QStringLiteral("RejectionNumber"),
                                  QStringLiteral("CumulativeSampleSize")};
        auto values = [&cumulative](const MivoCommon::GridCells &cells, int row) {
            return QStringList{QString::number(row),
                               cells.TextMatrix(row, 0),
                               cells.TextMatrix(row, 2),
                               cells.TextMatrix(row, 3),
                               cells.TextMatrix(row, 4),
                               cells.TextMatrix(row, 5),
                               QString::number(cumulative[static_cast<size_t>(row)])};
        };
        CardRowWrites writes{QStringLiteral("TestSamplingPlanStep"), {}, {}};
        writes.added = [&](const MivoCommon::GridCells &cells, int row) {
            Insert(QStringLiteral("TestSamplingPlanStep"), QStringList{QStringLiteral("TestID")} + columns,
                   QStringList{id} + values(cells, row));
        };
        // A kept step is written in full even if nobody touched it, as its place and running sum
        // depend on the rows above: deleting the first of 13, 13, 20 turns the sums of the other
        // two from 26 and 46 into 13 and 33.
        writes.kept = [&](const MivoCommon::GridCells &cells, int row) {
            Update(QStringLiteral("TestSamplingPlanStep"), cells.TextMatrix(row, StepKey), columns, values(cells, row));
        };
        WriteCardRows(*m_flexSteps, m_stepsLoaded, StepKey, StepKey, 2, writes);
        return QString();
    } catch (...) {
        return MivoCommon::ReportCaught("SaveSteps", QStringLiteral("CannotSaveData"));
    }
}

QString frmTest::SaveZeroSteps(const QString &id) const
{
    try {
        // Only the two switch figures are checked here; the AQL factor and the flag have no box
        // named in this list.
        if (const QString refused = StepCellsRefusal(*m_flexZero, {{3, "txtSwitchFrom"}, {4, "txtSwitchTo"}});
            !refused.isEmpty())
            return refused;
        const QStringList columns{QStringLiteral("OrderRow"), QStringLiteral("AttributeAQLFactor"),
                                  QStringLiteral("SwitchNumber"), QStringLiteral("SwitchCount"),
                                  QStringLiteral("DefaultValue")};
        // The flag sits in column 2 of the grid but goes last in the record, so the cells are read
        // as 0, 3, 4, 2 to match the column names above. FlagText makes sure that only a flag in
        // the stored form is written.
        auto values = [](const MivoCommon::GridCells &cells, int row) {
            return QStringList{QString::number(row), cells.TextMatrix(row, 0), cells.TextMatrix(row, 3),
                               cells.TextMatrix(row, 4), FlagText(cells.TextMatrix(row, ZeroDefault))};
        };
        CardRowWrites writes{QStringLiteral("TestZeroSamplingPlanStep"), {}, {}};
        writes.added = [&](const MivoCommon::GridCells &cells, int row) {
            Insert(QStringLiteral("TestZeroSamplingPlanStep"), QStringList{QStringLiteral("TestID")} + columns,
                   QStringList{id} + values(cells, row));
        };
        writes.kept = [&](const MivoCommon::GridCells &cells, int row) {
            Update(QStringLiteral("TestZeroSamplingPlanStep"), cells.TextMatrix(row, StepKey), columns,
                   values(cells, row));
        };
        WriteCardRows(*m_flexZero, m_zeroLoaded, StepKey, StepKey, 2, writes);
        return QString();
    } catch (...) {
        return MivoCommon::ReportCaught("SaveZeroSteps", QStringLiteral("CannotSaveData"));
    }
}

} // namespace MivoTests
