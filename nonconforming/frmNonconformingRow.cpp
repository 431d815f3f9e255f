/*
 * Builds and runs the row dialog for nonconforming material, one class serving two variants that
 * m_decisions tells apart. The constructor lays out the fields, ShowRow fills them from a row and
 * keeps that row in m_row, SetUpRow locks what the action does not allow, and GetRow lays the
 * entries over the kept row. The quantity is checked against the rest in two places: by
 * QuantityBoxMessages on the typed text and by CheckRow on a whole row. The decision and comment
 * fields exist only in the isolator variant; in the other their pointers stay null.
 */
#include "nonconforming/frmNonconformingRow.h"

#include "nonconforming/NonconformingMoves.h"
#include "ui/ComboRoutines.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace MivoNonconforming {

using namespace MivoForms;

namespace {

constexpr int MaterialTypes = 1; // the code list of material types
constexpr int IsolatorTypes = 6; // the code list of isolator decisions

// The tag ties the combo to its code list; ShowRow later selects an entry by its code.
QComboBox *List(QWidget *parent, const char *name, int codeList)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    MivoCommon::SetComboTypeTag(combo, codeList);
    return combo;
}

// Accepts null because the blocked variant has no decision combo; an empty list is left without a
// selection.
void SelectFirst(QComboBox *combo)
{
    if (combo && combo->count() > 0) combo->setCurrentIndex(0);
}

} // namespace

