/*
 * Builds and drives the form that books an operation done on a lot, with its stock, machines or
 * tools, employees and extra information. The user chooses in stages, a product, then an operation
 * and a workplace, and LockForm opens more controls at each stage. A chooser is a form of its own:
 * the method that opens it notes in m_pendingChooser which answer is awaited, and
 * SecondryFormReturn reads the shared return array accordingly. The record ids stay in the Tag of
 * the boxes and in hidden grid columns, so the widgets hold most of the state. Booking gathers it
 * all, and ProcessLot checks it, books it and reads the stock again.
 */
#include "lots/frmLotOperation.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Values.h"
#include "database/Connections.h"
#include "database/Scalars.h"
#include "fillers/GridLoaders.h"
#include "lots/frmLotOperationWorkplace.h"
#include "material_data/grids/MaterialGrids.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/MenuDispatcher.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "shell/SaveNotice.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace MivoLots {

using namespace MivoForms;

namespace {

// Stands between the two parts of a chosen record's text, as in number and name, in the locked
// boxes.
const QString Three = QStringLiteral("   ");

// A box that only the code fills. It starts with an empty Tag, which Key reads as nothing chosen
// yet.
QLineEdit *LockedBox(QWidget *parent, const char *name)
{
    QLineEdit *box = TaggedTextBox(parent, name, QString());
    box->setReadOnly(true);
    box->setProperty("ButtonFace", true);
    return box;
}

QComboBox *Combo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// With such a box checked, an entry that was found or chosen is added or processed at once,
// without a click on the button.
QCheckBox *AutoBox(QWidget *parent, const char *name)
{
    auto *box = new QCheckBox(QObject::tr("Auto"), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("Tag", QStringLiteral("MivoAuto"));
    return box;
}

// The label is empty until a pick is shown, so the minimum width keeps its place in the row.
QLabel *InfoLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(TwipsToPixels(1500));
    return label;
}

// Row 0 is the heading, so a grid with one row counts as empty. HasDataRow and the loops that
// start at row 1 rely on this.
Platform::FlexGrid *Grid(QWidget *parent, const char *name, int columns, int minHeightTwips)
{
    auto *grid = new Platform::FlexGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetCols(columns);
    grid->SetRows(1);
    grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    grid->setMinimumHeight(TwipsToPixels(minHeightTwips));
    return grid;
}

QPushButton *ChooseButton(QWidget *parent, const char *name)
{
    QPushButton *button = TaggedButton(parent, name, QStringLiteral("=>"), QString());
    button->setFixedWidth(TwipsToPixels(450));
    return button;
}

// A row of controls: a box with its chooser and the rest after it.
QHBoxLayout *Line(std::initializer_list<QWidget *> widgets, bool stretchAtEnd = true)
{
    // The row is made without a parent. The layout it is added to takes it over, so each caller
    // must add it somewhere.
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets) line->addWidget(w);
    if (stretchAtEnd) line->addStretch(1);
    return line;
}

// The id of the record shown in the box. An empty text means none is chosen, and a Tag that was
// never set reads the same way.
QString Key(const QLineEdit *box) { return box->property("Tag").toString(); }

// Text and id go together. With the text alone emptied, Key would still give a record that the
// user no longer sees.
void Clear(QLineEdit *box)
{
    box->clear();
    box->setProperty("Tag", QString());
}

bool HasDataRow(const Platform::FlexGrid *grid) { return grid->Rows() > 1; }

// A stock row's number (the program's text of a stored one) in the cell a
// person reads: the regional form; any other text as it is.
QString ShownCell(const QString &number)
{
    // ProgramCurrency tells whether the text is a number in stored form. The cell may also hold an
    // empty text, which then stays as it is instead of turning into a zero.
    Currency value;
    return MivoCommon::ProgramCurrency(number.trimmed(), value) ? MivoCommon::ShownAmount(value) : number;
}

} // namespace

