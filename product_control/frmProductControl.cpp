/*
 * Leads a person through the control of one product lot in eight wizard steps: the lot and its
 * test, four sampling steps, the decision, the extra information and the employees. The lot step
 * fills m_lot, m_testId and the test grid, and later steps read their settings from the chosen row
 * of that grid. The sampling pages belong to a shared sampling object, which asks this form for
 * the lot's data through a callback. Choosers and cards opened above the wizard report back
 * through m_pending and SecondryFormReturn. Save gathers everything from members and widgets into
 * one input and hands it to the storing action.
 */
#include "product_control/frmProductControl.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "fillers/GridLoaders.h"
#include "incoming/BlockDecisionPage.h"
#include "incoming/IncomeSampling.h"
#include "incoming/frmMaterialIncomeParts.h"
#include "incoming/save/IncomeLots.h"
#include "material_data/grids/MaterialGrids.h"
#include "platform/MessagePresenter.h"
#include "sampling_controls/MivoAcceptanceSampling.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "shell/SaveNotice.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace MivoProductControl {

using namespace MivoIncoming::Parts;
using Platform::FlexGrid;

namespace {

// One number serves as the page list, the wizard kind, the kind under which extra information is
// loaded, and the key to the message for missing criteria.
constexpr int ControlKind = 9;
// The dialogs the wizard waits for.
constexpr int PendingExtraInfo = 2, PendingWorkplace = 13, PendingEmployee = 37, PendingPlan = 8;
// The record kind of operation plans.
constexpr int OperationPlanKind = 8;

// Pages are keyed by their step number as text, so AddPage and SetPageList must both build their
// keys here.
QString Key(int step) { return QString::number(step); }

// The single row made here is the heading, so data starts at row 1 and an empty grid has Rows()
// equal to 1. The loops and guards in this form count on that. The grid belongs to the page it is
// given, which deletes it.
FlexGrid *Grid(QWidget *page, const char *name, int columns, const QString &tag)
{
    auto *grid = new FlexGrid(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetCols(columns);
    grid->SetRows(1);
    grid->SetTag(tag);
    return grid;
}

QString Blanked(const QString &number, const QString &name) { return number + QStringLiteral("   ") + name; }

} // namespace

// Builds the pages once and ties each to its conditions. A page entry holds, in this order,
// whether the step is shown, the check on leaving it, and what runs on entering it. Empty entries
// leave that part out. The values themselves are reset in LoadForm, not here.
frmProductControl::frmProductControl(QWidget *parent)
    : WizardForm(QStringLiteral("frmProductControl"), QStringLiteral("LotQualityControl"), parent)
{
    // The callback reads the form at the moment the sampling asks, so it sees the lot, test and
    // rest as they are then. The sampling must therefore not outlive this form, whose members the
    // callback uses. A material type that cannot be read counts as 0, a test type as 1.
    m_sampling = new MivoIncoming::IncomeSampling(this, [this] {
        MivoIncoming::IncomeContext c;
        c.materialType = MivoCommon::ProgramWholeNumber(m_lot.materialType, 0);
        c.materialId = m_lot.materialId;
        c.testId = m_testId;
        // The lot's rest as its box shows it (0 when that reads as none).
        if (!MivoCommon::NumericCurrency(m_txtRestQuantity->text().trimmed(), c.quantity)) c.quantity = Currency();
        const QString kind = TestCell(TestKind);
        c.testType = MivoCommon::ProgramWholeNumber(kind, 1);
        return c;
    });
    // The sampling steps 2 to 5 on the sampling's own pages.
    for (int step = 2; step <= 5; ++step)
        m_sampling->Page(step + 3)->setObjectName(QStringLiteral("picStep%1").arg(step - 1));
    using Page = MivoForms::StepFlow::Page;
    // Makes the entering callback for one step; the step number is captured by value because the
    // callback runs long after this constructor has returned.
    auto entered = [this](int step) { return [this, step] { Entered(step); }; };
    AddPage(Key(1), LotPage(),
            Page{{},
                 [this] {
                     const QStringList keys = CheckLotStep();
                     // Leaving, or trying to, starts the sampling afresh.
                     ResetControl();
                     // The findings are gathered before the reset and returned after it, so the
                     // sampling is emptied even when the step is refused. The reset leaves the lot
                     // and the test grid alone, so the person can correct the entry and go on.
                     return keys;
                 },
                 entered(1)});
    // Wizard steps 2 to 5 show the sampling's pages 5 to 8, always three higher. Entered uses the
    // same shift, so a changed page number must be changed in both places.
    AddPage(Key(2), m_sampling->Page(5), Page{{}, {}, entered(2)});
    // Shown only when the test has a preliminary sampling; otherwise the wizard goes from the
    // set-up straight to the main sampling.
    AddPage(Key(3), m_sampling->Page(6),
            Page{[this] { return HasPreliminary(); }, [this] { return CheckSampling(true); }, entered(3)});
    // Once the preliminary sampling has decided the lot, this step and the next are passed over
    // and the wizard comes to the decision. The flag is set in CheckSampling and taken back when
    // step 2 or 3 is entered again.
    AddPage(Key(4), m_sampling->Page(7),
            Page{[this] { return !m_preliminaryBlocked; }, [this] { return CheckSampling(false); }, entered(4)});
    AddPage(Key(5), m_sampling->Page(8), Page{[this] { return !m_preliminaryBlocked; }, {}, entered(5)});
    AddPage(Key(6), DecisionPage(), Page{{}, {}, entered(6)});
    AddPage(Key(7), ExtraInfoPage(), Page{{}, {}, entered(7)});
    AddPage(Key(8), EmployeePage(), Page{{}, [this] { return CheckEmployees(); }, entered(8)});
    // This list gives the order of the steps. Whether a listed step appears is still decided by
    // the condition in its page entry.
    SetPageList(ControlKind, {Key(1), Key(2), Key(3), Key(4), Key(5), Key(6), Key(7), Key(8)});
    SetWizardKind(ControlKind);
}

// Builds the first step. The lot box starts LoadLot when it is left, and that fills the labels,
// the rest and the test grid below it; the kind of number has to be right before then, because
// LoadLot reads it from the combo.
QWidget *frmProductControl::LotPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picStep0"));
    auto *grid = new QGridLayout(page);
    grid->addWidget(Label(page, "lblWorkplace", tr("Workplace"), QStringLiteral("Workplace")), 0, 0);
    m_txtWorkplace = TextBox(page, "txtWorkplace", 3000);
    // Only the chooser sets the workplace.
    m_txtWorkplace->setReadOnly(true);
    grid->addWidget(m_txtWorkplace, 0, 1);
    auto *choose = new QPushButton(QStringLiteral("=>"), page);
    choose->setObjectName(QStringLiteral("cmdChooseWorkplace"));
    grid->addWidget(choose, 0, 2);
    connect(choose, &QPushButton::clicked, this, [this] {
        // m_pending is set only when the chooser really opened. Otherwise a later return from
        // another dialog would be taken for a workplace.
        if (MivoForms::OpenCommonChooser(this, 13, true, true, 0, QString(), QStringLiteral("0")) != 0)
            m_pending = PendingWorkplace;
    });
    grid->addWidget(Label(page, "lblType", tr("Type"), QStringLiteral("Type")), 1, 0);
    m_cboBarcodeType = new QComboBox(page);
    m_cboBarcodeType->setObjectName(QStringLiteral("cboBarcodeType"));
    grid->addWidget(m_cboBarcodeType, 1, 1);
    // Another kind of number: the text typed no longer fits.
    connect(m_cboBarcodeType, &QComboBox::activated, this, [this] { m_txtLot->clear(); });
    grid->addWidget(Label(page, "lblLot", tr("Lot"), QStringLiteral("Lot")), 2, 0);
    m_txtLot = TextBox(page, "txtLot", 2000);
    Platform::LimitCharacters(m_txtLot, 100);
    grid->addWidget(m_txtLot, 2, 1);
    // Looks the lot up when the box is left, but only after typing. The modified mark is dropped
    // before the lookup, so a text that was refused is not looked up a second time on the next
    // leaving; CheckLotStep then judges what the lookup left behind.
    KeepBox(m_txtLot, {}, [this] {
        if (!m_txtLot->isModified()) return true;
        m_txtLot->setModified(false);
        return LoadLot();
    });
    // Return moves the focus on, so it leads to the same lookup as leaving the box in any other
    // way.
    connect(m_txtLot, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // Which kind takes a lot's own number, said beside the box.
    QLabel *kindHint = Label(page, "lblLotKind",
                             tr("A lot's own number is typed with \u201cLarge barcode\u201d, one barcode of a lot "
                                "with \u201cBarcode\u201d."),
                             QStringLiteral("LotNumberKindHint"));
    kindHint->setWordWrap(true);
    grid->addWidget(kindHint, 2, 2, 1, 2);
    m_lblProductInfo = Label(page, "lblProductInfo", QString(), QString());
    grid->addWidget(m_lblProductInfo, 3, 1, 1, 3);
    m_lblOrderInfo = Label(page, "lblOrderInfo", QString(), QString());
    grid->addWidget(m_lblOrderInfo, 4, 1, 1, 3);
    grid->addWidget(Label(page, "lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity")), 5, 0);
    m_txtRestQuantity = TextBox(page, "txtRestQuantity", 1500);
    m_txtRestQuantity->setText(QStringLiteral("0"));
    grid->addWidget(m_txtRestQuantity, 5, 1);
    // The rest is read as typed, by the reader of the person's locale, when
    // left and at Next: what it cannot read is refused here (the lot step
    // judges the value); what goes on is the value.
    KeepNumberBox(m_txtRestQuantity, MivoForms::NumberBox::Decimal, [this]() -> MivoForms::RowMessages {
        const QString text = m_txtRestQuantity->text().trimmed();
        // An empty box passes here, because the lot step judges the value. Only a text that is no
        // number is refused, with the box named so that the message can point to it.
        if (text.isEmpty() || MivoCommon::IsNumeric(text)) return {};
        return {{QStringLiteral("EnterDigitCount"), {}, m_txtRestQuantity->objectName()}};
    });
    auto *frame = new QGroupBox(tr("Test"), page);
    frame->setObjectName(QStringLiteral("fraTest"));
    frame->setProperty("Tag", QStringLiteral("Test"));
    auto *frameLayout = new QVBoxLayout(frame);
    m_flexTest = Grid(frame, "flexTest", TestColumns, QStringLiteral("List 0###0 Number 0###12 Name 0###13 Test"));
    frameLayout->addWidget(m_flexTest);
    grid->addWidget(frame, 6, 0, 1, 4);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(3, 1);
    // Keeps m_testId in step with the marked row. With only the heading left there is no test to
    // read, and LoadLot clears the id itself.
    connect(m_flexTest, &FlexGrid::SelChange, this, [this] {
        if (m_flexTest->Rows() > 1) m_testId = TestCell(TestKey);
    });
    connect(m_flexTest, &FlexGrid::DblClick, this, [this] { OpenTest(); });
    return page;
}

