#include "stock/frmStockIncomeOutRow.h"

#include "common/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/Scalars.h"
#include "database/Schema.h"
#include "database/SqlLiterals.h"
#include "fillers/GridLoaders.h"
#include "platform/DbConnection.h"
#include "platform/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "shell/RecordSave.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace MivoStock {

using namespace MivoForms;

namespace {

QString KeyOf(const QLineEdit *box) { return box->property("Key").toString(); }
void SetKey(QLineEdit *box, const QString &key) { box->setProperty("Key", key); }

QLabel *Caption(QWidget *parent, const char *name, const QString &text, const QString &tag, int left, int top,
                int width = 1700)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    Place(label, left, top, width, 300);
    return label;
}

QLineEdit *Box(QWidget *parent, const char *name, int left, int top, int width, bool readOnly)
{
    QLineEdit *box = TaggedTextBox(parent, name, QString());
    Place(box, left, top, width, 315);
    if (readOnly) {
        box->setReadOnly(true);
        box->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    }
    return box;
}

QPushButton *Chooser(QWidget *parent, const char *name, int left, int top)
{
    QPushButton *b = TaggedButton(parent, name, QStringLiteral("=>"), QString());
    Place(b, left, top, 450, 315);
    return b;
}

// The caption key of the form by material type.
QString CaptionKey(qint32 type)
{
    const QString &key = MivoCommon::MaterialTypeOf(type).stockRowCaption;
    return key.isEmpty() ? QStringLiteral("Material") : key;
}

bool IsDateText(const QString &text)
{
    return Db::dbTextToDateTime(text.trimmed()).isValid()
           || QDate::fromString(text.trimmed().left(10), Qt::ISODate).isValid();
}

QDateTime DateOf(const QString &text)
{
    QDateTime d = Db::dbTextToDateTime(text.trimmed());
    return d.isValid() ? d : QDateTime(QDate::fromString(text.trimmed().left(10), Qt::ISODate), QTime(0, 0));
}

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

frmStockIncomeOutRow::frmStockIncomeOutRow(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmStockIncomeOutRow"));
    resize(TwipsToPixels(11200), TwipsToPixels(8400));
    Build();
}

