/*
 * Shows stored inspections in three grids and opens the current row in the inspection view. The
 * common base does the loading: a list hands it a description in its constructor and a query from
 * Query, and two of the lists then fill their text columns in Loaded. A double click goes through
 * OpenRow, which takes the inspection key from the grid with CurrentCell and passes it to
 * OpenIncomeView. The lists share the working as-of date, which OpenIncomeView may clear for a
 * while. The query inputs, be they filter boxes, properties or a rating filter, have to be in
 * place before Load runs.
 */
#include "income_reports/IncomeLists.h"

#include "common/Globals.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "fillers/GridLoaders.h"
#include "income_reports/SupplierRating.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace MivoIncomeReports {

using namespace MivoForms;

namespace {

constexpr qint32 MaterialTypes = 8; // the code list of inspected material types
constexpr qint32 Statuses = 19;     // in force, cancelled
// Codes for OpenCommonChooser, unlike the two above, which tag combo boxes.
constexpr qint32 Suppliers = 56, Manufacturers = 62;

// The settings shared by the three lists. A twip is 1/1440 inch, so 9600 by 6600 is about 6.7 by
// 4.6 inches.
ListDescription Describe(const char *form, const char *grid, int columns, bool search, bool progress = true)
{
    ListDescription d;
    d.formName = QString::fromLatin1(form);
    d.gridName = QString::fromLatin1(grid);
    d.gridColumns = columns;
    d.widthTwips = 9600;
    d.heightTwips = 6600;
    d.searchTitle = search;
    d.progress = progress;
    d.localDates = false;
    d.keepSelection = false;
    d.chooser = false;
    d.planEachLoad = true;
    return d;
}

// Blanks around the number are ignored: " 12 " gives 12. Empty text, other text or a number beyond
// 32 bits gives the fallback.
qint32 WholeNumber(const QString &text, qint32 fallback)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The day of the stored moment in the source column, in the user's short
// form and without its time, into the target column.
void DayColumn(Platform::FlexGrid &grid, int source, int target)
{
    // Row 0 is the heading row, so data starts at 1.
    for (int r = 1; r < grid.Rows(); ++r) {
        const QDateTime moment = StoredMoment(grid.TextMatrix(r, source));
        // Midnight replaces the stored time, so 14:35 and 09:10 of one day give the same text. A
        // moment that cannot be read empties the target cell instead of leaving an old text.
        grid.SetTextMatrix(r, target,
                           moment.isValid() ? MivoCommon::FormatDateTimeText(QDateTime(moment.date(), QTime(0, 0)))
                                            : QString());
    }
}

} // namespace

bool OpenIncomeView(QWidget *opener, MivoCaption *caption, qint32 action, qint32 materialType, const QString &incomeId,
                    bool asOfNow)
{
    // The as-of date is shared by the whole program, so it is kept here and restored below. A form
    // that could not be created also runs through to the restoring line.
    const QDateTime asOf = MivoDataBase::GetViewDate();
    if (asOfNow) MivoDataBase::SetViewDate(MivoCommon::EmptyDate());
    bool shown = false;
    if (QWidget *view = NewForm(QStringLiteral("frmMaterialIncomeView"))) {
        // Action, type and key travel as properties and must be set before LoadAll, which is given
        // only the caption.
        view->setProperty("Action", action);
        MaximizeChildForm(opener, true);
        view->setProperty("MaterialType", materialType);
        view->setProperty("MaterialID", incomeId);
        // A form that is no RecordView is shown without being loaded.
        if (auto *record = dynamic_cast<RecordView *>(view)) record->LoadAll(caption);
        shown = ShowMivoForm(view, opener, false);
    }
    // Only after loading and showing, since reads in between are meant to see the present state.
    if (asOfNow) MivoDataBase::SetViewDate(asOf);
    if (caption) caption->UpdateStatusInPercent(0);
    return shown;
}

