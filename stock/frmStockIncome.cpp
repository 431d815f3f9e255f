/*
 * Collects stock lines in a grid and books the complete ones into the store, or lists stock that
 * still has a rest quantity, filtered by material, parent and warehouse. The material kind chooses
 * tables, columns and captions, and m_action chooses which buttons show and whether stock is
 * listed at once. Lines arrive from the manual dialog through AddLines or from the database
 * through LoadRecordset; the row dialog and the barcode box change them in the grid, and SaveLines
 * reads them back from there. A chooser answers later: its button notes the waiting box in
 * m_pending, and SecondryFormReturn fills that box. Tag properties hold working state here: the
 * chosen keys of the search boxes and the entry mode of the barcode type box.
 */
#include "stock/frmStockIncome.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "platform/MessagePresenter.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "ui/DesktopOpen.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "shell/SaveNotice.h"
#include "stock/frmOutStockIncome.h"
#include "stock/frmStockIncomeRow.h"
#include "ui/TextLimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace MivoStock {

using namespace MivoForms;

namespace {

// Tells SecondryFormReturn which search box the chooser's answer belongs to. One chooser is
// awaited at a time, and a value without a case there leaves all the boxes as they are.
enum Pending { PendingNone = 0, PendingWarehouse = 14, PendingMaterial = 30, PendingParent = 36 };

// A kind without a booking caption of its own gets the general one, so the form is never captioned
// with an empty key.
QString CaptionKey(int materialType)
{
    const QString &key = MivoCommon::MaterialTypeOf(materialType).bookingCaption;
    return key.isEmpty() ? QStringLiteral("BookInTheStore") : key;
}

// LoadForm finds lblParent again by its object name to give it another Tag, so a name changed here
// has to change there too. An empty tag leaves the property unset.
QLabel *TaggedLabel(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) label->setProperty("Tag", tag);
    return label;
}

// Read-only because the text is only for show: the query filters by the key in the Tag, and typed
// text would no longer agree with that key.
QLineEdit *ChosenBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setProperty("Tag", QString());
    return box;
}

// An empty result means nothing is chosen, and BuildQueryPart then leaves out the condition for
// this box.
QString TagOf(const QLineEdit *box) { return box->property("Tag").toString(); }

// Key and text change together here, so that the box shows the record the query filters by. Two
// empty strings clear the choice.
void SetChosen(QLineEdit *box, const QString &id, const QString &text)
{
    box->setProperty("Tag", id);
    box->setText(text);
}

} // namespace