void frmStockIncomeOutRow::Build()
{
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    const int l = 120, b = 1900;
    int top = 600;
    Caption(this, "lblMaterial", tr("Material"), QStringLiteral("Material"), l, top);
    m_txtMaterial = Box(this, "txtMaterial", b, top, 4200, true);
    m_cmdChooseMaterial = Chooser(this, "cmdChooseMaterial", b + 4250, top);
    top += 400;
    m_lblProductType = Caption(this, "lblProductType", tr("Product type"), QStringLiteral("ProductTypeText"), l, top);
    m_cboProductType = new QComboBox(this);
    m_cboProductType->setObjectName(QStringLiteral("cboProductType"));
    Place(m_cboProductType, b, top, 2400, 315);
    top += 400;
    Caption(this, "lblParent", tr("Parent"), QStringLiteral("Product"), l, top);
    m_txtParent = Box(this, "txtParent", b, top, 4200, true);
    m_cmdChooseParent = Chooser(this, "cmdChooseParent", b + 4250, top);
    top += 400;
    Caption(this, "lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse"), l, top);
    m_txtWarehouse = Box(this, "txtWarehouse", b, top, 4200, true);
    m_cmdChooseWarehouse = Chooser(this, "cmdChooseWarehouse", b + 4250, top);
    top += 400;
    Caption(this, "lblLotNumber", tr("Lot Number"), QStringLiteral("Lot"), l, top);
    m_txtLotNumber = Box(this, "txtLotNumber", b, top, 2400, true);
    Caption(this, "lblBarCode", tr("BarCode"), QStringLiteral("Barcode"), l + 4500, top, 1250);
    m_txtBarCode = Box(this, "txtBarCode", l + 5800, top, 2400, true);
    top += 400;
    Caption(this, "lblTotalQuantity", tr("Total Quantity"), QStringLiteral("TotalQuantity"), l, top);
    m_txtTotalQuantity = Box(this, "txtTotalQuantity", b, top, 1500, true);
    Caption(this, "lblDate", tr("Date"), QStringLiteral("StoreDate"), l + 4500, top, 1250);
    m_txtDate = Box(this, "txtDate", l + 5800, top, 2400, true);
    top += 400;
    Caption(this, "lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity"), l, top);
    m_txtRestQuantity = Box(this, "txtRestQuantity", b, top, 1500, true);
    Caption(this, "lblStartDate", tr("Expiry date"), QStringLiteral("ExpiryDate"), l + 4500, top, 1250);
    m_txtStartDate = Box(this, "txtStartDate", l + 5800, top, 2400, true);
    top += 400;
    Caption(this, "lblBlockQuantity", tr("Blocked"), QStringLiteral("BlockQuantity"), l, top);
    m_txtBlockQuantity = Box(this, "txtBlockQuantity", b, top, 1500, true);
    m_lblPeriod = Caption(this, "lblPeriod", tr("Period"), QStringLiteral("Period"), l + 4500, top, 1250);
    m_txtPeriod = Box(this, "txtPeriod", l + 5800, top, 900, true);
    m_txtUnit = Box(this, "txtUnit", l + 6750, top, 1450, true);
    top += 400;
    m_lblAddition = Caption(this, "lblAdditionQuantity", tr("Addition"), QStringLiteral("AdditionQuantity"), l, top);
    m_txtAdditionQuantity = Box(this, "txtAdditionQuantity", b, top, 1500, false);
    m_cmdMaterialIncome = TaggedButton(this, "cmdMaterialIncome", tr("Material Income"), QStringLiteral("MaterialIncome"));
    Place(m_cmdMaterialIncome, l + 4500, top, 1700, 375);
    m_cmdCalibration = TaggedButton(this, "cmdCalibration", tr("Calibration"), QStringLiteral("Calibration"));
    Place(m_cmdCalibration, l + 6300, top, 1600, 375);

    // The issue frame and its reason, or the block frame, in one place.
    const int frameTop = top + 500;
    m_fraOutgoing = new QGroupBox(tr("Outgoing"), this);
    m_fraOutgoing->setObjectName(QStringLiteral("fraOutgoing"));
    m_fraOutgoing->setProperty("Tag", QStringLiteral("Outgoing"));
    Place(m_fraOutgoing, l, frameTop, 6600, 2100);
    int t = 300;
    Caption(m_fraOutgoing, "lblQuantity", tr("Quantity"), QStringLiteral("Quantity"), 120, t);
    m_txtQuantity = Box(m_fraOutgoing, "txtQuantity", 1800, t, 1500, false);
    m_cboDirection = new QComboBox(m_fraOutgoing);
    m_cboDirection->setObjectName(QStringLiteral("cboDirection"));
    Place(m_cboDirection, 3400, t, 3000, 315);
    t += 400;
    Caption(m_fraOutgoing, "lblEmployee", tr("Employee"), QStringLiteral("Employee"), 120, t);
    m_txtEmployee = Box(m_fraOutgoing, "txtEmployee", 1800, t, 1500, false);
    m_cmdChooseEmployee = Chooser(m_fraOutgoing, "cmdChooseEmployee", 3350, t);
    m_lblEmployeeInfo = Caption(m_fraOutgoing, "lblEmployeeInfo", QString(), QString(), 3850, t, 2600);
    t += 400;
    Caption(m_fraOutgoing, "lblWorkplace", tr("Workplace"), QStringLiteral("Workplace"), 120, t);
    m_txtWorkplace = Box(m_fraOutgoing, "txtWorkplace", 1800, t, 1500, false);
    m_cmdChooseWorkplace = Chooser(m_fraOutgoing, "cmdChooseWorkplace", 3350, t);
    m_lblWorkplaceInfo = Caption(m_fraOutgoing, "lblWorkplaceInfo", QString(), QString(), 3850, t, 2600);
    t += 400;
    m_lblOrderRow = Caption(m_fraOutgoing, "lblOrderRow", tr("Order"), QStringLiteral("Order"), 120, t);
    m_txtOrderRow = Box(m_fraOutgoing, "txtOrderRow", 1800, t, 3000, true);
    m_cmdChooseOrder = Chooser(m_fraOutgoing, "cmdChooseOrder", 4850, t);
    m_fraReason = new QGroupBox(tr("Reason"), this);
    m_fraReason->setObjectName(QStringLiteral("fraReason"));
    m_fraReason->setProperty("Tag", QStringLiteral("Reason"));
    Place(m_fraReason, l, frameTop + 2200, 6600, 800);
    m_txtReason = Box(m_fraReason, "txtReason", 120, 300, 6300, false);

    m_fraBlock = new QGroupBox(tr("Block"), this);
    m_fraBlock->setObjectName(QStringLiteral("fraBlock"));
    m_fraBlock->setProperty("Tag", QStringLiteral("BlockCommand"));
    Place(m_fraBlock, l, frameTop, 8000, 3000);
    m_flexBlock = new Platform::FlexGrid(m_fraBlock);
    m_flexBlock->setObjectName(QStringLiteral("flexBlock"));
    Place(m_flexBlock, 120, 300, 6300, 2550);
    m_flexBlock->SetCols(9);
    m_flexBlock->SetRows(1);
    m_cmdAdd = TaggedButton(m_fraBlock, "cmdAdd", tr("Add"), QStringLiteral("Add"));
    Place(m_cmdAdd, 6550, 300, 1300, 375);
    m_cmdChange = TaggedButton(m_fraBlock, "cmdChange", tr("Change"), QStringLiteral("Change"));
    Place(m_cmdChange, 6550, 750, 1300, 375);
    m_cmdDelete = TaggedButton(m_fraBlock, "cmdDelete", tr("Delete"), QStringLiteral("Delete"));
    Place(m_cmdDelete, 6550, 1200, 1300, 375);

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { Confirm(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    connect(m_cboDirection, &QComboBox::currentIndexChanged, this, [this] { DirectionChanged(); });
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
        if (m_materialIncomeId.isEmpty() || m_materialIncomeId == QStringLiteral("0")) return;
        MivoCommon::ShowMaterialIncome(4, m_materialType, m_materialIncomeId, m_caption, this);
    });
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { OpenBlockLine(1); });
    connect(m_cmdChange, &QPushButton::clicked, this, [this] {
        if (m_flexBlock->Rows() > 1) OpenBlockLine(2);
    });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] {
        if (m_flexBlock->Rows() < 2) return;
        MivoCommon::DeleteFlexRow(*m_flexBlock, 0);
        RefreshBlockButtons();
        CalculateAll();
    });
    connect(m_flexBlock, &Platform::FlexGrid::SelChange, this, [this] { RefreshBlockButtons(); });
    connect(m_flexBlock, &Platform::FlexGrid::DblClick, this, [this] {
        if (m_flexBlock->Rows() > 1) OpenBlockLine(4);
    });
    connect(m_txtEmployee, &QLineEdit::editingFinished, this, [this] {
        LookUp(m_txtEmployee, m_lblEmployeeInfo, QStringLiteral("Employee"), QStringLiteral("NotFoundEmployee"),
               QStringLiteral("MoreThanOneEmployee"));
    });
    connect(m_txtWorkplace, &QLineEdit::editingFinished, this, [this] {
        LookUp(m_txtWorkplace, m_lblWorkplaceInfo, QStringLiteral("Workplace"), QStringLiteral("NotFoundWorkplace"),
               QStringLiteral("MoreThanOneWorkplace"));
    });
    for (QLineEdit *box : {m_txtQuantity, m_txtAdditionQuantity})
        connect(box, &QLineEdit::editingFinished, this, [box] {
            if (!box->isReadOnly() && box->isVisible()
                && MivoCommon::CheckValueCondition(box->text(), false, QString(), QString(), QString()))
                box->setFocus();
        });
}

