/*
 * A five-step wizard that gives booked materials back from a lot: lot with workplace and
 * operation, machines and tools, employees, extra information, and the quantities to return.
 * Passing a step checks it and loads what a later one shows, so the steps depend on their order.
 * m_machineTools, m_employees and m_booked run parallel to their grids, element i standing in row
 * i + 1 below the heading. Choosers answer through the shared ReturnArray, and m_pending tells
 * SecondryFormReturn which of them was open. Save gathers everything into one LotRemoval for
 * RemoveLotMaterials.
 */
#include "lots/frmLotRemoveMaterials.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/Constants.h"
#include "database/Scalars.h"
#include "fillers/GridLoaders.h"
#include "lots/frmLotPassedOperationView.h"
#include "lots/service/LotBooking.h"
#include "material_data/grids/MaterialGrids.h"
#include "platform/MessagePresenter.h"
#include "shell/ColumnChecks.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/SaveNotice.h"
#include "shell/PaneLayout.h"
#include "shell/RecordFormParts.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MivoLots {

using namespace MivoForms;
using Platform::FlexGrid;

namespace {

// Tells SecondryFormReturn how to read the returned columns. WorkplaceChooser and EmployeeChooser
// are also the form types passed to OpenCommonChooser, whose result is stored in m_pending and
// compared with these values, so they cannot be renumbered freely.
enum Pending { NoChooser = 0, ExtraInfoEditor = 2, WorkplaceChooser = 13, StockChooser = 30, EmployeeChooser = 37 };

// The gap between the two parts of a joined text, such as a number and a name.
const QString Three = QStringLiteral("   ");

// A new grid has just its heading row, which is why the code below takes Rows() < 2 as empty.
// Widths are in twips; a width of 0 keeps a column for the code without showing it.
FlexGrid *Grid(QWidget *parent, const char *name, int columns, const QString &tag,
               std::initializer_list<std::pair<int, int>> widths)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetCols(columns);
    grid->SetRows(1);
    grid->SetTag(tag);
    for (const auto &[column, twips] : widths) grid->SetColWidth(column, twips);
    return grid;
}

// A label with an empty tag gets no Tag property at all; these are the info labels, whose text
// comes from records and not from the dictionary.
QLabel *Label(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (!tag.isEmpty()) label->setProperty("Tag", tag);
    return label;
}

// While this box is ticked, a row found by typing or through the chooser is added at once, without
// a press on Add New.
QCheckBox *AutoBox(QWidget *parent, const char *name)
{
    auto *box = new QCheckBox(QObject::tr("Auto"), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("Tag", QStringLiteral("MivoAuto"));
    return box;
}

// A frame of a step, with its dictionary key.
QGroupBox *Frame(QWidget *page, const char *name, const QString &text, const QString &tag)
{
    // The page must not have a layout yet: the frame is placed in a new one created on the page
    // below.
    auto *frame = new QGroupBox(text, page);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("Tag", tag);
    (new QVBoxLayout(page))->addWidget(frame);
    return frame;
}

// A side that takes rows into its grid: the entry box (after the kind box,
// when there is one), "=>" and "Auto"; the name of the row found, "Add New"
// and "Delete"; the grid. The controls are named after the side
// (txt<side>, lbl<side>Info, chk<side>Auto, cmdChoose<side> …).
struct PickSide {
    QLineEdit *entry;
    QLabel *info;
    QCheckBox *autoBox;
    QPushButton *choose, *add, *remove;
};

// Shared by the machine and employee pages. Kind may be null, as it is for employees, and then the
// entry box comes first. The frame must not have a layout yet, because this function sets one and
// puts the caller's grid into it.
PickSide PickControls(QGroupBox *frame, const QString &side, QWidget *kind, FlexGrid *grid)
{
    // For the side Employee, "txt%1" becomes txtEmployee. The bytes live only until the end of the
    // calling statement, so a callee has to copy the name and not keep the pointer.
    auto named = [&side](const char *pattern) { return QString::fromLatin1(pattern).arg(side).toLatin1(); };
    PickSide p;
    p.entry = TaggedTextBox(frame, named("txt%1").constData(), QString());
    p.info = Label(frame, named("lbl%1Info").constData(), QString(), QString());
    p.autoBox = AutoBox(frame, named("chk%1Auto").constData());
    p.choose = TaggedButton(frame, named("cmdChoose%1").constData(), QStringLiteral("=>"), QString());
    p.add = TaggedButton(frame, named("cmdAddNew%1").constData(), QObject::tr("Add New"), QStringLiteral("AddNew"));
    p.remove = TaggedButton(frame, named("cmdDelete%1").constData(), QObject::tr("Delete"), QStringLiteral("Delete"));
    auto *entry = new QHBoxLayout;
    if (kind) entry->addWidget(kind);
    entry->addWidget(p.entry, 1);
    entry->addWidget(p.choose);
    entry->addWidget(p.autoBox);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(p.info, 1);
    buttons->addWidget(p.add);
    buttons->addWidget(p.remove);
    auto *inner = new QVBoxLayout(frame);
    inner->addLayout(entry);
    inner->addLayout(buttons);
    inner->addWidget(grid, 1);
    // Enter moves on as Tab does, so the lookup the pages attach with KeepBox runs by leaving the
    // box and needs no second handler.
    QObject::connect(p.entry, &QLineEdit::returnPressed, p.entry, [] { SendTabKey(); });
    return p;
}

// A code that is not a number gives an empty caption, so a row without a time unit shows a blank
// cell and not the caption of code 0.
QString Caption(const QString &group, const QString &code)
{
    return MivoCommon::IsProgramNumber(code)
               ? MivoDataBase::GetConstantCaption(group, MivoCommon::ProgramWholeNumber(code, 0))
               : QString();
}

// Both a blank text and "0" mean that there is no key. ChosenOperation relies on this, as it
// answers "0" when no operation is current.
bool Empty(const QString &key) { return key.trimmed().isEmpty() || key.trimmed() == QStringLiteral("0"); }

// A row's number (the program's text of a stored one) in the cell a person
// reads: the regional form; any other text as it is.
QString ShownCell(const QString &number)
{
    Currency value;
    return MivoCommon::ProgramCurrency(number.trimmed(), value) ? MivoCommon::ShownAmount(value) : number;
}

} // namespace