// Builds the widgets and connects them. The action and the material kind are first read in
// LoadForm or in a slot, so they may be set after construction but must be set before LoadForm.
frmStockIncome::frmStockIncome(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmStockIncome"));
    resize(TwipsToPixels(12000), TwipsToPixels(8000));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(m_caption);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(8, 8, 8, 8);
    form->addLayout(content, 1);

    // The search fields: material, product and warehouse with their choosers,
    // the product type, Result and Clear.
    auto *search = new QGridLayout;
    content->addLayout(search);
    // The form's layouts keep no spacing of their own: a caption keeps its
    // distance from its box as on the record forms.
    search->setHorizontalSpacing(TwipsToPixels(120));
    search->addWidget(TaggedLabel(this, "lblMaterial", tr("Material"), QStringLiteral("Material")), 0, 0);
    m_txtMaterial = ChosenBox(this, "txtMaterial");
    search->addWidget(m_txtMaterial, 0, 1);
    m_cmdChooseMaterial = TaggedButton(this, "cmdChooseMaterial", QStringLiteral("=>"), QString());
    search->addWidget(m_cmdChooseMaterial, 0, 2);
    search->addWidget(TaggedLabel(this, "lblParent", tr("Product"), QStringLiteral("Product")), 1, 0);
    m_txtParent = ChosenBox(this, "txtParent");
    search->addWidget(m_txtParent, 1, 1);
    m_cmdChooseParent = TaggedButton(this, "cmdChooseParent", QStringLiteral("=>"), QString());
    search->addWidget(m_cmdChooseParent, 1, 2);
    search->addWidget(TaggedLabel(this, "lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse")), 2, 0);
    m_txtWarehouse = ChosenBox(this, "txtWarehouse");
    search->addWidget(m_txtWarehouse, 2, 1);
    m_cmdChooseWarehouse = TaggedButton(this, "cmdChooseWarehouse", QStringLiteral("=>"), QString());
    search->addWidget(m_cmdChooseWarehouse, 2, 2);
    for (QLineEdit *box : {m_txtMaterial, m_txtParent, m_txtWarehouse}) box->setMinimumWidth(240);
    search->addWidget(TaggedLabel(this, "lblProductType", tr("Product Type"), QStringLiteral("ProductTypeText")), 0, 3);
    m_cboProductType = new QComboBox(this);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    m_cboProductType->setMinimumWidth(150);
    search->addWidget(m_cboProductType, 0, 4, 1, 2);
    m_cmdResult = TaggedButton(this, "cmdResult", tr("Result"), QStringLiteral("Result"));
    search->addWidget(m_cmdResult, 1, 4);
    m_cmdClear = TaggedButton(this, "cmdClear", tr("Clear"), QStringLiteral("Clear"));
    search->addWidget(m_cmdClear, 1, 5);
    search->setColumnStretch(1, 1);

    m_grid = new Platform::FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("flexStockIncome"));
    // The grid has one column for each field of a BookingLine, at the same index; Lines, AddLines
    // and OpenLineEditor copy cells by that index.
    m_grid->SetCols(BookingColumnCount);
    // Row 0 is the heading, so lines begin at row 1 and Rows() > 1 is the test for a list that
    // isn't empty.
    m_grid->SetRows(1);
    m_grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    content->addWidget(m_grid, 1);
    auto *rowButtons = new QHBoxLayout;
    content->addLayout(rowButtons);
    m_cmdAddNew = TaggedButton(this, "cmdAddNew", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdChange = TaggedButton(this, "cmdChange", tr("Change"), QStringLiteral("Change"));
    m_cmdDelete = TaggedButton(this, "cmdDelete", tr("Delete"), QStringLiteral("Delete"));
    for (QPushButton *button : {m_cmdAddNew, m_cmdChange, m_cmdDelete}) rowButtons->addWidget(button);
    rowButtons->addStretch(1);
    // The lines listed go to a spreadsheet as every list does.
    auto *extract = TaggedButton(this, "cmdExtract", tr("Extract"), QStringLiteral("Extract"));
    rowButtons->addWidget(extract);
    connect(extract, &QPushButton::clicked, this, [this] { MivoCommon::ExportFlexAndTell(*m_grid); });

    // The entry line: barcode type, its length, the barcode and Save.
    auto *entry = new QHBoxLayout;
    content->addLayout(entry);
    entry->setSpacing(TwipsToPixels(120));
    m_cboBarcodeType = new QComboBox(this);
    m_cboBarcodeType->setObjectName(QStringLiteral("cboBarcodeType"));
    m_cboBarcodeType->setMinimumWidth(160);
    entry->addWidget(m_cboBarcodeType);
    m_txtBarcodeType = new QLineEdit(this);
    m_txtBarcodeType->setObjectName(QStringLiteral("txtBarcodeType"));
    m_txtBarcodeType->setReadOnly(true);
    // This Tag is the entry mode, not a caption key: with 1 the typed text goes to the barcode
    // column, with 2 to the lot number column.
    m_txtBarcodeType->setProperty("Tag", QStringLiteral("1"));
    m_txtBarcodeType->setMaximumWidth(160);
    entry->addWidget(m_txtBarcodeType);
    m_lblBarCode = TaggedLabel(this, "lblBarCode", tr("Barcode"), QStringLiteral("Barcode"));
    entry->addWidget(m_lblBarCode);
    m_txtBarcode = new QLineEdit(this);
    m_txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    Platform::LimitCharacters(m_txtBarcode, 100);
    // The filter sees Enter, the arrows and Escape before the box does, so that they can store the
    // text or close the form.
    m_txtBarcode->installEventFilter(this);
    // A text typed and left, or typed when OK is clicked, goes into the
    // current line as Enter puts it there; one of the wrong length stays
    // back, silently.
    KeepBox(m_txtBarcode, {}, AlwaysTaken([this] { AcceptEntry(); }));
    m_txtBarcode->setMinimumWidth(220);
    entry->addWidget(m_txtBarcode);
    m_cmdSave = TaggedButton(this, "cmdSave", tr("Save"), QStringLiteral("Save"));
    entry->addWidget(m_cmdSave);
    entry->addStretch(1);

    // AcceptBoxes comes first so that text still standing in a box is part of the save. SaveLines
    // returns false while incomplete lines remain, which keeps the form open with those lines in
    // the list.
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] {
        if (AcceptBoxes() && SaveLines(true)) close();
    });
    // The return array is shared between forms; emptying it keeps an earlier choice from being
    // read as this form's answer.
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] {
        MivoCommon::ClearReturnArray();
        close();
    });
    connect(m_cmdChooseMaterial, &QPushButton::clicked, this, [this] {
        // Emptied first, so that an answer left from another chooser can't be taken for a
        // material. m_pending changes only when the opener returns something other than 0.
        MivoCommon::ClearReturnArray();
        if (OpenMaterialChooser(this, m_materialType, true) != 0) m_pending = PendingMaterial;
    });
    connect(m_cmdChooseParent, &QPushButton::clicked, this, [this] {
        if (OpenParentChooser(m_materialType, this, MivoCommon::GetComboID(m_cboProductType, -1), true, true))
            m_pending = PendingParent;
    });
    connect(m_cmdChooseWarehouse, &QPushButton::clicked, this, [this] {
        MivoCommon::ClearReturnArray();
        // The opener's own result becomes m_pending, so SecondryFormReturn fills the warehouse box
        // only when that result is 14, the number passed in.
        m_pending = OpenCommonChooser(this, 14, true, true, 0, QString(), QStringLiteral("0"));
    });
    // The product type decides whether the parent key is looked up in Product or in SubModule, so
    // a key chosen under the former type is dropped. The activated signal comes only from the
    // user, so setting the index in code doesn't clear the parent.
    connect(m_cboProductType, qOverload<int>(&QComboBox::activated), this,
            [this](int) { SetChosen(m_txtParent, QString(), QString()); });
    connect(m_cmdResult, &QPushButton::clicked, this, [this] { LoadRecordset(); });
    connect(m_cmdClear, &QPushButton::clicked, this, [this] { ClearFilters(); });
    connect(m_cmdAddNew, &QPushButton::clicked, this, [this] { AddNew(); });
    connect(m_cmdChange, &QPushButton::clicked, this, [this] {
        if (m_grid->Rows() > 1) OpenLineEditor(2);
    });
    // A double click opens the row dialog with action 4, for which OpenLineEditor sets no
    // hand-back, so the grid line stays as it is. The Change button passes 2 and gets the changed
    // line back.
    connect(m_grid, &Platform::FlexGrid::DblClick, this, [this] {
        if (m_grid->Rows() > 1) OpenLineEditor(4);
    });
    // A click on a line starts its entry anew with the barcode, even if the last entry was a lot
    // number.
    connect(m_grid, &Platform::FlexGrid::Click, this, [this] { ShowCurrentEntry(true); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { DeleteLine(); });
    connect(m_cboBarcodeType, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (!m_ready) return;
        const int value = MivoCommon::GetComboID(m_cboBarcodeType, -1);
        // Only 2 starts with the lot number. Type 3, which takes both, starts in mode 1 like the
        // plain barcode, and MoveAfterEntry then switches between the two.
        m_txtBarcodeType->setProperty("Tag", QString::number(value == 2 ? 2 : 1));
        ShowEntryMode();
        ShowCurrentEntry(false);
    });
    // The form stays open whatever SaveLines returns, and incomplete lines are told as a count
    // only. The box is filled again afterwards because booked rows have left the grid and another
    // line may be current.
    connect(m_cmdSave, &QPushButton::clicked, this, [this] {
        if (!AcceptBoxes()) return;
        SaveLines(false);
        ShowCurrentEntry(false);
    });
}

