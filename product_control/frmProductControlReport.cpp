/*
 * Lists stored product controls in a grid, filtered by type, status, a range of days, product,
 * workplace and operation, and opens one of them read-only. The filter boxes feed Query, which
 * hands their values to one function that builds the bound statement; once the rows are in the
 * grid, Loaded fills the day column from the stored date beside it. The order of the selected
 * columns ties everything together: the widths, the heading tag, the two column constants and the
 * key read by OpenRow all count on it. OpenRow sets the shared view date aside while the control
 * is loaded and shown.
 */
#include "product_control/frmProductControlReport.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "fillers/GridLoaders.h"
#include "platform/DbConnection.h"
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
#include <QHash>
#include <QDateEdit>
#include <QLineEdit>

namespace MivoProductControl {

using namespace MivoForms;

namespace {

// The grid's columns the report fills after loading.
constexpr int ControlDateColumn = 8, DayColumn = 11;

} // namespace

// Puts the statement together in three parts: the caption expressions, the select with its joins,
// and the conditions. The material type decides which table is joined, so the same 19 columns
// serve products and sub-modules alike.
ListQuery ProductControlReportQuery(int materialType, int status, const QDate &from, const QDate &to,
                                    const QString &productId, const QString &workplaceId, const QString &operationId)
{
    const QString m = MivoCommon::MaterialTypeOf(materialType).materialTable;
    // A type without a material table cannot be joined, so the caller gets an empty query instead
    // of a broken statement.
    if (m.isEmpty()) return {};
    // The captions of the obligation and of the block type come with the
    // rows (their values first: they are selected before the conditions).
    QVariantList captions;
    // Both caption calls append to the same list, so their order here must be the order of the two
    // expressions in the select: the obligation first, the block type second. Swapping either pair
    // would bind the values to the wrong places.
    const QString obligatoryText =
        MivoDataBase::ConstantCaptionsSql(QStringLiteral("Obligatory"),
                                          {QStringLiteral("ProductLotOperation.OperationObligatory")}, false, captions)
            .constFirst();
    const QString blockText =
        MivoDataBase::ConstantCaptionsSql(QStringLiteral("BlockType"), {QStringLiteral("ProductLotControl.BlockType")},
                                          true, captions)
            .constFirst();
    // Columns 1 to 9 are keys and raw values which LoadForm gives width 0; column 11 is selected
    // as an empty text and filled by Loaded. A column added in the middle shifts every later
    // index, also in the heading tag and in OpenRow. The joins are inner ones, so a control whose
    // material, operation or workplace row is gone does not appear.
    const QString head =
        QStringLiteral("SELECT ") + m
        + QStringLiteral(".Number, ProductLotControl.ObjectID, ProductLotOperation.ObjectID, ") + m
        + QStringLiteral(".ObjectID, Workplace.ObjectID, Operation.ObjectID, ProductLotControl.MaterialType, "
                         "ProductLotControl.BlockType, ProductLotControl.ControlDate, "
                         "ProductLotOperation.OperationObligatory, ")
        + m
        + QStringLiteral(".Name, '' AS ControlDateText, Workplace.Number, Workplace.Name, Operation.Number, "
                         "Operation.Name, ")
        + obligatoryText + QStringLiteral(" AS OperationObligatoryText, ProductLotControl.Quantity, ") + blockText
        + QStringLiteral(" AS BlockText FROM (((ProductLotControl INNER JOIN ") + m
        + QStringLiteral(" ON ProductLotControl.MaterialID = ") + m
        + QStringLiteral(".ObjectID) INNER JOIN ProductLotOperation ON ProductLotOperation.ObjectID = "
                         "ProductLotControl.ProductLotOperationID) INNER JOIN Operation ON "
                         "ProductLotOperation.OperationID = Operation.ObjectID) INNER JOIN Workplace ON "
                         "ProductLotOperation.WorkplaceID = Workplace.ObjectID");
    // The object key as second sort term gives controls with the same time a fixed order between
    // loads.
    ListQuery query =
        MakeListQuery(head,
                      ListConditions()
                          .compare(QStringLiteral("ProductLotControl.MaterialType"), QStringLiteral("="), materialType)
                          .compare(QStringLiteral("ProductLotControl.ControlStatus"), QStringLiteral("="), status)
                          .fromDay(QStringLiteral("ProductLotControl.ControlDate"), from)
                          .toDay(QStringLiteral("ProductLotControl.ControlDate"), to)
                          .key(QStringLiteral("ProductLotControl.MaterialID"), productId)
                          .key(QStringLiteral("ProductLotOperation.WorkplaceID"), workplaceId)
                          .key(QStringLiteral("ProductLotOperation.OperationID"), operationId),
                      QStringLiteral(" ORDER BY ProductLotControl.ControlDate, ProductLotControl.ObjectID"),
                      {QStringLiteral("ProductLotControl"), m, QStringLiteral("Workplace"), QStringLiteral("Operation"),
                       QStringLiteral("ProductLotOperation")});
    // Values are bound by position and the captions stand in the select, ahead of the WHERE, so
    // their values must come before those of the conditions.
    query.params = captions + query.params;
    return query;
}

frmProductControlReport::frmProductControlReport(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmProductControlReport"),
                   .gridName = QStringLiteral("flexProductControl"),
                   .gridColumns = 19,
                   .widthTwips = 10500,
                   .heightTwips = 7000,
                   .localDates = false,
                   .keyColumn = 2,
                   .keepSelection = false,
                   .chooser = false,
                   .planEachLoad = true},
                  parent)
{
    // Adds a label in column 0 and its combo box in column 1 of the same search row; the entries
    // come later, through the type tags set in PrepareTexts.
    auto combo = [this](int row, const char *label, const QString &text, const QString &tag, const char *name) {
        AddSearchLabel(row, 0, label, text, tag);
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        AddSearchWidget(box, row, 1);
        return box;
    };
    m_cboType = combo(0, "lblType", tr("Type"), QStringLiteral("Type"), "cboType");
    m_cboStatus = combo(1, "lblStatus", tr("Status"), QStringLiteral("Status"), "cboStatus");
    // Returns the click handler for a chooser of one form type. The number is captured by value
    // because the handler runs long after this call has ended.
    auto chooser = [this](int formType) {
        return [this, formType] {
            return OpenCommonChooser(this, formType, true, true, 0, QString(), QStringLiteral("0")) != 0;
        };
    };
    auto four = [] { return 4; };
    // The type is read at the click, not now, so the chooser opens for the kind of material
    // selected at that moment.
    m_txtName = AddChosenField(
        2, "lblName", tr("Product"), QStringLiteral("Product"), "txtName", "cmdChooseMaterial",
        [this] { return OpenMaterialChooser(this, MivoCommon::GetComboID(m_cboType, -1), true) != 0; }, four);
    m_txtWorkplace = AddChosenField(3, "lblWorkplace", tr("Workplace"), QStringLiteral("Workplace"), "txtWorkplace",
                                    "cmdChooseWorkplace", chooser(13), four);
    m_txtOperation = AddChosenField(4, "lblOperation", tr("Operation"), QStringLiteral("Operation"), "txtOperation",
                                    "cmdChooseOperation", chooser(15), four);
    auto date = [this](const char *name, int column) {
        auto *box = new Platform::DateBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        AddSearchWidget(box, 5, column);
        return box;
    };
    AddSearchLabel(5, 0, "lblFromDate", tr("From"), QStringLiteral("MivoFrom"));
    m_dtpFromDate = date("dtpFromDate", 1);
    AddSearchLabel(5, 2, "lblToDate", tr("To"), QStringLiteral("MivoTo"));
    m_dtpToDate = date("dtpToDate", 3);
    AddSearchButton("cmdResult", tr("Result"), QStringLiteral("Result"), [this] { Load(); });
    AddSearchButton("cmdClear", tr("Clear"), QStringLiteral("Clear"), [this] { ClearFilters(); });
    // Sorting the shown texts would order them as text, with day 02 of a later month before day 10
    // of an earlier one; the hidden stored date gives the true order.
    m_grid->SetSortColumn(DayColumn, ControlDateColumn);
    // A product of the other kind is no filter of this one.
    connect(m_cboType, &QComboBox::activated, this, [this] { ClearChosen(m_txtName); });
}