frmLotRemoveMaterials::frmLotRemoveMaterials(QWidget *parent)
    : WizardForm(QStringLiteral("frmLotRemoveMaterials"), QStringLiteral("LotRemoveMaterials"), parent)
{
    resize(TwipsToPixels(11000), TwipsToPixels(7500));
    // An empty list of keys lets the step pass; any entry refuses it.
    AddPage(QStringLiteral("1"), LotPage(), {{}, [this] {
                                                 // Passing the lot step again starts the later steps afresh.
                                                 const QStringList keys = CheckLotStep();
                                                 // This runs even when the step is refused, and it
                                                 // has to come before LoadMachineTools, whose rows it
                                                 // would otherwise wipe.
                                                 ClearGrids();
                                                 if (!keys.isEmpty()) return keys;
                                                 LoadMachineTools();
                                                 return QStringList();
                                             }});
    AddPage(QStringLiteral("2"), MachinePage(), {{}, [this] { return CheckMachineTools(); }});
    AddPage(QStringLiteral("3"), EmployeePage(), {{}, [this] {
                                                      const QStringList keys = CheckEmployees();
                                                      // The extra information belongs to the operation
                                                      // chosen in step 1, so it is read here, when that
                                                      // choice stands and the employee count has been met.
                                                      if (keys.isEmpty()) LoadExtraInfo();
                                                      return keys;
                                                  }});
    AddPage(QStringLiteral("4"), ExtraInfoPage(), {{}, [this] {
                                                       // Grid and m_booked are filled anew on each pass, so
                                                       // quantities typed on the last page before going
                                                       // back are replaced.
                                                       LoadBookedMaterials();
                                                       return QStringList();
                                                   }});
    // The last page has no check of its own here: its quantity box refuses wrong values itself,
    // and Save reads the grid.
    AddPage(QStringLiteral("5"), MaterialPage());
    SetPageList(
        0, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
}

QWidget *frmLotRemoveMaterials::LotPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep0"));
    auto *form = new QGridLayout(page);
    m_cboBarcodeType = new QComboBox(page);
    m_cboBarcodeType->setObjectName(QStringLiteral("cboBarcodeType"));
    MivoCommon::SetComboTypeTag(m_cboBarcodeType, 12);
    m_txtLot = TaggedTextBox(page, "txtLot", QString());
    m_lblProductInfo = Label(page, "lblProductInfo", QString(), QString());
    m_lblOrderInfo = Label(page, "lblOrderInfo", QString(), QString());
    m_txtWorkplace = TaggedTextBox(page, "txtWorkplace", QString());
    // The workplace comes from the chooser alone, because its key lies in the box's Key property
    // and typed text would have no key to go with it.
    m_txtWorkplace->setReadOnly(true);
    auto *chooseWorkplace = TaggedButton(page, "cmdChooseWorkplace", QStringLiteral("=>"), QString());
    m_txtRestQuantity = TaggedTextBox(page, "txtRestQuantity", QString());
    m_txtRestQuantity->setReadOnly(true);
    form->addWidget(Label(page, "lblType", tr("Type"), QStringLiteral("Type")), 0, 0);
    form->addWidget(m_cboBarcodeType, 0, 1);
    form->addWidget(Label(page, "lblLot", tr("Lot"), QStringLiteral("Lot")), 1, 0);
    form->addWidget(m_txtLot, 1, 1);
    form->addWidget(m_lblProductInfo, 1, 2, 1, 2);
    form->addWidget(m_lblOrderInfo, 2, 2, 1, 2);
    form->addWidget(Label(page, "lblWorkplace", tr("Workplace"), QStringLiteral("Workplace")), 2, 0);
    auto *workplace = new QHBoxLayout;
    workplace->addWidget(m_txtWorkplace, 1);
    workplace->addWidget(chooseWorkplace);
    form->addLayout(workplace, 2, 1);
    form->addWidget(Label(page, "lblRestQuantity", tr("Rest Quantity"), QStringLiteral("RestQuantity")), 3, 0);
    form->addWidget(m_txtRestQuantity, 3, 1);
    auto *frame = new QGroupBox(tr("Operation"), page);
    frame->setObjectName(QStringLiteral("fraOperation"));
    frame->setProperty("Tag", QStringLiteral("Operations"));
    // The columns follow the SELECT in LoadOperations. Those of width 0 hold the keys, the
    // obligatory flag and the employee count, which the later steps and Save fetch through
    // OperationCell.
    m_flexOperation =
        Grid(frame, "flexOperation", 8,
             QStringLiteral("List 0###0 OperationNumber 0###5 OperationName 0###6 Obligatory 0###7 Price"),
             {{OpNumber, 1200},
              {OpID, 0},
              {OpPlanRowID, 0},
              {OpObligatory, 0},
              {OpEmployeeCount, 0},
              {OpName, 2500},
              {OpObligatoryText, 1000},
              {OpPrice, 900}});
    (new QVBoxLayout(frame))->addWidget(m_flexOperation);
    form->addWidget(frame, 4, 0, 1, 4);
    form->setRowStretch(4, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);

    // A number loaded as a lot means nothing as a barcode, so a change of kind drops it. The
    // signal is connected after the controls that ResetLot touches have been created.
    connect(m_cboBarcodeType, &QComboBox::currentIndexChanged, this, [this] { ResetLot(); });
    connect(m_txtLot, &QLineEdit::returnPressed, this, [] { SendTabKey(); });
    // The lookup runs only after typing. The modified flag is dropped before LoadLot, so a refused
    // number is told once; leaving the box again unchanged passes, and CheckLotStep then stops the
    // step for want of a lot or an operation.
    KeepBox(m_txtLot, {}, [this] {
        if (!m_txtLot->isModified()) return true;
        m_txtLot->setModified(false);
        return LoadLot();
    });
    connect(chooseWorkplace, &QPushButton::clicked, this, [this] {
        // The ReturnArray is shared, so it is emptied before a chooser opens. Otherwise a chooser
        // closed without a choice would leave an earlier row to be taken as the answer.
        MivoCommon::ClearReturnArray();
        m_pending = OpenCommonChooser(this, WorkplaceChooser, true, true, 0, QString(), QStringLiteral("0"));
    });
    connect(m_flexOperation, &FlexGrid::DblClick, this, [this] {
        if (m_flexOperation->Rows() < 2) return;
        MivoCommon::ClearReturnArray();
        if (QWidget *card = NewForm(QStringLiteral("frmOperation"))) {
            card->setProperty("ID", OperationCell(OpID));
            card->setProperty("Action", 4);
            ShowMivoForm(card, this, false);
        }
        // The card is for looking only: with no chooser pending, SecondryFormReturn takes nothing
        // from it.
        m_pending = NoChooser;
    });
    return page;
}

