/*
 * Lets a person enter, change or view one lot of a delivery and hands the result to the opener
 * through the shared return array. Setting the material type loads the card: labels, cleared
 * boxes, locks by action and default extra information, so the action, keys and flags must be set
 * before the type and the shown values after it. Choosers and the extra-information editor leave a
 * code in m_pending, and SecondryFormReturn uses it to decide which fields take their answer. OK
 * checks the number boxes, then the whole form, fills the array and closes. Cancel closes without
 * checking or filling anything.
 */
#include "incoming/frmPartIncome.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/MaterialType.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "fillers/ListSavers.h"
#include "material_data/ExtraInfoDefaults.h"
#include "material_data/grids/MaterialGrids.h"
#include "ui/FlexGrid.h"
#include "shell/ColumnChecks.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/RowChecks.h"
#include "shell/records/RecordSave.h"
#include "ui/DateBox.h"

#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <limits>
#include <QPushButton>

namespace MivoIncoming {

using namespace MivoForms;

namespace {

// Stands between number and name in the shown parent and warehouse texts. Those texts are for
// display: the id, number and name are kept in fields of their own.
const QString Blanks = QStringLiteral("   ");
// Which opened form still owes an answer, kept in m_pending; 0 means none. SecondryFormReturn
// switches on these codes.
constexpr int PendingEditor = 2, PendingParent = 13, PendingWarehouse = 14;

// Adds no entries itself, it just tags the combo with its list number. Code that selects an entry
// therefore checks count() first.
QComboBox *Combo(QWidget *pane, const char *name, int list)
{
    auto *combo = new QComboBox(pane);
    combo->setObjectName(QString::fromLatin1(name));
    MivoCommon::SetComboTypeTag(combo, list);
    combo->setMinimumWidth(TwipsToPixels(1815));
    return combo;
}

QPushButton *Chooser(QWidget *pane, const char *name)
{
    auto *button = new QPushButton(QStringLiteral("=>"), pane);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The tag is the text key of the label. InitForm replaces it on the parent and date labels once
// the material type is known.
QLabel *FieldLabel(QWidget *pane, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, pane);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("Tag", tag);
    return label;
}

QLineEdit *Box(QWidget *pane, const char *name)
{
    QLineEdit *box = TaggedTextBox(pane, name, QString());
    box->setMinimumWidth(TwipsToPixels(1815));
    return box;
}

// Compares down to the second: 9999-12-31 23:59:59 counts as open end, while midnight at the start
// of that same day does not.
bool IsOpenEnd(const QDateTime &date) { return date >= QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)); }

} // namespace

