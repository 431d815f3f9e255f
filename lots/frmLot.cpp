/*
 * Edits one product lot together with the barcodes of its units. The constructor builds the pane
 * and binds the record's columns to the boxes; the card base then calls the overrides to clear,
 * fill, lock, check and save. m_action steers them: 1 adds a lot, 2 changes it, and other values
 * leave the boxes locked. The barcode grid is the working copy: dialog, scans and Delete change
 * only the grid, the quantity is counted from its rows, and AddWrites compares it with the keys
 * kept at set-up. Choosers answer through the shared return array, read in SecondryFormReturn.
 */
#include "lots/frmLot.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/RowChanges.h"
#include "common/ValueChecks.h"
#include "database/Connections.h"
#include "database/AsOf.h"
#include "database/Constants.h"
#include "database/FieldText.h"
#include "database/FieldWriter.h"
#include "database/Scalars.h"
#include "database/SqlDialect.h"
#include "database/Transactions.h"
#include "fillers/GridLoaders.h"
#include "fillers/RowArrays.h"
#include "lots/frmProductLotBarcode.h"
#include "shell/SaveNotice.h"
#include "lots/service/LotRules.h"
#include "platform/MessagePresenter.h"
#include "shell/CardRows.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/DateBox.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace MivoLots {

using namespace MivoForms;

namespace {

// The lot's status and the status of its barcodes take their captions from this one group of
// constants.
const QString LotStatusGroup = QStringLiteral("ProductLotStatusType");
const QString Three = QStringLiteral("   ");
// Which chooser was opened last. The return array does not say who filled it, and the two choosers
// put their values in different columns.
enum Pending : qint32 { NoChooser = 0, ProductChooser = 41, OrderRowChooser = 42 };

// A box that shows a chosen record keeps the record's key in its Tag. With nothing chosen "0" is
// written, the value FillCard reads back as no order row.
QString KeyOrZero(const QLineEdit *box)
{
    const QString key = box->property("Tag").toString();
    return key.isEmpty() ? QStringLiteral("0") : key;
}

// For status, product and order row: the user can never type here, and ApplyLocks leaves these
// boxes alone. Code sets the text for the eye and the Tag for the save, so both must change
// together.
QLineEdit *LockedBox(QWidget *parent, const char *name)
{
    QLineEdit *box = TaggedTextBox(parent, name, QString());
    box->setReadOnly(true);
    box->setProperty("ButtonFace", true);
    return box;
}

// The box takes all the spare width and the button keeps its own, so the chooser buttons line up
// below each other.
QWidget *BoxWithChooser(QWidget *parent, QLineEdit *box, QPushButton *button)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box, 1);
    button->setFixedWidth(TwipsToPixels(450));
    row->addWidget(button);
    return line;
}

} // namespace