// ---- properties ------------------------------------------------------------

QString frmStockIncomeOutRow::ParentID() const { return KeyOf(m_txtParent); }
void frmStockIncomeOutRow::SetParentID(const QString &id)
{
    EnsureLoaded();
    SetKey(m_txtParent, id);
}
QString frmStockIncomeOutRow::LotNumber() const { return m_txtLotNumber->text(); }
void frmStockIncomeOutRow::SetLotNumber(const QString &text)
{
    EnsureLoaded();
    m_txtLotNumber->setText(text);
}
QString frmStockIncomeOutRow::Barcode() const { return m_txtBarCode->text(); }
void frmStockIncomeOutRow::SetBarcode(const QString &text)
{
    EnsureLoaded();
    m_txtBarCode->setText(text);
}
QString frmStockIncomeOutRow::MaterialFullName() const { return m_txtMaterial->text(); }
void frmStockIncomeOutRow::SetMaterialFullName(const QString &text)
{
    EnsureLoaded();
    m_txtMaterial->setText(text);
}
QString frmStockIncomeOutRow::Parent() const { return m_txtParent->text(); }
void frmStockIncomeOutRow::SetParent(const QString &text)
{
    EnsureLoaded();
    m_txtParent->setText(text);
}
QString frmStockIncomeOutRow::TotalQuantity() const { return m_txtTotalQuantity->text(); }
void frmStockIncomeOutRow::SetTotalQuantity(const QString &text)
{
    EnsureLoaded();
    m_txtTotalQuantity->setText(text);
}
QString frmStockIncomeOutRow::StoreDate() const { return m_txtDate->text(); }
void frmStockIncomeOutRow::SetStoreDate(const QString &text)
{
    EnsureLoaded();
    if (!IsDateText(text)) return;
    SetKey(m_txtDate, text);
    m_txtDate->setText(MivoDataBase::DateToText(DateOf(text), true));
}
QString frmStockIncomeOutRow::RestQuantity() const { return m_txtRestQuantity->text(); }
void frmStockIncomeOutRow::SetRestQuantity(const QString &text)
{
    EnsureLoaded();
    Currency c;
    if (!MivoCommon::NumericCurrency(text.trimmed(), c)) return;
    m_txtRestQuantity->setText(text);
    m_openingRest = c;
}
void frmStockIncomeOutRow::SetOutgoing(bool outgoing)
{
    EnsureLoaded();
    m_outgoing = outgoing;
    m_fraOutgoing->setVisible(outgoing);
    m_fraReason->setVisible(outgoing);
    m_fraBlock->setVisible(!outgoing);
}
QString frmStockIncomeOutRow::Period() const { return m_txtPeriod->text(); }
void frmStockIncomeOutRow::SetPeriod(const QString &text)
{
    EnsureLoaded();
    m_txtPeriod->setText(text);
}
void frmStockIncomeOutRow::SetPeriodType(const QString &text)
{
    EnsureLoaded();
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    m_periodType = ok ? n : 0;
    ApplyLayout();
}
void frmStockIncomeOutRow::SetChangeType(bool change)
{
    EnsureLoaded();
    m_changeType = change;
    const bool shown = m_action == 2 && change;
    m_txtAdditionQuantity->setVisible(shown);
    m_lblAddition->setVisible(shown);
}
QString frmStockIncomeOutRow::BlockQuantity() const { return m_txtBlockQuantity->text(); }
void frmStockIncomeOutRow::SetBlockQuantity(const QString &text)
{
    EnsureLoaded();
    Currency c;
    if (!MivoCommon::NumericCurrency(text.trimmed(), c)) return;
    m_txtBlockQuantity->setText(text);
    m_openingBlock = c;
}
QString frmStockIncomeOutRow::WarehouseID() const { return KeyOf(m_txtWarehouse); }
void frmStockIncomeOutRow::SetWarehouseID(const QString &id)
{
    EnsureLoaded();
    SetKey(m_txtWarehouse, id);
}
QString frmStockIncomeOutRow::Warehouse() const { return m_txtWarehouse->text(); }
void frmStockIncomeOutRow::SetWarehouse(const QString &text)
{
    EnsureLoaded();
    m_txtWarehouse->setText(text);
}
QString frmStockIncomeOutRow::StartDate() const { return m_txtStartDate->text(); }
void frmStockIncomeOutRow::SetStartDate(const QString &text)
{
    EnsureLoaded();
    if (!IsDateText(text)) return;
    SetKey(m_txtStartDate, text);
    // The open end stands for "no date": nothing is shown.
    const QDateTime date = DateOf(text);
    m_txtStartDate->setText(date == DateOf(MivoDataBase::OpenEndDateText()) ? QString()
                                                                            : MivoDataBase::DateToText(date, true));
}
void frmStockIncomeOutRow::SetPricePerUnit(const QString &text)
{
    Currency c;
    m_price = MivoCommon::NumericCurrency(text.trimmed(), c) ? c : Currency();
}
qint32 frmStockIncomeOutRow::ProductType() const { return MivoCommon::GetComboID(m_cboProductType, -1); }
void frmStockIncomeOutRow::SetProductType(qint32 type)
{
    EnsureLoaded();
    MivoCommon::SelectComboByID(m_cboProductType, type, false, QString());
}
void frmStockIncomeOutRow::SetMaterialType(qint32 type)
{
    m_materialType = type;
    EnsureLoaded();
    LockForm(m_action != 1 && m_action != 2);
}
QString frmStockIncomeOutRow::MaterialID() const { return KeyOf(m_txtMaterial); }
void frmStockIncomeOutRow::SetMaterialID(const QString &id)
{
    EnsureLoaded();
    SetKey(m_txtMaterial, id);
}

