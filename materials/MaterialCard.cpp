/*
 * Runs one card window for several kinds of material; the kind passed to the constructor decides
 * which fields, flags and tabs are built, so many member pointers stay null on some cards. The
 * constructor builds the fields, then the inspection tabs, then the conditions on the boxes.
 * Filling, clearing and locking work on those members, while bindings give the save its values. A
 * chooser leaves its number in m_pendingChooser, by which SecondryFormReturn later puts the answer
 * in place. Grid rows are remembered in CardSetUp, and AddWrites hands them to the save together
 * with the current ones.
 */
#include "materials/MaterialCard.h"

#include "materials/frmMaterialSupplierStep.h"

#include "ui/ComboRoutines.h"
#include "common/Enumerations.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "ui/GridRoutines.h"
#include "common/Openers.h"
#include "common/ReturnArray.h"
#include "common/ValueChecks.h"
#include "core/Numbers.h"
#include "database/FieldText.h"
#include "database/Schema.h"
#include "database/StoredFiles.h"
#include "database/Transactions.h"
#include "fillers/GridLoaders.h"
#include "fillers/ListSavers.h"
#include "fillers/RowArrays.h"
#include "ui/FlexGrid.h"
#include "reference/CardChoosers.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/PaneLayout.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

namespace MivoMaterials {

using namespace MivoForms;
using Platform::FlexGrid;

namespace {

// Serves both as the number 0 in a box and as the key that means no link: ParentID is saved as
// this when no parent is chosen.
const QString Zero = QStringLiteral("0");
// Stands between number and name in a chosen box, as in "D-7   Drawing". It is for display only;
// the key is kept in the box's Tag property.
const QString Three = QStringLiteral("   ");
const int DocumentKind = 3;
// The pane's two columns: the material's fields and the inspection tabs.
const int TabsLeft = 5100, TabsWidth = 6480, TabsHeight = 6900;

// The spelling matters: FillCard ticks a flag, and AddChecks sees a pilot run, only for exactly
// "True".
QString TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

QLabel *Label(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    return CaptionLabel(parent, name, text, tag);
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    return TaggedButton(parent, name, text, tag);
}

// Row 0 is the header, so a grid without data has one row. That is why the handlers below ask for
// Rows() > 1 before they delete or show something. Width and height are twips and only a minimum;
// the layout may make the grid larger.
FlexGrid *Grid(QWidget *parent, const char *name, int cols, int width, int height)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetCols(cols);
    grid->SetRows(1);
    grid->SetSelectionMode(FlexGrid::SelectionByRow);
    grid->setMinimumSize(TwipsToPixels(width), TwipsToPixels(height));
    return grid;
}

// A button no wider than its text needs, so that the card fits narrow windows.
QPushButton *Narrow(QPushButton *button)
{
    // Text width, the style's own margin and 150 twips, which is 10 pixels at 96 dots per inch. It
    // is measured once, so a longer caption set later does not raise this minimum.
    const int need = button->fontMetrics().horizontalAdvance(button->text())
                     + button->style()->pixelMetric(QStyle::PM_ButtonMargin) + TwipsToPixels(150);
    button->setMinimumWidth(need);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return button;
}

// A box followed by what belongs to it on its line, the rest left empty.
QHBoxLayout *Line(std::initializer_list<QWidget *> widgets)
{
    auto *line = new QHBoxLayout;
    for (QWidget *w : widgets) line->addWidget(w);
    line->addStretch(1);
    return line;
}

// Widens the shown columns of a grid to their header texts.
void FitHeaders(FlexGrid &grid)
{
    const QHeaderView *header = grid.horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < grid.Cols(); ++c) {
        // A width of 0 means a hidden column, such as one that holds a key. Widening it to its
        // header would bring it into view.
        if (grid.ColWidth(c) <= 0) continue;
        const QString text = grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Measured in pixels, with the margin on both sides and 2 pixels to spare, while the grid
        // takes its widths in twips; hence the conversion below. Columns that are already wide
        // enough keep their width.
        const int need = header->fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
        if (header->sectionSize(c) < need) grid.SetColWidth(c, PixelsToTwips(need));
    }
}

// Whether a typed price is refused: any number is one.
bool PriceRefused(const QString &text) { return !MivoCommon::IsNumeric(text); }

} // namespace

// The order of the calls matters: KeepBoxes looks up boxes by pointer and by object name, so it
// comes after both build steps. With inspection the sizes make room for the tabs: 5100 + 6480 +
// 120 = 11700 and 6900 + 240 = 7140. The link and document boxes are built for each kind, so the
// event filters need no test for null.
MaterialCard::MaterialCard(const MaterialCardKind &kind, QWidget *parent)
    : RecordCard(kind.form, kind.inspection ? 12180 : 5700, kind.inspection ? 8400 : 6840,
                 kind.inspection ? TabsLeft + TabsWidth + 120 : 5100, kind.inspection ? TabsHeight + 240 : 6120,
                 parent),
      m_kind(kind)
{
    SetSecondryFormType(kind.formType);
    BuildGeneralFields();
    if (m_kind.inspection) BuildTabs();
    KeepBoxes();
    m_txtLink->installEventFilter(this);
    m_txtDocument->installEventFilter(this);
}

void MaterialCard::KeepBoxes()
{
    // Any number is a price: the condition of the save, with its message.
    const QString priceKey = PriceKey(m_kind);
    // An empty key means that the kind has no message for a bad price, and the box then gets no
    // condition. The function given here returns no messages for a price that is accepted.
    if (!priceKey.isEmpty())
        KeepNumberBox(m_txtPrice, NumberBox::Decimal, [this, priceKey] {
            return PriceRefused(m_txtPrice->text()) ? RowMessages{{priceKey, {}, m_txtPrice->objectName()}}
                                                    : RowMessages{};
        });
    // A packing material's dimensions are numbers as the save reads them.
    if (m_kind.packDimensions)
        for (const auto &[what, key] : m_kind.checks) {
            const bool dimension =
                what == QStringLiteral("Length") || what == QStringLiteral("Width") || what == QStringLiteral("Height");
            // The checks of a kind also name other fields, such as Name and Price; these give a
            // null box and are skipped. A dimension finds its box by name: Length becomes
            // txtLength, as set up in BuildGeneralFields.
            auto *box = dimension ? findChild<QLineEdit *>(QStringLiteral("txt") + what) : nullptr;
            if (!box) continue;
            // The function runs long after this loop has ended, so it keeps its own copies of the
            // box pointer and the message key.
            KeepNumberBox(box, NumberBox::Decimal, [box, key]() -> RowMessages {
                if (MivoCommon::IsNumeric(box->text())) return {};
                return {{key, {}, box->objectName()}};
            });
        }
    // The lengths and days: the conditions of the kind's saves, each box
    // with the message of the value it refuses.
    for (const ColumnCondition &c : ColumnConditions(m_kind)) KeepColumnBox(findChild<QLineEdit *>(c.box), c.column);
}

// Makes a tick box that the rest of the card handles through m_flags: ClearCard unticks it,
// LockCard switches it on and off, and FillCard ticks it from the record. The binding gives the
// save its value. A new flag column therefore needs no further code in those methods.
QCheckBox *MaterialCard::AddFlag(QWidget *parent, const QString &column, const char *name, const QString &text,
                                 const QString &tag)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("Tag", tag);
    m_flags.push_back(box);
    FieldBinding flag{column, FieldBinding::Value};
    flag.value = [box] { return TrueFalse(box->isChecked()); };
    Bind(flag);
    // FillCard reads the column name back from this property to find the field that belongs to the
    // box.
    box->setProperty("Column", column);
    return box;
}

