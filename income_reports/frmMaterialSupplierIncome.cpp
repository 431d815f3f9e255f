/*
 * Builds the rating report form and runs it. The chosen filters are collected into m_computed,
 * ComputeRating turns them into m_result, and each set of rows in that result becomes one grid
 * page, with the totals in the boxes above. Pages count from 1 in m_page while m_grids counts from
 * 0. The first grid is made in the constructor and survives each computation, while the others are
 * rebuilt. A double click passes the current row and m_computed on to the list form, so the list
 * is read with the filter that produced the row.
 */
#include "income_reports/frmMaterialSupplierIncome.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "income_reports/IncomeLists.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace MivoIncomeReports {

using namespace MivoForms;

namespace {

constexpr qint32 MaterialTypes = 8, OrganisationKinds = 36;
// List codes for the chooser beside the supplier box; the organisation combo decides which of the
// two is opened.
constexpr qint32 Suppliers = 56, Manufacturers = 62;

// Captions of the first grid, for columns 0, 6, 7, 8 and 9. Columns 1 to 5 have no entry because
// AddEvaluationGrid gives them width zero.
const QString GridTag = QStringLiteral("List 0###0 SupplierCriterion 0###6 Percent 0###7 SupplierCriterionPart 0###8 "
                                       "Percent 0###9 Count");

} // namespace

frmMaterialSupplierIncome::frmMaterialSupplierIncome(QWidget *parent)
    : ReportForm("frmMaterialSupplierIncome", QStringLiteral("SupplierEvaluationReport"), parent)
{
    auto combo = [this](const char *name, qint32 codes) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        MivoCommon::SetComboTypeTag(c, codes);
        return c;
    };
    m_cboOrganizationType = combo("cboOrganizationType", OrganisationKinds);
    m_cboType = combo("cboType", MaterialTypes);
    m_txtSupplier = Box("txtSupplier");
    m_txtName = Box("txtName");
    m_txtDeliveries = Box("txtDeliveries");
    m_txtPPM = Box("txtPPM");
    m_txtResult = Box("txtResult");
    m_txtSupplierType = Box("txtSupplierType");
    QPushButton *chooseSupplier = Chooser("cmdChooseSupplier", m_txtSupplier, [this] {
        // The value 5 in the organisation combo stands for manufacturers, anything else for
        // suppliers. Filter makes the same test, and the two must stay in step, or a key picked
        // from one list would be searched on the other side.
        const qint32 code = MivoCommon::GetComboValue(m_cboOrganizationType).toInt() == 5 ? Manufacturers : Suppliers;
        return OpenCommonChooser(this, code, true, true, 0, QString(), QStringLiteral("0")) != 0;
    });
    QPushButton *chooseMaterial = Chooser("cmdChooseMaterial", m_txtName, [this] {
        return OpenMaterialChooser(this, MivoCommon::GetComboValue(m_cboType).toInt(), true) != 0;
    });
    m_cmdResult = TaggedButton(this, "cmdResult", tr("Result"), QStringLiteral("IncomeResult"));
    m_cmdClear = TaggedButton(this, "cmdClear", tr("Clear"), QStringLiteral("Clear"));
    m_gridPages = new QStackedWidget(this);
    AddEvaluationGrid();

    // Filters in rows at the top with Result and Clear at the right, the
    // result boxes below them, then the grids, Back and Next at the bottom.
    const int margin = Margin();
    auto *filters = new QGridLayout;
    filters->setContentsMargins(margin, 0, margin, 0);
    filters->addWidget(Label("lblSupplier", tr("Supplier"), QStringLiteral("Supplier")), 0, 0);
    filters->addWidget(m_txtSupplier, 0, 1);
    filters->addWidget(chooseSupplier, 0, 2);
    filters->addWidget(m_cboOrganizationType, 0, 3);
    filters->addWidget(Label("lblType", tr("Type"), QStringLiteral("Type")), 1, 0);
    filters->addWidget(m_cboType, 1, 1);
    filters->addWidget(Label("lblName", tr("Material"), QStringLiteral("Material")), 2, 0);
    filters->addWidget(m_txtName, 2, 1);
    filters->addWidget(chooseMaterial, 2, 2);
    AddDays(filters, 3, 3);
    auto *commands = new QVBoxLayout;
    commands->addWidget(m_cmdResult);
    commands->addWidget(m_cmdClear);
    commands->addStretch(1);
    filters->addLayout(commands, 0, 4, 4, 1);
    filters->setColumnStretch(1, 1);
    Frame()->addLayout(filters);
    auto *results = new QGridLayout;
    results->setContentsMargins(margin, 0, margin, 0);
    results->addWidget(Label("lblDeliveries", tr("Deliveries"), QStringLiteral("Deliveries")), 0, 0);
    results->addWidget(m_txtDeliveries, 0, 1);
    results->addWidget(Label("lblPPM", tr("PPM"), QString()), 0, 2);
    results->addWidget(m_txtPPM, 0, 3);
    results->addWidget(Label("lblResult", tr("Result"), QStringLiteral("RatingResult")), 1, 0);
    results->addWidget(m_txtResult, 1, 1);
    results->addWidget(Label("lblSupplierType", tr("Type"), QString()), 1, 2);
    results->addWidget(m_txtSupplierType, 1, 3);
    Frame()->addLayout(results);
    AddPages(m_gridPages);

    // A picked material belongs to the type it was picked under, and a picked organisation to its
    // kind. Changing either combo therefore drops the pick, or Filter would pair the new type with
    // the old key.
    connect(m_cboType, &QComboBox::currentIndexChanged, this, [this] { ClearChosen(m_txtName); });
    connect(m_cboOrganizationType, &QComboBox::currentIndexChanged, this, [this] { ClearChosen(m_txtSupplier); });
    connect(m_cmdResult, &QPushButton::clicked, this, [this] { PrepareFlexResult(); });
    connect(m_cmdClear, &QPushButton::clicked, this, [this] { ClearForm(false); });
    connect(m_cmdBack, &QPushButton::clicked, this, [this] { ShowSupplierEvaluationFlex(false); });
    connect(m_cmdNext, &QPushButton::clicked, this, [this] { ShowSupplierEvaluationFlex(true); });
}