QWidget *frmLotRemoveMaterials::MachinePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep1"));
    QGroupBox *frame = Frame(page, "fraMachinesTools", tr("Machines/Tools"), QStringLiteral("MachinesTools"));
    m_cboMachineTool = new QComboBox(frame);
    m_cboMachineTool->setObjectName(QStringLiteral("cboMachineTool"));
    MivoCommon::SetComboTypeTag(m_cboMachineTool, 26);
    // Column n shows entry n of the cell list in ShowMachineTools, so the two must change
    // together. Columns 1 to 9 hold keys and codes and are not shown.
    m_flexMachineTool =
        Grid(frame, "flexMachineTool", 18,
             QStringLiteral("List 0###0 Type 0###10 LotNumber 0###11 Barcode 0###12 Number 0###13 Name 0###14 Time "
                            "0###15 TimeUnits 0###16 Units 0###17 Quantity"),
             {{0, 1100},
              {1, 0},
              {2, 0},
              {3, 0},
              {4, 0},
              {5, 0},
              {6, 0},
              {7, 0},
              {8, 0},
              {9, 0},
              {10, 1100},
              {11, 1100},
              {12, 1100},
              {13, 2000},
              {14, 700},
              {15, 900},
              {16, 800},
              {17, 900}});
    const PickSide side = PickControls(frame, QStringLiteral("MachineTool"), m_cboMachineTool, m_flexMachineTool);
    m_txtMachineTool = side.entry;
    m_lblMachineToolInfo = side.info;
    m_chkMachineToolAuto = side.autoBox;

    // The pick is dropped with its kind because AddMachineTool stamps the pick with the kind shown
    // at that moment; a pick left over from the previous kind would be added under the wrong one.
    connect(m_cboMachineTool, &QComboBox::currentIndexChanged, this, [this] {
        m_pick = ProductionRow();
        m_txtMachineTool->clear();
        m_lblMachineToolInfo->clear();
    });
    KeepBox(m_txtMachineTool, {}, [this] {
        if (!m_txtMachineTool->isModified()) return true;
        m_txtMachineTool->setModified(false);
        // A barcode not found leaves the pick as it was, unrefused.
        ProductionRow row;
        if (!FindProductionRowByBarcode(PickType(), m_txtMachineTool->text(), row)) return true;
        m_pick = row;
        m_lblMachineToolInfo->setText(row.name);
        // With Auto ticked, a duplicate row makes this answer false, so the box refuses to be
        // left. Without Auto, the pick waits for Add New.
        return !m_chkMachineToolAuto->isChecked() || AddMachineTool();
    });
    connect(side.choose, &QPushButton::clicked, this, [this] {
        MivoCommon::ClearReturnArray();
        QWidget *chooser = NewForm(QStringLiteral("frmProductionIncomeOut"));
        if (!chooser) return;
        chooser->setProperty("Action", 4);
        chooser->setProperty("MaterialType", PickType());
        // The mark is set only when the chooser was really shown; otherwise the next form to
        // return would be read as a stock choice.
        if (ShowMivoForm(chooser, this, false)) m_pending = StockChooser;
    });
    connect(side.add, &QPushButton::clicked, this, [this] { AddMachineTool(); });
    connect(side.remove, &QPushButton::clicked, this, [this] {
        const int r = m_flexMachineTool->Row();
        // Grid row r is element r - 1. The test keeps out the heading row and a row beyond the
        // list.
        if (r < 1 || r > static_cast<int>(m_machineTools.size())) return;
        m_machineTools.erase(m_machineTools.begin() + (r - 1));
        ShowMachineTools();
    });
    return page;
}