// ---- set-up ----------------------------------------------------------------

bool frmStockIncomeOutRow::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void frmStockIncomeOutRow::LoadForm()
{
    m_pendingReturn = 0;
    m_flexBlock->SetRows(1);
    m_flexBlock->SetColWidth(0, 2000);
    for (int c = 1; c <= 4; ++c) m_flexBlock->SetColWidth(c, 0);
    MivoCommon::SetComboTypeTag(m_cboDirection, 16);
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    m_flexBlock->SetTag(QStringLiteral("List 0###0 Type 0###5 TotalQuantity 0###6 RestQuantity 0###7 Quantity "
                                       "0###8 StoreDate"));
    SetFormLanguage();
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        box->clear();
        SetKey(box, QString());
    }
    m_txtAdditionQuantity->setText(QStringLiteral("0"));
    if (m_cboDirection->count() > 0) m_cboDirection->setCurrentIndex(0);
    if (m_cboProductType->count() > 0) m_cboProductType->setCurrentIndex(0);
    DirectionChanged();
}

void frmStockIncomeOutRow::showEvent(QShowEvent *event)
{
    StackedForm::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        InitAction();
    }
}

void frmStockIncomeOutRow::InitAction()
{
    m_caption->setCaption(CaptionKey(m_materialType));
    m_caption->SetLanguage(false);
    switch (m_action) {
    case 1:
        LockForm(false);
        m_caption->setOKvisible(true);
        break;
    case 2:
        LoadBlockLines();
        LockForm(false);
        RefreshBlockButtons();
        m_caption->setOKvisible(true);
        break;
    case 3:
    case 4:
        LoadBlockLines();
        LockForm(true);
        m_caption->setOKvisible(m_action == 3);
        break;
    default: break;
    }
}