// Null for an index outside the grids. ShowSupplierEvaluation depends on this, as it asks for
// index -1 while m_page is still 0.
Platform::FlexGrid *frmMaterialSupplierIncome::Grid(int index) const
{
    return index >= 0 && index < GridCount() ? m_grids[static_cast<size_t>(index)] : nullptr;
}

// Appends one empty grid with its header row, as a page and to m_grids in the same order, so that
// page k stays grid k - 1.
Platform::FlexGrid *frmMaterialSupplierIncome::AddEvaluationGrid()
{
    auto *grid = new Platform::FlexGrid(m_gridPages);
    grid->setObjectName(QStringLiteral("flexSupplierEvaluation"));
    // GridCount() is the new grid's own index only until the push_back below; the same holds for
    // the index captured for the double click.
    grid->setProperty("Index", GridCount());
    grid->SetCols(RatingCol::Columns);
    grid->SetRows(1);
    for (int c = 1; c <= 5; ++c) grid->SetColWidth(c, 0);
    grid->SetColWidth(0, 2500);
    grid->SetColWidth(7, 3000);
    if (m_grids.empty()) {
        grid->SetTag(GridTag);
    } else {
        // Later grids copy the header texts the first one shows at this moment, so they match it
        // without a tag of their own.
        for (int c = 0; c < RatingCol::Columns; ++c) grid->SetTextMatrix(0, c, m_grids.front()->TextMatrix(0, c));
    }
    const int index = GridCount();
    connect(grid, &Platform::FlexGrid::DblClick, this, [this, index] { ShowEvaluationIncomes(index); });
    m_gridPages->addWidget(grid);
    m_grids.push_back(grid);
    return grid;
}

