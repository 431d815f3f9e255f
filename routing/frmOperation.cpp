/*
 * Runs the card of one operation: its fields, a linked test and extra information, and two grids
 * for its materials and its machines and tools. The constructor binds the fields and connects the
 * signals. FillCard sets the boxes and has LoadRows fill the grids; CardSetUp, which has to come
 * after it, keeps a copy of those rows. Row dialogs and delete buttons change the grids alone. At
 * OK the save gets a check and a writer that compares the kept copy with the rows shown. Enums,
 * queries and row readers share the column order, so they must change together.
 */
#include "routing/frmOperation.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "common/MaterialType.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/ReadsTogether.h"
#include "database/Transactions.h"
#include "database/SqlDialect.h"
#include "fillers/GridLoaders.h"
#include "platform/MessagePresenter.h"
#include "reference/CardChoosers.h"
#include "material_data/MaterialQueries.h"
#include "routing/RoutingParts.h"
#include "shell/CardRows.h"
#include "routing/frmOperationRow.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/GridsHeldBack.h"
#include "ui/GridRoutines.h"
#include "ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace MivoRouting {

using namespace MivoForms;

namespace {

constexpr int TimeUnitList = 13;
constexpr int OperationTypeList = 25;
// This kind and the next are handed to OpenCommonChooser and compared with its kept answer in
// SecondryFormReturn, so a chooser added to the card needs a branch there too.
constexpr int ExtraInfoKind = 2;
constexpr int TestKind = 17;
const QString Three = QStringLiteral("   ");
// FlagText answers in these same two forms, so a stored flag can be compared with them directly
// once it has passed through it.
const QString True = QStringLiteral("True");
const QString False = QStringLiteral("False");

// Columns of the materials grid.
enum { MText = 0, MId = 1, MStored = 2, MType = 3, MUnit = 4, MNumber = 5, MName = 6, MUnitText = 7, MQuantity = 8 };
// Columns of the machines and tools grid.
enum {
    // Columns 0 to 4 stand for the same things as in the materials grid. OpenRowDialog relies on
    // this when it reads MText, MId and MType from either grid.
    TText = 0,
    TId = 1,
    TStored = 2,
    TType = 3,
    TUnit = 4,
    TTimeUnit = 5,
    TNumber = 6,
    TName = 7,
    TUnitText = 8,
    TQuantity = 9,
    TTime = 10,
    TTimeUnitText = 11
};

// The price box: a typed text that is no number (the save's "EnterPrice").
MivoForms::RowMessages PriceBoxRefusal(const QString &text)
{
    if (text.isEmpty() || MivoCommon::IsNumeric(text)) return {};
    return {{QStringLiteral("EnterDigit"), {}, QStringLiteral("txtPrice")}};
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text, const QString &tag)
{
    return TaggedButton(parent, name, text, tag);
}

Platform::FlexGrid *Grid(QWidget *parent, const char *name, int cols)
{
    auto *grid = new Platform::FlexGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetCols(cols);
    // Row 0 holds the captions, so an empty grid has one row and the data starts at row 1. The
    // loops over the rows and the row count in AddChecks rely on that.
    grid->SetRows(1);
    grid->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
    return grid;
}

QGroupBox *GridFrame(QWidget *parent, const char *name, const QString &caption, const QString &tag,
                     Platform::FlexGrid *grid, QPushButton *add, QPushButton *remove)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("Tag", tag);
    // The grid and the buttons were made with another parent and are moved into the frame before
    // it lays them out.
    grid->setParent(frame);
    add->setParent(frame);
    remove->setParent(frame);
    LayOutGridFrame(frame, grid, {add, remove}, 1800);
    return frame;
}

// Whether the operation has a row (in any version) of each kind of a table
// given, all looked up in one read: one answer per pair in order, or none
// when there is nothing to look up or the read failed (logged).
QList<bool> KindsWithRows(const QList<QPair<const char *, int>> &kinds, const QVariant &operation)
{
    if (kinds.isEmpty()) return {};
    // The text is the same for the same kinds: made once.
    static QList<QPair<const char *, int>> madeFor;
    static QString sql;
    if (sql.isEmpty() || madeFor != kinds) {
        QStringList lookups;
        for (const auto &[table, kind] : kinds)
            lookups << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE OperationID = ? AND MaterialType = %2)")
                           .arg(QLatin1String(table))
                           .arg(kind);
        sql = QStringLiteral("SELECT ") + lookups.join(u',');
        madeFor = kinds;
    }
    // Each EXISTS has a placeholder of its own, so the same key is bound once for each kind: six
    // times for the four material kinds and two machine kinds together.
    QVariantList params;
    for (qsizetype i = 0; i < kinds.size(); ++i) params << operation;
    Db::Recordset rs;
    // An answer without a row, or without one field for each kind, is treated like a failed read.
    // LoadRows then reads all its kinds, which costs time but loses no rows.
    if (!MivoDataBase::GetDBObjects(MivoDataBase::MainIndex, {}, sql, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate,
                                    rs, params)
        || !rs.isOpen() || rs.eof() || rs.fieldCount() != kinds.size())
        return {};
    QList<bool> out;
    for (int i = 0; i < kinds.size(); ++i) out << (rs.value(i).toLongLong() != 0);
    return out;
}

