/*
 * Shows two reports, on isolator rows and on returned material, as lists filtered by a range of
 * days. DayRangeReport supplies the day fields, the buttons and the start sequence; each report
 * adds its own choosers and turns the current filters into a query in Query. Opening a row copies
 * it from the grid into a separate form shown above the list. The constructors must create the
 * filter fields before LoadForm runs, because ClearFilters and Query use them unchecked.
 */
#include "nonconforming/NonconformingReports.h"

#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "fillers/GridLoaders.h"
#include "nonconforming/MovementLists.h"
#include "nonconforming/NonconformingQueries.h"
#include "nonconforming/RejectedStoreForms.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/Openers.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>

namespace MivoNonconforming {

using namespace MivoForms;

namespace {

// This and the next constant are both 8 but belong to different number ranges, a code list and a
// material type, so they must not be merged.
constexpr int ReportTypes = 8; // the code list of the inspected material types
constexpr int Products = 8;    // the material type of products

} // namespace

// The column count must match the SELECT behind the report: 23 for the isolator report, 16 for the
// returned material.
DayRangeReport::DayRangeReport(const char *form, const char *grid, int columns, int lastHidden, QWidget *parent)
    : NonconformingList({.formName = QString::fromLatin1(form),
                         .gridName = QString::fromLatin1(grid),
                         .gridColumns = columns,
                         .widthTwips = 9600,
                         .heightTwips = 6600,
                         .searchTitle = false,
                         .localDates = false,
                         .keepSelection = false,
                         .chooser = false},
                        lastHidden, parent)
{
}

// Takes two search rows, fromRow and the one after it, so a caller must leave both free:
// AddDays(3) fills rows 3 and 4.
void DayRangeReport::AddDays(int fromRow)
{
    auto day = [this](int row, const char *label, const QString &text, const QString &tag, const char *name) {
        AddSearchLabel(row, 0, label, text, tag);
        auto *box = new Platform::DateBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        AddSearchWidget(box, row, 1);
        return box;
    };
    m_dtpFromDate = day(fromRow, "lblFromDate", tr("From"), QStringLiteral("MivoFrom"), "dtpFromDate");
    m_dtpToDate = day(fromRow + 1, "lblToDate", tr("To"), QStringLiteral("MivoTo"), "dtpToDate");
}

// Result reads the list with the filters as they stand. Clear only resets the fields, and the rows
// shown stay until the next load.
void DayRangeReport::AddResultAndClear()
{
    AddSearchButton("cmdResult", tr("Result"), QStringLiteral("Result"), [this] { Load(); });
    AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), [this] { ClearFilters(); });
}

void DayRangeReport::ClearFilters()
{
    // The date is read once, so both fields get the same day even around midnight.
    const QDate today = MivoDataBase::GetServerDate(true).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
}

void DayRangeReport::LoadForm()
{
    StartList(false);
    // The filters are set before the first load because Query reads the day fields; a report that
    // lists at start thus opens with today's rows.
    ClearFilters();
    if (ListsAtStart()) Load();
}

// The isolator report.

frmIsolatorReport::frmIsolatorReport(QWidget *parent)
    : DayRangeReport("frmIsolatorReport", "flexIsolator", 23, 11, parent)
{
    AddSearchLabel(0, 0, "lblType", tr("Type"), QStringLiteral("Type"));
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    MivoCommon::SetComboTypeTag(m_cboType, ReportTypes);
    AddSearchWidget(m_cboType, 0, 1);
    // The type is read when the chooser opens, not when the field is built, so the chooser follows
    // the combo box. The 4 is the column of the answer that holds the name.
    m_txtName = AddChosenField(
        1, "lblName", tr("Material"), QStringLiteral("Material"), "txtName", "cmdChooseMaterial",
        [this] { return OpenMaterialChooser(this, Type(), true) != 0; }, [] { return 4; });
    // The parent of the type's own parent table: a product, or for machines
    // and tools a department, for machine spare parts a machine.
    m_txtBillOfMaterial = AddChosenField(
        2, "lblBillOfMaterial", tr("Product"), QStringLiteral("Product"), "txtBillOfMaterial",
        "cmdChooseBillOfMaterial",
        [this] {
            const qint32 type = Type();
            return OpenParentChooser(type, this, MivoCommon::MaterialTypeOf(type).parentType.toInt(), true, true);
        },
        // A department answers its name in the third column.
        [this] { return MivoCommon::MaterialTypeOf(Type()).ParentIsDepartment() ? 3 : 4; });
    // Rows 0 to 2 hold the type, the material and the parent.
    AddDays(3);
    AddResultAndClear();
    // Connected only after the parent field exists, since TypeChanged may clear it.
    connect(m_cboType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
}

void frmIsolatorReport::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("IsolatorReport"));
    m_grid->SetTag(IsolatorGridTag());
}

