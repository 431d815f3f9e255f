/*
 * Shows one stored row and saves an issue from it, a change of its data with an added quantity, or
 * its block lines. m_action, m_outgoing and m_changeType choose the mode, and with it the visible
 * frames, the locking, the checks in CheckRow and the save in Accept. Boxes show texts, while the
 * ids behind them travel in each box's "Key" property. A chooser or block dialog leaves its code
 * in m_pendingReturn, by which SecondryFormReturn knows where the values of the shared return
 * array belong. Mode and material type have to be set before a row is shown.
 */
#include "stock/frmStockIncomeOutRow.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "database/SqlLiterals.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "platform/DbConnection.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/ColumnChecks.h"
#include "shell/Caption.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "shell/records/RecordSave.h"
#include "shell/SaveNotice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MivoStock {

using namespace MivoForms;

namespace {

// A box that was never given a key yields an empty text, which the callers treat as nothing
// chosen.
QString KeyOf(const QLineEdit *box) { return box->property("Key").toString(); }

// An amount a box or cell shows, as the services take it: its canonical text.
// A text that is no amount goes as it is, for the service's checks to refuse.
QString HandedAmount(const QString &shown)
{
    Currency amount;
    return MivoCommon::NumericCurrency(shown.trimmed(), amount) ? amount.toString() : shown;
}
// Text and key are independent: clearing or replacing the text leaves the old id in place, so code
// that changes a choice has to set both.
void SetKey(QLineEdit *box, const QString &key) { box->setProperty("Key", key); }

QLineEdit *Box(QWidget *parent, const char *name, int widthTwips, bool readOnly)
{
    QLineEdit *box = TaggedTextBox(parent, name, QString());
    box->setMinimumWidth(TwipsToPixels(widthTwips));
    // The grey background is given once, at creation. LockForm and DirectionChanged switch the
    // read-only state later without touching the colour.
    if (readOnly) {
        box->setReadOnly(true);
        box->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    }
    return box;
}

QPushButton *Chooser(QWidget *parent, const char *name)
{
    QPushButton *b = TaggedButton(parent, name, QStringLiteral("=>"), QString());
    b->setFixedWidth(TwipsToPixels(450));
    return b;
}

// The tag is the caption key for translation; it is empty for the labels that show a looked-up
// name instead of a fixed caption.
QLabel *FrameLabel(QWidget *frame, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    return label;
}

QGroupBox *Frame(QWidget *parent, const char *name, const QString &title, const QString &tag)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("Tag", tag);
    return frame;
}

// The caption key of the form by material type.
QString CaptionKey(qint32 type)
{
    const QString &key = MivoCommon::MaterialTypeOf(type).stockRowCaption;
    return key.isEmpty() ? QStringLiteral("Material") : key;
}

// Takes the stored date form or any text whose first ten characters are an ISO date, so
// "2024-03-05 and more" passes by its beginning.
bool IsDateText(const QString &text)
{
    return Db::dbTextToDateTime(text.trimmed()).isValid()
           || QDate::fromString(text.trimmed().left(10), Qt::ISODate).isValid();
}

// Tries the same two readings in the same order as IsDateText; the second gives midnight of the
// day. A text that neither can read yields an invalid date, which is why ShowRow asks IsDateText
// before it shows a date.
QDateTime DateOf(const QString &text)
{
    QDateTime d = Db::dbTextToDateTime(text.trimmed());
    return d.isValid() ? d : QDateTime(QDate::fromString(text.trimmed().left(10), Qt::ISODate), QTime(0, 0));
}

// The addition typed for a change, read once by the typed reader of the
// person's locale: "EnterDigitAdditionQuantity" for a text that is no number
// ("1.000" where a comma is the decimal separator), "QuantityTooLarge" for
// one beyond what a quantity holds, "" when taken. An empty box or a number
// not above 0 adds nothing (0).
QString TypedAddition(const QString &text, Currency &addition)
{
    addition = Currency();
    if (text.trimmed().isEmpty()) return QString();
    const MivoCommon::ValueOutcome outcome = MivoCommon::JudgeQuantity(text, addition);
    if (outcome == MivoCommon::ValueOutcome::OutOfBounds) {
        // The judge got the amount by reference, so it is set back to 0 here and a refused number
        // cannot slip into the sum that is saved.
        addition = Currency();
        return QString();
    }
    return MivoCommon::QuantityOutcomeKey(outcome, QStringLiteral("EnterDigitAdditionQuantity"));
}

// The codes tell SecondryFormReturn what was opened. The workplace, warehouse and employee codes
// are also passed to OpenCommonChooser, so their values cannot be renumbered here alone. 0 has to
// stay unused, as it stands for nothing pending.
enum Code : qint32 {
    WorkplaceCode = 13,
    WarehouseCode = 14,
    CalibrationCode = 23,
    MaterialCode = 30,
    AddLineCode = 33,
    ChangeLineCode = 34,
    ParentCode = 36,
    EmployeeCode = 37,
    OrderCode = 43
};

} // namespace

frmStockIncomeOutRow::frmStockIncomeOutRow(QWidget *parent)
    : RowEditorOf("frmStockIncomeOutRow", QString(), QStringLiteral("Material"), 11200, 8400, parent)
{
    Build();
}