void frmStockIncomeOutRow::LockForm(bool locked)
{
    const bool enabled = !locked;
    if (m_changeType) {
        for (QPushButton *b : {m_cmdChooseParent, m_cmdChooseMaterial, m_cmdChooseWarehouse}) b->setEnabled(enabled);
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
    if (!m_changeType && enabled) DirectionChanged();
}

void frmStockIncomeOutRow::ApplyLayout()
{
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
    if (MivoCommon::MaterialTypeOf(m_materialType).HasServiceTime())
        m_txtUnit->setText(MivoDataBase::GetConstantCaption(QStringLiteral("TimeUnit"), m_periodType));
    if (MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated())
        m_txtUnit->setText(MivoDataBase::GetConstantCaption(QStringLiteral("PeriodUnit"), m_periodType));
    if (MivoCommon::MaterialTypeOf(m_materialType).storedByProductLot)
        for (QWidget *w : std::initializer_list<QWidget *>{m_lblOrderRow, m_txtOrderRow, m_cmdChooseOrder})
            w->setVisible(true);
}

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
    m_cmdChooseWorkplace->setEnabled(!other && m_cboDirection->isEnabled());
    m_cmdChooseOrder->setEnabled(order && m_cboDirection->isEnabled());
}

// ---- block lines -----------------------------------------------------------

