// The inspection wizard's invoice and material step: the invoice and the
// material typed or chosen, the material's inspection settings, and the check
// when the step is left; and what runs when a step is entered.

#include "incoming/frmMaterialIncome.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "database/SqlLiterals.h"
#include "incoming/frmMaterialIncomeParts.h"
#include "ui/FlexGrid.h"
#include "platform/MessagePresenter.h"
#include "shell/FormRegistry.h"
#include "shell/FormRoles.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"

#include <QGridLayout>
#include <QMetaObject>
#include <QPushButton>

namespace MivoIncoming {

using namespace Parts;

namespace {

// Resolves a typed number or a key handed back by a chooser to the invoice and material keys that
// the later steps read through Context. Typed text enters through ValidateInvoice and
// ValidateMaterial, a chosen key through InvoiceChosen and MaterialChosen. Both invoice paths end
// in InvoiceChosen; both material paths use ReadMaterial for types that have a table, and it loads
// the inspection settings too. CheckMaterialStep judges the stored keys, not the box texts, and
// then resets what follows. The test grid, which another page builds, must exist before
// ValidateMaterial runs.
QPushButton *ChooseButton(QWidget *page, const char *name)
{
    auto *button = new QPushButton(QStringLiteral("=>"), page);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// The page is a child of the wizard and each widget a child of the page, so Qt deletes them along
// with their parents and the member pointers own nothing.
QWidget *frmMaterialIncome::BuildMaterialPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picStep0"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(Label(page, "lblInvoice", tr("Invoice"), QStringLiteral("Invoice")), 0, 0);
    m_txtInvoice = TextBox(page, "txtInvoice", 2400);
    grid->addWidget(m_txtInvoice, 0, 1);
    m_cmdInvoice = ChooseButton(page, "cmdInvoice");
    grid->addWidget(m_cmdInvoice, 0, 2);
    m_lblInvoiceInfo = Label(page, "lblInvoiceInfo", QString(), QString());
    grid->addWidget(m_lblInvoiceInfo, 0, 3);
    grid->addWidget(Label(page, "lblMaterial", tr("Article"), QString()), 1, 0);
    m_txtMaterial = TextBox(page, "txtMaterial", 2400);
    grid->addWidget(m_txtMaterial, 1, 1);
    m_cmdMaterial = ChooseButton(page, "cmdMaterial");
    grid->addWidget(m_cmdMaterial, 1, 2);
    m_lblMaterialInfo = Label(page, "lblMaterialInfo", QString(), QString());
    m_lblMaterialInfo->setWordWrap(true);
    grid->addWidget(m_lblMaterialInfo, 2, 1, 1, 3);
    // Column 3 and the empty row 3 take the spare room, which keeps the boxes together at the top
    // left when the wizard grows.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    KeepBox(m_txtInvoice, {}, [this] { return ValidateInvoice(); });
    KeepBox(m_txtMaterial, {}, [this] { return ValidateMaterial(); });
    // Enter moves on to the next box.
    for (QLineEdit *box : {m_txtInvoice, m_txtMaterial})
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(m_cmdInvoice, &QPushButton::clicked, this, [this] { OpenInvoiceChooser(); });
    connect(m_cmdMaterial, &QPushButton::clicked, this, [this] { OpenMaterialChooser(); });
    return page;
}

// Step numbers run one ahead of the page names: step 1 is picStep0, and step 10 is picStep9. Steps
// without a case need nothing on entry.
void frmMaterialIncome::Entered(int step)
{
    switch (step) {
    case 1: m_txtMaterial->setFocus(); break;
    case 2:
        TakeInvoiceSupplier();
        EnableOptions();
        break;
    // ShowBlockState turns the flag round, so false here reaches the block page as Show(true).
    case 10: ShowBlockState(false); break;
    default: break;
    }
}

void frmMaterialIncome::TakeInvoiceSupplier()
{
    // The supplier of the chosen invoice, unless one is typed or chosen already.
    if (m_invoiceId.isEmpty() || !m_supplier.id.isEmpty() || !m_supplier.number->text().isEmpty()) return;
    // The inner join gives no row for an invoice without a matching supplier; the supplier is then
    // left for the person to enter.
    const QString number = MivoDataBase::GetOneValueBySQL(
        MivoDataBase::MainIndex,
        QStringLiteral("SELECT Supplier.Number FROM Invoice INNER JOIN Supplier ON Invoice.SupplierID = "
                       "Supplier.ObjectID WHERE Invoice.ObjectID = ")
            + MivoDataBase::IDToSQL(m_invoiceId),
        {QStringLiteral("Invoice"), QStringLiteral("Supplier")}, MivoCommon::EmptyDate(), QString(), QString(),
        QString(), false);
    if (number.isEmpty()) return;
    // Filling a QLineEdit from code emits no editingFinished, so ValidateParty is called directly
    // to have the number looked up.
    m_supplier.number->setText(number);
    ValidateParty(m_supplier, SupplierKind);
}

void frmMaterialIncome::ClearMaterialSettings()
{
    // The fresh object discards the earlier array sizes, so both ReDim calls must follow it:
    // ReadMaterial writes test priorities 1 to 3 and history priorities 1 to 4.
    m_material = MaterialSettings();
    m_material.testPriorities.ReDim(3);
    m_material.historyPriorities.ReDim(4);
    if (m_lotPages) m_lotPages->SetDefaultLot(QString(), QString(), QString());
}

// Returns true for an empty box, because an invoice is optional at this point; whether the
// material demands one is decided in CheckMaterialStep.
bool frmMaterialIncome::ValidateInvoice()
{
    const QString number = m_txtInvoice->text().trimmed();
    if (number.isEmpty()) {
        m_invoiceId.clear();
        // The number goes together with the key, since it is also the text put back into the box
        // after a failed lookup.
        m_invoiceNumber.clear();
        m_lblInvoiceInfo->clear();
        return true;
    }
    // An unchanged number is not looked up again. An invoice without a delivery is therefore
    // refused with a message the first time the box is checked, while a second check of the same
    // number returns true and leaves the refusal to CheckMaterialStep.
    if (number == m_invoiceNumber && !m_invoiceId.isEmpty()) return true;
    MivoCommon::TextList row;
    // The typed number is bound as a parameter and never joined into the SQL. No row and several
    // rows both count as failure, each with its own message key.
    if (MivoDataBase::GetOneRowValue(
            MivoDataBase::MainIndex, QStringLiteral("SELECT ObjectID, InvoiceDate FROM Invoice WHERE Number = ?"),
            {QStringLiteral("Invoice")}, MivoCommon::EmptyDate(), row, QStringLiteral("NotFoundInvoice"),
            QStringLiteral("MoreThanOneInvoice"), false, {number})
        != MivoDataBase::OneRow) {
        // The invoice chosen before stays, and the box shows it again.
        m_txtInvoice->setText(m_invoiceNumber);
        return false;
    }
    // The row list counts from 1: value 1 is ObjectID, value 2 InvoiceDate. A date that does not
    // fit the format, such as one without a time, is shown as it came.
    const QDateTime date = QDateTime::fromString(row.value(2), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return InvoiceChosen(row.value(1), number, date.isValid() ? MivoCommon::FormatDateTimeText(date) : row.value(2));
}

bool frmMaterialIncome::InvoiceChosen(const QString &id, const QString &number, const QString &date)
{
    // WholeKey lets through nothing but a whole number (" 17 " becomes "17", "x" becomes empty),
    // which is why the key can be joined into the query below. A bad key leaves the earlier
    // invoice untouched.
    const QString key = WholeKey(id);
    if (key.isEmpty()) return false;
    m_invoiceId = key;
    m_invoiceNumber = number;
    m_txtInvoice->setText(number);
    m_lblInvoiceInfo->setText(date);
    // The invoice stays chosen; the step's check refuses it later.
    if (MivoDataBase::GetCountBySQL(
            MivoDataBase::MainIndex, QStringLiteral("SELECT ObjectID FROM DeliveryInvoice WHERE InvoiceID = ") + key,
            {QStringLiteral("DeliveryInvoice")}, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate)
        != 0)
        return true;
    MivoCommon::ShowMessage(QStringLiteral("NoDeliveryInvoice"), Platform::vbExclamation);
    return false;
}

// Unlike the invoice, the earlier material is dropped before the lookup, so a number that is not
// found leaves no material chosen.
bool frmMaterialIncome::ValidateMaterial()
{
    m_materialId.clear();
    m_lblMaterialInfo->clear();
    m_testId.clear();
    // The other settings stay until ReadMaterial finds a single row.
    m_material.fixedSupplier = false;
    // One row is the heading alone. TestRow then gives 0 and TestCell an empty text, which agrees
    // with the cleared m_testId.
    m_flexTest->SetRows(1);
    const QString number = m_txtMaterial->text().trimmed();
    // An empty box may be left; CheckMaterialStep reports the missing material.
    if (number.isEmpty()) return true;
    return ReadMaterial(QStringLiteral("Number = ?"), {number}, true);
}

bool frmMaterialIncome::MaterialChosen(const QString &id, const QString &number, const QString &name)
{
    const QString key = WholeKey(id);
    if (key.isEmpty()) return false;
    m_txtMaterial->setText(number);
    m_materialId = key;
    m_lblMaterialInfo->setText(name);
    // A type without a table has no row to read, so the number and name from the chooser are all
    // that is shown, and the test key is fixed.
    if (MivoCommon::MaterialTypeOf(m_state.materialType).materialTable.isEmpty()) {
        m_testId = QStringLiteral("3");
        return true;
    }
    return ReadMaterial(QStringLiteral("ObjectID = ") + key, {}, false);
}

// The material's row by the condition, with its inspection settings; the
// number, key and name shown. Without a single row the material stays
// unchosen (the settings of an earlier material are kept).
bool frmMaterialIncome::ReadMaterial(const QString &condition, const QVariantList &params, bool showMessages)
{
    const int type = m_state.materialType;
    const QString table = MivoCommon::MaterialTypeOf(type).materialTable;
    if (table.isEmpty()) return false;
    const bool shortRow = MivoCommon::MaterialTypeOf(type).returnedProducts;
    // The order of the columns is a contract with the Field and flag calls below, which count from
    // 0: SetPeriod is 3, the test priorities 6 to 8, the history priorities 9 to 12, Unit 13 and
    // ParentType 19. Types that are not productTyped select an empty text in its place, so column
    // 19 exists for them too. A column added in the middle shifts every later index.
    QString sql = QStringLiteral("SELECT ObjectID, Number, Name");
    if (!shortRow)
        sql += QStringLiteral(", SetPeriod, ObligatorySupplier, ObligatoryManufacturer, TestPriority1, TestPriority2,"
                              " TestPriority3, HistoryPriority1, HistoryPriority2, HistoryPriority3, HistoryPriority4,"
                              " Unit, ObligatoryInvoice, BarcodeLength, LotBarcodeLength, ParentID, WarehouseID, ")
               + (MivoCommon::MaterialTypeOf(type).productTyped ? QStringLiteral("ParentType") : QStringLiteral("''"));
    // The condition is joined as it stands, so callers must pass either a placeholder with its
    // parameter or a key that has been through WholeKey.
    sql += QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + condition;
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {table}, sql, MivoCommon::EmptyDate(),
                                    MivoDataBase::ViewAtDate, rs, params))
        return false;
    if (rs.recordCount() != 1) {
        if (showMessages)
            MivoCommon::ShowMessage(rs.recordCount() == 0 ? MivoCommon::MaterialTypeOf(type).notFoundKey
                                                          : MivoCommon::MaterialTypeOf(type).moreThanOneKey,
                                    Platform::vbExclamation);
        // Only the chooser path needs this; for a typed number ValidateMaterial has already
        // cleared the test and the fixed supplier.
        if (!showMessages) {
            m_testId.clear();
            m_material.fixedSupplier = m_material.fixedManufacturer = false;
        }
        return false;
    }
    rs.moveFirst();
    m_materialId = Field(rs, 0);
    m_txtMaterial->setText(Field(rs, 1));
    m_lblMaterialInfo->setText(Field(rs, 2));
    m_testId.clear();
    // Comes after the failure returns, so a failed lookup keeps the earlier settings, and before
    // the assignments below, which need the arrays sized.
    ClearMaterialSettings();
    // The short row ends at column 2, so this must return before any later column is read.
    if (shortRow) {
        // Returned products are inspected with the fixed test of their kind.
        if (!showMessages) m_testId = QStringLiteral("2");
        m_material.defaultParentType = QStringLiteral("0");
        return true;
    }
    // A flag that is not set counts as asked for.
    auto flag = [&rs](int column) {
        return rs.field(column).isNull() ? true
                                         : MivoCommon::GetBoolTextOrDefault(Field(rs, column), QStringLiteral("True"))
                                               == QLatin1String("True");
    };
    // Kept as text. Context turns it into a flag and takes False as its default, the opposite of
    // the obligatory flags.
    m_material.setPeriod = Field(rs, 3);
    m_material.obligatorySupplier = flag(4);
    m_material.obligatoryManufacturer = flag(5);
    // With i = 1 this reads column 6, with i = 3 column 8; the history loop runs likewise from 9
    // to 12.
    for (int i = 1; i <= 3; ++i) m_material.testPriorities[i] = Field(rs, 5 + i);
    for (int i = 1; i <= 4; ++i) m_material.historyPriorities[i] = Field(rs, 8 + i);
    m_material.unit = Field(rs, 13);
    // A NULL here makes CheckMaterialStep ask for an invoice.
    m_material.obligatoryInvoice = flag(14);
    m_material.barcodeLength = MivoCommon::ProgramWholeNumber(Field(rs, 15), 0);
    m_material.lotBarcodeLength = MivoCommon::ProgramWholeNumber(Field(rs, 16), 0);
    m_material.defaultParent = Field(rs, 17);
    m_material.defaultWarehouse = Field(rs, 18);
    m_material.defaultParentType = Field(rs, 19);
    // Queries by m_materialId, so it must follow the assignment of the key above.
    m_material.fixedSupplier = HasFixedMaterialParty(SupplierKind);
    m_material.fixedManufacturer = HasFixedMaterialParty(ManufacturerKind);
    // New lots are meant for the material's default parent, in its default warehouse.
    m_lotPages->SetDefaultLot(m_material.defaultParent, m_material.defaultWarehouse, m_material.defaultParentType);
    return true;
}

// The kind picks both the table and the column: ManufacturerKind reads
// MaterialManufacturer.ManufacturerFixed, and any other kind reads MaterialSupplier.SupplierFixed.
// One fixed row for this material and type is enough.
bool frmMaterialIncome::HasFixedMaterialParty(int kind) const
{
    if (m_materialId.isEmpty()) return false;
    const QString t = kind == ManufacturerKind ? QStringLiteral("Manufacturer") : QStringLiteral("Supplier");
    const QString table = QStringLiteral("Material") + t;
    return MivoDataBase::GetCountBySQL(
               MivoDataBase::MainIndex,
               QStringLiteral(
                   "SELECT ObjectID FROM %1 WHERE %1.MaterialID = %2 AND %1.MaterialType = %3 AND %1.%4Fixed = %5")
                   .arg(table, MivoDataBase::IDToSQL(m_materialId), QString::number(m_state.materialType), t,
                        MivoDataBase::BoolToSQL(QStringLiteral("True"), MivoDataBase::MainIndex)),
               {table}, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate)
           > 0;
}

// Returns the message keys of all findings, an empty list meaning the step may be left. With no
// material chosen and an obligatory invoice missing, both keys come back. It also resets later
// pages, so it cannot be called merely to ask whether the step is valid.
QStringList frmMaterialIncome::CheckMaterialStep()
{
    QStringList keys;
    const int type = m_state.materialType;
    const QString table = MivoCommon::MaterialTypeOf(type).materialTable;
    auto count = [](const QString &sql, const QString &tableName) {
        return MivoDataBase::GetCountBySQL(MivoDataBase::MainIndex, sql, {tableName}, MivoCommon::EmptyDate(),
                                           MivoDataBase::ViewAtDate);
    };
    // The key is counted again in the database, which catches a material that has gone since it
    // was chosen. Types without a table skip this.
    if (m_materialId.isEmpty())
        keys << MivoCommon::MaterialTypeOf(type).chooseKey;
    else if (!table.isEmpty()
             && count(QStringLiteral("SELECT ObjectID FROM %1 WHERE ObjectID = %2")
                          .arg(table, MivoDataBase::IDToSQL(m_materialId)),
                      table)
                    == 0)
        keys << MivoCommon::MaterialTypeOf(type).notFoundKey;
    // The two counts are independent, so an invoice that is gone along with its delivery rows
    // yields both keys.
    if (!m_invoiceId.isEmpty()) {
        const QString id = MivoDataBase::IDToSQL(m_invoiceId);
        if (count(QStringLiteral("SELECT Invoice.ObjectID FROM Invoice WHERE Invoice.ObjectID = ") + id,
                  QStringLiteral("Invoice"))
            == 0)
            keys << QStringLiteral("NotFoundInvoice");
        if (count(QStringLiteral("SELECT ObjectID FROM DeliveryInvoice WHERE InvoiceID = ") + id,
                  QStringLiteral("DeliveryInvoice"))
            == 0)
            keys << QStringLiteral("NoDeliveryInvoice");
    } else if (m_material.obligatoryInvoice) {
        keys << QStringLiteral("ChooseInvoice");
    }
    // Whatever the outcome, the supplier page and everything after it start afresh.
    ClearParty(m_supplier, SupplierKind);
    // TakeInvoiceSupplier relies on the cleared parties: it fills the supplier only when none is
    // present, so after a change of invoice the new supplier is taken on entering step 2.
    ClearParty(m_manufacturer, ManufacturerKind);
    ResetIncomeSteps(true, true);
    return keys;
}

bool frmMaterialIncome::OpenInvoiceChooser()
{
    // The purchase invoices, as a chooser that adds and changes none: the
    // wizard takes only an invoice of a delivery, which is made with its
    // delivery; the list says where.
    QWidget *invoices = MivoForms::NewForm(QStringLiteral("frmInvoices"));
    if (!invoices) return false;
    MivoForms::EmptyReturnArray();
    // setProperty accepts an undeclared name without a compile error and stores it as a dynamic
    // property, so the spelling must match what the form uses. The properties are set before the
    // form is shown.
    invoices->setProperty("OutgoingInvoise", false);
    invoices->setProperty("Action", 4);
    if (auto *chooser = dynamic_cast<MivoForms::ChooserButtons *>(invoices)) chooser->LockButtons(true);
    invoices->setProperty("DeliveredOnly", true);
    if (!MivoForms::ShowMivoForm(invoices, this, false)) return false;
    // Set only once the list is shown, so a failed opening leaves the earlier code in place. The
    // material chooser uses 30 and the test card 0.
    m_chooserCode = 28;
    return true;
}

bool frmMaterialIncome::OpenMaterialChooser()
{
    if (MivoForms::OpenMaterialChooser(this, m_state.materialType, true) == 0) return false;
    m_chooserCode = 30;
    return true;
}

} // namespace MivoIncoming
