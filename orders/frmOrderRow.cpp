/*
 * Edits one row of an order and hands it back without touching the order itself. ShowRow spreads a
 * row over the boxes and GetRow gathers it again, with CheckRow judging the result and ReturnCells
 * laying it out by position. The product's key is kept in the tag of the name box and the unit's
 * code in the tag of the units box, while the bare number and name are kept in members, since the
 * box shows them joined. A product is chosen in two steps: ChooseProduct opens the chooser and
 * SecondryFormReturn takes its answer.
 */
#include "orders/frmOrderRow.h"

#include "common/Globals.h"
#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/DayTexts.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace MivoOrders {

using namespace MivoForms;

namespace {

constexpr int MaterialTypes = 1; // the code list of material types
const QString Three = QStringLiteral("   ");

void Grey(QLineEdit *box)
{
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("background-color: palette(window);"));
}

} // namespace

frmOrderRow::frmOrderRow(QWidget *parent)
    : RowEditorOf("frmOrderRow", QStringLiteral("Order"), QStringLiteral("OrderPart"), 7785, 3075, parent)
{
    QWidget *body = Body();
    m_cboType = new QComboBox(body);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    MivoCommon::SetComboTypeTag(m_cboType, MaterialTypes);
    AddRow(RowLabel("lblType", tr("Type"), QStringLiteral("Type")), {m_cboType});

    m_txtName = TaggedTextBox(body, "txtName", QStringLiteral("OrderRowNameText"));
    m_txtName->setMinimumWidth(TwipsToPixels(4000));
    m_cmdChooseMaterial =
        TaggedButton(body, "cmdChooseMaterial", QStringLiteral("=>"), QStringLiteral("OrderRowNameChoose"));
    QFont bold = m_cmdChooseMaterial->font();
    bold.setBold(true);
    m_cmdChooseMaterial->setFont(bold);
    m_cmdChooseMaterial->setFixedWidth(TwipsToPixels(450));
    AddRow(RowLabel("lblName", tr("Product"), QStringLiteral("Product")),
           {Line({m_txtName, m_cmdChooseMaterial}, m_txtName)});

    m_txtQuantity = TaggedTextBox(body, "txtQuantity", QStringLiteral("OrderRowQuantityText"));
    m_txtQuantity->setAlignment(Qt::AlignRight);
    m_txtQuantity->setMinimumWidth(TwipsToPixels(2175));
    m_txtUnits = TaggedTextBox(body, "txtUnits", QStringLiteral("OrderRowUnitsText"));
    m_txtUnits->setMinimumWidth(TwipsToPixels(2175));
    AddRow(RowLabel("lblQuantity", tr("Quantity"), QStringLiteral("Quantity")),
           {m_txtQuantity, RowLabel("lblUnits", tr("Units"), QStringLiteral("Units")), m_txtUnits});

    m_dtpDeliveryDate = new Platform::DateBox(body);
    m_dtpDeliveryDate->setObjectName(QStringLiteral("dtpDeliveryDate"));
    m_dtpDeliveryDate->setCalendarPopup(true);
    AddRow(RowLabel("lblDeliveryDate", tr("Delivery date"), QStringLiteral("DeliveryDate")),
           {Line({m_dtpDeliveryDate})});

    connect(m_cmdChooseMaterial, &QPushButton::clicked, this, [this] { ChooseProduct(); });
    // The quantity is read as typed when left and at OK or Enter: refused
    // with its own message, the focus kept in it (an empty box is told at OK).
    KeepNumberBox(m_txtQuantity, NumberBox::Decimal, [this]() -> RowMessages {
        if (m_txtQuantity->text().trimmed().isEmpty()) return {};
        Currency value;
        // The text is judged here as typed, while CheckRow judges the canonical text GetRow made
        // of it. The parsed value is not kept; GetRow parses the box again.
        const QString key = TypedOrderQuantityRefusal(m_txtQuantity->text(), value);
        if (key.isEmpty()) return {};
        // The last part names the box the message belongs to.
        return {{key, {}, QStringLiteral("txtQuantity")}};
    });
}

void frmOrderRow::ClearRow()
{
    for (QLineEdit *box : {m_txtName, m_txtQuantity, m_txtUnits}) {
        // The tag goes with the text, since it carries the key or the unit code: clearing the text
        // alone would leave the old product in the row GetRow returns. The names the constructor
        // put into the tags are not needed after this.
        box->clear();
        box->setProperty("Tag", QString());
    }
    m_number.clear();
    m_name.clear();
    // A new row proposes the server's date, and ShowRow falls back on it for a row without a valid
    // date.
    m_dtpDeliveryDate->setDate(MivoDataBase::GetServerDate(true).date());
}

void frmOrderRow::SetUpRow()
{
    m_pending = 0;
    // The base sets up first, so that the locking below is what stands in the end, whatever the
    // action.
    RowEditorOf::SetUpRow();
    // Every row of an order is a product; the type is shown, never chosen.
    MivoCommon::SelectComboByID(m_cboType, ProductType, false, QString());
    m_cboType->setEnabled(false);
    // Name and units come with the chosen product. Typing over them would part the text from the
    // key in the tag.
    Grey(m_txtName);
    Grey(m_txtUnits);
}

