/*
 * Lists the operations booked on one lot or barcode and opens the current one read-only.
 * PassedOperationsQuery builds the SELECT, and Query feeds it the ID and BarcodeType set by the
 * opener together with the keys chosen in the two filter boxes. The opener has to set these before
 * LoadForm runs, because with Action 4 the list loads there. The SELECT's column order is the
 * order of the Col enum: EnablePreview and ShowPassedOperation read the key and the operation type
 * from zero-width grid columns by these numbers, so a moved column must move in both places.
 */
#include "lots/frmLotPassedOperations.h"

#include "common/Globals.h"
#include "core/Numbers.h"
#include "fillers/GridLoaders.h"
#include "lots/frmLotPassedOperationView.h"
#include "lots/service/LotRules.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace MivoLots {

using namespace MivoForms;

namespace {

// This view is registered elsewhere, if at all, so EnablePreview asks the registry for the name
// before it offers a control row.
const QString ControlViewForm = QStringLiteral("frmProductControlView");

} // namespace

// The key is compared with one column, picked by kind, and BarcodeType is compared as well. For
// example, id " 57 " with type 1 gives ProductLotBarcodeID 57 and BarcodeType 1; with type 2 it
// gives ProductLotID 57 and BarcodeType 2.
ListQuery PassedOperationsQuery(const QString &id, int barcodeType, const QString &workplaceId,
                                const QString &operationId)
{
    if (id.trimmed().isEmpty()) return {};
    // A lot and a barcode are keys of two tables: the list compares the one
    // column of its own kind.
    ListQuery query = MakeListQuery(
        QStringLiteral(
            "SELECT Workplace.Number AS WorkplaceNumber, ProductLotOperation.ObjectID AS ObjectID, "
            "ProductLotOperation.OperationID AS OperationID, ProductLotOperation.WorkplaceID AS WorkplaceID, "
            "ProductLotOperation.OperationDate AS OperationDate, "
            "ProductLotOperation.OperationObligatory AS OperationObligatory, "
            "ProductLotOperation.OperationType AS OperationType, Workplace.Name AS WorkplaceName, "
            "Operation.Number AS OperationNumber, Operation.Name AS OperationName, "
            // The flag and the type again, shown as their captions.
            "ProductLotOperation.OperationObligatory AS OperationObligatoryText, "
            "ProductLotOperation.OperationType AS OperationTypeText, "
            "ProductLotOperation.OperationPrice AS OperationPrice, "
            // The shown date: the date column again, its text made by the
            // grid only for the rows it shows.
            "ProductLotOperation.OperationDate AS OperationDateText "
            "FROM ProductLotOperation INNER JOIN Operation ON ProductLotOperation.OperationID = "
            "Operation.ObjectID INNER JOIN Workplace ON ProductLotOperation.WorkplaceID = "
            "Workplace.ObjectID"),
        ListConditions()
            .key(barcodeType == BarcodeOfLot ? QStringLiteral("ProductLotOperation.ProductLotBarcodeID")
                                             : QStringLiteral("ProductLotOperation.ProductLotID"),
                 id.trimmed())
            .compare(QStringLiteral("ProductLotOperation.BarcodeType"), QStringLiteral("="), barcodeType)
            .key(QStringLiteral("ProductLotOperation.WorkplaceID"), workplaceId)
            .key(QStringLiteral("ProductLotOperation.OperationID"), operationId),
        QStringLiteral(" ORDER BY ProductLotOperation.OrderRow"),
        {QStringLiteral("ProductLotOperation"), QStringLiteral("Operation"), QStringLiteral("Workplace")});
    // Columns 10 and 11 arrive holding the same numbers as 5 and 6; these entries name the caption
    // group for each. The raw pair stays untouched, since the code compares the number and not the
    // caption.
    query.captions = {{frmLotPassedOperations::ColObligatoryText, QStringLiteral("Obligatory"), false},
                      {frmLotPassedOperations::ColOperationTypeText, QStringLiteral("OperationType"), true}};
    return query;
}

frmLotPassedOperations::frmLotPassedOperations(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmLotPassedOperations"),
                   .gridName = QStringLiteral("flexWorkplaceOperation"),
                   .gridColumns = ColumnCount,
                   .widthTwips = 9500,
                   .heightTwips = 6500,
                   // A lot has a handful of passed operations or thousands:
                   // a plan made once for any lot guesses a handful.
                   .planEachLoad = true},
                  parent)
{
    // The inner function runs on a later click, after the constructor has returned, so it holds
    // its own copy of formType. It answers true when a chooser was opened.
    auto chooser = [this](int formType) {
        return [this, formType] { return OpenCommonChooser(this, formType, true, true, 0, QString(), "0") != 0; };
    };
    m_txtWorkplace = AddChosenField(0, "lblWorkplace", tr("Workplace"), QStringLiteral("Workplace"), "txtWorkplace",
                                    "cmdChooseWorkplace", chooser(13), [] { return 4; });
    m_txtOperation = AddChosenField(1, "lblOperation", tr("Operation"), QStringLiteral("Operation"), "txtOperation",
                                    "cmdChooseOperation", chooser(15), [] { return 4; });
    m_cmdSearch = AddSearchButton("cmdResult", tr("Result"), QStringLiteral("Result"), [this] { Load(); });
    m_cmdClear = AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), [this] { ClearForm(); });
    m_cmdView = AddRowButton("cmdView", tr("Preview"), QStringLiteral("Preview"), [this] { OpenRow(4); });
    m_cmdView->setDefault(true);
    // Escape empties the filters. With this context it works while the focus is in this form or
    // one of its children, so it does not reach into other forms.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { ClearForm(); });
    // While a load holds the grid back its rows go and come; the button
    // follows once the rows are there (Loaded).
    connect(m_grid, &Platform::FlexGrid::RowColChange, this, [this] {
        if (m_grid->Redraw()) EnablePreview();
    });
}

