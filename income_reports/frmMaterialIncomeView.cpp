/*
 * Shows one stored material income as a wizard: header, supplier and manufacturer evaluations,
 * sampling controls and barcodes. LoadAll reads the header first, because the test, quantity and
 * material found there feed the later loads and dialogs. It then works out m_steps and restarts
 * the walk, so that only pages with a step are offered. Hidden grid columns carry the keys that a
 * double click hands to the detail dialogs. Cancelling needs both action 3, given through
 * SetAction, and status 1, read with the income.
 */
#include "income_reports/frmMaterialIncomeView.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Numbers.h"
#include "core/TextArray.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "fillers/GridLoaders.h"
#include "income_reports/IncomeCancel.h"
#include "income_reports/SupplierRating.h"
#include "incoming/frmPartIncome.h"
#include "material_data/StoredConditions.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "sampling_controls/MivoAcceptanceSamplingView.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/TextLimit.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace MivoIncomeReports {

using namespace MivoForms;
using MivoSamplingControls::MivoAcceptanceSamplingGraph;
using MivoSamplingControls::MivoAcceptanceSamplingInfo;
using MivoSamplingControls::MivoAcceptanceSamplingView;

namespace {

constexpr int ViewKind = 1;
// These widths equal the number of columns selected in LoadEvaluation and LoadBarcodes. Other
// methods read the cells by number, so a column added to a query shifts those numbers as well.
constexpr int EvaluationCols = 11, BarcodeCols = 17;

// Captions go to columns 0 and 7 to 10. Columns 1 to 6 hold keys and codes and get width 0 in
// LoadForm.
const QString EvaluationTag = QStringLiteral("List 0###0 SupplierCriterion 0###7 Percent 0###8 SupplierCriterionPart "
                                             "0###9 Percent 0###10 MeasurementsPosition");

// Reads a field by name and gives the fallback both when the result has no such column and when
// the value is null. This matters for income tables that differ in their columns and for outer
// joins that found no partner.
QString Text(const Db::Recordset &rs, const QString &name, const QString &fallback)
{
    const int c = rs.fieldIndex(name);
    if (c < 0) return fallback;
    const Db::Field f = rs.field(c);
    return f.isNull() ? fallback : MivoDataBase::GetFieldValue(f, fallback);
}

// Loading works without a caption too, so the null check sits here once instead of at every
// progress step.
void ProgressOn(MivoCaption *caption, int percent)
{
    if (caption) caption->UpdateStatusInPercent(percent);
}

// The layout holding the widget among the form's layouts.
QBoxLayout *LayoutOf(QLayout *layout, QWidget *widget)
{
    // Searches depth first. An item that holds a widget or a spacer has no layout, and the
    // recursive call ends on that null. Only box layouts count, because the caller needs
    // insertWidget; a widget placed in a grid layout is not found.
    if (!layout) return nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(layout); box && box->indexOf(widget) >= 0) return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = LayoutOf(layout->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}

} // namespace