void frmOrderRow::ShowRow(const OrderRowEntry &row)
{
    // Cleared first, so that a field this row leaves open does not show what the dialog held
    // before.
    ClearRow();
    // A type that is empty or not a number falls back to the product type, so the list still shows
    // an item.
    const bool typed = !row.materialType.isEmpty() && MivoCommon::IsNumeric(row.materialType);
    MivoCommon::SelectComboByID(m_cboType, typed ? row.materialType.toInt() : ProductType, false, QString());
    m_txtName->setProperty("Tag", row.materialId);
    // Kept apart from the box: its text joins number and name, and could not be split reliably if
    // a name held three blanks itself.
    m_number = row.materialNumber;
    m_name = row.materialName;
    // Without a product the box stays empty, where the joined text would still be three blanks.
    m_txtName->setText(row.materialId.isEmpty() ? QString() : row.materialNumber + Three + row.materialName);
    Currency quantity;
    // The row carries the canonical text and the box the readable one; text that cannot be read is
    // shown unchanged.
    m_txtQuantity->setText(MivoCommon::ProgramCurrency(row.quantity, quantity) ? MivoCommon::ShownAmount(quantity)
                                                                               : row.quantity);
    m_txtUnits->setProperty("Tag", row.unitType);
    m_txtUnits->setText(row.unitName);
    if (row.deliveryDate.isValid()) m_dtpDeliveryDate->setDate(row.deliveryDate);
}

OrderRowEntry frmOrderRow::GetRow() const
{
    OrderRowEntry row;
    row.materialId = m_txtName->property("Tag").toString();
    row.materialNumber = m_number;
    row.materialName = m_name;
    const int type = MivoCommon::GetComboID(m_cboType, -1);
    // A negative answer means that no item is selected, and the row then counts as a product.
    row.materialType = QString::number(type < 0 ? ProductType : type);
    row.unitType = m_txtUnits->property("Tag").toString();
    row.unitName = m_txtUnits->text();
    // The typed quantity read once; what leaves is its canonical text.
    Currency quantity;
    // Text that does not read as a number leaves the quantity empty: "abc" goes to CheckRow as no
    // quantity at all, and the raw text never reaches the order.
    row.quantity = MivoCommon::NumericCurrency(m_txtQuantity->text(), quantity) ? quantity.toString() : QString();
    row.deliveryDate = m_dtpDeliveryDate->date();
    return row;
}

RowMessages frmOrderRow::CheckRow(const OrderRowEntry &row) const
{
    // The message points to the chooser button and not to the name box, which is read-only and
    // could not be put right by typing.
    RowMessages messages = Required(row.materialId, QStringLiteral("EnterName"), QStringLiteral("cmdChooseMaterial"));
    const QString quantity = OrderQuantityRefusal(row.quantity);
    if (!quantity.isEmpty()) messages << RowMessage{quantity, {}, QStringLiteral("txtQuantity")};
    return messages;
}

QList<QStringList> frmOrderRow::ReturnCells(const OrderRowEntry &row) const
{
    // One row of ten cells, read by position. Material key and number stand the other way round
    // from the card's grid, and the "0" is the key of a row not yet stored.
    return {{row.materialId, row.materialNumber, QStringLiteral("0"), row.materialType, row.unitType,
             row.deliveryDate.toString(QStringLiteral("yyyy-MM-dd")), row.materialName, row.quantity, row.unitName,
             MivoCommon::ShortDateText(row.deliveryDate)}};
}

void frmOrderRow::ChooseProduct()
{
    // Emptied before the chooser opens, so that closing it without a choice brings nothing back.
    MivoCommon::ClearReturnArray();
    m_pending = OpenMaterialChooser(this, ProductType, true);
}

bool frmOrderRow::SecondryFormReturn()
{
    const qint32 pending = m_pending;
    // Reset at once, so that a later return with no chooser open changes nothing.
    m_pending = 0;
    try {
        const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
        // Without a choice the row keeps the product it had; only an answer that is there replaces
        // it.
        if (pending == 0 || r.UBound(1) < 1 || r.UBound(2) < 1) return true;
        auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
        // A new product brings its own name and unit; the quantity and the
        // delivery date typed before it was chosen stay.
        for (QLineEdit *box : {m_txtName, m_txtUnits}) {
            // Both boxes are emptied even though the name is refilled below: a product without a
            // unit would otherwise keep the unit of the one before.
            box->clear();
            box->setProperty("Tag", QString());
        }
        m_txtName->setProperty("Tag", at(1));
        m_number = at(2);
        // Column 4 is the name and column 3 the unit, so the columns are not read in the order of
        // the boxes.
        m_name = at(4);
        m_txtName->setText(m_number + Three + m_name);
        const QString unit = at(3).trimmed();
        bool numeric = false;
        // Text that is not a number gives 0 and clears the flag, so "", "0" and "x" all leave the
        // units empty, while "5" goes into the tag and its caption into the box.
        const int unitType = unit.toInt(&numeric);
        // A product without a unit reads 0, which names none.
        if (numeric && unitType > 0) {
            m_txtUnits->setProperty("Tag", unit);
            m_txtUnits->setText(MivoDataBase::GetConstantCaption(QStringLiteral("Unit"), unitType));
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoOrders
