/*
 * Shows one stored product control read-only as a wizard of up to six pages: test and employees,
 * four sampling pages, and the block decision with the extra information. Either key, of the lot
 * operation or of the control, is enough, since setting one looks up the other and the material
 * type. LoadAll then reads the control first, because its test, test type and quantity are what
 * the sampling controls are loaded with. What was found decides the page numbers kept in m_steps,
 * which the pages' conditions consult as the user moves. OK is hidden again after each step that
 * may bring it back.
 */
#include "product_control/frmProductControlView.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Scalars.h"
#include "fillers/GridLoaders.h"
#include "material_data/StoredConditions.h"
#include "platform/MessagePresenter.h"
#include "sampling_controls/MivoAcceptanceSamplingGraph.h"
#include "sampling_controls/MivoAcceptanceSamplingInfo.h"
#include "sampling_controls/MivoAcceptanceSamplingView.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/TextLimit.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace MivoProductControl {

using namespace MivoForms;
using MivoSamplingControls::StoredSamplingControls;

namespace {

constexpr int ViewKind = 1;

// The caption may be null, in which case loading simply runs without showing progress; the same
// holds for ProgressShown.
void ProgressOn(MivoCaption *caption, int percent)
{
    if (caption) caption->UpdateStatusInPercent(percent);
}

void ProgressShown(MivoCaption *caption, bool shown)
{
    if (caption) caption->setProgressVisible(shown);
}

// A read-only box still lets the user select and copy its text, which a disabled one would not.
QLineEdit *ReadOnlyBox(QWidget *page, const char *name)
{
    QLineEdit *box = TaggedTextBox(page, name, QString());
    box->setReadOnly(true);
    Platform::LimitCharacters(box, 32767);
    return box;
}

} // namespace

frmProductControlView::frmProductControlView(QWidget *parent)
    : WizardForm(QStringLiteral("frmProductControlView"), QStringLiteral("LotQualityControl"), parent)
{
    // The position in this array fixes the page number: entry 0 is page 1, entry 5 is page 6.
    // LoadAll uses the same numbers in m_steps, so the order here and the numbers there must
    // change together.
    QWidget *pages[] = {TestPage(),
                        ControlPage(2, m_sampling.info),
                        ControlPage(3, m_sampling.preliminary),
                        ControlPage(4, m_sampling.data),
                        ControlPage(5, m_sampling.graph),
                        DecisionPage()};
    QStringList keys;
    for (int page = 1; page <= 6; ++page) {
        const QString key = QString::number(page);
        keys << key;
        // The condition looks into m_steps each time it is asked, not once now, so the pages can
        // be created here while LoadAll decides later which of them are passed.
        AddPage(key, pages[page - 1], {[this, page] { return m_steps.contains(page); }, {}});
    }
    SetPageList(ViewKind, keys);
    SetWizardKind(ViewKind);

    // Cancel beside Back and Next, shown for Action 3 only; no command is
    // bound to it.
    m_cmdCancel = TaggedButton(this, "cmdCancel", tr("Cancel"), QStringLiteral("Cancel"));
    m_cmdCancel->setVisible(false);
    auto *back = findChild<QPushButton *>(QStringLiteral("cmdBack"));
    // Qt calls the slots of one signal in the order they were connected, so HideOK has to be
    // connected after the frame's own handling of Back and Next to have the last word.
    auto *next = findChild<QPushButton *>(QStringLiteral("cmdNext"));
    // The button row is taken to be the last item of the form's layout; Cancel goes in directly
    // before Back.
    if (auto *buttons = qobject_cast<QBoxLayout *>(layout()->itemAt(layout()->count() - 1)->layout()))
        buttons->insertWidget(buttons->indexOf(back), m_cmdCancel);
    // After each move the frame offers OK on the last page; a view has none.
    for (QPushButton *move : {back, next})
        if (move) connect(move, &QPushButton::clicked, this, [this] { HideOK(); });
    connect(m_flexEmployee, &Platform::FlexGrid::DblClick, this, [this] { OpenEmployee(); });
    connect(m_flexExtraInfo, &Platform::FlexGrid::DblClick, this, [this] { OpenExtraInfoRow(); });
}

QWidget *frmProductControlView::TestPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep0"));
    auto *column = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    auto caption = [page](const char *name, const QString &text, const QString &tag) {
        auto *label = new QLabel(text, page);
        label->setObjectName(QString::fromLatin1(name));
        label->setProperty("Tag", tag);
        return label;
    };
    m_txtTest = ReadOnlyBox(page, "txtTest");
    form->addRow(caption("lblTest", tr("Test"), QStringLiteral("Test")), m_txtTest);
    m_txtQuantity = ReadOnlyBox(page, "txtQuantity");
    form->addRow(caption("lblQuantity", tr("Quantity"), QStringLiteral("Quantity")), m_txtQuantity);
    column->addLayout(form);
    auto *frame = new QGroupBox(tr("Employees"), page);
    frame->setObjectName(QStringLiteral("fraEmployee"));
    frame->setProperty("Tag", QStringLiteral("Employees"));
    auto *frameLayout = new QVBoxLayout(frame);
    m_flexEmployee = new Platform::FlexGrid(frame);
    m_flexEmployee->setObjectName(QStringLiteral("flexEmployee"));
    // Three columns are loaded but the heading names only 0 and 2; column 1 holds the employee's
    // key, hidden by LoadForm and read by OpenEmployee.
    m_flexEmployee->SetCols(3);
    m_flexEmployee->SetTag(QStringLiteral("List 0###0 Number 0###2 Name"));
    frameLayout->addWidget(m_flexEmployee, 1);
    m_lblEmployeeInfo = new QLabel(frame);
    m_lblEmployeeInfo->setObjectName(QStringLiteral("lblEmployeeInfo"));
    frameLayout->addWidget(m_lblEmployeeInfo);
    column->addWidget(frame, 1);
    return page;
}

QWidget *frmProductControlView::DecisionPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep5"));
    auto *column = new QVBoxLayout(page);
    m_lblBlockedInfo = new QLabel(page);
    m_lblBlockedInfo->setObjectName(QStringLiteral("lblBlockedInfo"));
    column->addWidget(m_lblBlockedInfo);
    m_txtBlocked = ReadOnlyBox(page, "txtBlocked");
    column->addWidget(m_txtBlocked);
    auto *frame = new QGroupBox(tr("Extra Info"), page);
    frame->setObjectName(QStringLiteral("fraExtraInfo"));
    frame->setProperty("Tag", QStringLiteral("ExtraInfo"));
    auto *frameLayout = new QVBoxLayout(frame);
    m_flexExtraInfo = new Platform::FlexGrid(frame);
    m_flexExtraInfo->setObjectName(QStringLiteral("flexExtraInfo"));
    // The heading names columns 0 and 7; the six between them hold the keys and raw values that
    // OpenExtraInfoRow passes on.
    m_flexExtraInfo->SetCols(8);
    m_flexExtraInfo->SetTag(QStringLiteral("List 0###0 ExtraInfo 0###7 ValueText"));
    frameLayout->addWidget(m_flexExtraInfo, 1);
    column->addWidget(frame, 1);
    return page;
}

// Wraps one sampling control in a page of its own. Adding it to the layout makes the page its
// parent, so the page then owns it. The object name counts from 0: page 2 becomes picStep1.
QWidget *frmProductControlView::ControlPage(int number, QWidget *control)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep%1").arg(number - 1));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(control, 1);
    return page;
}

// Loads the form before storing the action, so that LoadForm's resets are over before anything
// else is set.
void frmProductControlView::SetAction(qint32 action)
{
    EnsureLoaded();
    m_action = action;
    m_cmdCancel->setVisible(action == 3);
}

// Takes the key of the lot operation and fills in the control's key and the material type;
// SetProductControlID goes the other way. Whichever is used, it has to come before LoadAll, which
// reads by both keys.
void frmProductControlView::SetID(const QString &id)
{
    m_id = id;
    LoadControlKeys(true);
}

void frmProductControlView::SetProductControlID(const QString &id)
{
    m_controlId = id;
    LoadControlKeys(false);
}

void frmProductControlView::LoadForm()
{
    // With no steps known, no page meets its condition until LoadAll has run.
    m_steps.clear();
    m_blockType = 0;
    // The quantity stays 0 when LoadProductControl finds no record, so the conversion in LoadAll
    // still has a number to work on.
    m_lotSize = QStringLiteral("0");
    // One row is the heading alone; this drops the data rows but keeps the columns.
    m_flexExtraInfo->SetRows(1);
    m_flexExtraInfo->SetColWidth(0, 2200);
    for (int c = 1; c <= 6; ++c) m_flexExtraInfo->SetColWidth(c, 0);
    m_flexExtraInfo->SetColWidth(7, 2200);
    m_flexEmployee->SetRows(1);
    m_flexEmployee->SetColWidth(1, 0);
    WizardForm::LoadForm();
    m_sampling.Prepare(this);
    HideOK();
}

// Looks the caption up by its object name and does nothing when there is none. Called after
// loading and after each move, because the wizard frame offers OK on its last page.
void frmProductControlView::HideOK()
{
    if (auto *caption = findChild<MivoCaption *>(QStringLiteral("tcCaption"))) caption->setOKvisible(false);
}

void frmProductControlView::LoadControlKeys(bool fromOperation)
{
    const QString key = MivoDataBase::IDToSQL((fromOperation ? m_id : m_controlId).trimmed());
    // Both statements select the other key first and the material type second, so the result is
    // read the same way in either direction; only its target differs.
    const QString sql = fromOperation ? QStringLiteral("SELECT ObjectID, MaterialType FROM ProductLotControl WHERE "
                                                       "ProductLotOperationID = ")
                                      : QStringLiteral("SELECT ProductLotOperationID, MaterialType FROM "
                                                       "ProductLotControl WHERE ObjectID = ");
    MivoCommon::TextList values;
    // Anything but exactly one row leaves the other key and the material type as they were.
    if (MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex, sql + key, {QStringLiteral("ProductLotControl")},
                                     MivoCommon::EmptyDate(), values, QString(), QString(), false)
        != MivoDataBase::OneRow)
        return;
    (fromOperation ? m_controlId : m_id) = values.value(1);
    // The values count from 1 in the order selected, so 2 is the material type; a text that is no
    // whole number gives 0.
    m_materialType = MivoCommon::ProgramWholeNumber(values.value(2), 0);
}

// Reads the whole control and rebuilds the list of pages. An exception on the way is reported and
// answered with false, with the progress display switched off in that case too.
bool frmProductControlView::LoadAll(MivoCaption *caption)
{
    // Has to come first: a first LoadForm running after the reading would clear the steps and
    // empty both grids again.
    EnsureLoaded();
    try {
        ProgressShown(caption, true);
        ProgressOn(caption, 0);
        m_steps = {1};
        ProgressOn(caption, 5);
        LoadProductControl();
        LoadEmployees(caption);
        LoadExtraInfo(caption);
        ProgressOn(caption, 48);
        // A quantity of 12.5 goes on as the amount 12.5 and as the whole lot size 12, and 13.5 as
        // 14.
        const Currency quantity = MivoCommon::ProgramAmount(m_lotSize);
        // The lot size to the nearest whole number, a half to the even one.
        const StoredSamplingControls::Found found =
            m_sampling.Load({m_materialType, m_controlId, m_testId, m_testType, quantity,
                             static_cast<qint32>(std::nearbyint(quantity.toDouble()))},
                            caption);
        ProgressOn(caption, 64);
        // The set-up page belongs to either kind of sampling. With both kinds the steps become 1
        // to 6, with the main one alone 1, 2, 4, 5, 6, with the preliminary alone 1, 2, 3, 6, and
        // with neither 1 and 6.
        if (found.main || found.preliminary) m_steps << 2;
        if (found.preliminary) m_steps << 3;
        if (found.main) m_steps << 4 << 5;
        // The base class's LoadForm is named explicitly below, as this class's own would clear the
        // steps just gathered and the loaded grids.
        m_steps << 6;
        // The walk starts again over the pages now known.
        WizardForm::LoadForm();
        // Restarting the walk may have brought OK back.
        HideOK();
        ProgressOn(caption, 100);
        ProgressShown(caption, false);
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadAll"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                false);
        ProgressShown(caption, false);
        return false;
    }
}

// Finds the control through its lot operation and fills the test, quantity and decision boxes,
// plus the members LoadAll needs for the sampling. The join to the test is an inner one, so
// without a test row nothing is filled. It reads at the program's view date, which the report
// empties first to show the present state.
void frmProductControlView::LoadProductControl()
{
    Db::Recordset rs;
    if (!MivoDataBase::GetDBObjects(
            MivoDataBase::MainIndex,
            {QStringLiteral("ProductLotOperation"), QStringLiteral("ProductLotControl"), QStringLiteral("Test")},
            QStringLiteral("SELECT Test.Number AS TestNumber, Test.Name AS TestName, ProductLotControl.TestID AS "
                           "TestID, ProductLotOperation.ObjectID AS ProductLotOperationID, ProductLotControl.ObjectID "
                           "AS ProductLotControlID, ProductLotControl.Quantity AS Quantity, ProductLotControl.TestType "
                           "AS TestType, "
                           "ProductLotControl.BlockType AS BlockType, ProductLotControl.BlockText AS BlockText FROM "
                           "(ProductLotOperation INNER JOIN ProductLotControl ON "
                           "ProductLotControl.ProductLotOperationID = ProductLotOperation.ObjectID) INNER JOIN Test "
                           "ON ProductLotControl.TestID = Test.ObjectID WHERE ProductLotOperation.ObjectID = ")
                + MivoDataBase::IDToSQL(m_id.trimmed()),
            MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, rs)
        || rs.eof())
        return;
    auto text = [&rs](const char *name, const QString &fallback) {
        return MivoDataBase::GetFieldValue(rs.field(QString::fromLatin1(name)), fallback);
    };
    m_txtTest->setText(text("TestNumber", QString()) + QStringLiteral("   ") + text("TestName", QString()));
    // A stored text that is no amount leaves the box empty rather than showing a misleading zero.
    Currency quantity;
    m_txtQuantity->setText(MivoCommon::ProgramCurrency(text("Quantity", QString()), quantity)
                               ? MivoCommon::ShownAmount(quantity)
                               : QString());
    m_txtBlocked->setText(text("BlockText", QString()));
    m_blockType = MivoCommon::ProgramWholeNumber(text("BlockType", QStringLiteral("0")), 0);
    MivoCommon::SetBlockTypeLabel(m_blockType, m_lblBlockedInfo, true);
    // The stored text is kept, not the one shown, because LoadAll converts it again and the shown
    // form is made for reading.
    m_lotSize = text("Quantity", QStringLiteral("0"));
    m_testId = text("TestID", QStringLiteral("0"));
    m_testType = MivoCommon::ProgramWholeNumber(text("TestType", QStringLiteral("1")), 1);
    // Reached only when a record was read; for Action 3 the button is then visible but greyed.
    m_cmdCancel->setEnabled(false);
}