// The read of a grid's rows for the kinds it takes that are read: one
// SELECT per kind, each row joined with its material in the table of its
// kind, put together and, when asked, ordered by the key. The text depends
// only on the tables the kinds are declared with: it is made once for each
// set of kinds and made again only when a kind's material table is another.
struct GridRead {
    QString sql;
    QStringList tables;    // what the text reads (the grid's table first)
    // A kind for which no SELECT could be made is missing here, so one bound key for each entry
    // matches the placeholders in the text.
    QList<int> kinds;      // those with a SELECT, in order
    QStringList materials; // the material table of each kind asked for, as the text was made
};

// The answer points into the static table, and a later call may move or remake the entry. LoadRows
// therefore copies the text and the tables into its read before it asks for the other grid.
const GridRead &GridReadOf(int grid, const char *table, const char *key, const QStringList &rows,
                           const QList<int> &kinds, bool ordered)
{
    static QHash<QString, GridRead> made;
    QStringList materials;
    for (int kind : kinds) materials << MivoCommon::MaterialTypeOf(kind).materialTable;
    // The materials grid with kinds 1 and 4 gets "0o,1,4" when ordered and "0a,1,4" when not, so
    // the two forms of a text do not share an entry.
    QString id = QString::number(grid) + (ordered ? u'o' : u'a');
    for (int kind : kinds) id += u',' + QString::number(kind);
    GridRead &read = made[id];
    // An entry just added has an empty text and goes on to be made. So does one for which no
    // SELECT came out, and it is tried again at the next call.
    if (!read.sql.isEmpty() && read.materials == materials) return read;
    read = GridRead();
    read.materials = materials;
    read.tables = {QString::fromLatin1(table)};
    QStringList selects;
    const QString link = QStringLiteral(" AND ") + QString::fromLatin1(table) + QStringLiteral(".OperationID = ?");
    for (int kind : kinds) {
        // Each kind starts again from the grid's own table and the full field list. The request
        // takes both by pointer, and the material table of an earlier kind must not get into this
        // SELECT.
        QStringList tables = read.tables.mid(0, 1);
        QString noLink;
        MivoCommon::TextList fields = MivoCommon::TextList::fromItems(rows);
        MivoDataBase::MaterialSqlRequest request{&fields, &tables, nullptr, nullptr, kind, &noLink, QString(), 1};
        const QString select = MivoDataBase::GetMaterialSQL(request);
        if (select.isEmpty()) continue;
        // The link is added with AND, so it counts on a SELECT that already ends in its
        // conditions.
        selects << select + link;
        read.tables << MivoCommon::MaterialTypeOf(kind).materialTable;
        read.kinds << kind;
    }
    if (!selects.isEmpty()) {
        // The SELECTs can be put together because each one is asked for the same fields in the
        // same order; what differs is the material table behind them.
        read.sql = selects.join(QStringLiteral(" UNION ALL "));
        // The key is an output name such as OperationMaterialID, because the order of a union goes
        // by the columns it gives out and not by those of a single SELECT.
        if (ordered) read.sql += QStringLiteral(" ORDER BY ") + QString::fromLatin1(key);
    }
    return read;
}

} // namespace

// Gathers all refusals and does not stop at the first: with number and name both empty the answer
// begins with "EnterNumber" and "EnterName". An empty list means that nothing here stands against
// the save.
QStringList CheckOperation(const RecordValues &values, int materialRows)
{
    QStringList keys;
    if (values.Value(QStringLiteral("Number")).isEmpty()) keys << QStringLiteral("EnterNumber");
    if (values.Value(QStringLiteral("Name")).isEmpty()) keys << QStringLiteral("EnterName");
    if (!MivoCommon::IsProgramNumber(values.Value(QStringLiteral("Price")))) keys << QStringLiteral("EnterPrice");
    // Materials are asked for only when the type is "1", for which ShowType displays the grids,
    // and the box is ticked. An operation of another type, or one with the box unticked, may have
    // none.
    if (materialRows == 0 && values.Value(QStringLiteral("OperationType")) == QStringLiteral("1")
        && values.Value(QStringLiteral("AddMaterials")) == True)
        keys << QStringLiteral("SelectMaterials");
    return keys;
}