// The order matters: the Tags of the grid, the combos and the parent label are set before
// SetFormLanguage hands the form to TranslateChildForm. InitByAction comes last, as it copies
// texts from the combo items and may already load the list.
void frmStockIncome::LoadForm()
{
    // Until SetFormLanguage sets this again, the barcode type combo ignores choices.
    m_ready = false;
    m_pending = PendingNone;
    m_grid->SetRows(1);
    // Width 0 hides a column but keeps its text. The hidden cells hold keys, lengths and other
    // values that travel with the line, and Lines hands them to the booking.
    for (int c = 1; c <= 17; ++c) m_grid->SetColWidth(c, 0);
    m_grid->SetColWidth(ColTotalQuantity, 0);
    m_grid->SetColWidth(ColRestQuantity, 0);
    // The store date with its time and the warehouse name in full.
    m_grid->SetColWidth(ColStoreDateText, 2200);
    m_grid->SetColWidth(ColWarehouseName, 1800);
    m_caption->setCaption(CaptionKey(m_materialType));
    // The parent's columns are captioned for what the kind's lines hold there.
    m_grid->SetTag(QStringLiteral("List 0###0 ArticleNumber 0###18 ArticleName 0###19 ")
                   + MivoCommon::ParentNumberCaptionKey(m_materialType) + QStringLiteral(" 0###20 ")
                   + MivoCommon::ParentNameCaptionKey(m_materialType)
                   + QStringLiteral(" 0###21 FullWarehouseNumber 0###22 FullWarehouseName "
                                    "0###23 StoreDate 0###26 Quantity 0###27 Barcode 0###28 LotNumber"));
    MivoCommon::SetComboTypeTag(m_cboBarcodeType, 37);
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    // The parent box is captioned for what the kind's material belongs to.
    if (auto *parent = findChild<QLabel *>(QStringLiteral("lblParent")))
        parent->setProperty("Tag", MivoCommon::ParentCaptionKey(m_materialType));
    SetFormLanguage();
    InitByAction();
}

// m_ready is set even when TranslateChildForm returns false; only an exception leaves it unset,
// and the barcode type combo then stays without effect.
bool frmStockIncome::SetFormLanguage()
{
    try {
        bool ok = TranslateChildForm(this, m_caption, true);
        if (m_cboBarcodeType->count() > 0) m_cboBarcodeType->setCurrentIndex(0);
        m_ready = true;
        return ok;
    } catch (...) {
        return MivoCommon::ReportCaught("SetFormLanguage", false);
    }
}

