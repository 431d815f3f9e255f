/*
 * Lets the user pick a material or machine for an operation and type its amounts, then hands the
 * row back. The row lives in two places: m_row keeps what the opener or the chooser supplied (ids,
 * number, name, unit), while type, quantity and time are read from the boxes, and GetRow joins the
 * two. ChooseMaterial empties the row and opens the chooser; SecondryFormReturn later moves the
 * answer into m_row. A change of type empties the material too, unless m_showing tells that the
 * code itself is setting the combo.
 */
#include "routing/frmOperationRow.h"

#include "common/ErrorLog.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/Constants.h"
#include "routing/RoutingParts.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace MivoRouting {

using namespace MivoForms;

namespace {

constexpr int MaterialTypes = 14; // articles, packing materials, consumables, sub-modules
constexpr int MachineTypes = 26;  // machines and tools
constexpr int TimeUnits = 13;     // seconds, minutes, hours
constexpr int PendingMaterial = 11;
constexpr int PendingMachine = 12;
const QString Three = QStringLiteral("   ");

// A typed amount: at least 0 and within what a quantity holds.
RowMessages AmountCheck(const QString &text, const QString &notNumberKey, const char *field)
{
    ::Currency value;
    const MivoCommon::ValueOutcome outcome = MivoCommon::JudgeQuantity(text, value, true);
    if (outcome == MivoCommon::ValueOutcome::Passed) return {};
    // Zero passes: a negative amount is asked for as one of 0 or more.
    const QString key = outcome == MivoCommon::ValueOutcome::OutOfBounds
                            ? QStringLiteral("EnterNotNegative")
                            : MivoCommon::QuantityOutcomeKey(outcome, notNumberKey);
    return {{key, {}, QString::fromLatin1(field)}};
}

} // namespace

// Gathers the messages instead of stopping at the first: an empty machine row gives EnterName,
// EnterDigitQuantity and EnterTimeValue together, an empty material row the first two.
RowMessages CheckOperationRow(const OperationRowValue &row, bool machine)
{
    RowMessages messages;
    if (row.materialId.isEmpty()) messages << RowMessage{QStringLiteral("EnterName"), {}, QStringLiteral("txtName")};
    // A typed amount is the kept boxes' condition; what is left to the row is
    // an amount not given.
    if (row.quantity.isEmpty())
        messages << RowMessage{QStringLiteral("EnterDigitQuantity"), {}, QStringLiteral("txtQuantity")};
    if (machine && row.timeValue.isEmpty())
        messages << RowMessage{QStringLiteral("EnterTimeValue"), {}, QStringLiteral("txtTimeValue")};
    return messages;
}