void frmStockIncomeOutRow::LoadBlockLines()
{
    if (m_id.isEmpty()) return;
    const QString table = MivoCommon::MaterialTypeOf(m_materialType).blockStoreTable;
    if (table.isEmpty()) return;
    const QString sql = QStringLiteral("SELECT '' AS BlockCaption, ObjectID, BlockQuantityType, BlockQuantityReason,"
                                       " StoreDate, TotalQuantity, RestQuantity, 0 AS Quantity FROM ")
                        + table + QStringLiteral(" WHERE EndStoreID = ") + MivoDataBase::IDToSQL(m_id)
                        + QStringLiteral(" AND RestQuantity > 0 ORDER BY ObjectID");
    m_flexBlock->SetRows(1);
    if (MivoDataBase::LoadDBFlex(*m_flexBlock, MivoDataBase::MainIndex, {table}, sql, MivoCommon::EmptyDate(), true,
                                 false, MivoDataBase::ViewAtDate, 1, QString())
        > 0) {
        MivoDataBase::SetFlexColumnConstants(*m_flexBlock, QStringLiteral("BlockQuantity"), 2, 0, true);
        MivoCommon::FormatFlexDateColumn(*m_flexBlock, 4, 8, true, 0);
    }
    RefreshBlockButtons();
}

void frmStockIncomeOutRow::RefreshBlockButtons()
{
    if (m_changeType || m_outgoing || m_action != 2) return;
    const int row = m_flexBlock->Row();
    const QString key = row >= 1 && row < m_flexBlock->Rows() ? m_flexBlock->TextMatrix(row, 1) : QString();
    const bool saved = !key.isEmpty() && key != QStringLiteral("0");
    m_cmdChange->setEnabled(saved);
    m_cmdDelete->setEnabled(!saved && m_flexBlock->Rows() > 1);
}

bool frmStockIncomeOutRow::CalculateAll()
{
    Currency blocked;
    for (const BlockLine &line : Lines()) {
        Currency rest, quantity;
        if (MivoCommon::NumericCurrency(line.rest.trimmed(), rest)
            && MivoCommon::NumericCurrency(line.quantity.trimmed(), quantity))
            blocked = blocked + (rest - quantity);
    }
    m_txtBlockQuantity->setText(blocked.toString());
    m_txtRestQuantity->setText((m_openingRest + m_openingBlock - blocked).toString());
    return true;
}

std::vector<BlockLine> frmStockIncomeOutRow::Lines() const
{
    std::vector<BlockLine> lines;
    for (int r = 1; r < m_flexBlock->Rows(); ++r) {
        BlockLine line;
        line.id = m_flexBlock->TextMatrix(r, 1);
        line.blockType = m_flexBlock->TextMatrix(r, 2);
        line.reason = m_flexBlock->TextMatrix(r, 3);
        line.storeDate = m_flexBlock->TextMatrix(r, 4);
        line.total = m_flexBlock->TextMatrix(r, 5);
        line.rest = m_flexBlock->TextMatrix(r, 6);
        line.quantity = m_flexBlock->TextMatrix(r, 7);
        lines.push_back(line);
    }
    return lines;
}