frmMaterialIncomeView::frmMaterialIncomeView(QWidget *parent)
    : WizardForm(QStringLiteral("frmMaterialIncomeView"), QStringLiteral("WareIncomeInspectionPreview"), parent)
{
    // Shortcuts to controls that m_samplingControls provides. Its Load fills the same objects that
    // are placed on the pages below.
    m_tasiAcceptanceSamplingInfo = m_samplingControls.info;
    m_tasvPreliminaryStepView = m_samplingControls.preliminary;
    m_tasvDataStepView = m_samplingControls.data;
    m_tasgAcceptanceSamplingGraph = m_samplingControls.graph;
    // Created without a parent; the page's layout takes it over when GridPage adds it.
    m_flexBarcode = new Platform::FlexGrid;
    m_flexBarcode->setObjectName(QStringLiteral("flexBarcode"));
    m_flexBarcode->SetCols(BarcodeCols);
    m_flexBarcode->SetTag(QStringLiteral("List 0###0 Number 0###12 ProductName 0###13 FullWarehouseNumber 0###14 "
                                         "FullWarehouseName 0###15 Quantity 0###16 Barcode"));

    // Each step on its page; a page is shown only when the inspection has its step.
    QWidget *pages[] = {HeaderPage(),
                        EvaluationPage(),
                        GridPage("picStep2", nullptr),
                        GridPage("picStep3", nullptr),
                        GridPage("picStep4", nullptr),
                        GridPage("picStep5", nullptr),
                        GridPage("picStep6", m_flexBarcode)};
    // The array counts from 0 and the steps from 1, so pages[2] is step 3. GridPage left these
    // four pages empty for the sampling controls.
    pages[2]->layout()->addWidget(m_tasiAcceptanceSamplingInfo);
    pages[3]->layout()->addWidget(m_tasvPreliminaryStepView);
    pages[4]->layout()->addWidget(m_tasvDataStepView);
    pages[5]->layout()->addWidget(m_tasgAcceptanceSamplingGraph);
    QStringList keys;
    for (int step = 1; step <= 7; ++step) {
        const QString key = QString::number(step);
        keys << key;
        // The condition looks into m_steps each time it is called, not now while the set is still
        // to be loaded. The step is captured by value, as the loop variable is gone by then.
        AddPage(key, pages[step - 1], {[this, step] { return m_steps.contains(step); }, {}});
    }
    SetPageList(ViewKind, keys);
    SetWizardKind(ViewKind);

    // Cancel beside Back and Next; only a view for cancelling shows it.
    m_cmdCancel = TaggedButton(this, "cmdCancel", tr("Cancel"), QStringLiteral("Cancel"));
    m_cmdCancel->setVisible(false);
    // The buttons are looked up by object name, so renaming them would leave Cancel outside the
    // button row and the OK handling unconnected. Inserting at the index of Back puts Cancel
    // directly before it.
    auto *back = findChild<QPushButton *>(QStringLiteral("cmdBack"));
    auto *next = findChild<QPushButton *>(QStringLiteral("cmdNext"));
    if (QBoxLayout *buttons = LayoutOf(layout(), back)) buttons->insertWidget(buttons->indexOf(back), m_cmdCancel);
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { CancelIncome(); });
    // After each move the frame offers OK on the last page; a view has none.
    for (QPushButton *move : {back, next})
        if (move) connect(move, &QPushButton::clicked, this, [this] { HideOK(); });
    // Row 0 holds the headings, so a grid with one row has nothing to open. The return array is
    // emptied first, so that no earlier dialog's result is left in it.
    connect(m_flexBarcode, &Platform::FlexGrid::DblClick, this, [this] {
        MivoForms::ClearReturnArray();
        if (m_flexBarcode->Rows() > 1) ShowBarcodeRow(m_flexBarcode->Row());
    });
    for (Platform::FlexGrid *grid : {m_flexSupplierEvaluation, m_flexManufacturerEvaluation})
        connect(grid, &Platform::FlexGrid::DblClick, this, [this, grid] {
            if (grid->Rows() > 1) ShowEvaluationRow(grid);
        });
}

// Builds the header boxes through one helper, all read-only. The tag on a label is set only when
// one is given.
QWidget *frmMaterialIncomeView::HeaderPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep0"));
    auto *form = new QFormLayout(page);
    auto row = [&](const char *label, const QString &text, const QString &tag, const char *name) {
        QLineEdit *box = TaggedTextBox(page, name, QString());
        box->setReadOnly(true);
        Platform::LimitCharacters(box, 32767);
        auto *caption = new QLabel(text, page);
        caption->setObjectName(QString::fromLatin1(label));
        if (!tag.isEmpty()) caption->setProperty("Tag", tag);
        form->addRow(caption, box);
        return box;
    };
    m_txtName = row("lblName", tr("Material"), QStringLiteral("Material"), "txtName");
    m_txtInvoice = row("lblInvoice", tr("Invoice"), QStringLiteral("Invoice"), "txtInvoice");
    m_txtSupplier = row("lblSupplier", tr("Supplier"), QStringLiteral("Supplier"), "txtSupplier");
    m_txtManufacturer = row("lblManufacturer", tr("Manufacturer"), QStringLiteral("Manufacturer"), "txtManufacturer");
    m_txtQuantity = row("lblQuantity", tr("Quantity"), QStringLiteral("Quantity"), "txtQuantity");
    // The label for the block has neither text nor tag here, because SetBlockTypeLabel writes it
    // from the block type once the income is read. That is why it does not go through the row
    // helper.
    m_lblBlockedInfo = new QLabel(page);
    m_lblBlockedInfo->setObjectName(QStringLiteral("lblBlockedInfo"));
    m_txtBlocked = TaggedTextBox(page, "txtBlocked", QString());
    m_txtBlocked->setReadOnly(true);
    Platform::LimitCharacters(m_txtBlocked, 32767);
    form->addRow(m_lblBlockedInfo, m_txtBlocked);
    return page;
}