// With only the heading row there is nothing to read. A current row below 1, such as the heading
// itself, falls back to the first data row.
QString IncomeList::CurrentCell(int column) const
{
    if (m_grid->Rows() < 2) return QString();
    const int row = m_grid->Row() < 1 ? 1 : m_grid->Row();
    return m_grid->TextMatrix(row, column);
}

// The inspection list.

frmMaterialIncomeReport::frmMaterialIncomeReport(QWidget *parent)
    : IncomeList(Describe("frmMaterialIncomeReport", "flexMaterialIncome", ListCol::Count, true), parent)
{
    // Puts a label in column 0 and its combo box in column 1 of the search area; the code list is
    // attached as a tag. The date helper below does the same in columns 3 and 4.
    auto combo = [this](int row, const char *label, const QString &text, const QString &tag, const char *name,
                        qint32 codes) {
        AddSearchLabel(row, 0, label, text, tag);
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        MivoCommon::SetComboTypeTag(box, codes);
        AddSearchWidget(box, row, 1);
        return box;
    };
    auto date = [this](int row, const char *label, const QString &text, const QString &tag, const char *name) {
        AddSearchLabel(row, 3, label, text, tag);
        auto *box = new Platform::DateBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        AddSearchWidget(box, row, 4);
        return box;
    };
    m_cboType = combo(0, "lblType", tr("Type"), QStringLiteral("Type"), "cboType", MaterialTypes);
    m_cboStatus = combo(1, "lblStatus", tr("Status"), QStringLiteral("Status"), "cboStatus", Statuses);
    m_dtpFromDate = date(0, "lblFromDate", tr("From"), QStringLiteral("MivoFrom"), "dtpFromDate");
    m_dtpToDate = date(1, "lblToDate", tr("To"), QStringLiteral("MivoTo"), "dtpToDate");
    auto four = [] { return 4; };
    // The type box is read when the button is pressed, so the chooser follows the type selected at
    // that moment, not the one at construction.
    m_txtName = AddChosenField(
        2, "lblName", tr("Material"), QStringLiteral("Material"), "txtName", "cmdChooseMaterial",
        [this] { return OpenMaterialChooser(this, MivoCommon::GetComboValue(m_cboType).toInt(), true) != 0; }, four);
    m_txtInvoice = AddChosenField(
        3, "lblInvoice", tr("Invoice"), QStringLiteral("Invoice"), "txtInvoice", "cmdChooseInvoice",
        [this] { return ChooseInvoice(); }, [] { return 3; });
    // Builds the action for a chooser button. The code is captured by value because the returned
    // lambda outlives this call.
    auto organisation = [this](qint32 code) {
        return
            [this, code] { return OpenCommonChooser(this, code, true, true, 0, QString(), QStringLiteral("0")) != 0; };
    };
    m_txtSupplier = AddChosenField(4, "lblSupplier", tr("Supplier"), QStringLiteral("Supplier"), "txtSupplier",
                                   "cmdChooseSupplier", organisation(Suppliers), four);
    m_txtManufacturer = AddChosenField(5, "lblManufacturer", tr("Manufacturer"), QStringLiteral("Manufacturer"),
                                       "txtManufacturer", "cmdChooseManufacturer", organisation(Manufacturers), four);
    AddSearchButton("cmdResult", tr("Result"), QStringLiteral("IncomeResult"), [this] { Load(); });
    AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), [this] { ClearFilters(); });
    // The shown day sorts by the stored moment.
    m_grid->SetSortColumn(ListCol::IncomeDateText, ListCol::IncomeDate);
}

bool frmMaterialIncomeReport::ChooseInvoice()
{
    // The purchase invoices, to choose one; the invoices stay as they are.
    QWidget *invoices = NewForm(QStringLiteral("frmInvoices"));
    if (!invoices) return false;
    // setProperty matches names exactly: a name the form does not declare would only add a dynamic
    // property, and the form's own setting would stay unchanged.
    invoices->setProperty("OutgoingInvoise", false);
    invoices->setProperty("Action", 4);
    if (auto *chooser = dynamic_cast<ChooserButtons *>(invoices)) chooser->LockButtons(true);
    return ShowMivoForm(invoices, this, false);
}