void frmStockIncomeOutRow::OpenBlockLine(qint32 action)
{
    MivoCommon::ClearReturnArray();
    QWidget *dialog = NewForm(QStringLiteral("frmStockIncomeBlock"));
    if (!dialog) return;
    dialog->setProperty("Action", action);
    if (action == 1) {
        dialog->setProperty("BlockQuantityType", QStringLiteral("1"));
    } else {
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
    m_pendingReturn = action == 1 ? AddLineCode : action == 2 ? ChangeLineCode : 0;
}

// ---- choosers --------------------------------------------------------------

void frmStockIncomeOutRow::Choose(qint32 code)
{
    MivoCommon::ClearReturnArray();
    bool opened = false;
    switch (code) {
    case WorkplaceCode:
    case WarehouseCode:
    case EmployeeCode:
        opened = OpenCommonChooser(this, code, code != EmployeeCode, true, 0, QString(), QStringLiteral("0")) != 0;
        break;
    case MaterialCode: opened = OpenMaterialChooser(this, m_materialType, true) != 0; break;
    case ParentCode: opened = OpenParentChooser(m_materialType, this, ProductType(), true, true); break;
    case OrderCode:
        if (QWidget *orders = NewForm(QStringLiteral("frmOrderRows"))) {
            orders->setProperty("StartPosition", false);
            opened = ShowMivoForm(orders, this, false);
        }
        break;
    case CalibrationCode:
        if (m_toolCalibrationId.isEmpty()) return;
        if (m_changeType) {
            opened = MivoCommon::OpenToolCalibration(m_action, m_toolCalibrationId, this);
        } else {
            MivoCommon::OpenToolCalibration(4, m_toolCalibrationId, this);
            return;
        }
        break;
    default: return;
    }
    if (opened) m_pendingReturn = code;
}

bool frmStockIncomeOutRow::SecondryFormReturn()
{
    const qint32 code = m_pendingReturn;
    m_pendingReturn = 0;
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    if (r.UBound(1) < 1 || r.UBound(2) < 1) return true;
    auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
    const QString three = QStringLiteral("   ");
    switch (code) {
    case WorkplaceCode:
        SetKey(m_txtWorkplace, at(1));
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
        m_txtWarehouse->setText(at(2) + three + at(4));
        m_warehouseName = at(4);
        m_warehouseNumber = at(2);
        break;
    case MaterialCode:
        SetKey(m_txtMaterial, at(1));
        m_txtMaterial->setText(at(2) + three + at(4));
        m_materialName = at(4);
        m_materialNumber = at(2);
        break;
    case ParentCode: {
        const int c = MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4;
        SetKey(m_txtParent, at(1));
        m_txtParent->setText(at(2) + three + at(c));
        m_parentName = at(c);
        m_parentNumber = at(2);
        break;
    }
    case OrderCode:
        SetKey(m_txtOrderRow, at(1));
        m_txtOrderRow->setText(at(2) + three + at(12));
        break;
    case CalibrationCode: m_toolCalibrationId = at(1); break;
    case AddLineCode:
    case ChangeLineCode: {
        int row = m_flexBlock->Row();
        if (code == AddLineCode || row < 1) {
            row = m_flexBlock->Rows();
            m_flexBlock->SetRows(row + 1);
        }
        m_flexBlock->SetTextMatrix(row, 1, at(1));
        m_flexBlock->SetTextMatrix(row, 0, at(2));
        for (int c = 3; c <= 9; ++c) m_flexBlock->SetTextMatrix(row, c - 1, at(c));
        m_flexBlock->SetRow(row);
        CalculateAll();
        RefreshBlockButtons();
        break;
    }
    default: break;
    }
    return true;
}

void frmStockIncomeOutRow::LookUp(QLineEdit *box, QLabel *info, const QString &table, const QString &notFound,
                                  const QString &many)
{
    if (box->isReadOnly()) return;
    SetKey(box, QString());
    info->clear();
    if (box->text().isEmpty()) return;
    MivoCommon::TextList values;
    const QString sql = QStringLiteral("SELECT ObjectID, Name FROM ") + table + QStringLiteral(" WHERE Number = ?");
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql, {table}, MivoCommon::EmptyDate(), values, notFound,
                                     many, false, {box->text()})
        == MivoDataBase::OneRow) {
        SetKey(box, values.value(1));
        info->setText(values.value(2));
    }
}