QWidget *frmMaterialIncomeView::EvaluationPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep1"));
    auto *column = new QVBoxLayout(page);
    // Both grids get the same columns and captions, so LoadEvaluation can fill either with the
    // same query layout.
    auto grid = [&](const char *label, const QString &text, const QString &tag, const char *name) {
        auto *caption = new QLabel(text, page);
        caption->setObjectName(QString::fromLatin1(label));
        caption->setProperty("Tag", tag);
        auto *g = new Platform::FlexGrid(page);
        g->setObjectName(QString::fromLatin1(name));
        g->SetCols(EvaluationCols);
        g->SetTag(EvaluationTag);
        column->addWidget(caption);
        column->addWidget(g, 1);
        return g;
    };
    m_flexSupplierEvaluation = grid("lblSupplierEvaluation", tr("Supplier Evaluation"),
                                    QStringLiteral("SupplierEvaluation"), "flexSupplierEvaluation");
    m_flexManufacturerEvaluation = grid("lblManufacturerEvaluation", tr("Manufacturer Evaluation"),
                                        QStringLiteral("ManufacturerEvaluation"), "flexManufacturerEvaluation");
    return page;
}

// With a null grid the page gets just an empty column layout, into which the constructor puts a
// sampling control.
QWidget *frmMaterialIncomeView::GridPage(const char *name, Platform::FlexGrid *grid)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    if (grid) column->addWidget(grid, 1);
    return page;
}

// Belongs before LoadAll: here the export buttons depend on the action alone, and
// LoadMaterialIncome then narrows them to incomes with status 1. EnsureLoaded comes first so that
// a later first load of the form cannot undo these settings.
void frmMaterialIncomeView::SetAction(qint32 action)
{
    EnsureLoaded();
    m_action = action;
    m_cmdCancel->setVisible(action == 3);
    m_tasvDataStepView->SetExportVisible(action == 3);
    m_tasvPreliminaryStepView->SetExportVisible(action == 3);
}

void frmMaterialIncomeView::LoadForm()
{
    // One row means headings only. Columns 1 to 11 get width 0 but stay filled, because
    // ShowBarcodeRow and ExtraInfoOf read the keys, dates and types from them.
    m_flexBarcode->SetRows(1);
    for (int c = 1; c <= 11; ++c) m_flexBarcode->SetColWidth(c, 0);
    m_flexBarcode->SetColWidth(12, 2500);
    for (Platform::FlexGrid *grid : {m_flexSupplierEvaluation, m_flexManufacturerEvaluation}) {
        grid->SetRows(1);
        grid->SetColWidth(0, 1500);
        for (int c = 1; c <= 6; ++c) grid->SetColWidth(c, 0);
        grid->SetColWidth(7, 700);
        grid->SetColWidth(8, 3000);
        grid->SetColWidth(9, 700);
    }
    WizardForm::LoadForm();
    m_samplingControls.Prepare(this);
    // Comes after the base class has set up the frame, since that may offer OK again.
    HideOK();
}

void frmMaterialIncomeView::HideOK()
{
    if (auto *caption = findChild<MivoCaption *>(QStringLiteral("tcCaption"))) caption->setOKvisible(false);
}

// Calls the base class's LoadForm on purpose. This class's own version would set the grids back to
// one row and so throw away what LoadAll has just read.
void frmMaterialIncomeView::Restart()
{
    // The frame starts its walk again over the steps now known.
    WizardForm::LoadForm();
    HideOK();
}

// Page keys are the step numbers as text, so key "3" gives 3. A key that is not a number gives 0,
// which is no step.
int frmMaterialIncomeView::CurrentStep() const { return CurrentPageKey().toInt(); }