void frmStockIncome::InitByAction()
{
    // The texts of types 1 and 2 are kept for ShowEntryMode. This has to come before ClearFilters,
    // which already shows one of them.
    for (int i = 0; i < m_cboBarcodeType->count(); ++i) {
        const int value = MivoCommon::GetComboID(m_cboBarcodeType, static_cast<qint16>(i));
        if (value == 1) m_barcodeText = m_cboBarcodeType->itemText(i);
        if (value == 2) m_bigBarcodeText = m_cboBarcodeType->itemText(i);
    }
    if (m_cboBarcodeType->count() > 0) m_cboBarcodeType->setCurrentIndex(0);
    ClearFilters();
    // Actions 1 and 2 build a list by hand, 1 with Delete and 2 with Change. Action 3 starts from
    // listed stock and may save it; action 4 lists stock too, but has no OK.
    m_cmdAddNew->setVisible(m_action == 1 || m_action == 2);
    m_cmdDelete->setVisible(m_action == 1);
    m_cmdChange->setVisible(m_action == 2);
    m_caption->setOKvisible(m_action >= 1 && m_action <= 3);
    // Kinds without a product type have a single parent table, so there is nothing to choose.
    m_cboProductType->setEnabled(MivoCommon::MaterialTypeOf(m_materialType).productTyped);
    // For these kinds barcode and lot number can't be typed in this form. Enter still walks
    // through the lines, since a read-only box passes its keys to the event filter as well.
    if (MivoCommon::MaterialTypeOf(m_materialType).storedByProductLot) {
        m_cboBarcodeType->setEnabled(false);
        m_txtBarcode->setReadOnly(true);
    }
    if (m_action == 3 || m_action == 4) LoadRecordset();
}

// Resets the search fields and the entry mode but leaves the grid alone; the list changes only
// when LoadRecordset runs.
void frmStockIncome::ClearFilters()
{
    for (QLineEdit *box : {m_txtMaterial, m_txtParent, m_txtWarehouse}) SetChosen(box, QString(), QString());
    if (m_cboProductType->count() > 0) {
        m_cboProductType->setCurrentIndex(0);
        // A parentType that is no number gives 0 here. The first entry is selected beforehand, as
        // the starting point for the search by id.
        const int preset = MivoCommon::MaterialTypeOf(m_materialType).parentType.toInt();
        MivoCommon::SelectComboByID(m_cboProductType, preset, false, QString());
    }
    if (m_cboBarcodeType->count() > 0) m_cboBarcodeType->setCurrentIndex(0);
    // Setting the combo index in code doesn't fire activated, so the mode that its handler would
    // set is set here by hand.
    m_txtBarcodeType->setProperty("Tag", QStringLiteral("1"));
    ShowEntryMode();
}

// Gives 0 when the Tag is no number; AcceptEntry then stores nothing, and ShowEntryMode shows the
// barcode text.
int frmStockIncome::EntryMode() const
{
    bool ok = false;
    const int mode = m_txtBarcodeType->property("Tag").toString().toInt(&ok);
    return ok ? mode : 0;
}

void frmStockIncome::ShowEntryMode() { m_txtBarcodeType->setText(EntryMode() == 2 ? m_bigBarcodeText : m_barcodeText); }

// Fills the entry box from the current line, from the lot number or the barcode column depending
// on the mode. What stands in the box is overwritten, so a text to be kept must have gone through
// AcceptEntry before.
void frmStockIncome::ShowCurrentEntry(bool reset)
{
    if (reset) {
        m_txtBarcodeType->setProperty("Tag", QStringLiteral("1"));
        ShowEntryMode();
    }
    if (m_grid->Rows() > 1 && m_grid->Row() >= 1)
        m_txtBarcode->setText(m_grid->TextMatrix(m_grid->Row(), EntryMode() == 2 ? ColLotNumber : ColBarCode));
    else
        m_txtBarcode->clear();
    // LoadForm can get here through LoadRecordset, so a form that isn't visible doesn't ask for
    // the focus.
    if (isVisible()) m_txtBarcode->setFocus();
}

// The typed text goes into the current line when its length is right.
bool frmStockIncome::AcceptEntry()
{
    const int row = m_grid->Row();
    const int mode = EntryMode();
    // With no current line or an unknown mode there is nowhere to put the text, and that counts as
    // accepted, so the caller isn't held up.
    if (m_grid->Rows() <= 1 || row < 1 || (mode != 1 && mode != 2)) return true;
    // The barcode and the lot number each have a required length, which travels with the line in a
    // column of its own.
    const int required = CellNumberOr(m_grid->TextMatrix(row, mode == 1 ? ColBarcodeLength : ColLotBarcodeLength), 0);
    // On a wrong length the cell keeps its earlier text. The key handler then stays on the line,
    // while SaveLines ignores the result and goes on with the text in the cell.
    if (!IsBarcodeLengthValid(m_txtBarcode->text(), required)) return false;
    m_grid->SetTextMatrix(row, mode == 1 ? ColBarCode : ColLotNumber, m_txtBarcode->text());
    return true;
}