void MaterialCard::BuildGeneralFields()
{
    QWidget *pane = Pane();
    m_txtNumber = AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), m_kind.numberLabel, "txtNumber",
                               m_kind.numberBox);
    Platform::LimitCharacters(m_txtNumber, 100);
    Platform::LimitCharacters(
        AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), m_kind.nameLabel, "txtName", m_kind.nameBox), 100);
    QLabel *units = Label(pane, "lblUnits", tr("Units"), m_kind.unitsLabel);
    m_cboUnits = new QComboBox(pane);
    m_cboUnits->setObjectName(QStringLiteral("cboUnits"));
    m_cboUnits->setMinimumWidth(TwipsToPixels(1815));
    AddPaneRow(pane, units, Line({m_cboUnits}));
    MivoCommon::SetComboTypeTag(m_cboUnits, 2);
    FieldBinding unit{QStringLiteral("Unit"), FieldBinding::Value};
    // The save takes the combo's value and not its visible text; FillCard selects the entry again
    // by that same ID.
    unit.value = [this] { return MivoCommon::GetComboValue(m_cboUnits); };
    Bind(unit);
    if (m_kind.description) {
        QLabel *label = Label(pane, "lblDescription", tr("Description"), m_kind.descriptionLabel);
        auto *description = new QPlainTextEdit(pane);
        description->setObjectName(QStringLiteral("txtDescription"));
        description->setProperty("Tag", m_kind.descriptionBox);
        description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Platform::LimitCharacters(description, 100);
        description->setMinimumHeight(TwipsToPixels(795));
        description->setMaximumHeight(TwipsToPixels(795));
        AddPaneRow(pane, label, description);
        Bind({QStringLiteral("Description"), FieldBinding::PlainText, description});
    }
    if (m_kind.packDimensions) {
        // The names must stay in step with the kind's checks. A check called Height is tied to the
        // box txtHeight in KeepBoxes and to the column PackHeight in AddChecks, and FillCard lists
        // the same pairs of column and box.
        const struct {
            const char *column, *label, *box, *text, *key, *boxKey;
        } dimensions[] = {
            {"PackHeight", "lblHeight", "txtHeight", "Height", "PackingMaterialHeight", "PackingMaterialHeightText"},
            {"PackLength", "lblLength", "txtLength", "Length", "PackingMaterialLength", "PackingMaterialLengthText"},
            {"PackWidth", "lblWidth", "txtWidth", "Width", "PackingMaterialWidth", "PackingMaterialWidthText"}};
        for (const auto &d : dimensions)
            AddTextField(QString::fromLatin1(d.column), d.label, tr(d.text), QString::fromLatin1(d.key), d.box,
                         QString::fromLatin1(d.boxKey));
    }
    m_txtPrice =
        AddTextField(QStringLiteral("Price"), "lblPrice", tr("Price"), QStringLiteral("Price"), "txtPrice", QString());
    m_txtPrice->setAlignment(Qt::AlignRight);
    Platform::LimitCharacters(m_txtPrice, 100);

    QLabel *documentLabel = Label(pane, "lblDocument", tr("Document"), QStringLiteral("Document"));
    m_txtDocument = MivoReference::ChosenBox(pane, "txtDocument");
    m_cmdChooseDocument =
        MivoReference::ChooseButton(pane, "cmdChooseDocument", QStringLiteral("ChooseDocumentButton"));
    AddPaneRow(pane, documentLabel, MivoReference::ChosenField(m_txtDocument, m_cmdChooseDocument));
    // A link box shows number and name, but the key of the chosen record is in its Tag property.
    // Changing only the text would leave the link as it was.
    FieldBinding document{QStringLiteral("DocumentID"), FieldBinding::Link, m_txtDocument};
    document.linkTable = QStringLiteral("Document");
    document.chooser = m_cmdChooseDocument;
    Bind(document);
    // The opener returns the number of the chooser it opened. SecondryFormReturn needs it to know
    // which box the answer is for, so it is kept until then.
    connect(m_cmdChooseDocument, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenDocumentsChooser(this); });
    m_txtLink = AddTextField(QStringLiteral("DocumentLink"), "lblLink", tr("Link"), QStringLiteral("Link"), "txtLink",
                             QString());
    Platform::LimitCharacters(m_txtLink, 100);
    // The box only looks like a web link. It stays an ordinary line edit, and eventFilter opens
    // the address on a double-click.
    QFont underlined = m_txtLink->font();
    underlined.setUnderline(true);
    m_txtLink->setFont(underlined);
    m_txtLink->setStyleSheet(QStringLiteral("color: blue"));

    // The plan box and its button stay null for kinds without an operation plan, so LockCard and
    // SecondryFormReturn test them before use.
    if (m_kind.operationPlan) {
        QLabel *label = Label(pane, "lblOperationPlan", tr("Operation Plan"), QStringLiteral("OperationPlan"));
        m_txtOperationPlan = MivoReference::ChosenBox(pane, "txtOperationPlan");
        m_cmdChooseOperationPlan =
            MivoReference::ChooseButton(pane, "cmdChooseOperationPlan", QStringLiteral("ChooseOperationPlanButton"));
        AddPaneRow(pane, label, MivoReference::ChosenField(m_txtOperationPlan, m_cmdChooseOperationPlan));
        FieldBinding plan{QStringLiteral("OperationPlanID"), FieldBinding::Link, m_txtOperationPlan};
        plan.linkTable = QStringLiteral("OperationPlan");
        plan.chooser = m_cmdChooseOperationPlan;
        Bind(plan);
        // The 8 passed here is the number that SecondryFormReturn looks for when it puts the
        // answer into the plan box.
        connect(m_cmdChooseOperationPlan, &QPushButton::clicked, this,
                [this] { m_pendingChooser = OpenCommonChooser(this, 8, false, true, 0, QString(), Zero); });
    }
    if (m_kind.inspection) {
        QLabel *label = Label(pane, "lblExtraInfo", tr("Extra Info"), QStringLiteral("ExtraInformation"));
        m_txtExtraInfo = MivoReference::ChosenBox(pane, "txtExtraInfo");
        QPushButton *choose =
            MivoReference::ChooseButton(pane, "cmdChooseExtraInfo", QStringLiteral("ChooseExtraInfoButton"));
        AddPaneRow(pane, label, MivoReference::ChosenField(m_txtExtraInfo, choose));
        // The choose button is held by the binding only. Unlike the document and plan buttons it
        // has no member, and LockCard does not set it.
        FieldBinding extra{QStringLiteral("ExtraInfoID"), FieldBinding::Link, m_txtExtraInfo};
        extra.linkTable = QStringLiteral("ExtraInfo");
        extra.chooser = choose;
        Bind(extra);
        connect(choose, &QPushButton::clicked, this,
                [this] { m_pendingChooser = OpenCommonChooser(this, 2, false, true, 0, QString(), Zero); });
    }

    // The flags, two to a line.
    auto *flags = new QGridLayout;
    // The place follows from the number of boxes already there, read before the new one is added:
    // 0 goes to row 0 column 0, 1 to row 0 column 1, 2 to row 1 column 0. Flags that a kind lacks
    // therefore leave no gap.
    auto addFlag = [&](QCheckBox *box) {
        const int n = flags->count();
        flags->addWidget(box, n / 2, n % 2);
        return box;
    };
    if (m_kind.pilotRun) {
        m_chkPilotRun =
            addFlag(AddFlag(pane, QStringLiteral("PilotRun"), "chkPilotRun", tr("Pilot Run"),
                            m_kind.inspection ? QStringLiteral("ArticlePilotRun") : QStringLiteral("PilotRun")));
        // Connected to clicked, which Qt does not send when code calls setChecked. Filling or
        // clearing the card can so change the flag without wiping the article number; those
        // methods set the state of the number box themselves.
        if (m_kind.inspection) connect(m_chkPilotRun, &QCheckBox::clicked, this, [this] { PilotRunClicked(); });
    }
    if (m_kind.exactQuantity)
        addFlag(AddFlag(pane, QStringLiteral("ExactQuantity"), "chkExactQuantity", tr("Exact Quantity"),
                        QStringLiteral("ExactQuantity")));
    if (m_kind.allQuantity)
        addFlag(AddFlag(pane, QStringLiteral("AllQuantity"), "chkAllQuantity", tr("All Quantity"),
                        QStringLiteral("AllQuantity")));
    if (m_kind.inspection)
        m_chkSetPeriod = addFlag(
            AddFlag(pane, QStringLiteral("SetPeriod"), "chkSetPeriod", m_kind.setPeriodText, m_kind.setPeriodKey));
    // A layout without a parent has no owner, so an empty one is deleted here and not put on the
    // pane, where it would take up a row.
    if (flags->count() > 0)
        AddPaneRow(pane, nullptr, flags);
    else
        delete flags;

    if (m_kind.notification) {
        QLabel *label = Label(pane, "lblNotification", tr("Notification"), QStringLiteral("Notification"));
        m_txtNotification = TaggedTextBox(pane, "txtNotification", QString());
        m_txtNotification->setAlignment(Qt::AlignRight);
        Platform::LimitCharacters(m_txtNotification, 100);
        m_txtNotification->setMaximumWidth(TwipsToPixels(1215));
        Bind({QStringLiteral("NotificationPeriod"), FieldBinding::Text, m_txtNotification});
        AddPaneRow(pane, label,
                   Line({m_txtNotification,
                         Label(pane, "lblNotificationUnit", tr("Days"), QStringLiteral("NotificationUnit"))}));
    }
    if (m_kind.inspection) {
        AddPaneRow(pane, nullptr,
                   Label(pane, "fraBarcodeLength", tr("Barcode Length"), QStringLiteral("BarcodeLength")));
        m_txtBarcodeLength = AddTextField(QStringLiteral("BarcodeLength"), "lblBarcodeLength", tr("Barcode"),
                                          QStringLiteral("Barcode"), "txtBarcodeLength", QString());
        m_txtLotBarcodeLength =
            AddTextField(QStringLiteral("LotBarcodeLength"), "lblLotBarcodeLength", tr("Lot Barcode"),
                         QStringLiteral("LotBarcode"), "txtLotBarcodeLength", QString());
        for (QLineEdit *box : {m_txtBarcodeLength, m_txtLotBarcodeLength}) {
            box->setAlignment(Qt::AlignRight);
            Platform::LimitCharacters(box, 100);
        }
    }
}