QWidget *frmLotRemoveMaterials::EmployeePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep2"));
    QGroupBox *frame = Frame(page, "fraEmployee", tr("Employees"), QStringLiteral("Employees"));
    m_flexEmployee = Grid(frame, "flexEmployee", 4, QStringLiteral("List 0###0 Number 0###3 Name"),
                          {{0, 1200}, {1, 0}, {2, 0}, {3, 2500}});
    const PickSide side = PickControls(frame, QStringLiteral("Employee"), nullptr, m_flexEmployee);
    m_txtEmployee = side.entry;
    m_lblEmployeeInfo = side.info;
    m_chkEmployeeAuto = side.autoBox;

    KeepBox(m_txtEmployee, {}, [this] {
        if (!m_txtEmployee->isModified()) return true;
        m_txtEmployee->setModified(false);
        EmployeeEntry found;
        const QString refusal = FindEmployeeByNumber(m_txtEmployee->text(), found);
        // The result replaces the earlier pick even when the number is refused, so Add New after a
        // refusal cannot add the employee found before. A machine barcode that is not found works
        // the other way and keeps its pick.
        m_pendingEmployee = found;
        m_lblEmployeeInfo->setText(found.name);
        if (!refusal.isEmpty()) {
            MivoCommon::ShowMessage(refusal, Platform::vbExclamation);
            return false;
        }
        return !m_chkEmployeeAuto->isChecked() || AddEmployeeRow();
    });
    connect(side.choose, &QPushButton::clicked, this, [this] {
        MivoCommon::ClearReturnArray();
        m_pending = OpenCommonChooser(this, EmployeeChooser, true, true, 0, QString(), QStringLiteral("0"));
    });
    connect(side.add, &QPushButton::clicked, this, [this] { AddEmployeeRow(); });
    connect(side.remove, &QPushButton::clicked, this, [this] {
        const int r = m_flexEmployee->Row();
        if (r < 1 || r > static_cast<int>(m_employees.size())) return;
        m_employees.erase(m_employees.begin() + (r - 1));
        ShowEmployees();
    });
    return page;
}

QWidget *frmLotRemoveMaterials::ExtraInfoPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep3"));
    QGroupBox *frame = Frame(page, "fraExtraInfo", tr("Extra Info"), QStringLiteral("ExtraInformation"));
    m_flexExtraInfo = Grid(frame, "flexExtraInfo", 9, QStringLiteral("List 0###0 ExtraInfo 0###8 ValueText"),
                           {{0, 2200}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 2200}});
    auto *change = TaggedButton(frame, "cmdChange", tr("Change"), QStringLiteral("Change"));
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(m_flexExtraInfo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(change);
    inner->addLayout(buttons);
    // Change opens the value with action 2 and takes the result back in SecondryFormReturn, while
    // a click on the grid opens it with action 4 and takes nothing back.
    connect(change, &QPushButton::clicked, this, [this] { ChangeExtraInfo(2); });
    connect(m_flexExtraInfo, &FlexGrid::Click, this, [this] { ChangeExtraInfo(4); });
    return page;
}

QWidget *frmLotRemoveMaterials::MaterialPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("picStep4"));
    QGroupBox *frame = Frame(page, "fraMaterials", tr("Materials"), QStringLiteral("Materials"));
    m_txtMaterial = TaggedTextBox(frame, "txtMaterial", QString());
    m_flexMaterial =
        Grid(frame, "flexMaterial", MaterialColumns,
             QStringLiteral("List 0###0 Type 0###8 Number 0###9 Name 0###10 LotNumber 0###11 Barcode 0###12 "
                            "OperationNumber 0###13 OperationName 0###14 Units 0###15 LotBookedQuantity 0###16 "
                            "LotGiveBackQuantity"),
             {{0, 1000},
              {1, 0},
              {2, 0},
              {3, 0},
              {4, 0},
              {5, 0},
              {6, 0},
              {7, 0},
              {8, 1000},
              {9, 1800},
              {10, 1000},
              {11, 1000},
              {12, 1100},
              {13, 1600},
              {14, 700},
              {15, 900},
              {16, 900}});
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(m_txtMaterial);
    inner->addWidget(m_flexMaterial, 1);
    // The box edits the current row's quantity to give back, so it has to follow the row.
    connect(m_flexMaterial, &FlexGrid::RowColChange, this, [this] { ShowCurrentQuantity(); });
    // The quantity is refused when left, at Enter and at OK alike; an
    // accepted one goes into the current row, also when OK is clicked
    // with the box not left.
    KeepNumberBox(
        m_txtMaterial, NumberBox::Decimal, [this] { return QuantityRefusal(m_txtMaterial->text()); },
        AlwaysTaken([this] { WriteQuantity(m_txtMaterial->text()); }));
    connect(m_txtMaterial, &QLineEdit::returnPressed, this, [this] {
        // A refusal is told once: the box's leaving right after passes it.
        if (!AcceptBoxes() || !EnterQuantity(m_txtMaterial->text())) return;
        // On to the next row, from the last back to the first.
        const int rows = m_flexMaterial->Rows();
        if (rows < 2) return;
        // With a heading and three materials, Rows() is 4: row 1 leads to 2, and row 3 leads back
        // to 1, since 4 is not below 4.
        const int next = m_flexMaterial->Row() + 1 < rows ? m_flexMaterial->Row() + 1 : 1;
        m_flexMaterial->SetRow(next);
        if (next < m_flexMaterial->TopRow()) m_flexMaterial->SetTopRow(next);
        // This keeps the row within ten rows of the top. With TopRow 1, row 10 stays where it is,
        // while row 11 exceeds 10 and moves the top to 2.
        if (next > m_flexMaterial->TopRow() + 9) m_flexMaterial->SetTopRow(next - 9);
        // With a single material the next row is the current one, so no row change can be counted
        // on to refill and select the box.
        ShowCurrentQuantity();
    });
    return page;
}

void frmLotRemoveMaterials::LoadForm()
{
    WizardForm::LoadForm();
    m_pending = NoChooser;
    if (m_cboBarcodeType->count() > 0) m_cboBarcodeType->setCurrentIndex(0);
    if (m_cboMachineTool->count() > 0) m_cboMachineTool->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when index 0 was already current,
    // and the old lot would then stay.
    ResetLot();
    m_txtWorkplace->clear();
    // The key goes with the text: CheckLotStep and Save read the property, so a leftover key would
    // count as a chosen workplace.
    m_txtWorkplace->setProperty("Key", QString());
    ClearGrids();
}

int frmLotRemoveMaterials::PickType() const { return MivoCommon::GetComboID(m_cboMachineTool, -1); }

