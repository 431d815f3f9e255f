/*
 * Edits one stock line in a dialog that works in two modes: a manual line with a count and a free
 * choice of material, and a line that shows its type, total and rest instead. Materials, products,
 * warehouses and lots come from choosers that answer through a shared return array; a button notes
 * which chooser it opened, and the return handler reads the array accordingly. The material type
 * decides which fields show, and the material's own period flag decides whether period and date
 * can be edited. Visibility, read-only and enabled states are also read back when values are
 * handed on, so they must be set first.
 */
#include "stock/StockLineDialog.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "core/Numbers.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ValueChecks.h"
#include "core/Values.h"
#include "common/ReturnArray.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/records/RecordSave.h"
#include "stock/service/StockBooking.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

namespace MivoStock {

using namespace MivoForms;

namespace {
// The chooser whose answer is awaited, kept in m_pending. SecondryFormReturn uses it to know what
// the columns of the shared array mean; 0 stands for none, and an answer is then ignored.
enum { PendingWarehouse = 14, PendingMaterial = 30, PendingParent = 36, PendingLot = 44 };

// Boxes and lists at least as wide as the width given in twips.
QLineEdit *Box(QWidget *pane, const char *name, int widthTwips)
{
    QLineEdit *box = TaggedTextBox(pane, name, QString());
    box->setMinimumWidth(TwipsToPixels(widthTwips));
    return box;
}

// Filled by code from a chooser or a stored value, never typed. Read-only rather than disabled, so
// the text can still be selected and copied.
QLineEdit *ReadOnlyBox(QWidget *pane, const char *name, int widthTwips)
{
    QLineEdit *box = Box(pane, name, widthTwips);
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("background: palette(window);"));
    return box;
}

QComboBox *Combo(QWidget *pane, const char *name, int widthTwips)
{
    auto *combo = new QComboBox(pane);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMinimumWidth(TwipsToPixels(widthTwips));
    return combo;
}
} // namespace

namespace {

const MivoCommon::ValueCondition &PeriodCondition()
{
    // Built once and shared by each check of the period. "12" and "0" pass, "-1" and "1.5" are
    // refused, and an empty text passes because HandedPeriod turns it into "0".
    static const MivoCommon::ValueCondition period =
        MivoCommon::ValueCondition::WholeAtLeast(0, QStringLiteral("LotPeriodNotWhole")).EmptyPasses();
    return period;
}

} // namespace

// No value means that the text could not be read as a number. Callers that accept an empty box
// test for it before they call.
std::optional<Currency> StockLineDialog::Typed(const QLineEdit *box)
{
    Currency value;
    if (!MivoCommon::NumericCurrency(box->text().trimmed(), value)) return std::nullopt;
    return value;
}

QString StockLineDialog::PeriodRefusal() const
{
    // A period that is locked or hidden was not typed by the user, so it is not checked; the empty
    // key means nothing to refuse.
    if (m_txtPeriod->isReadOnly() || m_txtPeriod->isHidden()) return QString();
    return PeriodCondition().Refusal(m_txtPeriod->text().trimmed()).key;
}

QString StockLineDialog::HandedPeriod() const
{
    // A period the user could not edit goes on exactly as it stands, without being parsed or
    // rounded.
    if (m_txtPeriod->isReadOnly() || m_txtPeriod->isHidden()) return m_txtPeriod->text();
    const std::optional<Currency> period = Typed(m_txtPeriod);
    // Half values round to the even neighbour: 2.5 would give "2" and 3.5 would give "4".
    // PeriodRefusal reports such fractions, so a period that passed it is already whole.
    // Unreadable text gives "0".
    return period ? QString::number(MivoCommon::RoundHalfEven(period->toDouble())) : QStringLiteral("0");
}

int CellNumberOr(const QString &text, int fallback) { return MivoCommon::ProgramWholeNumber(text, fallback); }