void MaterialCard::BuildTabs()
{
    // The inspection settings in a column of their own right of the fields.
    auto *frame = new QGroupBox(tr("Incoming inspection"), Pane());
    frame->setObjectName(QStringLiteral("fraWareIncomeInspection"));
    frame->setProperty("Tag", QStringLiteral("WareIncomeInspection"));
    m_tabs = new QTabWidget(frame);
    m_tabs->setObjectName(QStringLiteral("sstabMaterial"));
    (new QVBoxLayout(frame))->addWidget(m_tabs);
    QGridLayout *rows = PaneRows(Pane());
    // Spans the rows that exist at this moment, which is why the tabs are built after the general
    // fields. A row added later would not be covered by the span.
    rows->addWidget(frame, 0, 2, rows->rowCount(), 1);
    rows->setColumnStretch(2, 1);
    m_tabs->addTab(BuildTestsTab(), tr("Tests"));
    m_tabs->addTab(BuildOrganisationTab(QStringLiteral("Supplier")), tr("Suppliers"));
    m_tabs->addTab(BuildOrganisationTab(QStringLiteral("Manufacturer")), tr("Manufacturers"));
    if (m_kind.machines) m_tabs->addTab(BuildMachinesTab(), tr("Machines"));
    // Gets the whole card, so it is called when all tabs and their grids exist. The widths of the
    // test grid are set after it and so have the last word.
    SetMaterialFlexColumns(this);
    m_tabs->setProperty("Tag", m_kind.tabsTag);
    // Width 0 hides the column but keeps its content. AddReturnedRows empties it for a test that
    // has just been added.
    m_flexTest->SetColWidth(TestStoredOrderCol, 0);
    m_flexTest->SetColWidth(TestNumberCol, 1200);
}