// Clears the lot and what was derived from it. The workplace is kept, so changing the kind does
// not force a new choice, and the later pages keep their rows until the lot step is passed again.
void frmLotRemoveMaterials::ResetLot()
{
    m_lot = MivoQuality::LotInfo();
    // With the key emptied, CheckLotStep reports a missing lot until LoadLot has found one.
    m_lot.lotId.clear();
    m_txtLot->clear();
    m_lblProductInfo->clear();
    m_lblOrderInfo->clear();
    m_flexOperation->SetRows(1);
    m_txtRestQuantity->setText(QStringLiteral("0"));
}

// Lists and grids are emptied together, because the rows are used as indexes into the lists. The
// extra information has no list beside it: its grid is the store that Save reads.
void frmLotRemoveMaterials::ClearGrids()
{
    m_machineTools.clear();
    m_employees.clear();
    m_booked.clear();
    for (FlexGrid *grid : {m_flexMachineTool, m_flexEmployee, m_flexExtraInfo, m_flexMaterial}) grid->SetRows(1);
}

// Looks up the typed number, fills m_lot and lists the operations allowed next. The previous lot
// is wiped first, so a refusal leaves none of its data behind. False means the number was refused
// or the operations could not be read.
bool frmLotRemoveMaterials::LoadLot()
{
    // Anything but the barcode kind counts as a whole lot, also when the combo has no choice; Save
    // decides in the same way.
    const bool byLot = MivoCommon::GetComboID(m_cboBarcodeType, -1) != BarcodeOfLot;
    const QString number = m_txtLot->text();
    m_lot = MivoQuality::LotInfo();
    m_flexOperation->SetRows(1);
    m_txtRestQuantity->setText(QStringLiteral("0"));
    m_lblProductInfo->clear();
    m_lblOrderInfo->clear();
    if (number.isEmpty()) {
        m_lot.lotId.clear();
        MivoCommon::ShowMessage(QStringLiteral("EnterLotNumber"), Platform::vbExclamation);
        return false;
    }
    const QStringList allowed = MivoQuality::GetLotNextOperation(number, byLot ? WholeLot : BarcodeOfLot, m_lot,
                                                                 MivoQuality::ProductionFilter, false);
    bool ok = true;
    // Not found is tested before the empty list: a number that does not exist has no allowed
    // operations either, and it would otherwise be told as an unsuitable operation.
    if (!m_lot.Found()) {
        MivoCommon::ShowMessage(byLot ? QStringLiteral("WrongLotNumber") : QStringLiteral("WrongBarcode"),
                                Platform::vbExclamation);
        ok = false;
    } else if (allowed.isEmpty()) {
        // The refusal with its reason, as the lot's control says it.
        const LotRefusal why = MivoQuality::NoNextOperationReason(number, byLot ? WholeLot : BarcodeOfLot, m_lot,
                                                                  MivoQuality::ProductionFilter, false);
        // Two message keys go out together: the first says that the lot or barcode has no suitable
        // operation, the second gives the reason. The parameter list stays empty when the reason
        // has none.
        MivoCommon::TextArray keys(2, 1);
        keys(1, 1) = byLot ? QStringLiteral("NotSuitableOperationForLotNumber")
                           : QStringLiteral("NotSuitableOperationForBarcode");
        keys(2, 1) = why.key;
        MivoCommon::ShowMessagesWithParameters(
            keys, why.parameter.isEmpty() ? MivoCommon::TextList() : MivoCommon::TextList::fromItems({why.parameter}),
            Platform::vbExclamation);
        ok = false;
    } else {
        ok = LoadOperations(allowed, m_lot.operationPlanId);
    }
    m_txtRestQuantity->setText(MivoCommon::ShownAmount(MivoCommon::ProgramAmount(m_lot.rest)));
    MivoCommon::TextList values;
    // Material type 8 reads its number and name from Product and 10 from SubModule; another type
    // leaves the label empty. A table name cannot be bound as a parameter, so it is one of these
    // two literals, while the key is bound.
    const QString table = m_lot.materialType == QStringLiteral("8")    ? QStringLiteral("Product")
                          : m_lot.materialType == QStringLiteral("10") ? QStringLiteral("SubModule")
                                                                       : QString();
    if (!table.isEmpty()
        && MivoDataBase::GetOneRowValue(MivoDataBase::MainIndex,
                                        QStringLiteral("SELECT Number, Name FROM ") + table
                                            + QStringLiteral(" WHERE ObjectID = ?"),
                                        {table}, MivoCommon::EmptyDate(), values, QString(), QString(), true,
                                        {MivoDataBase::IDToSQL(m_lot.materialId).toLongLong()})
               == MivoDataBase::OneRow)
        m_lblProductInfo->setText(values[1] + Three + values[2]);
    // The lot knows its order row, so the order is reached through a join. Unless exactly one row
    // answers, the label stays empty as cleared above.
    if (MivoDataBase::GetOneRowValue(
            MivoDataBase::MainIndex,
            QStringLiteral("SELECT CustomerOrder.Number, CustomerOrder.OrderDate FROM CustomerOrder INNER JOIN "
                           "CustomerOrderRow ON CustomerOrderRow.CustomerOrderID = CustomerOrder.ObjectID WHERE "
                           "CustomerOrderRow.ObjectID = ?"),
            {QStringLiteral("CustomerOrder"), QStringLiteral("CustomerOrderRow")}, MivoCommon::EmptyDate(), values,
            QString(), QString(), true, {MivoDataBase::IDToSQL(m_lot.customerOrderRowId).toLongLong()})
        == MivoDataBase::OneRow)
        m_lblOrderInfo->setText(values[1] + Three + values[2]);
    // The product and order texts are extras: failing to read them does not refuse the lot.
    return ok;
}