void frmProductControlReport::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("LotQualityControlReport"));
    MivoCommon::SetComboTypeTag(m_cboType, 24);
    MivoCommon::SetComboTypeTag(m_cboStatus, 19);
    m_grid->SetTag(QStringLiteral("List 0###0 FullProductNumber 0###10 FullProductName 0###11 StoreDate 0###12 "
                                  "FullWorkplaceNumber 0###13 FullWorkplaceName 0###14 FullOperationNumber 0###15 "
                                  "FullOperationName 0###16 Obligatory 0###17 Quantity 0###18 FullBlockType"));
}

void frmProductControlReport::LoadForm()
{
    m_caption->setOKvisible(false);
    // Width 0 hides a column but keeps its text readable, which Loaded needs for column 8 and
    // OpenRow for column 2.
    ResetGrid({{0, 1100},
               {1, 0},
               {2, 0},
               {3, 0},
               {4, 0},
               {5, 0},
               {6, 0},
               {7, 0},
               {8, 0},
               {9, 0},
               {10, 1600},
               {11, 1300},
               {12, 1100},
               {13, 1300},
               {14, 1100},
               {15, 1300},
               {16, 900},
               {17, 800},
               {18, 1600}});
    SetFormLanguage();
    ClearFilters();
    // The filters are set first because Load reads them through Query. With another action the
    // list stays empty until Result is pressed. SetAction only stores its number, so it must be
    // set before the form loads to count here.
    if (m_action >= 2 && m_action <= 4) Load();
}