// Chooses the next place for entry. With type 3 each line is visited twice: for two lines, Enter
// in mode 1 on row 1 switches to mode 2 on the same row, the next Enter returns to mode 1 and goes
// to row 2, and after two more the entry is back on row 1.
void frmStockIncome::MoveAfterEntry(int key)
{
    int row = m_grid->Row();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        bool moveOn = true;
        if (MivoCommon::GetComboID(m_cboBarcodeType, -1) == 3) {
            if (EntryMode() == 2) {
                m_txtBarcodeType->setProperty("Tag", QStringLiteral("1"));
            } else {
                m_txtBarcodeType->setProperty("Tag", QStringLiteral("2"));
                moveOn = false;
            }
            ShowEntryMode();
        }
        // After the last line the entry starts again at row 1, not at the heading: with Rows() at
        // 3, row 2 leads to 1.
        if (moveOn) row = row + 1 >= m_grid->Rows() ? 1 : row + 1;
    }
    if (row >= 1 && row < m_grid->Rows()) {
        // The cell is set first and the end of the selection after it, so that the whole row is
        // marked from column 0 to the last one.
        m_grid->SetRow(row);
        m_grid->SetCol(0);
        m_grid->SetRowSel(row);
        m_grid->SetColSel(m_grid->Cols() - 1);
    }
}

// Returning true keeps a handled key from the box and from any further handling of Enter or Escape
// by the window. The text is stored before the row moves, since AcceptEntry writes into the
// current row.
bool frmStockIncome::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtBarcode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            CloseFormWithoutReturn(this);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up) {
            // A text of the wrong length keeps the entry where it is, silently.
            if (!AcceptEntry()) return true;
            // Without a current line the key is still swallowed, but nothing moves.
            if (m_grid->Row() > 0) {
                MoveAfterEntry(key);
                ShowCurrentEntry(false);
            }
            return true;
        }
    }
    // Other keys and other watched objects go on to the base class, so its own filtering still
    // works.
    return StackedForm::eventFilter(watched, event);
}

// Builds one SELECT without ORDER BY, so that LoadRecordset can use it alone or join two of them
// with UNION ALL, which needs the same columns in the same order in both.
QString frmStockIncome::BuildQueryPart(const QString &parentTable, int productType) const
{
    const QString s = MivoCommon::MaterialTypeOf(m_materialType).storeTable;
    const QString m = MivoCommon::MaterialTypeOf(m_materialType).materialTable;
    const QString parentColumn = MivoCommon::MaterialTypeOf(m_materialType).parentIdColumn;
    const QString &p = parentTable;
    // The select order is the grid's column order: the heading tag in LoadForm counts
    // MaterialNumber as 0 and MaterialName to LotNumber as 18 to 28, so a column added or moved
    // here shifts cells and headings. Quantity starts as the whole rest quantity, and the empty
    // StoreDateText keeps a place that is filled after loading.
    QString sql =
        QStringLiteral("SELECT ") + m + QStringLiteral(".Number AS MaterialNumber, ") + s
        + QStringLiteral(".ObjectID, ") + s + QStringLiteral(".MaterialID, ") + s + u'.' + parentColumn
        + QStringLiteral(", ") + s + QStringLiteral(".WarehouseID, ") + s + QStringLiteral(".MaterialIncomeID, ")
        + MivoCommon::GetMaterialSqlColumns(m_materialType, s) + QStringLiteral("'1' AS MovementType, ") + s
        + QStringLiteral(".UnitType, ") + s + QStringLiteral(".PricePerUnit, ") + s
        + QStringLiteral(".StoreDate AS StoreDate, ") + m + QStringLiteral(".BarcodeLength AS BarcodeLength, ") + m
        + QStringLiteral(".LotBarcodeLength AS LotBarcodeLength, ") + m + QStringLiteral(".Name AS MaterialName, ") + p
        + QStringLiteral(".Number AS ParentNumber, ") + p
        + QStringLiteral(".Name AS ParentName, Warehouse.Number AS WarehouseNumber, Warehouse.Name AS "
                         "WarehouseName, '' AS StoreDateText, ")
        + s + QStringLiteral(".TotalQuantity AS TotalQuantity, ") + s
        + QStringLiteral(".RestQuantity AS RestQuantity, ") + s + QStringLiteral(".RestQuantity AS Quantity, ") + s
        + QStringLiteral(".BarCode, ") + s + QStringLiteral(".LotNumber");
    // Material and parent are inner joins, so stock whose parent isn't in the given table is left
    // out; the outer join keeps stock without a warehouse in the list.
    sql += QStringLiteral(" FROM ((") + m + QStringLiteral(" INNER JOIN ") + s + QStringLiteral(" ON ") + s
           + QStringLiteral(".MaterialID = ") + m + QStringLiteral(".ObjectID) INNER JOIN ") + p
           + QStringLiteral(" ON ") + s + u'.' + parentColumn + QStringLiteral(" = ") + p
           + QStringLiteral(".ObjectID) LEFT OUTER JOIN Warehouse ON ") + s
           + QStringLiteral(".WarehouseID = Warehouse.ObjectID");
    // Chosen records filter by their keys, which reach the text as whole numbers only.
    sql += QStringLiteral(" WHERE ") + s + QStringLiteral(".RestQuantity > 0");
    const std::pair<QString, QString> filters[] = {{s + QStringLiteral(".MaterialID"), TagOf(m_txtMaterial)},
                                                   {s + QStringLiteral(".WarehouseID"), TagOf(m_txtWarehouse)},
                                                   {s + u'.' + parentColumn, TagOf(m_txtParent)}};
    for (const auto &[column, key] : filters)
        if (!key.isEmpty())
            sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ") + MivoDataBase::IDToSQL(key);
    // A parent key alone doesn't tell whether it belongs to Product or SubModule, so the type is
    // checked as well: 8 for Product, 10 for SubModule. 0 adds no condition, for kinds with one
    // parent table.
    if (productType > 0)
        sql += QStringLiteral(" AND ") + s + QStringLiteral(".ProductType = ") + QString::number(productType);
    return sql;
}