frmOperation::frmOperation(QWidget *parent)
    : RecordCard(QStringLiteral("frmOperation"), 10440, 8400, 9855, 7200, parent)
{
    SetSecondryFormType(15);
    setProperty("Tag", QStringLiteral("Operation"));
    QWidget *pane = Pane();
    // The columns in the order they are written.
    m_txtNumber = AddTextField(QStringLiteral("Number"), "lblNumber", tr("Number"), QStringLiteral("Number"),
                               "txtNumber", QStringLiteral("OperationNumberText"));
    m_txtName = AddTextField(QStringLiteral("Name"), "lblName", tr("Name"), QStringLiteral("Name"), "txtName",
                             QStringLiteral("OperationNameText"));
    // The Number and Name columns are registered with this same length.
    for (QLineEdit *box : {m_txtNumber, m_txtName}) Platform::LimitCharacters(box, 100);
    m_txtPrice = AmountBox(pane, "txtPrice", 1200);
    AddPaneRow(pane, CaptionLabel(pane, "lblPrice", tr("Price"), QStringLiteral("Price")), m_txtPrice);
    Bind({QStringLiteral("Price"), FieldBinding::Text, m_txtPrice});

    // The employee fields are bound here, ahead of the type, but their frame is put into the pane
    // after the type row. Binding gives the order of writing and AddPaneRow the order on the
    // screen, so the two can differ.
    auto *fraEmployees = new QGroupBox(tr("Employees"), pane);
    fraEmployees->setObjectName(QStringLiteral("fraEmployees"));
    fraEmployees->setProperty("Tag", QStringLiteral("Employees"));
    auto *employees = new QHBoxLayout(fraEmployees);
    m_txtEmployeeCount = AmountBox(fraEmployees, "txtEmployeeCount", 1200);
    m_txtEmployeeTime = AmountBox(fraEmployees, "txtEmployeeTime", 1200);
    m_cboEmployeeTimeUnits = CodeListCombo(fraEmployees, "cboEmployeeTimeUnits", TimeUnitList);
    employees->addWidget(CaptionLabel(fraEmployees, "lblEmployeeCount", tr("Count"), QStringLiteral("Count")));
    employees->addWidget(m_txtEmployeeCount);
    employees->addWidget(CaptionLabel(fraEmployees, "lblEmployeeTime", tr("Time"), QStringLiteral("Time")));
    employees->addWidget(m_txtEmployeeTime);
    employees->addWidget(CaptionLabel(fraEmployees, "lblEmployeeTimeUnits", tr("Unit"), QStringLiteral("Unit")));
    employees->addWidget(m_cboEmployeeTimeUnits);
    employees->addStretch(1);
    Bind({QStringLiteral("EmployeeCount"), FieldBinding::Text, m_txtEmployeeCount});
    Bind({QStringLiteral("EmployeeTime"), FieldBinding::Text, m_txtEmployeeTime});
    FieldBinding unit(QStringLiteral("EmployeeTimeUnitType"), FieldBinding::Value);
    // The binding gets a function in place of a box, so the chosen unit is read when the value is
    // asked for and not while the card is being built.
    unit.value = [this] { return MivoCommon::GetComboValue(m_cboEmployeeTimeUnits); };
    Bind(unit);

    m_chkObligatory = new QCheckBox(tr("Obligatory"), pane);
    m_chkObligatory->setObjectName(QStringLiteral("chkObligatory"));
    m_chkObligatory->setProperty("Tag", QStringLiteral("Obligatory"));
    FieldBinding obligatory(QStringLiteral("Obligatory"), FieldBinding::Value);
    obligatory.value = [this] { return m_chkObligatory->isChecked() ? True : False; };
    Bind(obligatory);
    m_cboOperationType = CodeListCombo(pane, "cboOperationType", OperationTypeList);
    FieldBinding type(QStringLiteral("OperationType"), FieldBinding::Value);
    type.value = [this] { return MivoCommon::GetComboValue(m_cboOperationType); };
    Bind(type);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_cboOperationType);
    typeRow->addSpacing(TwipsToPixels(240));
    typeRow->addWidget(m_chkObligatory);
    typeRow->addStretch(1);
    AddPaneRow(pane, CaptionLabel(pane, "lblOperationType", tr("Type"), QStringLiteral("OperationType")), typeRow);
    AddPaneRow(pane, nullptr, fraEmployees);

    // Made without a parent because its binding has to come at this point in the order, before the
    // widget that will hold it exists. It gets its parent when m_picOperation is built.
    m_chkAddMaterials = new QCheckBox(tr("Materials"));
    m_chkAddMaterials->setObjectName(QStringLiteral("chkAddMaterials"));
    m_chkAddMaterials->setProperty("Tag", QStringLiteral("Materials"));
    FieldBinding materials(QStringLiteral("AddMaterials"), FieldBinding::Value);
    materials.value = [this] { return m_chkAddMaterials->isChecked() ? True : False; };
    Bind(materials);

    // The test for a control operation, and the extra information.
    m_picTest = new QWidget(pane);
    m_picTest->setObjectName(QStringLiteral("picTest"));
    m_txtTest = MivoReference::ChosenBox(m_picTest, "txtTest");
    m_txtTest->setProperty("Tag", QString());
    m_cmdChooseTest =
        MivoReference::ChooseButton(m_picTest, "cmdChooseTest", QStringLiteral("OperationPlanOperationRowChoose"));
    auto *testRow = new QHBoxLayout(m_picTest);
    testRow->setContentsMargins(0, 0, 0, 0);
    m_lblTest = CaptionLabel(pane, "lblTest", tr("Test"), QStringLiteral("Test"));
    testRow->addLayout(MivoReference::ChosenField(m_txtTest, m_cmdChooseTest), 1);
    FieldBinding test(QStringLiteral("TestID"), FieldBinding::Link, m_txtTest);
    test.linkTable = QStringLiteral("Test");
    test.chooser = m_cmdChooseTest;
    Bind(test);
    AddPaneRow(pane, m_lblTest, m_picTest);

    m_txtExtraInfo = MivoReference::ChosenBox(pane, "txtExtraInfo");
    m_cmdChooseExtraInfo =
        MivoReference::ChooseButton(pane, "cmdChooseExtraInfo", QStringLiteral("OperationPlanOperationRowChoose"));
    AddPaneRow(pane, CaptionLabel(pane, "lblExtraInfo", tr("Extra Info"), QStringLiteral("ExtraInformation")),
               MivoReference::ChosenField(m_txtExtraInfo, m_cmdChooseExtraInfo));
    FieldBinding extra(QStringLiteral("ExtraInfoID"), FieldBinding::Link, m_txtExtraInfo);
    extra.linkTable = QStringLiteral("ExtraInfo");
    extra.chooser = m_cmdChooseExtraInfo;
    Bind(extra);

    // The materials and the machines and tools of a production operation.
    m_picOperation = new QWidget(pane);
    m_picOperation->setObjectName(QStringLiteral("picOperation"));
    m_chkAddMaterials->setParent(m_picOperation);
    // Nine columns, MText to MQuantity; the machines grid has twelve, TText to TTimeUnitText. A
    // column added to an enum needs a larger count here.
    m_flexMaterial = Grid(m_picOperation, "flexMaterial", 9);
    m_flexMachinesTools = Grid(m_picOperation, "flexMachinesTools", 12);
    m_cmdAddNewMaterial = Button(m_picOperation, "cmdAddNewMaterial", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdDeleteMaterial = Button(m_picOperation, "cmdDeleteMaterial", tr("Delete"), QStringLiteral("Delete"));
    m_cmdAddNewMachinesTools =
        Button(m_picOperation, "cmdAddNewMachinesTools", tr("Add New"), QStringLiteral("AddNew"));
    m_cmdDeleteMachinesTools = Button(m_picOperation, "cmdDeleteMachinesTools", tr("Delete"), QStringLiteral("Delete"));
    auto *rows = new QVBoxLayout(m_picOperation);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(m_chkAddMaterials);
    rows->addWidget(GridFrame(m_picOperation, "fraMaterials", tr("Materials"), QStringLiteral("Materials"),
                              m_flexMaterial, m_cmdAddNewMaterial, m_cmdDeleteMaterial),
                    1);
    rows->addWidget(GridFrame(m_picOperation, "fraMachinesTools", tr("Machines/Tools"), QStringLiteral("MachinesTools"),
                              m_flexMachinesTools, m_cmdAddNewMachinesTools, m_cmdDeleteMachinesTools),
                    1);
    AddPaneRow(pane, nullptr, m_picOperation, 1);

    // Connected at the end, when the widgets the handlers touch all exist. ShowType, for one,
    // reaches into m_picOperation, m_picTest and m_lblTest.
    connect(m_cboOperationType, &QComboBox::currentIndexChanged, this, [this] { ShowType(); });
    connect(m_chkAddMaterials, &QCheckBox::toggled, this, [this] { AddMaterialsClicked(); });
    // The chooser's answer arrives later, so what OpenCommonChooser returns is kept until
    // SecondryFormReturn uses it to tell which box the choice is for.
    connect(m_cmdChooseTest, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenCommonChooser(this, TestKind, false, true, 0, QString(), "0"); });
    connect(m_cmdChooseExtraInfo, &QPushButton::clicked, this,
            [this] { m_pendingChooser = OpenCommonChooser(this, ExtraInfoKind, false, true, 0, QString(), "0"); });
    // Action 1 opens an empty dialog whose row is handed back to the grid. Action 4, used by the
    // double clicks below, shows the current row and hands nothing back.
    connect(m_cmdAddNewMaterial, &QPushButton::clicked, this, [this] { OpenRowDialog(false, 1); });
    connect(m_cmdAddNewMachinesTools, &QPushButton::clicked, this, [this] { OpenRowDialog(true, 1); });
    connect(m_flexMaterial, &Platform::FlexGrid::DblClick, this, [this] { OpenRowDialog(false, 4); });
    connect(m_flexMachinesTools, &Platform::FlexGrid::DblClick, this, [this] { OpenRowDialog(true, 4); });
    connect(m_cmdDeleteMaterial, &QPushButton::clicked, this, [this] { DeleteRow(m_flexMaterial); });
    connect(m_cmdDeleteMachinesTools, &QPushButton::clicked, this, [this] { DeleteRow(m_flexMachinesTools); });
    // The boxes' conditions are kept by the frame (when left and at OK): the
    // employee figures' are the kind's, the price's the save's own for a
    // typed text (an empty price is left to the save).
    KeepColumnBox(m_txtEmployeeCount, QStringLiteral("EmployeeCount"));
    KeepColumnBox(m_txtEmployeeTime, QStringLiteral("EmployeeTime"));
    KeepNumberBox(m_txtPrice, NumberBox::Decimal, [this] { return PriceBoxRefusal(m_txtPrice->text()); });
}