// Builds the controls first and connects them afterwards, because the connections use the member
// pointers set on the way. No records are read here; LoadForm brings the form to its starting
// state. The widgets belong to their Qt parents and are not deleted by this class.
frmLotOperation::frmLotOperation(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmLotOperation"));
    resize(TwipsToPixels(12600), TwipsToPixels(10200));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 12000, 9600);

    // The product, the operation and the workplace.
    m_cboProductType = Combo(pane, "cboProductType");
    AddPaneRow(pane, CaptionLabel(pane, "lblProductType", tr("Type"), QStringLiteral("Type")),
               Line({m_cboProductType}));
    m_txtProduct = LockedBox(pane, "txtProduct");
    m_cmdChooseProduct = ChooseButton(pane, "cmdChooseProduct");
    AddPaneRow(pane, CaptionLabel(pane, "lblProduct", tr("Product"), QStringLiteral("Product")),
               Line({m_txtProduct, m_cmdChooseProduct}, false));
    m_txtOperation = LockedBox(pane, "txtOperation");
    m_cmdChooseOperation = ChooseButton(pane, "cmdChooseOperation");
    AddPaneRow(pane, CaptionLabel(pane, "lblOperation", tr("Operation"), QStringLiteral("Operation")),
               Line({m_txtOperation, m_cmdChooseOperation}, false));
    m_txtWorkplace = LockedBox(pane, "txtWorkplace");
    m_cmdChooseWorkplace = ChooseButton(pane, "cmdChooseWorkplace");
    AddPaneRow(pane, CaptionLabel(pane, "lblWorkplace", tr("Workplace"), QStringLiteral("Workplace")),
               Line({m_txtWorkplace, m_cmdChooseWorkplace}, false));

    // The numbers to process and those processed.
    m_fraLotNumber = new QGroupBox(tr("Lot"), pane);
    m_fraLotNumber->setObjectName(QStringLiteral("fraLotNumber"));
    m_fraLotNumber->setProperty("Tag", QStringLiteral("Lot"));
    m_cboBarcodeType = Combo(m_fraLotNumber, "cboBarcodeType");
    m_txtNumber = TaggedTextBox(m_fraLotNumber, "txtNumber", QStringLiteral("LotNumberText"));
    m_txtNumber->setMinimumWidth(TwipsToPixels(2500));
    m_chkNumberAuto = AutoBox(m_fraLotNumber, "chkNumberAuto");
    auto *lblCount = CaptionLabel(m_fraLotNumber, "lblCount", tr("Number"), QStringLiteral("Number"));
    m_txtCount = TaggedTextBox(m_fraLotNumber, "txtCount", QString());
    m_txtCount->setMaximumWidth(TwipsToPixels(1200));
    m_cmdProcessLot = TaggedButton(m_fraLotNumber, "cmdProcessLot", tr("Process"), QStringLiteral("Process"));
    // The five columns are type text, lot id, type number, lot number and count, in the order in
    // which ProcessLot writes them.
    m_flexLot = Grid(m_fraLotNumber, "flexLot", 5, 900);
    m_flexLot->setMaximumHeight(TwipsToPixels(1500));
    auto *lotRows = new QVBoxLayout(m_fraLotNumber);
    lotRows->addLayout(Line({m_cboBarcodeType, m_txtNumber, m_chkNumberAuto, lblCount, m_txtCount, m_cmdProcessLot}));
    // Which kind takes a lot's own number, said beside the fields.
    lotRows->addWidget(
        CaptionLabel(m_fraLotNumber, "lblNumberKind",
                     tr("A lot's own number is typed with \u201cLarge barcode\u201d, one barcode of a lot "
                        "with \u201cBarcode\u201d."),
                     QStringLiteral("LotNumberKindHint")));
    lotRows->addWidget(m_flexLot, 1);
    AddPaneRow(pane, nullptr, m_fraLotNumber);

    // A frame of stock rows: kind, entry, chooser, Auto, info, Add New and
    // Delete over the grid.
    auto stockFrame = [pane](const char *name, const QString &text, const QString &tag, QComboBox *&combo,
                             const char *comboName, QLineEdit *&entry, const char *entryName, QPushButton *&choose,
                             const char *chooseName, QCheckBox *&autoBox, const char *autoName, QLabel *&info,
                             const char *infoName, QPushButton *&addNew, const char *addName, QPushButton *&remove,
                             const char *deleteName) {
        // The combo, boxes and buttons come in as references to member pointers, so one call sets
        // the members of one frame. The materials and the machines get the same row of controls
        // this way.
        auto *frame = new QGroupBox(text, pane);
        frame->setObjectName(QString::fromLatin1(name));
        frame->setProperty("Tag", tag);
        combo = Combo(frame, comboName);
        entry = TaggedTextBox(frame, entryName, QString());
        entry->setMinimumWidth(TwipsToPixels(1800));
        choose = ChooseButton(frame, chooseName);
        autoBox = AutoBox(frame, autoName);
        info = InfoLabel(frame, infoName);
        addNew = TaggedButton(frame, addName, tr("Add New"), QStringLiteral("AddNew"));
        remove = TaggedButton(frame, deleteName, tr("Delete"), QStringLiteral("Delete"));
        auto *line = Line({combo, entry, choose, autoBox, info}, false);
        // The info label takes the spare width, which keeps Add New and Delete at the right edge.
        // For this reason Line is asked to add no stretch of its own.
        line->setStretchFactor(info, 1);
        line->addWidget(addNew);
        line->addWidget(remove);
        // The row is not yet part of the frame. The caller puts it into the frame's layout, a grid
        // with arrow buttons for the materials and a plain column for the machines.
        return std::pair{frame, line};
    };
    auto [fraMaterials, materialLine] =
        stockFrame("fraMaterials", tr("Materials"), QStringLiteral("Materials"), m_cboMaterialType, "cboMaterialType",
                   m_txtMaterial, "txtMaterial", m_cmdChooseMaterial, "cmdChooseMaterial", m_chkMaterialAuto,
                   "chkMaterialAuto", m_lblMaterialInfo, "lblMaterialInfo", m_cmdAddNewMaterial, "cmdAddNewMaterial",
                   m_cmdDeleteMaterial, "cmdDeleteMaterial");
    // The 16 columns match the 16 cells of AppendMaterialRow and the headings set in
    // SetFormLanguage. A change to one needs the same change in the others.
    m_flexMaterial = Grid(fraMaterials, "flexMaterial", 16, 1500);
    m_cmdMaterialUp =
        TaggedButton(fraMaterials, "cmdMaterialUp", QStringLiteral("\u2191"), QStringLiteral("ArticleCriteriaUp"));
    m_cmdMaterialDown =
        TaggedButton(fraMaterials, "cmdMaterialDown", QStringLiteral("\u2193"), QStringLiteral("ArticleCriteriaDown"));
    for (QPushButton *b : {m_cmdMaterialUp, m_cmdMaterialDown}) b->setMinimumWidth(TwipsToPixels(450));
    auto *materialRows = new QGridLayout(fraMaterials);
    materialRows->addLayout(materialLine, 0, 0, 1, 2);
    // The grid spans layout rows 1 to 3 beside the arrows in rows 1 and 2. Row 3 takes the
    // stretch, so the arrows stay together at the top when the form grows.
    materialRows->addWidget(m_flexMaterial, 1, 0, 3, 1);
    materialRows->addWidget(m_cmdMaterialUp, 1, 1);
    materialRows->addWidget(m_cmdMaterialDown, 2, 1);
    materialRows->setRowStretch(3, 1);
    materialRows->setColumnStretch(0, 1);
    AddPaneRow(pane, nullptr, fraMaterials, 2);

    auto [fraMachinesTools, machineLine] =
        stockFrame("fraMachinesTools", tr("Machines/Tools"), QStringLiteral("MachinesTools"), m_cboMachineTool,
                   "cboMachineTool", m_txtMachineTool, "txtMachineTool", m_cmdChooseMachineTool, "cmdChooseMachineTool",
                   m_chkMachineToolAuto, "chkMachineToolAuto", m_lblMachineToolInfo, "lblMachineToolInfo",
                   m_cmdAddNewMachineTool, "cmdAddNewMachineTool", m_cmdDeleteMachineTool, "cmdDeleteMachineTool");
    // The 18 columns match the cells of AppendMachineRow.
    m_flexMachineTool = Grid(fraMachinesTools, "flexMachineTool", 18, 1100);
    auto *machineRows = new QVBoxLayout(fraMachinesTools);
    machineRows->addLayout(machineLine);
    machineRows->addWidget(m_flexMachineTool, 1);
    AddPaneRow(pane, nullptr, fraMachinesTools, 1);

    // The employees beside the extra information.
    auto *fraEmployee = new QGroupBox(tr("Employees"), pane);
    fraEmployee->setObjectName(QStringLiteral("fraEmployee"));
    fraEmployee->setProperty("Tag", QStringLiteral("Employees"));
    m_txtEmployee = TaggedTextBox(fraEmployee, "txtEmployee", QString());
    m_txtEmployee->setMinimumWidth(TwipsToPixels(1500));
    m_cmdChooseEmployee = ChooseButton(fraEmployee, "cmdChooseEmployee");
    m_chkEmployeeAuto = AutoBox(fraEmployee, "chkEmployeeAuto");
    m_lblEmployeeInfo = InfoLabel(fraEmployee, "lblEmployeeInfo");
    m_cmdAddNewEmployee = TaggedButton(fraEmployee, "cmdAddNewEmployee", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdDeleteEmployee = TaggedButton(fraEmployee, "cmdDeleteEmployee", tr("Delete"), QStringLiteral("Delete"));
    // The columns are number, id, a hidden one and name. Employees and AddEmployee address them by
    // these positions.
    m_flexEmployee = Grid(fraEmployee, "flexEmployee", 4, 1100);
    auto *employeeLine = Line({m_txtEmployee, m_cmdChooseEmployee, m_chkEmployeeAuto, m_lblEmployeeInfo}, false);
    employeeLine->setStretchFactor(m_lblEmployeeInfo, 1);
    employeeLine->addWidget(m_cmdAddNewEmployee);
    employeeLine->addWidget(m_cmdDeleteEmployee);
    auto *employeeRows = new QVBoxLayout(fraEmployee);
    employeeRows->addLayout(employeeLine);
    employeeRows->addWidget(m_flexEmployee, 1);

    m_fraExtraInfo = new QGroupBox(tr("Extra Info"), pane);
    m_fraExtraInfo->setObjectName(QStringLiteral("fraExtraInfo"));
    m_fraExtraInfo->setProperty("Tag", QStringLiteral("ExtraInformation"));
    m_cmdChangeExtraInfo = TaggedButton(m_fraExtraInfo, "cmdChangeExtraInfo", tr("Change"), QStringLiteral("Change"));
    // Booking hands over all nine columns of every row, so this count, the 9 in its loop and the 9
    // given to LoadExtraInfoFlex must stay equal.
    m_flexExtraInfo = Grid(m_fraExtraInfo, "flexExtraInfo", 9, 1100);
    auto *extraRows = new QVBoxLayout(m_fraExtraInfo);
    extraRows->addLayout(Line({m_cmdChangeExtraInfo}, false));
    extraRows->itemAt(0)->layout()->setAlignment(Qt::AlignRight);
    extraRows->addWidget(m_flexExtraInfo, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(fraEmployee, 1);
    bottom->addWidget(m_fraExtraInfo, 1);
    AddPaneRow(pane, nullptr, bottom, 1);

    // With action 3 the form closes at once; with 1 or 2 it closes only when a number stands in
    // the box. In other cases OK does nothing.
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] {
        // The form books by processing numbers; OK only closes a form
        // opened to add or change, when its entry is complete.
        if (m_action == 3 || ((m_action == 1 || m_action == 2) && !m_txtNumber->text().isEmpty())) close();
    });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    // The activated signal comes only from the user's choice, not from setCurrentIndex. Code that
    // resets a combo must therefore call the handler itself, as ClearForm does.
    connect(m_cboProductType, &QComboBox::activated, this, [this] { ProductTypeChosen(); });
    connect(m_cboBarcodeType, &QComboBox::activated, this, [this] { BarcodeTypeChosen(); });
    // The kept pick belongs to the kind chosen before, so another kind drops the pick together
    // with its text and name.
    connect(m_cboMaterialType, &QComboBox::activated, this,
            [this] { ClearProductionMaterial(MivoCommon::GetComboID(m_cboMaterialType, -1)); });
    connect(m_cboMachineTool, &QComboBox::activated, this,
            [this] { ClearProductionMaterial(MivoCommon::GetComboID(m_cboMachineTool, -1)); });
    connect(m_cmdChooseProduct, &QPushButton::clicked, this, [this] { ChooseProduct(); });
    connect(m_cmdChooseOperation, &QPushButton::clicked, this, [this] { ChooseOperation(); });
    connect(m_cmdChooseWorkplace, &QPushButton::clicked, this, [this] { ChooseWorkplace(); });
    connect(m_cmdChooseEmployee, &QPushButton::clicked, this, [this] { ChooseEmployee(); });
    connect(m_cmdChooseMaterial, &QPushButton::clicked, this,
            [this] { ChooseProductionMaterial(MivoCommon::GetComboID(m_cboMaterialType, -1)); });
    connect(m_cmdChooseMachineTool, &QPushButton::clicked, this,
            [this] { ChooseProductionMaterial(MivoCommon::GetComboID(m_cboMachineTool, -1)); });
    connect(m_cmdChangeExtraInfo, &QPushButton::clicked, this, [this] { ChangeExtraInfo(2); });
    connect(m_flexExtraInfo, &Platform::FlexGrid::DblClick, this, [this] { ChangeExtraInfo(4); });
    // Process clicked: the kept boxes first (a count typed and not left is
    // refused with its box's message, once).
    connect(m_cmdProcessLot, &QPushButton::clicked, this, [this] {
        if (AcceptBoxes()) ProcessLot();
    });
    connect(m_flexLot, &Platform::FlexGrid::SelChange, this, [this] { MivoCommon::SelectFlexRow(*m_flexLot, 9); });
    connect(m_cmdAddNewMaterial, &QPushButton::clicked, this,
            [this] { AddProductionMaterial(MivoCommon::GetComboID(m_cboMaterialType, -1)); });
    connect(m_cmdDeleteMaterial, &QPushButton::clicked, this, [this] { DeleteMaterial(); });
    connect(m_cmdMaterialUp, &QPushButton::clicked, this, [this] { MoveMaterial(-1); });
    connect(m_cmdMaterialDown, &QPushButton::clicked, this, [this] { MoveMaterial(1); });
    connect(m_cmdAddNewMachineTool, &QPushButton::clicked, this,
            [this] { AddProductionMaterial(MivoCommon::GetComboID(m_cboMachineTool, -1)); });
    connect(m_cmdDeleteMachineTool, &QPushButton::clicked, this, [this] { DeleteMachineTool(); });
    connect(m_cmdAddNewEmployee, &QPushButton::clicked, this, [this] { AddEmployee(); });
    connect(m_cmdDeleteEmployee, &QPushButton::clicked, this, [this] { DeleteEmployee(); });
    // Enter moves on; leaving a box looks its text up.
    for (QLineEdit *box : {m_txtMaterial, m_txtMachineTool, m_txtEmployee})
        connect(box, &QLineEdit::returnPressed, this, [] { SendTabKey(); });
    // Enter in the number box does not simply move on as in the other boxes. The number is checked
    // first and the focus then goes to the field needed next.
    connect(m_txtNumber, &QLineEdit::returnPressed, this, [this] { NumberEntered(); });
    // With Auto, leaving a filled number box processes the number, and the result of ProcessLot is
    // the result of the check. Without Auto, or with an empty box, the check passes and nothing is
    // booked.
    KeepBox(m_txtNumber, {},
            [this] { return !m_chkNumberAuto->isChecked() || m_txtNumber->text().isEmpty() || ProcessLot(); });
    // The count is refused when left and at Process as its booking refuses
    // it: a whole number of pieces.
    KeepNumberBox(m_txtCount, MivoForms::NumberBox::Whole, [this]() -> MivoForms::RowMessages {
        std::optional<Currency> count;
        // Only the refusal key matters here; the count that was read is dropped. An empty key lets
        // the box be left, and an empty box gives an empty key too.
        const QString key = TypedCount(count);
        if (key.isEmpty()) return {};
        return {{key, {}, m_txtCount->objectName()}};
    });
    // The kind is read from the combo each time the box is checked, not once when the connection
    // is made, so the lookup follows the current choice.
    KeepBox(m_txtMaterial, {},
            [this] { return FindProductionMaterialByBarcode(MivoCommon::GetComboID(m_cboMaterialType, -1)); });
    KeepBox(m_txtMachineTool, {},
            [this] { return FindProductionMaterialByBarcode(MivoCommon::GetComboID(m_cboMachineTool, -1)); });
    KeepBox(m_txtEmployee, {}, [this] { return FindEmployee(); });
}