// Replaces the list with the stock that fits the search fields. A kind without a store table
// counts as success and leaves the grid untouched; false means an exception or a negative result
// from the loader.
bool frmStockIncome::LoadRecordset()
{
    try {
        const QString s = MivoCommon::MaterialTypeOf(m_materialType).storeTable;
        if (s.isEmpty()) return true;
        const QString m = MivoCommon::MaterialTypeOf(m_materialType).materialTable;
        QString sql;
        QStringList tables{m, s};
        if (MivoCommon::MaterialTypeOf(m_materialType).productTyped) {
            // A chosen parent lies in one table, which the product type names. Without one, stock
            // of both tables is listed, whatever the product type combo shows.
            if (!TagOf(m_txtParent).isEmpty()) {
                const bool sub = MivoCommon::GetComboID(m_cboProductType, -1) == 10;
                const QString p = sub ? QStringLiteral("SubModule") : QStringLiteral("Product");
                sql = BuildQueryPart(p, sub ? 10 : 8) + QStringLiteral(" ORDER BY ") + m + QStringLiteral(".Number, ")
                      + m + QStringLiteral(".Name, ") + p + QStringLiteral(".Number, ") + p + QStringLiteral(".Name");
                tables << p;
            } else {
                // The order of a union can only name columns of its result, so the aliases are
                // used here instead of table and column as in the single queries.
                sql = BuildQueryPart(QStringLiteral("Product"), 8) + QStringLiteral(" UNION ALL ")
                      + BuildQueryPart(QStringLiteral("SubModule"), 10)
                      + QStringLiteral(" ORDER BY MaterialNumber, MaterialName, ParentNumber, ParentName");
                tables << QStringLiteral("Product") << QStringLiteral("SubModule");
            }
        } else {
            const QString p = MivoCommon::MaterialTypeOf(m_materialType).parentTable;
            sql = BuildQueryPart(p, 0) + QStringLiteral(" ORDER BY ") + m + QStringLiteral(".Number, ") + m
                  + QStringLiteral(".Name, ") + p + QStringLiteral(".Number, ") + p + QStringLiteral(".Name");
            tables << p;
        }
        tables << QStringLiteral("Warehouse");
        // Lines added by hand and not yet booked are dropped here too.
        m_grid->SetRows(1);
        const qint32 loaded = MivoDataBase::LoadDBFlexProgress(
            *m_grid, MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), m_caption, 0, 100, true, false, 1);
        // The raw date stays in its hidden column for the booking, while the readable text goes
        // into the column that is shown.
        MivoCommon::FormatFlexDateColumn(*m_grid, ColStoreDate, ColStoreDateText, true, 0);
        if (m_grid->Rows() > 1) {
            m_grid->SetRow(1);
            m_grid->SetRowSel(1);
        }
        ShowCurrentEntry(false);
        return loaded >= 0;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

// No row is skipped, even an incomplete one, so index i is always grid row i + 1; SaveLines relies
// on this when it deletes booked rows.
std::vector<BookingLine> frmStockIncome::Lines() const
{
    std::vector<BookingLine> lines;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        BookingLine line;
        for (int c = 0; c < BookingColumnCount; ++c) line << m_grid->TextMatrix(r, c);
        // The list shows its amounts in the form a person reads (a manual
        // line's hidden price is canonical already); the booking takes their
        // canonical text. A cell that is no amount goes as it is, for the
        // booking's checks to refuse.
        for (const int c : {ColPricePerUnit, ColTotalQuantity, ColRestQuantity, ColQuantity}) {
            Currency amount;
            if (MivoCommon::NumericCurrency(line[c].trimmed(), amount)) line[c] = amount.toString();
        }
        lines.push_back(line);
    }
    return lines;
}