void frmOperation::CardOpened() { BuildGrids(); }

// Leaves both grids with their caption row alone and hides the columns that hold keys and codes.
// These get width 0 and are not taken out, because MaterialRows, MachineRows and OpenRowDialog
// read them.
void frmOperation::BuildGrids()
{
    for (Platform::FlexGrid *grid : {m_flexMaterial, m_flexMachinesTools}) grid->SetRows(1);
    for (int c : {MId, MStored, MType, MUnit}) m_flexMaterial->SetColWidth(c, 0);
    m_flexMaterial->SetColWidth(MName, 1500);
    for (int c : {TId, TStored, TType, TUnit, TTimeUnit}) m_flexMachinesTools->SetColWidth(c, 0);
    m_flexMachinesTools->SetColWidth(TName, 1500);
    // The figures that open the parts after the first match the visible columns: 0 for MText, then
    // 5 to 8 for MNumber to MQuantity. The machines grid has 0 and 6 to 11 in the same way, so
    // moving a column in an enum means changing its tag as well.
    m_flexMaterial->SetTag(QStringLiteral("List 0###0 Type 0###5 Number 0###6 Name 0###7 Units 0###8 Quantity "));
    m_flexMachinesTools->SetTag(QStringLiteral(
        "List 0###0 Type 0###6 Number 0###7 Name 0###8 Units 0###9 Quantity 0###10 Time 0###11 TimeUnitText "));
}

