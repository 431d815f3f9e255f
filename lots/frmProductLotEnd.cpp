/*
 * Searches lots and barcodes still in stock and hands the current row to the opener through the
 * shared return array. An opener sets Action and ChangeProductType first, then the kind, then the
 * product's key and name, because loading the form clears the fields and fixes the locks. The
 * search fields feed LotFinderQuery at each Load, and Choose reads the hidden grid columns of the
 * row found. The enabled state of the product button and the kind combo also tells ClearForm what
 * it may empty.
 */
#include "lots/frmProductLotEnd.h"

#include "common/ErrorLog.h"
#include "common/ReturnArray.h"
#include "fillers/GridLoaders.h"
#include "lots/service/LotRules.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace MivoLots {

using namespace MivoForms;

namespace {

const QString LotStatusGroup = QStringLiteral("ProductLotStatusType");
// Wide enough for the longest status caption ("Controlled, stopped").
constexpr int StatusWidth = 2100;

} // namespace

ListQuery LotFinderQuery(int materialType, const QString &productId, const QString &lotNumber, const QString &barcode)
{
    // A closed lot (or barcode) is gone out of stock and cannot go out again;
    // of a lot with barcodes only its open barcodes are listed.
    const QString closed = QString::number(LotStatusClosed);
    // The columns must stand in the order of the Col enum, which Choose reads by number. The outer
    // join gives a lot without barcodes one row with null barcode columns. A lot with barcodes of
    // rest 3 (open), 0 (open) and 2 (closed) gives one row, the first; if none of its barcodes
    // qualifies it gives no row, even with a lot rest of 5.
    ListQuery query = MakeListQuery(
        QStringLiteral("SELECT ProductLot.Number AS LotNumber, ProductLot.ObjectID AS ProductLotID, "
                       "ProductLotBarcode.ObjectID AS ProductLotBarcodeID, "
                       "ProductLot.CustomerOrderRowID AS CustomerOrderRowID, ProductLot.LotStatus AS LotStatus, "
                       "ProductLotBarcode.LotBarcodeStatus AS LotBarcodeStatus, ProductLot.RestQuantity AS LotRest, "
                       "ProductLotBarcode.RestQuantity AS BarcodeRest, "
                       // Each status again, shown as its caption (lots and
                       // barcodes share their captions).
                       "ProductLot.LotStatus AS LotStatusText, ProductLotBarcode.Barcode AS Barcode, "
                       "ProductLotBarcode.LotBarcodeStatus AS LotBarcodeStatusText FROM ProductLot LEFT OUTER JOIN "
                       "ProductLotBarcode ON ProductLot.ObjectID = ProductLotBarcode.ProductLotID"),
        ListConditions()
            .compare(QStringLiteral("ProductLot.MaterialType"), QStringLiteral("="), materialType)
            .key(QStringLiteral("ProductLot.MaterialID"), productId)
            .like(QStringLiteral("ProductLot.Number"), lotNumber)
            .like(QStringLiteral("ProductLotBarcode.Barcode"), barcode)
            .add(QStringLiteral("ProductLot.LotStatus <> ") + closed)
            .add(QStringLiteral("((ProductLotBarcode.ObjectID IS NULL AND ProductLot.RestQuantity > 0) OR "
                                "(ProductLotBarcode.LotBarcodeStatus <> ")
                 + closed + QStringLiteral(" AND ProductLotBarcode.RestQuantity > 0))")),
        QStringLiteral(" ORDER BY ProductLot.Number, ProductLotBarcode.Barcode"),
        {QStringLiteral("ProductLot"), QStringLiteral("ProductLotBarcode")});
    // The second copy of each status becomes a caption; ColLotStatus and ColBarcodeStatus keep the
    // code that Choose hands back.
    query.captions = {{frmProductLotEnd::ColLotStatusText, LotStatusGroup, true},
                      {frmProductLotEnd::ColBarcodeStatusText, LotStatusGroup, true}};
    return query;
}

frmProductLotEnd::frmProductLotEnd(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmProductLotEnd"),
                   .gridName = QStringLiteral("flexLotNumberBarcode"),
                   .gridColumns = ColumnCount,
                   .widthTwips = 7500,
                   .heightTwips = 6000,
                   .keepSelection = false},
                  parent)
{
    AddSearchLabel(0, 0, "lblProductType", tr("Type"), QString());
    m_cboProductType = new QComboBox(this);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    AddSearchWidget(m_cboProductType, 0, 1);
    m_txtProduct = AddChosenField(
        1, "lblProduct", tr("Product"), QString(), "txtProduct", "cmdChooseProduct",
        [this] { return OpenMaterialChooser(this, MivoCommon::GetComboID(m_cboProductType, -1), true) != 0; },
        [] { return 4; });
    // AddChosenField makes the button, so it is looked up by the name given above. The two names
    // must match, or LockForm and ClearForm would use a null pointer.
    m_cmdChooseProduct = findChild<QPushButton *>(QStringLiteral("cmdChooseProduct"));
    m_txtLotNumber = AddSearchText(2, "lblLotNumber", tr("Lot Number"), QString(), "txtLotNumber", QString());
    m_txtBarCode = AddSearchText(3, "lblBarCode", tr("Barcode"), QString(), "txtBarCode", QString());
    m_cmdSearch = AddSearchButton("cmdResult", tr("Result"), QString(), [this] { Load(); });
    m_cmdClear = AddSearchButton("cmdClear", tr("Clear"), QString(), [this] { ClearForm(true); });
    // Esc empties the search fields, as the form's cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { ClearForm(true); });
    // A product belongs to one kind, so a new kind empties the product along with the typed
    // patterns; false leaves the kind just picked.
    connect(m_cboProductType, &QComboBox::currentIndexChanged, this, [this] { ClearForm(false); });
}