namespace {

// The lines a save left in the list, each with what it lacks; after the save
// they are the list's lines 1.. in their order. Nothing booked when none of
// the lines was complete.
void TellLinesLeft(const std::vector<std::pair<BookingLine, QString>> &left, int booked)
{
    constexpr int Named = 15;
    const int shown = std::min(static_cast<int>(left.size()), Named);
    const bool more = static_cast<int>(left.size()) > Named;
    // One entry for the headline, one for each named line and one more if lines are left over.
    // With 20 lines left, 15 are named, the array has 17 entries and the last one reports 5 more;
    // with 3 left it has 4.
    MivoCommon::TextArray keys(shown + (more ? 2 : 1), 1);
    // One flat list in the order of the messages: the booked count if the headline takes one, then
    // number and name for each line, then the count of the unnamed ones.
    QStringList params;
    if (booked > 0) {
        keys(1, 1) = QStringLiteral("BookingLinesLeft");
        params << QString::number(booked);
    } else {
        keys(1, 1) = QStringLiteral("BookingNothingBooked");
    }
    for (int i = 0; i < shown; ++i) {
        const BookingLine &line = left[static_cast<size_t>(i)].first;
        keys(i + 2, 1) = left[static_cast<size_t>(i)].second;
        params << QString::number(i + 1)
               << (line.value(ColMaterialNumber) + QStringLiteral("  ") + line.value(ColMaterialName)).trimmed();
    }
    if (more) {
        keys(shown + 2, 1) = QStringLiteral("BookingMoreLinesLeft");
        params << QString::number(static_cast<int>(left.size()) - Named);
    }
    MivoCommon::ShowMessagesWithParameters(keys, MivoCommon::TextList::fromItems(params), Platform::vbExclamation);
}

} // namespace

// Returns true when nothing is left to book: an empty list, action 4, or a save that left no
// incomplete line. False means that nothing was booked or that incomplete lines remain.
// tellLinesLeft chooses between naming each remaining line and giving only their count.
bool frmStockIncome::SaveLines(bool tellLinesLeft)
{
    try {
        if (m_action == 4) return true;
        if (m_action < 1 || m_action > 3) return false;
        // Text still in the box goes into its cell first, as Lines reads only the grid.
        AcceptEntry();
        const std::vector<BookingLine> lines = Lines();
        if (lines.empty()) return true;
        std::vector<std::pair<BookingLine, QString>> left;
        for (const BookingLine &line : lines) {
            const QString gap = BookingLineGap(m_materialType, line);
            if (!gap.isEmpty()) left.emplace_back(line, gap);
        }
        // No complete line: nothing is written, and the user learns which
        // line lacks what.
        if (left.size() == lines.size()) {
            TellLinesLeft(left, 0);
            return false;
        }
        // All lines are passed, not only the complete ones, so that the indices in result.booked
        // are positions in the full list and match the grid rows.
        const BookingResult result = BookLines(m_materialType, lines);
        if (!result.saved) return false;
        // Only a committed save takes its lines out of the grid; the
        // incomplete ones stay, now the list's first lines.
        std::vector<int> rows = result.booked;
        // Deleting from the bottom up keeps the remaining row numbers valid. With 0 and 2 booked,
        // row 3 goes first and then row 1; the other way round, deleting row 1 would move the
        // former row 4 into row 3.
        std::sort(rows.rbegin(), rows.rend());
        for (int index : rows) MivoCommon::DeleteFlexRow(*m_grid, index + 1);
        const int booked = static_cast<int>(result.booked.size());
        if (left.empty())
            TellSaved(QStringLiteral("BookedIntoStore"), {QString::number(booked)});
        else if (tellLinesLeft)
            TellLinesLeft(left, booked);
        else
            TellSaved(QStringLiteral("BookedIntoStoreLinesLeft"),
                      {QString::number(booked), QString::number(static_cast<int>(left.size()))});
        return left.empty();
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("DoAction"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                true);
        return false;
    }
}

// Opens the manual dialog with the same material kind. Its lines come back through the hand-back
// to AddLines, not through the return array, so m_pending isn't needed. If the name gives no such
// form, nothing happens.
void frmStockIncome::AddNew()
{
    auto *form = qobject_cast<frmOutStockIncome *>(NewForm(QStringLiteral("frmOutStockIncome")));
    if (!form) return;
    form->setProperty("Action", 1);
    form->setProperty("MaterialType", m_materialType);
    form->SetHandBack([this](const StockLineEntry &entry) { AddLines(entry); });
    ShowMivoForm(form, this, false);
}