void frmOperation::ClearCard()
{
    m_txtPrice->clear();
    m_txtEmployeeCount->clear();
    m_txtEmployeeTime->clear();
    m_chkObligatory->setChecked(true);
    // A list without entries has no entry 0 to choose, so the combo is then left as it is.
    if (m_cboEmployeeTimeUnits->count() > 0) m_cboEmployeeTimeUnits->setCurrentIndex(0);
    if (m_cboOperationType->count() > 0) m_cboOperationType->setCurrentIndex(0);
    m_chkAddMaterials->setChecked(true);
    // Emptied here too, since setting a box that is already ticked sends no signal and
    // AddMaterialsClicked would not run.
    m_flexMaterial->SetRows(1);
    m_flexMachinesTools->SetRows(1);
    m_loadedMaterials.clear();
    m_loadedMachines.clear();
    // Called directly because a combo that already stood at entry 0 reports no change.
    ShowType();
}

void frmOperation::FillCard(Db::Recordset &record)
{
    auto field = [&record](const char *name, const QString &fallback) {
        return MivoDataBase::GetFieldValue(record.field(QString::fromLatin1(name)), fallback);
    };
    // An empty figure is shown as 0, so an untouched card does not meet "EnterPrice" at OK for a
    // price that was stored empty.
    for (auto [box, name] : {std::pair{m_txtPrice, "Price"}, std::pair{m_txtEmployeeCount, "EmployeeCount"},
                             std::pair{m_txtEmployeeTime, "EmployeeTime"}})
        if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
    // A stored "False" acts as a click on the box: the materials grid is
    // emptied before it is loaded.
    m_chkAddMaterials->setChecked(FlagText(field("AddMaterials", False)) == True);
    // A stored flag may read as "1" as well as "True", so it goes through FlagText before it is
    // compared.
    m_chkObligatory->setChecked(FlagText(field("Obligatory", False)) == True);
    MivoCommon::SelectComboByID(m_cboOperationType, field("OperationType", QStringLiteral("1")).toInt(), false,
                                QString());
    MivoCommon::SelectComboByID(m_cboEmployeeTimeUnits, field("EmployeeTimeUnitType", QStringLiteral("1")).toInt(),
                                false, QString());
    ShowType();
    // Must stay after the check box is set: its handler empties the materials grid and would take
    // the loaded rows away again.
    LoadRows();
}

void frmOperation::CardSetUp()
{
    // The rows as they stood when the card opened (none when adding).
    m_loadedMaterials.clear();
    m_loadedMachines.clear();
    if (m_action >= 1 && m_action <= 3) {
        // Taken from the grids by the same functions that AddWrites uses, so both sides have their
        // numbers in one form. A quantity nobody touched then compares equal, and RowSteps gives
        // no step for its row.
        m_loadedMaterials = MaterialRows();
        m_loadedMachines = MachineRows();
    }
}