// Brings the form to its starting state, also when it is loaded again: no awaited answer, no rows,
// no plan data. The action must be set before, since it decides at the end what is locked.
void frmLotOperation::LoadForm()
{
    m_pendingChooser = NoChooser;
    m_pendingMaterialType = 0;
    for (Platform::FlexGrid *grid : {m_flexLot, m_flexMaterial, m_flexMachineTool, m_flexEmployee, m_flexExtraInfo})
        grid->SetRows(1);
    // Width 0 hides the lot id and the type number. The values stay readable, and ProcessLot
    // compares the type number to find a number booked before.
    for (int c : {1, 2}) m_flexLot->SetColWidth(c, 0);
    m_flexExtraInfo->SetColWidth(0, 2000);
    // The hidden columns 1 to 7 still belong to the row and go into the booking with the two
    // visible ones.
    for (int c = 1; c <= 7; ++c) m_flexExtraInfo->SetColWidth(c, 0);
    m_flexExtraInfo->SetColWidth(8, 2000);
    // The id columns lie next to each other, so one loop hides them all. MaterialRows reads its
    // ids back from these cells; a visible column placed between them would vanish too.
    for (int c = MatProduction; c <= MatLotBarcode; ++c) m_flexMaterial->SetColWidth(c, 0);
    for (int c = McProduction; c <= McLotBarcode; ++c) m_flexMachineTool->SetColWidth(c, 0);
    for (int c : {1, 2}) m_flexEmployee->SetColWidth(c, 0);
    m_flexEmployee->SetColWidth(3, 2000);
    m_needs.clear();
    m_foundLot = {};
    m_planRowId.clear();
    m_obligatory.clear();
    m_price.clear();
    SetFormLanguage();
    // The form starts empty, before a product is chosen, at its top with
    // the product's type to choose first.
    ClearForm(true, true, true);
    // With action 1 or 2 only the product type and the product chooser are open at first. The rest
    // follows as SecondryFormReturn takes in the answers.
    if (m_action == 1 || m_action == 2) LockForm(false, true, true);
    // This must come after ClearForm. Resetting the product type there runs ProductTypeChosen,
    // which calls LockForm with locked false and would open the type and the product chooser
    // again.
    if (m_action == 3 || m_action == 4) LockForm(true, true, true);
    if (auto *area = findChild<QScrollArea *>(QStringLiteral("scrPane"))) {
        area->verticalScrollBar()->setValue(0);
        area->horizontalScrollBar()->setValue(0);
    }
    m_cboProductType->setFocus(Qt::OtherFocusReason);
}