void frmProductLotEnd::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("ProductLotEnd"));
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    // Each status follows what it belongs to: the lot's after its number,
    // the barcode's after the barcode.
    m_grid->SetTag(QStringLiteral("List 0###0 LotNumber 0###8 Status 0###9 Barcode 0###10 Status"));
}

void frmProductLotEnd::LoadForm()
{
    m_caption->setOKvisible(true);
    ResetGrid({{ColLotNumber, 1500},
               {ColLotID, 0},
               {ColBarcodeID, 0},
               {ColOrderRowID, 0},
               {ColLotStatus, 0},
               {ColBarcodeStatus, 0},
               {ColLotRest, 0},
               {ColBarcodeRest, 0},
               {ColLotStatusText, StatusWidth},
               {ColBarcode, 1800},
               {ColBarcodeStatusText, StatusWidth}});
    SetFormLanguage();
    // Clearing comes before LockForm, since ClearForm skips a disabled kind or product and would
    // leave them as they were.
    ClearForm(true);
    LockForm();
    m_loadWhenShown = m_action == 4;
}

void frmProductLotEnd::showEvent(QShowEvent *event)
{
    WorkingList::showEvent(event);
    if (!m_loadWhenShown) return;
    // Reset before loading, so that showing the window again does not repeat the search.
    m_loadWhenShown = false;
    Load();
}

// Runs from LoadForm alone, so Action and ChangeProductType must be set before that. With an
// action outside 1 to 4 the kind and product stay changeable.
void frmProductLotEnd::LockForm()
{
    if (m_action < 1 || m_action > 4) return;
    m_cboProductType->setEnabled(m_changeProductType);
    m_cmdChooseProduct->setEnabled(m_changeProductType);
}

void frmProductLotEnd::ClearForm(bool withKind)
{
    m_txtLotNumber->clear();
    m_txtBarCode->clear();
    if (m_cmdChooseProduct->isEnabled()) ClearChosen(m_txtProduct);
    if (withKind && m_cboProductType->isEnabled() && m_cboProductType->count() > 0) {
        // Without the blocker the change of kind would run ClearForm(false) a second time.
        const QSignalBlocker quiet(m_cboProductType);
        m_cboProductType->setCurrentIndex(0);
    }
}

QString frmProductLotEnd::ID() const { return ChosenKey(m_txtProduct); }

void frmProductLotEnd::SetID(const QString &id)
{
    // Loading first matters: LoadForm empties the fields and would wipe a key stored earlier. The
    // shown name is separate, and the query looks at the key alone.
    EnsureLoaded();
    m_txtProduct->setProperty("Key", id);
}

qint32 frmProductLotEnd::MaterialType() const { return MivoCommon::GetComboID(m_cboProductType, -1); }

void frmProductLotEnd::SetMaterialType(qint32 type)
{
    EnsureLoaded();
    // A changed kind can run the combo's handler, which empties a changeable product, so the kind
    // goes in before ID and ProductName.
    MivoCommon::SelectComboByID(m_cboProductType, type, false, QString());
}

QString frmProductLotEnd::ProductName() const { return m_txtProduct->text(); }

void frmProductLotEnd::SetProductName(const QString &name)
{
    EnsureLoaded();
    m_txtProduct->setText(name);
}

ListQuery frmProductLotEnd::Query() const
{
    return LotFinderQuery(MaterialType(), ID(), m_txtLotNumber->text(), m_txtBarCode->text());
}

void frmProductLotEnd::Choose()
{
    if (m_action < 1 || m_action > 4) return;
    // Emptied before the row is looked at, so OK without a current row hands back nothing rather
    // than an older choice.
    MivoCommon::ClearReturnArray();
    const int r = m_grid->Row();
    if (m_grid->Rows() > 1 && r >= 1) {
        auto at = [this, r](int c) { return m_grid->TextMatrix(r, c); };
        const QString barcodeId = at(ColBarcodeID).trimmed();
        // An empty or "0" key means the lot has no barcode, and rest and status then come from the
        // lot. For a lot rest of 40 and a barcode rest of 3, the barcode's row hands back 3.
        const bool ofBarcode = !barcodeId.isEmpty() && barcodeId != QStringLiteral("0");
        MivoCommon::SetReturnRows({{at(ColLotID), ofBarcode ? barcodeId : QString(), at(ColLotNumber), at(ColBarcode),
                                    at(ofBarcode ? ColBarcodeRest : ColLotRest),
                                    at(ofBarcode ? ColBarcodeStatus : ColLotStatus), at(ColOrderRowID)}});
    }
    close();
}

void RegisterLotFinder()
{
    RegisterForm(QStringLiteral("frmProductLotEnd"), [] { return new frmProductLotEnd; });
}

} // namespace MivoLots