// Fills both grids from reads that are sent together. For each grid the kinds are narrowed down,
// the text is fetched and its keys and captions are gathered; only then are the reads run and the
// rows shown. The answer is false when either grid could not be shown, and true for an operation
// without a key, which has no rows to read.
bool frmOperation::LoadRows()
{
    if (m_id.isEmpty()) return true;
    // The captions of the kinds and units, read first, are shown with the
    // rows: a row's kind is that of the SELECT it comes from. Without them
    // (a failed read, logged) the captions stay empty.
    GroupCaptions captions;
    ReadCaptionGroups({QStringLiteral("MaterialType"), QStringLiteral("Unit"), QStringLiteral("TimeUnit")}, captions);
    const QHash<double, QString> units = captions.value(QStringLiteral("Unit"));
    using Shown = ShownColumn;
    // An entry's position in `shown` is its grid column, so the list must follow the enum: entry 4
    // is MUnit or TUnit, and the last one is MQuantity or TTimeUnitText. The names in it are the
    // output names that `rows` gives.
    const struct {
        Platform::FlexGrid *grid;
        const char *table, *key;
        QList<int> kinds;         // what the grid's row dialog offers
        QStringList rows;         // what each kind's SELECT reads, by its output name
        std::vector<Shown> shown; // the grid's columns from those (the kind's caption first)
    } parts[] = {
        {m_flexMaterial,
         "OperationMaterial",
         "OperationMaterialID",
         {1, 4, 3, 10},
         {"OperationMaterial.MaterialID", "OperationMaterial.ObjectID AS OperationMaterialID",
          "OperationMaterial.MaterialType", "OperationMaterial.UnitType", ".Number AS MaterialNumber",
          ".Name AS MaterialName", "OperationMaterial.Quantity"},
         {Shown::CaptionOf(QStringLiteral("MaterialType"), {}), Shown::Of(QStringLiteral("MaterialID")),
          Shown::Of(QStringLiteral("OperationMaterialID")), Shown::Of(QStringLiteral("MaterialType")),
          Shown::Of(QStringLiteral("UnitType")), Shown::Of(QStringLiteral("MaterialNumber")),
          Shown::Of(QStringLiteral("MaterialName")), Shown::CaptionOf(QStringLiteral("UnitType"), units),
          Shown::Of(QStringLiteral("Quantity"))}},
        {m_flexMachinesTools,
         "OperationMachineTool",
         "OperationMachineToolID",
         {5, 11},
         {"OperationMachineTool.MaterialID", "OperationMachineTool.ObjectID AS OperationMachineToolID",
          "OperationMachineTool.MaterialType", "OperationMachineTool.UnitType", "OperationMachineTool.TimeUnitType",
          ".Number AS MaterialNumber", ".Name AS MaterialName", "OperationMachineTool.Quantity",
          "OperationMachineTool.TimeValue"},
         {Shown::CaptionOf(QStringLiteral("MaterialType"), {}), Shown::Of(QStringLiteral("MaterialID")),
          Shown::Of(QStringLiteral("OperationMachineToolID")), Shown::Of(QStringLiteral("MaterialType")),
          Shown::Of(QStringLiteral("UnitType")), Shown::Of(QStringLiteral("TimeUnitType")),
          Shown::Of(QStringLiteral("MaterialNumber")), Shown::Of(QStringLiteral("MaterialName")),
          Shown::CaptionOf(QStringLiteral("UnitType"), units), Shown::Of(QStringLiteral("Quantity")),
          Shown::Of(QStringLiteral("TimeValue")),
          Shown::CaptionOf(QStringLiteral("TimeUnitType"), captions.value(QStringLiteral("TimeUnit")))}},
    };
    const QHash<double, QString> kindCaptions = captions.value(QStringLiteral("MaterialType"));
    // The key is bound, so that one text serves every operation.
    const QVariant key = MivoDataBase::IDToSQL(m_id).toLongLong();
    // The embedded engine merges the kinds' SELECTs row by row to keep their
    // order, each merge costing every row that passes it: the kinds the
    // operation has no row of (in any version) are left out first, one
    // look-up in the index of its rows by kind each. The server appends the
    // kinds, where a look-up would cost a round trip, and sends them as its
    // joins give them: they are put in key order here, which costs one pass
    // over the keys when they come in order, where the server would sort.
    const bool embedded = MivoDataBase::EngineOf(MivoDataBase::MainIndex) == Db::Engine::Sqlite;
    // One flat list for both grids: entries 0 to 3 are the material kinds 1, 4, 3 and 10, entries
    // 4 and 5 the machine kinds 5 and 11. On the server it stays empty, and so does the answer,
    // which lets every kind through.
    QList<QPair<const char *, int>> kindsRead;
    if (embedded) {
        for (const auto &part : parts)
            for (int kind : part.kinds) kindsRead.append({part.table, kind});
    }
    const QList<bool> kindHasRows = KindsWithRows(kindsRead, key);
    // Runs on from the first grid to the second, because the answers are one flat list, and also
    // moves past kinds that are left out. The answers true, false, false, false, false, true leave
    // kind 1 for the materials and kind 11 for the machines.
    int kindAt = 0;
    // The grids are drawn once, when all their rows and captions are in.
    const Platform::GridsHeldBack heldBack({m_flexMaterial, m_flexMachinesTools});
    // The grids' reads do not wait for each other: on the server they go in
    // one round trip.
    Db::Recordset rows[2];
    std::vector<Shown> shown[2];
    std::vector<MivoDataBase::DBObjectsRead> reads;
    // The place of each grid's read in `reads`, or -1 when it has none. When only the machines
    // have rows, the two entries are -1 and 0.
    int readOf[2] = {-1, -1};
    for (int p = 0; p < 2; ++p) {
        const auto &part = parts[p];
        // A kind without rows costs one look-up in the index of the
        // operation's rows by kind. A row's kind is the one its SELECT
        // reads: only the grid's kinds are captioned.
        QList<int> kinds;
        for (int kind : part.kinds)
            // Without a row of the kind its SELECT would add nothing.
            if (kindHasRows.isEmpty() || kindHasRows.value(kindAt++, true)) kinds << kind;
        // Done before the early exits below, so that a grid with nothing to read does not keep
        // rows from before.
        part.grid->SetRows(1);
        if (kinds.isEmpty()) continue;
        const GridRead &read = GridReadOf(p, part.table, part.key, part.rows, kinds, embedded);
        if (read.sql.isEmpty()) continue;
        // A copy, because the kinds' captions are added to it and `parts` is constant.
        shown[p] = part.shown;
        QVariantList params;
        // Goes by the kinds that got a SELECT, not by those asked for, so that keys and
        // placeholders agree in number. Entry 0 of the shown columns is the one that captions the
        // kind.
        for (int kind : read.kinds) {
            params << key;
            shown[p][0].captions.insert(kind, kindCaptions.value(kind));
        }
        readOf[p] = static_cast<int>(reads.size());
        // The read keeps the address of this grid's recordset, which is why the recordsets are
        // declared outside the loop: they must still be there when the reads are run.
        reads.push_back(
            {read.tables, read.sql, MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, std::move(params), &rows[p]});
    }
    if (!reads.empty()) MivoDataBase::GetDBObjectsTogether(MivoDataBase::MainIndex, reads);
    bool loaded = true;
    // ShowCaptionedRows stands before `&& loaded`, so the second grid is shown even when the first
    // one failed. The empty key goes with rows that the SQL has already ordered.
    for (int p = 0; p < 2; ++p)
        if (readOf[p] >= 0)
            loaded = ShowCaptionedRows(*parts[p].grid, reads[static_cast<size_t>(readOf[p])].tables, std::move(rows[p]),
                                       shown[p], embedded ? QString() : QString::fromLatin1(parts[p].key))
                     && loaded;
    return loaded;
}