// In the grid tags the number after the hashes is the column and the word after it the heading:
// 0###15 Quantity names the last of the 16 material columns, where AppendMaterialRow writes the
// quantity. A column moved there must be moved here as well. All tags are set before
// TranslateChildForm runs.
bool frmLotOperation::SetFormLanguage()
{
    m_caption->setCaption(QStringLiteral("LotOperation"));
    m_flexLot->SetTag(QStringLiteral("List 0###0 Type 0###3 Number 0###4 Quantity"));
    m_flexMaterial->SetTag(QStringLiteral("List 0###0 Type 0###9 Number 0###10 Name 0###11 StoreDate 0###12 LotNumber "
                                          "0###13 Barcode 0###14 Units 0###15 Quantity"));
    m_flexMachineTool->SetTag(QStringLiteral("List 0###0 Type 0###10 Number 0###11 Name 0###12 LotNumber 0###13 "
                                             "Barcode 0###14 Time 0###15 TimeUnits 0###16 Units 0###17 Quantity"));
    m_flexEmployee->SetTag(QStringLiteral("List 0###0 Number 0###3 Name"));
    m_flexExtraInfo->SetTag(QStringLiteral("List 0###0 ExtraInfo 0###8 ValueText"));
    MivoCommon::SetComboTypeTag(m_cboProductType, 24);
    MivoCommon::SetComboTypeTag(m_cboMaterialType, 14);
    MivoCommon::SetComboTypeTag(m_cboMachineTool, 26);
    MivoCommon::SetComboTypeTag(m_cboBarcodeType, 12);
    return TranslateChildForm(this, m_caption, false);
}

// Empties the form from a given level down. The number, count, picks, Auto boxes and all grids go
// in every case; the flags only decide about the boxes above them. A new product type passes
// false, true, true, a new product false, false, true, and a new operation three times false,
// which keeps a workplace chosen earlier.
void frmLotOperation::ClearForm(bool productType, bool product, bool operationAndWorkplace)
{
    m_txtNumber->clear();
    m_txtCount->clear();
    Clear(m_txtEmployee);
    m_lblEmployeeInfo->clear();
    m_employeePick = {};
    ClearProductionMaterial(1);
    ClearProductionMaterial(5);
    // An empty combo is skipped, since there is no first entry to select.
    for (QComboBox *combo : {m_cboMaterialType, m_cboMachineTool, m_cboBarcodeType})
        if (combo->count() > 0) combo->setCurrentIndex(0);
    for (QCheckBox *box : {m_chkNumberAuto, m_chkMaterialAuto, m_chkMachineToolAuto, m_chkEmployeeAuto})
        box->setChecked(false);
    ClearGrids(true);
    if (operationAndWorkplace) {
        Clear(m_txtOperation);
        Clear(m_txtWorkplace);
    }
    if (product) Clear(m_txtProduct);
    // A reset selection acts as the user's choice.
    if (productType && m_cboProductType->count() > 0) {
        m_cboProductType->setCurrentIndex(0);
        // This runs ClearForm a second time, but with productType false, so the calls go no deeper
        // than one level.
        ProductTypeChosen();
    }
    // Comes last, because it sets the count and its lock by the barcode type and by the product
    // and operation as they stand after the clearing.
    BarcodeTypeChosen();
}

// Opens the form in stages. LockForm(false, true, true) leaves the product type and its chooser,
// (false, false, true) adds the operation and workplace choosers, and three times false opens the
// working fields. With locked true everything handled here is closed, whatever the other two say.
// A missing workplace does not keep the working fields closed.
void frmLotOperation::LockForm(bool locked, bool noProduct, bool noOperation)
{
    m_cboProductType->setEnabled(!locked);
    m_cmdChooseProduct->setEnabled(!locked);
    m_cmdChooseOperation->setEnabled(!noProduct && !locked);
    m_cmdChooseWorkplace->setEnabled(!noProduct && !locked);
    const bool working = !noProduct && !noOperation;
    for (QLineEdit *box : {m_txtNumber, m_txtEmployee, m_txtMachineTool, m_txtMaterial})
        box->setReadOnly(!working || locked);
    // For one barcode of a lot the count is fixed at 1 by BarcodeTypeChosen, so the box stays
    // read-only even while the other fields are open.
    m_txtCount->setReadOnly(!working || locked || MivoCommon::GetComboID(m_cboBarcodeType, -1) == BarcodeOfLot);
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_chkNumberAuto, m_cboBarcodeType, m_cmdProcessLot, m_cmdAddNewEmployee, m_cmdDeleteEmployee,
             m_cmdChooseEmployee, m_chkEmployeeAuto, m_cboMachineTool, m_cmdAddNewMachineTool, m_cmdDeleteMachineTool,
             m_cmdChooseMachineTool, m_chkMachineToolAuto, m_cboMaterialType, m_cmdAddNewMaterial, m_cmdDeleteMaterial,
             m_cmdChooseMaterial, m_chkMaterialAuto, m_cmdChangeExtraInfo})
        w->setEnabled(working && !locked);
    // While the form is at work, the arrows depend on the state of the materials grid and not on
    // the stage alone, so EnableMaterialButtons decides about them.
    if (!working || locked) {
        m_cmdMaterialUp->setEnabled(false);
        m_cmdMaterialDown->setEnabled(false);
    } else {
        EnableMaterialButtons();
    }
}

// The list of processed numbers is emptied on every call. ProcessLot looks for repeated numbers in
// that list, so its question covers only what was booked since the last clearing.
void frmLotOperation::ClearGrids(bool all)
{
    m_flexLot->SetRows(1);
    if (all)
        for (Platform::FlexGrid *grid : {m_flexExtraInfo, m_flexEmployee, m_flexMachineTool, m_flexMaterial})
            grid->SetRows(1);
    EnableMaterialButtons();
}

void frmLotOperation::EnableMaterialButtons()
{
    MivoCommon::EnableFlexButtons(m_flexMaterial, m_cmdMaterialUp, m_cmdMaterialDown);
}

// A product of the old type no longer fits, and neither do its operation and workplace, so
// everything below the type is emptied and closed.
void frmLotOperation::ProductTypeChosen()
{
    ClearForm(false, true, true);
    LockForm(false, true, true);
}

// The typed number was meant for the old kind and is dropped. One barcode is a single piece, so
// its count is set to 1 and locked. For other kinds the count starts empty and can be typed once
// both product and operation are chosen.
void frmLotOperation::BarcodeTypeChosen()
{
    m_txtNumber->clear();
    const bool barcode = MivoCommon::GetComboID(m_cboBarcodeType, -1) == BarcodeOfLot;
    m_txtCount->setText(barcode ? QStringLiteral("1") : QString());
    const bool working = !Key(m_txtProduct).isEmpty() && !Key(m_txtOperation).isEmpty();
    m_txtCount->setReadOnly(barcode || !working);
}

void frmLotOperation::Progress(int percent) { m_caption->UpdateStatusInPercent(percent); }

// The choosers.