void frmProductControlReport::ClearFilters()
{
    // The product is emptied here as well because setting the type by code does not emit the
    // combo's activated signal, which clears it after a choice by hand.
    for (QLineEdit *box : {m_txtName, m_txtWorkplace, m_txtOperation}) ClearChosen(box);
    // The day comes from the database server, so a wrong workstation clock does not shift the
    // default range.
    const QDate today = MivoDataBase::GetServerDate(true).date();
    m_dtpFromDate->setDate(today);
    m_dtpToDate->setDate(today);
    for (QComboBox *box : {m_cboType, m_cboStatus})
        if (box->count() > 0) box->setCurrentIndex(0);
}

ListQuery frmProductControlReport::Query() const
{
    return ProductControlReportQuery(MivoCommon::GetComboID(m_cboType, -1), MivoCommon::GetComboID(m_cboStatus, -1),
                                     m_dtpFromDate->date(), m_dtpToDate->date(), ChosenKey(m_txtName),
                                     ChosenKey(m_txtWorkplace), ChosenKey(m_txtOperation));
}

void frmProductControlReport::Loaded()
{
    // The control's day in the desktop's format, as the other lists show
    // their days; sorted by the stored date beside it. Each day's text is
    // made once: a year's controls fall on a few hundred days.
    QStringList days;
    QHash<QString, QString> dayTexts;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        // The first ten characters are the day of a text that starts as yyyy-mm-dd; cutting off
        // the time lets controls at 08:15 and 16:40 of one day share one entry.
        const QString stored = m_grid->TextMatrix(r, ControlDateColumn).left(10);
        auto text = dayTexts.constFind(stored);
        if (text == dayTexts.cend())
            text = dayTexts.insert(stored, MivoDataBase::LocalDateText(Db::dbTextToDateTime(stored), false));
        // Exactly one text is added for each row, so entry 0 belongs to row 1, below the heading.
        // Skipping a row here would move all later days up by one.
        days << *text;
    }
    if (!days.isEmpty()) m_grid->SetColumnTexts(DayColumn, days);
}

bool frmProductControlReport::OpenRow(int)
{
    if (m_grid->Rows() < 2) return false;
    // With the heading or nothing current, the first control is taken.
    const int row = m_grid->Row() < 1 ? 1 : m_grid->Row();
    // Column 2 is the key of the lot operation, not of the control; the view's ID property expects
    // this one and looks up the control itself.
    const QString id = m_grid->TextMatrix(row, 2);
    if (id.isEmpty()) return false;
    // The control as it stands now, whatever date the lists are read at.
    const QDateTime viewDate = MivoDataBase::GetViewDate();
    // The view date is shared by the whole program and the view's loaders read at it, so it must
    // be emptied before the view loads and put back afterwards, also when no view could be made.
    MivoDataBase::SetViewDate(MivoCommon::EmptyDate());
    QWidget *view = NewForm(QStringLiteral("frmProductControlView"));
    bool shown = false;
    if (view) {
        view->setProperty("Action", m_action);
        view->setProperty("ID", id);
        // The view reports its loading progress on this form's caption, as it is not on screen
        // yet.
        if (auto *record = dynamic_cast<RecordView *>(view)) record->LoadAll(m_caption);
        shown = ShowAbove(view);
    }
    MivoDataBase::SetViewDate(viewDate);
    return shown;
}

} // namespace MivoProductControl