// Drops grids from the back, so the indexes captured by the remaining grids stay right. The first
// is kept because it holds the captions the others copy, and is only cut down to its header row.
// It must exist, which the constructor ensures.
void frmMaterialSupplierIncome::ClearGrids()
{
    while (m_grids.size() > 1) {
        Platform::FlexGrid *grid = m_grids.back();
        m_grids.pop_back();
        m_gridPages->removeWidget(grid);
        // Deletion waits for the event loop, so a grid is not destroyed while one of its own
        // events may still be running.
        grid->deleteLater();
    }
    m_grids.front()->SetRows(1);
}

bool frmMaterialSupplierIncome::SetFormLanguage()
{
    const bool done = Translate();
    // An empty combo is skipped, since it has no index 0 to select.
    for (QComboBox *c : {m_cboType, m_cboOrganizationType})
        if (c->count() > 0) c->setCurrentIndex(0);
    return done;
}

void frmMaterialSupplierIncome::LoadForm()
{
    m_page = 0;
    m_caption->setOKvisible(false);
    const QDate today = MivoDataBase::GetServerDate(false).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
    SetFormLanguage();
    // Cleared explicitly, because selecting index 0 emits no change signal when it was already
    // current, and the picks would then remain.
    ClearChosen(m_txtName);
    ClearChosen(m_txtSupplier);
    m_cmdBack->setVisible(false);
    m_cmdNext->setVisible(false);
    m_caption->UpdateStatusInPercent(0);
}

// With resultsOnly the filters are left alone, which PrepareFlexResult needs as it reads them
// right afterwards. The Clear button passes false and resets filters and result boxes; the grids
// are not touched in either case.
void frmMaterialSupplierIncome::ClearForm(bool resultsOnly)
{
    if (!resultsOnly) {
        ClearChosen(m_txtName);
        ClearChosen(m_txtSupplier);
        const QDate today = MivoDataBase::GetServerDate(false).date();
        m_dtpFromDate->setDate(today);
        m_dtpToDate->setDate(today);
        for (QComboBox *c : {m_cboType, m_cboOrganizationType})
            if (c->count() > 0) c->setCurrentIndex(0);
    }
    for (QLineEdit *b : {m_txtDeliveries, m_txtPPM, m_txtResult, m_txtSupplierType}) b->clear();
}

bool frmMaterialSupplierIncome::CheckForm() const
{
    // Equal days pass, giving a report over a single day.
    if (m_dtpFromDate->date() <= m_dtpToDate->date()) return true;
    MivoCommon::ShowMessage(QStringLiteral("CheckFromToDate"), Platform::vbExclamation);
    return false;
}

RatingFilter frmMaterialSupplierIncome::Filter() const
{
    RatingFilter f;
    f.materialType = MivoCommon::GetComboValue(m_cboType).toInt();
    f.manufacturer = MivoCommon::GetComboValue(m_cboOrganizationType).toInt() == 5;
    f.from = m_dtpFromDate->date();
    f.to = m_dtpToDate->date();
    f.materialId = ChosenKey(m_txtName);
    f.organisationId = ChosenKey(m_txtSupplier);
    return f;
}

void frmMaterialSupplierIncome::SetBusy(bool busy)
{
    // Nothing can be pressed while the grids are being filled.
    for (QWidget *w : {static_cast<QWidget *>(m_cmdResult), static_cast<QWidget *>(m_cmdClear),
                       static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_gridPages)})
        w->setEnabled(!busy);
}