frmOperationRow::frmOperationRow(const char *objectName, const QString &tag, const QString &captionKey, bool machine,
                                 QWidget *parent)
    : RowEditorOf(objectName, tag, captionKey, 7200, machine ? 3600 : 3000, parent), m_machine(machine)
{
    QWidget *body = Body();
    // The combo is built before its signal is connected below, so filling it cannot reach
    // ClearMaterial while the other boxes do not exist yet.
    m_cboType = CodeListCombo(body, "cboType", machine ? MachineTypes : MaterialTypes);
    AddRow(RowLabel("lblType", tr("Type"), QStringLiteral("Type")), {Line({m_cboType})});
    m_txtName = TaggedTextBox(body, "txtName", QString());
    m_txtName->setMinimumWidth(TwipsToPixels(3600));
    m_cmdChooseArticle = TaggedButton(body, "cmdChooseArticle", QStringLiteral("=>"), QString());
    m_cmdChooseArticle->setFixedWidth(TwipsToPixels(495));
    AddRow(RowLabel("lblName", tr("Name"), QStringLiteral("Name")), {m_txtName, m_cmdChooseArticle});
    m_txtUnits = TaggedTextBox(body, "txtUnits", QString());
    AddRow(RowLabel("lblUnits", tr("Unit"), QStringLiteral("Unit")), {Line({m_txtUnits})});
    m_txtQuantity = AmountBox(body, "txtQuantity", 1500);
    AddRow(RowLabel("lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), {Line({m_txtQuantity})});
    // In the material dialog m_txtTimeValue and m_cboTimeUnits stay null, so the shared methods
    // have to test the pointers or m_machine before using them.
    if (machine) {
        m_txtTimeValue = AmountBox(body, "txtTimeValue", 1500);
        AddRow(RowLabel("lblTimeValue", tr("Time"), QStringLiteral("Time")), {Line({m_txtTimeValue})});
        m_cboTimeUnits = CodeListCombo(body, "cboTimeUnits", TimeUnits);
        AddRow(RowLabel("lblTimeUnits", tr("Time units"), QStringLiteral("TimeUnits")), {Line({m_cboTimeUnits})});
    }

    // A material belongs to the type it was chosen under, so another type drops it. The guard
    // keeps ShowRow and ClearRow from setting this off when they select an entry.
    connect(m_cboType, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing) ClearMaterial();
    });
    connect(m_cmdChooseArticle, &QPushButton::clicked, this, [this] { ChooseMaterial(); });
    // The amount boxes are kept by the frame, checked when left and at OK
    // before the row: the material dialog checks a typed quantity, the
    // machine dialog also an empty one.
    KeepNumberBox(m_txtQuantity, NumberBox::Decimal, [this]() -> RowMessages {
        const QString text = m_txtQuantity->text();
        // An empty quantity passes the box here; CheckOperationRow then reports it at OK as
        // EnterDigitQuantity.
        if (!m_machine && text.isEmpty()) return {};
        return AmountCheck(text, QStringLiteral("EnterDigit"), "txtQuantity");
    });
    if (m_txtTimeValue)
        KeepNumberBox(m_txtTimeValue, NumberBox::Decimal, [this] {
            return AmountCheck(m_txtTimeValue->text(), QStringLiteral("EnterDigit"), "txtTimeValue");
        });
}

// Replaces the whole row but saves the opener's id across the reset, because the id has to go back
// as it came. The type in m_row falls to 0, which does no harm since GetRow takes it from the
// combo.
void frmOperationRow::ClearMaterial()
{
    const QString id = m_row.id;
    m_row = OperationRowValue();
    m_row.id = id;
    m_txtName->clear();
    m_txtUnits->clear();
    m_txtQuantity->clear();
    if (m_txtTimeValue) m_txtTimeValue->clear();
    if (m_cboTimeUnits && m_cboTimeUnits->count() > 0) m_cboTimeUnits->setCurrentIndex(0);
}

void frmOperationRow::ClearRow()
{
    // With the pending mark gone, a chooser answer arriving after the reset is ignored.
    m_pending = 0;
    m_showing = true;
    if (m_cboType->count() > 0) m_cboType->setCurrentIndex(0);
    m_showing = false;
    // ClearMaterial preserves the id, so a fresh row has to drop it here first.
    m_row.id.clear();
    ClearMaterial();
}

void frmOperationRow::SetUpRow()
{
    RowEditor::SetUpRow();
    // The material and its unit come only from the chooser.
    for (QLineEdit *box : {m_txtName, m_txtUnits}) {
        box->setReadOnly(true);
        box->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    }
}

void frmOperationRow::ShowRow(const OperationRowValue &row)
{
    m_showing = true;
    // A type of 0 or less leaves the combo on its present entry.
    if (row.materialType > 0) MivoCommon::SelectComboByID(m_cboType, row.materialType, false, QString());
    if (m_cboTimeUnits) MivoCommon::SelectComboByID(m_cboTimeUnits, row.timeUnit, false, QString());
    m_showing = false;
    m_row = row;
    // With neither id nor number the box stays empty instead of holding just the three separating
    // spaces.
    m_txtName->setText(row.materialId.isEmpty() && row.number.isEmpty() ? QString() : row.number + Three + row.name);
    m_txtUnits->setText(row.unitText);
    m_txtQuantity->setText(row.quantity);
    if (m_txtTimeValue) m_txtTimeValue->setText(row.timeValue);
}