QWidget *MaterialCard::BuildTestsTab()
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    m_flexTest = Grid(tab, "flexTest", 5, 2100, 1815);
    QPushButton *add = Button(tab, "cmdAddNewTest", tr("Add New"), QStringLiteral("AddNew"));
    QPushButton *remove = Button(tab, "cmdDeleteTest", tr("Delete"), QStringLiteral("Delete"));
    m_cmdTestUp = Button(tab, "cmdTestUp", tr("Up"), QStringLiteral("ArticleCriteriaUp"));
    m_cmdTestDown = Button(tab, "cmdTestDown", tr("Down"), QStringLiteral("ArticleCriteriaDown"));
    // The tests with their buttons at the right; Up and Down side by side.
    auto *buttons = new QGridLayout;
    buttons->addWidget(add, 0, 0, 1, 2);
    buttons->addWidget(remove, 1, 0, 1, 2);
    buttons->addWidget(Narrow(m_cmdTestUp), 2, 0);
    buttons->addWidget(Narrow(m_cmdTestDown), 2, 1);
    buttons->setRowStretch(3, 1);
    auto *tests = new QHBoxLayout;
    tests->addWidget(m_flexTest, 1);
    tests->addLayout(buttons);
    column->addLayout(tests, 1);
    // LockCard switches the buttons in this list. The Up and Down buttons of the tests are not
    // among them; UpdateTestButtons sets those by the number of rows.
    m_editButtons.insert(m_editButtons.end(), {add, remove});
    connect(add, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenCommonChooser(this, 17, false, true, 0, QString(), Zero); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // With only the header left there is nothing to delete. The Up and Down buttons are set
        // again in either case, since the row count may have dropped to a single test.
        if (m_flexTest->Rows() > 1) MivoCommon::DeleteFlexRow(*m_flexTest, 0);
        UpdateTestButtons();
    });
    connect(m_cmdTestUp, &QPushButton::clicked, this, [this] { MivoCommon::MoveFlexRow(*m_flexTest, -1, 2, 0); });
    connect(m_cmdTestDown, &QPushButton::clicked, this, [this] { MivoCommon::MoveFlexRow(*m_flexTest, 1, 2, 0); });
    connect(m_flexTest, &FlexGrid::DblClick, this, [this] { OpenTestView(); });

    // Each entry holds the address of a member, so that the loop can store the grid it creates in
    // m_flexTestPriority or m_flexHistoryPriority. Both must be set before FillCard and the
    // bindings below use them.
    const struct {
        FlexGrid **grid;
        const char *frame, *text, *key, *name, *up, *down;
        int rows, visible;
    } priorities[] = {{&m_flexTestPriority, "fraTestPriority", "Test Priority", "TestPriority", "flexTestPriority",
                       "cmdTestPriorityUp", "cmdTestPriorityDown", 4, 2},
                      {&m_flexHistoryPriority, "fraHistoryPriority", "History Priority", "HistoryPriority",
                       "flexHistoryPriority", "cmdHistoryPriorityUp", "cmdHistoryPriorityDown", 5, 3}};
    auto *priorityRow = new QHBoxLayout;
    column->addLayout(priorityRow);
    for (const auto &p : priorities) {
        auto *frame = new QGroupBox(tr(p.text), tab);
        frame->setObjectName(QString::fromLatin1(p.frame));
        frame->setProperty("Tag", QString::fromLatin1(p.key));
        FlexGrid *grid = Grid(frame, p.name, 3, 2100, 1395);
        *p.grid = grid;
        QPushButton *up = Button(frame, p.up, tr("Up"), QStringLiteral("ArticleCriteriaUp"));
        QPushButton *down = Button(frame, p.down, tr("Down"), QStringLiteral("ArticleCriteriaDown"));
        // The grid with Up and Down side by side under it: the two frames
        // then fit beside each other on a narrow card.
        auto *inside = new QVBoxLayout(frame);
        inside->addWidget(grid, 1);
        auto *moves = new QHBoxLayout;
        moves->addWidget(Narrow(up));
        moves->addWidget(Narrow(down));
        moves->addStretch(1);
        inside->addLayout(moves);
        priorityRow->addWidget(frame, 1);
        m_editButtons.insert(m_editButtons.end(), {up, down});
        // Copied out of the table because the click handlers run after this function has returned
        // and its local table is gone.
        const int visible = p.visible;
        connect(up, &QPushButton::clicked, this, [grid, visible] { MivoCommon::MoveFlexRow(*grid, -1, visible, 1); });
        connect(down, &QPushButton::clicked, this, [grid, visible] { MivoCommon::MoveFlexRow(*grid, 1, visible, 1); });
    }
    // One column for each rank: TestPriority1 gets the code that stands in row 1 when the value is
    // asked for, and so on to row 3. Moving a row up or down changes what is saved without further
    // bookkeeping. The history priorities below work alike with four ranks.
    for (int i = 1; i <= 3; ++i) {
        FieldBinding priority{QStringLiteral("TestPriority%1").arg(i), FieldBinding::Value};
        priority.value = [this, i] { return Priorities(*m_flexTestPriority, i); };
        Bind(priority);
    }
    for (int i = 1; i <= 4; ++i) {
        FieldBinding priority{QStringLiteral("HistoryPriority%1").arg(i), FieldBinding::Value};
        priority.value = [this, i] { return Priorities(*m_flexHistoryPriority, i); };
        Bind(priority);
    }

    auto *defaults = new QGroupBox(tr("Default"), tab);
    defaults->setObjectName(QStringLiteral("fraWareIncomeDefault"));
    defaults->setProperty("Tag", QStringLiteral("Default"));
    auto *defaultRows = new QGridLayout(defaults);
    defaultRows->addWidget(Label(defaults, "lblDefaultParent", m_kind.parentText, m_kind.parentKey), 0, 0);
    // Only this kind of parent needs a type beside the key, because the key may belong to a
    // product or to a sub-module. On other cards the combo stays null, and ChooseParent then takes
    // type 8.
    if (m_kind.parent == MaterialCardKind::ByProductType) {
        m_cboDefaultProductType = new QComboBox(defaults);
        m_cboDefaultProductType->setObjectName(QStringLiteral("cboDefaultProductType"));
        m_cboDefaultProductType->setMinimumWidth(TwipsToPixels(1815));
        defaultRows->addWidget(m_cboDefaultProductType, 0, 1, Qt::AlignLeft);
        MivoCommon::SetComboTypeTag(m_cboDefaultProductType, 24);
        // Qt sends activated only for a choice by the user. Setting the combo in FillCard or
        // ClearCard therefore does not empty the parent through ProductTypeChanged.
        connect(m_cboDefaultProductType, &QComboBox::activated, this, [this] { ProductTypeChanged(); });
        FieldBinding type{QStringLiteral("ParentType"), FieldBinding::Value};
        type.value = [this] { return MivoCommon::GetComboValue(m_cboDefaultProductType); };
        Bind(type);
    }
    // The parent across the frame under its caption, the warehouse beside its caption.
    m_txtDefaultParent = MivoReference::ChosenBox(defaults, "txtDefaultParent");
    QPushButton *chooseParent =
        MivoReference::ChooseButton(defaults, "cmdChooseDefaultParent", QStringLiteral("ChooseParentButton"));
    defaultRows->addLayout(MivoReference::ChosenField(m_txtDefaultParent, chooseParent), 1, 0, 1, 2);
    // Bound as a plain value and not as a link: a link names one table, while this key can belong
    // to Department, Machine, Product or SubModule, as FillCard shows.
    FieldBinding parent{QStringLiteral("ParentID"), FieldBinding::Value};
    parent.value = [this] {
        const QString key = m_txtDefaultParent->property("Tag").toString();
        // An empty Tag means that no parent is chosen and is saved as 0, the value FillCard takes
        // for none.
        return key.isEmpty() ? Zero : key;
    };
    Bind(parent);
    defaultRows->addWidget(Label(defaults, "lblDefaultWarehouse", tr("Warehouse"), QStringLiteral("Warehouse")), 2, 0);
    m_txtDefaultWarehouse = MivoReference::ChosenBox(defaults, "txtDefaultWarehouse");
    QPushButton *chooseWarehouse =
        MivoReference::ChooseButton(defaults, "cmdChooseDefaultWarehouse", QStringLiteral("ChooseWarehouseButton"));
    defaultRows->addLayout(MivoReference::ChosenField(m_txtDefaultWarehouse, chooseWarehouse), 2, 1);
    FieldBinding warehouse{QStringLiteral("WarehouseID"), FieldBinding::Link, m_txtDefaultWarehouse};
    warehouse.linkTable = QStringLiteral("Warehouse");
    warehouse.chooser = chooseWarehouse;
    Bind(warehouse);
    QPushButton *clear = Button(defaults, "cmdDefaultClear", tr("Clear"), QStringLiteral("Clear"));
    defaultRows->addWidget(Narrow(clear), 1, 2);
    defaultRows->setColumnStretch(1, 1);
    column->addWidget(defaults);
    // The parent's button is listed here for LockCard, since its field has no link binding that
    // holds it. The warehouse button is held by its binding.
    m_editButtons.insert(m_editButtons.end(), {chooseParent, clear});
    connect(chooseParent, &QPushButton::clicked, this, [this] { ChooseParent(); });
    connect(chooseWarehouse, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenCommonChooser(this, 14, true, true, 0, QString(), Zero); });
    connect(clear, &QPushButton::clicked, this, [this] { ClearDefaults(); });

    AddFlag(tab, QStringLiteral("ObligatoryInvoice"), "chkInvoiceObligatory",
            tr("The incoming inspection must have an invoice"), QStringLiteral("ObligatoryInvoiceWareIncome"));
    // AddFlag puts the new box at the end of m_flags, so this line must directly follow the call
    // above; another flag added in between would be placed here instead.
    column->addWidget(m_flags.back());
    return tab;
}