// Creates the controls first and connects them at the end, because the handlers reach across the
// frames. The object names matter as well: ApplyLayout finds the parent and start date labels by
// theirs.
void frmStockIncomeOutRow::Build()
{
    QWidget *body = Body();
    Rows()->setColumnStretch(3, 1);
    // Read-only boxes with a chooser beside them are filled by that choice, so their text and key
    // always come from the same record.
    m_txtMaterial = Box(body, "txtMaterial", 4200, true);
    m_cmdChooseMaterial = Chooser(body, "cmdChooseMaterial");
    AddRow(RowLabel("lblMaterial", tr("Material"), QStringLiteral("Material")),
           {Line({m_txtMaterial, m_cmdChooseMaterial}, m_txtMaterial)});
    m_lblProductType = RowLabel("lblProductType", tr("Product type"), QStringLiteral("ProductTypeText"));
    m_cboProductType = new QComboBox(body);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    m_cboProductType->setMinimumWidth(TwipsToPixels(2400));
    AddRow(m_lblProductType, {Line({m_cboProductType})});
    m_txtParent = Box(body, "txtParent", 4200, true);
    m_cmdChooseParent = Chooser(body, "cmdChooseParent");
    AddRow(RowLabel("lblParent", tr("Parent"), QStringLiteral("Product")),
           {Line({m_txtParent, m_cmdChooseParent}, m_txtParent)});
    m_txtWarehouse = Box(body, "txtWarehouse", 4200, true);
    m_cmdChooseWarehouse = Chooser(body, "cmdChooseWarehouse");
    AddRow(RowLabel("lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse")),
           {Line({m_txtWarehouse, m_cmdChooseWarehouse}, m_txtWarehouse)});
    // Two columns of values: the row's own, and its dates and period.
    m_txtLotNumber = Box(body, "txtLotNumber", 2400, true);
    m_txtBarCode = Box(body, "txtBarCode", 2400, true);
    AddRow(RowLabel("lblLotNumber", tr("Lot Number"), QStringLiteral("Lot")),
           {m_txtLotNumber, RowLabel("lblBarCode", tr("BarCode"), QStringLiteral("Barcode")), m_txtBarCode});
    m_txtTotalQuantity = Box(body, "txtTotalQuantity", 1500, true);
    m_txtDate = Box(body, "txtDate", 2400, true);
    AddRow(RowLabel("lblTotalQuantity", tr("Total Quantity"), QStringLiteral("TotalQuantity")),
           {m_txtTotalQuantity, RowLabel("lblDate", tr("Date"), QStringLiteral("StoreDate")), m_txtDate});
    m_txtRestQuantity = Box(body, "txtRestQuantity", 1500, true);
    m_txtStartDate = Box(body, "txtStartDate", 2400, true);
    AddRow(
        RowLabel("lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity")),
        {m_txtRestQuantity, RowLabel("lblStartDate", tr("Expiry date"), QStringLiteral("ExpiryDate")), m_txtStartDate});
    m_txtBlockQuantity = Box(body, "txtBlockQuantity", 1500, true);
    m_lblPeriod = RowLabel("lblPeriod", tr("Period"), QStringLiteral("Period"));
    m_txtPeriod = Box(body, "txtPeriod", 900, true);
    m_txtUnit = Box(body, "txtUnit", 1450, true);
    AddRow(RowLabel("lblBlockQuantity", tr("Blocked"), QStringLiteral("BlockQuantity")),
           {m_txtBlockQuantity, m_lblPeriod, Line({m_txtPeriod, m_txtUnit})});
    // Kept as a member because SetChangeType hides the label together with its box.
    m_lblAddition = RowLabel("lblAdditionQuantity", tr("Addition"), QStringLiteral("AdditionQuantity"));
    m_txtAdditionQuantity = Box(body, "txtAdditionQuantity", 1500, false);
    m_cmdMaterialIncome =
        TaggedButton(body, "cmdMaterialIncome", tr("Material Income"), QStringLiteral("MaterialIncome"));
    m_cmdCalibration = TaggedButton(body, "cmdCalibration", tr("Calibration"), QStringLiteral("Calibration"));
    AddRow(m_lblAddition, {m_txtAdditionQuantity, Line({m_cmdMaterialIncome, m_cmdCalibration})});

    // The issue frame and its reason, or the block frame, under the rows.
    m_fraOutgoing = Frame(body, "fraOutgoing", tr("Outgoing"), QStringLiteral("Outgoing"));
    auto *outgoing = new QGridLayout(m_fraOutgoing);
    outgoing->setColumnStretch(3, 1);
    m_txtQuantity = Box(m_fraOutgoing, "txtQuantity", 1500, false);
    m_cboDirection = new QComboBox(m_fraOutgoing);
    m_cboDirection->setObjectName(QStringLiteral("cboDirection"));
    m_cboDirection->setMinimumWidth(TwipsToPixels(3000));
    outgoing->addWidget(FrameLabel(m_fraOutgoing, "lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), 0, 0);
    outgoing->addWidget(m_txtQuantity, 0, 1);
    outgoing->addWidget(m_cboDirection, 0, 2, 1, 2, Qt::AlignLeft);
    // A person or place looked up by its number: box, chooser, and its name beside them.
    const auto party = [&](int row, QLabel *label, const char *box, const char *chooser, const char *info,
                           QLineEdit *&boxOut, QPushButton *&chooserOut, QLabel *&infoOut) {
        // The new widgets go straight into the members passed by reference. They fill columns 0 to
        // 3 of the given row: label, box, chooser and name.
        boxOut = Box(m_fraOutgoing, box, 1500, false);
        chooserOut = Chooser(m_fraOutgoing, chooser);
        infoOut = FrameLabel(m_fraOutgoing, info, QString(), QString());
        const QList<QWidget *> cells = {label, boxOut, chooserOut, infoOut};
        for (int c = 0; c < cells.size(); ++c) outgoing->addWidget(cells[c], row, c);
    };
    party(1, FrameLabel(m_fraOutgoing, "lblEmployee", tr("Employee"), QStringLiteral("Employee")), "txtEmployee",
          "cmdChooseEmployee", "lblEmployeeInfo", m_txtEmployee, m_cmdChooseEmployee, m_lblEmployeeInfo);
    party(2, FrameLabel(m_fraOutgoing, "lblWorkplace", tr("Workplace"), QStringLiteral("Workplace")), "txtWorkplace",
          "cmdChooseWorkplace", "lblWorkplaceInfo", m_txtWorkplace, m_cmdChooseWorkplace, m_lblWorkplaceInfo);
    m_lblOrderRow = FrameLabel(m_fraOutgoing, "lblOrderRow", tr("Order"), QStringLiteral("Order"));
    m_txtOrderRow = Box(m_fraOutgoing, "txtOrderRow", 3000, true);
    m_cmdChooseOrder = Chooser(m_fraOutgoing, "cmdChooseOrder");
    outgoing->addWidget(m_lblOrderRow, 3, 0);
    // The order box spans columns 1 to 3, which moves its chooser to column 4 instead of column 2
    // as in the rows above.
    outgoing->addWidget(m_txtOrderRow, 3, 1, 1, 3);
    outgoing->addWidget(m_cmdChooseOrder, 3, 4);
    AddBelow(m_fraOutgoing, 0);
    m_fraReason = Frame(body, "fraReason", tr("Reason"), QStringLiteral("Reason"));
    m_txtReason = Box(m_fraReason, "txtReason", 6300, false);
    (new QVBoxLayout(m_fraReason))->addWidget(m_txtReason);
    AddBelow(m_fraReason, 0);

    m_fraBlock = Frame(body, "fraBlock", tr("Block"), QStringLiteral("BlockCommand"));
    auto *block = new QHBoxLayout(m_fraBlock);
    m_flexBlock = new Platform::FlexGrid(m_fraBlock);
    m_flexBlock->setObjectName(QStringLiteral("flexBlock"));
    m_flexBlock->setMinimumHeight(TwipsToPixels(2550));
    // The columns are 0 the type's caption, 1 the line's id, 2 the type, 3 the reason, 4 the
    // stored date, 5 total, 6 rest, 7 quantity and 8 the shown date. LoadBlockLines, Lines,
    // OpenBlockLine and SecondryFormReturn all depend on this order.
    m_flexBlock->SetCols(9);
    m_flexBlock->SetRows(1);
    block->addWidget(m_flexBlock, 1);
    auto *buttons = new QVBoxLayout;
    m_cmdAdd = TaggedButton(m_fraBlock, "cmdAdd", tr("Add"), QStringLiteral("Add"));
    m_cmdChange = TaggedButton(m_fraBlock, "cmdChange", tr("Change"), QStringLiteral("Change"));
    m_cmdDelete = TaggedButton(m_fraBlock, "cmdDelete", tr("Delete"), QStringLiteral("Delete"));
    for (QPushButton *b : {m_cmdAdd, m_cmdChange, m_cmdDelete}) buttons->addWidget(b);
    buttons->addStretch(1);
    block->addLayout(buttons);
    AddBelow(m_fraBlock);

    m_flexBlock->SetColWidth(0, 2000);
    // Id, type, reason and stored date stay hidden but are read back when a line is edited or
    // saved.
    for (int c = 1; c <= 4; ++c) m_flexBlock->SetColWidth(c, 0);
    m_flexBlock->SetTag(QStringLiteral("List 0###0 Type 0###5 TotalQuantity 0###6 RestQuantity 0###7 Quantity "
                                       "0###8 StoreDate"));
    MivoCommon::SetComboTypeTag(m_cboDirection, 16);
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);

    connect(m_cboDirection, &QComboBox::currentIndexChanged, this, [this] { DirectionChanged(); });
    // A parent belongs to the product type it was chosen under, so another type drops both its
    // text and its key. Code that fills both has to select the type first, as ShowRow does.
    connect(m_cboProductType, &QComboBox::currentIndexChanged, this, [this] {
        m_txtParent->clear();
        SetKey(m_txtParent, QString());
    });
    connect(m_cmdChooseMaterial, &QPushButton::clicked, this, [this] { Choose(MaterialCode); });
    connect(m_cmdChooseParent, &QPushButton::clicked, this, [this] { Choose(ParentCode); });
    connect(m_cmdChooseWarehouse, &QPushButton::clicked, this, [this] { Choose(WarehouseCode); });
    connect(m_cmdChooseEmployee, &QPushButton::clicked, this, [this] { Choose(EmployeeCode); });
    connect(m_cmdChooseWorkplace, &QPushButton::clicked, this, [this] { Choose(WorkplaceCode); });
    connect(m_cmdChooseOrder, &QPushButton::clicked, this, [this] { Choose(OrderCode); });
    connect(m_cmdCalibration, &QPushButton::clicked, this, [this] { Choose(CalibrationCode); });
    connect(m_cmdMaterialIncome, &QPushButton::clicked, this, [this] {
        const QString &income = m_view.row.materialIncomeId;
        // An empty id or "0" means that the row came from no material income, so there is nothing
        // to open.
        if (income.isEmpty() || income == QStringLiteral("0")) return;
        MivoCommon::ShowMaterialIncome(4, m_materialType, m_view.row.materialIncomeId, CaptionBar(), this);
    });
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { OpenBlockLine(1); });
    connect(m_cmdChange, &QPushButton::clicked, this, [this] {
        if (m_flexBlock->Rows() > 1) OpenBlockLine(2);
    });
    // Takes the line out of the grid; the database is not touched here. The button is enabled for
    // lines that have no saved id yet, and CalculateAll then gives the line's amount back to the
    // free rest.
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] {
        if (m_flexBlock->Rows() < 2) return;
        MivoCommon::DeleteFlexRow(*m_flexBlock, 0);
        RefreshBlockButtons();
        CalculateAll();
    });
    connect(m_flexBlock, &Platform::FlexGrid::SelChange, this, [this] { RefreshBlockButtons(); });
    // A double click opens the line with action 4, for which OpenBlockLine leaves no pending code,
    // so nothing is written back to the grid.
    connect(m_flexBlock, &Platform::FlexGrid::DblClick, this, [this] {
        if (m_flexBlock->Rows() > 1) OpenBlockLine(4);
    });
    // The typed number has to be turned into an id, because Entry hands on the key and not the
    // text. LookUp returns false when the number does not lead to exactly one record.
    KeepBox(m_txtEmployee, {}, [this] {
        return LookUp(m_txtEmployee, m_lblEmployeeInfo, QStringLiteral("Employee"), QStringLiteral("NotFoundEmployee"),
                      QStringLiteral("MoreThanOneEmployee"));
    });
    KeepBox(m_txtWorkplace, {}, [this] {
        return LookUp(m_txtWorkplace, m_lblWorkplaceInfo, QStringLiteral("Workplace"),
                      QStringLiteral("NotFoundWorkplace"), QStringLiteral("MoreThanOneWorkplace"));
    });
    // The quantity is a number; the addition too, as its save asks (refused
    // when left and at OK).
    KeepNumberBox(m_txtQuantity, NumberBox::Decimal, [this] {
        static const MivoCommon::ValueCondition quantity = MivoCommon::ValueCondition::AnyAmount(QString());
        return ConditionRefusal(quantity, m_txtQuantity->text(), QStringLiteral("txtQuantity"));
    });
    // Uses the same reader as Accept, so that leaving the box and saving refuse the same texts
    // with the same message.
    KeepNumberBox(m_txtAdditionQuantity, NumberBox::Decimal, [this] {
        Currency addition;
        const QString key = TypedAddition(m_txtAdditionQuantity->text(), addition);
        return key.isEmpty() ? RowMessages{} : RowMessages{{key, {}, QStringLiteral("txtAdditionQuantity")}};
    });
}