// Each copy becomes a row of its own, so that each can get its own barcode: copies = 3 adds three
// equal rows. A count of 0 or less adds nothing and leaves the selection alone.
void frmStockIncome::AddLines(const StockLineEntry &entry)
{
    for (int n = 0; n < entry.copies; ++n) {
        const int r = m_grid->Rows();
        m_grid->SetRows(r + 1);
        for (int c = 0; c < BookingColumnCount; ++c) m_grid->SetTextMatrix(r, c, entry.line.value(c));
    }
    // The last added line becomes the current one, where the barcode entry goes on.
    if (entry.copies > 0) {
        m_grid->SetRow(m_grid->Rows() - 1);
        m_grid->SetRowSel(m_grid->Rows() - 1);
    }
}

// The dialog works on a copy of the row, so the grid changes only when a line is handed back.
void frmStockIncome::OpenLineEditor(int action)
{
    const int r = m_grid->Row();
    if (r < 1 || r >= m_grid->Rows()) return;
    auto *form = qobject_cast<frmStockIncomeRow *>(NewForm(QStringLiteral("frmStockIncomeRow")));
    if (!form) return;
    StockLineEntry entry;
    // The cells are assigned by index, which doesn't make a list grow, so a new StockLineEntry
    // must already hold a field for each column.
    for (int c = 0; c < BookingColumnCount; ++c) entry.line[c] = m_grid->TextMatrix(r, c);
    form->setProperty("Action", action);
    form->setProperty("MaterialType", m_materialType);
    form->SetRow(entry);
    // A changed line goes back into the row it came from.
    if (action == 2)
        form->SetHandBack([this, r](const StockLineEntry &changed) {
            // The list may have become shorter while the dialog was open; nothing is written to a
            // row that no longer exists.
            if (r >= m_grid->Rows()) return;
            for (int c = 0; c < BookingColumnCount; ++c) m_grid->SetTextMatrix(r, c, changed.line.value(c));
        });
    ShowMivoForm(form, this, false);
}

// Takes the line out of the list only; nothing is deleted in the database. The box is then filled
// from the line that is now current.
void frmStockIncome::DeleteLine()
{
    if (m_grid->Rows() > 1 && m_grid->Row() >= 1) MivoCommon::DeleteFlexRow(*m_grid, m_grid->Row());
    ShowCurrentEntry(false);
}

bool frmStockIncome::SecondryFormReturn()
{
    bool ok = true;
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        // Both bounds are tested before the first field is read, so an empty array is never
        // indexed. Without a key in field 1 the box keeps its former choice.
        const bool hasRow = answer.UBound(2) >= 1 && answer.UBound(1) >= 1 && !answer(1, 1).isEmpty();
        // A field beyond the answer's width reads as empty text.
        auto at = [&answer](int c) { return c <= answer.UBound(1) ? answer(c, 1) : QString(); };
        switch (m_pending) {
        case PendingWarehouse:
            // Field 1 is the key, fields 2 and 4 make the text: an answer of 7, A1, x, Bolt stores
            // 7 and shows A1 and Bolt with three spaces between them.
            if (hasRow) SetChosen(m_txtWarehouse, at(1), at(2) + QStringLiteral("   ") + at(4));
            break;
        case PendingMaterial:
            if (hasRow) SetChosen(m_txtMaterial, at(1), at(2) + QStringLiteral("   ") + at(4));
            break;
        case PendingParent:
            // For a department as parent the second part of the text is in field 3 instead of 4.
            if (hasRow)
                SetChosen(m_txtParent, at(1),
                          at(2) + QStringLiteral("   ")
                              + at(MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4));
            break;
        default: break;
        }
    } catch (...) {
        MivoCommon::ReportCaught("SecondryFormReturn");
        ok = false;
    }
    // Cleared after an exception as well, so that a later return isn't put into this box.
    m_pending = PendingNone;
    ShowCurrentEntry(false);
    return ok;
}

// Has to run before AddNew or OpenLineEditor, which create their dialogs by the names registered
// here.
void RegisterStockIncomeForms()
{
    RegisterForm(QStringLiteral("frmStockIncome"), [] { return new frmStockIncome; });
    RegisterForm(QStringLiteral("frmStockIncomeRow"), [] { return new frmStockIncomeRow; });
    RegisterForm(QStringLiteral("frmOutStockIncome"), [] { return new frmOutStockIncome; });
    // Each word completes a command name and the number is the material type that goes with it:
    // Tool gives BookInTheStoreTool with type 11. All these commands open the same form, so a new
    // kind needs only a new pair here.
    const std::pair<const char *, int> kinds[] = {{"Article", 1},   {"Consumable", 3},       {"PackingMaterial", 4},
                                                  {"Machine", 5},   {"MachineSparePart", 6}, {"Tool", 11},
                                                  {"SubModule", 10}};
    for (const auto &[word, type] : kinds)
        RegisterMenuCommand({QStringLiteral("BookInTheStore") + QString::fromLatin1(word),
                             QStringLiteral("frmStockIncome"), 0, 2, type, false});
}

} // namespace MivoStock
