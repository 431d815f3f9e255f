/*
 * Shows one barcode row in a dialog and builds a row again from the boxes on the way out. ShowRow
 * fills the boxes and GetRow reads them back, while the key travels in m_id and the status code in
 * the Tag property of the status box, beside its caption. The barcode text is the one box meant
 * for typing; SetUpRow settles the other four after the base class has done its part.
 * ShowPassedOperations needs the key and opens nothing without it.
 */
#include "lots/frmProductLotBarcode.h"

#include "database/Constants.h"
#include "lots/service/LotRules.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/RecordFormParts.h"

#include <QLineEdit>
#include <QPushButton>

namespace MivoLots {

using namespace MivoForms;

namespace {
const QString LotStatusGroup = QStringLiteral("ProductLotStatusType");
const QString PassedOperationsForm = QStringLiteral("frmLotPassedOperations");
} // namespace

RowMessages CheckLotBarcode(const LotBarcodeRow &row)
{
    return Required(row.barcode, QStringLiteral("EnterBarcode"), QStringLiteral("txtBarcode"));
}

frmProductLotBarcode::frmProductLotBarcode(QWidget *parent)
    : RowEditorOf("frmProductLotBarcode", QStringLiteral("Barcode"), QStringLiteral("Barcode"), 6960, 3000, parent)
{
    m_txtBarcode = AddTextRow("lblBarcode", tr("Barcode"), QStringLiteral("Barcode"), "txtBarcode",
                              QStringLiteral("LotNumberText"), 4095);
    // The table holds the addresses of the member pointers, so the loop sets the members
    // themselves, which the other methods use without a null check. Its order is the order of the
    // rows in the dialog.
    const struct {
        QLineEdit **box;
        const char *label, *text, *tag, *name;
    } shown[] = {{&m_txtTotalQuantity, "lblTotalQuantity", "Total Quantity", "TotalQuantity", "txtTotalQuantity"},
                 {&m_txtRestQuantity, "lblRestQuantity", "Rest Quantity", "RestQuantity", "txtRestQuantity"},
                 {&m_txtQuantity, "lblQuantity", "Quantity", "Quantity", "txtQuantity"},
                 {&m_txtStatus, "lblStatus", "Status", "Status", "txtStatus"}};
    for (const auto &s : shown) {
        *s.box = TaggedTextBox(Body(), s.name, QString());
        (*s.box)->setReadOnly(true);
        (*s.box)->setMinimumWidth(TwipsToPixels(2000));
        // Shown, never typed in: no row lock unlocks them.
        AddRow(RowLabel(s.label, tr(s.text), QString::fromLatin1(s.tag)), {Line({*s.box})});
    }
    m_cmdPassedOperations =
        TaggedButton(Body(), "cmdPassedOperations", tr("Passed Operations"), QStringLiteral("PassedOperations"));
    AddRow(nullptr, {Line({m_cmdPassedOperations})});
    connect(m_cmdPassedOperations, &QPushButton::clicked, this, [this] { ShowPassedOperations(); });
}

void frmProductLotBarcode::ClearRow() { m_txtBarcode->clear(); }

void frmProductLotBarcode::SetUpRow()
{
    // The base runs first, so the states set below have the last word: the four boxes end up
    // enabled but read-only.
    RowEditor::SetUpRow();
    for (QLineEdit *box : {m_txtTotalQuantity, m_txtRestQuantity, m_txtQuantity, m_txtStatus}) {
        box->setReadOnly(true);
        box->setEnabled(true);
    }
    if (m_action == 1) {
        m_txtStatus->setProperty("Tag", QString::number(LotStatusNew));
        m_txtStatus->setText(MivoDataBase::GetConstantCaption(LotStatusGroup, LotStatusNew));
    }
    // The list of passed operations exists for stored barcodes only.
    m_cmdPassedOperations->setEnabled(m_action >= 2 && m_action <= 4 && IsFormRegistered(PassedOperationsForm));
}

void frmProductLotBarcode::ShowRow(const LotBarcodeRow &row)
{
    m_row = row;
    m_id = row.key;
    m_txtBarcode->setText(row.barcode);
    m_txtTotalQuantity->setText(row.total);
    m_txtRestQuantity->setText(row.rest);
    m_txtQuantity->setText(row.quantity);
    m_txtStatus->setProperty("Tag", row.status);
    m_txtStatus->setText(row.statusText);
}

LotBarcodeRow frmProductLotBarcode::GetRow() const
{
    LotBarcodeRow row = m_row;
    row.key = m_id;
    row.barcode = m_txtBarcode->text();
    row.total = m_txtTotalQuantity->text();
    row.rest = m_txtRestQuantity->text();
    row.quantity = m_txtQuantity->text();
    row.status = m_txtStatus->property("Tag").toString();
    row.statusText = m_txtStatus->text();
    // A row without a status code comes back as new. With an empty code and the caption "abc",
    // both are replaced, so the caption matches the code.
    if (row.status.isEmpty()) {
        row.status = QString::number(LotStatusNew);
        row.statusText = MivoDataBase::GetConstantCaption(LotStatusGroup, LotStatusNew);
    }
    return row;
}

// The cells do not follow the order of the struct: the status and its caption come before the
// three quantities.
QList<QStringList> frmProductLotBarcode::ReturnCells(const LotBarcodeRow &row) const
{
    return {{row.key, row.barcode, row.status, row.statusText, row.total, row.rest, row.quantity}};
}

bool frmProductLotBarcode::ShowPassedOperations()
{
    if (m_id.isEmpty() || !IsFormRegistered(PassedOperationsForm)) return false;
    QWidget *list = NewForm(PassedOperationsForm);
    if (!list) return false;
    // The properties go in before the form is shown, so it opens knowing whose operations to list;
    // BarcodeOfLot marks the ID as a barcode's key.
    list->setProperty("ID", m_id);
    list->setProperty("Action", 4);
    list->setProperty("BarcodeType", static_cast<int>(BarcodeOfLot));
    return ShowMivoForm(list, this, false);
}

} // namespace MivoLots