// The decision page is built on m_blockType, the same member that CheckSampling sets. The reason
// box belongs to that page; this form keeps a pointer to it for limiting, clearing and reading its
// text.
QWidget *frmProductControl::DecisionPage()
{
    m_decision = new MivoIncoming::BlockDecisionPage(m_blockType, QStringLiteral("picStep5"), this);
    m_txtBlocked = m_decision->Reason();
    Platform::LimitCharacters(m_txtBlocked, 255);
    return m_decision;
}

// Shows the extra information of the chosen test's operation. The grid has nine columns, of which
// only the first and the last are given a width in LoadForm; Input copies all nine, so hidden
// cells are handed on as well.
QWidget *frmProductControl::ExtraInfoPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picStep6"));
    auto *layout = new QVBoxLayout(page);
    auto *frame = new QGroupBox(tr("Income Info"), page);
    frame->setObjectName(QStringLiteral("fraIncomeInfo"));
    frame->setProperty("Tag", QStringLiteral("IncomeInfo"));
    auto *frameLayout = new QHBoxLayout(frame);
    m_flexExtraInfo = Grid(frame, "flexExtraInfo", 9, QStringLiteral("List 0###0 ExtraInfo 0###8 ValueText"));
    frameLayout->addWidget(m_flexExtraInfo, 1);
    auto *change = new QPushButton(tr("Change"), frame);
    change->setObjectName(QStringLiteral("cmdChange"));
    change->setProperty("Tag", QStringLiteral("Change"));
    frameLayout->addWidget(change, 0, Qt::AlignTop);
    layout->addWidget(frame, 1);
    connect(change, &QPushButton::clicked, this, [this] { OpenExtraInfoRow(2); });
    connect(m_flexExtraInfo, &FlexGrid::DblClick, this, [this] { OpenExtraInfoRow(4); });
    return page;
}

