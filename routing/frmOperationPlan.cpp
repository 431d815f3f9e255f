#include "routing/frmOperationPlan.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/SqlDialect.h"
#include "database/Transactions.h"
#include "fillers/GridLoaders.h"
#include "platform/MessagePresenter.h"
#include "routing/RoutingParts.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/SaveNotice.h"
#include "ui/FlexGrid.h"
#include "ui/GridsHeldBack.h"
#include "ui/GridRoutines.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace MivoRouting {

using namespace MivoForms;

namespace {

constexpr int OperationKind = 15;
// Grid columns; the stored place of a loaded row is kept hidden beside them.
enum { ColNumber = 0, ColOperation = 1, ColStored = 2, ColName = 3, ColObligatory = 4, ColCaption = 5, ColOrder = 6 };

} // namespace

frmOperationPlan::frmOperationPlan(QWidget *parent)
    : RecordCard(QStringLiteral("frmOperationPlan"), 10440, 6600, 9855, 5400, parent)
{
    SetSecondryFormType(8);
    setProperty("Tag", QStringLiteral("OperationPlan"));
    // The columns in the order they are written.
    AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                 QStringLiteral("OperationPlanNumberText"));
    AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                 QStringLiteral("OperationPlanNameText"));

    QWidget *pane = Pane();
    auto *frame = new QGroupBox(tr("Operations"), pane);
    frame->setObjectName(QStringLiteral("fraOperations"));
    frame->setProperty("Tag", QStringLiteral("Operations"));
    m_flexOperation = new Platform::FlexGrid(frame);
    m_flexOperation->setObjectName(QStringLiteral("flexOperation"));
    m_flexOperation->SetCols(7);
    m_flexOperation->SetRows(1);
    m_flexOperation->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_cmdAddNewOperation = TaggedButton(frame, "cmdAddNewOperation", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdDeleteOperation = TaggedButton(frame, "cmdDeleteOperation", tr("Delete"), QStringLiteral("Delete"));
    m_cmdObligatoryOperation =
        TaggedButton(frame, "cmdObligatoryOperation", tr("Obligatory"), QStringLiteral("ArticleCriteriaObligatory"));
    m_cmdOperationUp = TaggedButton(frame, "cmdOperationUp", QString(), QStringLiteral("ArticleCriteriaUp"));
    m_cmdOperationDown = TaggedButton(frame, "cmdOperationDown", QString(), QStringLiteral("ArticleCriteriaDown"));
    m_cmdOperationUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_cmdOperationDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    LayOutGridFrame(
        frame, m_flexOperation,
        {m_cmdOperationUp, m_cmdOperationDown, m_cmdObligatoryOperation, m_cmdAddNewOperation, m_cmdDeleteOperation},
        2700);
    AddPaneRow(pane, nullptr, frame, 1);
    // Each row of the plan is obligatory or not on its own, apart from the
    // operation card's flag: said under the grid, where the rows show it.
    QLabel *obligatoryHint =
        CaptionLabel(pane, "lblObligatoryHint",
                     tr("Whether a lot may skip an operation is set for each row of the plan: select the row and click "
                        "Obligatory. The Obligatory of the operation's own card does not count here."),
                     QStringLiteral("PlanRowObligatoryHint"));
    obligatoryHint->setWordWrap(true);
    AddPaneRow(pane, nullptr, obligatoryHint);

    connect(m_cmdAddNewOperation, &QPushButton::clicked, this, [this] {
        MivoCommon::ClearReturnArray();
        m_pendingChooser = OpenCommonChooser(this, OperationKind, false, true, 0, QString(), QStringLiteral("0"));
    });
    connect(m_cmdDeleteOperation, &QPushButton::clicked, this, [this] { DeleteOperation(); });
    connect(m_cmdObligatoryOperation, &QPushButton::clicked, this, [this] { ToggleObligatory(); });
    connect(m_cmdOperationUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(m_cmdOperationDown, &QPushButton::clicked, this, [this] { Move(1); });
    connect(m_flexOperation, &Platform::FlexGrid::DblClick, this, [this] { ViewOperation(); });
}

void frmOperationPlan::CardOpened()
{
    m_flexOperation->SetRows(1);
    for (int c : {ColOperation, ColStored, ColObligatory, ColOrder}) m_flexOperation->SetColWidth(c, 0);
    m_flexOperation->SetColWidth(ColName, 1500);
    m_flexOperation->SetTag(QStringLiteral("List 0###0 Number 0###3 Name 0###5 Obligatory "));
}

void frmOperationPlan::ClearCard()
{
    m_flexOperation->SetRows(1);
    m_loaded.clear();
    m_shownFrom.clear();
    m_shownKnown = false;
}

void frmOperationPlan::FillCard(Db::Recordset &) { LoadRows(); }

void frmOperationPlan::CardSetUp()
{
    m_loaded.clear();
    // Number and name as read: a save that changed only rows leaves the
    // plan's own record as it is.
    m_loadedValues = m_action == 2 ? GetValues() : MivoForms::RecordValues();
    if (m_action >= 1 && m_action <= 3) {
        // The stored places as read, so that a plan stored with gaps is closed up.
        for (int r = 1; r < m_flexOperation->Rows(); ++r) {
            auto cell = [this, r](int column) { return m_flexOperation->TextMatrix(r, column); };
            m_loaded.push_back({cell(ColStored), {cell(ColOperation), FlagText(cell(ColObligatory)), cell(ColOrder)}});
        }
    }
    // Each shown row is the loaded row of its place; rows shown while adding
    // are read from the grid.
    m_shownFrom.assign(static_cast<size_t>(std::max(0, m_flexOperation->Rows() - 1)), -1);
    for (size_t i = 0; i < m_shownFrom.size() && i < m_loaded.size(); ++i) m_shownFrom[i] = static_cast<int>(i);
    m_shownKnown = true;
    EnableMoves();
}

bool frmOperationPlan::LoadRows()
{
    if (m_id.isEmpty()) return true;
    // The grid refilled: its rows are read afresh until the card is set up again.
    m_shownKnown = false;
    // The mark's two captions, read first, are shown with the rows: marked
    // the caption of -1, else (unmarked, no mark) that of 0.
    MivoCommon::TextArray marks(2, 2);
    marks(1, 1) = QStringLiteral("-1");
    marks(1, 2) = QStringLiteral("0");
    MivoDataBase::GetConstantByArray(QStringLiteral("Obligatory"), marks);
    // The key is bound, so that one text serves every plan.
    const QString sql =
        QStringLiteral("SELECT Operation.Number, Operation.ObjectID AS OperationID, OperationPlanRow.ObjectID AS "
                       "OperationPlanRowID, Operation.Name, OperationPlanRow.Obligatory, OperationPlanRow.OrderRow "
                       "FROM OperationPlanRow INNER JOIN Operation ON Operation.ObjectID = "
                       "OperationPlanRow.OperationID WHERE OperationPlanRow.OperationPlanID = ? ORDER BY "
                       "OperationPlanRow.OrderRow");
    const std::vector<ShownColumn> shown = {
        ShownColumn::Of(QStringLiteral("Number")),
        ShownColumn::Of(QStringLiteral("OperationID")),
        ShownColumn::Of(QStringLiteral("OperationPlanRowID")),
        ShownColumn::Of(QStringLiteral("Name")),
        ShownColumn::Of(QStringLiteral("Obligatory")),
        ShownColumn::MarkOf(QStringLiteral("Obligatory"), marks(2, 1), marks(2, 2)),
        ShownColumn::Of(QStringLiteral("OrderRow")),
    };
    // The grid is drawn once, when its rows are in.
    const Platform::GridsHeldBack heldBack({m_flexOperation});
    return FillCaptionedGrid(*m_flexOperation, {QStringLiteral("OperationPlanRow"), QStringLiteral("Operation")}, sql,
                             {MivoDataBase::IDToSQL(m_id).toLongLong()}, shown);
}

void frmOperationPlan::WriteCaptions()
{
    MivoDataBase::SetFlexColumnConstants(*m_flexOperation, QStringLiteral("Obligatory"), ColObligatory, ColCaption,
                                         false);
}

void frmOperationPlan::LockCard(bool locked)
{
    m_locked = locked;
    for (QPushButton *b :
         {m_cmdAddNewOperation, m_cmdDeleteOperation, m_cmdObligatoryOperation, m_cmdOperationUp, m_cmdOperationDown})
        b->setEnabled(!locked);
    EnableMoves();
}

void frmOperationPlan::EnableMoves()
{
    // Up and Down only with two operations or more.
    const bool moves = !m_locked && m_flexOperation->Rows() > 2;
    m_cmdOperationUp->setEnabled(moves);
    m_cmdOperationDown->setEnabled(moves);
}

void frmOperationPlan::Move(int distance)
{
    const int row = m_flexOperation->Row();
    const int target = row + distance;
    if (row < 1 || target < 1 || target >= m_flexOperation->Rows()) return;
    if (MivoCommon::MoveFlexRow(*m_flexOperation, static_cast<qint16>(distance), 0, 0) && ShownKnown())
        std::swap(m_shownFrom[static_cast<size_t>(row - 1)], m_shownFrom[static_cast<size_t>(target - 1)]);
}

void frmOperationPlan::ToggleObligatory()
{
    const int row = m_flexOperation->Row();
    if (row < 1 || row >= m_flexOperation->Rows()) return;
    const QString flag = m_flexOperation->TextMatrix(row, ColObligatory);
    if (flag != QStringLiteral("True") && flag != QStringLiteral("False")) return;
    m_flexOperation->SetTextMatrix(row, ColObligatory,
                                   flag == QStringLiteral("True") ? QStringLiteral("False") : QStringLiteral("True"));
    if (ShownKnown()) m_shownFrom[static_cast<size_t>(row - 1)] = -1;
    WriteCaptions();
}

void frmOperationPlan::DeleteOperation()
{
    const int row = m_flexOperation->Row();
    if (row < 1 || row >= m_flexOperation->Rows()) return;
    const bool known = ShownKnown();
    MivoCommon::DeleteFlexRow(*m_flexOperation, row);
    if (known && m_flexOperation->Rows() - 1 == static_cast<int>(m_shownFrom.size()) - 1)
        m_shownFrom.erase(m_shownFrom.begin() + (row - 1));
    else
        m_shownKnown = false;
    EnableMoves();
}

void frmOperationPlan::ViewOperation()
{
    MivoCommon::ClearReturnArray();
    const int row = m_flexOperation->Row();
    if (row < 1 || row >= m_flexOperation->Rows()) return;
    const QString operation = m_flexOperation->TextMatrix(row, ColOperation);
    if (operation.isEmpty()) return;
    m_pendingChooser = 0;
    OpenRecordCard(this, OperationKind, operation, 4);
}

void frmOperationPlan::TakeOperations(const MivoCommon::TextArray &answer)
{
    if (answer.UBound(1) < 1 || answer.UBound(2) < 1) return;
    auto cell = [&answer](int column, int row) { return column <= answer.UBound(1) ? answer(column, row) : QString(); };
    for (int a = 1; a <= answer.UBound(2); ++a) {
        const QString operation = cell(1, a);
        if (operation.isEmpty()) continue;
        if (MivoCommon::FindFlexRow(*m_flexOperation, ColOperation, operation) > 0) {
            MivoCommon::ShowMessage(QStringLiteral("ExistingOperation"), Platform::vbExclamation);
            continue;
        }
        const int r = m_flexOperation->Rows();
        const bool known = ShownKnown();
        m_flexOperation->SetRows(r + 1);
        if (known) m_shownFrom.push_back(-1);
        m_flexOperation->SetTextMatrix(r, ColNumber, cell(2, a));
        m_flexOperation->SetTextMatrix(r, ColOperation, operation);
        m_flexOperation->SetTextMatrix(r, ColStored, QString());
        m_flexOperation->SetTextMatrix(r, ColName, cell(4, a));
        // An operation added here starts as not obligatory: the plan's rows
        // carry their own flag, apart from the operation card's.
        m_flexOperation->SetTextMatrix(r, ColObligatory, QStringLiteral("False"));
    }
    WriteCaptions();
    EnableMoves();
}

namespace {

// Whether the text is the number written out.
bool IsNumberText(const QString &text, int number)
{
    // Compared digit by digit from the last, without making the text.
    if (number < 0 || text.isEmpty() || text.size() > 10) return false;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] != QChar(u'0' + number % 10)) return false;
        number /= 10;
        if (number == 0) return i == 0;
    }
    return false;
}

} // namespace