// Loads everything for the income and returns false after logging when an exception was thrown.
// The caption may be null. Both ways out hide the progress bar again.
bool frmMaterialIncomeView::LoadAll(MivoCaption *caption)
{
    // Must come before any reading, because LoadForm empties the grids.
    EnsureLoaded();
    try {
        ProgressOn(caption, 0);
        const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(m_materialType);
        // These are the step numbers of the material type, not the page numbers of this view: 12
        // stands for the barcodes here, although the pages run from 1 to 7. IncomeViewSteps turns
        // one into the other.
        auto has = [&kind](qint32 step) {
            return std::find(kind.wizardSteps.begin(), kind.wizardSteps.end(), step) != kind.wizardSteps.end();
        };
        if (caption) caption->setProgressVisible(true);
        ProgressOn(caption, 5);
        // Has to run before the sampling controls are loaded, as it sets m_testId, m_testType and
        // m_quantityText, which are passed to them.
        LoadMaterialIncome();
        if (has(2)) {
            // The third argument is where the progress starts. Ten groups add 1 each, so the
            // supplier part runs from 8 to 17 and the manufacturer part from 29 to 38.
            LoadEvaluation(false, caption, 7);
            LoadEvaluation(true, caption, 28);
        }
        bool preliminary = false, main = false;
        if (has(1)) {
            // The sampling controls get the quantity twice, as the exact amount and as a whole
            // number. llround goes to the nearest whole and takes halves away from zero, so 2.5
            // becomes 3.
            const Currency quantity = MivoCommon::ProgramAmount(m_quantityText);
            const MivoSamplingControls::StoredSamplingControls::Found found =
                m_samplingControls.Load({m_materialType, m_incomeId, m_testId, m_testType, quantity,
                                         static_cast<qint32>(std::llround(quantity.toDouble()))},
                                        caption);
            main = found.main;
            preliminary = found.preliminary;
        }
        if (has(12)) {
            LoadBarcodes();
            ProgressOn(caption, 79);
            LoadExtraInfo();
            ProgressOn(caption, 95);
        }
        // The steps must be set before Restart, because the page conditions read m_steps. The two
        // sampling flags stay false when the type has no step 1.
        m_steps = IncomeViewSteps(kind.wizardSteps, preliminary, main);
        Restart();
        ProgressOn(caption, 100);
        if (caption) caption->setProgressVisible(false);
        return true;
    } catch (const std::exception &e) {
        // An exception before the steps were set leaves m_steps and the walk as they were, even if
        // the header or some grids are already filled.
        MivoCommon::ReportError(QStringLiteral("LoadAll"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                false);
        if (caption) caption->setProgressVisible(false);
        return false;
    }
}

// Reads the income with its material, invoice, supplier and manufacturer, fills the header page
// and keeps the values that later steps need. A type without an income or material table ends the
// load at once.
void frmMaterialIncomeView::LoadMaterialIncome()
{
    m_txtName->clear();
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(m_materialType);
    const QString i = kind.incomeTable, m = kind.materialTable;
    if (i.isEmpty() || m.isEmpty()) return;
    // Table names come from the material type's entry and are joined into the text, while type and
    // id are passed as parameters. The material is joined inner, the other three outer, so an
    // income without invoice, supplier or manufacturer still gives a row.
    const QString sql =
        QStringLiteral("SELECT ") + m + QStringLiteral(".Number AS MaterialNumber, ") + i + QStringLiteral(".*, ") + m
        + QStringLiteral(".Name AS MaterialName, Invoice.Number AS InvoiceNumber, Invoice.InvoiceDate AS "
                         "InvoiceDay, Supplier.Number AS SupplierNumber, Supplier.Name AS SupplierName, "
                         "Manufacturer.Number AS ManufacturerNumber, Manufacturer.Name AS ManufacturerName FROM (((")
        + i + QStringLiteral(" INNER JOIN ") + m + QStringLiteral(" ON ") + i + QStringLiteral(".MaterialID = ") + m
        + QStringLiteral(".ObjectID) LEFT OUTER JOIN Invoice ON Invoice.ObjectID = ") + i
        + QStringLiteral(".InvoiceID) LEFT OUTER JOIN Supplier ON Supplier.ObjectID = ") + i
        + QStringLiteral(".SupplierID) LEFT OUTER JOIN Manufacturer ON Manufacturer.ObjectID = ") + i
        + QStringLiteral(".ManufacturerID WHERE ") + i + QStringLiteral(".MaterialType = ? AND ") + i
        + QStringLiteral(".ObjectID = ?");
    // toLongLong returns 0 on failure, which could be taken for an id. The flag tells the cases
    // apart: "42" is looked up as 42, "42x" as -1.
    bool whole = false;
    const qint64 key = m_incomeId.trimmed().toLongLong(&whole);
    Db::Recordset rs;
    // The parameters follow the question marks in the statement, MaterialType first and then
    // ObjectID. A failed read and an empty result end the same way.
    if (!MivoDataBase::GetDBObjects(
            MivoDataBase::MainIndex,
            {i, m, QStringLiteral("Invoice"), QStringLiteral("Supplier"), QStringLiteral("Manufacturer")}, sql,
            MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs, {m_materialType, whole ? key : qint64(-1)})
        || rs.eof())
        return;
    // Without the first part the whole text stays empty, so a missing supplier shows a blank box
    // and not just the spaces between number and name.
    auto joined = [&](const char *a, const char *b, const QString &glue) {
        const QString first = Text(rs, QString::fromLatin1(a), QString());
        return first.isEmpty() ? QString() : first + glue + Text(rs, QString::fromLatin1(b), QString());
    };
    m_txtName->setText(Text(rs, QStringLiteral("MaterialNumber"), QString()) + QStringLiteral("   ")
                       + Text(rs, QStringLiteral("MaterialName"), QString()));
    // Kept for the part dialog as well, which receives it in ShowBarcodeRow.
    m_materialId = Text(rs, QStringLiteral("MaterialID"), QStringLiteral("0"));
    m_txtName->setProperty("Key", m_materialId);
    m_testId = Text(rs, QStringLiteral("TestID"), QString());
    m_testType =
        static_cast<qint32>(MivoCommon::NumericValue(Text(rs, QStringLiteral("TestType"), QStringLiteral("1"))));
    // The stored text is kept for calculating in LoadAll and for cancelling. The box below gets
    // its own text from ShownFieldValue, so the two may look different and must not be swapped.
    m_quantityText = Text(rs, QStringLiteral("Quantity"), QStringLiteral("0"));
    if (const int quantity = rs.fieldIndex(QStringLiteral("Quantity")); quantity >= 0)
        m_txtQuantity->setText(MivoDataBase::ShownFieldValue(rs.field(quantity), QString()));
    m_txtBlocked->setText(Text(rs, QStringLiteral("BlockText"), QString()));
    // The block type's caption says it all when no block text was stored.
    m_txtBlocked->setVisible(!m_txtBlocked->text().isEmpty());
    m_blockType = Text(rs, QStringLiteral("BlockType"), QStringLiteral("0")).toInt();
    MivoCommon::SetBlockTypeLabel(m_blockType, m_lblBlockedInfo, true);
    m_depotId = Text(rs, QStringLiteral("DepotID"), QStringLiteral("0"));
    // A missing or null status counts as 3, which leaves Cancel disabled, since cancelling asks
    // for status 1.
    m_status = Text(rs, QStringLiteral("IncomeStatus"), QStringLiteral("3")).toInt();
    // Whether the button can be pressed depends on the status; whether it is seen at all was
    // settled by SetAction.
    m_cmdCancel->setEnabled(m_status == 1);
    for (MivoAcceptanceSamplingView *view : {m_tasvDataStepView, m_tasvPreliminaryStepView})
        view->SetExportVisible(m_status == 1 && m_action == 3);
    // The date is shown only together with an invoice number, in the form "number / date". Without
    // a number the box stays empty even if a date was read.
    const QString invoiceDay = Text(rs, QStringLiteral("InvoiceDay"), QString());
    const QString invoice = Text(rs, QStringLiteral("InvoiceNumber"), QString());
    m_txtInvoice->setText(invoice.isEmpty() ? QString()
                                            : invoice + QStringLiteral(" / ")
                                                  + MivoCommon::FormatDateTimeText(StoredMoment(invoiceDay)));
    m_txtSupplier->setText(joined("SupplierNumber", "SupplierName", QStringLiteral("   ")));
    m_txtManufacturer->setText(joined("ManufacturerNumber", "ManufacturerName", QStringLiteral("   ")));
}

// Fills the supplier or the manufacturer grid. An evaluation record keeps its criteria side by
// side in ten numbered sets of columns, so one query per set turns them into rows of the grid.
void frmMaterialIncomeView::LoadEvaluation(bool manufacturer, MivoCaption *caption, int start)
{
    Platform::FlexGrid *grid = manufacturer ? m_flexManufacturerEvaluation : m_flexSupplierEvaluation;
    // The queries below append their rows, so without this a second load would show each criterion
    // twice.
    grid->SetRows(1);
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(m_materialType);
    const QString e = manufacturer ? kind.manufacturerEvaluationTable : kind.supplierEvaluationTable;
    if (e.isEmpty()) return;
    const QString key = MivoDataBase::IDToSQL(m_incomeId);
    for (int group = 1; group <= 10; ++group) {
        const QString n = QString::number(group);
        // Builds the column name for the group: in group 3, BlockType becomes the evaluation
        // table's BlockType3.
        auto col = [&](const char *name) { return e + u'.' + QLatin1String(name) + n; };
        // The order of the selected columns is the order in the grid: 3 and 4 hold the criterion
        // and row ids, 5 the block type, 7 to 9 the shown percentages and name. The empty texts
        // keep columns 1 and 2 in place for ShowEvaluationRow.
        const QString sql =
            QStringLiteral("SELECT SupplierCriteria.Name, '' AS SupplierEvaluationID, '' AS SupplierEvaluationRowID, "
                           "SupplierCriteria.ObjectID, SupplierCriteriaRow.ObjectID, ")
            + col("BlockType") + QStringLiteral(", ") + col("VisiblePositionType") + QStringLiteral(", ")
            + col("CriteriaEvaliationPercent") + QStringLiteral(", SupplierCriteriaRow.CriteriaName, ")
            + col("CriteriaPercent") + QStringLiteral(", '' AS PositionText FROM ((") + e
            + QStringLiteral(" INNER JOIN SupplierCriteriaRow ON SupplierCriteriaRow.ObjectID = ")
            + col("SupplierCriteriaRowID")
            + QStringLiteral(") INNER JOIN SupplierCriteria ON SupplierCriteria.ObjectID = "
                             "SupplierCriteriaRow.SupplierCriteriaID) WHERE ")
            + e + QStringLiteral(".MaterialIncomeID = ") + key;
        // A group left empty adds no row; the groups after it are still read.
        MivoDataBase::LoadDBFlex(*grid, MivoDataBase::MainIndex,
                                 {e, QStringLiteral("SupplierCriteria"), QStringLiteral("SupplierCriteriaRow")}, sql,
                                 MivoCommon::EmptyDate(), false, false, MivoDataBase::ViewAtDate, -1, QString());
        ProgressOn(caption, start + group);
    }
    // Works on columns 6 and 10 and so has to wait until all groups are loaded. The queries select
    // the position type into column 6 and an empty text into column 10.
    MivoDataBase::SetFlexColumnConstants(*grid, QStringLiteral("PositionType"), 6, 10, true);
    // Colors each row by the block type in column 5, starting below the headings. A text that is
    // not a number gets color 255. The flag passed with the color is false only when the color
    // equals that of block type 1.
    for (int r = 1; r < grid->Rows(); ++r) {
        const QString block = grid->TextMatrix(r, 5).trimmed();
        const qint32 color =
            MivoCommon::IsNumeric(block)
                ? MivoCommon::GetCriteriaBlockTypeColor(static_cast<qint32>(MivoCommon::NumericValue(block)))
                : 255;
        MivoCommon::ColorFlexRow(*grid, color, color != MivoCommon::GetCriteriaBlockTypeColor(1), r);
    }
}

// Lists the stored parts of this income from two sources: the type's own store table and
// BlockDepot for blocked parts. Each query must give the same 17 columns in the same order, as
// they land in one grid.
void frmMaterialIncomeView::LoadBarcodes()
{
    m_flexBarcode->SetRows(1);
    const MivoCommon::MaterialTypeInfo &kind = MivoCommon::MaterialTypeOf(m_materialType);
    const QString s = kind.storeTable, p = kind.parentTable, pid = kind.parentIdColumn;
    if (s.isEmpty() || p.isEmpty()) return;
    const QString key = MivoDataBase::IDToSQL(m_incomeId);
    // Supplies columns 6 to 11, from the product type to the lot barcode id. The text is put
    // straight before the parent's name column, so it has to end with a comma.
    const QString six = MivoCommon::GetMaterialSqlColumns(m_materialType, s);
    const QStringList tables{s, QStringLiteral("BlockDepot"), QStringLiteral("Warehouse"), p,
                             QStringLiteral("SubModule")};
    // Selects accepted parts, marked 'False' in column 5. parentType is inserted as an SQL
    // expression, so it can be a column or a constant. An empty productType leaves the filter out.
    auto store = [&](const QString &parent, const QString &parentType, const QString &productType) {
        return QStringLiteral("SELECT ") + parent + QStringLiteral(".Number AS ParentNumber, ") + s + u'.' + pid
               + QStringLiteral(" AS ParentID, ") + s + QStringLiteral(".ObjectID AS StoreID, ") + parentType
               + QStringLiteral(" AS ParentMaterialType, ") + s + QStringLiteral(".WarehouseID, 'False' AS Isolator, ")
               + six + parent
               + QStringLiteral(".Name AS ParentName, Warehouse.Number AS WarehouseNumber, Warehouse.Name AS "
                                "WarehouseName, ")
               + s + QStringLiteral(".TotalQuantity AS Quantity, ") + s + QStringLiteral(".BarCode AS BarCode FROM (")
               + s + QStringLiteral(" INNER JOIN ") + parent + QStringLiteral(" ON ") + parent
               + QStringLiteral(".ObjectID = ") + s + u'.' + pid
               + QStringLiteral(") LEFT OUTER JOIN Warehouse ON Warehouse.ObjectID = ") + s
               + QStringLiteral(".WarehouseID WHERE ") + s + QStringLiteral(".MaterialIncomeID = ") + key
               + (productType.isEmpty() ? QString()
                                        : QStringLiteral(" AND ") + s + QStringLiteral(".ProductType = ") + productType)
               + QStringLiteral(" ORDER BY ") + s + QStringLiteral(".ObjectID");
    };
    // Selects blocked parts, marked 'True' in column 5. BlockDepot is the same table for every
    // material type, so the income id alone is not enough and the material type is compared too.
    auto blocked = [&](const QString &parent, const QString &parentType) {
        return QStringLiteral("SELECT ") + parent
               + QStringLiteral(".Number AS ParentNumber, BlockDepot.ParentID AS ParentID, BlockDepot.ObjectID AS "
                                "StoreID, BlockDepot.ParentType AS ParentMaterialType, BlockDepot.WarehouseID, 'True' "
                                "AS Isolator, 0 AS ProductType, BlockDepot.ExpiryDate AS ExpiryDate, BlockDepot.Period "
                                "AS Period, BlockDepot.PeriodUnitType AS PeriodUnitType, '0' AS ProductLotID, '0' AS "
                                "ProductLotBarcodeID, ")
               + parent
               + QStringLiteral(".Name AS ParentName, Warehouse.Number AS WarehouseNumber, Warehouse.Name AS "
                                "WarehouseName, BlockDepot.TotalQuantity AS Quantity, BlockDepot.BarCode AS BarCode "
                                "FROM (BlockDepot INNER JOIN ")
               + parent + QStringLiteral(" ON ") + parent
               + QStringLiteral(".ObjectID = BlockDepot.ParentID) LEFT OUTER JOIN Warehouse ON Warehouse.ObjectID = "
                                "BlockDepot.WarehouseID WHERE BlockDepot.MaterialIncomeID = ")
               + key + QStringLiteral(" AND BlockDepot.MaterialType = ") + QString::number(m_materialType)
               + QStringLiteral(" AND BlockDepot.ParentType = ") + parentType
               + QStringLiteral(" ORDER BY BlockDepot.ObjectID");
    };
    QStringList parts;
    // Typed products have their parents in two tables: rows of type 8 join the type's parent
    // table, rows of type 10 join SubModule. That makes four queries; other types need two and use
    // 0 as the parent type.
    if (kind.productTyped) {
        parts << store(p, s + QStringLiteral(".ProductType"), QStringLiteral("8"))
              << store(QStringLiteral("SubModule"), s + QStringLiteral(".ProductType"), QStringLiteral("10"))
              << blocked(p, QStringLiteral("8")) << blocked(QStringLiteral("SubModule"), QStringLiteral("10"));
    } else {
        parts << store(p, QStringLiteral("0"), QString()) << blocked(p, QStringLiteral("0"));
    }
    // Each part appended in turn: accepted rows first, then blocked ones.
    for (const QString &sql : parts)
        MivoDataBase::LoadDBFlex(*m_flexBarcode, MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), false,
                                 false, MivoDataBase::ViewAtDate, -1, QString());
}

