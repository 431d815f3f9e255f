/*
 * Edits one block line in a small dialog and hands it back as text in the shared return array,
 * without writing to the database. LoadForm resets every field, so the setters that write into a
 * box force the load first and their values survive it. The action has to be set before the first
 * of those setters, because LoadForm reads it to decide what is locked and whether OK shows. ID
 * and BlockType do not force the load and are reset by it, so they are to be set once the form is
 * loaded.
 */
#include "stock/frmBlockLine.h"

#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/Scalars.h"
#include "shell/ColumnChecks.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/RecordFormParts.h"
#include "shell/records/RecordSave.h"
#include "ui/DateBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace MivoStock {

using namespace MivoForms;

// Builds the boxes and connects them; values, locks and captions come later from LoadForm.
frmStockIncomeBlock::frmStockIncomeBlock(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmStockIncomeBlock"));
    resize(TwipsToPixels(6000), TwipsToPixels(4800));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(m_caption);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(8, 8, 8, 8);
    form->addLayout(grid, 1);
    m_lblBlockQuantity = new QLabel(this);
    m_lblBlockQuantity->setObjectName(QStringLiteral("lblBlockQuantity"));
    m_lblBlockQuantity->setAlignment(Qt::AlignCenter);
    QFont bold = m_lblBlockQuantity->font();
    bold.setBold(true);
    m_lblBlockQuantity->setFont(bold);
    grid->addWidget(m_lblBlockQuantity, 0, 0, 1, 3);
    auto label = [this, grid](const char *name, const QString &text, const QString &tag, int row) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setProperty("Tag", tag);
        grid->addWidget(l, row, 0);
    };
    const int boxWidth = TwipsToPixels(1800);
    label("lblDate", tr("Date"), QStringLiteral("StoreDate"), 1);
    m_dtpStoreDate = new Platform::DateBox(this);
    m_dtpStoreDate->setObjectName(QStringLiteral("dtpStoreDate"));
    m_dtpStoreDate->setCalendarPopup(true);
    m_dtpStoreDate->setMinimumWidth(boxWidth);
    grid->addWidget(m_dtpStoreDate, 1, 1);
    label("lblTotalQuantity", tr("Total Quantity"), QStringLiteral("TotalQuantity"), 2);
    m_txtTotalQuantity = TaggedTextBox(this, "txtTotalQuantity", QString());
    grid->addWidget(m_txtTotalQuantity, 2, 1);
    label("lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity"), 3);
    m_txtRestQuantity = TaggedTextBox(this, "txtRestQuantity", QString());
    grid->addWidget(m_txtRestQuantity, 3, 1);
    label("lblQuantity", tr("Quantity"), QStringLiteral("Quantity"), 4);
    m_txtQuantity = TaggedTextBox(this, "txtQuantity", QStringLiteral("DeliveryNumberText"));
    m_txtQuantity->setAlignment(Qt::AlignRight);
    grid->addWidget(m_txtQuantity, 4, 1);
    // Total and rest are never typed: they come from the setters or from QuantityTaken, and the
    // window colour shows that they cannot be edited.
    for (QLineEdit *box : {m_txtTotalQuantity, m_txtRestQuantity}) {
        box->setReadOnly(true);
        box->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    }
    for (QLineEdit *box : {m_txtTotalQuantity, m_txtRestQuantity, m_txtQuantity}) box->setMinimumWidth(boxWidth);
    auto *frame = new QGroupBox(tr("Reason"), this);
    frame->setObjectName(QStringLiteral("fraReason"));
    frame->setProperty("Tag", QStringLiteral("Reason"));
    grid->addWidget(frame, 5, 0, 1, 3);
    // The reason takes the spare height and the empty third column the spare width, so the boxes
    // above stay narrow.
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    m_txtReason = new QPlainTextEdit(frame);
    m_txtReason->setObjectName(QStringLiteral("txtReason"));
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(m_txtReason);
    // The quantity is a number, refused when left and at OK; a new line takes
    // it as its total and rest.
    KeepNumberBox(
        m_txtQuantity, NumberBox::Decimal,
        [this] {
            // Built on the first use and then shared by all dialogs of this class; it holds no box
            // text, which is passed in at each check.
            static const MivoCommon::ValueCondition quantity = MivoCommon::ValueCondition::AnyAmount(QString());
            return ConditionRefusal(quantity, m_txtQuantity->text(), QStringLiteral("txtQuantity"));
        },
        AlwaysTaken([this] { QuantityTaken(); }));
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] { Confirm(); });
    // Empties the array before closing, so that an answer left there by an earlier dialog is not
    // taken for this one's.
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] {
        MivoCommon::ClearReturnArray();
        close();
    });
}