bool frmOperationPlan::ShownKnown() const
{
    return m_shownKnown && static_cast<int>(m_shownFrom.size()) == m_flexOperation->Rows() - 1;
}

DetailRows frmOperationPlan::Rows() const
{
    const int count = std::max(0, m_flexOperation->Rows() - 1);
    const bool known = ShownKnown();
    DetailRows rows;
    rows.reserve(static_cast<size_t>(count));
    for (int r = 1; r <= count; ++r) {
        // A loaded row the card only moved: its texts as loaded, its place
        // the one it is shown at (the stored text when that is the same).
        const int from = known ? m_shownFrom[static_cast<size_t>(r - 1)] : -1;
        if (from >= 0 && static_cast<size_t>(from) < m_loaded.size()) {
            const DetailRow &loaded = m_loaded[static_cast<size_t>(from)];
            // Still at its stored place (most rows): the loaded values serve as they are.
            if (IsNumberText(loaded.values.value(2), r)) {
                rows.push_back(loaded);
                continue;
            }
            rows.push_back({loaded.storedId, {loaded.values.value(0), loaded.values.value(1), QString::number(r)}});
            continue;
        }
        QString stored = m_flexOperation->TextMatrix(r, ColStored);
        QString flag = FlagText(m_flexOperation->TextMatrix(r, ColObligatory));
        // A stored row where it was loaded (all rows but the few a save
        // moved, added or removed) holds the operation it was loaded with,
        // its cells moving together: its texts as loaded serve again.
        const size_t at = static_cast<size_t>(r - 1);
        const DetailRow *loaded =
            !stored.isEmpty() && at < m_loaded.size() && m_loaded[at].storedId == stored ? &m_loaded[at] : nullptr;
        QString operation = loaded ? loaded->values.value(0) : m_flexOperation->TextMatrix(r, ColOperation);
        QString place =
            loaded && IsNumberText(loaded->values.value(2), r) ? loaded->values.value(2) : QString::number(r);
        rows.push_back({std::move(stored), {std::move(operation), std::move(flag), std::move(place)}});
    }
    return rows;
}