// Builds the supplier and the manufacturer tab from the same code. The handlers work on the local
// widgets they capture, and the branch near the end stores these in the members of the matching
// side for the rest of the card. The fields under the grid always belong to its current row: a
// selection fills them, and an edit writes back to that row.
QWidget *MaterialCard::BuildOrganisationTab(const QString &kind)
{
    const bool supplier = kind == QStringLiteral("Supplier");
    auto *tab = new QWidget;
    auto *frame = new QGroupBox(supplier ? tr("Suppliers") : tr("Manufacturers"), tab);
    frame->setObjectName(supplier ? QStringLiteral("fraSuppliers") : QStringLiteral("fraManufacturers"));
    frame->setProperty("Tag", supplier ? QStringLiteral("Suppliers") : QStringLiteral("Manufacturers"));
    // Puts the kind into a name, so flex%1 becomes flexSupplier or flexManufacturer. The bytes
    // returned live only to the end of the statement that calls it, so a pointer from constData()
    // must not be kept.
    auto name = [&kind](const char *stem) { return QString::fromLatin1(stem).arg(kind).toLatin1(); };
    FlexGrid *grid = Grid(frame, name("flex%1").constData(), 12, 5580, 3375);
    auto *number = TaggedTextBox(frame, name("txt%1Number").constData(), QStringLiteral("ArticleSupplierNumberText"));
    Platform::LimitCharacters(number, 255);
    auto *locked = new QComboBox(frame);
    locked->setObjectName(QString::fromLatin1(name("cbo%1Locked")));
    locked->setMinimumWidth(TwipsToPixels(1700));
    auto *fixed = new QCheckBox(tr("Fixed"), frame);
    fixed->setObjectName(QString::fromLatin1(name("chkFixed%1")));
    fixed->setProperty("Tag", QStringLiteral("Fixed"));
    QPushButton *add =
        Button(frame, name("cmdAddNew%1").constData(), tr("Add New"), QStringLiteral("ArticleSupplierAddNew"));
    QPushButton *remove =
        Button(frame, name("cmdDelete%1").constData(), tr("Delete"), QStringLiteral("ArticleSupplierDelete"));
    m_editButtons.insert(m_editButtons.end(), {add, remove});
    // The grid; under it the chosen row's number, lock and fixed flag; then
    // Add New and Delete at the left.
    auto *inside = new QVBoxLayout(frame);
    inside->addWidget(grid, 1);
    auto *rowFields = new QHBoxLayout;
    rowFields->addWidget(number, 1);
    rowFields->addWidget(locked);
    rowFields->addWidget(fixed);
    inside->addLayout(rowFields);
    inside->addLayout(Line({add, remove}));
    // The column name comes from the kind too: ObligatorySupplier or ObligatoryManufacturer. Only
    // the supplier's box is kept in a member, because ClearCard ticks that one for an empty card.
    QCheckBox *obligatory = AddFlag(tab, QStringLiteral("Obligatory") + kind,
                                    supplier ? "chkSupplierObligatory" : "chkManufacturerObligatory",
                                    supplier ? tr("The incoming inspection must have a supplier")
                                             : tr("The incoming inspection must have a manufacturer"),
                                    QStringLiteral("Obligatory%1WareIncome").arg(kind));
    auto *column = new QVBoxLayout(tab);
    column->addWidget(frame, 1);
    column->addWidget(obligatory);
    // The number under which the supplier step answers. SecondryFormReturn turns 56 back into the
    // supplier grid and 62 into the manufacturer grid, so these values must agree with its cases.
    const int code = supplier ? 56 : 62;
    if (supplier) {
        m_flexSupplier = grid;
        m_txtSupplierNumber = number;
        m_cboSupplierLocked = locked;
        m_chkFixedSupplier = fixed;
        m_chkSupplierObligatory = obligatory;
        m_lockables[0] = locked;
    } else {
        m_flexManufacturer = grid;
        m_txtManufacturerNumber = number;
        m_cboManufacturerLocked = locked;
        m_chkFixedManufacturer = fixed;
        m_lockables[1] = locked;
    }
    connect(add, &QPushButton::clicked, this,
            [this, grid, code] { m_pendingChooser = OpenMaterialSupplierStep(this, *grid, 1, code); });
    connect(remove, &QPushButton::clicked, this, [this, grid, kind] {
        // Row 0 is the header, so a data row must be current before one is deleted. The fields
        // under the grid are then shown again, as another row may have become current.
        if (grid->Rows() > 1 && grid->Row() > 0) MivoCommon::DeleteFlexRow(*grid, 0);
        ShowOrganisationRow(kind);
    });
    connect(grid, &FlexGrid::DblClick, this,
            [this, grid, code] { m_pendingChooser = OpenMaterialSupplierStep(this, *grid, 4, code); });
    connect(grid, &FlexGrid::SelChange, this, [this, grid, kind] {
        MivoCommon::SelectFlexRow(*grid, 4);
        ShowOrganisationRow(kind);
    });
    // Stores the choice in the current row twice, as the value for the save and as the text that
    // is seen. Without a current data row the choice is not stored.
    connect(locked, &QComboBox::activated, this, [grid, locked] {
        if (grid->Row() <= 0) return;
        grid->SetTextMatrix(grid->Row(), OrgLockedCol, MivoCommon::GetComboValue(locked));
        // Counted from the right: with the twelve columns the grid was made with, this is column
        // 9. Adding columns at the end would move it.
        grid->SetTextMatrix(grid->Row(), grid->Cols() - 3, locked->currentText());
    });
    connect(fixed, &QCheckBox::clicked, this, [grid, fixed] {
        if (grid->Row() <= 0) return;
        grid->SetTextMatrix(grid->Row(), OrgFixedCol, TrueFalse(fixed->isChecked()));
        // Runs after the True or False has been written, because the shown text in OrgFixedTextCol
        // has to follow the new value in OrgFixedCol.
        MivoDataBase::SetFlexColumnConstants(*grid, QStringLiteral("SupplierManufacturerFixed"), OrgFixedCol,
                                             OrgFixedTextCol, false);
    });
    // The number goes into the current row, in column 7 of twelve. A box that LockCard has made
    // read-only writes nothing, so merely looking through the rows of a locked card does not
    // change the grid.
    KeepBox(number, {}, AlwaysTaken([grid, number] {
                if (grid->Row() > 0 && !number->isReadOnly())
                    grid->SetTextMatrix(grid->Row(), grid->Cols() - 5, number->text());
            }));
    connect(number, &QLineEdit::returnPressed, this, [] { SendTabKey(); });
    return tab;
}

QWidget *MaterialCard::BuildMachinesTab()
{
    auto *tab = new QWidget;
    m_flexMachine = Grid(tab, "flexMachine", 4, 4380, 4335);
    // Columns 1 and 2 are hidden but in use: 1 holds the key of the machine, which OpenMachineView
    // reads, and 2 is emptied by AddReturnedRows to mark a new link row. Only the name in column 3
    // is shown.
    m_flexMachine->SetColWidth(1, 0);
    m_flexMachine->SetColWidth(2, 0);
    m_flexMachine->SetColWidth(3, 2200);
    m_flexMachine->SetTag(QStringLiteral("List 0###0 Number 0###3 Name "));
    QPushButton *add = Button(tab, "cmdAddNewMachine", tr("Add New"), QStringLiteral("MachineSparePartMachinesAddNew"));
    QPushButton *remove =
        Button(tab, "cmdDeleteMachine", tr("Delete"), QStringLiteral("MachineSparePartMachineDelete"));
    // The machines with Add New and Delete at their right.
    auto *row = new QHBoxLayout(tab);
    row->addWidget(m_flexMachine, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    row->addLayout(buttons);
    m_editButtons.insert(m_editButtons.end(), {add, remove});
    connect(add, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenCommonChooser(this, 25, true, true, 0, QString(), Zero); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_flexMachine->Rows() > 1) MivoCommon::DeleteFlexRow(*m_flexMachine, 0);
    });
    connect(m_flexMachine, &FlexGrid::DblClick, this, [this] { OpenMachineView(); });
    connect(m_flexMachine, &FlexGrid::SelChange, this, [this] { MivoCommon::SelectFlexRow(*m_flexMachine, 4); });
    return tab;
}

QString MaterialCard::Priorities(const FlexGrid &grid, int row) const { return grid.TextMatrix(row, 1); }

// Anything other than Supplier means the manufacturer grid. On a card without inspection tabs the
// result is null, which ShowOrganisationRow tests for.
FlexGrid *MaterialCard::OrganisationGrid(const QString &kind) const
{
    return kind == QStringLiteral("Supplier") ? m_flexSupplier : m_flexManufacturer;
}