// A combo value that is not a number gives 0.
qint32 frmIsolatorReport::Type() const { return MivoCommon::GetComboValue(m_cboType).toInt(); }

void frmIsolatorReport::TypeChanged()
{
    // The chosen parent is a key in one particular table. It survives a change between two types
    // with the same parent table and is cleared when the table differs, as the key would then
    // point into the wrong table.
    const QString table = MivoCommon::MaterialTypeOf(Type()).parentTable;
    if (table != m_parentTable) ClearChosen(m_txtBillOfMaterial);
    m_parentTable = table;
}

void frmIsolatorReport::ClearFilters()
{
    ClearChosen(m_txtName);
    // Cleared explicitly, because TypeChanged does not run when the combo box already stands at
    // index 0 and keeps the parent when the table stays the same.
    ClearChosen(m_txtBillOfMaterial);
    DayRangeReport::ClearFilters();
    // An empty combo box has no index 0 to select.
    if (m_cboType->count() > 0) m_cboType->setCurrentIndex(0);
}

ListQuery frmIsolatorReport::Query() const
{
    // The filters use the keys behind the two chosen fields, not the names shown in them.
    return IsolatorReportQuery(Type(), m_dtpFromDate->date(), m_dtpToDate->date(), ChosenKey(m_txtName),
                               ChosenKey(m_txtBillOfMaterial));
}

bool frmIsolatorReport::OpenRow(int)
{
    // The row read-only; the report is not read again when it closes.
    if (m_grid->Rows() < 2) return false;
    // Row 0 is the heading, so with fewer than two rows there is nothing to open. A current row
    // below 1 falls back to the first data row: with Rows() at 5 and Row() at 0, row 1 opens.
    const int row = m_grid->Row() < 1 ? 1 : m_grid->Row();
    // The cast gives null when the form is not a frmNonconformingRow, and the call then reports
    // that nothing was opened.
    auto *editor = qobject_cast<frmNonconformingRow *>(NewForm(QStringLiteral("frmIsolatorRow")));
    if (!editor) return false;
    editor->setProperty("Action", 4);
    editor->SetRow(RowOf(*m_grid, row, IsolatorColumns));
    return ShowAbove(editor);
}

// The returned material report.

frmRejectedMaterialReport::frmRejectedMaterialReport(QWidget *parent)
    : DayRangeReport("frmRejectedMaterialReport", "flexRejectedMaterialReport", 16, 9, parent)
{
    // The material type is fixed to products here, so unlike the isolator report there is no type
    // to choose and the days start at row 1.
    m_txtProduct = AddChosenField(
        0, "lblProduct", tr("Product"), QStringLiteral("Product"), "txtProduct", "cmdChooseProduct",
        [this] { return OpenMaterialChooser(this, Products, true) != 0; }, [] { return 4; });
    AddDays(1);
    AddResultAndClear();
    // Esc resets the filters, as Clear does.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { ClearFilters(); });
    // The delivery day in the desktop's format (11) sorts by the stored one (9).
    m_grid->SetSortColumn(11, 9);
}

void frmRejectedMaterialReport::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("RejectedMaterialReport"));
    m_grid->SetTag(RejectedGridTag());
}

void frmRejectedMaterialReport::ClearFilters()
{
    ClearChosen(m_txtProduct);
    DayRangeReport::ClearFilters();
}

ListQuery frmRejectedMaterialReport::Query() const
{
    return RejectedMaterialReportQuery(m_dtpFromDate->date(), m_dtpToDate->date(), ChosenKey(m_txtProduct));
}

// Fills column 11, which the query delivers empty, from the delivery date in column 9. This has to
// follow each load, as the new rows arrive without that text.
void frmRejectedMaterialReport::Loaded() { MivoCommon::FormatFlexDateColumn(*m_grid, 9, 11, true, -1); }

bool frmRejectedMaterialReport::OpenRow(int)
{
    if (m_grid->Rows() < 2) return false;
    // Without a current data row the first one is opened, as in the isolator report.
    const int row = m_grid->Row() < 1 ? 1 : m_grid->Row();
    auto *view = qobject_cast<frmRejectedMaterialReportRow *>(NewForm(QStringLiteral("frmRejectedMaterialReportRow")));
    if (!view) return false;
    view->setProperty("Action", 4);
    view->SetRow(RejectedRowOf(*m_grid, row));
    return ShowAbove(view);
}

} // namespace MivoNonconforming