// Builds every field for both modes and hides what the mode does not use. What depends on the
// material type is left to ShowTypeFields and LockForm, as the type is not looked at here.
StockLineDialog::StockLineDialog(const char *name, bool manual, QWidget *parent)
    : RowEditorOf(name, QString(), QStringLiteral("Material"), 9000, 7200, parent), m_manual(manual)
{
    QWidget *pane = Body();
    // One row a field: caption, box, chooser. The wide boxes grow with the
    // window; the narrow ones keep their width.
    const int width = 4800, narrow = 2055;
    auto row = [this](QLabel *label, QWidget *field, QWidget *chooser, bool wide) {
        AddRow(label, {field, chooser});
        // Without the alignment the layout would stretch a narrow field over the whole column.
        if (!wide) Rows()->setAlignment(field, Qt::AlignLeft);
    };

    m_lblType = RowLabel("lblType", tr("Material Type"), QStringLiteral("ArticleTypeText"));
    m_cboType = Combo(pane, "cboType", 3015);
    row(m_lblType, m_cboType, nullptr, false);
    m_txtMaterial = ReadOnlyBox(pane, "txtMaterial", width);
    m_cmdChooseMaterial = TaggedButton(pane, "cmdChooseMaterial", QStringLiteral("=>"), QString());
    row(RowLabel("lblMaterial", tr("Material"), QStringLiteral("Material")), m_txtMaterial, m_cmdChooseMaterial, true);
    m_lblProductType = RowLabel("lblProductType", tr("Product Type"), QStringLiteral("ProductTypeText"));
    m_cboProductType = Combo(pane, "cboProductType", 3015);
    row(m_lblProductType, m_cboProductType, nullptr, false);
    m_txtParent = ReadOnlyBox(pane, "txtParent", width);
    m_cmdChooseParent = TaggedButton(pane, "cmdChooseParent", QStringLiteral("=>"), QString());
    row(RowLabel("lblParent", tr("Product"), QStringLiteral("Product")), m_txtParent, m_cmdChooseParent, true);
    m_txtWarehouse = ReadOnlyBox(pane, "txtWarehouse", width);
    m_cmdChooseWarehouse = TaggedButton(pane, "cmdChooseWarehouse", QStringLiteral("=>"), QString());
    row(RowLabel("lblWarehouse", tr("Warehouse"), QStringLiteral("Warehouse")), m_txtWarehouse, m_cmdChooseWarehouse,
        true);
    m_lblTotal = RowLabel("lblTotalQuantity", tr("Total Quantity"), QStringLiteral("TotalQuantity"));
    m_txtTotalQuantity = ReadOnlyBox(pane, "txtTotalQuantity", narrow);
    row(m_lblTotal, m_txtTotalQuantity, nullptr, false);
    m_lblRest = RowLabel("lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity"));
    m_txtRestQuantity = ReadOnlyBox(pane, "txtRestQuantity", narrow);
    row(m_lblRest, m_txtRestQuantity, nullptr, false);
    m_txtQuantity = Box(pane, "txtQuantity", narrow);
    row(RowLabel("lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), m_txtQuantity, nullptr, false);
    m_lblCount = RowLabel("lblCount", tr("Count"), QStringLiteral("Count"));
    m_txtCount = Box(pane, "txtCount", narrow);
    row(m_lblCount, m_txtCount, nullptr, false);
    m_txtBarCode = Box(pane, "txtBarCode", width);
    row(RowLabel("lblBarCode", tr("Barcode"), QStringLiteral("Barcode")), m_txtBarCode, nullptr, true);
    m_txtLotNumber = Box(pane, "txtLotNumber", width);
    m_cmdLotNumber = TaggedButton(pane, "cmdLotNumber", tr("Lot Number"), QStringLiteral("LotNumber"));
    row(RowLabel("lblLotNumber", tr("Lot Number"), QStringLiteral("LotNumber")), m_txtLotNumber, m_cmdLotNumber, true);
    // The period and its unit: one of the two unit lists shows, by material type.
    m_lblPeriod = RowLabel("lblPeriod", tr("Period"), QStringLiteral("Period"));
    m_txtPeriod = Box(pane, "txtPeriod", 1215);
    m_cboPeriodUnit = Combo(pane, "cboPeriodUnit", 1815);
    m_cboTimeUnit = Combo(pane, "cboTimeUnit", 1815);
    m_periodLine = Line({m_txtPeriod, m_cboPeriodUnit, m_cboTimeUnit});
    AddRow(m_lblPeriod, {m_periodLine});
    m_lblStartDate = RowLabel("lblStartDate", tr("Start Date"), QStringLiteral("ExpiryDate"));
    m_dtpStartDate = new Platform::DateBox(pane);
    m_dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    m_dtpStartDate->setCalendarPopup(true);
    m_dtpStartDate->setMinimumWidth(TwipsToPixels(narrow));
    row(m_lblStartDate, m_dtpStartDate, nullptr, false);
    // The two modes swap fields: type, total and rest quantity show for a line that is not manual,
    // the count for a manual one.
    for (QWidget *w : {static_cast<QWidget *>(m_lblType), static_cast<QWidget *>(m_cboType),
                       static_cast<QWidget *>(m_lblTotal), static_cast<QWidget *>(m_txtTotalQuantity),
                       static_cast<QWidget *>(m_lblRest), static_cast<QWidget *>(m_txtRestQuantity)})
        w->setVisible(!m_manual);
    m_lblCount->setVisible(m_manual);
    m_txtCount->setVisible(m_manual);

    // The activated signal comes from the user's choice only, not from setCurrentIndex, so filling
    // the form does not drop the parent. A new product type does drop it, since the parent was
    // chosen under the old one.
    connect(m_cboProductType, qOverload<int>(&QComboBox::activated), this, [this](int) {
        m_parentId.clear();
        m_txtParent->clear();
        m_lineProductType = MivoCommon::GetComboID(m_cboProductType, -1);
    });
    connect(m_cmdChooseParent, &QPushButton::clicked, this, [this] {
        // Noted only when the chooser really opened; otherwise a later return would be read as a
        // parent.
        if (OpenParentChooser(m_materialType, this, MivoCommon::GetComboID(m_cboProductType, -1), true, true))
            m_pending = PendingParent;
    });
    connect(m_cmdChooseWarehouse, &QPushButton::clicked, this, [this] {
        // The array is shared by the choosers. Emptied first, it cannot pass off an earlier row as
        // the answer when this chooser is left without a choice.
        MivoCommon::ClearReturnArray();
        m_pending = OpenCommonChooser(this, 14, true, true, 0, QString(), QStringLiteral("0"));
    });
    connect(m_cmdChooseMaterial, &QPushButton::clicked, this, [this] {
        MivoCommon::ClearReturnArray();
        // A manual line keeps its entries while the chooser is open and is cleared in
        // SecondryFormReturn, once a material was really chosen.
        if (!m_manual) ClearForm(false);
        if (OpenMaterialChooser(this, m_materialType, true) != 0) m_pending = PendingMaterial;
    });
    connect(m_cmdLotNumber, &QPushButton::clicked, this, [this] {
        // The picker is given the material's ID, so without a material there is nothing it could
        // list lots for.
        if (m_materialId.isEmpty()) {
            MivoCommon::ShowMessage(QStringLiteral("ChooseMaterial"), Platform::vbExclamation);
            return;
        }
        MivoCommon::ClearReturnArray();
        QWidget *picker = NewForm(QStringLiteral("frmProductLotEnd"));
        if (!picker) {
            MivoCommon::ShowMessage(QStringLiteral("FormNotAvailable"), Platform::vbExclamation);
            return;
        }
        // The picker is created by its registered name and its class is not known here, so its
        // input is handed over as dynamic properties, before it is shown.
        picker->setProperty("Action", m_action);
        picker->setProperty("ChangeProductType", false);
        picker->setProperty("ID", m_materialId);
        picker->setProperty("MaterialType", m_materialType);
        picker->setProperty("ProductName", m_txtMaterial->text());
        if (ShowMivoForm(picker, this, false)) m_pending = PendingLot;
    });
    // The typed numbers are refused when left as at OK: what the typed
    // reader of the person's locale cannot read, and a period that is no
    // whole number of 0 or more.
    const auto typedNumber = [this](QLineEdit *box, const QString &key) {
        // The key is captured by value because the check runs long after this constructor has
        // ended. An empty box may be left; only text that is no number is refused here.
        KeepNumberBox(box, MivoForms::NumberBox::Decimal, [box, key]() -> MivoForms::RowMessages {
            if (box->text().trimmed().isEmpty() || Typed(box)) return {};
            return {{key, {}, box->objectName()}};
        });
    };
    typedNumber(m_txtQuantity, QStringLiteral("EnterDigitQuantity"));
    typedNumber(m_txtCount, QStringLiteral("EnterDigitCount"));
    KeepNumberBox(m_txtPeriod, MivoForms::NumberBox::Whole, [this]() -> MivoForms::RowMessages {
        const QString key = PeriodRefusal();
        if (key.isEmpty()) return {};
        return {{key, {}, m_txtPeriod->objectName()}};
    });
}

void StockLineDialog::LoadForm()
{
    // Forgets a chooser from an earlier use of the dialog, so that an old answer in the shared
    // array is not taken for this line.
    m_pending = 0;
    MivoCommon::SetComboTypeTag(m_cboPeriodUnit, 9);
    MivoCommon::SetComboTypeTag(m_cboTimeUnit, 13);
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    MivoCommon::SetComboTypeTag(m_cboType, 34);
    RowEditorOf::LoadForm();
}

void StockLineDialog::SetUpRow()
{
    // The list may be empty, and then there is no first entry to select. The selection is made
    // before InitAction runs, so a type set there is not overwritten.
    if (m_cboType->count() > 0) m_cboType->setCurrentIndex(0);
    InitAction();
}

bool StockLineDialog::SetFormLanguage()
{
    const bool ok = RowEditorOf::SetFormLanguage();
    // Goes back to the first type after the base class has done its part; a caller that wants
    // another type must select it after this call.
    if (m_cboType->count() > 0) m_cboType->setCurrentIndex(0);
    return ok;
}

QString StockLineDialog::MaterialTable() const { return MivoCommon::MaterialTypeOf(m_materialType).materialTable; }

void StockLineDialog::ReadMaterialFlags(bool lengths)
{
    const QString table = MaterialTable();
    // The starting value holds when there is no table or no material, and LockForm then keeps the
    // period closed. With lengths false only the flag is read and the barcode lengths stay as they
    // were.
    m_periodFlag = QStringLiteral("False");
    if (table.isEmpty() || m_materialId.isEmpty()) return;
    const QString where =
        QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ObjectID = ") + MivoDataBase::IDToSQL(m_materialId);
    m_periodFlag =
        MivoDataBase::GetOneValueBySQL(MivoDataBase::MainIndex, QStringLiteral("SELECT SetPeriod") + where, {table},
                                       MivoCommon::EmptyDate(), QString(), QString(), QStringLiteral("False"), false);
    if (!lengths) return;
    MivoCommon::TextList values;
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex,
                                     QStringLiteral("SELECT BarcodeLength, LotBarcodeLength") + where, {table},
                                     MivoCommon::EmptyDate(), values, QString(), QString(), false)
        == MivoDataBase::OneRow) {
        // The values count from 1 in the order of the SELECT: 1 is BarcodeLength, 2 is
        // LotBarcodeLength. Without exactly one row both lengths keep their former values.
        m_barcodeLength = values[1].toInt();
        m_lotLength = values[2].toInt();
    }
}

