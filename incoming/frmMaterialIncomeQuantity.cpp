// The inspection wizard's quantity and test step, the test list, the block
// page, and what the later steps read of the pages (Context).

#include "incoming/frmMaterialIncome.h"
#include "incoming/BlockDecisionPage.h"

#include "ui/ComboRoutines.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "core/Currency.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "fillers/GridLoaders.h"
#include "incoming/frmMaterialIncomeParts.h"
#include "incoming/save/IncomeSave.h"
#include "ui/FlexGrid.h"
#include "sampling/lot/PlanOfLot.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QSignalBlocker>

namespace MivoIncoming {

using namespace Parts;
using Platform::FlexGrid;

namespace {

// The quantity typed, read once by the typed reader of the person's locale:
// "EnterDigitCount" for a text that is no number ("1.000" where a comma is
// the decimal separator), "QuantityTooLarge", "QuantityGreaterThanZero";
// "" when taken, its value then in quantity.
QString TypedQuantity(const QString &text, Currency &quantity)
{
    return MivoCommon::QuantityRefusal(text, QStringLiteral("EnterDigitCount"), quantity);
}

// A depot row's quantity as the person reads it (the text as it came when
// it is no number).
QString ShownDepotQuantity(const QString &text)
{
    Currency value;
    return MivoCommon::ProgramCurrency(text.trimmed(), value) ? MivoCommon::ShownAmount(value) : text;
}

} // namespace

QWidget *frmMaterialIncome::BuildQuantityPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picStep3"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(Label(page, "lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), 0, 0);
    m_txtQuantity = TextBox(page, "txtQuantity", 1500);
    grid->addWidget(m_txtQuantity, 0, 1);
    grid->addWidget(Label(page, "lblInvoiceQuantity", tr("Invoice Quantity"), QStringLiteral("InvoiceQuantity")), 1, 0);
    m_txtInvoiceQuantity = TextBox(page, "txtInvoiceQuantity", 1500);
    grid->addWidget(m_txtInvoiceQuantity, 1, 1);
    grid->addWidget(Label(page, "lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity")), 2, 0);
    m_txtRestQuantity = TextBox(page, "txtRestQuantity", 1500);
    grid->addWidget(m_txtRestQuantity, 2, 1);
    // What the depot row says is shown, not typed.
    m_txtInvoiceQuantity->setReadOnly(true);
    m_txtRestQuantity->setReadOnly(true);
    m_fraTest = new QGroupBox(tr("Test"), page);
    m_fraTest->setObjectName(QStringLiteral("fraTest"));
    m_fraTest->setProperty("Tag", QStringLiteral("Test"));
    grid->addWidget(m_fraTest, 3, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    m_flexTest = new FlexGrid(m_fraTest);
    m_flexTest->setObjectName(QStringLiteral("flexTest"));
    m_flexTest->SetCols(TestCols);
    m_flexTest->SetRows(1);
    m_flexTest->SetColWidth(TestNumber, 1500);
    for (int c = TestKey; c <= TestNormalBlockType; ++c) m_flexTest->SetColWidth(c, 0);
    m_flexTest->SetColWidth(TestName, 3000);
    m_flexTest->SetColWidth(TestResultText, 1500);
    m_flexTest->SetTag(QStringLiteral("List 0###0 Number 0###7 Name 0###8 Test"));
    (new QVBoxLayout(m_fraTest))->addWidget(m_flexTest);
    // The quantity typed stands for the delivery without an invoice: taken
    // when the box is left, and at Next when typed and not left. Its
    // condition is the save's; an empty box is refused at Next, not when the
    // person leaves it.
    KeepNumberBox(
        m_txtQuantity, MivoForms::NumberBox::Decimal,
        [this]() -> MivoForms::RowMessages {
            if (m_txtQuantity->text().trimmed().isEmpty()) return {};
            MivoForms::RowMessages refused;
            for (const QString &key : CheckQuantity()) refused.append({key, {}, m_txtQuantity->objectName()});
            return refused;
        },
        MivoForms::AlwaysTaken([this] { QuantityValidate(); }));
    connect(m_txtQuantity, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(m_flexTest, &FlexGrid::SelChange, this, [this] { TestSelected(); });
    connect(m_flexTest, &FlexGrid::DblClick, this, [this] { OpenTestCard(4); });
    return page;
}

QWidget *frmMaterialIncome::BuildBlockPage()
{
    m_blockPage = new BlockDecisionPage(m_state.blockType, QStringLiteral("picStep9"), this);
    m_txtBlocked = m_blockPage->Reason();
    return m_blockPage;
}

int frmMaterialIncome::TestRow() const
{
    const int rows = m_flexTest->Rows();
    if (rows < 2) return 0;
    return std::clamp(m_flexTest->Row(), 1, rows - 1);
}

QString frmMaterialIncome::TestCell(int column) const
{
    const int row = TestRow();
    return row > 0 ? m_flexTest->TextMatrix(row, column) : QString();
}

bool frmMaterialIncome::LoadTestList()
{
    // Back here after a change on an earlier step: the quantity typed for
    // the same depot row and test stays.
    const QString typed = m_txtQuantity->text(), depotBefore = m_depot.depotId, testBefore = m_testId;
    // A test chosen from an earlier list never outlives it.
    m_testId.clear();
    {
        const QSignalBlocker quiet(m_flexTest);
        LoadTests();
        if (m_flexTest->Rows() > 1) {
            m_flexTest->SetRow(1);
            m_testId = TestCell(TestKey);
        }
    }
    LoadDepotQuantity();
    if (!typed.trimmed().isEmpty() && m_depot.found && m_depot.depotId == depotBefore && m_testId == testBefore)
        m_txtQuantity->setText(typed);
    return true;
}

void frmMaterialIncome::LoadTests()
{
    const int source =
        MivoDataBase::GetTestSourceByPriority(m_material.testPriorities, m_supplier.testId, m_manufacturer.testId);
    QString sql;
    QStringList tables;
    const QString columns = QStringLiteral(" Test.TestType, Test.CriteriaID, Test.ResultTestType, Test.NormalBlockType,"
                                           " Test.Name, '' AS ResultTestTypeText");
    if (source == 3 || source == 5) {
        sql = QStringLiteral("SELECT Test.Number, Test.ObjectID AS TestID, 0 AS MaterialTestID,") + columns
              + QStringLiteral(" FROM Test WHERE Test.ObjectID = ")
              + MivoDataBase::IDToSQL(source == 3 ? m_supplier.testId : m_manufacturer.testId);
        tables = {QStringLiteral("Test")};
    } else if (!m_materialId.isEmpty()) {
        sql = QStringLiteral("SELECT Test.Number, MaterialTest.TestID, MaterialTest.ObjectID AS MaterialTestID,")
              + columns
              + QStringLiteral(" FROM MaterialTest INNER JOIN Test ON Test.ObjectID = MaterialTest.TestID"
                               " WHERE MaterialTest.MaterialID = %1 AND MaterialTest.MaterialType = %2"
                               " ORDER BY MaterialTest.OrderRow")
                    .arg(MivoDataBase::IDToSQL(m_materialId))
                    .arg(m_state.materialType);
        tables = {QStringLiteral("MaterialTest"), QStringLiteral("Test")};
    }
    m_flexTest->SetRows(1);
    if (!sql.isEmpty())
        MivoDataBase::LoadDBFlex(*m_flexTest, MivoDataBase::MainIndex, tables, sql, MivoCommon::EmptyDate(), true, true,
                                 MivoDataBase::ViewAtDate, -1, QString());
    MivoDataBase::SetFlexColumnConstants(*m_flexTest, QStringLiteral("ResultTestType"), TestResultType, TestResultText,
                                         true);
}

void frmMaterialIncome::ReadTestAgain()
{
    // The same row again (the card may have changed the test's kind or its
    // criterion); the quantity and the depot row stay as they were.
    const int row = TestRow();
    const QSignalBlocker quiet(m_flexTest);
    LoadTests();
    if (row > 0 && row < m_flexTest->Rows()) m_flexTest->SetRow(row);
    m_testId = TestCell(TestKey);
}

void frmMaterialIncome::TestSelected()
{
    m_testId = TestCell(TestKey);
    LoadDepotQuantity();
}

bool frmMaterialIncome::OpenTestCard(int action)
{
    const QString key = TestCell(TestKey);
    if (key.isEmpty() || key == QLatin1String("0")) return false;
    QWidget *card = MivoForms::NewForm(QStringLiteral("frmTest"));
    if (!card) return false;
    card->setProperty("ID", key);
    card->setProperty("Action", action);
    m_chooserCode = 0;
    if (!MivoForms::ShowMivoForm(card, this, false)) return false;
    m_mending = action == 2 ? TestMending : 0;
    return true;
}

QStringList frmMaterialIncome::MendTest(const QStringList &keys)
{
    // A test without criteria is mended on its card, above the wizard.
    if (!keys.contains(MivoCommon::MaterialTypeOf(m_state.materialType).noCriteriaKey)) return keys;
    return OfferToMend(keys, QStringLiteral("OpenTestQuestion"), [this] { return OpenTestCard(2); });
}

bool frmMaterialIncome::LoadDepotQuantity()
{
    m_depot = DepotQuantity();
    // Without an invoice the quantity is the person's: it stays as typed.
    if (!m_invoiceId.isEmpty() && !m_materialId.isEmpty()) {
        m_txtQuantity->clear();
        const int row = TestRow();
        m_depot =
            ReadDepotQuantity(m_state.materialType, m_invoiceId, m_materialId, row,
                              row >= 2 ? m_flexTest->TextMatrix(row - 1, TestKey) : QString(), TestCell(TestKey), true);
        if (!m_depot.found) m_depot.pricePerUnit.clear();
        ShowDepot(m_depot);
    }
    QuantityValidate();
    return true;
}

void frmMaterialIncome::ShowDepot(const DepotQuantity &depot)
{
    m_txtInvoiceQuantity->setText(ShownDepotQuantity(depot.totalQuantity));
    m_txtRestQuantity->setText(ShownDepotQuantity(depot.quantity));
    m_txtQuantity->setText(ShownDepotQuantity(depot.quantity));
}

void frmMaterialIncome::QuantityValidate() { QuantityWithoutInvoice(); }

bool frmMaterialIncome::QuantityWithoutInvoice()
{
    if (!m_invoiceId.isEmpty()) return true;
    // Without an invoice the typed quantity stands for the whole delivery.
    const QString quantity = m_txtQuantity->text();
    Currency value;
    const bool read = TypedQuantity(quantity, value).isEmpty();
    m_depot = DepotQuantity();
    m_depot.invoiceRowId.clear();
    m_depot.pricePerUnit = QStringLiteral("0");
    m_depot.totalQuantity = m_depot.restQuantity = m_depot.testQuantity = m_depot.quantity =
        read ? value.toString() : QString();
    m_txtInvoiceQuantity->setText(quantity);
    m_txtRestQuantity->setText(quantity);
    return true;
}

QStringList frmMaterialIncome::CheckQuantity() const
{
    // The box is read again here: a mouse click on Next leaves no box.
    Currency quantity;
    if (const QString refused = TypedQuantity(m_txtQuantity->text(), quantity); !refused.isEmpty()) return {refused};
    return IncomeQuantityFindings(Context());
}

QStringList frmMaterialIncome::CheckTest() const
{
    if (m_testId.isEmpty()) return {QStringLiteral("ChooseTest")};
    const QString noCriteria = MivoCommon::MaterialTypeOf(m_state.materialType).noCriteriaKey;
    const QString typeText = TestCell(TestType);
    const int testType = MivoCommon::ProgramWholeNumber(typeText, 1);
    if (testType == 4) {
        // Variable sampling measures one criterion.
        const QString criterion = TestCell(TestCriteria);
        if (criterion.isEmpty() || criterion == QLatin1String("0")) return {noCriteria};
        return {};
    }
    if (MivoDataBase::GetCountBySQL(MivoDataBase::MainIndex,
                                    QStringLiteral("SELECT Criteria.Number, Criteria.ObjectID, Criteria.Name"
                                                   " FROM Criteria INNER JOIN TestCriteria"
                                                   " ON Criteria.ObjectID = TestCriteria.CriteriaID"
                                                   " WHERE TestCriteria.TestID = ")
                                        + MivoDataBase::IDToSQL(m_testId),
                                    {QStringLiteral("Criteria"), QStringLiteral("TestCriteria")},
                                    MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate)
        == 0)
        return {noCriteria};
    return {};
}

bool frmMaterialIncome::ShowBlockState(bool fromOption)
{
    m_blockPage->Show(!fromOption);
    return true;
}

IncomeContext frmMaterialIncome::Context() const
{
    IncomeContext c;
    c.materialType = m_state.materialType;
    c.materialId = m_materialId;
    c.invoiceId = m_invoiceId;
    c.lotBarcodeLength = m_material.lotBarcodeLength;
    c.supplierId = m_supplier.id;
    c.manufacturerId = m_manufacturer.id;
    c.supplierLinkId = m_supplier.rowId;
    c.manufacturerLinkId = m_manufacturer.rowId;
    c.depotId = m_depot.depotId.isEmpty() ? QStringLiteral("0") : m_depot.depotId;
    // What the box holds as the typed reader reads it (0 when it refuses
    // it: CheckQuantity stops the wizard first).
    TypedQuantity(m_txtQuantity->text(), c.quantity);
    c.depotRestQuantity = m_depot.restQuantity;
    c.depotTestQuantity = m_depot.testQuantity;
    c.pricePerUnit = m_depot.pricePerUnit;
    c.unitType = m_depot.found ? m_depot.unitType : m_material.unit;
    c.testId = m_testId;
    c.testRow = TestRow();
    c.testCount = std::max(0, m_flexTest->Rows() - 1);
    const QString result = TestCell(TestResultType);
    c.resultTestType = MivoCommon::ProgramWholeNumber(result, 1);
    c.normalBlockType = TestCell(TestNormalBlockType);
    c.blockType = m_state.blockType;
    c.blockText = m_txtBlocked->text();
    c.historyPriorities = m_material.historyPriorities.items();
    c.barcodeLength = m_material.barcodeLength;
    c.setPeriod =
        MivoCommon::GetBoolTextOrDefault(m_material.setPeriod, QStringLiteral("False")) == QLatin1String("True");
    c.materialNumber = m_txtMaterial->text();
    c.materialName = m_lblMaterialInfo->text();
    c.defaultParent = m_material.defaultParent;
    c.defaultWarehouse = m_material.defaultWarehouse;
    c.defaultParentType = m_material.defaultParentType;
    const QString testType = TestCell(TestType);
    c.testType = MivoCommon::ProgramWholeNumber(testType, 1);
    c.criteriaId = TestCell(TestCriteria);
    QStringList steps = Flow().History();
    if (!Flow().Current().isEmpty()) steps << Flow().Current();
    for (const QString &step : steps) c.visitedSteps << step.toInt();
    return c;
}

} // namespace MivoIncoming