bool frmLotOperation::ChooseProduct()
{
    // The awaited answer is noted only after the chooser has opened, where 0 means that it did
    // not. The answer is thus expected later through SecondryFormReturn and not during this call.
    if (OpenMaterialChooser(this, MivoCommon::GetComboID(m_cboProductType, -1), true) == 0) return false;
    m_pendingChooser = ProductChooser;
    return true;
}

// Offers the operations of the chosen product's plan. The plan id is read from the product's own
// record, in the table that belongs to the chosen product type. Without a product, a table, a plan
// or a form nothing opens, and no answer is awaited.
bool frmLotOperation::ChooseOperation()
{
    m_pendingChooser = NoChooser;
    const QString product = Key(m_txtProduct);
    if (product.isEmpty()) return false;
    try {
        const QString table = MivoCommon::MaterialTypeOf(MivoCommon::GetComboID(m_cboProductType, -1)).materialTable;
        if (table.isEmpty()) return false;
        const QString plan =
            MivoDataBase::GetOneValueBySQL(MivoDataBase::MainIndex,
                                           QStringLiteral("SELECT OperationPlanID FROM ") + table
                                               + QStringLiteral(" WHERE ObjectID = ") + MivoDataBase::IDToSQL(product),
                                           {table}, MivoCommon::EmptyDate(), QString(), QString(), QString(), false);
        // A product no longer there opens nothing.
        if (plan.isEmpty()) return false;
        // Removes the answer of an earlier chooser. If the new one is closed without a choice,
        // SecondryFormReturn would otherwise take the old rows as chosen.
        EmptyReturnArray();
        auto *chooser = qobject_cast<frmLotOperationWorkplace *>(NewForm(QStringLiteral("frmLotOperationWorkplace")));
        if (!chooser) return false;
        chooser->SetAction(4);
        // The chooser gets the plan id, not the product id, and gets it before its records are
        // loaded.
        chooser->SetID(plan);
        chooser->LoadRecordset();
        if (!ShowMivoForm(chooser, this, false)) return false;
        m_pendingChooser = OperationChooser;
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("ChooseOperation", false);
    }
}

bool frmLotOperation::ChooseWorkplace()
{
    // The result is the chooser that was opened, or NoChooser. Storing it directly also ends the
    // wait for an earlier answer when nothing opened.
    m_pendingChooser = OpenCommonChooser(this, WorkplaceChooser, true, true, 0, QString(), QString());
    return m_pendingChooser != NoChooser;
}

bool frmLotOperation::ChooseEmployee()
{
    m_pendingChooser = OpenCommonChooser(this, EmployeeChooser, true, true, 0, QString(), QString());
    return m_pendingChooser != NoChooser;
}

// Opens the stock list for one kind of material or machine. The kind is kept in
// m_pendingMaterialType, because the answer has to be read for the kind asked for, even if the
// combo has changed by then.
bool frmLotOperation::ChooseProductionMaterial(int materialType)
{
    m_pendingChooser = NoChooser;
    m_pendingMaterialType = 0;
    if (SideOf(materialType) == StockSide::None) return false;
    EmptyReturnArray();
    QWidget *chooser = NewForm(QStringLiteral("frmProductionIncomeOut"));
    if (!chooser) return false;
    // The chooser is known here only as a QWidget, so its settings go through named properties.
    // They are set before the form is shown.
    chooser->setProperty("Action", 4);
    chooser->setProperty("MaterialType", materialType);
    if (!ShowMivoForm(chooser, this, false)) return false;
    m_pendingMaterialType = materialType;
    m_pendingChooser = StockChooser;
    return true;
}

// Opens the value of the current row. Only action 2, from the Change button, awaits an answer; a
// double click passes 4 and whatever it returns is not written to the grid.
bool frmLotOperation::ChangeExtraInfo(int action)
{
    const int row = m_flexExtraInfo->Row();
    if (!HasDataRow(m_flexExtraInfo) || row < 1 || row >= m_flexExtraInfo->Rows()) return false;
    // Narrows the selection to the current row, so that a marked range of rows does not reach the
    // editor.
    m_flexExtraInfo->SetRowSel(row);
    if (!OpenExtraInfoValue(this, *m_flexExtraInfo, action, 0)) return false;
    m_pendingChooser = action == 2 ? ExtraInfoEditor : NoChooser;
    return true;
}