// Builds the widgets and connections without knowing the material type, which is still 0 here.
// Whatever depends on the type is left to LoadForm and ShowFieldsByType.
frmPartIncome::frmPartIncome(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmPartIncome"));
    resize(TwipsToPixels(7200), TwipsToPixels(8400));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6800, 7600);
    QGridLayout *grid = PaneRows(pane);
    grid->setRowStretch(0, 0);
    grid->setColumnStretch(1, 0);
    grid->addWidget(FieldLabel(pane, "lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), 0, 0);
    m_txtQuantity = Box(pane, "txtQuantity");
    grid->addWidget(m_txtQuantity, 0, 1);
    m_lblBOMQuantity = new QLabel(QStringLiteral("0"), pane);
    m_lblBOMQuantity->setObjectName(QStringLiteral("lblBOMQuantity"));
    grid->addWidget(m_lblBOMQuantity, 0, 2);
    grid->addWidget(FieldLabel(pane, "lblCount", tr("Count"), QStringLiteral("Count")), 1, 0);
    m_txtCount = Box(pane, "txtCount");
    grid->addWidget(m_txtCount, 1, 1);
    grid->addWidget(FieldLabel(pane, "lblBarCode", tr("Barcode"), QStringLiteral("Barcode")), 2, 0);
    m_txtBarCode = Box(pane, "txtBarCode");
    grid->addWidget(m_txtBarCode, 2, 1, 1, 2);
    m_lblProductType = FieldLabel(pane, "lblProductType", tr("Type"), QStringLiteral("Type"));
    grid->addWidget(m_lblProductType, 3, 0);
    m_cboProductType = Combo(pane, "cboProductType", 24);
    grid->addWidget(m_cboProductType, 3, 1);
    m_lblParent = FieldLabel(pane, "lblParent", tr("Product"), QStringLiteral("Product"));
    grid->addWidget(m_lblParent, 4, 0);
    m_txtParent = Box(pane, "txtParent");
    m_txtParent->setReadOnly(true);
    grid->addWidget(m_txtParent, 4, 1, 1, 2);
    m_cmdChooseParent = Chooser(pane, "cmdChooseParent");
    grid->addWidget(m_cmdChooseParent, 4, 3);
    grid->addWidget(FieldLabel(pane, "lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse")), 5, 0);
    m_txtWarehouse = Box(pane, "txtWarehouse");
    m_txtWarehouse->setReadOnly(true);
    grid->addWidget(m_txtWarehouse, 5, 1, 1, 2);
    m_cmdChooseWarehouse = Chooser(pane, "cmdChooseWarehouse");
    grid->addWidget(m_cmdChooseWarehouse, 5, 3);
    m_chkIsolator = new QCheckBox(tr("Isolator"), pane);
    m_chkIsolator->setObjectName(QStringLiteral("chkIsolator"));
    m_chkIsolator->setProperty("Tag", QStringLiteral("Isolator"));
    grid->addWidget(m_chkIsolator, 6, 1, 1, 2);
    m_lblStartDate = FieldLabel(pane, "lblStartDate", tr("Expiry date"), QStringLiteral("ExpiryDate"));
    grid->addWidget(m_lblStartDate, 7, 0);
    m_dtpStartDate = new Platform::DateBox(pane);
    m_dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    m_dtpStartDate->setCalendarPopup(true);
    grid->addWidget(m_dtpStartDate, 7, 1);
    m_lblPeriod = FieldLabel(pane, "lblPeriod", tr("Period"), QStringLiteral("Period"));
    grid->addWidget(m_lblPeriod, 8, 0);
    // The period and its unit: one of the two unit lists shows, by material type.
    auto *period = new QHBoxLayout;
    // Both unit lists share this row and are created visible. ShowFieldsByType hides both and then
    // shows at most one, and FillReturn relies on that to know which unit counts.
    m_txtPeriod = TaggedTextBox(pane, "txtPeriod", QString());
    m_txtPeriod->setMinimumWidth(TwipsToPixels(1000));
    period->addWidget(m_txtPeriod);
    m_cboPeriodUnit = Combo(pane, "cboPeriodUnit", 9);
    period->addWidget(m_cboPeriodUnit);
    m_cboTimeUnit = Combo(pane, "cboTimeUnit", 13);
    period->addWidget(m_cboTimeUnit);
    grid->addLayout(period, 8, 1, 1, 2);
    auto *frame = FieldLabel(pane, "fraIncomeInfo", tr("Extra information"), QStringLiteral("ExtraInformation"));
    grid->addWidget(frame, 9, 0, 1, 4);
    m_flexExtraInfo = new Platform::FlexGrid(pane);
    m_flexExtraInfo->setObjectName(QStringLiteral("flexExtraInfo"));
    m_flexExtraInfo->SetCols(InfoColumns);
    m_flexExtraInfo->SetRows(1);
    m_flexExtraInfo->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    grid->addWidget(m_flexExtraInfo, 10, 0, 1, 3);
    // The grid's row takes the spare height, so the rows above keep their size when the card is
    // enlarged.
    grid->setRowStretch(10, 1);
    m_cmdChange = TaggedButton(pane, "cmdChange", tr("Change"), QStringLiteral("Change"));
    grid->addWidget(m_cmdChange, 10, 3, Qt::AlignTop);
    grid->setColumnStretch(2, 1);

    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { OnOK(); });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] {
        // Cancel checks nothing: the focus leaving a box as the card closes
        // must not ask for a value the user is throwing away.
        const QPointer<frmPartIncome> self(this);
        // Must be raised before close(), because closing moves the focus and the checks of the two
        // number boxes read this flag at that moment.
        m_leaving = true;
        close();
        // Closing may delete the form, hence the guard before touching a member. If the form
        // survives, the flag has to drop again or the boxes would stay unchecked from then on.
        if (self) m_leaving = false;
    });
    // Fires for changes made by code as well as by the user, so SetProductType and ClearForm can
    // also empty the parent through it.
    connect(m_cboProductType, &QComboBox::currentIndexChanged, this, [this] { ProductTypeChanged(); });
    connect(m_cmdChooseParent, &QPushButton::clicked, this, [this] {
        // Drops what an earlier form left in the shared array, so that a chooser closed without a
        // pick cannot have an old answer taken for the parent.
        MivoForms::EmptyReturnArray();
        if (OpenParentChooser(m_materialType, this, ProductType(), true, true)) m_pending = PendingParent;
    });
    connect(m_cmdChooseWarehouse, &QPushButton::clicked, this, [this] {
        // The pending code is set just when the chooser reports a result other than 0; otherwise
        // no answer is awaited.
        if (OpenCommonChooser(this, 14, true, true, 0, QString(), QStringLiteral("0")) != 0)
            m_pending = PendingWarehouse;
    });
    // The button opens the row for change and is disabled on a locked card. The double click below
    // opens it for viewing and keeps working when the card is locked.
    connect(m_cmdChange, &QPushButton::clicked, this, [this] { OpenExtraInfoEditor(2); });
    connect(m_flexExtraInfo, &Platform::FlexGrid::DblClick, this, [this] { OpenExtraInfoEditor(4); });
    // The count is a whole number above 0, the quantity a number: leaving
    // the box or OK refuses anything else. A box left empty (on the way to a
    // chooser) is refused at OK. Cancel checks nothing.
    KeepNumberBox(m_txtCount, NumberBox::Whole, [this] { return m_leaving ? RowMessages() : CountRefusal(true); });
    KeepNumberBox(m_txtQuantity, NumberBox::Decimal,
                  [this] { return m_leaving ? RowMessages() : QuantityRefusal(true); });
}