// ---- the row ---------------------------------------------------------------

void frmStockIncomeOutRow::SetOutgoing(bool outgoing)
{
    EnsureLoaded();
    m_outgoing = outgoing;
    // The issue and reason frames and the block frame exclude each other. A change or a view has
    // the block frame too, but in those modes LockForm disables its three buttons.
    m_fraOutgoing->setVisible(outgoing);
    m_fraReason->setVisible(outgoing);
    m_fraBlock->setVisible(!outgoing);
}

// The addition is offered for a real change, action 2. A view also arrives with change set, but
// its action 4 keeps the box hidden, so the action must be known before this is called.
void frmStockIncomeOutRow::SetChangeType(bool change)
{
    EnsureLoaded();
    m_changeType = change;
    const bool shown = m_action == 2 && change;
    m_txtAdditionQuantity->setVisible(shown);
    m_lblAddition->setVisible(shown);
}

// Locks the form anew because LockForm asks the kind whether its product type can be chosen.
// Actions other than 1 and 2 lock it. The change mode should be set by then, as LockForm frees
// different controls for it.
void frmStockIncomeOutRow::SetMaterialType(qint32 type)
{
    m_materialType = type;
    EnsureLoaded();
    LockForm(m_action != 1 && m_action != 2);
}

// Fills the boxes and keeps the whole view in m_view. GetRow starts from that copy, so values
// without a box, such as the price or the product lot ids, come through to the save unchanged.
void frmStockIncomeOutRow::ShowRow(const StockRowView &view)
{
    m_view = view;
    const StockRow &row = view.row;
    m_id = row.id;
    m_txtMaterial->setText(view.materialNumber + QStringLiteral("  ") + view.materialName);
    SetKey(m_txtMaterial, row.materialId);
    // Has to come before the parent: a changed selection fires the handler that empties the parent
    // box and its key.
    MivoCommon::SelectComboByID(m_cboProductType, row.productType, false, QString());
    m_txtParent->setText(view.parentNumber + QStringLiteral("  ") + view.parentName);
    SetKey(m_txtParent, row.parentId);
    m_txtWarehouse->setText(view.warehouseNumber + QStringLiteral("  ") + view.warehouseName);
    SetKey(m_txtWarehouse, row.warehouseId);
    m_txtLotNumber->setText(row.lotNumber);
    m_txtBarCode->setText(row.barCode);
    m_txtTotalQuantity->setText(view.totalQuantity);
    Currency c;
    // The opening rest and blocked amounts are the fixed base of CalculateAll, which shares their
    // sum out again whenever a block line changes.
    if (MivoCommon::NumericCurrency(view.restQuantity.trimmed(), c)) {
        m_txtRestQuantity->setText(view.restQuantity);
        m_openingRest = c;
    }
    if (MivoCommon::NumericCurrency(view.blockQuantity.trimmed(), c)) {
        m_txtBlockQuantity->setText(view.blockQuantity);
        m_openingBlock = c;
    }
    if (IsDateText(view.storeDate)) {
        // The key keeps the stored text and the box shows a formatted one. GetRow reads the start
        // date from its key, so the display format does not reach the save.
        SetKey(m_txtDate, view.storeDate);
        m_txtDate->setText(MivoCommon::FormatDateTimeText(DateOf(view.storeDate)));
    }
    if (IsDateText(row.startDate)) {
        SetKey(m_txtStartDate, row.startDate);
        // The open end stands for "no date": nothing is shown.
        const QDateTime date = DateOf(row.startDate);
        m_txtStartDate->setText(date == DateOf(MivoDataBase::OpenEndDateText()) ? QString()
                                                                                : MivoCommon::FormatDateTimeText(date));
    }
    m_txtPeriod->setText(row.period);
    // Runs last because the unit text is taken from the period type of the row just stored in
    // m_view.
    ApplyLayout();
}