void frmProductControlView::LoadEmployees(MivoCaption *caption)
{
    MivoDataBase::LoadDBFlexProgress(
        *m_flexEmployee, MivoDataBase::MainIndex, {QStringLiteral("ProductLotEmployee"), QStringLiteral("Employee")},
        QStringLiteral("SELECT Employee.Number AS EmployeeNumber, Employee.ObjectID AS EmployeeID, Employee.Name AS "
                       "EmployeeName FROM ProductLotEmployee INNER JOIN Employee ON ProductLotEmployee.EmployeeID = "
                       "Employee.ObjectID WHERE ProductLotEmployee.ProductLotOperationID = ")
            + MivoDataBase::IDToSQL(m_id.trimmed()),
        MivoCommon::EmptyDate(), caption, 6, 9, true, false, MivoDataBase::ViewAtDate);
    // Switched on again after the grid loader, since LoadAll still has the extra information and
    // the sampling to report.
    ProgressShown(caption, true);
}

void frmProductControlView::LoadExtraInfo(MivoCaption *caption)
{
    // The slots below all load into this one grid, so rows of an earlier load must be gone before
    // the first of them.
    m_flexExtraInfo->SetRows(1);
    QStringList tables;
    MivoCommon::TextList statements;
    if (!MivoDataBase::GetStoreConditionSQL(m_id.trimmed(), 8, tables, statements)) return;
    // Every stored slot, also after an empty one.
    for (int slot = 1; slot <= 10; ++slot) {
        MivoDataBase::LoadDBFlex(*m_flexExtraInfo, MivoDataBase::MainIndex, tables, statements.value(slot),
                                 MivoCommon::EmptyDate(), false, false, MivoDataBase::ViewAtDate, -1, QString());
        // Slot 1 reports 10 percent and slot 10 reports 19, carrying on from the employees.
        ProgressOn(caption, slot + 9);
    }
    ProgressOn(caption, 29);
}

// Opens the employee of the current row. With the heading current it takes the first employee,
// unlike OpenExtraInfoRow, which then does nothing.
bool frmProductControlView::OpenEmployee()
{
    if (m_flexEmployee->Rows() < 2) return false;
    const QString key = m_flexEmployee->TextMatrix(std::max(m_flexEmployee->Row(), 1), 1).trimmed();
    // A row without a key cannot be opened, so the user is asked to choose an employee.
    if (key.isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("ChooseEmployee"), Platform::vbExclamation);
        return false;
    }
    QWidget *form = NewForm(QStringLiteral("frmEmployee"));
    if (!form) return false;
    form->setProperty("ID", key);
    form->setProperty("Action", 4);
    return ShowMivoForm(form, this, false);
}

bool frmProductControlView::OpenExtraInfoRow()
{
    const int row = m_flexExtraInfo->Row();
    if (m_flexExtraInfo->Rows() < 2 || row < 1) return false;
    // Ends the selection on the current row, so that just the row being opened is marked.
    m_flexExtraInfo->SetRowSel(row);
    // The stored columns: those of an extra-information grid without the
    // running number.
    const auto cell = [this, row](int c) { return m_flexExtraInfo->TextMatrix(row, c); };
    // The cells are taken by position, so these numbers must follow the columns the stored
    // condition statements select. What column 5 and column 6 mean depends on the condition type
    // in column 4, hence their double names.
    MivoForms::ExtraInfoValueCells value;
    value.conditionName = cell(0);
    value.extraInfoId = cell(1);
    value.extraInfoRowId = cell(2);
    value.conditionId = cell(3);
    value.conditionType = cell(4);
    value.rowOrFrom = cell(5);
    value.percentOrTo = cell(6);
    value.value = cell(7);
    return MivoForms::OpenExtraInfoValue(this, value, 4, 0);
}

} // namespace MivoProductControl