// Returns an empty list when the text is acceptable. With emptyPasses, blank text, spaces
// included, is let through so the user can leave the box; OnOK passes false and so refuses it. "3"
// passes, "0" and "2.5" are refused.
RowMessages frmPartIncome::CountRefusal(bool emptyPasses) const
{
    const QString text = m_txtCount->text();
    if (emptyPasses && text.trimmed().isEmpty()) return {};
    static const MivoCommon::ValueCondition count = MivoCommon::ValueCondition::WholeAbove(0, QString());
    return ConditionRefusal(count, text, QStringLiteral("txtCount"));
}

// Works as CountRefusal does, with a condition that accepts fractions too. The key is changed
// afterwards so that the box and CheckForm report the same message for the same mistake.
RowMessages frmPartIncome::QuantityRefusal(bool emptyPasses) const
{
    const QString text = m_txtQuantity->text();
    if (emptyPasses && text.trimmed().isEmpty()) return {};
    static const MivoCommon::ValueCondition quantity = MivoCommon::ValueCondition::AnyAmount(QString());
    RowMessages refused = ConditionRefusal(quantity, text, QStringLiteral("txtQuantity"));
    // A text that is no number is told as the quantity's, as at OK.
    for (RowMessage &m : refused)
        if (m.key == QLatin1String("EnterDigit")) m.key = QStringLiteral("EnterDigitQuantity");
    return refused;
}

// The type is stored first because loading reads it for labels, defaults and locks. The fields are
// chosen after loading, and again on every later call.
void frmPartIncome::SetMaterialType(qint32 type)
{
    m_materialType = type;
    EnsureLoaded();
    ShowFieldsByType();
}

// The order counts: InitForm puts the type's text keys in the tags before SetFormLanguage
// translates, and InitAction then clears and locks the card. Values shown before this point are
// lost, as ClearForm empties or resets their boxes.
void frmPartIncome::LoadForm()
{
    m_pending = 0;
    m_flexExtraInfo->SetRows(1);
    m_flexExtraInfo->SetColWidth(0, 2200);
    // Columns 1 to 7 are hidden by zero width but still carry data, which FillReturn hands back
    // along with the two visible columns.
    for (int c = 1; c <= 7; ++c) m_flexExtraInfo->SetColWidth(c, 0);
    m_flexExtraInfo->SetColWidth(8, 2200);
    // Loading resets the length, so an opener has to set BarcodeLength after MaterialType for it
    // to take effect.
    m_barcodeLength = 0;
    InitForm();
    SetFormLanguage();
    InitAction();
    m_txtCount->setText(QStringLiteral("1"));
    // Comes last and needs the material id, type and great number already set, since the default
    // values are looked up with them.
    MivoDataBase::LoadExtraInfoFlex(*m_flexExtraInfo, m_materialId, m_materialType, m_greatNumber);
}