frmLot::frmLot(QWidget *parent) : RecordCard(QStringLiteral("frmLot"), 9600, 7600, 9000, 6900, parent)
{
    setProperty("Tag", QStringLiteral("Lot"));
    QWidget *pane = Pane();

    m_dtpLotDate = new Platform::DateBox(pane);
    m_dtpLotDate->setObjectName(QStringLiteral("dtpLotDate"));
    m_dtpLotDate->setCalendarPopup(true);
    AddPaneRow(pane, CaptionLabel(pane, "lblLotDate", tr("Date"), QStringLiteral("StoreDate")), m_dtpLotDate);

    m_txtNumber = TaggedTextBox(pane, "txtNumber", QStringLiteral("LotNumberText"));
    Platform::LimitCharacters(m_txtNumber, 100);
    AddPaneRow(pane, CaptionLabel(pane, "lblNumber", tr("Number"), QStringLiteral("Number")), m_txtNumber);

    m_txtStatus = LockedBox(pane, "txtStatus");
    AddPaneRow(pane, CaptionLabel(pane, "lblStatus", tr("Status"), QStringLiteral("Status")), m_txtStatus);

    m_cboType = new QComboBox(pane);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    AddPaneRow(pane, CaptionLabel(pane, "lblType", tr("Type"), QStringLiteral("Type")), m_cboType);

    m_txtProduct = LockedBox(pane, "txtProduct");
    m_cmdChooseProduct = TaggedButton(pane, "cmdChooseProduct", QStringLiteral("=>"), QString());
    AddPaneRow(pane, CaptionLabel(pane, "lblProduct", tr("Product"), QStringLiteral("Product")),
               BoxWithChooser(pane, m_txtProduct, m_cmdChooseProduct));

    m_txtOrderRow = LockedBox(pane, "txtOrderRow");
    m_cmdChooseOrderRow = TaggedButton(pane, "cmdChooseOrderRow", QStringLiteral("=>"), QString());
    AddPaneRow(pane, CaptionLabel(pane, "lblOrderRow", tr("Order"), QStringLiteral("CustomerOrder")),
               BoxWithChooser(pane, m_txtOrderRow, m_cmdChooseOrderRow));

    m_txtQuantity = TaggedTextBox(pane, "txtQuantity", QStringLiteral("LotNumberText"));
    Platform::LimitCharacters(m_txtQuantity, 100);
    AddPaneRow(pane, CaptionLabel(pane, "lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), m_txtQuantity);

    auto *frame = new QGroupBox(tr("Barcode"), pane);
    frame->setObjectName(QStringLiteral("fraBarcode"));
    frame->setProperty("Tag", QStringLiteral("Barcode"));
    m_txtBarCode = TaggedTextBox(frame, "txtBarCode", QStringLiteral("LotNumberText"));
    Platform::LimitCharacters(m_txtBarCode, 100);
    m_chkNumberAuto = new QCheckBox(tr("Auto"), frame);
    m_chkNumberAuto->setObjectName(QStringLiteral("chkNumberAuto"));
    m_chkNumberAuto->setProperty("Tag", QStringLiteral("MivoAuto"));
    m_flexBarcode = new Platform::FlexGrid(frame);
    m_flexBarcode->setObjectName(QStringLiteral("flexBarcode"));
    m_flexBarcode->SetCols(8);
    // Row 0 is the header, so one row means no barcodes. The tests for Rows() > 1 and the loops
    // from row 1 rest on this.
    m_flexBarcode->SetRows(1);
    m_flexBarcode->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    m_cmdAddNewBarcode = TaggedButton(frame, "cmdAddNewBarcode", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdDeleteBarcode = TaggedButton(frame, "cmdDeleteBarcode", tr("Delete"), QStringLiteral("Delete"));
    m_cmdPassedOperations =
        TaggedButton(pane, "cmdPassedOperations", tr("Passed Operations"), QStringLiteral("PassedOperations"));
    auto *frameRows = new QGridLayout(frame);
    frameRows->addWidget(m_txtBarCode, 0, 0);
    frameRows->addWidget(m_chkNumberAuto, 0, 1);
    frameRows->addWidget(m_flexBarcode, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdAddNewBarcode);
    buttons->addWidget(m_cmdDeleteBarcode);
    frameRows->addLayout(buttons, 2, 0, 1, 2);
    frameRows->setColumnStretch(0, 1);
    frameRows->setRowStretch(1, 1);
    m_flexBarcode->setMinimumHeight(TwipsToPixels(2295));
    AddPaneRow(pane, nullptr, frame, 1);
    auto *passed = new QHBoxLayout;
    passed->addStretch(1);
    passed->addWidget(m_cmdPassedOperations);
    AddPaneRow(pane, nullptr, passed);

    // The record's columns in the order they are written.
    auto value = [this](const char *column, std::function<QString()> read) {
        FieldBinding binding(QString::fromLatin1(column), FieldBinding::Value);
        binding.value = std::move(read);
        Bind(binding);
    };
    value("LotStartDate", [this] { return m_dtpLotDate->date().toString(QStringLiteral("yyyy-MM-dd")); });
    Bind({QStringLiteral("Number"), FieldBinding::Text, m_txtNumber});
    // The number of the status is written from the Tag; the box's text is only its caption.
    value("LotStatus", [this] { return m_txtStatus->property("Tag").toString(); });
    value("MaterialType", [this] { return MaterialTypeValue(); });
    value("MaterialID", [this] { return KeyOrZero(m_txtProduct); });
    value("CustomerOrderRowID", [this] { return KeyOrZero(m_txtOrderRow); });
    // One box feeds three columns: a new lot typed as 50 starts with total 50, rest 50 and
    // quantity 50.
    for (const char *column : {"TotalQuantity", "RestQuantity", "Quantity"})
        value(column, [this] { return m_txtQuantity->text(); });

    SetSecondryFormType(LotFormType);

    // The activated signal comes only from a choice by the user. Setting the combo from code, as
    // FillCard does, therefore does not run TypeChosen and wipe the product just loaded.
    connect(m_cboType, &QComboBox::activated, this, [this] { TypeChosen(); });
    connect(m_cmdChooseProduct, &QPushButton::clicked, this, [this] { ChooseProduct(); });
    connect(m_cmdChooseOrderRow, &QPushButton::clicked, this, [this] { ChooseOrderRow(); });
    connect(m_cmdAddNewBarcode, &QPushButton::clicked, this, [this] { AddBarcode(); });
    connect(m_cmdDeleteBarcode, &QPushButton::clicked, this, [this] { DeleteBarcode(); });
    connect(m_cmdPassedOperations, &QPushButton::clicked, this, [this] { OpenPassedOperations(); });
    connect(m_flexBarcode, &Platform::FlexGrid::DblClick, this, [this] { OpenBarcode(); });
    connect(m_flexBarcode, &Platform::FlexGrid::RowColChange, this, [this] { SelectionChanged(); });
    // Unlike activated, toggled also comes when code changes the tick, so ClearProduct's unticking
    // of "Auto" frees the Add New and Delete buttons again without a call of its own.
    connect(m_chkNumberAuto, &QCheckBox::toggled, this, [this] { ApplyLocks(); });
    // Enter is turned into a Tab. The flag must be set before the key is sent, as BarcodeEntered
    // uses it to tell Enter from merely leaving the box.
    connect(m_txtBarCode, &QLineEdit::returnPressed, this, [this] {
        m_barcodeEnter = true;
        SendTabKey();
    });
    KeepBox(m_txtBarCode, {}, AlwaysTaken([this] { BarcodeEntered(); }));
    // The quantity as the lot's save takes it, refused when left and at OK.
    KeepNumberBox(m_txtQuantity, NumberBox::Whole, [this]() -> RowMessages {
        const MivoCommon::ValueRefusal refusal = LotQuantityRefusal(m_txtQuantity->text());
        if (refusal.key.isEmpty()) return {};
        return {{refusal.key, refusal.parameters, QStringLiteral("txtQuantity")}};
    });
}

void frmLot::CardOpened()
{
    m_flexBarcode->SetRows(1);
    // Width 0 hides these columns but keeps their cells: the key and the status number are still
    // read from them.
    for (int c : {ColKey, ColSpare, ColStatus}) m_flexBarcode->SetColWidth(c, 0);
    m_flexBarcode->SetColWidth(ColBarcode, 2500);
    m_flexBarcode->SetTag(
        QStringLiteral("List 0###0 Barcode 0###4 StatusText 0###5 TotalQuantity 0###6 RestQuantity 0###7 Quantity"));
    MivoCommon::SetComboTypeTag(m_cboType, 24);
}

QString frmLot::MaterialTypeValue() const { return QString::number(MivoCommon::GetComboID(m_cboType, -1)); }

// A new lot starts with the server's date, not the workstation's, the status new, the first type
// in the list and no order row. ClearProduct empties the rest.
void frmLot::ClearCard()
{
    m_dtpLotDate->setDate(MivoDataBase::GetServerDate(true).date());
    m_txtStatus->setProperty("Tag", QString::number(LotStatusNew));
    m_txtStatus->setText(MivoDataBase::GetConstantCaption(LotStatusGroup, LotStatusNew));
    m_txtOrderRow->clear();
    m_txtOrderRow->setProperty("Tag", QString());
    if (m_cboType->count() > 0) m_cboType->setCurrentIndex(0);
    ClearProduct();
}

// Empties what depends on the product. Callers that set a new product must call this first, since
// it wipes the key and the text; those that keep the grid call SelectionChanged afterwards to
// bring the count of barcodes back.
void frmLot::ClearProduct()
{
    m_txtProduct->clear();
    m_txtProduct->setProperty("Tag", QString());
    // A stored lot keeps its quantity: it is not typed again.
    if (m_action != 2) m_txtQuantity->setText(QStringLiteral("0"));
    m_txtBarCode->clear();
    m_chkNumberAuto->setChecked(false);
}

void frmLot::TypeChosen()
{
    // The product belongs to the other kind; the barcodes stay.
    ClearProduct();
    // ClearProduct has put "0" in the quantity and emptied the entry box. With three barcodes in
    // the grid this call sets the quantity to 3 again and shows the selected barcode.
    SelectionChanged();
}

// Shows a stored lot. The second argument of the field helper is the fallback for a column that
// gives no value, so type, status and keys can be used without a test of their own.
void frmLot::FillCard(Db::Recordset &record)
{
    auto field = [&record](const char *name, const QString &fallback) {
        return MivoDataBase::GetFieldValue(record.field(QString::fromLatin1(name)), fallback);
    };
    const int type = field("MaterialType", QStringLiteral("0")).toInt();
    MivoCommon::SelectComboByID(m_cboType, type, false, QString());
    QDateTime start;
    // A start date that cannot be read leaves the date box as it was.
    if (MivoDataBase::ReadDateText(field("LotStartDate", QString()), start)) m_dtpLotDate->setDate(start.date());
    const QString status = field("LotStatus", QStringLiteral("1"));
    m_txtStatus->setProperty("Tag", status);
    m_txtStatus->setText(MivoDataBase::GetConstantCaption(LotStatusGroup, status.toInt()));
    // What is left of the lot is shown, not its total. This stands only for a lot without
    // barcodes: SelectionChanged puts the number of rows here as soon as the grid has some.
    m_txtQuantity->setText(field("RestQuantity", QString()));
    LoadBarcodes();

    const QString orderRow = field("CustomerOrderRowID", QStringLiteral("0"));
    // Emptied before the lookup, so that a lot without an order row, or one whose order row is not
    // found, does not keep the text and key of the record shown before.
    m_txtOrderRow->clear();
    m_txtOrderRow->setProperty("Tag", QString());
    if (!orderRow.isEmpty() && orderRow != QStringLiteral("0")) {
        MivoCommon::TextList values;
        if (MivoDataBase::GetOneRowValue(
                MivoDataBase::MainIndex,
                QStringLiteral("SELECT CustomerOrderRow.ObjectID, CustomerOrder.Number, CustomerOrder.OrderDate FROM "
                               "CustomerOrder INNER JOIN CustomerOrderRow ON CustomerOrder.ObjectID = "
                               "CustomerOrderRow.CustomerOrderID WHERE CustomerOrderRow.ObjectID = ")
                    + MivoDataBase::IDToSQL(orderRow),
                {QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow")}, MivoCommon::EmptyDate(), values,
                QString(), QString(), true)
            == MivoDataBase::OneRow) {
            // The values count from 1 in the order of the SELECT: 1 is the order row's key, 2 the
            // order's number, 3 its date. A change to the column list must be followed here.
            m_txtOrderRow->setText(values.value(2) + Three + values.value(3));
            m_txtOrderRow->setProperty("Tag", values.value(1));
        }
    }
    // The type decides which table the product's key belongs to, as the same number may exist in
    // several. A type without a table leaves the product box untouched.
    const QString table = MivoCommon::MaterialTypeOf(type).materialTable;
    if (!table.isEmpty())
        MivoDataBase::SetDBTextBoxNameID(m_txtProduct, table, field("MaterialID", QStringLiteral("0")),
                                         MivoCommon::EmptyDate(), QStringLiteral("Number"), QStringLiteral("Name"),
                                         Three, false);
}

void frmLot::LoadBarcodes()
{
    m_flexBarcode->SetRows(1);
    // A lot not yet stored has no key to search by; the grid stays with its header alone.
    if (m_id.isEmpty()) return;
    // The columns must come in the order of the Column enum, because the grid is filled by
    // position. The two empty ones hold the places of ColSpare and ColStatusText; the latter is
    // filled below from the status number.
    const QString sql = QStringLiteral("SELECT Barcode, ObjectID, '' AS EmptyColumn, LotBarcodeStatus, '' AS "
                                       "LotBarcodeStatusText, TotalQuantity, RestQuantity, Quantity FROM "
                                       "ProductLotBarcode WHERE ProductLotID = ")
                        + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY Barcode");
    if (MivoDataBase::LoadDBFlex(*m_flexBarcode, MivoDataBase::MainIndex, {QStringLiteral("ProductLotBarcode")}, sql,
                                 MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
        > 0)
        MivoDataBase::SetFlexColumnConstants(*m_flexBarcode, LotStatusGroup, ColStatus, ColStatusText, true);
}

// Remembers the keys the grid holds before the user touches it. WriteCardRows needs them at the
// save: a key that is here but no longer in the grid belongs to a removed barcode.
void frmLot::CardSetUp()
{
    // Emptied first, so that keys of an earlier record cannot pass for removed barcodes of this
    // one.
    m_loadedBarcodes = MivoCommon::TextArray();
    if (m_action >= 1 && m_action <= 3)
        MivoCommon::GetFlexColumns(m_loadedBarcodes, FlexCells(*m_flexBarcode), ColKey, ColKey, 0);
    SelectionChanged();
}

// The argument does not matter: m_action alone tells what may be edited, and some boxes stay
// locked even while a lot is being changed.
void frmLot::LockCard(bool locked)
{
    Q_UNUSED(locked);
    ApplyLocks();
}

// Sets the locks anew from m_action, the "Auto" tick and the number of grid rows, so it can be
// called at any time and in any order. Date, type and product are open only while adding; number,
// order row and barcodes also while changing.
void frmLot::ApplyLocks()
{
    const bool adding = m_action == 1, changing = m_action == 1 || m_action == 2;
    m_txtNumber->setReadOnly(!changing);
    m_txtBarCode->setReadOnly(!changing);
    // The order chooser belongs to another subsystem, so the button works only when that form has
    // been registered.
    m_cmdChooseOrderRow->setEnabled(changing && IsFormRegistered(QStringLiteral("frmOrderRows")));
    m_cmdChooseProduct->setEnabled(adding);
    m_cboType->setEnabled(adding);
    m_dtpLotDate->setEnabled(adding);
    // The quantity is typed only for a new lot without barcodes; otherwise the rows are the count.
    m_txtQuantity->setReadOnly(!adding || m_flexBarcode->Rows() > 1);
    m_chkNumberAuto->setEnabled(changing);
    // With "Auto" ticked, rows come from the entry box, one per entry, and the two buttons are
    // off. BarcodeEntered also looks at the Add New button to decide whether Enter may open the
    // dialog.
    const bool rowsByHand = changing && !m_chkNumberAuto->isChecked();
    m_cmdAddNewBarcode->setEnabled(rowsByHand);
    m_cmdDeleteBarcode->setEnabled(rowsByHand);
    m_cmdPassedOperations->setEnabled(m_action >= 2 && m_action <= 4
                                      && IsFormRegistered(QStringLiteral("frmLotPassedOperations")));
}

// Must be called after each change to the grid's rows or selection made here, or the quantity that
// will be saved no longer matches the barcodes.
void frmLot::SelectionChanged()
{
    const int row = m_flexBarcode->Row();
    const bool barcodeRow = row >= 1 && row < m_flexBarcode->Rows();
    m_txtBarCode->setText(barcodeRow ? m_flexBarcode->TextMatrix(row, ColBarcode) : QString());
    if (m_flexBarcode->Rows() > 1) {
        // The header is not a unit: a grid of 4 rows gives a quantity of 3.
        m_txtQuantity->setText(QString::number(m_flexBarcode->Rows() - 1));
        m_txtQuantity->setReadOnly(true);
    } else {
        // No barcodes: the quantity is typed (when the lot is being added).
        m_txtQuantity->setReadOnly(m_action != 1);
    }
}

// Adds a row from the dialog or from a scan. The empty key is what marks it as new, both for
// WriteCardRows, which inserts it, and for BarcodeEntered, which lets its text be changed.
void frmLot::AppendBarcode(const LotBarcodeRow &row)
{
    // A row added here is a new barcode whatever key the dialog hands back.
    const int r = m_flexBarcode->Rows();
    m_flexBarcode->SetRows(r + 1);
    m_flexBarcode->SetTextMatrix(r, ColBarcode, row.barcode);
    m_flexBarcode->SetTextMatrix(r, ColKey, QString());
    m_flexBarcode->SetTextMatrix(r, ColSpare, QString());
    // A scanned row brings only its text, so an empty status becomes new, with the caption to
    // match.
    m_flexBarcode->SetTextMatrix(r, ColStatus, row.status.isEmpty() ? QString::number(LotStatusNew) : row.status);
    m_flexBarcode->SetTextMatrix(r, ColStatusText,
                                 row.status.isEmpty() ? MivoDataBase::GetConstantCaption(LotStatusGroup, LotStatusNew)
                                                      : row.statusText);
    m_flexBarcode->SetTextMatrix(r, ColTotal, row.total);
    m_flexBarcode->SetTextMatrix(r, ColRest, row.rest);
    m_flexBarcode->SetTextMatrix(r, ColQuantity, row.quantity);
    // The new row is selected, so SelectionChanged copies its barcode into the entry box as well
    // as counting it.
    m_flexBarcode->SetRow(r);
    SelectionChanged();
}

// Returns whether the dialog was shown, not whether a barcode was added: that comes later through
// the hand-back, which calls AppendBarcode on this card.
bool frmLot::AddBarcode()
{
    auto *dialog = qobject_cast<frmProductLotBarcode *>(NewForm(QStringLiteral("frmProductLotBarcode")));
    if (!dialog) return false;
    MivoCommon::ClearReturnArray();
    dialog->setProperty("Action", 1);
    LotBarcodeRow row;
    // Here the key is the lot's, while in OpenBarcode it is the barcode's own. AppendBarcode
    // ignores the key it gets back, so the lot's key does not end up in the grid.
    row.key = m_id;
    // A barcode typed into the entry box, not the selected row's, comes along.
    const QString typed = m_txtBarCode->text().trimmed();
    const int selected = m_flexBarcode->Row();
    // SelectionChanged fills the entry box with the selected row's barcode, so a text equal to
    // that row was not typed as a new one. With "A100" selected, "A100" opens an empty dialog and
    // "A101" is taken along.
    if (!typed.isEmpty()
        && !(selected >= 1 && selected < m_flexBarcode->Rows()
             && m_flexBarcode->TextMatrix(selected, ColBarcode) == typed))
        row.barcode = typed;
    row.status = QString::number(LotStatusNew);
    row.statusText = MivoDataBase::GetConstantCaption(LotStatusGroup, LotStatusNew);
    dialog->SetRow(row);
    dialog->SetHandBack([this](const LotBarcodeRow &taken) { AppendBarcode(taken); });
    return ShowMivoForm(dialog, this, false);
}

// Passes the cells of the selected row for viewing. No hand-back is set, so nothing returns to the
// grid; a double click on the header or on an empty grid does nothing.
bool frmLot::OpenBarcode()
{
    const int row = m_flexBarcode->Row();
    if (row < 1 || row >= m_flexBarcode->Rows()) return false;
    auto *dialog = qobject_cast<frmProductLotBarcode *>(NewForm(QStringLiteral("frmProductLotBarcode")));
    if (!dialog) return false;
    dialog->setProperty("Action", 4);
    LotBarcodeRow shown;
    shown.key = m_flexBarcode->TextMatrix(row, ColKey);
    shown.barcode = m_flexBarcode->TextMatrix(row, ColBarcode);
    shown.total = m_flexBarcode->TextMatrix(row, ColTotal);
    shown.rest = m_flexBarcode->TextMatrix(row, ColRest);
    shown.quantity = m_flexBarcode->TextMatrix(row, ColQuantity);
    shown.status = m_flexBarcode->TextMatrix(row, ColStatus);
    shown.statusText = m_flexBarcode->TextMatrix(row, ColStatusText);
    dialog->SetRow(shown);
    return ShowMivoForm(dialog, this, false);
}

// Decides what a text in the entry box means: with "Auto" a new row, after Enter possibly a new
// barcode for the dialog, otherwise a new text for the selected row.
void frmLot::BarcodeEntered()
{
    // Read and reset before the first return, so that an Enter pressed now cannot count for a
    // later visit to the box.
    const bool enter = std::exchange(m_barcodeEnter, false);
    if (m_txtBarCode->isReadOnly()) return;
    const QString text = m_txtBarCode->text();
    if (m_chkNumberAuto->isChecked()) {
        if (text.isEmpty()) return;
        LotBarcodeRow row;
        row.barcode = text;
        // AppendBarcode selects the new row and so writes its text back into the box, which is why
        // the box can be cleared only afterwards.
        AppendBarcode(row);
        // Ready for the next scan.
        m_txtBarCode->clear();
        return;
    }
    const int r = m_flexBarcode->Row();
    const bool rowSelected = r >= 1 && r < m_flexBarcode->Rows();
    // Enter after a new barcode where no added row takes it: the barcode
    // card opens with it, as Add New does.
    if (enter && !text.trimmed().isEmpty() && m_cmdAddNewBarcode->isEnabled()
        && (!rowSelected
            || (!m_flexBarcode->TextMatrix(r, ColKey).isEmpty()
                && m_flexBarcode->TextMatrix(r, ColBarcode) != text.trimmed()))) {
        // AddBarcode reads the typed text from the entry box itself, so the box must not be
        // changed before this call.
        AddBarcode();
        return;
    }
    if (!rowSelected) return;
    // A stored barcode keeps its text: only added rows take a new one.
    if (!m_flexBarcode->TextMatrix(r, ColKey).isEmpty()) {
        m_txtBarCode->setText(m_flexBarcode->TextMatrix(r, ColBarcode));
        return;
    }
    // A text of fewer than two characters is not taken over; the row keeps the barcode it had.
    if (text.size() < 2) return;
    m_flexBarcode->SetTextMatrix(r, ColBarcode, text);
    SelectionChanged();
}

// Only adding and changing are told; after other actions the status bar gets no message from here.
void frmLot::CardSaved()
{
    if (m_action != 1 && m_action != 2) return;
    TellSaved(QStringLiteral("LotSaved"), {m_txtNumber->text().trimmed(), m_txtQuantity->text().trimmed()});
}

// Takes the row out of the grid only. A stored barcode is ended in the database at the save, when
// its key is missing from the grid, so leaving the card without saving keeps it.
void frmLot::DeleteBarcode()
{
    const int r = m_flexBarcode->Row();
    if (r < 1 || r >= m_flexBarcode->Rows()) return;
    MivoCommon::DeleteFlexRow(*m_flexBarcode, r);
    SelectionChanged();
    // Without rows SelectionChanged does not touch the text, so the count of the last barcode,
    // "1", would stay and look like a typed quantity.
    if (m_flexBarcode->Rows() <= 1) {
        m_txtQuantity->clear();
        m_txtQuantity->setReadOnly(false);
    }
}

bool frmLot::OpenPassedOperations()
{
    // The list is found by the lot's key, which a lot not yet saved does not have.
    if (m_id.isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("ChooseArticle"), Platform::vbOKOnly);
        return false;
    }
    QWidget *list = NewForm(QStringLiteral("frmLotPassedOperations"));
    if (!list) return false;
    list->setProperty("ID", m_id);
    list->setProperty("Action", 4);
    list->setProperty("BarcodeType", static_cast<int>(WholeLot));
    return ShowMivoForm(list, this, false);
}

// The pending chooser is noted only once the form is open, so a failed opening leaves no wrong
// expectation for the next return.
bool frmLot::ChooseProduct()
{
    const int type = MivoCommon::GetComboID(m_cboType, -1);
    if (OpenMaterialChooser(this, type, true) == 0) return false;
    m_pendingChooser = ProductChooser;
    return true;
}

bool frmLot::ChooseOrderRow()
{
    QWidget *rows = NewForm(QStringLiteral("frmOrderRows"));
    if (!rows) return false;
    // The array is shared by the forms. Without this, closing the chooser with nothing picked
    // could hand over the result of an earlier one.
    MivoCommon::ClearReturnArray();
    rows->setProperty("StartPosition", false);
    if (!ShowMivoForm(rows, this, false)) return false;
    m_pendingChooser = OrderRowChooser;
    return true;
}

// Takes the first chosen row from the return array. An empty array means nothing was chosen, which
// counts as success and leaves the card as it is.
bool frmLot::SecondryFormReturn()
{
    const qint32 pending = m_pendingChooser;
    // Forgotten at once, so that the return of another form, such as the barcode dialog, is not
    // read as a chooser's answer.
    m_pendingChooser = NoChooser;
    try {
        const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
        if (r.UBound(1) < 1 || r.UBound(2) < 1) return true;
        // Column first, then row, both counted from 1. A column the array does not have gives an
        // empty text instead of a read beyond its end.
        auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
        if (pending == ProductChooser) {
            // Comes before the new key and text, which it would otherwise wipe.
            ClearProduct();
            m_txtProduct->setProperty("Tag", at(1));
            m_txtProduct->setText(at(2) + Three + at(4));
            SelectionChanged();
        } else if (pending == OrderRowChooser) {
            m_txtOrderRow->setProperty("Tag", at(1));
            m_txtOrderRow->setText(at(2) + Three + at(12));
            bool number = false;
            // Column 6 holds the kind of the ordered item. If it is not a number, only the order
            // row is taken and the type and product stay.
            const int type = at(6).trimmed().toInt(&number);
            if (number) {
                // The order row's item comes with it (the kind as if chosen).
                MivoCommon::SelectComboByID(m_cboType, type, false, QString());
                ClearProduct();
                // The item's key is in column 5 and its texts are in 8 and 9, unlike the product
                // chooser's 1, 2 and 4.
                m_txtProduct->setProperty("Tag", at(5));
                m_txtProduct->setText(at(8) + Three + at(9));
                SelectionChanged();
            }
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

QStringList frmLot::Barcodes() const
{
    QStringList barcodes;
    for (int r = 1; r < m_flexBarcode->Rows(); ++r) barcodes << m_flexBarcode->TextMatrix(r, ColBarcode);
    return barcodes;
}

bool frmLot::CheckForm()
{
    // The base's result is kept rather than returned at once, so the barcodes are checked too and
    // the user sees both kinds of refusal after one press of OK.
    const bool own = RecordCard::CheckForm();
    if (m_action != 1 && m_action != 2) return own;
    // A new lot has no key yet and passes an empty one; a stored lot passes its own.
    const std::vector<LotRefusal> refusals = BarcodeRefusals(m_action == 1 ? QString() : m_id, Barcodes());
    ShowLotRefusals(refusals);
    return own && refusals.empty();
}

// Checks the values about to be written, not the boxes, and captures nothing of the card. The
// names must match the columns bound in the constructor.
void frmLot::AddChecks(RecordSave &save) const
{
    save.AddCheck([](qint32, const RecordValues &values) {
        return LotChecks(values.Value(QStringLiteral("Number")), values.Value(QStringLiteral("MaterialID")),
                         values.Value(QStringLiteral("Quantity")));
    });
}

void frmLot::AddWrites(RecordSave &save) const
{
    // Deleting a lot ends its row alone: its barcodes stay.
    save.AddWriter([this](qint32 action, const QString &id) -> QString {
        // An empty text means no refusal; any other is a message key.
        if (action != 1 && action != 2) return QString();
        // Checked again where they are written: another workstation may have
        // taken one of the barcodes since OK was pressed.
        if (Db::Connection *conn = MivoCommon::GetOpenConnection(); conn) {
            using namespace MivoDataBase;
            // The table is locked before the barcodes are checked, so that no one can store the
            // same barcode between the check and the insert. Engines that do not take transaction
            // locks skip this step.
            if (LockSet *locks = ActionLocks();
                locks && DialectOf(conn->engine()).takesTransactionLocks()
                && !locks->take(conn, QStringLiteral("ProductLotBarcode"), LockSet::TableLock)) {
                RecordStatementFailure(conn, FailureRunTime);
                return QString();
            }
        }
        const std::vector<LotRefusal> refusals = BarcodeRefusals(action == 1 ? QString() : id, Barcodes());
        // The writer can give back one message only, so the first refusal stands for all.
        if (!refusals.empty())
            return refusals.front().cause == LotCause::BarcodeTaken ? QStringLiteral("LotBarcodeTaken")
                                                                    : refusals.front().key;
        CardRowWrites writes{QStringLiteral("ProductLotBarcode"), {}, {}};
        // The lot's key comes from the save, as m_id is still empty for a new lot. It is captured
        // by reference, which holds because WriteCardRows runs before the writer returns.
        writes.added = [&id](const MivoCommon::GridCells &cells, int row) {
            // Each barcode is one unit, so the amounts are written as 1 whatever the cells show:
            // three new barcodes give three rows of 1 beside a lot quantity of 3.
            InsertCardRow(QStringLiteral("ProductLotBarcode"),
                          {QStringLiteral("ProductLotID"), QStringLiteral("Barcode"), QStringLiteral("TotalQuantity"),
                           QStringLiteral("RestQuantity"), QStringLiteral("Quantity"),
                           QStringLiteral("LotBarcodeStatus")},
                          {id, cells.TextMatrix(row, ColBarcode), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("1"), QString::number(LotStatusNew)});
        };
        // Works by key. With 11 and 12 loaded and the grid now holding 12 and a row without a key,
        // 11 is ended, the keyless row is inserted and 12 stays as it is.
        WriteCardRows(*m_flexBarcode, m_loadedBarcodes, ColKey, ColKey, action, writes);
        return QString();
    });
}

} // namespace MivoLots