// Lays what the form can alter over a copy of m_view. Chosen records are taken by key, while lot
// number, barcode, period and amounts are taken as shown.
StockRowView frmStockIncomeOutRow::GetRow() const
{
    StockRowView view = m_view;
    StockRow &row = view.row;
    row.materialType = m_materialType;
    row.id = m_id;
    row.materialId = KeyOf(m_txtMaterial);
    row.parentId = KeyOf(m_txtParent);
    row.warehouseId = KeyOf(m_txtWarehouse);
    row.lotNumber = m_txtLotNumber->text();
    row.barCode = m_txtBarCode->text();
    row.startDate = KeyOf(m_txtStartDate);
    row.period = m_txtPeriod->text();
    row.productType = MivoCommon::GetComboID(m_cboProductType, -1);
    view.restQuantity = m_txtRestQuantity->text();
    view.blockQuantity = m_txtBlockQuantity->text();
    return view;
}

// ---- set-up ----------------------------------------------------------------

void frmStockIncomeOutRow::SetUpRow()
{
    // Brings the editor back to an empty state: no awaited return, a block grid with its caption
    // row alone, and no text or key left from an earlier row.
    m_pendingReturn = 0;
    m_flexBlock->SetRows(1);
    // The search goes down through the frames as well, so the issue and reason boxes are covered.
    // Clearing the key matters as much as the text, or an empty box would still hand on its old
    // id.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        box->clear();
        SetKey(box, QString());
    }
    // Written after the loop, which would otherwise clear it again.
    m_txtAdditionQuantity->setText(QStringLiteral("0"));
    if (m_cboDirection->count() > 0) m_cboDirection->setCurrentIndex(0);
    if (m_cboProductType->count() > 0) m_cboProductType->setCurrentIndex(0);
    // Called directly because the combo box sends no signal when its index is already 0, and the
    // workplace and reason boxes would then keep the state of the last direction.
    DirectionChanged();
}