// Puts the card back to its starting values. Many boxes exist only for some kinds, hence the tests
// for null; unit, price and number are there on each card.
void MaterialCard::ClearCard()
{
    m_txtPrice->setText(Zero);
    for (QLineEdit *box : {m_txtBarcodeLength, m_txtLotBarcodeLength, m_txtNotification})
        if (box) box->setText(Zero);
    for (QComboBox *combo : {m_cboUnits, m_cboSupplierLocked, m_cboManufacturerLocked})
        if (combo && combo->count() > 0) combo->setCurrentIndex(0);
    // All flags go off first and the two that start ticked come after it. In the opposite order
    // this loop would untick them again.
    for (QCheckBox *flag : m_flags) flag->setChecked(false);
    if (m_chkSupplierObligatory) m_chkSupplierObligatory->setChecked(true);
    if (m_chkSetPeriod && m_kind.setPeriodTicked) m_chkSetPeriod->setChecked(true);
    // The pilot-run flag was unticked by code, which sends no clicked signal, so PilotRunClicked
    // does not run and the number box has to be enabled here.
    if (m_kind.inspection && m_chkPilotRun) m_txtNumber->setEnabled(true);
    if (m_cboDefaultProductType && m_cboDefaultProductType->count() > 0) m_cboDefaultProductType->setCurrentIndex(0);
    // Text and Tag are emptied together. A Tag left behind would not be seen, but for the parent
    // it would still be saved as the key of the record shown before.
    for (QLineEdit *box : {m_txtDefaultParent, m_txtDefaultWarehouse, m_txtSupplierNumber, m_txtManufacturerNumber})
        if (box) {
            box->clear();
            box->setProperty("Tag", QString());
        }
    for (QCheckBox *fixed : {m_chkFixedSupplier, m_chkFixedManufacturer})
        if (fixed) fixed->setChecked(false);
}

// Switches what this card added by itself between locked and editable. It may run on any kind of
// card, so optional widgets are tested for null.
void MaterialCard::LockCard(bool locked)
{
    m_cboUnits->setEnabled(!locked);
    for (QCheckBox *flag : m_flags) flag->setEnabled(!locked);
    for (QPushButton *button : m_editButtons) button->setEnabled(!locked);
    // Documents are chosen in the document manager, when the program has it.
    m_cmdChooseDocument->setEnabled(!locked && IsFormRegistered(QStringLiteral("frmDocuments")));
    // The button also stays off when the database has no declaration for the OperationPlan table,
    // as there would be no plan to choose.
    if (m_cmdChooseOperationPlan)
        m_cmdChooseOperationPlan->setEnabled(!locked && MivoDataBase::FindTableDecl(QStringLiteral("OperationPlan")));
    if (m_cboDefaultProductType) m_cboDefaultProductType->setEnabled(!locked);
    for (QComboBox *combo : m_lockables)
        if (combo) combo->setEnabled(!locked);
    for (QCheckBox *fixed : {m_chkFixedSupplier, m_chkFixedManufacturer})
        if (fixed) fixed->setEnabled(!locked);
    // Read-only and not disabled, so the text can still be selected and copied. The handler of the
    // number box asks for this same state before it writes to the grid.
    for (QLineEdit *box : {m_txtSupplierNumber, m_txtManufacturerNumber})
        if (box) box->setReadOnly(locked);
    // A spare part's link can be followed and changed in every mode.
    if (m_kind.linkAlwaysEditable) m_txtLink->setReadOnly(false);
    // The number box follows the pilot-run flag also in an editable card: while the flag is
    // ticked, no number can be typed.
    if (m_kind.inspection && m_chkPilotRun) m_txtNumber->setEnabled(!m_chkPilotRun->isChecked());
}

void MaterialCard::FillCard(Db::Recordset &record)
{
    // Reads a column as stored, with a fallback for an empty field. It serves keys, whole numbers
    // and codes; amounts go through ShownFieldValue instead.
    auto field = [&record](const char *column, const QString &fallback) {
        return MivoDataBase::GetFieldValue(record.field(QString::fromLatin1(column)), fallback);
    };
    // Numbers in the boxes as the person reads and types them.
    m_txtPrice->setText(MivoDataBase::ShownFieldValue(record.field(QStringLiteral("Price")), Zero));
    if (m_kind.packDimensions) {
        const std::pair<const char *, const char *> dimensions[] = {
            {"PackHeight", "txtHeight"}, {"PackLength", "txtLength"}, {"PackWidth", "txtWidth"}};
        for (const auto &[column, name] : dimensions)
            if (auto *box = findChild<QLineEdit *>(QString::fromLatin1(name)))
                box->setText(MivoDataBase::ShownFieldValue(record.field(QString::fromLatin1(column)), QString()));
    }
    if (m_txtNotification) m_txtNotification->setText(field("NotificationPeriod", Zero));
    // Each flag names its own column, so the loop needs no list. An empty field counts as False.
    for (QCheckBox *flag : m_flags)
        flag->setChecked(
            MivoDataBase::GetFieldValue(record.field(flag->property("Column").toString()), QStringLiteral("False"))
            == QStringLiteral("True"));
    MivoCommon::SelectComboByID(m_cboUnits, field("Unit", QStringLiteral("-1")).toInt(), false, QString());
    // A pilot-run article keeps its stored number; the box stays disabled.
    if (m_kind.inspection && m_chkPilotRun) m_txtNumber->setEnabled(!m_chkPilotRun->isChecked());
    // The widgets used below exist only on cards with inspection tabs; going on without them would
    // use null pointers.
    if (!m_kind.inspection) return;

    m_txtBarcodeLength->setText(field("BarcodeLength", Zero));
    m_txtLotBarcodeLength->setText(field("LotBarcodeLength", Zero));
    // The priority lists in the stored order (codes and captions move; ranks stay).
    const struct {
        FlexGrid *grid;
        const char *stem;
        int count;
    } priorities[] = {{m_flexTestPriority, "TestPriority%1", 3}, {m_flexHistoryPriority, "HistoryPriority%1", 4}};
    for (const auto &p : priorities) {
        // Holds the stored codes in the order of their ranks. With 3, 1, 2 stored, the row of code
        // 3 comes first, then 1, then 2, and saving at once gives the same three values back
        // through Priorities.
        MivoCommon::TextArray order(1, p.count);
        order(1, 0) = QStringLiteral("1");
        for (int d = 1; d <= p.count; ++d)
            order(1, d) = MivoDataBase::GetFieldValue(record.field(QString::fromLatin1(p.stem).arg(d)), Zero);
        MivoCommon::OrderFlexRowsByArray(*p.grid, order, 1);
    }

    // The key does not say which table it belongs to; that follows from the kind of card and, for
    // by-products, from ParentType. If no table is found, nothing is shown and the box keeps an
    // empty key.
    const QString parentId = field("ParentID", Zero);
    QString parentTable;
    switch (m_kind.parent) {
    case MaterialCardKind::Department: parentTable = QStringLiteral("Department"); break;
    case MaterialCardKind::MachineParent: parentTable = QStringLiteral("Machine"); break;
    case MaterialCardKind::ByProductType: {
        // An empty type is a product; a type that is neither 8 nor 10 names
        // no parent table, so its key is not shown (and saved as none).
        int type = field("ParentType", QStringLiteral("8")).toInt();
        if (type == 0) type = 8;
        if (type == 8 || type == 10) {
            MivoCommon::SelectComboByID(m_cboDefaultProductType, type, false, QString());
            parentTable = type == 8 ? QStringLiteral("Product") : QStringLiteral("SubModule");
        }
        break;
    }
    case MaterialCardKind::NoParent: break;
    }
    if (!parentTable.isEmpty() && parentId != Zero)
        MivoDataBase::SetDBTextBoxNameID(m_txtDefaultParent, parentTable, parentId, MivoCommon::EmptyDate(),
                                         QStringLiteral("Number"), QStringLiteral("Name"), Three, false);

    // The organisation rows are shown last, because they copy the current row of a grid that has
    // to be filled first.
    LoadMaterialFullInfo(this, m_id, m_kind.materialType);
    if (m_flexMachine) LoadMaterialMachines(*m_flexMachine, m_id);
    ShowOrganisationRow(QStringLiteral("Supplier"));
    ShowOrganisationRow(QStringLiteral("Manufacturer"));
}