void frmMaterialIncomeReport::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("WareIncomeInspectionReport"));
    m_grid->SetTag(QStringLiteral("List 0###0 MaterialNumber 0###10 MaterialN\u0430me 0###11 StoreDate 0###12 "
                                  "FullTestNumber 0###13 FullTestName 0###14 FullInvoiceNumber 0###15 Quantity 0###16 "
                                  "FullBlockType 0###17 FullSupplierNumber 0###18 FullSupplierName 0###19 "
                                  "FullManufacturerNumber 0###20 FullManufacturerName"));
}

void frmMaterialIncomeReport::LoadForm()
{
    m_caption->setOKvisible(false);
    // A column of width 0 is out of sight but keeps its text, so code can still read it.
    ResetGrid({{0, 1200}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 2500}});
    SetFormLanguage();
    // Must come before the load below, since the query takes its days and choices from these
    // boxes. With another action the grid stays empty until Result is pressed.
    ClearFilters();
    // From the menu (view 4, cancel 3) the list shows today's inspections at once.
    if (m_action >= 2 && m_action <= 4) Load();
}

void frmMaterialIncomeReport::ClearFilters()
{
    for (QLineEdit *box : {m_txtName, m_txtInvoice, m_txtSupplier, m_txtManufacturer}) ClearChosen(box);
    // Asked from the server, not the workstation's clock, and only once, so that both boxes get
    // the same day even around midnight.
    const QDate today = MivoDataBase::GetServerDate(false).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
    for (QComboBox *box : {m_cboType, m_cboStatus})
        if (box->count() > 0) box->setCurrentIndex(0);
}

// Reads the boxes afresh at each call, so Result uses what is set now. The days are passed on as
// picked: a From later than To is not swapped.
IncomeListFilter frmMaterialIncomeReport::Filter() const
{
    IncomeListFilter f;
    f.materialType = MivoCommon::GetComboValue(m_cboType).toInt();
    f.status = MivoCommon::GetComboValue(m_cboStatus).toInt();
    f.from = m_dtpFromDate->date();
    f.to = m_dtpToDate->date();
    f.materialId = ChosenKey(m_txtName);
    f.invoiceId = ChosenKey(m_txtInvoice);
    f.supplierId = ChosenKey(m_txtSupplier);
    f.manufacturerId = ChosenKey(m_txtManufacturer);
    return f;
}

ListQuery frmMaterialIncomeReport::Query() const { return IncomeListQuery(Filter()); }

void frmMaterialIncomeReport::Loaded()
{
    // Block texts and days are not delivered by the query as shown; both are worked out from
    // columns of the loaded rows and so have to be redone after each load.
    MivoDataBase::SetFlexColumnConstants(*m_grid, QStringLiteral("BlockType"), ListCol::BlockType, ListCol::BlockText,
                                         true);
    DayColumn(*m_grid, ListCol::IncomeDate, ListCol::IncomeDateText);
}

bool frmMaterialIncomeReport::OpenRow(int)
{
    const QString id = CurrentCell(ListCol::IncomeID);
    // Also the case of a list without data rows, as CurrentCell then gives empty text.
    if (id.isEmpty()) return false;
    // The type the row was listed under, whatever the type box shows now.
    const qint32 type = WholeNumber(CurrentCell(ListCol::MaterialType), 0);
    // Read as of now, unlike the two other lists, which keep the working as-of date. The action is
    // handed on, so the same list serves viewing and cancelling.
    return OpenIncomeView(this, m_caption, m_action, type, id, true);
}

// The inspections of one depot row.