// Runs the whole computation in a fixed order: check, lock the form, empty the old output, store
// the filter, compute, fill the grids, unlock, show page 1. With a reversed date range it stops
// before anything is emptied, so the earlier result stays on screen after the message from
// CheckForm.
bool frmMaterialSupplierIncome::PrepareFlexResult()
{
    if (!CheckForm()) return true;
    SetBusy(true);
    m_caption->setProgressVisible(true);
    ClearGrids();
    ClearForm(true);
    // Stored rather than read again later, since the inspector can edit the filters while the
    // grids still show this result.
    m_computed = Filter();
    ComputeRating(m_computed, m_result, [this](int percent) { m_caption->UpdateStatusInPercent(percent); });
    for (size_t s = 0; s < m_result.grids.size(); ++s) {
        // The first set reuses the grid ClearGrids kept, and each further set adds one. If the
        // result has no sets, that one grid remains with only its header.
        Platform::FlexGrid *grid = s == 0 ? m_grids.front() : AddEvaluationGrid();
        for (const QStringList &row : m_result.grids[s].rows) {
            const int r = grid->Rows();
            grid->SetRows(r + 1);
            for (int c = 0; c < RatingCol::Columns; ++c) grid->SetTextMatrix(r, c, row.value(c));
            // A blank block type converts to 0 and is coloured as such. The flag passed to
            // ColorFlexRow is true only when the row's colour differs from that of block type 1.
            const QString block = row.value(RatingCol::BlockType).trimmed();
            const qint32 color = MivoCommon::GetCriteriaBlockTypeColor(block.toInt());
            MivoCommon::ColorFlexRow(*grid, color, color != MivoCommon::GetCriteriaBlockTypeColor(1), r);
        }
    }
    m_txtDeliveries->setText(QString::number(m_result.deliveries));
    m_txtPPM->setText(m_result.ppm);
    // Without a result both boxes stay empty, as ClearForm(true) left them.
    if (m_result.hasResult) {
        m_txtResult->setText(MivoCommon::ShownNumber(m_result.result.toDouble(), 2));
        m_txtSupplierType->setText(m_result.ratingName);
    }
    m_caption->UpdateStatusInPercent(0);
    m_caption->setProgressVisible(false);
    SetBusy(false);
    m_cmdBack->setVisible(GridCount() > 1);
    m_cmdNext->setVisible(GridCount() > 1);
    // Starting from 0 lets the step forward below land on page 1 and set the buttons. With three
    // grids that leaves Back disabled and Next enabled.
    m_page = 0;
    return ShowSupplierEvaluationFlex(true);
}

// Moves one page and stops at the ends: with three grids, Next on page 3 tests 4 <= 3 and stays,
// and Back on page 1 tests 0 >= 1 and stays.
bool frmMaterialSupplierIncome::ShowSupplierEvaluationFlex(bool nextFlex)
{
    if (nextFlex && m_page + 1 <= GridCount()) ++m_page;
    if (!nextFlex && m_page - 1 >= 1) --m_page;
    ShowSupplierEvaluation();
    m_cmdBack->setEnabled(m_page != 1);
    m_cmdNext->setEnabled(m_page != GridCount());
    return true;
}

void frmMaterialSupplierIncome::ShowSupplierEvaluation()
{
    if (Platform::FlexGrid *grid = Grid(m_page - 1)) m_gridPages->setCurrentWidget(grid);
}

bool frmMaterialSupplierIncome::ShowEvaluationIncomes(int index)
{
    Platform::FlexGrid *grid = Grid(index);
    // A single row is just the header, so there is nothing to list.
    if (!grid || grid->Rows() < 2) return false;
    // With the header row current, the first data row is taken instead.
    const int r = grid->Row() < 1 ? 1 : grid->Row();
    grid->SetRowSel(r);
    auto *list =
        qobject_cast<frmMaterialSupplierIncomeView *>(NewForm(QStringLiteral("frmMaterialSupplierIncomeView")));
    if (!list) return false;
    const QString id = grid->TextMatrix(r, RatingCol::CriteriaRowID);
    // A row without a numeric id is passed on as "0", so the list form gets a number in each case.
    list->SetCriteriaRowID(MivoCommon::IsNumeric(id) ? id.trimmed() : QStringLiteral("0"));
    list->SetSlot(grid->TextMatrix(r, RatingCol::Slot).trimmed().toInt());
    // The filter the grid was computed with, its type and side among it.
    list->ShowRows(m_computed);
    return ShowMivoForm(list, this, false);
}

} // namespace MivoIncomeReports