void frmStockIncomeOutRow::showEvent(QShowEvent *event)
{
    RowEditorOf::showEvent(event);
    // The set-up by action waits for the first showing, when the caller has set the properties. It
    // runs once, so showing the form again does not reload the block lines over unsaved ones.
    if (!m_initialised) {
        m_initialised = true;
        InitAction();
    }
}

void frmStockIncomeOutRow::InitAction()
{
    CaptionBar()->setCaption(CaptionKey(m_materialType));
    CaptionBar()->SetLanguage(false);
    switch (m_action) {
    case 1:
        LockForm(false);
        CaptionBar()->setOKvisible(true);
        break;
    case 2:
        // The order counts: LockForm enables all three block buttons alike, and
        // RefreshBlockButtons then narrows them to what the current line allows.
        LoadBlockLines();
        LockForm(false);
        RefreshBlockButtons();
        CaptionBar()->setOKvisible(true);
        break;
    case 3:
    case 4:
        LoadBlockLines();
        LockForm(true);
        // Actions 3 and 4 lock the form in the same way; they differ in that 3 keeps the OK button
        // and 4 does not.
        CaptionBar()->setOKvisible(m_action == 3);
        break;
    default: break;
    }
}

// Frees the controls of the current mode and shuts those of the others. In a change the material,
// parent and warehouse choosers follow the lock while the issue and block controls stay off; in
// the other modes it is the reverse.
void frmStockIncomeOutRow::LockForm(bool locked)
{
    const bool enabled = !locked;
    if (m_changeType) {
        for (QPushButton *b : {m_cmdChooseParent, m_cmdChooseMaterial, m_cmdChooseWarehouse}) b->setEnabled(enabled);
        // Besides the lock, the kind decides: the product type can be chosen just for kinds whose
        // rows carry one.
        m_cboProductType->setEnabled(enabled && MivoCommon::MaterialTypeOf(m_materialType).productTyped);
        for (QWidget *w : std::initializer_list<QWidget *>{m_cmdAdd, m_cmdChange, m_cmdDelete, m_cboDirection,
                                                           m_cmdChooseEmployee, m_cmdChooseWorkplace, m_cmdChooseOrder})
            w->setEnabled(false);
        for (QLineEdit *box : {m_txtAdditionQuantity, m_txtQuantity, m_txtEmployee, m_txtWorkplace})
            box->setReadOnly(false);
    } else {
        for (QPushButton *b : {m_cmdChooseParent, m_cmdChooseMaterial, m_cmdChooseWarehouse}) b->setEnabled(false);
        m_cboProductType->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{m_cmdAdd, m_cmdChange, m_cmdDelete, m_cboDirection,
                                                           m_cmdChooseEmployee, m_cmdChooseWorkplace, m_cmdChooseOrder})
            w->setEnabled(enabled);
        for (QLineEdit *box : {m_txtQuantity, m_txtEmployee, m_txtWorkplace}) box->setReadOnly(locked);
        m_txtAdditionQuantity->setReadOnly(true);
    }
    // Has to follow the enabling above, which switches the workplace and order choosers on without
    // regard to the direction; DirectionChanged takes back those that do not fit it.
    if (!m_changeType && enabled) DirectionChanged();
}

// Shows, hides and captions the controls by what the material kind holds. It can run repeatedly,
// since each visibility is set anew from the kind's properties.
void frmStockIncomeOutRow::ApplyLayout()
{
    // The parent and the date are captioned for what the kind's rows hold
    // there (a tool's department and calibration start).
    const std::pair<const char *, QString> captions[] = {
        {"lblParent", MivoCommon::ParentCaptionKey(m_materialType)},
        {"lblStartDate", MivoCommon::StoreDateCaptionKey(m_materialType)}};
    for (const auto &[name, key] : captions)
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name));
            label && label->property("Tag").toString() != key) {
            // The new key is set first because the translation goes by the tag. Labels that
            // already carry the right key are skipped and not translated again.
            label->setProperty("Tag", key);
            MivoDataBase::SetFormLanguage({label});
        }
    const bool income = MivoCommon::MaterialTypeOf(m_materialType).productTyped;
    for (QWidget *w : std::initializer_list<QWidget *>{m_cboProductType, m_lblProductType, m_lblOrderRow, m_txtOrderRow,
                                                       m_cmdChooseOrder})
        w->setVisible(income);
    const bool period = MivoCommon::MaterialTypeOf(m_materialType).HasPeriod();
    for (QWidget *w : std::initializer_list<QWidget *>{m_lblPeriod, m_txtPeriod, m_txtUnit}) w->setVisible(period);
    m_cmdCalibration->setVisible(MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated());
    m_cmdMaterialIncome->setVisible(!MivoCommon::MaterialTypeOf(m_materialType).storedByProductLot);
    // The inspection and calibration views open only where their forms are installed.
    m_cmdCalibration->setEnabled(IsFormRegistered(QStringLiteral("frmToolCalibration")));
    m_cmdMaterialIncome->setEnabled(IsFormRegistered(QStringLiteral("frmMaterialIncomeView")));
    // The period's unit is named from one of two constant lists, by service time or by
    // calibration. For a kind that answered to both, the second text would stand.
    if (MivoCommon::MaterialTypeOf(m_materialType).HasServiceTime())
        m_txtUnit->setText(MivoDataBase::GetConstantCaption(QStringLiteral("TimeUnit"), m_view.row.periodType));
    if (MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated())
        m_txtUnit->setText(MivoDataBase::GetConstantCaption(QStringLiteral("PeriodUnit"), m_view.row.periodType));
    // Comes after the product type test, which may just have hidden the order controls; a kind
    // stored by product lot gets them back here.
    if (MivoCommon::MaterialTypeOf(m_materialType).storedByProductLot)
        for (QWidget *w : std::initializer_list<QWidget *>{m_lblOrderRow, m_txtOrderRow, m_cmdChooseOrder})
            w->setVisible(true);
}

