/*
 * Builds the wizard's person page and lot page and answers for what is entered on them. The grid
 * itself is the list of lots, one row per lot below the heading; the extra-information values lie
 * in a separate list and are tied to the rows by lot key. Cells show quantities as the locale
 * writes them, and Lots() turns them back into the canonical form for sums and the save. Dialogs
 * answer later: m_pending notes which one was opened, and SecondryFormReturn then reads the shared
 * return array. PrepareLotPage proposes lots from the default lot, so LoadPages and SetDefaultLot
 * have to come before it.
 */
#include "incoming/IncomeLotPages.h"

#include "incoming/frmPartIncome.h"

#include "ui/GridRoutines.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Texts.h"
#include "common/ValueChecks.h"
#include "fillers/ListSavers.h"
#include "ui/FlexGrid.h"
#include "ui/DateBox.h"
#include "shell/FormRegistry.h"
#include "shell/Caption.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "shell/StackedForm.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

namespace MivoIncoming {

using Platform::FlexGrid;

namespace {

// Values of m_pending that tell SecondryFormReturn whose answer to expect. 0 stands for no dialog,
// so neither code may be 0.
constexpr int LotDialogCode = 32, PersonChooserCode = 7;
// Stands between a number and its name in the combined texts, as in "P-1   Car".
const QString Blanks = QStringLiteral("   ");

// An empty tag leaves the Tag property unset, as on the labels that show a bare figure or a slash.
QLabel *Label(QWidget *page, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, page);
    label->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) label->setProperty("Tag", tag);
    return label;
}

// A one-line box at least as wide as the width given in twips.
QLineEdit *Box(QWidget *page, const char *name, int widthTwips)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(MivoForms::TwipsToPixels(widthTwips));
    return box;
}

// Reads a lot's date with or without a time. "2031-05-06" fails the first format and becomes
// midnight of that day by the second; any other form, the empty text included, gives an invalid
// date that the caller has to replace.
QDateTime DateOfLot(const QString &text)
{
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime date = QDateTime::fromString(text, QString::fromLatin1(format));
        if (date.isValid()) return date;
    }
    return QDateTime();
}

// Shows a Boolean cell as the dictionary's yes or no; the cell keeps its text.
class FlagDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const QString text = value.toString();
        // Text that is no Boolean is shown as it stands rather than as "No".
        if (!MivoCommon::IsBoolText(text)) return QStyledItemDelegate::displayText(value, locale);
        const bool set = MivoCommon::GetBoolTextOrDefault(text, QStringLiteral("False")) == QLatin1String("True");
        QString toolTip;
        const QString caption =
            MivoDataBase::GetControlCaption(set ? QStringLiteral("Yes") : QStringLiteral("No"), toolTip);
        // The built-in words step in when the dictionary has no caption.
        return caption.isEmpty() ? (set ? tr("Yes") : tr("No")) : caption;
    }
};

// A key, type or period the program keeps in a hidden cell of the lot list.
int WholeNumber(const QString &text, int fallback) { return MivoCommon::ProgramWholeNumber(text, fallback); }

} // namespace

// The pages are built at once as children of the host, which also owns this object. The two
// providers are stored here and asked anew at each use, because the earlier steps can still change
// what they return; an empty provider counts as default values.
IncomeLotPages::IncomeLotPages(QWidget *host, std::function<IncomeContext()> context,
                               std::function<SamplingCounts()> sampling)
    : QObject(host), m_host(host), m_context(std::move(context)), m_sampling(std::move(sampling))
{
    m_personPage = BuildPersonPage(host);
    m_lotPage = BuildLotPage(host);
}