// The state is kept for AddMaterialsClicked, which would otherwise turn the material buttons on in
// a locked card. The text boxes become read-only and are not disabled, so their text can still be
// selected and copied.
void frmOperation::LockCard(bool locked)
{
    m_locked = locked;
    for (QLineEdit *box : {m_txtPrice, m_txtEmployeeCount, m_txtEmployeeTime}) box->setReadOnly(locked);
    for (QWidget *w : std::initializer_list<QWidget *>{m_cboEmployeeTimeUnits, m_chkObligatory, m_cmdAddNewMaterial,
                                                       m_cmdDeleteMaterial, m_cmdAddNewMachinesTools,
                                                       m_cmdDeleteMachinesTools, m_cboOperationType, m_chkAddMaterials})
        w->setEnabled(!locked);
}

// Type "1" shows the grids and type "2" the test with its caption. Any other value leaves the
// visibility as it was.
void frmOperation::ShowType()
{
    const QString type = MivoCommon::GetComboValue(m_cboOperationType);
    // Switching clears nothing: a hidden test or hidden rows are kept and saved.
    if (type == QStringLiteral("1") || type == QStringLiteral("2")) {
        m_picOperation->setVisible(type == QStringLiteral("1"));
        m_picTest->setVisible(type == QStringLiteral("2"));
        m_lblTest->setVisible(type == QStringLiteral("2"));
    }
}

// Runs on each change of the box, in either direction, and empties the materials grid both times;
// ticking it again does not bring the rows back. The copy in m_loadedMaterials is not touched, so
// a save after this closes the stored rows that are gone from the grid.
void frmOperation::AddMaterialsClicked()
{
    m_flexMaterial->SetRows(1);
    const bool on = m_chkAddMaterials->isChecked() && !m_locked;
    m_cmdAddNewMaterial->setEnabled(on);
    m_cmdDeleteMaterial->setEnabled(on);
}

// Opens the row dialog that belongs to the grid, either to add a row or to show the current one. A
// new row comes back later through the hand-back function, so nothing is put into the grid here.
void frmOperation::OpenRowDialog(bool machine, int action)
{
    Platform::FlexGrid *grid = machine ? m_flexMachinesTools : m_flexMaterial;
    const int row = grid->Row();
    // Showing needs a data row: row 0 is the caption row, and the current row may lie outside the
    // grid.
    if (action == 4 && (row < 1 || row >= grid->Rows())) return;
    MivoCommon::ClearReturnArray();
    auto *dialog = qobject_cast<frmOperationRow *>(
        NewForm(machine ? QStringLiteral("frmOperationMachine") : QStringLiteral("frmOperationMaterial")));
    // The cast gives null when there is no form or when it is of another class, and then nothing
    // is opened.
    if (!dialog) return;
    dialog->setProperty("Action", action);
    OperationRowValue value;
    if (action == 4) {
        auto cell = [grid, row](int column) { return grid->TextMatrix(row, column); };
        value.id = m_id;
        // The names of the materials grid serve both grids here, since the key, the kind and its
        // caption share their column numbers. The columns from the unit on are read by each grid's
        // own names.
        value.materialId = cell(MId);
        value.materialType = cell(MType).toInt();
        value.typeText = cell(MText);
        if (machine) {
            value.unitType = cell(TUnit);
            value.number = cell(TNumber);
            value.name = cell(TName);
            value.unitText = cell(TUnitText);
            value.quantity = cell(TQuantity);
            value.timeValue = cell(TTime);
            value.timeUnit = cell(TTimeUnit).toInt();
        } else {
            value.unitType = cell(MUnit);
            value.number = cell(MNumber);
            value.name = cell(MName);
            value.unitText = cell(MUnitText);
            value.quantity = cell(MQuantity);
        }
    } else {
        // Set only for a new row. The function remembers which grid asked, so the row goes to the
        // method with that grid's columns.
        dialog->SetHandBack([this, machine](const OperationRowValue &taken) {
            if (machine)
                TakeMachineRow(taken);
            else
                TakeMaterialRow(taken);
        });
    }
    // The row has to be in the dialog before it is shown; when adding, it is a row with nothing
    // filled in.
    dialog->SetRow(value);
    ShowMivoForm(dialog, this, false);
}

// Adds the dialog's row at the end of the grid unless the same material is already there. Key and
// kind are compared together, because a key counts within the material table of its kind: key 7 of
// kind 1 and key 7 of kind 4 are separate entries.
void frmOperation::TakeMaterialRow(const OperationRowValue &row)
{
    for (int r = 1; r < m_flexMaterial->Rows(); ++r)
        if (m_flexMaterial->TextMatrix(r, MId) == row.materialId
            && m_flexMaterial->TextMatrix(r, MType) == QString::number(row.materialType)) {
            MivoCommon::ShowMessage(QStringLiteral("ExistingMaterial"), Platform::vbExclamation);
            return;
        }
    // The old row count is the index of the new last row: a caption row and two data rows make 3,
    // so the new row is row 3 of 4.
    const int r = m_flexMaterial->Rows();
    m_flexMaterial->SetRows(r + 1);
    // The cells stand in the order of the materials enum. The empty third one is MStored, and a
    // row without a stored key is what RowSteps turns into an insert.
    const QStringList cells = {row.typeText, row.materialId, QString(), QString::number(row.materialType),
                               row.unitType, row.number,     row.name,  row.unitText,
                               row.quantity};
    for (int c = 0; c < cells.size(); ++c) m_flexMaterial->SetTextMatrix(r, c, cells.at(c));
}