void frmLotPassedOperations::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("PassedOperations"));
    // The number after 0### is the grid column its caption belongs to, so 0###7 is
    // ColWorkplaceName. Renumbering the enum means changing this text too.
    m_grid->SetTag(QStringLiteral("List 0###0 FullWorkplaceNumber 0###7 FullWorkplaceName 0###8 OperationNumber "
                                  "0###9 OperationName 0###10 Obligatory 0###11 Type 0###12 Price 0###13 StoreDate"));
}

void frmLotPassedOperations::LoadForm()
{
    m_caption->setOKvisible(false);
    // Columns of width 0 carry keys and raw values for the code; the user sees their readable
    // counterparts further right.
    ResetGrid({{ColWorkplaceNumber, 1000},
               {ColKey, 0},
               {ColOperationID, 0},
               {ColWorkplaceID, 0},
               {ColDate, 0},
               {ColObligatory, 0},
               {ColOperationType, 0},
               {ColWorkplaceName, 1800},
               {ColOperationNumber, 1000},
               {ColOperationName, 1800},
               {ColObligatoryText, 900},
               {ColOperationTypeText, 1000},
               {ColPrice, 800},
               {ColDateText, 1500}});
    SetFormLanguage();
    // The filters are emptied before the load because Query reads them: a list opened with Action
    // 4 starts with no workplace or operation chosen.
    ClearForm();
    if (m_action == 4) Load();
    // With another Action nothing was loaded above, so Preview gets its state here from the grid
    // as it stands.
    EnablePreview();
}

void frmLotPassedOperations::ClearForm()
{
    ClearChosen(m_txtWorkplace);
    ClearChosen(m_txtOperation);
}

ListQuery frmLotPassedOperations::Query() const
{
    return PassedOperationsQuery(m_id, m_barcodeType, ChosenKey(m_txtWorkplace), ChosenKey(m_txtOperation));
}

void frmLotPassedOperations::Loaded() { EnablePreview(); }

// Row 0 is the heading, so a usable row needs Rows() above 1 and a current row of at least 1. A
// control operation also needs its view registered; without it Preview is disabled on that row and
// stays enabled on the others.
void frmLotPassedOperations::EnablePreview()
{
    const int r = m_grid->Row();
    const bool row = m_grid->Rows() > 1 && r >= 1;
    const bool control = row && m_grid->TextMatrix(r, ColOperationType).trimmed() == QString::number(ControlOperation);
    m_cmdView->setEnabled(row && (!control || IsFormRegistered(ControlViewForm)));
}

// The action number is ignored: whatever a caller passes, the row opens read-only.
bool frmLotPassedOperations::OpenRow(int) { return ShowPassedOperation(); }

// The order matters: the view gets Action and ID, then reads its records with LoadAll, and is
// shown last, because loading the passed operation view as a form reads nothing by itself.
bool frmLotPassedOperations::ShowPassedOperation()
{
    const int r = m_grid->Row();
    if (m_grid->Rows() < 2 || r < 1) return false;
    // Key and type are copied out of the grid before processEvents below, since events handled
    // there could move the current row.
    const QString key = m_grid->TextMatrix(r, ColKey);
    const int type = MivoCommon::ProgramWholeNumber(m_grid->TextMatrix(r, ColOperationType), 0);
    QWidget *view = NewForm(type == ControlOperation ? ControlViewForm : QStringLiteral("frmLotPassedOperation"));
    if (!view) return false;
    view->setProperty("Action", m_action);
    QApplication::processEvents();
    view->setProperty("ID", key);
    // A view that is not a RecordView is shown without this call and has to read its record from
    // the properties it was given.
    if (auto *record = dynamic_cast<RecordView *>(view)) record->LoadAll(m_caption);
    return ShowMivoForm(view, this, false);
}

void RegisterPassedOperationForms()
{
    RegisterForm(QStringLiteral("frmLotPassedOperations"), [] { return new frmLotPassedOperations; });
    RegisterForm(QStringLiteral("frmLotPassedOperation"), [] { return new frmLotPassedOperationView; });
}

} // namespace MivoLots