// Sets what depends on the material type: the parent label's key, and whether the date is a start
// date (calibrated types) or an expiry date. A type without a parent key keeps the key given in
// the constructor.
void frmPartIncome::InitForm()
{
    m_caption->setCaption(QStringLiteral("WareIncomePartInfo"));
    const QString parentKey = MivoCommon::MaterialTypeOf(m_materialType).parentKey;
    if (!parentKey.isEmpty()) m_lblParent->setProperty("Tag", parentKey);
    const bool tool = MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated();
    const QString dateKey = tool ? QStringLiteral("StartDate") : QStringLiteral("ExpiryDate");
    m_lblStartDate->setProperty("Tag", dateKey);
    m_dtpStartDate->setProperty("Tag", dateKey);
    // A calibrated type starts with the day before the server's date, so on the 10th it shows the
    // 9th. Other types start with today's date on this computer.
    m_dtpStartDate->setDate(tool ? MivoDataBase::GetServerDate(true).date().addDays(-1) : QDate::currentDate());
    m_flexExtraInfo->SetTag(QStringLiteral("List 0###0 ExtraInfo 0###8 ValueText"));
}

// Puts both unit lists back to their first entry, so a unit chosen earlier is lost and SetUnitType
// has to follow this call. The result is that of the translation alone.
bool frmPartIncome::SetFormLanguage()
{
    const bool ok = TranslateChildForm(this, m_caption, false);
    for (QComboBox *combo : {m_cboPeriodUnit, m_cboTimeUnit})
        if (combo->count() > 0) combo->setCurrentIndex(0);
    return ok;
}

// Hides all type-dependent fields first, so a change of type leaves nothing of the former one on
// the card.
void frmPartIncome::ShowFieldsByType()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_lblPeriod, m_txtPeriod, m_cboPeriodUnit, m_cboTimeUnit,
                                                       m_lblProductType, m_cboProductType})
        w->hide();
    // The product type wins over the period: a type with both shows just the product type.
    // FillReturn then finds both unit lists hidden and hands back unit "0".
    if (MivoCommon::MaterialTypeOf(m_materialType).productTyped) {
        m_lblProductType->show();
        m_cboProductType->show();
    } else if (MivoCommon::MaterialTypeOf(m_materialType).HasPeriod()) {
        m_lblPeriod->show();
        m_txtPeriod->show();
        (MivoCommon::MaterialTypeOf(m_materialType).HasServiceTime() ? m_cboTimeUnit : m_cboPeriodUnit)->show();
    }
}

// Actions 1 and 2 leave the card editable. Action 3 locks it but keeps OK, which hands the lot
// back unchecked; action 4 locks it and hides OK. Another action clears the card and leaves locks
// and OK as they were.
void frmPartIncome::InitAction()
{
    ClearForm();
    switch (m_action) {
    case 1:
    case 2: LockForm(false); break;
    case 3: LockForm(true); break;
    case 4: LockForm(true); break;
    default: return;
    }
    m_caption->setOKvisible(m_action != 4);
}

// A type kept in single pieces gets quantity 1, which LockForm then makes read-only; other types
// start with an empty quantity that OK refuses until it is filled.
void frmPartIncome::ClearForm()
{
    const bool single = MivoCommon::MaterialTypeOf(m_materialType).singlePieces;
    m_txtQuantity->setText(single ? QStringLiteral("1") : QString());
    m_txtCount->setText(QStringLiteral("1"));
    m_txtBarCode->clear();
    m_txtParent->clear();
    m_parentId.clear();
    m_txtPeriod->setText(QStringLiteral("0"));
    for (QComboBox *combo : {m_cboPeriodUnit, m_cboTimeUnit, m_cboProductType})
        if (combo->count() > 0) combo->setCurrentIndex(0);
}