// Keeps workplace and reason apart: goods going elsewhere need a reason and have no workplace,
// goods for production the other way round. The side that does not apply is emptied, so that Entry
// cannot hand on a value the user no longer sees as valid.
void frmStockIncomeOutRow::DirectionChanged()
{
    const bool other = MivoCommon::GetComboID(m_cboDirection, -1) == Elsewhere;
    if (other) {
        m_txtWorkplace->clear();
        SetKey(m_txtWorkplace, QString());
        m_lblWorkplaceInfo->clear();
        m_txtWorkplace->setReadOnly(true);
        m_txtReason->setReadOnly(false);
    } else {
        m_txtReason->clear();
        m_txtReason->setReadOnly(true);
        m_txtWorkplace->setReadOnly(false);
    }
    const bool order = !other && IsFormRegistered(QStringLiteral("frmOrderRows"));
    // The direction box stands in for the lock. LockForm disables it in a change or a locked form,
    // so a change of direction by code cannot switch these choosers on there.
    m_cmdChooseWorkplace->setEnabled(!other && m_cboDirection->isEnabled());
    m_cmdChooseOrder->setEnabled(order && m_cboDirection->isEnabled());
}

// ---- block lines -----------------------------------------------------------

void frmStockIncomeOutRow::LoadBlockLines()
{
    // A row without an id has no stored block lines, and a kind without a block table can have
    // none; in both cases the grid stays as it is.
    if (m_id.isEmpty()) return;
    const QString table = MivoCommon::MaterialTypeOf(m_materialType).blockStoreTable;
    if (table.isEmpty()) return;
    // The eight selected columns fill grid columns 0 to 7 in this order. The caption starts empty
    // and is derived below, and Quantity starts at 0 because nothing has been taken off the block
    // yet. Lines with no rest are left out.
    const QString sql = QStringLiteral("SELECT '' AS BlockCaption, ObjectID, BlockQuantityType, BlockQuantityReason,"
                                       " StoreDate, TotalQuantity, RestQuantity, 0 AS Quantity FROM ")
                        + table + QStringLiteral(" WHERE EndStoreID = ") + MivoDataBase::IDToSQL(m_id)
                        + QStringLiteral(" AND RestQuantity > 0 ORDER BY ObjectID");
    // Cut back to the caption row before loading, so that a second call does not add to the lines
    // of the first.
    m_flexBlock->SetRows(1);
    if (MivoDataBase::LoadDBFlex(*m_flexBlock, MivoDataBase::MainIndex, {table}, sql, MivoCommon::EmptyDate(), true,
                                 false, MivoDataBase::ViewAtDate, 1, QString())
        > 0) {
        // Column 0 gets the caption of the type in column 2, and column 8 the shown form of the
        // date in column 4. Both work on loaded rows, hence the test for more than none.
        MivoDataBase::SetFlexColumnConstants(*m_flexBlock, QStringLiteral("BlockQuantity"), 2, 0, true);
        MivoCommon::FormatFlexDateColumn(*m_flexBlock, 4, 8, true, 0);
    }
    RefreshBlockButtons();
}

// Applies to blocking with action 2 alone; elsewhere the buttons keep the state LockForm gave
// them. A saved line can be changed but not deleted, a new one deleted but not changed. With key
// "17" Change is on and Delete off; with an empty key it is the reverse, and with no lines both
// are off.
void frmStockIncomeOutRow::RefreshBlockButtons()
{
    if (m_changeType || m_outgoing || m_action != 2) return;
    const int row = m_flexBlock->Row();
    const QString key = row >= 1 && row < m_flexBlock->Rows() ? m_flexBlock->TextMatrix(row, 1) : QString();
    // Lines added by hand have an empty id or "0" until they are saved.
    const bool saved = !key.isEmpty() && key != QStringLiteral("0");
    m_cmdChange->setEnabled(saved);
    m_cmdDelete->setEnabled(!saved && m_flexBlock->Rows() > 1);
}

// Shares the row's stock out between blocked and free. Each line blocks its rest less its
// quantity. With an opening rest of 80 and 20 blocked, a line of rest 20 and quantity 5 plus a new
// one of rest 10 and quantity 0 block 15 + 10 = 25, which leaves 80 + 20 - 25 = 75 free. The free
// rest can fall below 0 here; CheckRow hands both amounts to the block checks.
bool frmStockIncomeOutRow::CalculateAll()
{
    Currency blocked;
    for (const BlockLine &line : Lines()) {
        Currency rest, quantity;
        // Lines has already brought the amounts into canonical form, so the program's reader is
        // used and not the one for typed text. A line with an unreadable amount adds nothing to
        // the sum.
        if (MivoCommon::ProgramCurrency(line.rest.trimmed(), rest)
            && MivoCommon::ProgramCurrency(line.quantity.trimmed(), quantity))
            blocked = blocked + (rest - quantity);
    }
    m_txtBlockQuantity->setText(MivoCommon::ShownAmount(blocked));
    m_txtRestQuantity->setText(MivoCommon::ShownAmount(m_openingRest + m_openingBlock - blocked));
    return true;
}

// Reads every line below the caption row, stored and new alike, in grid order. Both CalculateAll
// and the save work from this list, so the shown sums and the saved lines come from the same
// cells.
std::vector<BlockLine> frmStockIncomeOutRow::Lines() const
{
    std::vector<BlockLine> lines;
    for (int r = 1; r < m_flexBlock->Rows(); ++r) {
        BlockLine line;
        line.id = m_flexBlock->TextMatrix(r, 1);
        line.blockType = m_flexBlock->TextMatrix(r, 2);
        line.reason = m_flexBlock->TextMatrix(r, 3);
        line.storeDate = m_flexBlock->TextMatrix(r, 4);
        line.total = HandedAmount(m_flexBlock->TextMatrix(r, 5));
        line.rest = HandedAmount(m_flexBlock->TextMatrix(r, 6));
        line.quantity = HandedAmount(m_flexBlock->TextMatrix(r, 7));
        lines.push_back(line);
    }
    return lines;
}