// Must run after the card is filled and before the user edits it. Rows remembered later would
// already contain the edits, and the save would find no difference to write. Cards without
// inspection have no grids to remember.
void MaterialCard::CardSetUp()
{
    if (!m_kind.inspection) return;
    // The rows as loaded, which the save compares the grids with.
    m_loadedTests = TestRows(*m_flexTest, true);
    // The priorities' captions, translated by now, are read in full.
    FitHeaders(*m_flexTestPriority);
    FitHeaders(*m_flexHistoryPriority);
    m_loadedSuppliers = OrganisationRows(*m_flexSupplier);
    m_loadedManufacturers = OrganisationRows(*m_flexManufacturer);
    if (m_flexMachine) m_loadedMachines = MachineRows(*m_flexMachine);
    UpdateTestButtons();
}

void MaterialCard::UpdateTestButtons()
{
    // The header counts as a row: 2 rows are a single test, which has nowhere to move, and from 3
    // rows on there are two tests to swap.
    const bool several = m_flexTest->Rows() > 2;
    m_cmdTestUp->setEnabled(several);
    m_cmdTestDown->setEnabled(several);
}

void MaterialCard::ShowOrganisationRow(const QString &kind)
{
    const bool supplier = kind == QStringLiteral("Supplier");
    FlexGrid *grid = OrganisationGrid(kind);
    // On a card without the tabs, or with the header row only, there is no row to show and the
    // fields are left as they are.
    if (!grid || grid->Rows() <= 1) return;
    MivoCommon::ShowSupplierRowInfo(*grid, supplier ? m_txtSupplierNumber : m_txtManufacturerNumber,
                                    supplier ? m_cboSupplierLocked : m_cboManufacturerLocked,
                                    supplier ? m_chkFixedSupplier : m_chkFixedManufacturer);
}

void MaterialCard::PilotRunClicked()
{
    // Ticked by the user: the number goes; unticked: the box takes a number again.
    if (m_chkPilotRun->isChecked()) m_txtNumber->clear();
    m_txtNumber->setEnabled(!m_chkPilotRun->isChecked());
}

// Products and sub-modules have their keys in different tables. A key chosen under the former type
// could name an unrelated record under the new one, so text and key are both dropped.
void MaterialCard::ProductTypeChanged()
{
    m_txtDefaultParent->clear();
    m_txtDefaultParent->setProperty("Tag", QString());
}

void MaterialCard::ClearDefaults()
{
    // The first entry of the list is the starting type, as in ClearCard. The parent and warehouse
    // boxes need no test for null, as the Clear button is built on the same tab.
    if (m_cboDefaultProductType && m_cboDefaultProductType->count() > 0) m_cboDefaultProductType->setCurrentIndex(0);
    for (QLineEdit *box : {m_txtDefaultParent, m_txtDefaultWarehouse}) {
        box->clear();
        box->setProperty("Tag", QString());
    }
}

void MaterialCard::ChooseParent()
{
    // Without the combo the type is 8, and any value other than 10 is treated as 8 in the call
    // below.
    const int productType = m_cboDefaultProductType ? MivoCommon::GetComboValue(m_cboDefaultProductType).toInt() : 8;
    OpenParentChooser(m_kind.materialType, this, productType == 10 ? 10 : 8, true, true);
    // The number is set by hand here, since the result of OpenParentChooser is not used. It must
    // match the case in SecondryFormReturn that fills the parent box.
    m_pendingChooser = 36;
}

void MaterialCard::OpenTestView()
{
    const int row = m_flexTest->Row();
    const QString test = m_flexTest->TextMatrix(row, TestKeyCol);
    // The test is opened to be looked at and not to choose something. With 0 here, its return
    // matches no case in SecondryFormReturn, so it cannot be taken for the answer of an earlier
    // chooser.
    m_pendingChooser = 0;
    if (row <= 0 || test.isEmpty() || !IsFormRegistered(QStringLiteral("frmTest"))) return;
    // Empties the shared answer as well, so that rows left by an earlier chooser are not found
    // when the test form closes.
    EmptyReturnArray();
    QWidget *form = NewForm(QStringLiteral("frmTest"));
    if (!form) return;
    // The form learns which record to open, and how, from these two properties, so both are set
    // before it is shown.
    form->setProperty("ID", test);
    form->setProperty("Action", 4);
    ShowMivoForm(form, this, false);
}

void MaterialCard::OpenMachineView()
{
    const int row = m_flexMachine->Row();
    const QString machine = m_flexMachine->TextMatrix(row, 1);
    // As in OpenTestView, the machine form must not be taken for a chooser when it returns. A
    // header row or an empty key opens nothing.
    m_pendingChooser = 0;
    if (row <= 0 || machine.isEmpty()) return;
    QWidget *form = CreateFormByType(25);
    if (!form) return;
    form->setProperty("ID", machine);
    form->setProperty("Action", 4);
    ShowMivoForm(form, this, false);
}

void MaterialCard::AddReturnedRows(FlexGrid &grid, const QString &message, bool machines)
{
    // Remembers where the new rows begin. If the grid had 3 rows and two are added, only rows 3
    // and 4 are touched below; if none is added, the loop does not run.
    const int before = grid.Rows();
    if (machines)
        MivoCommon::AddReturnRowsToFlex(grid, message, 1, 1, 2, QString(), QStringLiteral("3"), QStringLiteral("1"),
                                        Zero, QString(), 0, -1, -1, -1, -1, 1, -1, -1);
    else
        MivoCommon::AddReturnRowsToFlex(grid, message, 1, 1, 10000, QString(), QStringLiteral("100000"),
                                        QStringLiteral("1"), Zero, QString(), 0, -1, -1, -1, -1, 1, -1, -1);
    // A row added here is stored as a new link row, whatever the answer held.
    for (int r = before; r < grid.Rows(); ++r) {
        // Column 2 is where the key of a stored link row stands. A chooser may have answered
        // something in that column, and kept, it would pass for the key of an existing link.
        grid.SetTextMatrix(r, 2, QString());
        // Tests also have a stored order, which a new row does not have yet. The other grids use
        // that column for something else or lack it, so only the test grid is touched.
        if (&grid == m_flexTest) grid.SetTextMatrix(r, TestStoredOrderCol, QString());
    }
}