// Reads the condition values of all parts in one go and keeps them in m_extraInfo, from which
// ExtraInfoOf later picks those of one part. When no statement can be built the list stays empty.
void frmMaterialIncomeView::LoadExtraInfo()
{
    m_extraInfo.clear();
    QStringList tables;
    MivoCommon::TextList statements;
    if (!MivoDataBase::GetStoreConditionSQL(m_incomeId, m_materialType, tables, statements)) return;
    const QString separator = QStringLiteral(" UNION ALL ");
    for (int group = 1; group <= 10; ++group) {
        // The values of accepted rows and of blocked rows apart: their keys
        // come from different tables and may be the same number.
        QStringList accepted, blocked;
        // Takes the union apart and sorts its SELECTs by store type; each pile is joined again
        // below. Of three parts with one on StoreType 3, two go to accepted and one to blocked.
        // The separator must match the one in the statements exactly, or the split finds nothing
        // to divide.
        for (const QString &part : statements[group].split(separator, Qt::SkipEmptyParts))
            (part.contains(QStringLiteral(".StoreType = 3")) ? blocked : accepted) << part;
        int found = 0;
        for (const auto &[parts, kindText] :
             {std::pair{accepted, QStringLiteral("False")}, std::pair{blocked, QStringLiteral("True")}}) {
            // A group without SELECTs of this kind would otherwise send an empty statement to the
            // database.
            if (parts.isEmpty()) continue;
            Db::Recordset rs;
            if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, tables, parts.join(separator),
                                            MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs))
                continue;
            // Counts the rows of both kinds together, since the group counts as filled if either
            // has one.
            for (; !rs.eof(); rs.moveNext(), ++found) {
                QStringList row;
                for (int c = 0; c < 9; ++c) row << MivoDataBase::GetFieldValue(rs.field(c), QString());
                // A value condition's value as the user reads it; an earlier
                // version kept it as the typing desktop showed it.
                if (row[5].trimmed() == u'2') {
                    Currency value;
                    MivoCommon::StoredCurrency(row[8], value);
                    row[8] = MivoCommon::ShownAmount(value);
                }
                // Becomes element 9, after the nine fields 0 to 8. It has the same wording as
                // column 5 of the barcode grid, so the two can be compared.
                row << kindText;
                m_extraInfo << row;
            }
        }
        // The first group without rows ends the reading, so groups are taken to be filled without
        // gaps. LoadEvaluation differs here and reads all ten.
        if (found == 0) break;
    }
}