QString frmStockIncomeBlock::TotalQuantity() const { return m_txtTotalQuantity->text(); }
// Without loading first, a later LoadForm would clear the text again; the other box setters do the
// same for this reason.
void frmStockIncomeBlock::SetTotalQuantity(const QString &text)
{
    EnsureLoaded();
    m_txtTotalQuantity->setText(text);
}
QString frmStockIncomeBlock::RestQuantity() const { return m_txtRestQuantity->text(); }
void frmStockIncomeBlock::SetRestQuantity(const QString &text)
{
    EnsureLoaded();
    m_txtRestQuantity->setText(text);
}
QString frmStockIncomeBlock::Quantity() const { return m_txtQuantity->text(); }
void frmStockIncomeBlock::SetQuantity(const QString &text)
{
    EnsureLoaded();
    m_txtQuantity->setText(text);
}
// The code is kept in the label's Key property, because the label's text is only the caption made
// from it.
QString frmStockIncomeBlock::BlockQuantityType() const { return m_lblBlockQuantity->property("Key").toString(); }
void frmStockIncomeBlock::SetBlockQuantityType(const QString &code)
{
    EnsureLoaded();
    bool ok = false;
    const int number = code.trimmed().toInt(&ok);
    // Text that is no whole number leaves both the old code and the old caption in place; " 02 "
    // is accepted and kept as "2".
    if (!ok) return;
    m_lblBlockQuantity->setProperty("Key", QString::number(number));
    m_lblBlockQuantity->setText(MivoDataBase::GetConstantCaption(QStringLiteral("BlockQuantity"), number));
}
QString frmStockIncomeBlock::Reason() const { return m_txtReason->toPlainText(); }
void frmStockIncomeBlock::SetReason(const QString &text)
{
    EnsureLoaded();
    m_txtReason->setPlainText(text);
}

bool frmStockIncomeBlock::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

// Puts the dialog into its starting state; whatever the boxes held before is lost.
void frmStockIncomeBlock::LoadForm()
{
    m_blockType = QStringLiteral("1");
    m_id = QStringLiteral("0");
    m_caption->setCaption(QStringLiteral("BlockTitle"));
    SetFormLanguage();
    m_txtTotalQuantity->clear();
    m_txtRestQuantity->clear();
    m_txtQuantity->clear();
    m_txtReason->clear();
    // A new line starts with the server's day, not with that of the workstation.
    m_dtpStoreDate->setDate(MivoDataBase::GetServerDate(true).date());
    const bool locked = m_action == 3 || m_action == 4;
    // Any other action, such as the initial 0, leaves the locks and the OK button as they were
    // built.
    if (m_action >= 1 && m_action <= 4) {
        m_txtQuantity->setReadOnly(locked);
        m_txtReason->setReadOnly(locked);
        m_dtpStoreDate->setEnabled(!locked);
        m_caption->setOKvisible(m_action != 4);
    }
}

// Turns the typed quantity of a new line into its amounts: typing 25 gives total 25, rest 25 and
// quantity 0.
void frmStockIncomeBlock::QuantityTaken()
{
    // For a saved line the quantity is the part to release, so its total and rest must not follow
    // it.
    if (m_action != 1) return;
    // The typed quantity becomes the new line's total and rest.
    m_txtRestQuantity->setText(m_txtQuantity->text());
    m_txtTotalQuantity->setText(m_txtQuantity->text());
    // Has to come last, since both copies above read this box.
    m_txtQuantity->setText(QStringLiteral("0"));
}

// Collects every message that applies, except that an unreadable quantity ends the checks at once
// because the comparisons need its number.
QStringList frmStockIncomeBlock::CheckForm() const
{
    Currency quantity, rest;
    if (!MivoCommon::NumericCurrency(m_txtQuantity->text().trimmed(), quantity))
        return {QStringLiteral("EnterDigitQuantity")};
    QStringList keys;
    // Only negative amounts are refused. Zero has to pass, because QuantityTaken leaves a new line
    // with quantity 0.
    if (quantity < Currency()) keys << QStringLiteral("QuantityGreaterThanZero");
    // The comparison with the rest is made only when the rest can be read. With a rest of 25, a
    // quantity of 30 is refused and 25 still passes.
    if (!MivoCommon::NumericCurrency(m_txtRestQuantity->text().trimmed(), rest))
        keys << QStringLiteral("EnterDigitQuantity");
    else if (quantity > rest)
        keys << QStringLiteral("QuantityRestQuantity");
    return keys;
}

bool frmStockIncomeBlock::Confirm()
{
    // Only a new line or a release can be confirmed; for every other action the dialog stays open
    // and the array unchanged.
    if (m_action != 1 && m_action != 2) return false;
    if (!ShowCheckMessages(CheckForm())) return false;
    const QDate day = m_dtpStoreDate->date();
    MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    answer.ReDim(9, 1);
    answer(1, 1) = m_id;
    // Caption and code come from separate fields, which the caller fills through BlockQuantityType
    // and BlockType, so both have to be set to the same kind of block.
    answer(2, 1) = m_lblBlockQuantity->text();
    answer(3, 1) = m_blockType;
    answer(4, 1) = m_txtReason->toPlainText();
    // The date goes out twice: here in a fixed form that does not depend on the local settings,
    // and in column 9 as text for display.
    answer(5, 1) = day.toString(QStringLiteral("yyyy-MM-dd"));
    answer(6, 1) = m_txtTotalQuantity->text();
    answer(7, 1) = m_txtRestQuantity->text();
    answer(8, 1) = m_txtQuantity->text();
    answer(9, 1) = MivoDataBase::LocalDateText(QDateTime(day, QTime(0, 0)), false);
    // Closing comes after the last column is written, so the caller never meets a half-filled
    // line.
    close();
    return true;
}

void RegisterBlockLineDialog()
{
    // The factory makes a new dialog without a parent at each call.
    RegisterForm(QStringLiteral("frmStockIncomeBlock"), [] { return new frmStockIncomeBlock; });
}

} // namespace MivoStock
