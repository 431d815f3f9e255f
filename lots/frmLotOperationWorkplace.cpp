/*
 * Lists the add-materials operations of one plan and lets the user pick one or look at its card.
 * SetID stores the plan and empties the grid, and LoadRecordset then loads it with the statement
 * that Query builds from the plan and the operation filter. Loaded finishes the rows with captions
 * and decides whether the empty-list notice shows. Choose and OpenRow work on the grid's current
 * row and read its zero-width key columns, so the SELECT order, the Column enum and the widths
 * must stay in step.
 */
#include "lots/frmLotOperationWorkplace.h"

#include "database/Connections.h"
#include "database/SqlLiterals.h"
#include "fillers/GridLoaders.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "ui/FlexGrid.h"

#include <QLabel>
#include <QLineEdit>

namespace MivoLots {

using namespace MivoForms;

ListQuery PlanOperationsQuery(const QString &planId, const QString &operationId)
{
    // A blank plan yields a default ListQuery, so no statement is built around a missing plan key.
    if (planId.trimmed().isEmpty()) return {};
    // Fields stand in grid column order: Number lands in column 0, Price in column 7. The empty
    // OperationObligatoryText only holds column 6 open until Loaded writes the caption there.
    const QString head = QStringLiteral(
        "SELECT Operation.Number, OperationPlanRow.ObjectID AS OperationPlanRowID, OperationPlanRow.OperationID, "
        "OperationPlanRow.Obligatory, Operation.EmployeeCount, Operation.Name, '' AS OperationObligatoryText, "
        "Operation.Price FROM Operation INNER JOIN OperationPlanRow ON OperationPlanRow.OperationID = "
        "Operation.ObjectID");
    // ObjectID breaks ties, so two plan rows with the same OrderRow still come in a fixed order.
    return MakeListQuery(head,
                         ListConditions()
                             .key(QStringLiteral("OperationPlanRow.OperationPlanID"), planId)
                             .compare(QStringLiteral("Operation.OperationType"), QStringLiteral("="), 1)
                             .add(QStringLiteral("Operation.AddMaterials = ")
                                  + MivoDataBase::BoolToSQL(QStringLiteral("True"), MivoDataBase::MainIndex))
                             .key(QStringLiteral("OperationPlanRow.OperationID"), operationId),
                         QStringLiteral(" ORDER BY OperationPlanRow.OrderRow, OperationPlanRow.ObjectID"),
                         {QStringLiteral("Operation"), QStringLiteral("OperationPlanRow")});
}

frmLotOperationWorkplace::frmLotOperationWorkplace(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmLotOperationWorkplace"),
                   .gridName = QStringLiteral("flexWorkplaceOperation"),
                   .gridColumns = 8,
                   .widthTwips = 8000,
                   .heightTwips = 6000,
                   .keyColumn = ColNumber},
                  parent)
{
    m_txtOperation = AddChosenField(
        0, "lblOperation", tr("Operation"), QStringLiteral("Operation"), "txtOperation", "cmdChooseOperation",
        [this] { return OpenCommonChooser(this, 15, true, true, 0, QString(), QString()) != 0; }, [] { return 4; });
    // Clearing drops only the operation filter; the plan set by SetID stays.
    AddSearchButtons([this] { ClearChosen(m_txtOperation); });
    // An empty list says why: the plan lists only operations that add materials.
    m_lblNoOperations = new QLabel(tr("No operation of the product's plan adds materials."), this);
    m_lblNoOperations->setObjectName(QStringLiteral("lblNoOperations"));
    m_lblNoOperations->setProperty("Tag", QStringLiteral("LotPlanAddsNoMaterials"));
    m_lblNoOperations->setWordWrap(true);
    m_lblNoOperations->setVisible(false);
    AddSearchWidget(m_lblNoOperations, 1, 0, 3);
}

void frmLotOperationWorkplace::SetID(const QString &planId)
{
    m_planId = planId;
    // One row is the header alone. Rows of the former plan must go, or they could be picked under
    // the new plan's id.
    m_grid->SetRows(1);
}

void frmLotOperationWorkplace::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("LotWorkplaceOperation"));
    m_grid->SetTag(QStringLiteral("List 0###0 OperationNumber 0###5 OperationName 0###6 Obligatory 0###7 Price"));
}

void frmLotOperationWorkplace::LoadForm()
{
    m_caption->setOKvisible(true);
    // Width 0 hides the key columns, but their cells are still filled and read by OpenRow and
    // Loaded.
    ResetGrid({{ColNumber, 1200},
               {ColPlanRow, 0},
               {ColOperation, 0},
               {ColObligatory, 0},
               {ColEmployees, 0},
               {ColName, 2800},
               {ColObligatoryText, 1200},
               {ColPrice, 1000}});
    SetFormLanguage();
    ClearChosen(m_txtOperation);
}

bool frmLotOperationWorkplace::LoadRecordset()
{
    // LoadForm resets the grid and clears the filter, so it has to have run before rows are
    // loaded. A load result of 0 still counts as success; only a negative one gives false.
    EnsureLoaded();
    return Load() >= 0;
}

ListQuery frmLotOperationWorkplace::Query() const { return PlanOperationsQuery(m_planId, ChosenKey(m_txtOperation)); }

void frmLotOperationWorkplace::Loaded()
{
    // With a filter set, an empty list may only mean that the chosen operation is not among those
    // listed, so the notice is kept for an unfiltered load.
    m_lblNoOperations->setVisible(m_grid->Rows() < 2 && ChosenKey(m_txtOperation).isEmpty());
    MivoDataBase::SetFlexColumnConstants(*m_grid, QStringLiteral("Obligatory"), ColObligatory, ColObligatoryText,
                                         false);
}

void frmLotOperationWorkplace::Choose()
{
    // Without a row the chooser closes choosing nothing.
    if (m_grid->Rows() < 2 || m_grid->Row() < 1) {
        close();
        return;
    }
    // The selection is drawn back to the current row first, so a range marked in the grid does not
    // carry into the base class's choice.
    m_grid->SetRowSel(m_grid->Row());
    WorkingList::Choose();
}

bool frmLotOperationWorkplace::OpenRow(int)
{
    const int row = m_grid->Row();
    // The header, a row past the end and a row without a plan row key open no card.
    if (row < 1 || row >= m_grid->Rows() || m_grid->TextMatrix(row, ColPlanRow).isEmpty()) return false;
    EmptyReturnArray();
    QWidget *card = NewForm(QStringLiteral("frmOperation"));
    if (!card) return false;
    card->setProperty("Action", 4);
    card->setProperty("ID", m_grid->TextMatrix(row, ColOperation));
    return ShowAbove(card);
}

} // namespace MivoLots