void frmStockIncomeOutRow::OpenBlockLine(qint32 action)
{
    // Emptied before the dialog opens, so that closing it without an answer cannot pass on the
    // values of an earlier chooser.
    MivoCommon::ClearReturnArray();
    QWidget *dialog = NewForm(QStringLiteral("frmStockIncomeBlock"));
    if (!dialog) return;
    dialog->setProperty("Action", action);
    if (action == 1) {
        dialog->setProperty("BlockQuantityType", QStringLiteral("1"));
    } else {
        // Change and view work on the current line, so the callers make sure that the grid has
        // one. A new line needs none of this and starts with block type 1.
        const int r = m_flexBlock->Row();
        dialog->setProperty("MaterialType", m_materialType);
        dialog->setProperty("BlockQuantityType", m_flexBlock->TextMatrix(r, 2));
        if (!m_flexBlock->TextMatrix(r, 1).isEmpty()) dialog->setProperty("ID", m_flexBlock->TextMatrix(r, 1));
        dialog->setProperty("TotalQuantity", m_flexBlock->TextMatrix(r, 5));
        dialog->setProperty("RestQuantity", m_flexBlock->TextMatrix(r, 6));
        dialog->setProperty("Quantity", m_flexBlock->TextMatrix(r, 7));
        dialog->setProperty("Reason", m_flexBlock->TextMatrix(r, 3));
    }
    if (!ShowMivoForm(dialog, this, false)) return;
    // Stored after the dialog is shown, so its answer has to arrive later than this line. A view
    // gets 0, which makes SecondryFormReturn leave the grid alone.
    m_pendingReturn = action == 1 ? AddLineCode : action == 2 ? ChangeLineCode : 0;
}

// ---- choosers --------------------------------------------------------------

void frmStockIncomeOutRow::Choose(qint32 code)
{
    // The return array is shared by all choosers, so it is emptied first. The code is noted at the
    // end and only if something opened; a failed opening leaves the earlier pending code as it
    // was.
    MivoCommon::ClearReturnArray();
    bool opened = false;
    switch (code) {
    case WorkplaceCode:
    case WarehouseCode:
    case EmployeeCode:
        opened = OpenCommonChooser(this, code, code != EmployeeCode, true, 0, QString(), QStringLiteral("0")) != 0;
        break;
    case MaterialCode: opened = OpenMaterialChooser(this, m_materialType, true) != 0; break;
    case ParentCode:
        // The selected product type is passed along, which is why changing it empties the parent.
        opened = OpenParentChooser(m_materialType, this, MivoCommon::GetComboID(m_cboProductType, -1), true, true);
        break;
    case OrderCode:
        if (QWidget *orders = NewForm(QStringLiteral("frmOrderRows"))) {
            orders->setProperty("StartPosition", false);
            opened = ShowMivoForm(orders, this, false);
        }
        break;
    case CalibrationCode:
        if (m_view.row.toolCalibrationId.isEmpty()) return;
        // In a change the calibration form may hand back another id, so its return is awaited. In
        // the other modes it opens as a view, and the return here skips the pending code.
        if (m_changeType) {
            opened = MivoCommon::OpenToolCalibration(m_action, m_view.row.toolCalibrationId, this);
        } else {
            MivoCommon::OpenToolCalibration(4, m_view.row.toolCalibrationId, this);
            return;
        }
        break;
    default: return;
    }
    if (opened) m_pendingReturn = code;
}

bool frmStockIncomeOutRow::SecondryFormReturn()
{
    // The code is taken and cleared before anything else, so one answer is used once, and a later
    // return without a new opening falls through to the default case.
    const qint32 code = m_pendingReturn;
    m_pendingReturn = 0;
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    // No filled row in the array means that the dialog was left without a choice; the boxes keep
    // what they had.
    if (r.UBound(1) < 1 || r.UBound(2) < 1) return true;
    // Reads a column of the first returned row and gives an empty text for a column the array does
    // not have.
    auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
    const QString three = QStringLiteral("   ");
    switch (code) {
    case WorkplaceCode:
        SetKey(m_txtWorkplace, at(1));
        // Workplace and employee boxes show the number alone, with the name in the label beside
        // them, because LookUp searches by the box's whole text.
        m_txtWorkplace->setText(at(2));
        m_lblWorkplaceInfo->setText(at(4));
        break;
    case EmployeeCode:
        SetKey(m_txtEmployee, at(1));
        m_txtEmployee->setText(at(2));
        m_lblEmployeeInfo->setText(at(4));
        break;
    case WarehouseCode:
        SetKey(m_txtWarehouse, at(1));
        // Number and name share one box here: "12" and "Main store" become "12   Main store". The
        // box is read-only, so this text is never searched for.
        m_txtWarehouse->setText(at(2) + three + at(4));
        m_view.warehouseName = at(4);
        m_view.warehouseNumber = at(2);
        break;
    case MaterialCode:
        SetKey(m_txtMaterial, at(1));
        m_txtMaterial->setText(at(2) + three + at(4));
        // Name and number are kept in m_view as well; Accept builds the notice after an issue from
        // them and not from the box.
        m_view.materialName = at(4);
        m_view.materialNumber = at(2);
        break;
    case ParentCode: {
        // A department's name comes back in column 3 of the answer, that of other parents in
        // column 4.
        const int c = MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4;
        SetKey(m_txtParent, at(1));
        m_txtParent->setText(at(2) + three + at(c));
        m_view.parentName = at(c);
        m_view.parentNumber = at(2);
        break;
    }
    case OrderCode:
        SetKey(m_txtOrderRow, at(1));
        m_txtOrderRow->setText(at(2) + three + at(12));
        break;
    // The calibration id has no box, so it goes into m_view, from which GetRow takes it to the
    // save.
    case CalibrationCode: m_view.row.toolCalibrationId = at(1); break;
    case AddLineCode:
    case ChangeLineCode: {
        int row = m_flexBlock->Row();
        // A new line goes to the end: with 3 rows it becomes row 3 and the count 4. A change
        // without a current line is appended too, so as not to overwrite the caption row.
        if (code == AddLineCode || row < 1) {
            row = m_flexBlock->Rows();
            m_flexBlock->SetRows(row + 1);
        }
        // The answer starts with the id and then the caption, the reverse of the grid, so these
        // two are crossed; its columns 3 to 9 go to grid columns 2 to 8.
        m_flexBlock->SetTextMatrix(row, 1, at(1));
        m_flexBlock->SetTextMatrix(row, 0, at(2));
        for (int c = 3; c <= 9; ++c) m_flexBlock->SetTextMatrix(row, c - 1, at(c));
        // Made current before the buttons are refreshed, since they are judged by the current
        // line.
        m_flexBlock->SetRow(row);
        CalculateAll();
        RefreshBlockButtons();
        break;
    }
    default: break;
    }
    return true;
}