// Builds the last step, where the employees are gathered and the two quantities are shown. Typing
// a number, using the chooser and pressing the add button all end in AddEmployee, the first two
// only while the automatic box is ticked.
QWidget *frmProductControl::EmployeePage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("picStep7"));
    auto *layout = new QGridLayout(page);
    auto *frame = new QGroupBox(tr("Employees"), page);
    frame->setObjectName(QStringLiteral("fraEmployee"));
    frame->setProperty("Tag", QStringLiteral("Employees"));
    auto *grid = new QGridLayout(frame);
    m_txtEmployee = TextBox(frame, "txtEmployee", 1500);
    Platform::LimitCharacters(m_txtEmployee, 100);
    grid->addWidget(m_txtEmployee, 0, 0);
    auto *choose = new QPushButton(QStringLiteral("=>"), frame);
    choose->setObjectName(QStringLiteral("cmdChooseEmployee"));
    grid->addWidget(choose, 0, 1);
    m_lblEmployeeInfo = Label(frame, "lblEmployeeInfo", QString(), QString());
    grid->addWidget(m_lblEmployeeInfo, 0, 2);
    m_chkEmployeeAuto = new QCheckBox(tr("Auto"), frame);
    m_chkEmployeeAuto->setObjectName(QStringLiteral("chkEmployeeAuto"));
    m_chkEmployeeAuto->setProperty("Tag", QStringLiteral("Auto"));
    grid->addWidget(m_chkEmployeeAuto, 0, 3);
    // Column 0 holds the number, column 1 the hidden id and column 3 the name. AddEmployee writes
    // this layout and Input reads the ids from column 1.
    m_flexEmployee = Grid(frame, "flexEmployee", 4, QStringLiteral("List 0###0 Number 0###3 Name"));
    grid->addWidget(m_flexEmployee, 1, 0, 3, 3);
    auto *add = MivoForms::TaggedButton(frame, "cmdAddNewEmployee", tr("Add New"), QStringLiteral("AddNew"));
    auto *remove = MivoForms::TaggedButton(frame, "cmdDeleteEmployee", tr("Delete"), QStringLiteral("Delete"));
    grid->addWidget(add, 1, 3);
    grid->addWidget(remove, 2, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(frame, 0, 0, 1, 5);
    layout->addWidget(Label(page, "lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), 1, 0);
    m_lblCountNormal = Label(page, "lblCountNormal", QString(), QString());
    layout->addWidget(m_lblCountNormal, 1, 1);
    layout->addWidget(Label(page, "lblCountSlash", QStringLiteral("/"), QString()), 1, 2);
    m_lblCountStop = Label(page, "lblCountStop", QString(), QString());
    layout->addWidget(m_lblCountStop, 1, 3);
    layout->setColumnStretch(4, 1);
    layout->setRowStretch(0, 1);
    // An unchanged text is let through at once. That also covers numbers put in by code, since
    // setText clears the modified mark.
    KeepBox(m_txtEmployee, {}, [this] {
        if (!m_txtEmployee->isModified()) return true;
        m_txtEmployee->setModified(false);
        // An empty box looks up nothing.
        return m_txtEmployee->text().isEmpty() || FindEmployee();
    });
    connect(m_txtEmployee, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(choose, &QPushButton::clicked, this, [this] {
        if (MivoForms::OpenCommonChooser(this, 37, true, true, 0, QString(), QStringLiteral("0")) != 0)
            m_pending = PendingEmployee;
    });
    connect(add, &QPushButton::clicked, this, [this] { AddEmployee(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Without this guard the heading row could be handed to the deletion when no employee is
        // listed.
        if (m_flexEmployee->Rows() > 1) MivoCommon::DeleteFlexRow(*m_flexEmployee, m_flexEmployee->Row());
    });
    return page;
}

// Brings the form back to an empty control, so nothing of an earlier lot, test or decision goes
// into the next. Grids shrink to their heading row, and column widths of 0 hide the ids and
// settings that the code still reads from the cells.
void frmProductControl::LoadForm()
{
    m_pending = 0;
    m_blockType = 0;
    m_preliminaryBlocked = false;
    m_lot = MivoQuality::LotInfo();
    m_barcodeStatus.clear();
    m_workplaceId.clear();
    m_testId.clear();
    m_employeeId.clear();
    m_txtWorkplace->clear();
    m_txtLot->clear();
    m_txtRestQuantity->setText(QStringLiteral("0"));
    m_lblProductInfo->clear();
    m_lblOrderInfo->clear();
    m_txtBlocked->clear();
    m_txtEmployee->clear();
    m_lblEmployeeInfo->clear();
    m_sampling->Prepare();
    for (FlexGrid *grid : {m_flexExtraInfo, m_flexTest, m_flexEmployee}) grid->SetRows(1);
    // Columns 1 to 11 carry the ids and settings of each test, from TestID to EmployeeCount in the
    // order of the query in LoadLotTests. A column added to that query shifts this range too.
    for (int c = 1; c <= 11; ++c) m_flexTest->SetColWidth(c, 0);
    m_flexTest->SetColWidth(TestName, 3000);
    m_flexExtraInfo->SetColWidth(0, 2200);
    for (int c = 1; c <= 7; ++c) m_flexExtraInfo->SetColWidth(c, 0);
    m_flexExtraInfo->SetColWidth(8, 2200);
    m_flexEmployee->SetColWidth(1, 0);
    m_flexEmployee->SetColWidth(2, 0);
    // The combo gets its type before the base class loads the form, and its first entry is chosen
    // only afterwards, if there is one.
    MivoCommon::SetComboTypeTag(m_cboBarcodeType, 12);
    WizardForm::LoadForm();
    if (m_cboBarcodeType->count() > 0) m_cboBarcodeType->setCurrentIndex(0);
}

bool frmProductControl::HasPreliminary() const { return m_sampling->HasPreliminarySampling(); }

// Reads a cell of the chosen test, or an empty text when no test is loaded. The row is held
// between 1 and the last one, so the heading is never read as a test: with 4 rows in all and row 0
// current, row 1 is taken. Callers give their own default for an empty text.
QString frmProductControl::TestCell(int column) const
{
    const int rows = m_flexTest->Rows();
    if (rows < 2) return QString();
    return m_flexTest->TextMatrix(std::clamp(m_flexTest->Row(), 1, rows - 1), column);
}

// Prepares a step as it is entered, going back included. Whatever the step, the block decision is
// shown afresh at the end, since an earlier step may have changed it.
void frmProductControl::Entered(int step)
{
    switch (step) {
    case 2:
        // The set-up is made afresh, and with it whether the preliminary
        // sampling decided the lot.
        m_preliminaryBlocked = false;
        m_sampling->Entered(5);
        break;
    case 3:
        m_preliminaryBlocked = false;
        m_sampling->Entered(6);
        break;
    case 4: m_sampling->Entered(7); break;
    case 5: m_sampling->Entered(8); break;
    case 7:
        // The operation of the chosen test tells which extra information is asked for. The
        // quantities are counted here because the decision of step 6 has been made by now and step
        // 8 shows the result.
        MivoDataBase::LoadExtraInfoFlex(*m_flexExtraInfo, TestCell(TestOperation), ControlKind, 0);
        CountQuantities();
        break;
    default: break;
    }
    ShowBlockDecision(true);
}

// Empties what was gathered for the control but keeps the lot and the test. Called each time the
// lot step is checked.
void frmProductControl::ResetControl()
{
    // Both samplings: a preliminary sampling of an earlier test must not be
    // stored with this one.
    m_sampling->ResetSampling();
    m_flexExtraInfo->SetRows(1);
}

// Runs the check of one of the two samplings and takes over its block type. Returned keys refuse
// the step; an empty list lets the wizard go on.
QStringList frmProductControl::CheckSampling(bool preliminary)
{
    // The check works on a copy, so a refused sampling leaves the earlier decision as it was.
    int blockType = m_blockType;
    const QStringList keys =
        preliminary ? m_sampling->CheckPreliminarySampling(blockType) : m_sampling->CheckDataSampling(blockType);
    if (!keys.isEmpty()) return keys;
    m_blockType = blockType;
    if (preliminary && m_blockType != 0) {
        // The preliminary sampling decided the lot: on to the decision.
        m_sampling->RemoveSamplingData();
        m_preliminaryBlocked = true;
    }
    return {};
}

// Looks up the typed number and fills the lot, its tests and the labels. The result tells the lot
// box whether to accept the text: yes with at least one control operation, and also when the plan
// was offered, whatever the answer. The argument offerPlan is false on the return from the plan,
// so the same question is not asked in a circle.
bool frmProductControl::LoadLot(bool offerPlan)
{
    // Everything from the previous lot goes first. A lookup that fails then leaves no old id, test
    // or rest that a later step could pick up.
    m_lot = MivoQuality::LotInfo();
    m_lot.lotId.clear();
    m_barcodeStatus.clear();
    m_testId.clear();
    m_flexTest->SetRows(1);
    m_txtRestQuantity->setText(QStringLiteral("0"));
    m_lblProductInfo->clear();
    m_lblOrderInfo->clear();
    const QString text = m_txtLot->text();
    if (text.isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("EnterLotNumber"), Platform::vbExclamation);
        return false;
    }
    // Anything but a single barcode counts as the lot's own number, also when the combo has no
    // choice and gives -1.
    const int kind = MivoCommon::GetComboID(m_cboBarcodeType, -1) == MivoLots::BarcodeOfLot ? MivoLots::BarcodeOfLot
                                                                                            : MivoLots::WholeLot;
    const bool byLot = kind == MivoLots::WholeLot;
    // Fills m_lot as well as giving the operations, so the two must be judged apart: a lot can be
    // found and still have no control operation next.
    const QStringList next = MivoQuality::GetLotNextOperation(text, kind, m_lot, MivoQuality::ControlFilter, true);
    bool planOffered = false;
    if (!m_lot.Found())
        MivoCommon::ShowMessage(byLot ? QStringLiteral("WrongLotNumber") : QStringLiteral("WrongBarcode"),
                                Platform::vbExclamation);
    else if (next.isEmpty())
        planOffered = TellNoControlOperation(text, kind, offerPlan);
    else
        LoadLotTests(next);
    // Only a single barcode has a status of its own. For a whole lot it stays empty, and
    // ClosedLotFindings in the lot step receives it that way.
    if (m_lot.Found() && !byLot)
        m_barcodeStatus = MivoDataBase::GetOneValueBySQL(
            MivoDataBase::MainIndex,
            QStringLiteral("SELECT LotBarcodeStatus FROM ProductLotBarcode WHERE ObjectID = ")
                + MivoDataBase::IDToSQL(m_lot.barcodeId),
            {QStringLiteral("ProductLotBarcode")}, MivoCommon::EmptyDate(), QString(), QString(), QString(), false);
    m_txtRestQuantity->setText(MivoCommon::ShownAmount(MivoCommon::ProgramAmount(m_lot.rest)));
    // The material type decides which table holds the number and name. Without such a table the
    // query could not be built, so the label stays empty.
    const QString table = MivoCommon::MaterialTypeOf(m_lot.materialType.toInt()).materialTable;
    MivoCommon::TextList values;
    if (m_lot.Found() && !table.isEmpty()
        && MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex,
                                        QStringLiteral("SELECT Number, Name FROM ") + table
                                            + QStringLiteral(" WHERE ObjectID = ")
                                            + MivoDataBase::IDToSQL(m_lot.materialId),
                                        {table}, MivoCommon::EmptyDate(), values, QString(), QString(), true)
               == MivoDataBase::OneRow)
        m_lblProductInfo->setText(Blanked(values.value(1), values.value(2)));
    // The order is looked up only when there is an operation to control; otherwise the label stays
    // cleared.
    if (!next.isEmpty()
        && MivoDataBase::GetOneRowValue(
               MivoDataBase::MainIndex,
               QStringLiteral("SELECT CustomerOrder.Number, CustomerOrder.OrderDate FROM CustomerOrder INNER JOIN "
                              "CustomerOrderRow ON CustomerOrderRow.CustomerOrderID = CustomerOrder.ObjectID WHERE "
                              "CustomerOrderRow.ObjectID = ")
                   + MivoDataBase::IDToSQL(m_lot.customerOrderRowId),
               {QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow")}, MivoCommon::EmptyDate(), values,
               QString(), QString(), true)
               == MivoDataBase::OneRow)
        m_lblOrderInfo->setText(Blanked(values.value(1), values.value(2)));
    // A lot that was found but has neither a test nor an offered plan is refused, just like an
    // unknown number.
    return m_lot.Found() && (!next.isEmpty() || planOffered);
}

// Tells why the lot has no control operation and, where it makes sense, offers to open its plan.
// The result says whether the offer was made, not whether it was taken: after a no it is still
// true, so the lot box lets the person go on.
bool frmProductControl::TellNoControlOperation(const QString &text, int kind, bool offerPlan)
{
    const bool byLot = kind == MivoLots::WholeLot;
    const QString refusal =
        byLot ? QStringLiteral("NotSuitableOperationForLotNumber") : QStringLiteral("NotSuitableOperationForBarcode");
    const MivoLots::LotRefusal why =
        MivoQuality::NoNextOperationReason(text, kind, m_lot, MivoQuality::ControlFilter, true);
    // The plan is offered where the lot may still pass a test added to it.
    const QString plan = m_lot.operationPlanId.trimmed();
    // A plan id that is empty or 0 means there is nothing to open, and a closed lot would gain
    // nothing from a changed plan. The argument is narrowed here and used for the message, the
    // buttons and the result alike.
    offerPlan =
        offerPlan && !plan.isEmpty() && plan != QStringLiteral("0") && why.cause != MivoLots::LotCause::LotClosed;
    // Each row is one message key: the refusal, its cause and, only with an offer, the question.
    // The buttons below have to follow the same condition.
    MivoCommon::TextArray keys(offerPlan ? 3 : 2, 1);
    keys(1, 1) = refusal;
    keys(2, 1) = why.key;
    if (offerPlan) keys(3, 1) = QStringLiteral("OpenOperationPlanQuestion");
    const int answer = MivoCommon::ShowMessagesWithParameters(
        keys, why.parameter.isEmpty() ? MivoCommon::TextList() : MivoCommon::TextList::fromItems({why.parameter}),
        offerPlan ? Platform::vbYesNo + Platform::vbQuestion : Platform::vbExclamation);
    if (!offerPlan || answer != Platform::vbYes) return offerPlan;
    // The product's plan above the wizard; back here the lot is looked up again.
    if (MivoForms::OpenRecordCard(this, OperationPlanKind, plan, 2) != 0) m_pending = PendingPlan;
    return true;
}

// Fills the test grid with the given operations and marks the first one. If the query finds no
// row, the result is still true but m_testId stays empty, as LoadLot left it.
bool frmProductControl::LoadLotTests(const QStringList &operations)
{
    QStringList keys;
    // The ids are joined into the text of the query, so each one passes through IDToSQL first. An
    // empty list must end here, since IN () is not valid SQL.
    for (const QString &operation : operations) keys << MivoDataBase::IDToSQL(operation);
    if (keys.isEmpty()) return false;
    // Only the rows of the lot's own plan: an operation standing in another
    // product's plan as well must not lend that plan's row to the control.
    const QString sql =
        QStringLiteral("SELECT Test.Number, Operation.TestID, OperationPlanRow.OperationID, Test.TestType, "
                       "Test.CriteriaID, Test.ResultTestType, Test.NormalBlockType, Operation.ExtraInfoID, "
                       "OperationPlanRow.ObjectID, OperationPlanRow.Obligatory, Operation.Price, "
                       "Operation.EmployeeCount, Test.Name, '' AS ResultTestTypeText FROM (Operation INNER JOIN Test "
                       "ON Test.ObjectID = Operation.TestID) INNER JOIN OperationPlanRow ON Operation.ObjectID = "
                       "OperationPlanRow.OperationID WHERE Operation.ObjectID IN (")
        + keys.join(QStringLiteral(", ")) + QStringLiteral(") AND Operation.OperationType = 2")
        + QStringLiteral(" AND OperationPlanRow.OperationPlanID = ") + MivoDataBase::IDToSQL(m_lot.operationPlanId)
        + QStringLiteral(" ORDER BY OperationPlanRow.OrderRow");
    MivoDataBase::LoadDBFlex(*m_flexTest, MivoDataBase::MainIndex,
                             {QStringLiteral("Operation"), QStringLiteral("OperationPlanRow"), QStringLiteral("Test")},
                             sql, MivoCommon::EmptyDate(), true, true, MivoDataBase::ViewAtDate, -1, QString());
    // Writes the readable text for the result kind into the last column, taking the code from the
    // hidden one.
    MivoDataBase::SetFlexColumnConstants(*m_flexTest, QStringLiteral("ResultTestType"), TestResultKind, TestResultText,
                                         true);
    if (m_flexTest->Rows() > 1) {
        // Setting the id here as well means that a test is chosen without the person clicking on
        // the grid.
        m_flexTest->SetRow(1);
        m_testId = TestCell(TestKey);
    }
    return true;
}

// Gathers the findings on the lot step into one list instead of stopping at the first, so the
// person sees them together. An empty list lets the wizard go on.
QStringList frmProductControl::CheckLotStep()
{
    const int kind = MivoCommon::GetComboID(m_cboBarcodeType, -1);
    ControlEntryFaults faults =
        ControlEntryFindings(m_lot.lotId, m_workplaceId, kind, m_lot.barcodeId, m_testId, RestQuantity());
    if (!m_testId.isEmpty()) {
        // The test must have something to measure.
        const QString type = TestCell(TestKind);
        const QString criterion = TestCell(TestCriterion).trimmed();
        // A test of type 4 needs a criterion in its own row; every other type, and one that cannot
        // be read, needs at least one linked criterion. So type 4 with criterion 0 is refused,
        // while type 1 with two linked criteria gives 2 < 1, which is false, and passes.
        faults.nothingToMeasure =
            (MivoCommon::ProgramWholeNumber(type, 1)) == 4
                ? criterion.isEmpty() || criterion == QStringLiteral("0")
                : MivoDataBase::GetCountBySQL(
                      MivoDataBase::MainIndex,
                      QStringLiteral("SELECT Criteria.Number, Criteria.ObjectID, Criteria.Name FROM Criteria INNER "
                                     "JOIN TestCriteria ON Criteria.ObjectID = TestCriteria.CriteriaID WHERE "
                                     "TestCriteria.TestID = ")
                          + MivoDataBase::IDToSQL(m_testId),
                      {QStringLiteral("Criteria"), QStringLiteral("TestCriteria")}, MivoCommon::EmptyDate(),
                      MivoDataBase::ViewAtDate)
                      < 1;
    }
    // The message for missing criteria comes from the entry for this kind, with a general key
    // where that entry has none.
    QString noCriteria = MivoCommon::MaterialTypeOf(ControlKind).noCriteriaKey;
    if (noCriteria.isEmpty()) noCriteria = QStringLiteral("NoProductCriteries");
    QStringList keys = faults.Keys(noCriteria);
    // Without a lot there is no status to judge, and the entry findings above have already been
    // given its empty id.
    if (m_lot.Found()) keys << ClosedLotFindings(m_lot, kind, m_barcodeStatus);
    return keys;
}

QString frmProductControl::RestQuantity() const
{
    // The typed rest as its value's canonical text; a text the typed reader
    // cannot read goes on as it is, for the lot step to refuse.
    const QString text = m_txtRestQuantity->text().trimmed();
    Currency value;
    return MivoCommon::NumericCurrency(text, value) ? value.toString() : text;
}

void frmProductControl::ShowBlockDecision(bool enabling) { m_decision->Show(enabling); }

// Splits the rest into the part that is kept and the part that is set apart, from the decision,
// the result kind and the sampling's counts. If that fails, both are shown from empty counts, so
// figures of an earlier decision do not stay on the page. Input takes these two labels as they
// stand.
void frmProductControl::CountQuantities()
{
    const QString kind = TestCell(TestResultKind);
    MivoIncoming::CheckCounts counts;
    if (!MivoIncoming::UpdateCheckCounts(RestQuantity(), m_blockType, MivoCommon::ProgramWholeNumber(kind, 1),
                                         Currency::fromInt(m_sampling->DefectiveCount()),
                                         Currency::fromInt(m_sampling->SampleCount()), counts))
        counts = {};
    m_lblCountNormal->setText(MivoCommon::ShownAmount(counts.keep));
    m_lblCountStop->setText(MivoCommon::ShownAmount(counts.isolate));
}

// Finds an employee by the typed number. The old id and name go first, so after a failed search
// AddEmployee has nobody to add.
bool frmProductControl::FindEmployee()
{
    m_employeeId.clear();
    m_lblEmployeeInfo->clear();
    const QString number = m_txtEmployee->text();
    if (number.isEmpty()) return false;
    MivoCommon::TextList values;
    // The number is typed by the person and goes in as a bound value, not as part of the query.
    // Values count from 1 in the order of the select: id, name, number. The box then takes the
    // number as it is stored.
    if (MivoDataBase::GetOneRowValue(
            MivoDataBase::MainIndex, QStringLiteral("SELECT ObjectID, Name, Number FROM Employee WHERE Number = ?"),
            {QStringLiteral("Employee")}, MivoCommon::EmptyDate(), values, QStringLiteral("NotFoundEmployee"),
            QStringLiteral("MoreThanOneEmployee"), true, {number})
        != MivoDataBase::OneRow)
        return false;
    m_employeeId = values.value(1);
    m_lblEmployeeInfo->setText(values.value(2));
    m_txtEmployee->setText(values.value(3));
    // With the automatic box ticked the adding decides the result, so an employee already listed
    // makes the search fail too.
    return !m_chkEmployeeAuto->isChecked() || AddEmployee();
}

// Adds the employee found last to the list. The id is kept afterwards, so pressing the button
// again meets the row just added and is refused.
bool frmProductControl::AddEmployee()
{
    if (m_employeeId.isEmpty()) return false;
    for (int r = 1; r < m_flexEmployee->Rows(); ++r)
        if (m_flexEmployee->TextMatrix(r, 1) == m_employeeId) {
            MivoCommon::ShowMessage(QStringLiteral("ExistingEmployee"), Platform::vbExclamation);
            return false;
        }
    // The old row count is the index of the new row: with only the heading, Rows() is 1, it grows
    // to 2 and the employee lands in row 1.
    const int row = m_flexEmployee->Rows();
    m_flexEmployee->SetRows(row + 1);
    m_flexEmployee->SetTextMatrix(row, 0, m_txtEmployee->text());
    m_flexEmployee->SetTextMatrix(row, 1, m_employeeId);
    m_flexEmployee->SetTextMatrix(row, 3, m_lblEmployeeInfo->text());
    return true;
}

// Asks for at least as many employees as the chosen test wants; more are allowed. The heading is
// taken off the count, so one listed employee gives 2 - 1 = 1, which is too few when 2 are needed.
// An empty cell counts as 0 and asks for nobody.
QStringList frmProductControl::CheckEmployees() const
{
    const qint64 needed = MivoCommon::ProgramWholeNumber(TestCell(TestEmployees), 0);
    if (m_flexEmployee->Rows() - 1 < needed) return {QStringLiteral("WrongEmployeeCount")};
    return {};
}

// Opens the value dialog for the extra information. The answer is awaited only if the dialog
// opened, and SecondryFormReturn then puts it into the grid.
bool frmProductControl::OpenExtraInfoRow(int action)
{
    if (!MivoForms::OpenExtraInfoValue(this, *m_flexExtraInfo, action, 0)) return false;
    m_pending = PendingExtraInfo;
    return true;
}

// Opens the card of the chosen test. Nothing is set pending, so coming back from it changes
// nothing in the wizard.
bool frmProductControl::OpenTest()
{
    const QString id = TestCell(TestKey).trimmed();
    if (id.isEmpty() || id == QStringLiteral("0")) return false;
    QWidget *form = MivoForms::NewForm(QStringLiteral("frmTest"));
    if (!form) return false;
    form->setProperty("ID", id);
    form->setProperty("Action", 4);
    return MivoForms::ShowMivoForm(form, this, false);
}

// Takes the answer of the dialog that was opened last. The open request is cleared as it is read,
// so one answer is used once and a return without a request does nothing.
bool frmProductControl::SecondryFormReturn()
{
    const int pending = std::exchange(m_pending, 0);
    const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
    // An answer without a row or column means nothing was chosen, and the earlier workplace or
    // employee stays.
    const bool chosen = answer.UBound(1) >= 1 && answer.UBound(2) >= 1;
    switch (pending) {
    case PendingWorkplace:
        if (!chosen) break;
        m_workplaceId = WholeKey(answer(1, 1));
        m_txtWorkplace->setText(Blanked(answer.value(2, 1), answer.value(4, 1)));
        break;
    case PendingEmployee:
        if (!chosen) break;
        // The chooser gives the id in 1, the number in 2 and the name in 4. All three are set here
        // directly, so FindEmployee is not needed for a chosen employee.
        m_txtEmployee->setText(answer.value(2, 1));
        m_employeeId = WholeKey(answer(1, 1));
        m_lblEmployeeInfo->setText(answer.value(4, 1));
        if (m_chkEmployeeAuto->isChecked()) AddEmployee();
        break;
    case PendingExtraInfo: MivoForms::TakeExtraInfoValue(*m_flexExtraInfo); break;
    case PendingPlan:
        // The plan as it was left: the lot's tests afresh, without asking again.
        if (!m_txtLot->text().isEmpty()) LoadLot(false);
        break;
    default: break;
    }
    return true;
}

// Copies the state of the wizard into one plain record, so the storing action needs no widgets. It
// reads the labels and grids as they stand, which means the steps must have been gone through
// first, above all step 7, where the quantities are counted.
ProductControlInput frmProductControl::Input() const
{
    ProductControlInput in;
    in.number = m_txtLot->text();
    // The same choice as in LoadLot, so the control is stored under the kind with which the lot
    // was found.
    in.barcodeType = MivoCommon::GetComboID(m_cboBarcodeType, -1) == MivoLots::BarcodeOfLot ? MivoLots::BarcodeOfLot
                                                                                            : MivoLots::WholeLot;
    in.lotId = m_lot.lotId;
    in.barcodeId = m_lot.barcodeId;
    in.workplaceId = m_workplaceId;
    in.testId = m_testId;
    in.operationId = TestCell(TestOperation);
    in.planRowId = TestCell(TestPlanRow);
    in.obligatory = TestCell(TestObligatory);
    // The price as its cell shows it, handed on canonical.
    Currency price;
    const QString shownPrice = TestCell(TestPrice).trimmed();
    in.price = MivoCommon::NumericCurrency(shownPrice, price) ? price.toString() : shownPrice;
    in.quantity = RestQuantity();
    in.total = m_lot.total;
    in.materialType = m_lot.materialType.toInt();
    in.materialId = m_lot.materialId;
    in.blockType = m_blockType;
    in.blockText = m_txtBlocked->text();
    MivoSamplingControls::MivoAcceptanceSampling *main = m_sampling->SamplingData();
    in.testType = main->GetTestType();
    in.accepted = m_lblCountNormal->text();
    in.rejected = m_lblCountStop->text();
    // Row 0 is the heading and is left out. Each row is handed on as nine cells, matching the nine
    // columns set up in ExtraInfoPage.
    for (int r = 1; r < m_flexExtraInfo->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < 9; ++c) cells << m_flexExtraInfo->TextMatrix(r, c);
        in.extraInfo << cells;
    }
    // Only the hidden ids are handed on; numbers and names serve the display.
    for (int r = 1; r < m_flexEmployee->Rows(); ++r) in.employees << m_flexEmployee->TextMatrix(r, 1);
    in.sampling = main->RowsToStore();
    // The preliminary sampling only of a test whose plan has one.
    if (HasPreliminary()) in.preliminarySampling = m_sampling->PreliminarySamplingData()->PreliminaryRowsToStore();
    return in;
}

// Stores the control and reports it. On failure the result is false and no success message
// appears. The message uses the same record that was stored, so it names the number and quantities
// that were really handed over.
bool frmProductControl::Save()
{
    const ProductControlInput in = Input();
    if (!ProductControlDoAction(in).saved) return false;
    MivoForms::TellSaved(QStringLiteral("LotControlSaved"), {in.number, in.accepted, in.rejected});
    return true;
}

} // namespace MivoProductControl