// Lists the allowed operations as rows of the lot's plan, in plan order. An operation standing
// twice in the plan gives two lines, told apart by their plan row key, which is why Save hands on
// both keys.
bool frmLotRemoveMaterials::LoadOperations(const QStringList &allowed, const QString &planId)
{
    QStringList keys;
    for (const QString &id : allowed) keys << MivoDataBase::IDToSQL(id);
    // Without a plan or allowed operations there is nothing to read and no error; the grid keeps
    // just its heading, and CheckLotStep then asks for an operation.
    if (keys.isEmpty() || planId.trimmed().isEmpty()) return true;
    const qint32 loaded = MivoDataBase::LoadDBFlex(
        *m_flexOperation, MivoDataBase::MainIndex, {QStringLiteral("Operation"), QStringLiteral("OperationPlanRow")},
        QStringLiteral("SELECT Operation.Number, OperationPlanRow.OperationID, OperationPlanRow.ObjectID, "
                       "OperationPlanRow.Obligatory, Operation.EmployeeCount, Operation.Name, '' AS "
                       "OperationObligatoryText, Operation.Price FROM Operation INNER JOIN OperationPlanRow ON "
                       "OperationPlanRow.OperationID = Operation.ObjectID WHERE OperationPlanRow.OperationPlanID = ")
            + MivoDataBase::IDToSQL(planId) + QStringLiteral(" AND Operation.ObjectID IN (")
            + keys.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY OperationPlanRow.OrderRow"),
        MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString());
    // The SELECT delivers the obligatory text as an empty column, which is filled here with
    // captions for the flag in OpObligatory.
    MivoDataBase::SetFlexColumnConstants(*m_flexOperation, QStringLiteral("Obligatory"), OpObligatory, OpObligatoryText,
                                         false);
    // The current row is the chosen operation, so the first one in the plan is preselected.
    if (m_flexOperation->Rows() > 1) m_flexOperation->SetRow(1);
    // A negative count means that the read failed; zero rows still counts as success.
    return loaded >= 0;
}

// Reads from the current operation row and gives an empty text when the list is empty or the
// heading is current, so callers need no row test of their own.
QString frmLotRemoveMaterials::OperationCell(int column) const
{
    const int r = m_flexOperation->Row();
    if (m_flexOperation->Rows() < 2 || r < 1) return QString();
    return m_flexOperation->TextMatrix(r, column);
}