void frmOperationPlan::AddChecks(RecordSave &save) const
{
    // Blanks count as filled; numbers may repeat.
    save.AddCheck([](qint32, const RecordValues &values) {
        QStringList keys;
        if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
        if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
        return keys;
    });
}

void frmOperationPlan::AddWrites(RecordSave &save) const
{
    if (m_action == 2) save.SetStoredValues(m_loadedValues);
    // The rows are read from the grid when the save writes them (the checks
    // of OK build a save too, which never writes). A plan left unchanged is
    // checked with its rows, in their first round trip.
    save.SetCheckingWriter([this, plan = save.Table()](qint32 action, const QString &id, bool unchanged) {
        // Run again from the start when the action is retried.
        m_written = 0;
        // The rows are all the save writes after the plan itself: on the
        // server their last write goes with the commit.
        MivoDataBase::SendLastWritesWithCommit();
        return WriteDetailRows(PlanRows(), id, m_loaded, action == 3 ? DetailRows() : Rows(), action, &m_written,
                               unchanged ? plan : QString());
    });
}

bool frmOperationPlan::SecondryFormReturn()
{
    const int pending = m_pendingChooser;
    m_pendingChooser = 0;
    try {
        if (pending == OperationKind && !m_locked) TakeOperations(MivoCommon::ReturnArray());
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

void frmOperationPlan::CardSaved()
{
    if (m_action != 1 && m_action != 2) return;
    TellSaved(QStringLiteral("OperationPlanSaved"), {GetValues().Value(QStringLiteral("Number")).trimmed(),
                                                     QString::number(std::max(0, m_flexOperation->Rows() - 1))});
}

} // namespace MivoRouting