// Takes the answer of the chooser opened last from the shared return array and puts it where
// m_pendingChooser says. Single choices fill a box, the others add rows to a grid. Each way out
// sets the pending number back to 0, so one answer is used only once.
bool MaterialCard::SecondryFormReturn()
{
    try {
        const MivoCommon::TextArray &answer = MivoCommon::ReturnArray();
        // An empty array means that nothing was chosen, and the card is left unchanged.
        const bool chosen = answer.UBound(1) > 0 && answer.UBound(2) > 0;
        // Answers differ in their number of columns. A column beyond the last one reads as empty
        // text and not outside the array.
        auto cell = [&answer](int column) { return column <= answer.UBound(1) ? answer(column, 1) : QString(); };
        // Column 1 is the key and goes into the Tag; number and name make the text. The name's
        // column depends on the chooser, so the caller passes it.
        auto show = [&](QLineEdit *box, int nameColumn) {
            box->setProperty("Tag", cell(1));
            box->setText(cell(2) + Three + cell(nameColumn));
        };
        if (chosen) {
            // The case numbers are those the buttons of this card pass to the openers or get back
            // from them. A new chooser needs its number here, or its answer is dropped by the
            // default case.
            switch (m_pendingChooser) {
            case 1: show(m_txtDocument, 3); break;
            case 2: show(m_txtExtraInfo, 4); break;
            case 8:
                if (m_txtOperationPlan) show(m_txtOperationPlan, 4);
                break;
            case 14: show(m_txtDefaultWarehouse, 4); break;
            // The department tree answers the name in column 3, the lists in 4.
            case 36: show(m_txtDefaultParent, m_kind.parent == MaterialCardKind::Department ? 3 : 4); break;
            case 17:
                AddReturnedRows(*m_flexTest, QStringLiteral("ExistingTest"), false);
                UpdateTestButtons();
                break;
            case 56:
            case 62: {
                const QString kind =
                    m_pendingChooser == 56 ? QStringLiteral("Supplier") : QStringLiteral("Manufacturer");
                FlexGrid *grid = OrganisationGrid(kind);
                AddReturnedRows(*grid, QStringLiteral("Existing") + kind, false);
                // Runs after the rows are added, so that it covers the new ones too, and before
                // the current row is shown in the fields under the grid.
                MivoCommon::PrepareSupplierFlexFlags(*grid);
                ShowOrganisationRow(kind);
                break;
            }
            case 25:
                if (m_flexMachine) AddReturnedRows(*m_flexMachine, QStringLiteral("ExistingMachine"), true);
                break;
            default: break;
            }
        }
        m_pendingChooser = 0;
        return true;
    } catch (...) {
        // Also reset after an exception; otherwise the number would still be set when the next
        // form returns.
        m_pendingChooser = 0;
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

bool MaterialCard::eventFilter(QObject *watched, QEvent *event)
{
    // The link and the document open in every Action, also when only shown.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_txtLink && !m_txtLink->text().isEmpty()) MivoCommon::OpenUrl(m_txtLink->text());
        // The text of the box is only number and name, so the document is opened by the key in its
        // Tag. An empty key means that no document is chosen and the double-click opens nothing.
        const QString document = m_txtDocument->property("Tag").toString();
        if (watched == m_txtDocument && !document.isEmpty())
            MivoDataBase::OpenDBFile(document, MivoCommon::EmptyDate(), DocumentKind);
    }
    // The event is passed on even after something was opened, so the double-click keeps its usual
    // effect in the box and the filters of the base class still work.
    return RecordCard::eventFilter(watched, event);
}

void MaterialCard::AddChecks(RecordSave &save) const
{
    // The check gets copies of the kind and the table name and does not use the card. It judges
    // only the values handed to it, and not what the boxes hold when it runs.
    const MaterialCardKind kind = m_kind;
    const QString table = TableName();
    save.AddCheck([kind, table](qint32 action, const RecordValues &values) {
        // The keys of all failed conditions are collected, so several faults can be told at once.
        // An empty list lets the save go on.
        QStringList keys;
        const QString number = values.Value(QStringLiteral("Number"));
        // A pilot-run article has no number of its own yet.
        const bool pilot =
            kind.inspection && kind.pilotRun && values.Value(QStringLiteral("PilotRun")) == QStringLiteral("True");
        // A name that is none of the four known ones is taken for a packing dimension, so Width
        // tests the column PackWidth. Numbers are tested here in the program's own form, while
        // KeepBoxes tests the text as the user typed it.
        for (const auto &[what, key] : kind.checks) {
            // A missing plan fails only if OperationPlanID is among the saved columns; a save
            // without that column is not held up by it.
            bool failed = false;
            if (what == QStringLiteral("Name"))
                failed = values.Value(QStringLiteral("Name")).isEmpty();
            else if (what == QStringLiteral("Number"))
                failed = !pilot && number.isEmpty();
            else if (what == QStringLiteral("Price"))
                failed = !MivoCommon::IsProgramNumber(values.Value(QStringLiteral("Price")));
            else if (what == QStringLiteral("Plan"))
                failed = values.columns.contains(QStringLiteral("OperationPlanID"))
                         && values.Value(QStringLiteral("OperationPlanID")) == Zero;
            else
                failed = !MivoCommon::IsProgramNumber(values.Value(QStringLiteral("Pack") + what));
            if (failed) keys << key;
        }
        // The number is looked up for action 1 only. A pilot run and an empty number are left out,
        // the first because it has no number yet, the second because the check above already deals
        // with it.
        if (action == 1 && !pilot && !number.isEmpty()) {
            // A negative count means that the lookup itself failed. It gets a message of its own
            // and stops the save, so a failed query is not mistaken for a free number.
            const qint32 count = CountExistingNumber(table, number, QString());
            if (count < 0)
                keys << QStringLiteral("NumberCheckFailed");
            else if (count > 0)
                keys << QStringLiteral("ExistingNumber");
        }
        return keys;
    });
}

void MaterialCard::AddWrites(RecordSave &save) const
{
    if (!m_kind.inspection) return;
    const int type = m_kind.materialType;
    // The rows are read from the grids now, and the writer works on these copies. Nothing done in
    // the grids after this point changes what is written. A card without machines gets an empty
    // list.
    const std::vector<LinkRow> tests = TestRows(*m_flexTest, false), suppliers = OrganisationRows(*m_flexSupplier),
                               manufacturers = OrganisationRows(*m_flexManufacturer),
                               machines = m_flexMachine ? MachineRows(*m_flexMachine) : std::vector<LinkRow>();
    const std::vector<LinkRow> loadedTests = m_loadedTests, loadedSuppliers = m_loadedSuppliers,
                               loadedManufacturers = m_loadedManufacturers, loadedMachines = m_loadedMachines;
    const bool hasMachines = m_flexMachine != nullptr;
    // Writes the link rows for the record key it is given, and so works for a new record too,
    // whose key is not known while the writer is being set up. It returns the message of a
    // refusal, or an empty text.
    save.AddWriter([=, this](qint32 action, const QString &id) {
        int written = 0;
        // Set to 0 first and given the count only at the end, so a save that stops halfway does
        // not leave the number of an earlier one.
        m_linkRowsWritten = 0;
        // The entries refer to the captured lists and do not copy them; they are used only within
        // this call. The order of the entries is the order of writing.
        const struct {
            LinkTable links;
            const std::vector<LinkRow> &loaded, &current;
            bool used;
        } grids[] = {{OrganisationLinks(QStringLiteral("Supplier")), loadedSuppliers, suppliers, true},
                     {OrganisationLinks(QStringLiteral("Manufacturer")), loadedManufacturers, manufacturers, true},
                     {TestLinks(), loadedTests, tests, true},
                     {MachineLinks(), loadedMachines, machines, hasMachines}};
        for (const auto &g : grids) {
            if (!g.used) continue;
            const QString refused = WriteLinkRows(g.links, id, type, g.loaded, g.current, action, &written);
            // Stops at the first grid that fails. After a database failure the text may be empty,
            // so the caller cannot judge by the text alone and has to ask IsDBActionFailed as
            // well.
            if (!refused.isEmpty() || MivoDataBase::IsDBActionFailed()) return refused;
        }
        m_linkRowsWritten = written;
        return QString();
    });
}

void RegisterMaterialCards()
{
    // One form name for each kind, all served by the same class. The function stored in the
    // registry keeps its own copy of the kind, because it runs later, when a card is opened and
    // this loop has ended.
    for (const MaterialCardKind &kind : MaterialCardKinds())
        RegisterForm(kind.form, [kind] { return static_cast<QWidget *>(new MaterialCard(kind)); });
    // The step that edits suppliers and manufacturers is registered along with the cards, which
    // open it from their organisation tabs.
    RegisterForm(QStringLiteral("frmMaterialSupplierStep"),
                 [] { return static_cast<QWidget *>(new frmMaterialSupplierStep); });
}

} // namespace MivoMaterials