// Finds the values of one barcode row by its store id and its isolator text together, because
// accepted and blocked parts may share an id. The added element 9 is cut off again, leaving the
// nine fields. A row outside the grid gives an empty list.
QList<QStringList> frmMaterialIncomeView::ExtraInfoOf(int barcodeRow) const
{
    QList<QStringList> rows;
    if (barcodeRow < 1 || barcodeRow >= m_flexBarcode->Rows()) return rows;
    const QString key = m_flexBarcode->TextMatrix(barcodeRow, 2).trimmed();
    const QString kind = m_flexBarcode->TextMatrix(barcodeRow, 5).trimmed();
    for (const QStringList &row : m_extraInfo)
        if (row.value(2).trimmed() == key && row.value(9).compare(kind, Qt::CaseInsensitive) == 0)
            rows << row.mid(0, 9);
    return rows;
}

// Opens the part dialog for one barcode row and fills it from the cells, including the hidden
// ones. Everything is set before the dialog is shown. Returns false for the heading row, for a row
// outside the grid and when the form cannot be made.
bool frmMaterialIncomeView::ShowBarcodeRow(int r)
{
    if (r < 1 || r >= m_flexBarcode->Rows()) return false;
    auto cell = [this, r](int c) { return m_flexBarcode->TextMatrix(r, c); };
    auto *dialog = qobject_cast<MivoIncoming::frmPartIncome *>(NewForm(QStringLiteral("frmPartIncome")));
    if (!dialog) return false;
    dialog->setProperty("Action", 4);
    dialog->SetGreatNumber(MivoCommon::ProgramWholeNumber(cell(2), 0));
    dialog->SetMaterialID(m_materialId);
    dialog->SetMaterialType(m_materialType);
    // Column 7 holds the expiry date. If it is empty or cannot be read as a moment, the server's
    // time is used, so the dialog always starts with a date.
    const QDateTime start = StoredMoment(cell(7));
    dialog->SetStartDate(start.isValid() ? start : MivoDataBase::GetServerDate(true));
    // The second argument of these conversions is the fallback for text that is no whole number:
    // product type 8 here, unit type 1 below.
    dialog->SetProductType(MivoCommon::ProgramWholeNumber(cell(3), 8));
    dialog->SetPeriod(QString::number(static_cast<qint64>(MivoCommon::NumericValue(cell(8)))));
    dialog->SetUnitType(MivoCommon::ProgramWholeNumber(cell(9), 1));
    dialog->SetParentID(cell(1));
    dialog->SetParentFullName(cell(0) + QStringLiteral("   ") + cell(12));
    dialog->SetWarehouseFullName(cell(13) + QStringLiteral("   ") + cell(14));
    dialog->SetQuantity(cell(15));
    dialog->SetBarcode(cell(16));
    // An empty or unclear cell counts as "False", so a part is shown as isolated only when column
    // 5 says so.
    dialog->SetIsolatorType(MivoCommon::GetBoolTextOrDefault(cell(5), QStringLiteral("False"))
                                .compare(QLatin1String("True"), Qt::CaseInsensitive)
                            == 0);
    dialog->ShowIncomePartInfo(ExtraInfoOf(r));
    return ShowMivoForm(dialog, this, false);
}