// m_decisions is set in the initialiser list because the body already branches on it while it
// creates the fields.
frmNonconformingRow::frmNonconformingRow(const char *objectName, const QString &tag, const QString &captionKey,
                                         bool decisions, QWidget *parent)
    : RowEditorOf(objectName, tag, captionKey, 8610, 8025, parent), m_decisions(decisions)
{
    QWidget *body = Body();
    auto box = [body](const char *name, const QString &boxTag = QString()) {
        QLineEdit *b = TaggedTextBox(body, name, boxTag);
        b->setMinimumWidth(TwipsToPixels(2175));
        return b;
    };
    m_txtMaterial = box("txtMaterial");
    AddRow(RowLabel("lblMaterial", tr("Material"), QStringLiteral("Material")), {m_txtMaterial});
    m_cboType = List(body, "cboType", MaterialTypes);
    AddRow(RowLabel("lblType", tr("Type"), QStringLiteral("Type")), {m_cboType});
    m_txtBillOfMaterial = box("txtBillOfMaterial");
    AddRow(RowLabel("lblBillOfMaterial", tr("Product"), QStringLiteral("Product")), {m_txtBillOfMaterial});
    m_txtBarCode = box("txtBarCode");
    m_txtBigNumber = box("txtBigNumber");
    AddRow(RowLabel("lblBarCode", tr("Barcode"), QStringLiteral("Barcode")),
           {m_txtBarCode, RowLabel("lblBigNumber", tr("Number"), QStringLiteral("Number")), m_txtBigNumber});
    m_txtTotalQuantity = box("txtTotalQuantity");
    m_txtUnitPrice = box("txtUnitPrice");
    AddRow(RowLabel("lblTotalQuantity", tr("Total Quantity"), QStringLiteral("TotalQuantity")),
           {m_txtTotalQuantity, RowLabel("lblUnitPrice", tr("Price per Unit"), QStringLiteral("PricePerUnit")),
            m_txtUnitPrice});
    m_txtRestQuantity = box("txtRestQuantity");
    m_txtUnits = box("txtUnits");
    AddRow(RowLabel("lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity")),
           {m_txtRestQuantity, RowLabel("lblUnits", tr("Units"), QStringLiteral("Units")), m_txtUnits});
    m_txtQuantity = box("txtQuantity", QStringLiteral("DeliveryNumberText"));
    m_txtQuantity->setAlignment(Qt::AlignRight);
    if (m_decisions) {
        // Created only in this branch: otherwise m_cboDecision keeps its null default, which
        // ClearRow, SetUpRow and ShowRow allow for.
        m_cboDecision = List(body, "cboDecision", IsolatorTypes);
        AddRow(RowLabel("lblQuantity", tr("Quantity"), QStringLiteral("Quantity")),
               {m_txtQuantity, RowLabel("lblDecision", tr("Decision"), QStringLiteral("Decision")), m_cboDecision});
    } else {
        AddRow(RowLabel("lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), {m_txtQuantity});
    }
    m_lblBlockedInfo = new QLabel(body);
    m_lblBlockedInfo->setObjectName(QStringLiteral("lblBlockedInfo"));
    QFont bold = m_lblBlockedInfo->font();
    bold.setBold(true);
    bold.setPointSizeF(9.75);
    m_lblBlockedInfo->setFont(bold);
    AddBelow(m_lblBlockedInfo, 0);

    // Reason and remark stand side by side in one row. TextFrame stores each new box in the member
    // passed as its last argument, so m_txtBlockText and m_txtRemark are not usable before these
    // calls.
    auto *texts = new QWidget(body);
    auto *side = new QHBoxLayout(texts);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(TextFrame("fraReason", tr("Reason"), QStringLiteral("Reason"), "txtBlockText", m_txtBlockText));
    side->addWidget(TextFrame("fraRemark", tr("Remark"), QStringLiteral("Remark"), "txtRemark", m_txtRemark));
    AddBelow(texts);
    if (m_decisions)
        AddBelow(TextFrame("fraComment", tr("Comment"), QStringLiteral("Comment"), "txtComment", m_txtComment));
    // The quantity is read as typed when left and at OK or Enter: refused
    // with its own message, the focus kept in it (an empty box is told at OK).
    KeepNumberBox(m_txtQuantity, NumberBox::Decimal, [this]() -> RowMessages {
        // Both texts are read when the check runs, so the quantity is compared with the rest that
        // ShowRow put in its box.
        return QuantityBoxMessages(m_txtQuantity->text(), m_txtRestQuantity->text());
    });
}

RowMessages QuantityBoxMessages(const QString &typed, const QString &rest)
{
    if (typed.trimmed().isEmpty()) return {};
    QString canonical;
    // Only the messages matter here. The canonical text is dropped, and GetRow reads the box again
    // for the value it hands on.
    RowMessages messages = FromKeys(TypedQuantityChecks(typed, rest, canonical));
    for (RowMessage &m : messages) m.field = QStringLiteral("txtQuantity");
    return messages;
}

// Returns the frame for the caller to lay out and hands the text box back through out. The box is
// a child of the group, so Qt deletes it together with the frame.
QGroupBox *frmNonconformingRow::TextFrame(const char *frame, const QString &title, const QString &tag, const char *box,
                                          QPlainTextEdit *&out)
{
    auto *group = new QGroupBox(title, Body());
    group->setObjectName(QString::fromLatin1(frame));
    group->setProperty("Tag", tag);
    out = new QPlainTextEdit(group);
    out->setObjectName(QString::fromLatin1(box));
    out->setProperty("Tag", QStringLiteral("PropertyDescriptionText"));
    out->setMinimumHeight(TwipsToPixels(915));
    (new QVBoxLayout(group))->addWidget(out);
    return group;
}

// Resets m_row along with the fields: GetRow starts from m_row, so values of an earlier row would
// otherwise come back with the next one.
void frmNonconformingRow::ClearRow()
{
    for (QLineEdit *b : {m_txtMaterial, m_txtBillOfMaterial, m_txtBarCode, m_txtBigNumber, m_txtTotalQuantity,
                         m_txtUnitPrice, m_txtRestQuantity, m_txtUnits, m_txtQuantity})
        b->clear();
    for (QPlainTextEdit *t : {m_txtBlockText, m_txtRemark, m_txtComment})
        if (t) t->clear();
    SelectFirst(m_cboType);
    SelectFirst(m_cboDecision);
    m_row = NonconformingRow();
}

// The base class runs first, so the locks set below have the last word on these fields.
void frmNonconformingRow::SetUpRow()
{
    RowEditor::SetUpRow();
    // Only the entries follow the Action; the row itself is always shown read-only.
    for (QLineEdit *b : {m_txtMaterial, m_txtBillOfMaterial, m_txtBarCode, m_txtBigNumber, m_txtTotalQuantity,
                         m_txtUnitPrice, m_txtRestQuantity, m_txtUnits}) {
        b->setReadOnly(true);
        b->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    }
    m_txtBlockText->setReadOnly(true);
    // A combo box has no read-only mode, so it is disabled instead.
    m_cboType->setEnabled(false);
    // Under actions 3 and 4 no entry can be changed; any other action leaves the quantity and the
    // variant's own entries open.
    const bool locked = m_action == 3 || m_action == 4;
    m_txtQuantity->setReadOnly(locked);
    // A blocked row's remark is an entry; an isolator row shows it and takes a comment.
    m_txtRemark->setReadOnly(locked || m_decisions);
    if (m_txtComment) m_txtComment->setReadOnly(locked);
    if (m_cboDecision) m_cboDecision->setEnabled(!locked);
}

// The whole row is kept, since the fields show only part of it and GetRow needs the rest.
void frmNonconformingRow::ShowRow(const NonconformingRow &row)
{
    m_row = row;
    m_txtMaterial->setText(row.materialName);
    m_txtBillOfMaterial->setText(row.billOfMaterial);
    m_txtBarCode->setText(row.barcode);
    m_txtBigNumber->setText(row.bigNumber);
    m_txtTotalQuantity->setText(row.totalQuantity);
    m_txtUnitPrice->setText(row.pricePerUnit);
    m_txtRestQuantity->setText(row.restQuantity);
    m_txtUnits->setText(row.unitText);
    // The box holds the display form of the quantity; GetRow turns it back into the canonical
    // form.
    m_txtQuantity->setText(ShownQuantity(row.quantity));
    m_txtBlockText->setPlainText(row.blockText);
    m_txtRemark->setPlainText(row.remark);
    if (m_txtComment) m_txtComment->setPlainText(row.comment);
    // With -1 the combo keeps its selection, which after ClearRow is the first entry.
    if (row.materialType >= 0) MivoCommon::SelectComboByID(m_cboType, row.materialType, false, QString());
    if (m_cboDecision) MivoCommon::SelectComboByID(m_cboDecision, row.decision, false, QString());
    m_lblBlockedInfo->setProperty("Tag", row.blockType >= 0 ? QString::number(row.blockType) : QString());
    if (row.blockType >= 0) MivoCommon::SetBlockTypeLabel(row.blockType, m_lblBlockedInfo, true);
}

// Starts from m_row so that values such as the material and block types go back unchanged; the
// rest, the quantity and the variant's own entries are then taken from the fields.
NonconformingRow frmNonconformingRow::GetRow() const
{
    NonconformingRow row = m_row;
    row.restQuantity = m_txtRestQuantity->text();
    // The typed quantity read once; what leaves is its canonical text.
    TypedQuantityChecks(m_txtQuantity->text(), row.restQuantity, row.quantity);
    if (m_decisions) {
        row.comment = m_txtComment->toPlainText();
        const QString code = MivoCommon::GetComboValue(m_cboDecision);
        // toInt gives 0 for a text that is no number, the same value a new NonconformingRow has.
        row.decision = code.toInt();
        row.decisionCaption = m_cboDecision->currentIndex() >= 0 ? m_cboDecision->currentText() : QString();
    } else {
        row.remark = m_txtRemark->toPlainText();
    }
    return row;
}

// Checks the canonical quantity of the row, not the text in the box, and names the box in each
// message.
RowMessages frmNonconformingRow::CheckRow(const NonconformingRow &row) const
{
    RowMessages messages = FromKeys(QuantityChecks(row.quantity, row.restQuantity));
    for (RowMessage &m : messages) m.field = QStringLiteral("txtQuantity");
    return messages;
}

// The empty first cell puts the quantity at index 1. A blocked row gives three cells, for example
// "", "4", "dented"; an isolator row gives five, ending with the decision's caption and its code.
QList<QStringList> frmNonconformingRow::ReturnCells(const NonconformingRow &row) const
{
    if (!m_decisions) return {{QString(), row.quantity, row.remark}};
    return {{QString(), row.quantity, row.comment, row.decisionCaption, QString::number(row.decision)}};
}

frmBlockedMaterialsRow::frmBlockedMaterialsRow(QWidget *parent)
    : frmNonconformingRow("frmBlockedMaterialsRow", QString(), QStringLiteral("BlockedMaterial"), false, parent)
{
}

// Passing true adds the decision and the comment and makes the remark read-only.
frmIsolatorRow::frmIsolatorRow(QWidget *parent)
    : frmNonconformingRow("frmIsolatorRow", QStringLiteral("Isolator"), QStringLiteral("MaterialInIsolator"), true,
                          parent)
{
}

} // namespace MivoNonconforming