// Unlocking does not free everything: the quantity of single pieces stays fixed, the isolator
// needs a lot that is not blocked, and date, period and units need m_setPeriod. These flags are
// read here, so setting them later does not change the locks.
void frmPartIncome::LockForm(bool locked)
{
    const bool single = MivoCommon::MaterialTypeOf(m_materialType).singlePieces;
    m_txtBarCode->setReadOnly(locked);
    m_txtCount->setReadOnly(locked);
    m_txtQuantity->setReadOnly(single || locked);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_cmdChooseParent, m_cmdChooseWarehouse, m_cmdChange, m_cboProductType})
        w->setEnabled(!locked);
    m_chkIsolator->setEnabled(m_blockType == 0 && !locked);
    m_txtPeriod->setReadOnly(!m_setPeriod || locked);
    // The enabled state of the date is more than looks: FillReturn hands back NoExpiryDate() in
    // place of the shown date when the box is disabled.
    for (QWidget *w : std::initializer_list<QWidget *>{m_dtpStartDate, m_cboPeriodUnit, m_cboTimeUnit})
        w->setEnabled(m_setPeriod && !locked);
}

// The parent was chosen from a list opened for the former product type, so it cannot stand for the
// new one.
void frmPartIncome::ProductTypeChanged()
{
    m_txtParent->clear();
    m_parentId.clear();
}

QString frmPartIncome::WarehouseFullName() const { return m_txtWarehouse->text(); }
// Changes the shown text alone. FillReturn takes the warehouse from its id, number and name
// fields, which have their own setters.
void frmPartIncome::SetWarehouseFullName(const QString &text) { m_txtWarehouse->setText(text); }
QString frmPartIncome::Period() const { return m_txtPeriod->text(); }
void frmPartIncome::SetPeriod(const QString &text) { m_txtPeriod->setText(text); }

// Picks the list by material type, not by what is shown. For a type without a period it still
// reads the period list, whereas FillReturn answers "0".
qint32 frmPartIncome::UnitType() const
{
    return MivoCommon::GetComboID(
        MivoCommon::MaterialTypeOf(m_materialType).HasServiceTime() ? m_cboTimeUnit : m_cboPeriodUnit, -1);
}

// The material type has to be set first, as it decides which of the two lists receives the code.
void frmPartIncome::SetUnitType(qint32 code)
{
    MivoCommon::SelectComboByID(MivoCommon::MaterialTypeOf(m_materialType).HasServiceTime() ? m_cboTimeUnit
                                                                                            : m_cboPeriodUnit,
                                code, false, QString());
}

qint32 frmPartIncome::ProductType() const { return MivoCommon::GetComboID(m_cboProductType, -1); }

// An unchanged code returns early and so keeps the parent. A new one fires ProductTypeChanged,
// which empties the parent, so set the product type before the parent.
void frmPartIncome::SetProductType(qint32 code)
{
    if (code == ProductType()) return;
    MivoCommon::SelectComboByID(m_cboProductType, code, false, QString());
}

// The box keeps no time of day: a lot set to 14:30 on some day reads back as 00:00 of that day.
QDateTime frmPartIncome::StartDate() const { return QDateTime(m_dtpStartDate->date(), QTime(0, 0)); }

void frmPartIncome::SetStartDate(const QDateTime &date)
{
    m_dtpStartDate->setDate(IsOpenEnd(date) ? MivoDataBase::GetServerDate(false).date() : date.date());
}

qint32 frmPartIncome::IsolatorType() const { return m_chkIsolator->isChecked() ? 1 : 0; }
void frmPartIncome::SetIsolatorType(qint32 isolator) { m_chkIsolator->setChecked(isolator != 0); }
QString frmPartIncome::Quantity() const { return m_txtQuantity->text(); }

// Also resets the BOM quantity, so an opener that sets both has to set the quantity first.
void frmPartIncome::SetQuantity(const QString &text)
{
    m_txtQuantity->setText(text);
    SetBOMQuantity(QStringLiteral("0"));
}

QString frmPartIncome::ParentFullName() const { return m_txtParent->text(); }
void frmPartIncome::SetParentFullName(const QString &text) { m_txtParent->setText(text); }
QString frmPartIncome::BOMQuantity() const { return m_lblBOMQuantity->text(); }
void frmPartIncome::SetBOMQuantity(const QString &text) { m_lblBOMQuantity->setText(text); }
QString frmPartIncome::Barcode() const { return m_txtBarCode->text(); }
void frmPartIncome::SetBarcode(const QString &text) { m_txtBarCode->setText(text); }