void StockLineDialog::ApplyDefaultStartDate()
{
    // A calibrated tool starts the day before the server's date, other materials on this
    // computer's current date: on 10 March a tool gets 9 March and the others 10 March. The tag
    // changes along with it, because the same box means a start date for a tool and an expiry date
    // otherwise.
    const bool tool = MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated();
    const QString key = tool ? QStringLiteral("StartDate") : QStringLiteral("ExpiryDate");
    m_lblStartDate->setProperty("Tag", key);
    m_dtpStartDate->setProperty("Tag", key);
    QString tip;
    m_dtpStartDate->setDate(tool ? MivoDataBase::GetServerDate(true).date().addDays(-1) : QDate::currentDate());
}

void StockLineDialog::SetStartDateFromText(const QString &text)
{
    // The server's date is set first as the fallback, and stays when the text is empty or
    // unreadable.
    m_dtpStartDate->setDate(MivoDataBase::GetServerDate(false).date());
    const QString t = text.trimmed();
    QDateTime date = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!date.isValid()) date = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd"));
    // A stored text may come with or without a time, so both formats are tried. The date that
    // stands for "no date", or a later one, is not shown; the box then keeps the server's date.
    if (date.isValid() && date < QDateTime::fromString(NoDateText(), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        m_dtpStartDate->setDate(date.date());
}

QString StockLineDialog::StartDateText() const
{
    // A disabled box means that the line has no date. LockForm sets that state, so it must have
    // run for the current material before this is read.
    return m_dtpStartDate->isEnabled() ? m_dtpStartDate->date().toString(QStringLiteral("yyyy-MM-dd")) : NoDateText();
}

QString StockLineDialog::SelectedPeriodUnit(const QString &fallback) const
{
    // Asks for the list's own hidden flag, set by ShowTypeFields, and not whether it is on screen,
    // so the answer is right even before the dialog is shown. With both lists hidden the type has
    // no period, and the caller's value is kept.
    if (!m_cboTimeUnit->isHidden()) return QString::number(MivoCommon::GetComboID(m_cboTimeUnit, -1));
    if (!m_cboPeriodUnit->isHidden()) return QString::number(MivoCommon::GetComboID(m_cboPeriodUnit, -1));
    return fallback;
}

// Empties the entries before another material is taken. withType also puts the type list back to
// its first entry; the choosers pass false, because the line's material type stays the same.
void StockLineDialog::ClearForm(bool withType)
{
    for (QLineEdit *box : {m_txtQuantity, m_txtMaterial, m_txtParent, m_txtBarCode, m_txtLotNumber, m_txtTotalQuantity,
                           m_txtRestQuantity, m_txtWarehouse})
        box->clear();
    // A manual line also forgets the IDs behind the boxes, so the lot of the old material cannot
    // be booked with the new one.
    if (m_manual) {
        m_materialId.clear();
        m_materialNumber.clear();
        m_materialName.clear();
        m_productLotId.clear();
        m_productLotBarcodeId.clear();
        m_warehouseId.clear();
        m_txtCount->setText(QStringLiteral("1"));
    }
    m_parentId.clear();
    if (withType && m_cboType->count() > 0) m_cboType->setCurrentIndex(0);
    m_txtPeriod->setText(QStringLiteral("0"));
    for (QComboBox *combo : {m_cboPeriodUnit, m_cboTimeUnit, m_cboProductType})
        if (combo->count() > 0) combo->setCurrentIndex(0);
    // Selecting an entry by code does not raise the activated signal, so the remembered product
    // type is brought into step by hand.
    if (m_cboProductType->count() > 0) m_lineProductType = MivoCommon::GetComboID(m_cboProductType, 0);
}

// Opens or closes the entries by the lock, the mode, the action and the material. It reads
// m_periodFlag, so ReadMaterialFlags must come first when the material changes.
void StockLineDialog::LockForm(bool locked)
{
    for (QLineEdit *box : {m_txtQuantity, m_txtCount, m_txtBarCode, m_txtLotNumber}) box->setReadOnly(locked);
    m_cmdChooseParent->setEnabled(!locked);
    m_cmdChooseWarehouse->setEnabled(!locked);
    // With action 2 the material of a line that is not manual stays fixed, even while the other
    // fields are open.
    m_cmdChooseMaterial->setEnabled(!locked && (m_manual || m_action != 2));
    m_cmdLotNumber->setEnabled(!locked && IsFormRegistered(QStringLiteral("frmProductLotEnd")));
    const bool period = m_periodFlag == QStringLiteral("True");
    // The period becomes read-only and not disabled: PeriodRefusal and HandedPeriod look at
    // exactly this state to tell a typed period from a given one.
    m_txtPeriod->setReadOnly(!period || locked);
    for (QWidget *w : {static_cast<QWidget *>(m_cboPeriodUnit), static_cast<QWidget *>(m_cboTimeUnit),
                       static_cast<QWidget *>(m_dtpStartDate)})
        w->setEnabled(period && !locked);
    m_cboProductType->setEnabled(!locked && MivoCommon::MaterialTypeOf(m_materialType).productTyped);
}

// Must run again after a change of material type, since SelectedPeriodUnit, PeriodRefusal and
// HandedPeriod go by what is hidden here. A type with service time shows the time unit, a
// calibrated one the period unit, and a type with neither hides the whole line.
void StockLineDialog::ShowTypeFields()
{
    const bool income = MivoCommon::MaterialTypeOf(m_materialType).productTyped;
    m_lblProductType->setVisible(income);
    m_cboProductType->setVisible(income);
    const bool spare = MivoCommon::MaterialTypeOf(m_materialType).HasServiceTime(),
               tool = MivoCommon::MaterialTypeOf(m_materialType).IsCalibrated();
    m_lblPeriod->setVisible(spare || tool);
    m_periodLine->setVisible(spare || tool);
    // Hiding the line around it would leave the box's own hidden flag unset, and the period checks
    // ask that flag, so the box is hidden itself as well.
    m_txtPeriod->setVisible(spare || tool);
    m_cboTimeUnit->setVisible(spare);
    m_cboPeriodUnit->setVisible(tool);
    m_cmdLotNumber->setVisible(m_manual && MivoCommon::MaterialTypeOf(m_materialType).storedByProductLot);
}

// Takes over the answer of the chooser that was opened last. The array is addressed column first,
// then row, and only row 1 is used.
bool StockLineDialog::SecondryFormReturn()
{
    bool ok = true;
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        // The bounds are tested before the cell is read. An empty first column, the ID, counts as
        // no choice, and the line then keeps its values.
        const bool hasRow = answer.UBound(2) >= 1 && answer.UBound(1) >= 1 && !answer(1, 1).isEmpty();
        // Choosers may answer with fewer columns than are asked for here; a missing one reads as
        // empty text.
        auto at = [&answer](int c) { return c <= answer.UBound(1) ? answer(c, 1) : QString(); };
        switch (m_pending) {
        case PendingWarehouse:
            if (!hasRow) break;
            m_warehouseId = at(1);
            m_warehouseNumber = at(2);
            m_warehouseName = at(4);
            m_txtWarehouse->setText(at(2) + QStringLiteral("   ") + at(4));
            break;
        case PendingMaterial:
            if (hasRow) {
                // Must come before the new values are stored, as it would wipe them, the
                // material's ID included.
                if (m_manual) ClearForm(false);
                m_materialId = at(1);
                m_materialNumber = at(2);
                m_materialName = at(4);
                m_txtMaterial->setText(at(2) + QStringLiteral("   ") + at(4));
                ReadMaterialFlags(true);
            }
            // Comes after the flags were read, because the new material decides whether the period
            // opens. Action 4 keeps the form locked.
            if (m_manual) LockForm(m_action == 4);
            break;
        case PendingParent: {
            if (!hasRow) break;
            // A department's name stands in column 3, that of any other parent in column 4.
            const int n = MivoCommon::MaterialTypeOf(m_materialType).ParentIsDepartment() ? 3 : 4;
            m_parentId = at(1);
            m_parentNumber = at(2);
            m_parentName = at(n);
            m_txtParent->setText(at(2) + QStringLiteral("   ") + at(n));
            break;
        }
        case PendingLot:
            if (!hasRow) break;
            // A lot (or lot barcode) already closed cannot be booked again.
            if (at(6).trimmed() == QStringLiteral("4")) {
                // Names the lot by its barcode, or by its number when it has no barcode, and
                // leaves the line as it was.
                MivoCommon::ShowMessage(QStringLiteral("ProductLotClosed"), Platform::vbExclamation,
                                        {u'"' + (at(4).isEmpty() ? at(3) : at(4)) + u'"'});
                break;
            }
            m_productLotId = at(1);
            m_productLotBarcodeId = at(2);
            m_txtLotNumber->setText(at(3));
            m_txtBarCode->setText(at(4));
            m_txtQuantity->setText(at(5));
            // A picked lot or lot barcode is booked as one piece, with the quantity it brought
            // along.
            m_txtCount->setText(QStringLiteral("1"));
            break;
        default: break;
        }
    } catch (...) {
        MivoCommon::ReportCaught("SecondryFormReturn");
        ok = false;
    }
    // Reached after an exception too, so one answer is never applied twice. Each further choice
    // has to open its chooser again.
    m_pending = 0;
    return ok;
}

} // namespace MivoStock