// ---- checks and save -------------------------------------------------------

StockRow frmStockIncomeOutRow::Row() const
{
    StockRow row;
    row.materialType = m_materialType;
    row.id = m_id;
    row.materialId = MaterialID();
    row.parentId = ParentID();
    row.warehouseId = WarehouseID();
    row.lotNumber = m_txtLotNumber->text();
    row.barCode = m_txtBarCode->text();
    row.startDate = KeyOf(m_txtStartDate);
    row.period = m_txtPeriod->text();
    row.periodType = m_periodType;
    row.materialIncomeId = m_partInfo;
    row.toolCalibrationId = m_toolCalibrationId;
    row.unitType = m_unitType;
    row.pricePerUnit = m_price;
    row.productType = ProductType();
    row.productLotId = m_productLotId;
    row.productLotBarcodeId = m_productLotBarcodeId;
    row.barcodeType = m_barcodeType;
    row.lotNumberType = m_lotNumberType;
    return row;
}

QStringList frmStockIncomeOutRow::CheckForm() const
{
    if (m_outgoing) {
        IssueEntry entry;
        entry.quantity = m_txtQuantity->text();
        entry.employeeId = KeyOf(m_txtEmployee);
        entry.orderRowId = KeyOf(m_txtOrderRow);
        return IssueChecks(Row(), entry, m_txtRestQuantity->text());
    }
    if (m_changeType) return ChangeChecks(Row());
    return BlockChecks(Row(), m_txtBlockQuantity->text(), m_txtRestQuantity->text());
}

bool frmStockIncomeOutRow::Confirm()
{
    if (m_action == 4) {
        close();
        return true;
    }
    if (m_action != 2) return false;
    if (!ShowCheckMessages(CheckForm())) return false;
    bool saved = false;
    if (m_outgoing) {
        IssueEntry entry;
        entry.quantity = m_txtQuantity->text();
        entry.direction = MivoCommon::GetComboID(m_cboDirection, -1) == Elsewhere ? Elsewhere : ToProduction;
        entry.employeeId = KeyOf(m_txtEmployee);
        entry.workplaceId = KeyOf(m_txtWorkplace);
        entry.orderRowId = KeyOf(m_txtOrderRow);
        entry.reason = m_txtReason->text();
        saved = SaveIssue(Row(), entry);
    } else if (m_changeType) {
        saved = SaveChange(Row(), m_txtAdditionQuantity->text());
    } else {
        saved = SaveBlock(Row(), Lines());
    }
    if (saved) close();
    return saved;
}

void frmStockIncomeOutRow::closeEvent(QCloseEvent *event)
{
    m_id.clear();
    m_materialIncomeId.clear();
    m_toolCalibrationId.clear();
    m_productionId.clear();
    StackedForm::closeEvent(event);
}

void frmStockIncomeOutRow::resizeEvent(QResizeEvent *event)
{
    StackedForm::resizeEvent(event);
    m_caption->setGeometry(0, 0, width(), m_caption->height());
}

void RegisterStockRowEditor()
{
    RegisterForm(QStringLiteral("frmStockIncomeOutRow"), [] { return new frmStockIncomeOutRow; });
}

} // namespace MivoStock