// Opens the evaluation dialog for the grid's current row. The grid is passed in, so supplier and
// manufacturer share this method.
bool frmMaterialIncomeView::ShowEvaluationRow(Platform::FlexGrid *grid)
{
    const int r = grid->Row();
    if (r < 1 || r >= grid->Rows()) return false;
    grid->SetRowSel(r);
    MivoForms::ClearReturnArray();
    QWidget *dialog = NewForm(QStringLiteral("frmSupplierEvaluationRow"));
    if (!dialog) return false;
    // The dialog is known only as a QWidget, so the values go in as properties by name; these
    // names must match what the form reads. They are set before it is shown. Column 3 is the
    // criterion id and column 4 the id of its row.
    dialog->setProperty("SupplierCriteriaID", grid->TextMatrix(r, 3));
    dialog->setProperty("Action", 4);
    dialog->setProperty("SupplierEvaluationID", grid->TextMatrix(r, 1));
    dialog->setProperty("SupplierEvaluationRowID", grid->TextMatrix(r, 2));
    dialog->setProperty("SupplierCriteriaName", grid->TextMatrix(r, 0));
    dialog->setProperty("SupplierEvaluationPercent", grid->TextMatrix(r, 7));
    dialog->setProperty("SupplierCriteriaRowID", grid->TextMatrix(r, 4));
    return ShowMivoForm(dialog, this, false);
}

// Checks action and status again, so a call that does not come through the button is held to the
// same conditions. The view closes only after CancelMaterialIncome succeeded; otherwise it stays
// open with the income still shown.
bool frmMaterialIncomeView::CancelIncome()
{
    if (m_action != 3 || m_status != 1) return false;
    if (!CancelMaterialIncome({m_materialType, m_incomeId, m_depotId, m_quantityText})) return false;
    close();
    return true;
}

} // namespace MivoIncomeReports