// Cuts the grid down to its heading row, which drops the default values read while loading, then
// appends one row per value. It must therefore follow MaterialType.
bool frmPartIncome::ShowIncomePartInfo(const QList<ExtraInfoValue> &values)
{
    m_flexExtraInfo->SetRows(1);
    for (const ExtraInfoValue &value : values) {
        const int row = m_flexExtraInfo->Rows();
        m_flexExtraInfo->SetRows(row + 1);
        for (int c = 0; c < InfoColumns; ++c) m_flexExtraInfo->SetTextMatrix(row, c, value.value(c));
    }
    return true;
}

// When the editor does not open, the result is still true if the grid has no value rows, since
// there was nothing to open. Viewing clears the pending code, so closing a viewer writes nothing
// into the grid.
bool frmPartIncome::OpenExtraInfoEditor(int action)
{
    if (!OpenExtraInfoValue(this, *m_flexExtraInfo, action, m_greatNumber)) return m_flexExtraInfo->Rows() < 2;
    m_pending = action == 2 ? PendingEditor : 0;
    return true;
}

// Takes the answer of the form opened last. The code is cleared before anything else, so one
// answer is used once and a further return finds nothing pending.
bool frmPartIncome::SecondryFormReturn()
{
    const int pending = m_pending;
    m_pending = 0;
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // No column or no row means nothing was chosen; the fields keep their former values.
    if (answer.UBound(1) < 1 || answer.UBound(2) < 1) return true;
    switch (pending) {
    case PendingParent: {
        // The array is read as (column, row). A department's name is in column 3, another parent's
        // in column 4: a department answering "12" and "Assembly" is shown as "12   Assembly". A
        // shorter answer gives an empty name rather than a read past its end.
        const int n = MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4;
        m_txtParent->setText(answer(2, 1) + Blanks + (n <= answer.UBound(1) ? answer(n, 1) : QString()));
        m_parentId = answer(1, 1);
        m_parentName = n <= answer.UBound(1) ? answer(n, 1) : QString();
        m_parentNumber = answer(2, 1);
        // The figure does not carry over to a newly chosen parent.
        SetBOMQuantity(QStringLiteral("0"));
        break;
    }
    case PendingWarehouse: {
        const QString name = answer.UBound(1) >= 4 ? answer(4, 1) : QString();
        m_txtWarehouse->setText(answer(2, 1) + Blanks + name);
        m_warehouseId = answer(1, 1);
        m_warehouseName = name;
        m_warehouseNumber = answer(2, 1);
        break;
    }
    case PendingEditor: TakeExtraInfoValue(*m_flexExtraInfo); break;
    default: break;
    }
    return true;
}

// Gathers every objection instead of stopping at the first, so the user sees them together. An
// empty barcode passes; a filled one must fit the material's length.
QStringList frmPartIncome::CheckForm() const
{
    QStringList keys;
    // The booking into the store lists a lot only with its parent.
    if (!HasLotParent(m_parentId)) keys << LotParentMissingKey(m_materialType);
    // The quantity read once, as the person's locale writes it.
    Currency quantity;
    const QString refused =
        MivoCommon::QuantityRefusal(m_txtQuantity->text(), QStringLiteral("EnterDigitQuantity"), quantity);
    if (!refused.isEmpty()) keys << refused;
    // The count is its box's: kept on the form, checked before these.
    if (!m_txtBarCode->text().isEmpty() && !MivoCommon::IsBarcodeLengthValid(m_txtBarCode->text(), m_barcodeLength))
        keys << QStringLiteral("BarcodeLengthRequired");
    if (m_setPeriod) {
        Currency period;
        // raw() holds the amount in units of 1/Scale, so a remainder means a fraction. With a
        // scale of 10000, 2.5 is 25000 and leaves 5000, which is refused; 3 leaves 0. Zero passes,
        // a negative period does not.
        if (!MivoCommon::NumericCurrency(m_txtPeriod->text(), period) || period < Currency()
            || period.raw() % Currency::Scale != 0)
            keys << QStringLiteral("LotPeriodNotWhole");
    }
    // Row 0 is the heading and is not counted.
    if (m_flexExtraInfo->Rows() - 1 > MaxLotExtraInfo) keys << QStringLiteral("TooManyLotExtraInfo");
    return keys;
}