frmChooseMaterialIncome::frmChooseMaterialIncome(QWidget *parent)
    : IncomeList(Describe("frmChooseMaterialIncome", "flexMaterialIncome", DepotCol::Count, false), parent)
{
    // The shown day sorts by the stored moment.
    m_grid->SetSortColumn(DepotCol::IncomeDateText, DepotCol::IncomeDate);
}

void frmChooseMaterialIncome::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("ChooseMaterialIncome"));
    // Headings for columns 0 and 8 to 14, in step with the widths in LoadForm; the Cyrillic letter
    // belongs to the key here too.
    m_grid->SetTag(QStringLiteral("List 0###0 MaterialNumber 0###8 MaterialN\u0430me 0###9 StoreDate 0###10 "
                                  "FullTestNumber 0###11 FullTestName 0###12 FullInvoiceNumber 0###13 Quantity 0###14 "
                                  "FullBlockType"));
}

void frmChooseMaterialIncome::LoadForm()
{
    m_caption->setOKvisible(false);
    ResetGrid({{0, 1200}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 2500}});
    SetFormLanguage();
    // MaterialType and ID must have been set by now, because Query is built from them.
    if (m_action >= 2 && m_action <= 4) Load();
}

ListQuery frmChooseMaterialIncome::Query() const { return DepotIncomesQuery(m_materialType, m_id); }

void frmChooseMaterialIncome::Loaded()
{
    MivoDataBase::SetFlexColumnConstants(*m_grid, QStringLiteral("BlockType"), DepotCol::BlockType, DepotCol::BlockText,
                                         true);
    DayColumn(*m_grid, DepotCol::IncomeDate, DepotCol::IncomeDateText);
}

bool frmChooseMaterialIncome::OpenRow(int)
{
    const QString id = CurrentCell(DepotCol::IncomeID);
    if (id.isEmpty()) return false;
    // The whole list was asked for one material type, so the property serves for each row.
    return OpenIncomeView(this, m_caption, m_action, m_materialType, id, false);
}

// The inspections behind one rating row.

frmMaterialSupplierIncomeView::frmMaterialSupplierIncomeView(QWidget *parent)
    : IncomeList(Describe("frmMaterialSupplierIncomeView", "flexSupplierEvaluation", BehindCol::Count, false, false),
                 parent)
{
}

void frmMaterialSupplierIncomeView::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("MaterialIncomes"));
    m_grid->SetTag(
        QStringLiteral("List 0###0 SupplierCriterion 0###5 Percent 0###6 SupplierCriterionPart 0###7 Percent"));
}

// Does not load by itself: the rows depend on a filter that arrives with ShowRows.
void frmMaterialSupplierIncomeView::LoadForm()
{
    m_caption->setOKvisible(false);
    ResetGrid({{0, 2000}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 900}, {6, 3000}, {7, 900}});
    SetFormLanguage();
}

bool frmMaterialSupplierIncomeView::ShowRows(const RatingFilter &filter)
{
    // The form is set up first, so that the grid has its columns before rows arrive. The filter
    // and its flag must then precede Load, because Query answers with an empty query until the
    // flag is set.
    EnsureLoaded();
    m_filter = filter;
    m_filtered = true;
    // Zero counts as success; only a negative result is reported as failure.
    return Load() >= 0;
}

ListQuery frmMaterialSupplierIncomeView::Query() const
{
    if (!m_filtered) return {};
    // The slot and criteria row come from properties, so the opener has to set them before calling
    // ShowRows.
    return RatingIncomesQuery(m_filter, m_slot, m_criteriaRowId);
}

bool frmMaterialSupplierIncomeView::OpenRow(int)
{
    const QString id = CurrentCell(BehindCol::IncomeID);
    if (id.isEmpty()) return false;
    // The action is fixed at 4, viewing, whatever Action this list was given, so no cancellation
    // starts from here.
    return OpenIncomeView(this, m_caption, 4, m_filter.materialType, id, false);
}

} // namespace MivoIncomeReports