QWidget *IncomeLotPages::BuildPersonPage(QWidget *host)
{
    auto *page = new QWidget(host);
    page->setObjectName(QStringLiteral("picStep10"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(Label(page, "lblPerson", tr("Person"), QStringLiteral("Person")), 0, 0);
    m_txtPerson = Box(page, "txtPerson", 3600);
    // Read-only because the person's id is kept in this box's Tag and set together with the text.
    // Typing here would let the name and the id drift apart.
    m_txtPerson->setReadOnly(true);
    grid->addWidget(m_txtPerson, 0, 1);
    auto *choose = new QPushButton(QStringLiteral("=>"), page);
    choose->setObjectName(QStringLiteral("cmdChoosePerson"));
    grid->addWidget(choose, 0, 2);
    grid->addWidget(Label(page, "lblDeliveryDate", tr("Date"), QStringLiteral("Date")), 1, 0);
    m_dtpDeliveryDate = new Platform::DateTimeBox(page);
    m_dtpDeliveryDate->setObjectName(QStringLiteral("dtpDeliveryDate"));
    m_dtpDeliveryDate->setMinimumWidth(MivoForms::TwipsToPixels(2400));
    grid->addWidget(m_dtpDeliveryDate, 1, 1, Qt::AlignLeft);
    // The empty column and row take up the spare space, so the boxes stay at the top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    connect(choose, &QPushButton::clicked, this, [this] { ChoosePerson(); });
    return page;
}

// Rows 0 to 3 hold the boxes and the figures, row 4 the grid with the buttons beside it. The
// signals are connected last, when the widgets they use exist.
QWidget *IncomeLotPages::BuildLotPage(QWidget *host)
{
    auto *page = new QWidget(host);
    page->setObjectName(QStringLiteral("picStep11"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(Label(page, "lblLotNumber", tr("Lot"), QStringLiteral("Lot")), 1, 0);
    m_txtLotNumber = Box(page, "txtLotNumber", 2400);
    grid->addWidget(m_txtLotNumber, 1, 1);
    grid->addWidget(Label(page, "lblBarCode", tr("Barcode"), QStringLiteral("Barcode")), 2, 0);
    m_txtBarCode = Box(page, "txtBarCode", 2400);
    grid->addWidget(m_txtBarCode, 2, 1);
    // Lets eventFilter see Enter before the box does, so that Enter can write the barcode and move
    // to the next lot.
    m_txtBarCode->installEventFilter(this);
    // Leaving the box writes a barcode of the right length into the current
    // lot; so does the wizard's OK for one typed and not left. One of
    // another length is refused with the length the material asks for.
    if (auto *form = qobject_cast<MivoForms::StackedForm *>(host))
        form->KeepBox(
            m_txtBarCode, [this] { return BarcodeRefusal(); }, MivoForms::AlwaysTaken([this] { ValidateBarcode(); }));

    // Beside the boxes the pieces the lots must hold by the sampling result
    // ("Required") and what they hold ("In lots"), kept / to the isolator.
    const auto count = [this, page, grid](const char *name, const QString &text, const QString &tag, int row,
                                          int column) {
        QLabel *label = Label(page, name, text, tag);
        // Collected so that PrepareLotPage can show or hide captions, figures and hint together.
        m_countLabels << label;
        grid->addWidget(label, row, column);
        return label;
    };
    count("lblCountKept", tr("Kept"), QStringLiteral("LotCountKept"), 0, 3);
    count("lblCountIsolator", tr("Isolator"), QStringLiteral("Isolator"), 0, 5);
    count("lblCheckCountCaption", tr("Required"), QStringLiteral("LotCountRequired"), 1, 2);
    m_lblCheckCountNormal = count("lblCheckCountNormal", QStringLiteral("0"), QString(), 1, 3);
    count("lblCheckCountSlash", QStringLiteral("/"), QString(), 1, 4);
    m_lblCheckCountStop = count("lblCheckCountStop", QStringLiteral("0"), QString(), 1, 5);
    count("lblBarCodeCountCaption", tr("In lots"), QStringLiteral("LotCountEntered"), 2, 2);
    m_lblBarCodeCountNormal = count("lblBarCodeCountNormal", QStringLiteral("0"), QString(), 2, 3);
    count("lblBarCodeCountSlash", QStringLiteral("/"), QString(), 2, 4);
    m_lblBarCodeCountStop = count("lblBarCodeCountStop", QStringLiteral("0"), QString(), 2, 5);
    QLabel *hint = count("lblIsolatorLotHint", tr("Rejected pieces need a lot of their own with Isolator ticked."),
                         QStringLiteral("IsolatorLotHint"), 3, 0);
    // count() has already put the hint into a single cell. Adding it again moves it so that it
    // spans columns 0 to 6, and it still belongs to the labels hidden together.
    grid->addWidget(hint, 3, 0, 1, 7);
    grid->setColumnStretch(6, 1);

    m_flexBarCode = new FlexGrid(page);
    m_flexBarCode->setObjectName(QStringLiteral("flexBarCode"));
    m_flexBarCode->SetCols(LotColumns);
    // Row 0 is the heading: one row means an empty list, and lots start at row 1. The loops and
    // range checks below rely on this.
    m_flexBarCode->SetRows(1);
    // Columns 1 to 8 except the isolator flag get no width. They carry values the program needs,
    // and Lots() and the lot dialog still read them.
    for (int c = 1; c <= 8; ++c)
        if (c != LotIsolator) m_flexBarCode->SetColWidth(c, 0);
    m_flexBarCode->SetColWidth(LotParentName, 2500);
    // The isolator flag reads yes or no.
    m_flexBarCode->setItemDelegateForColumn(LotIsolator, new FlagDelegate(m_flexBarCode));
    m_flexBarCode->SetTag(
        QStringLiteral("List 0###0 Number 0###5 Isolator 0###9 ProductName 0###10 "
                       "FullWarehouseNumber 0###11 FullWarehouseName 0###12 Quantity 0###13 Barcode"));
    grid->addWidget(m_flexBarCode, 4, 0, 1, 7);
    grid->setRowStretch(4, 1);
    auto *buttons = new QVBoxLayout;
    m_cmdAddNewBOM = MivoForms::TaggedButton(page, "cmdAddNewBOM", tr("Add New"), QStringLiteral("AddNew"));
    buttons->addWidget(m_cmdAddNewBOM);
    m_cmdDeleteBOM = MivoForms::TaggedButton(page, "cmdDeleteBOM", tr("Delete"), QStringLiteral("Delete"));
    buttons->addWidget(m_cmdDeleteBOM);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 7);

    connect(m_cmdAddNewBOM, &QPushButton::clicked, this, [this] { OpenLotDialog(1); });
    connect(m_cmdDeleteBOM, &QPushButton::clicked, this, [this] { DeleteBOM(); });
    connect(m_flexBarCode, &FlexGrid::DblClick, this, [this] {
        // Emptied here as well, so that a double click on an empty list, which opens no dialog,
        // leaves no old answer behind.
        MivoForms::EmptyReturnArray();
        if (m_flexBarCode->Rows() > 1) OpenLotDialog(4);
    });
    connect(m_flexBarCode, &FlexGrid::SelChange, this, [this] { SelChange(); });
    return page;
}

void IncomeLotPages::LoadPages()
{
    // Forgets a dialog awaited from an earlier opening, so its return is not taken for one of this
    // opening.
    m_pending = 0;
    m_lotCounter = 0;
    m_barcodeKey = 0;
    m_txtPerson->clear();
    m_txtPerson->setProperty("Tag", QString());
    m_dtpDeliveryDate->setDateTime(MivoDataBase::GetServerDate(false));
    m_defaultLot = DefaultLot();
    ResetLots();
}

// The figures and sums stay as they were; PrepareLotPage works them out anew.
void IncomeLotPages::ResetLots()
{
    m_flexBarCode->SetRows(1);
    m_lotExtraInfo.clear();
    m_txtBarCode->clear();
    m_txtLotNumber->clear();
}

// Reads the material type from the context, so the context must already hold the new material when
// this is called. Lots already in the grid keep their parent and warehouse until PrepareLotPage
// starts afresh.
void IncomeLotPages::SetDefaultLot(const QString &parentId, const QString &warehouseId, const QString &parentType)
{
    // The namespace is needed: without it the name would find this method instead of the free
    // function.
    m_defaultLot =
        MivoIncoming::SetDefaultLot(m_context ? m_context().materialType : 0, parentId, warehouseId, parentType);
}

// Copies every column, the hidden ones too, so a row read here can be summed, checked or saved
// without the grid. The first lot in the list is grid row 1.
QList<LotRow> IncomeLotPages::Lots() const
{
    QList<LotRow> lots;
    for (int r = 1; r < m_flexBarCode->Rows(); ++r) {
        LotRow row;
        for (int c = 0; c < LotColumns; ++c) row << m_flexBarCode->TextMatrix(r, c);
        // The grid shows the quantity as the inspector reads it; the lots go on canonical.
        Currency quantity;
        // Under a German locale the cell "10,5" goes on as "10.5". Text that does not read as a
        // number is passed on unchanged.
        if (MivoCommon::NumericCurrency(row.value(LotQuantity), quantity)) row[LotQuantity] = quantity.toString();
        lots << row;
    }
    return lots;
}

// The order matters: the figures come first because the default lots take their quantities from
// them, then the grid is filled, and the sums come last because they are read from the grid. Lots
// entered before are dropped.
bool IncomeLotPages::PrepareLotPage()
{
    m_flexBarCode->SetRows(1);
    m_lotExtraInfo.clear();
    const IncomeContext context = m_context ? m_context() : IncomeContext();
    const bool final = IsIncomeFinal(context);
    m_cmdAddNewBOM->setEnabled(final);
    m_cmdDeleteBOM->setEnabled(final);
    for (QLabel *label : m_countLabels) label->setVisible(final);
    // Starts from empty figures so that nothing carries over from an earlier entry. With 100
    // pieces and 3 defective, UpdateCheckCounts gives 97 to keep and 3 to isolate, which become
    // the quantities of the two default lots.
    m_figures = CheckCounts();
    UpdateCheckCounts();
    QList<LotRow> lots;
    // May add nothing, for example without a default parent; the grid then keeps just its heading.
    AddDefaultLots(context, m_defaultLot, m_figures, lots, m_lotExtraInfo);
    for (const LotRow &lot : lots) {
        // The old row count is the index of the row about to be added.
        const int row = m_flexBarCode->Rows();
        m_flexBarCode->SetRows(row + 1);
        for (int c = 0; c < LotColumns; ++c) m_flexBarCode->SetTextMatrix(row, c, lot.value(c));
        // The proposed quantity as the inspector reads and types it.
        Currency quantity;
        // The counterpart of the conversion in Lots(): the canonical "10.5" is put into a German
        // grid as "10,5".
        if (MivoCommon::ProgramCurrency(lot.value(LotQuantity), quantity))
            m_flexBarCode->SetTextMatrix(row, LotQuantity, MivoCommon::ShownAmount(quantity));
    }
    CountBarCodeQuantities();
    return true;
}

// Works out the pieces to keep and to isolate from the context and the sampling. A blocked
// delivery of 100 gives 0 and 100. Lots already proposed are not changed by new figures.
bool IncomeLotPages::UpdateCheckCounts()
{
    const IncomeContext context = m_context ? m_context() : IncomeContext();
    const SamplingCounts counts = m_sampling ? m_sampling() : SamplingCounts();
    MivoIncoming::UpdateCheckCounts(context.quantity, context.blockType, context.resultTestType, counts.defective,
                                    counts.samples, m_figures);
    m_lblCheckCountNormal->setText(MivoCommon::ShownAmount(m_figures.keep));
    m_lblCheckCountStop->setText(MivoCommon::ShownAmount(m_figures.isolate));
    return true;
}

// Must run after every change to the rows, since LotQuantityNormal() and Sums() hand out the
// stored result. Lots of 97, 10 and 10 and an isolator lot of 3 give 117 kept and 3 isolated.
bool IncomeLotPages::CountBarCodeQuantities()
{
    m_sums = MivoIncoming::CountBarCodeQuantities(Lots());
    m_lblBarCodeCountNormal->setText(MivoCommon::ShownAmount(m_sums.kept));
    m_lblBarCodeCountStop->setText(MivoCommon::ShownAmount(m_sums.isolated));
    return true;
}

// Fills the dialog through its properties, shows it and returns while it is still open;
// SecondryFormReturn takes over when it closes. On false no dialog was shown and m_pending is
// unchanged.
bool IncomeLotPages::OpenLotDialog(int action)
{
    // Emptied first, so a dialog closed without OK leaves no answer that could be read as new
    // lots.
    MivoForms::EmptyReturnArray();
    const int r = m_flexBarCode->Row();
    const bool onLot = r >= 1 && r < m_flexBarCode->Rows();
    // Gives empty text when no lot is current, so no cell outside the list is read.
    const auto cell = [this, r, onLot](int c) { return onLot ? m_flexBarCode->TextMatrix(r, c) : QString(); };
    const IncomeContext context = m_context ? m_context() : IncomeContext();
    // For a new lot this is the first free key, 3 after lots 1 and 2; for a lot shown it is its
    // own key, by which its extra information is found.
    int counter = 0;
    if (action == 1)
        counter = NextLotKey(Lots());
    else
        counter = WholeNumber(cell(LotKey), 0);
    // A lot whose period is no 16-bit whole number cannot be shown.
    const QString periodText = cell(LotPeriod);
    // The check does not apply to adding, because the current lot's period has no bearing on a new
    // one.
    bool periodRead = false;
    const double period = MivoCommon::ProgramNumberValue(periodText, &periodRead);
    if (action != 1 && (!periodRead || std::abs(period) > 32767)) return false;
    QWidget *dialog = MivoForms::NewForm(QStringLiteral("frmPartIncome"));
    if (!dialog) return false;
    // Kept until the dialog returns: the lots it hands back are numbered from here, so two copies
    // after lots 1 and 2 get keys 3 and 4.
    m_lotCounter = counter;
    // The names must match the form's properties exactly. Qt stores an unknown name as a dynamic
    // property, so a misspelt one would compile and the form would not get the value.
    dialog->setProperty("Action", action);
    dialog->setProperty("GreatNumber", counter);
    dialog->setProperty("MaterialID", context.materialId);
    dialog->setProperty("BlockType", context.blockType);
    dialog->setProperty("SetPeriod", context.setPeriod);
    dialog->setProperty("MaterialType", context.materialType);
    dialog->setProperty("MaterialNumber", context.materialNumber);
    dialog->setProperty("MaterialName", context.materialName);
    // A blocked delivery ticks the isolator for a new lot. For a lot shown, its own flag replaces
    // this value further down.
    dialog->setProperty("IsolatorType", context.blockType != 0 ? 1 : 0);
    dialog->setProperty("BarcodeLength", context.barcodeLength);
    // Midnight of the server's day, not of the local computer's.
    const QDateTime today(MivoDataBase::GetServerDate(true).date(), QTime(0, 0));
    if (action == 1) {
        const DefaultLot &d = m_defaultLot;
        // A barcode typed on the page that no lot holds yet is the new lot's.
        const QString typed = m_txtBarCode->text();
        // Selecting a lot puts its barcode into the box, so without the check a new lot would take
        // over the barcode of the current one.
        if (!typed.isEmpty() && !ExistingBarcode(typed)) dialog->setProperty("Barcode", typed);
        dialog->setProperty("UnitType", 1);
        dialog->setProperty("StartDate", today);
        dialog->setProperty("Period", QStringLiteral("0"));
        const int type = WholeNumber(d.parentType, 8);
        // A new lot's parent is of type 8 or 10; a missing type or another one becomes 8.
        dialog->setProperty("ProductType", type == 8 || type == 10 ? type : 8);
        dialog->setProperty("ParentID", d.parentId);
        dialog->setProperty("ParentNumber", d.parentNumber);
        dialog->setProperty("ParentName", d.parentName);
        dialog->setProperty("ParentFullName", d.parentNumber + Blanks + d.parentName);
        dialog->setProperty("WarehouseID", d.warehouseId);
        dialog->setProperty("WarehouseNumber", d.warehouseNumber);
        dialog->setProperty("WarehouseName", d.warehouseName);
        dialog->setProperty("WarehouseFullName", d.warehouseNumber + Blanks + d.warehouseName);
    } else {
        const QDateTime date = DateOfLot(cell(LotDate));
        // A date that DateOfLot cannot read is shown as today.
        dialog->setProperty("StartDate", date.isValid() ? date : today);
        dialog->setProperty("UnitType", WholeNumber(cell(LotPeriodUnit), 1));
        dialog->setProperty("Period", QString::number(WholeNumber(periodText, 0)));
        dialog->setProperty("ParentID", cell(LotParentID));
        dialog->setProperty("ProductType", WholeNumber(cell(LotParentType), 1));
        dialog->setProperty("ParentFullName", cell(LotParentNumber) + Blanks + cell(LotParentName));
        dialog->setProperty("WarehouseFullName", cell(LotWarehouseNumber) + Blanks + cell(LotWarehouseName));
        dialog->setProperty("Quantity", cell(LotQuantity));
        dialog->setProperty("Barcode", cell(LotBarcode));
        const QString isolator = cell(LotIsolator);
        // The dialog wants 1 or 0 where the cell holds Boolean text; text that is no Boolean
        // counts as 0.
        dialog->setProperty("IsolatorType",
                            MivoCommon::IsBoolText(isolator)
                                    && MivoCommon::GetBoolTextOrDefault(isolator, QStringLiteral("False"))
                                           == QLatin1String("True")
                                ? 1
                                : 0);
        // Hands over the values stored under this lot's key, so lot 2 does not show those of lot
        // 1.
        if (auto *part = qobject_cast<frmPartIncome *>(dialog))
            part->ShowIncomePartInfo(LotExtraInfoOf(m_lotExtraInfo, QString::number(counter)));
    }
    if (!MivoForms::ShowMivoForm(dialog, m_host, false)) return false;
    // Set after the dialog is shown and while it is still open, so a failed opening does not leave
    // the page waiting for an answer.
    m_pending = LotDialogCode;
    return true;
}

// Called when a dialog above the wizard has closed. True means the dialog was opened from these
// pages, even when it was closed without a choice; false leaves the return to the caller.
bool IncomeLotPages::SecondryFormReturn()
{
    const int pending = m_pending;
    if (pending != LotDialogCode && pending != PersonChooserCode) return false;
    // Cleared before the answer is used, so one answer cannot be taken twice.
    m_pending = 0;
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // The first index of the array is the column, the second the row. An array still empty from
    // the opening counts as no choice.
    const bool chosen = answer.UBound(1) >= 1 && answer.UBound(2) >= 1;
    if (pending == PersonChooserCode) {
        if (chosen) {
            m_txtPerson->setProperty("Tag", answer(1, 1));
            // The name in column 4 is optional; without it the number stands with the blanks
            // alone.
            m_txtPerson->setText(answer(2, 1) + Blanks + (answer.UBound(1) >= 4 ? answer(4, 1) : QString()));
        }
        return true;
    }
    if (chosen) {
        QList<LotRow> lots = Lots();
        // The new lots are appended behind those already there, so just the tail goes into the
        // grid. With two lots before and two copies added, indexes 2 and 3 become grid rows 3 and
        // 4, and the older rows are not rewritten.
        const int before = static_cast<int>(lots.size());
        AddLotsFromReturn(answer, m_lotCounter, lots, m_lotExtraInfo);
        for (int i = before; i < lots.size(); ++i) {
            const int row = m_flexBarCode->Rows();
            m_flexBarCode->SetRows(row + 1);
            for (int c = 0; c < LotColumns; ++c) m_flexBarCode->SetTextMatrix(row, c, lots[i].value(c));
            // The dialog hands the quantity on canonical; the grid shows it as the inspector reads it.
            Currency quantity;
            if (MivoCommon::ProgramCurrency(lots[i].value(LotQuantity), quantity))
                m_flexBarCode->SetTextMatrix(row, LotQuantity, MivoCommon::ShownAmount(quantity));
        }
    }
    CountBarCodeQuantities();
    return true;
}

// Without a current lot nothing is removed; the sums and the barcode box are still brought up to
// date.
bool IncomeLotPages::DeleteBOM()
{
    const int row = m_flexBarCode->Row();
    if (row >= 1 && row < m_flexBarCode->Rows()) {
        // Read before the row goes, because afterwards the same index holds another lot or none.
        const QString key = m_flexBarCode->TextMatrix(row, LotKey);
        MivoCommon::DeleteFlexRow(*m_flexBarCode, row);
        // Its values go with the lot: a later lot may get the same key again.
        m_lotExtraInfo.erase(std::remove_if(m_lotExtraInfo.begin(), m_lotExtraInfo.end(),
                                            [&key](const ExtraInfoValue &v) { return v.value(InfoLotKey) == key; }),
                             m_lotExtraInfo.end());
    }
    CountBarCodeQuantities();
    // The current row may now be another lot. Its barcode must replace the deleted one in the box,
    // or leaving the box would write the old barcode into that lot.
    SelChange();
    return true;
}

bool IncomeLotPages::ChoosePerson()
{
    if (MivoForms::OpenCommonChooser(m_host, 7, true, true, 0, QString(), QStringLiteral("0")) == 0) return false;
    // Set once the chooser has opened; a result of 0 means it did not.
    m_pending = PersonChooserCode;
    return true;
}

// Brings the barcode box in line with the current lot, empties it when there is none, and puts the
// focus there so that the next scan lands in the box.
void IncomeLotPages::SelChange()
{
    // The selection calls below can raise the same signal again; the flag keeps this method from
    // entering itself.
    if (m_selecting) return;
    m_selecting = true;
    const int row = m_flexBarCode->Row();
    const bool onLot = row >= 1 && row < m_flexBarCode->Rows();
    if (onLot) {
        // Stretches the selection over the full row.
        m_flexBarCode->SetRowSel(row);
        m_flexBarCode->SetCol(0);
        m_flexBarCode->SetColSel(m_flexBarCode->Cols() - 1);
    }
    m_txtBarCode->setText(onLot ? m_flexBarCode->TextMatrix(row, LotBarcode) : QString());
    m_txtBarCode->setFocus();
    m_selecting = false;
}

// An empty result means the barcode is accepted. Otherwise the message carries the required length
// and the name of the box it belongs to. A required length of 0 accepts a barcode of any length.
MivoForms::RowMessages IncomeLotPages::BarcodeRefusal() const
{
    const IncomeContext context = m_context ? m_context() : IncomeContext();
    if (MivoCommon::IsBarcodeLengthValid(m_txtBarCode->text(), context.barcodeLength)) return {};
    return {{QStringLiteral("BarcodeLengthRequired"),
             {QString::number(context.barcodeLength)},
             m_txtBarCode->objectName()}};
}

bool IncomeLotPages::ExistingBarcode(const QString &barcode) const
{
    for (int r = 1; r < m_flexBarCode->Rows(); ++r)
        if (m_flexBarCode->TextMatrix(r, LotBarcode) == barcode) return true;
    return false;
}

bool IncomeLotPages::ValidateBarcode()
{
    const QString text = m_txtBarCode->text();
    // An empty box is accepted but not written, so it does not erase the barcode a lot already
    // has.
    if (text.isEmpty()) return true;
    if (!BarcodeRefusal().isEmpty()) return false;
    const int row = m_flexBarCode->Row();
    // With no current lot the text just stays in the box, where OpenLotDialog can pick it up for a
    // new lot.
    if (row >= 1 && row < m_flexBarCode->Rows()) m_flexBarCode->SetTextMatrix(row, LotBarcode, text);
    return true;
}

// Changes the selection without touching the barcode box; eventFilter calls SelChange afterwards
// to load the new lot's barcode. With just the heading there is nothing to move to.
bool IncomeLotPages::MoveBarCodeRow(int key)
{
    const int rows = m_flexBarCode->Rows();
    if (rows < 2) return true;
    int row = m_flexBarCode->Row();
    // With two lots, rows is 3: from row 1 it goes to 2, and from row 2 back to 1, because 3 is
    // past the end. With no current lot it starts at 1.
    if (key == 13) row = row + 1 >= rows || row < 1 ? 1 : row + 1;
    // Holds SelChange back while row and selection are set one after the other.
    m_selecting = true;
    m_flexBarCode->SetRow(row);
    m_flexBarCode->SetRowSel(row);
    m_flexBarCode->SetColSel(m_flexBarCode->Cols() - 1);
    m_selecting = false;
    // Ten rows in view.
    if (row < m_flexBarCode->TopRow()) m_flexBarCode->SetTopRow(row);
    // With row 1 on top, row 10 is still in view; row 11 makes the difference 10 and moves the top
    // to 2, so rows 2 to 11 show.
    if (row > 9 && row - m_flexBarCode->TopRow() > 9) m_flexBarCode->SetTopRow(row - 9);
    return true;
}

bool IncomeLotPages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtBarCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return and the keypad's Enter are both passed on as 13, the code MoveBarCodeRow
            // steps on.
            m_barcodeKey = 13;
            // A barcode of the wrong length stays in the box, unwritten, and is refused.
            if (!MivoForms::ShowRowMessages(m_host, BarcodeRefusal())) {
                m_txtBarCode->setFocus();
            } else if (ValidateBarcode()) {
                // The barcode has been written by now. Moving first and then calling SelChange
                // fills the box from the next lot, ready for the next scan.
                MoveBarCodeRow(m_barcodeKey);
                SelChange();
            }
            m_barcodeKey = 0;
            // Ends the key press here, accepted or refused, so that neither the box nor the wizard
            // acts on the same Enter.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString IncomeLotPages::LotNumber() const { return m_txtLotNumber->text(); }
// Empty until a person has been chosen, and again after LoadPages.
QString IncomeLotPages::PersonId() const { return m_txtPerson->property("Tag").toString(); }
QString IncomeLotPages::PersonText() const { return m_txtPerson->text(); }
QDateTime IncomeLotPages::DeliveryDate() const { return m_dtpDeliveryDate->dateTime(); }

} // namespace MivoIncoming