// Works as TakeMaterialRow does, with the columns of the machines grid. Time and quantity play no
// part in the comparison, so the same machine cannot be added a second time with other figures.
void frmOperation::TakeMachineRow(const OperationRowValue &row)
{
    for (int r = 1; r < m_flexMachinesTools->Rows(); ++r)
        if (m_flexMachinesTools->TextMatrix(r, TId) == row.materialId
            && m_flexMachinesTools->TextMatrix(r, TType) == QString::number(row.materialType)) {
            MivoCommon::ShowMessage(QStringLiteral("ExistingMachine"), Platform::vbExclamation);
            return;
        }
    const int r = m_flexMachinesTools->Rows();
    m_flexMachinesTools->SetRows(r + 1);
    // Twelve cells in the order of the machines enum, again with an empty stored key. The time
    // unit is there twice, as its code in hidden column 5 and as its text in column 11.
    const QStringList cells = {row.typeText,  row.materialId,
                               QString(),     QString::number(row.materialType),
                               row.unitType,  QString::number(row.timeUnit),
                               row.number,    row.name,
                               row.unitText,  row.quantity,
                               row.timeValue, row.timeUnitText};
    for (int c = 0; c < cells.size(); ++c) m_flexMachinesTools->SetTextMatrix(r, c, cells.at(c));
}

// Takes the row out of the grid and nothing more. A stored row is closed only at the save, when
// RowSteps finds its key among the loaded rows but not among the current ones.
void frmOperation::DeleteRow(Platform::FlexGrid *grid)
{
    const int row = grid->Row();
    // The caption row cannot be deleted, and neither can a row outside the grid.
    if (row < 1 || row >= grid->Rows()) return;
    MivoCommon::DeleteFlexRow(*grid, row);
}

// Reads the grid back into rows whose values follow the value columns of OperationMaterials:
// material, kind, quantity, unit. Captions, numbers and names are left out, as they are not stored
// with the row.
DetailRows frmOperation::MaterialRows() const
{
    DetailRows rows;
    for (int r = 1; r < m_flexMaterial->Rows(); ++r) {
        auto cell = [this, r](int column) { return m_flexMaterial->TextMatrix(r, column); };
        // The quantity is brought from the text of the cell into the program's own number text.
        // This is done for the kept copy and for the rows at OK alike, so the form of the text
        // alone makes no difference between them.
        rows.push_back({cell(MStored),
                        {cell(MId), cell(MType),
                         MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(cell(MQuantity))), cell(MUnit)}});
    }
    return rows;
}

// The values follow OperationMachines: the four of a material, then the time and its unit.
// Quantity and time both go through the number conversion; keys and codes are taken as the cells
// have them.
DetailRows frmOperation::MachineRows() const
{
    DetailRows rows;
    for (int r = 1; r < m_flexMachinesTools->Rows(); ++r) {
        auto cell = [this, r](int column) { return m_flexMachinesTools->TextMatrix(r, column); };
        rows.push_back(
            {cell(TStored),
             {cell(TId), cell(TType), MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(cell(TQuantity))),
              cell(TUnit), MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(cell(TTime))), cell(TTimeUnit)}});
    }
    return rows;
}

void frmOperation::AddChecks(RecordSave &save) const
{
    // Two operations may carry the same number: no number check.
    save.AddCheck(
        [this](qint32, const RecordValues &values) { return CheckOperation(values, m_flexMaterial->Rows() - 1); });
}

// Gives the save a writer that works on copies of the rows, so what happens in the grids after
// this call does not change what is written.
void frmOperation::AddWrites(RecordSave &save) const
{
    // The rows as the grids show them at OK, written after the operation.
    const DetailRows materials = MaterialRows(), machines = MachineRows();
    const DetailRows loadedMaterials = m_loadedMaterials, loadedMachines = m_loadedMachines;
    // The operation's key comes in as a parameter because a new operation has none while the card
    // is being filled. Everything else is captured by value, since the writer runs after this
    // method has returned.
    save.AddWriter([=](qint32 action, const QString &id) {
        // No owner table is passed, so WriteDetailRows makes no check of the operation's own
        // record here.
        const QString refusal = WriteDetailRows(OperationMaterials(), id, loadedMaterials, materials, action);
        // Both signs are needed: a failure with a code in the database action comes back as the
        // empty text, and one without a code as a refusal. In either case the machines are not
        // written.
        if (!refusal.isEmpty() || MivoDataBase::IsDBActionFailed()) return refusal;
        return WriteDetailRows(OperationMachines(), id, loadedMachines, machines, action);
    });
}

// Takes over the choice from the chooser that was opened last and puts it into the box of its
// kind. With no chooser pending the boxes stay as they are and the answer is true.
bool frmOperation::SecondryFormReturn()
{
    const int pending = m_pendingChooser;
    // Cleared before the choice is taken, so that a later return, or one after an exception, does
    // not take it for the same chooser again.
    m_pendingChooser = 0;
    try {
        // An empty answer (the chooser closed without a choice) keeps what was chosen.
        if (pending == ExtraInfoKind)
            MivoReference::TakeChosenRecord(m_txtExtraInfo, QStringLiteral("ExtraInfo"), QStringLiteral("Number"),
                                            QStringLiteral("Name"));
        else if (pending == TestKind)
            MivoReference::TakeChosenRecord(m_txtTest, QStringLiteral("Test"), QStringLiteral("Number"),
                                            QStringLiteral("Name"));
        return true;
    } catch (...) {
        // An exception ends here: it is reported, and the caller gets what ReportCaught answers.
        return MivoCommon::ReportCaught("SecondryFormReturn", false);
    }
}

} // namespace MivoRouting