// Actions 1 and 2 are checked in two stages, and the form's objections appear once both number
// boxes are in order. Action 3 skips the checks, and for other actions OK does nothing.
void frmPartIncome::OnOK()
{
    if (m_action == 1 || m_action == 2) {
        // The boxes left empty, then what the form refuses.
        if (!ShowRowMessages(this, CountRefusal(false) + QuantityRefusal(false))) return;
        const QStringList keys = CheckForm();
        if (!keys.isEmpty()) {
            RowMessages refused;
            // The barcode message alone carries a parameter, the required length, and names its
            // box; the others concern the form as a whole.
            for (const QString &key : keys)
                refused.append(
                    {key,
                     key == QLatin1String("BarcodeLengthRequired") ? QStringList{QString::number(m_barcodeLength)}
                                                                   : QStringList(),
                     key == QLatin1String("BarcodeLengthRequired") ? m_txtBarCode->objectName() : QString()});
            ShowRowMessages(this, refused);
            return;
        }
    } else if (m_action != 3) {
        return;
    }
    // The array has to be complete before the form closes, because the opener reads the lot from
    // it afterwards.
    FillReturn();
    close();
}

// Writes one row: 15 fixed columns for the lot, then the extra information repeated for each copy.
// The order of the columns is the agreement with the opener, so moving one means changing its
// readers too.
void frmPartIncome::FillReturn()
{
    const int values = m_flexExtraInfo->Rows() - 1;
    // The typed count, quantity and period read once, as the person's locale
    // writes them (their boxes refused any other text), and handed on as
    // values in the canonical form.
    bool counted = false;
    const double count = MivoCommon::NumericValue(m_txtCount->text(), &counted);
    // A count that cannot be read, is below 1 or exceeds the qint32 range becomes one copy. The
    // upper bound also keeps the cast to int within range.
    const int copies = counted && count >= 1 && count <= std::numeric_limits<qint32>::max()
                           ? static_cast<int>(MivoCommon::RoundHalfEven(count))
                           : 1;
    // Text that is not a number is handed on as typed.
    const auto canonical = [](const QLineEdit *box) {
        Currency value;
        return MivoCommon::NumericCurrency(box->text(), value) ? value.toString() : box->text();
    };
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // Two values and three copies with nine columns each need 15 + 2 * 9 * 3 = 69 columns. The
    // loops at the end fill exactly 16 to 69.
    answer.ReDim(15 + values * InfoColumns * copies, 1);
    answer(1, 1) = m_parentId;
    answer(2, 1) = m_parentNumber;
    answer(3, 1) = QString::number(m_greatNumber);
    answer(4, 1) = QString::number(ProductType());
    answer(5, 1) = m_warehouseId;
    answer(6, 1) = m_chkIsolator->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    answer(7, 1) =
        m_dtpStartDate->isEnabled() ? m_dtpStartDate->date().toString(QStringLiteral("yyyy-MM-dd")) : NoExpiryDate();
    answer(8, 1) = canonical(m_txtPeriod);
    // Asks isHidden() and not isVisible(), because a widget inside a window that is not on screen
    // is never visible, even if ShowFieldsByType chose it.
    answer(9, 1) = !m_cboTimeUnit->isHidden()     ? QString::number(MivoCommon::GetComboID(m_cboTimeUnit, -1))
                   : !m_cboPeriodUnit->isHidden() ? QString::number(MivoCommon::GetComboID(m_cboPeriodUnit, -1))
                                                  : QStringLiteral("0");
    answer(10, 1) = m_parentName;
    answer(11, 1) = m_warehouseNumber;
    answer(12, 1) = m_warehouseName;
    answer(13, 1) = canonical(m_txtQuantity);
    answer(14, 1) = m_txtBarCode->text();
    answer(15, 1) = QString::number(copies);
    int column = 16;
    // Runs copy by copy, then value by value. With two values, the first copy fills columns 16 to
    // 33 and the second starts at 34. Copies differ in the InfoLotKey column alone, which numbers
    // them upward from the great number: 40 with three copies gives 40, 41 and 42.
    for (int j = 1; j <= copies; ++j)
        for (int r = 1; r <= values; ++r)
            for (int c = 0; c < InfoColumns; ++c)
                answer(column++, 1) =
                    c == InfoLotKey ? QString::number(m_greatNumber + j - 1) : m_flexExtraInfo->TextMatrix(r, c);
}

// Has to run before the form is opened by name. The factory builds a new form without a parent at
// each call.
void RegisterPartIncomeForm()
{
    RegisterForm(QStringLiteral("frmPartIncome"), [] { return new frmPartIncome; });
}

} // namespace MivoIncoming