// Turns a typed number into the record's id and name. A read-only or empty box counts as settled
// and gives true; a number that finds no record or several gives false, with the message keys
// passed along for either case.
bool frmStockIncomeOutRow::LookUp(QLineEdit *box, QLabel *info, const QString &table, const QString &notFound,
                                  const QString &many)
{
    if (box->isReadOnly()) return true;
    // The old key and name go before the search, so that a failed one cannot leave the id of the
    // previous number behind the new text.
    SetKey(box, QString());
    info->clear();
    if (box->text().isEmpty()) return true;
    MivoCommon::TextList values;
    // The typed number is bound as a parameter. The table name is written into the statement, so
    // callers have to pass a fixed name and no user text.
    const QString sql = QStringLiteral("SELECT ObjectID, Name FROM ") + table + QStringLiteral(" WHERE Number = ?");
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql, {table}, MivoCommon::EmptyDate(), values, notFound,
                                     many, false, {box->text()})
        != MivoDataBase::OneRow)
        return false;
    SetKey(box, values.value(1));
    info->setText(values.value(2));
    return true;
}

// ---- checks and save -------------------------------------------------------

IssueEntry frmStockIncomeOutRow::Entry() const
{
    IssueEntry entry;
    // The box's text read by the typed reader (its condition refuses what
    // that cannot read, before this is asked).
    Currency quantity;
    // An empty or unreadable text leaves the quantity at the entry's initial value, which then
    // goes to the issue checks.
    if (MivoCommon::NumericCurrency(m_txtQuantity->text().trimmed(), quantity)) entry.quantity = quantity;
    // Everything but an explicit Elsewhere counts as production, an empty selection included.
    entry.direction = MivoCommon::GetComboID(m_cboDirection, -1) == Elsewhere ? Elsewhere : ToProduction;
    entry.employeeId = KeyOf(m_txtEmployee);
    entry.workplaceId = KeyOf(m_txtWorkplace);
    entry.orderRowId = KeyOf(m_txtOrderRow);
    entry.reason = m_txtReason->text();
    return entry;
}

// Tests the modes in the same order as Accept, so a row is checked by the rules of the save that
// follows. Shown amounts are brought into canonical form first; a text that is no amount goes
// through unchanged.
RowMessages frmStockIncomeOutRow::CheckRow(const StockRowView &view) const
{
    if (m_action == 4) return {};
    if (m_outgoing) return FromKeys(IssueChecks(view.row, Entry(), HandedAmount(view.restQuantity)));
    if (m_changeType) return FromKeys(ChangeChecks(view.row));
    return FromKeys(BlockChecks(view.row, HandedAmount(view.blockQuantity), HandedAmount(view.restQuantity)));
}

// Runs the save of the current mode and returns its result; false also stands for a refused
// addition. A view returns true without writing anything.
bool frmStockIncomeOutRow::Accept()
{
    if (m_action == 4) return true;
    const StockRowView view = GetRow();
    if (m_outgoing) {
        // Read once and used for both the save and the notice, so the quantity told is the one
        // that was issued.
        const IssueEntry entry = Entry();
        if (!SaveIssue(view.row, entry)) return false;
        const QString material = view.materialNumber + QStringLiteral("   ") + view.materialName;
        if (entry.direction == ToProduction)
            TellSaved(QStringLiteral("IssuedToWorkplace"),
                      {MivoCommon::ShownAmount(entry.quantity), material,
                       m_txtWorkplace->text() + QStringLiteral("   ") + m_lblWorkplaceInfo->text()});
        else
            TellSaved(QStringLiteral("IssuedOutOfStore"), {MivoCommon::ShownAmount(entry.quantity), material});
        return true;
    }
    if (m_changeType) {
        // The box is read again: a mouse click on OK leaves no box.
        Currency addition;
        const QString refused = TypedAddition(m_txtAdditionQuantity->text(), addition);
        if (!refused.isEmpty()) {
            ShowRowMessages(this, {{refused, {}, QStringLiteral("txtAdditionQuantity")}});
            return false;
        }
        // An addition of 0 is passed on as well, so a change of material, parent or warehouse can
        // be saved without adding stock.
        return SaveChange(view.row, addition);
    }
    // Neither an issue nor a change leaves blocking, and the grid's lines are handed over as one
    // complete list.
    return SaveBlock(view.row, Lines());
}

// Drops the id and the kept view, so that nothing of this row can be loaded or saved once the form
// is closed.
void frmStockIncomeOutRow::closeEvent(QCloseEvent *event)
{
    m_id.clear();
    m_view = StockRowView();
    RowEditorOf::closeEvent(event);
}

// The name has to match the one OpenStockRow asks for, as the form is created by that text.
void RegisterStockRowEditor()
{
    RegisterForm(QStringLiteral("frmStockIncomeOutRow"), [] { return new frmStockIncomeOutRow; });
}

} // namespace MivoStock