QString frmLotRemoveMaterials::ChosenOperation() const
{
    const QString id = OperationCell(OpID);
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// Collects the missing entries instead of stopping at the first, so the user sees them together.
// The workplace is judged by its key and not by its text, and the barcode kind needs a barcode key
// besides the lot's.
QStringList frmLotRemoveMaterials::CheckLotStep()
{
    QStringList keys;
    if (Empty(m_lot.lotId)) keys << QStringLiteral("EnterLotNumber");
    if (Empty(m_txtWorkplace->property("Key").toString())) keys << QStringLiteral("EnterWorkplace");
    if (m_flexOperation->Rows() < 2 || Empty(ChosenOperation())) keys << QStringLiteral("ChooseOperation");
    if (MivoCommon::GetComboID(m_cboBarcodeType, -1) == BarcodeOfLot && Empty(m_lot.barcodeId))
        keys << QStringLiteral("EnterBarcode");
    // The wizard shows them in one box, each on its own line.
    return keys;
}

// Starts from an empty list and takes the machines and tools for the chosen operation at the
// chosen workplace, so both must be set; step 1 calls this only after CheckLotStep has passed.
bool frmLotRemoveMaterials::LoadMachineTools()
{
    m_machineTools.clear();
    const bool ok =
        LoadOperationMachineTools(ChosenOperation(), m_txtWorkplace->property("Key").toString(), m_machineTools);
    ShowMachineTools();
    return ok;
}

// Rebuilds the whole grid from m_machineTools. The grid is only a picture of the list: times and
// quantities are put into regional form here, and Save sends the list, not these cells.
void frmLotRemoveMaterials::ShowMachineTools()
{
    m_flexMachineTool->SetRows(static_cast<int>(m_machineTools.size()) + 1);
    const QString type = QStringLiteral("MaterialType");
    for (int i = 0; i < static_cast<int>(m_machineTools.size()); ++i) {
        const ProductionRow &p = m_machineTools[i];
        const QString t = QString::number(p.materialType);
        // The position in this list is the grid column: 0 is the kind's caption, 3 its code, 14
        // the time and 17 the quantity. An entry added in the middle shifts the later ones away
        // from their headings.
        const QStringList cells = {Caption(type, t),
                                   p.productionId,
                                   p.materialId,
                                   t,
                                   p.warehouseId,
                                   p.incomeId,
                                   p.unitType,
                                   p.timeUnitType,
                                   QStringLiteral("0"),
                                   QStringLiteral("0"),
                                   p.lotNumber,
                                   p.barcode,
                                   p.number,
                                   p.name,
                                   ShownCell(p.timeValue),
                                   Caption(QStringLiteral("TimeUnit"), p.timeUnitType),
                                   Caption(QStringLiteral("Unit"), p.unitType),
                                   ShownCell(p.quantity)};
        for (int c = 0; c < cells.size(); ++c) m_flexMachineTool->SetTextMatrix(i + 1, c, cells[c]);
    }
}

// Adds the current pick to the list under the kind shown in the combo. False comes back only for a
// duplicate; a kind that does not belong on this side, or a pick the list passes over, is ignored
// quietly with true.
bool frmLotRemoveMaterials::AddMachineTool()
{
    const int type = PickType();
    if (SideOf(type) != StockSide::MachineTools) return true;
    // Works on a copy, so m_pick stays as it was found and pressing Add New again offers the same
    // row once more.
    ProductionRow pick = m_pick;
    pick.materialType = type;
    const AddAnswer answer = AddProductionRow(m_machineTools, pick);
    if (answer == AddAnswer::Passed) return true;
    if (answer == AddAnswer::Duplicate) MivoCommon::ShowMessage(ExistingRowKey(type), Platform::vbExclamation);
    // The times are read into the list before it is drawn, because ShowMachineTools copies them
    // into the cells.
    LoadMachineToolTimes(ChosenOperation(), m_machineTools);
    ShowMachineTools();
    return answer != AddAnswer::Duplicate;
}

// Has three outcomes: a check that could not be carried out gives one message key, no refusals
// gives an empty list and passes, and refusals are shown here.
QStringList frmLotRemoveMaterials::CheckMachineTools()
{
    std::vector<LotRefusal> refusals;
    if (!CheckMachineToolCounts(ChosenOperation(), m_machineTools, refusals)) return {QStringLiteral("CannotSaveData")};
    if (refusals.empty()) return {};
    ShowLotRefusals(refusals);
    // The refusals were already shown with their parameters. The single blank key just keeps the
    // list from being empty, so the step is still refused.
    return {QString()};
}

// The operation's employee count is a minimum: if it needs 2, one employee is refused and three
// pass.
QStringList frmLotRemoveMaterials::CheckEmployees()
{
    const int needed = MivoCommon::ProgramWholeNumber(OperationCell(OpEmployeeCount), 0);
    if (needed > static_cast<int>(m_employees.size())) return {QStringLiteral("WrongEmployeeCount")};
    return {};
}

void frmLotRemoveMaterials::ShowEmployees()
{
    m_flexEmployee->SetRows(static_cast<int>(m_employees.size()) + 1);
    for (int i = 0; i < static_cast<int>(m_employees.size()); ++i) {
        m_flexEmployee->SetTextMatrix(i + 1, 0, m_employees[i].number);
        m_flexEmployee->SetTextMatrix(i + 1, 1, m_employees[i].id);
        // Column 2 has no source in an employee entry, so it is kept blank; the name belongs in
        // column 3, where the heading expects it.
        m_flexEmployee->SetTextMatrix(i + 1, 2, QString());
        m_flexEmployee->SetTextMatrix(i + 1, 3, m_employees[i].name);
    }
}

// Adds the employee last found or chosen. A duplicate is told and answered with false, which holds
// the entry box when Auto is ticked.
bool frmLotRemoveMaterials::AddEmployeeRow()
{
    const AddAnswer answer = AddEmployee(m_employees, m_pendingEmployee);
    if (answer == AddAnswer::Duplicate)
        MivoCommon::ShowMessage(QStringLiteral("ExistingEmployee"), Platform::vbExclamation);
    ShowEmployees();
    return answer != AddAnswer::Duplicate;
}

bool frmLotRemoveMaterials::LoadExtraInfo()
{
    return MivoDataBase::LoadExtraInfoFlex(*m_flexExtraInfo, ChosenOperation(), 9, 0);
}

// If nothing could be opened, m_pending stays untouched. Otherwise only action 2 waits for values
// to come back.
bool frmLotRemoveMaterials::ChangeExtraInfo(int action)
{
    if (!OpenExtraInfoValue(this, *m_flexExtraInfo, action, 0)) return false;
    m_pending = action == 2 ? ExtraInfoEditor : NoChooser;
    return true;
}

// Reads the lot's booked materials into the grid and builds m_booked from the same rows. The query
// gets the lot's key, also when the user entered a barcode.
bool frmLotRemoveMaterials::LoadBookedMaterials()
{
    m_booked.clear();
    const BookedMaterialsQuery q = BookedMaterialsSql(m_lot.lotId);
    const qint32 loaded =
        MivoDataBase::ReloadDBFlexBound(*m_flexMaterial, MivoDataBase::MainIndex, q.tables, q.sql, q.params,
                                        MivoCommon::EmptyDate(), -1, false, MivoDataBase::ViewAtDate, nullptr);
    // The captions for columns 0 and 14 are made from the codes in columns 3 and 4, which stay in
    // the grid as numbers.
    MivoDataBase::SetFlexColumnConstants(*m_flexMaterial, QStringLiteral("MaterialType"), 3, 0, true);
    MivoDataBase::SetFlexColumnConstants(*m_flexMaterial, QStringLiteral("Unit"), 4, 14, true);
    // Row r becomes element r - 1, and Save pairs them again by position. Sorting the grid or
    // removing a row after this point would give quantities to the wrong materials.
    for (int r = 1; r < m_flexMaterial->Rows(); ++r)
        m_booked.push_back(BookedMaterialOf([this, r](int c) { return m_flexMaterial->TextMatrix(r, c); }));
    if (m_flexMaterial->Rows() > 1) m_flexMaterial->SetRow(1);
    // Called directly, since SetRow changes nothing when row 1 is already current and the box
    // could keep an old quantity.
    ShowCurrentQuantity();
    return loaded >= 0;
}

void frmLotRemoveMaterials::ShowCurrentQuantity()
{
    const int r = m_flexMaterial->Row();
    const bool row = m_flexMaterial->Rows() > 1 && r >= 1;
    if (row) {
        // Stretches the selection to the last column, so the row being edited is marked across its
        // width.
        m_flexMaterial->SetColSel(MaterialColumns - 1);
        m_txtMaterial->setText(m_flexMaterial->TextMatrix(r, MatGiveBack));
    } else {
        m_txtMaterial->clear();
    }
    // Focus and selection go to the box, so a number typed right after choosing a row replaces the
    // old quantity.
    m_txtMaterial->setFocus();
    m_txtMaterial->selectAll();
}

MivoForms::RowMessages frmLotRemoveMaterials::QuantityRefusal(const QString &text) const
{
    // An emptied box keeps the row's quantity.
    if (text.isEmpty()) return {};
    // The condition is the same for each call, so it is built once, at first use.
    static const MivoCommon::ValueCondition givenBack =
        MivoCommon::ValueCondition::AmountAtLeast(Currency(), QString());
    return MivoForms::ConditionRefusal(givenBack, text, m_txtMaterial->objectName());
}

// Stores the text as typed and checks nothing, so it must run after QuantityRefusal has accepted
// the text. An empty text, or no current row, changes nothing.
void frmLotRemoveMaterials::WriteQuantity(const QString &text)
{
    const int r = m_flexMaterial->Row();
    if (!text.isEmpty() && m_flexMaterial->Rows() > 1 && r >= 1) m_flexMaterial->SetTextMatrix(r, MatGiveBack, text);
}

// Checks, then writes: after a refusal the row keeps its quantity, and the false answer stops the
// Enter handler from moving to the next row.
bool frmLotRemoveMaterials::EnterQuantity(const QString &text)
{
    if (!MivoForms::ShowRowMessages(this, QuantityRefusal(text))) return false;
    WriteQuantity(text);
    return true;
}

// Takes over what a chooser or the value editor left in the ReturnArray, whose first index is the
// column and second the row; row 1 is the one used here.
bool frmLotRemoveMaterials::SecondryFormReturn()
{
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    const bool hasRow = r.UBound(1) >= 1 && r.UBound(2) >= 1;
    // A column beyond the array reads as empty, so a shorter result leaves blanks instead of
    // reaching outside it.
    auto at = [&r](int c) { return r.UBound(1) >= c ? r(c, 1) : QString(); };
    const int pending = m_pending;
    // The mark is used up before the result is handled, so a later return from a form that gives
    // nothing back is not taken for this chooser.
    m_pending = NoChooser;
    switch (pending) {
    case ExtraInfoEditor: {
        const int row = m_flexExtraInfo->Row();
        if (hasRow && row >= 1 && row < m_flexExtraInfo->Rows()) {
            // The first two columns are swapped, as the array has its column 1 in grid column 1
            // and column 2 in grid column 0. From there on they shift by one: array column 3 goes
            // to grid column 2, and 9 to 8.
            m_flexExtraInfo->SetTextMatrix(row, 0, at(2));
            m_flexExtraInfo->SetTextMatrix(row, 1, at(1));
            for (int c = 2; c < m_flexExtraInfo->Cols(); ++c) m_flexExtraInfo->SetTextMatrix(row, c, at(c + 1));
        }
        break;
    }
    case WorkplaceChooser:
        if (!hasRow) break;
        // Column 1 is stored as the key and columns 2 and 4 make the shown text; both change
        // together so that they name the same workplace.
        m_txtWorkplace->setProperty("Key", at(1));
        m_txtWorkplace->setText(at(2) + Three + at(4));
        break;
    case StockChooser: {
        ProductionRow row;
        // There is no hasRow test here: the conversion gives its own answer, and on false the
        // earlier pick stays.
        if (!ProductionRowFromChooser(PickType(), r, row)) break;
        m_pick = row;
        // Setting the text from code leaves the box unmodified, so leaving it does not look the
        // barcode up again and replace the chosen row.
        m_txtMachineTool->setText(row.barcode);
        m_lblMachineToolInfo->setText(row.name);
        if (m_chkMachineToolAuto->isChecked()) AddMachineTool();
        break;
    }
    case EmployeeChooser:
        if (!hasRow) break;
        // The employee is built from array columns 1, 2 and 4, as key, number and name. The box
        // text set next does not count as typed, so no second lookup follows.
        m_pendingEmployee = {at(1), at(2), at(4)};
        m_txtEmployee->setText(at(2));
        m_lblEmployeeInfo->setText(at(4));
        if (m_chkEmployeeAuto->isChecked()) AddEmployeeRow();
        break;
    default: break;
    }
    return true;
}

// Collects the five pages into one LotRemoval and hands it over in a single call. False means
// nothing was reported as removed, and the saved notice is then skipped.
bool frmLotRemoveMaterials::Save()
{
    LotRemoval removal;
    removal.number = m_txtLot->text();
    removal.barcodeType = MivoCommon::GetComboID(m_cboBarcodeType, -1) == BarcodeOfLot ? BarcodeOfLot : WholeLot;
    removal.lotId = m_lot.lotId;
    removal.barcodeId = m_lot.barcodeId;
    removal.operationId = ChosenOperation();
    // The plan row goes along with the operation because the same operation may stand in the plan
    // more than once.
    removal.planRowId = OperationCell(OpPlanRowID);
    removal.obligatory = OperationCell(OpObligatory);
    // The price as the list shows it, handed on canonical.
    if (Currency price; MivoCommon::NumericCurrency(OperationCell(OpPrice).trimmed(), price))
        removal.price = price.toString();
    else
        removal.price = OperationCell(OpPrice);
    removal.workplaceId = m_txtWorkplace->property("Key").toString();
    removal.machineTools = m_machineTools;
    for (const EmployeeEntry &e : m_employees) removal.employees << e.id;
    // The extra information is sent from the grid itself, with its hidden columns and without the
    // heading row.
    for (int r = 1; r < m_flexExtraInfo->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < m_flexExtraInfo->Cols(); ++c) row << m_flexExtraInfo->TextMatrix(r, c);
        removal.extraInfo << row;
    }
    // Element i belongs to grid row i + 1: the first booked material takes its quantity from row
    // 1. The quantity is the cell's text, either as loaded or as WriteQuantity put it there.
    for (int i = 0; i < static_cast<int>(m_booked.size()); ++i)
        removal.giveBack.push_back({m_booked[i], m_flexMaterial->TextMatrix(i + 1, MatGiveBack)});
    if (!RemoveLotMaterials(removal).removed) return false;
    TellSaved(QStringLiteral("LotMaterialsGivenBack"),
              {removal.number.trimmed(), QString::number(removal.giveBack.size())});
    return true;
}

// The menu command finds the form by its registered name, so the two names here must stay the
// same.
void RegisterLotRemoval()
{
    RegisterForm(QStringLiteral("frmLotRemoveMaterials"), [] { return new frmLotRemoveMaterials; });
    RegisterMenuCommand({LotRemovalCommand, QStringLiteral("frmLotRemoveMaterials"), 0, 0, 0, false});
}

} // namespace MivoLots