// Takes the answer of the chooser opened last. The awaited kind is copied and reset before
// anything else, so one answer is not handled twice, even when a later step fails. An answer
// without rows leaves the form as it was and still returns true.
bool frmLotOperation::SecondryFormReturn()
{
    const qint32 pending = m_pendingChooser;
    const qint32 materialType = m_pendingMaterialType;
    m_pendingChooser = NoChooser;
    m_pendingMaterialType = 0;
    try {
        const MivoCommon::TextArray answer = MivoCommon::ReturnArray();
        const bool chosen = answer.UBound(1) >= 1 && answer.UBound(2) >= 1;
        // The first index is the field and the second the row, and only row 1 is read. A field
        // beyond the end of a shorter answer reads as an empty text.
        auto at = [&answer](int c) { return answer.UBound(1) >= c ? answer(c, 1) : QString(); };
        switch (pending) {
        case ProductChooser:
            if (!chosen) break;
            // Operation and workplace belonged to the former product, so they are emptied.
            // LockForm then opens their choosers while the working fields stay closed.
            ClearForm(false, false, true);
            m_txtProduct->setProperty("Tag", at(1));
            m_txtProduct->setText(at(2) + Three + at(4));
            LockForm(false, false, true);
            break;
        case OperationChooser:
            if (!chosen) break;
            // The workplace is kept: if it was chosen before the operation,
            // OperationOrWorkplaceChosen can load the stock right away.
            ClearForm(false, false, false);
            m_txtOperation->setProperty("Tag", at(3));
            m_txtOperation->setText(at(1) + Three + at(6));
            // The row of the plan and the operation have separate ids, in fields 2 and 3. The
            // booking needs both.
            m_planRowId = at(2);
            m_obligatory = at(4);
            // The price as the chooser shows it, kept canonical.
            if (Currency price; MivoCommon::NumericCurrency(at(8).trimmed(), price))
                m_price = price.toString();
            else
                m_price = at(8);
            LockForm(false, false, false);
            OperationOrWorkplaceChosen();
            break;
        case WorkplaceChooser:
            if (!chosen) break;
            // Nothing is cleared for a new workplace, so the employees entered and the numbers
            // processed so far stay in their grids.
            m_txtWorkplace->setProperty("Tag", at(1));
            m_txtWorkplace->setText(at(2) + Three + at(4));
            OperationOrWorkplaceChosen();
            break;
        case EmployeeChooser:
            if (!chosen) break;
            // The pick is kept as id, number and name. Since its number equals the text of the
            // box, FindEmployee does not look it up again when the box is left.
            m_employeePick = {at(1), at(2), at(4)};
            m_txtEmployee->setText(at(2));
            m_txtEmployee->setProperty("Tag", at(1));
            m_lblEmployeeInfo->setText(at(4));
            if (m_chkEmployeeAuto->isChecked()) AddEmployee();
            break;
        case StockChooser: {
            ProductionRow row;
            // When the answer cannot be read as a stock row, the earlier pick stays.
            if (!ProductionRowFromChooser(materialType, answer, row)) break;
            (SideOf(materialType) == StockSide::Materials ? m_materialPick : m_machinePick) = row;
            ShowPick(materialType);
            const QCheckBox *autoBox =
                SideOf(materialType) == StockSide::Materials ? m_chkMaterialAuto : m_chkMachineToolAuto;
            if (autoBox->isChecked()) AddProductionMaterial(materialType);
            break;
        }
        case ExtraInfoEditor:
            if (chosen) TakeExtraInfoValue(*m_flexExtraInfo);
            break;
        default: break;
        }
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

// Runs after an operation or a workplace was chosen, in either order. With one still missing
// LoadMaterials loads no stock, so choosing the second one fills the grids. BarcodeTypeChosen then
// drops a typed number and opens the count, as the operation may be known only now.
void frmLotOperation::OperationOrWorkplaceChosen()
{
    Progress(5);
    LoadMaterials();
    const QString operation = Key(m_txtOperation);
    if (!operation.isEmpty()) MivoDataBase::LoadExtraInfoFlex(*m_flexExtraInfo, operation, 9, 0);
    BarcodeTypeChosen();
    Progress(0);
}

// The stock side.

bool frmLotOperation::LoadMaterials()
{
    // The stock depends on both operation and workplace. With one missing there is nothing to
    // load, which counts as success. The needs are emptied first, so those of an earlier choice do
    // not reach a booking.
    const QString operation = Key(m_txtOperation), workplace = Key(m_txtWorkplace);
    m_needs.clear();
    if (operation.isEmpty() || workplace.isEmpty()) {
        EnableMaterialButtons();
        return true;
    }
    OperationStock stock;
    const bool loaded = LoadOperationStock(operation, workplace, MivoCommon::GetComboID(m_cboProductType, -1),
                                           Key(m_txtProduct), stock);
    m_needs = stock.needs;
    Progress(28);
    // The loaded rows replace the shown ones, including rows the user added by hand. The same
    // happens when ProcessLot reads the stock again.
    m_flexMaterial->SetRows(1);
    // The type text is left empty here and filled for the whole column by the next call, from the
    // type numbers in the hidden column.
    for (const ProductionRow &row : stock.materials) AppendMaterialRow(row, QString());
    MivoDataBase::SetFlexColumnConstants(*m_flexMaterial, QStringLiteral("MaterialType"), MatType, MatTypeText, true);
    Progress(70);
    ShowMachineRows(stock.machineTools);
    WriteUnitTexts();
    EnableMaterialButtons();
    Progress(0);
    // Rows that did arrive are shown even if the loading reports a failure; the result only passes
    // that report on.
    return loaded;
}

// Adds one row at the end. The unit text in column 14 stays empty until WriteUnitTexts fills it,
// so callers run that method after adding rows.
void frmLotOperation::AppendMaterialRow(const ProductionRow &row, const QString &typeText)
{
    const int r = m_flexMaterial->Rows();
    m_flexMaterial->SetRows(r + 1);
    // The position in this list is the column, from 0 for the type text to 15 for the quantity.
    // The order must agree with the Mat constants by which the cells are read back.
    const QStringList cells = {typeText,         row.productionId, row.materialId, QString::number(row.materialType),
                               row.warehouseId,  row.incomeId,     row.unitType,   row.lotId,
                               row.lotBarcodeId, row.number,       row.name,       row.storeDate,
                               row.lotNumber,    row.barcode,      QString(),      ShownCell(row.quantity)};
    for (int c = 0; c < cells.size(); ++c) m_flexMaterial->SetTextMatrix(r, c, cells[c]);
    // The row carries the stored date; the grid shows it in the desktop's format.
    MivoCommon::FormatFlexDateCell(*m_flexMaterial, r, MatStoreDate, MatStoreDate, true);
}

// Works like AppendMaterialRow with 18 cells. The two cells before the number hold 0 instead of
// the row's lot ids, and the texts for time unit and unit, columns 15 and 16, are filled
// afterwards by column.
void frmLotOperation::AppendMachineRow(const ProductionRow &row, const QString &typeText)
{
    const int r = m_flexMachineTool->Rows();
    m_flexMachineTool->SetRows(r + 1);
    const QStringList cells = {typeText,
                               row.productionId,
                               row.materialId,
                               QString::number(row.materialType),
                               row.warehouseId,
                               row.incomeId,
                               row.unitType,
                               row.timeUnitType,
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               row.number,
                               row.name,
                               row.lotNumber,
                               row.barcode,
                               ShownCell(row.timeValue),
                               QString(),
                               QString(),
                               ShownCell(row.quantity)};
    for (int c = 0; c < cells.size(); ++c) m_flexMachineTool->SetTextMatrix(r, c, cells[c]);
}

// Gives back only ids and type. That is enough for Booking, and AddProductionMaterial appends the
// complete pick itself, so the missing fields are not shown anywhere.
std::vector<ProductionRow> frmLotOperation::MaterialRows() const
{
    std::vector<ProductionRow> rows;
    for (int r = 1; r < m_flexMaterial->Rows(); ++r) {
        auto cell = [this, r](int c) { return m_flexMaterial->TextMatrix(r, c); };
        ProductionRow row;
        row.productionId = cell(MatProduction);
        row.materialId = cell(MatMaterial);
        row.materialType = cell(MatType).toInt();
        rows.push_back(row);
    }
    return rows;
}

// Reads nearly the whole row back, because the booking takes these rows as they are. Time and
// quantity are the texts shown in the grid, so a number has the regional form that ShownCell gave
// it.
std::vector<ProductionRow> frmLotOperation::MachineRows() const
{
    std::vector<ProductionRow> rows;
    for (int r = 1; r < m_flexMachineTool->Rows(); ++r) {
        auto cell = [this, r](int c) { return m_flexMachineTool->TextMatrix(r, c); };
        ProductionRow row;
        row.productionId = cell(McProduction);
        row.materialId = cell(McMaterial);
        row.materialType = cell(McType).toInt();
        row.warehouseId = cell(McWarehouse);
        row.incomeId = cell(McIncome);
        row.unitType = cell(McUnit);
        row.timeUnitType = cell(McTimeUnit);
        row.number = cell(McNumber);
        row.name = cell(McName);
        row.lotNumber = cell(McLotNumber);
        row.barcode = cell(McBarcode);
        row.timeValue = cell(McTime);
        row.quantity = cell(McQuantity);
        rows.push_back(row);
    }
    return rows;
}

// Replaces all machine rows and fills the type and time unit texts. The unit text is left to
// WriteUnitTexts, which serves both grids.
void frmLotOperation::ShowMachineRows(const std::vector<ProductionRow> &rows)
{
    m_flexMachineTool->SetRows(1);
    for (const ProductionRow &row : rows) AppendMachineRow(row, QString());
    MivoDataBase::SetFlexColumnConstants(*m_flexMachineTool, QStringLiteral("MaterialType"), McType, McTypeText, true);
    MivoDataBase::SetFlexColumnConstants(*m_flexMachineTool, QStringLiteral("TimeUnit"), McTimeUnit, McTimeUnitText,
                                         true);
}

void frmLotOperation::WriteUnitTexts()
{
    MivoDataBase::SetFlexColumnConstants(*m_flexMaterial, QStringLiteral("Unit"), MatUnit, MatUnitText, true);
    MivoDataBase::SetFlexColumnConstants(*m_flexMachineTool, QStringLiteral("Unit"), McUnit, McUnitText, true);
}

// The box shows the barcode of the pick, which is also the text FindProductionMaterialByBarcode
// compares with to skip a lookup. An empty pick empties box and label.
void frmLotOperation::ShowPick(int materialType)
{
    const bool materials = SideOf(materialType) == StockSide::Materials;
    const ProductionRow &pick = materials ? m_materialPick : m_machinePick;
    (materials ? m_txtMaterial : m_txtMachineTool)->setText(pick.barcode);
    (materials ? m_lblMaterialInfo : m_lblMachineToolInfo)->setText(pick.name);
}

// Forgets the pick of the side that the type belongs to and leaves the other side alone. A type of
// neither side changes nothing.
void frmLotOperation::ClearProductionMaterial(int materialType)
{
    switch (SideOf(materialType)) {
    case StockSide::Materials: m_materialPick = {}; break;
    case StockSide::MachineTools: m_machinePick = {}; break;
    case StockSide::None: return;
    }
    ShowPick(materialType);
}

bool frmLotOperation::FindProductionMaterialByBarcode(int materialType)
{
    const StockSide side = SideOf(materialType);
    if (side == StockSide::None) return true;
    const QLineEdit *entry = side == StockSide::Materials ? m_txtMaterial : m_txtMachineTool;
    // A text shown for the pick already is not looked up again.
    ProductionRow &pick = side == StockSide::Materials ? m_materialPick : m_machinePick;
    // A pick from the chooser or an earlier lookup has already set this text. Without this test,
    // leaving the box a second time with Auto checked would try to add the same row again and
    // report a duplicate.
    if (entry->text().isEmpty() || (entry->text() == pick.barcode && !pick.productionId.isEmpty())) return true;
    // A miss forgets the earlier pick, so that nothing stale is added.
    ProductionRow found;
    if (!FindProductionRowByBarcode(materialType, entry->text(), found)) {
        // ShowPick empties the box along with the pick, so the typed text is saved first and put
        // back for the user to correct. A miss shows no message and lets the box be left, unlike
        // FindEmployee.
        const QString typed = entry->text();
        pick = {};
        ShowPick(materialType);
        (side == StockSide::Materials ? m_txtMaterial : m_txtMachineTool)->setText(typed);
        return true;
    }
    pick = found;
    ShowPick(materialType);
    return !(side == StockSide::Materials ? m_chkMaterialAuto : m_chkMachineToolAuto)->isChecked()
           || AddProductionMaterial(materialType);
}

// Adds the kept pick of one side to its grid. The rows are read into a list, AddProductionRow
// judges the pick against them, and the grid changes only if the answer is Added. A duplicate
// gives a message and the result false; any other answer gives true.
bool frmLotOperation::AddProductionMaterial(int materialType)
{
    const StockSide side = SideOf(materialType);
    if (side == StockSide::None) return true;
    const bool materials = side == StockSide::Materials;
    ProductionRow pick = materials ? m_materialPick : m_machinePick;
    pick.materialType = materialType;
    std::vector<ProductionRow> rows = materials ? MaterialRows() : MachineRows();
    const AddAnswer answer = AddProductionRow(rows, pick);
    if (answer == AddAnswer::Duplicate) MivoCommon::ShowMessage(ExistingRowKey(materialType), Platform::vbExclamation);
    if (answer == AddAnswer::Added) {
        if (materials) {
            AppendMaterialRow(rows.back(), m_cboMaterialType->currentText());
        } else {
            AppendMachineRow(rows.back(), m_cboMachineTool->currentText());
            // The time the operation sets for it.
            std::vector<ProductionRow> machines = MachineRows();
            // The times are loaded for a fresh copy of all rows, but only the last one, the row
            // just added, is written back. The times shown in the other rows stay as they are.
            LoadMachineToolTimes(Key(m_txtOperation), machines);
            const int r = m_flexMachineTool->Rows() - 1;
            m_flexMachineTool->SetTextMatrix(r, McTime, ShownCell(machines.back().timeValue));
            m_flexMachineTool->SetTextMatrix(r, McTimeUnit, machines.back().timeUnitType);
            MivoDataBase::SetFlexColumnConstants(*m_flexMachineTool, QStringLiteral("TimeUnit"), McTimeUnit,
                                                 McTimeUnitText, true);
        }
    }
    WriteUnitTexts();
    EnableMaterialButtons();
    return answer != AddAnswer::Duplicate;
}

void frmLotOperation::MoveMaterial(int step)
{
    const int row = m_flexMaterial->Row();
    // The target must be a data row. With three data rows Rows is 4: row 1 cannot go up to 0, the
    // heading, and row 3 cannot go down to 4. The order matters, because Booking passes the
    // materials on in grid order.
    if (row < 1 || row + step < 1 || row + step >= m_flexMaterial->Rows()) return;
    MivoCommon::MoveFlexRow(*m_flexMaterial, static_cast<qint16>(step), 2, 0);
}

// After a row is gone the selection or the number of rows may no longer allow a move, so the
// arrows are set anew.
void frmLotOperation::DeleteMaterial()
{
    if (HasDataRow(m_flexMaterial)) MivoCommon::DeleteFlexRow(*m_flexMaterial, 0);
    EnableMaterialButtons();
}

void frmLotOperation::DeleteMachineTool()
{
    if (HasDataRow(m_flexMachineTool)) MivoCommon::DeleteFlexRow(*m_flexMachineTool, 0);
}

void frmLotOperation::DeleteEmployee()
{
    if (HasDataRow(m_flexEmployee)) MivoCommon::DeleteFlexRow(*m_flexEmployee, 0);
}

// Entries are built as id, number and name, while the grid holds the number in column 0 and the id
// in the hidden column 1.
std::vector<EmployeeEntry> frmLotOperation::Employees() const
{
    std::vector<EmployeeEntry> list;
    for (int r = 1; r < m_flexEmployee->Rows(); ++r)
        list.push_back(
            {m_flexEmployee->TextMatrix(r, 1), m_flexEmployee->TextMatrix(r, 0), m_flexEmployee->TextMatrix(r, 3)});
    return list;
}

// Looks up a typed employee number when the box is left. A number that is refused gives a message
// and false; an empty box passes and also forgets the pick.
bool frmLotOperation::FindEmployee()
{
    const QString typed = m_txtEmployee->text();
    if (typed == m_employeePick.number && !m_employeePick.id.isEmpty()) return true;
    // The old employee is forgotten before the lookup, so a refused number leaves nobody behind
    // whom Add New could add by mistake.
    m_lblEmployeeInfo->clear();
    m_txtEmployee->setProperty("Tag", QString());
    m_employeePick = {};
    if (typed.isEmpty()) return true;
    EmployeeEntry found;
    const QString refusal = FindEmployeeByNumber(typed, found);
    if (!refusal.isEmpty()) {
        MivoCommon::ShowMessage(refusal, Platform::vbExclamation);
        return false;
    }
    m_employeePick = found;
    // The box gets the number as the record has it. The comparison at the top then matches when
    // the box is left again, and no second lookup follows.
    m_txtEmployee->setText(found.number);
    m_txtEmployee->setProperty("Tag", found.id);
    m_lblEmployeeInfo->setText(found.name);
    return !m_chkEmployeeAuto->isChecked() || AddEmployee();
}

bool frmLotOperation::AddEmployee()
{
    std::vector<EmployeeEntry> list = Employees();
    // The namespace is written out because this method has the same name and hides the free
    // function. That function checks the pick against the list; the grid row is written below, and
    // a Passed answer adds nothing yet returns true.
    switch (MivoLots::AddEmployee(list, m_employeePick)) {
    case AddAnswer::Duplicate:
        MivoCommon::ShowMessage(QStringLiteral("ExistingEmployee"), Platform::vbExclamation);
        return false;
    case AddAnswer::Added: {
        const int r = m_flexEmployee->Rows();
        m_flexEmployee->SetRows(r + 1);
        m_flexEmployee->SetTextMatrix(r, 0, m_employeePick.number);
        m_flexEmployee->SetTextMatrix(r, 1, m_employeePick.id);
        m_flexEmployee->SetTextMatrix(r, 3, m_employeePick.name);
        break;
    }
    case AddAnswer::Passed: break;
    }
    return true;
}

// Processing a number.

LotBooking frmLotOperation::Booking() const
{
    // Collects the whole form into one value, so the checks and the booking do not touch the
    // widgets. It must be built again after a box or grid has changed.
    LotBooking b;
    b.number = m_txtNumber->text();
    b.barcodeType = MivoCommon::GetComboID(m_cboBarcodeType, -1);
    // The refusal key is not used here. ProcessLot has tested the count before it calls this
    // method, and NumberEntered goes on to check the number only.
    TypedCount(b.count);
    b.productType = MivoCommon::GetComboID(m_cboProductType, -1);
    b.productId = Key(m_txtProduct);
    b.operationId = Key(m_txtOperation);
    b.planRowId = m_planRowId;
    b.obligatory = m_obligatory;
    b.price = m_price;
    b.workplaceId = Key(m_txtWorkplace);
    for (const ProductionRow &row : MaterialRows()) b.stockRows.emplace_back(row.productionId, row.materialType);
    b.needs = m_needs;
    b.machineTools = MachineRows();
    for (const EmployeeEntry &e : Employees()) b.employees << e.id;
    for (int r = 1; r < m_flexExtraInfo->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < 9; ++c) cells << m_flexExtraInfo->TextMatrix(r, c);
        b.extraInfo << cells;
    }
    return b;
}

QString frmLotOperation::TypedCount(std::optional<Currency> &count) const
{
    // The key tells whether the text can be used, and callers must look at it before the count. An
    // empty box gives no key and no count, an unreadable text a key and no count. A readable
    // number that ProcessedCountRefusal rejects gives a key although the count is set.
    count.reset();
    const QString text = m_txtCount->text();
    if (text.trimmed().isEmpty()) return QString();
    Currency value;
    // "1.000" where a comma is the decimal separator is no number here.
    if (const QString key = MivoCommon::QuantityRefusal(text, QStringLiteral("EnterProcessedCount"), value);
        !key.isEmpty())
        return key;
    count = value;
    return ProcessedCountRefusal(count);
}

void frmLotOperation::NumberEntered()
{
    if (m_txtNumber->text().trimmed().isEmpty()) return;
    // With Auto, leaving the box already runs ProcessLot through its kept check, so Enter only has
    // to move the focus on.
    if (m_chkNumberAuto->isChecked()) {
        SendTabKey();
        return;
    }
    const LotBooking booking = Booking();
    MivoQuality::LotInfo found;
    const QStringList next = MivoQuality::GetLotNextOperation(booking.number, booking.barcodeType, found,
                                                              MivoQuality::ProductionFilter, true);
    // A refused number keeps the focus with its text selected, so the next entry replaces it.
    // Nothing is booked here; this check only spares the user from typing a count for a number
    // that will not do.
    if (const LotRefusal refused = LotNumberRefusal(booking, found, next); !refused.key.isEmpty()) {
        MivoCommon::ShowMessage(refused.key, Platform::vbExclamation,
                                refused.parameter.isEmpty() ? QStringList() : QStringList{refused.parameter});
        m_txtNumber->setFocus(Qt::OtherFocusReason);
        m_txtNumber->selectAll();
        return;
    }
    // A read-only count, as for one barcode with its fixed 1, leaves nothing to type, so the focus
    // goes straight to Process.
    if (m_txtCount->isReadOnly()) {
        m_cmdProcessLot->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_txtCount->setFocus(Qt::OtherFocusReason);
    m_txtCount->selectAll();
}

bool frmLotOperation::ProcessLot()
{
    try {
        Progress(3);
        // With Auto the count is the rest of the lot or barcode found.
        if (m_chkNumberAuto->isChecked() && !m_txtNumber->text().isEmpty()) {
            MivoQuality::LotInfo found;
            MivoQuality::GetLotNextOperation(m_txtNumber->text(), MivoCommon::GetComboID(m_cboBarcodeType, -1), found,
                                             MivoQuality::ProductionFilter, true);
            // The rest comes in stored form and is put into the box in regional form, because
            // TypedCount reads the box as something the user typed. If the lot is not found or the
            // rest is no number, the count in the box stays.
            Currency rest;
            if (found.Found() && MivoCommon::ProgramCurrency(found.rest.trimmed(), rest))
                m_txtCount->setText(MivoCommon::ShownAmount(rest));
        }
        // The count typed is read again here: a click on Process leaves no
        // box. An empty one is named by the booking, in its order.
        std::optional<Currency> typed;
        if (const QString refused = TypedCount(typed); !refused.isEmpty()) {
            Progress(0);
            MivoForms::ShowRowMessages(this, {{refused, {}, m_txtCount->objectName()}});
            return false;
        }
        // Built only after Auto has written the count, otherwise the booking would carry the old
        // one.
        const LotBooking booking = Booking();
        // A number booked here already is booked again only when the user says so.
        for (int r = 1; r < m_flexLot->Rows(); ++r) {
            // Type and number must both match, as the same text can be a lot number under one type
            // and a barcode under another. With AB12 in the list, typing ab12 with a space after
            // it still leads to the question.
            if (m_flexLot->TextMatrix(r, 2) != QString::number(booking.barcodeType)
                || m_flexLot->TextMatrix(r, 3).compare(booking.number.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            // The second button, No, is the default, so pressing Enter without reading does not
            // book the number twice.
            if (MivoCommon::ShowMessage(QStringLiteral("ProcessLotAgainQuestion"),
                                        Platform::vbYesNo + Platform::vbQuestion + Platform::vbDefaultButton2,
                                        {booking.number.trimmed()})
                != Platform::vbYes) {
                Progress(0);
                // Declining is the user's decision and not a failure, so the result is true
                // although nothing was booked.
                return true;
            }
            // One match is enough; the user is asked once even if the number stands in the list
            // several times.
            break;
        }
        const LotBookingResult result = BookLotOperation(booking);
        m_foundLot = result.lot;
        if (result.booked) {
            const int r = m_flexLot->Rows();
            m_flexLot->SetRows(r + 1);
            // The type is stored as text for the user and as a number in hidden column 2, which
            // the search for repeated numbers compares.
            const QStringList cells = {m_cboBarcodeType->currentText(), m_foundLot.lotId,
                                       QString::number(booking.barcodeType), booking.number,
                                       MivoCommon::ShownAmount(booking.count.value_or(Currency()))};
            for (int c = 0; c < cells.size(); ++c) m_flexLot->SetTextMatrix(r, c, cells[c]);
            MivoForms::TellSaved(QStringLiteral("LotOperationBooked"),
                                 {booking.number, m_txtOperation->text().trimmed(),
                                  MivoCommon::ShownAmount(booking.count.value_or(Currency()))});
        }
        // After a booking that passed its checks the stock shown is read
        // again, whether it was saved or not.
        const bool checked = result.booked || result.refusals.empty()
                             || result.refusals.front().cause == MivoLots::LotCause::NotEnoughQuantity;
        // A shortage as the first refusal means that the amounts on screen may be out of date, so
        // they are read again. After other refusals the grids stay untouched, and rows added or
        // moved by the user remain for the next try.
        if (checked) LoadMaterials();
        Progress(0);
        return result.booked;
    } catch (...) {
        // The progress in the caption is set back on this way out too, or it would stay at its
        // last value after an error.
        Progress(0);
        return MivoCommon::ReportCaught("ProcessLot", false);
    }
}

// Makes both forms known by name. ChooseOperation opens its chooser through NewForm with the
// second name, so this has to run before the form is used, and the names must match. The menu
// command leads to the first form.
void RegisterLotOperationForms()
{
    RegisterForm(QStringLiteral("frmLotOperation"), [] { return new frmLotOperation; });
    RegisterForm(QStringLiteral("frmLotOperationWorkplace"), [] { return new frmLotOperationWorkplace; });
    RegisterMenuCommand({QStringLiteral("LotAddMaterial"), QStringLiteral("frmLotOperation")});
}

} // namespace MivoLots