OperationRowValue frmOperationRow::GetRow() const
{
    // The copy carries over the id, material and unit, which cannot be typed; the type and the
    // amounts are then overwritten with what the boxes show now.
    OperationRowValue row = m_row;
    row.materialType = MivoCommon::GetComboValue(m_cboType).toInt();
    row.typeText = m_cboType->currentIndex() >= 0 ? m_cboType->currentText() : QString();
    row.quantity = m_txtQuantity->text();
    if (m_machine) {
        row.timeValue = m_txtTimeValue->text();
        row.timeUnit = MivoCommon::GetComboValue(m_cboTimeUnits).toInt();
        row.timeUnitText = m_cboTimeUnits->currentIndex() >= 0 ? m_cboTimeUnits->currentText() : QString();
    }
    return row;
}

QList<QStringList> frmOperationRow::ReturnCells(const OperationRowValue &row) const
{
    // The empty cell takes position 0, so the material id stands at 1. From position 6 the layouts
    // differ: a machine row puts the time unit there, which moves the number from 6 to 7 and the
    // quantity from 9 to 10. The grids read by position, so a change of order here must be made
    // there too.
    QStringList cells = {QString(),   row.materialId, row.typeText, row.id, QString::number(row.materialType),
                         row.unitType};
    if (m_machine)
        cells << QString::number(row.timeUnit) << row.number << row.name << row.unitText << row.quantity
              << row.timeValue << row.timeUnitText;
    else
        cells << row.number << row.name << row.unitText << row.quantity;
    return {cells};
}

void frmOperationRow::ChooseMaterial()
{
    // A quantity typed before goes with the material it was typed for.
    MivoCommon::ClearReturnArray();
    // The old choice goes before the chooser opens, so a chooser that brings no answer leaves the
    // row without a material.
    ClearMaterial();
    const qint32 type = MivoCommon::GetComboValue(m_cboType).toInt();
    // The mark is set on a nonzero result; without a mark SecondryFormReturn ignores the return
    // array.
    if (OpenMaterialChooser(this, type, true) != 0) m_pending = m_machine ? PendingMachine : PendingMaterial;
}

bool frmOperationRow::SecondryFormReturn()
{
    const int pending = m_pending;
    // Reset before the answer is read, so one choice is taken at most once, even if reading it
    // throws.
    m_pending = 0;
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        // The first index of the answer is the column, the second the row. No pending choice or an
        // empty answer counts as success and changes nothing.
        if (pending == 0 || answer.UBound(1) < 1 || answer.UBound(2) < 1) return true;
        // Only the first chosen row is taken.
        auto cell = [&answer](int column) { return column <= answer.UBound(1) ? answer(column, 1) : QString(); };
        m_row.materialId = cell(1);
        m_row.number = cell(2);
        m_row.name = cell(4);
        m_txtName->setText(m_row.number + Three + m_row.name);
        bool numeric = false;
        const int unit = cell(3).trimmed().toInt(&numeric);
        // Going through a number tidies the text: " 07 " becomes "7". Text that is not a whole
        // number leaves unit type and caption empty, which stands for a material without a unit.
        m_row.unitType = numeric ? QString::number(unit) : QString();
        m_row.unitText = numeric ? MivoDataBase::GetConstantCaption(QStringLiteral("Unit"), unit) : QString();
        m_txtUnits->setText(m_row.unitText);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

frmOperationMaterial::frmOperationMaterial(QWidget *parent)
    : frmOperationRow("frmOperationMaterial", QStringLiteral("OperationPlanMaterial"),
                      QStringLiteral("OperationPlanMaterials"), false, parent)
{
}

frmOperationMachine::frmOperationMachine(QWidget *parent)
    : frmOperationRow("frmOperationMachine", QStringLiteral("OperationPlanMachine"),
                      QStringLiteral("OperationPlanMachinesTools"), true, parent)
{
}

} // namespace MivoRouting
