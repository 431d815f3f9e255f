/*
 * Shows what was recorded when a lot passed one operation: the materials, the machines and tools,
 * the employees and the extra information, each in its own grid. The constructor builds the grids,
 * LoadForm sets their columns and LoadAll fills them for the id held by the form. Rows carry their
 * keys in zero-width columns, and the double-click handlers read these to open the origin,
 * employee or value behind a row. The column enums, the grid tags, the widths and the SELECT lists
 * all describe the same column order and must be changed together.
 */
#include "lots/frmLotPassedOperationView.h"

#include "common/Globals.h"
#include "common/MaterialType.h"
#include "common/Messages.h"
#include "core/Numbers.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "fillers/GridLoaders.h"
#include "lots/service/LotRules.h"
#include "material_data/StoredConditions.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/Openers.h"
#include "shell/RecordFormParts.h"
#include "ui/FlexGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

namespace MivoLots {

using namespace MivoForms;
using Platform::FlexGrid;

namespace {

// Rows of this material type carry a product lot and lot barcode of their own. TakenQuery selects
// those ids just for this type, and ShowMaterialOrigin follows them instead of the income.
constexpr int SubModuleType = 10;

// The grid is created without a parent; it gets one when Frame puts it into a layout, so a grid
// made here has to be framed to be owned.
FlexGrid *Grid(const char *name, int columns, const QString &tag)
{
    auto *grid = new FlexGrid;
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetCols(columns);
    grid->SetTag(tag);
    return grid;
}

// Adding the grid to the frame's layout makes the frame its parent, so the grid is destroyed along
// with the frame.
QGroupBox *Frame(QWidget *parent, const char *name, const QString &text, const QString &tag, FlexGrid *grid)
{
    auto *frame = new QGroupBox(text, parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setProperty("Tag", tag);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(grid);
    return frame;
}

void Widths(FlexGrid *grid, std::initializer_list<std::pair<int, int>> widths)
{
    // Cuts the grid back to its header row, so calling this on a filled grid drops its rows.
    // Widths are given in twips, and 0 hides a column while its cells stay readable.
    grid->SetRows(1);
    for (const auto &[column, twips] : widths) grid->SetColWidth(column, twips);
}

// One sub-query per material type of the kind of row, joined into one list.
QString TakenQuery(const QString &table, std::initializer_list<int> types, bool materials, const QString &key)
{
    QStringList parts;
    // Each type keeps its names in a different master table, so each needs its own join. The types
    // 1, 3, 4 and 10 give up to four SELECTs. UNION ALL matches columns by position, so every
    // branch must give the same number of fields in the same order.
    for (int type : types) {
        const QString m = MivoCommon::MaterialTypeOf(type).materialTable;
        // A type without a master table has nothing to join and would leave a broken statement, so
        // it adds no branch. If this holds for all the types, the result is an empty string.
        if (m.isEmpty()) continue;
        const QString r = table + u'.';
        QString fields =
            QStringLiteral("SELECT '' AS MaterialTypeText, ") + r + QStringLiteral("ObjectID AS ProductionMaterialID, ")
            + r + QStringLiteral("MaterialID AS MaterialID, ") + QString::number(type)
            + QStringLiteral(" AS MaterialType, ") + r + QStringLiteral("WarehouseID AS WarehouseID, ") + r
            + QStringLiteral("MaterialIncomeID AS MaterialIncomeID, ") + r + QStringLiteral("UnitType AS UnitType, ");
        // Seven fields are common to both kinds. Materials add eight more and fill columns 0 to
        // 14; machines and tools add nine and fill columns 0 to 15.
        if (materials) {
            // Other types get constant zeros here to keep the branches equally wide.
            // ShowMaterialOrigin reads a 0 id as none.
            fields += type == SubModuleType ? r + QStringLiteral("ProductLotID AS ProductLotID, ") + r
                                                  + QStringLiteral("ProductLotBarcodeID AS ProductLotBarcodeID, ")
                                            : QStringLiteral("0 AS ProductLotID, 0 AS ProductLotBarcodeID, ");
            fields += r + QStringLiteral("LotNumber AS LotNumber, ") + r + QStringLiteral("BarCode AS BarCode, ") + m
                      + QStringLiteral(".Number AS MaterialNumber, ") + m
                      + QStringLiteral(".Name AS MaterialName, '' AS UnitTypeText, ") + r
                      + QStringLiteral("RestQuantity AS Quantity");
        } else {
            // TimeUnitType takes column 7, where materials have the lot id, so from here on the
            // two grids differ and column numbers of one cannot be used on the other. The empty
            // texts are filled in by LoadAll.
            fields += r + QStringLiteral("TimeUnitType AS TimeUnitType, ") + r
                      + QStringLiteral("LotNumber AS LotNumber, ") + r + QStringLiteral("BarCode AS BarCode, ") + m
                      + QStringLiteral(".Number AS MaterialNumber, ") + m + QStringLiteral(".Name AS MaterialName, ")
                      + r + QStringLiteral("TimeValue AS TimeValue, '' AS TimeUnitTypeText, '' AS UnitTypeText, ") + r
                      + QStringLiteral("RestQuantity AS Quantity");
        }
        // The key goes into the statement as it stands, so the caller must pass a finished SQL
        // literal, as LoadAll does with IDToSQL. The type condition is needed beside the join,
        // because the join compares ids only and an equal id in another type's table would match
        // too.
        parts << fields + QStringLiteral(" FROM ") + table + QStringLiteral(" INNER JOIN ") + m + QStringLiteral(" ON ")
                     + r + QStringLiteral("MaterialID = ") + m + QStringLiteral(".ObjectID WHERE ") + r
                     + QStringLiteral("ProductLotOperationID = ") + key + QStringLiteral(" AND ") + r
                     + QStringLiteral("MaterialType = ") + QString::number(type);
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

QStringList TablesOf(const QString &table, std::initializer_list<int> types)
{
    // Names the tables that TakenQuery reads for the same types, the stock table first. Types 5
    // and 11 give three entries: the table itself and two master tables. Both functions have to be
    // called with the same list.
    QStringList tables{table};
    for (int type : types) tables << MivoCommon::MaterialTypeOf(type).materialTable;
    return tables;
}

} // namespace

frmLotPassedOperationView::frmLotPassedOperationView(QWidget *parent) : StackedForm(parent)
{
    setObjectName(QStringLiteral("frmLotPassedOperation"));
    resize(TwipsToPixels(11000), TwipsToPixels(8500));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    // The numbers in the tag are column positions and have to agree with the enum and with
    // TakenQuery: 9 is the lot number and 14 the quantity, the last of the 15 columns. Columns not
    // named here are the hidden keys.
    m_flexMaterial = Grid("flexMaterial", MaterialColumns,
                          QStringLiteral("List 0###0 Type 0###9 LotNumber 0###10 Barcode 0###11 Number 0###12 Name "
                                         "0###13 Units 0###14 Quantity"));
    m_flexMachineTool = Grid("flexMachineTool", MachineToolColumns,
                             QStringLiteral("List 0###0 Type 0###8 LotNumber 0###9 Barcode 0###10 Number 0###11 Name "
                                            "0###12 Time 0###13 TimeUnits 0###14 Units 0###15 Quantity"));
    m_flexEmployee = Grid("flexEmployee", 4, QStringLiteral("List 0###0 Number 0###3 Name"));
    m_flexExtraInfo = Grid("flexExtraInfo", ExtraInfoColumns, QStringLiteral("List 0###0 ExtraInfo 0###7 ValueText"));

    // Materials and machines the full width, employees and extra
    // information side by side below.
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, TwipsToPixels(50));
    form->addWidget(m_caption);
    auto *body = new QVBoxLayout;
    const int margin = TwipsToPixels(50);
    body->setContentsMargins(margin, 0, margin, 0);
    // The stretch factors 3, 2 and 2 share out the height: materials get about three sevenths, the
    // machines and the bottom row about two sevenths each.
    body->addWidget(Frame(this, "fraMaterials", tr("Materials"), QStringLiteral("Materials"), m_flexMaterial), 3);
    body->addWidget(
        Frame(this, "fraMachinesTools", tr("Machines/Tools"), QStringLiteral("MachinesTools"), m_flexMachineTool), 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Frame(this, "fraEmployee", tr("Employees"), QStringLiteral("Employees"), m_flexEmployee), 1);
    bottom->addWidget(
        Frame(this, "fraExtraInfo", tr("Extra Info"), QStringLiteral("ExtraInformation"), m_flexExtraInfo), 1);
    body->addLayout(bottom, 2);
    form->addLayout(body, 1);

    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
    // Both stock grids use one handler, which tells them apart by the pointer passed in.
    connect(m_flexMaterial, &FlexGrid::DblClick, this, [this] { ShowMaterialOrigin(m_flexMaterial); });
    connect(m_flexMachineTool, &FlexGrid::DblClick, this, [this] { ShowMaterialOrigin(m_flexMachineTool); });
    connect(m_flexEmployee, &FlexGrid::DblClick, this, [this] { ShowEmployee(); });
    connect(m_flexExtraInfo, &FlexGrid::DblClick, this, [this] { ShowExtraInfoRow(); });
}

bool frmLotPassedOperationView::SetFormLanguage() { return TranslateChildForm(this, m_caption, false); }

void frmLotPassedOperationView::LoadForm()
{
    m_caption->setCaption(QStringLiteral("PassedOperation"));
    m_caption->setOKvisible(false);
    // The hidden columns are not spare: ShowMaterialOrigin reads the type, income, lot and barcode
    // ids from them, and LoadAll turns the type and unit codes into the visible texts.
    Widths(m_flexMaterial, {{MatTypeText, 1200},
                            {MatKey, 0},
                            {MatMaterialID, 0},
                            {MatType, 0},
                            {MatWarehouseID, 0},
                            {MatIncomeID, 0},
                            {MatUnitType, 0},
                            {MatLotID, 0},
                            {MatBarcodeID, 0},
                            {MatLotNumber, 1200},
                            {MatBarcode, 1200},
                            {MatNumber, 1200},
                            {MatName, 2200},
                            {MatUnitText, 800},
                            {MatQuantity, 900}});
    Widths(m_flexMachineTool, {{ToolTypeText, 1200},
                               {ToolKey, 0},
                               {ToolMaterialID, 0},
                               {ToolType, 0},
                               {ToolWarehouseID, 0},
                               {ToolIncomeID, 0},
                               {ToolUnitType, 0},
                               {ToolTimeUnitType, 0},
                               {ToolLotNumber, 1200},
                               {ToolBarcode, 1200},
                               {ToolNumber, 1200},
                               {ToolName, 2200},
                               {ToolTime, 700},
                               {ToolTimeUnitText, 900},
                               {ToolUnitText, 800},
                               {ToolQuantity, 900}});
    // Column 1 holds the key of the ProductLotEmployee row and column 2 that of the employee;
    // ShowEmployee needs the latter.
    Widths(m_flexEmployee, {{0, 1200}, {1, 0}, {2, 0}, {3, 2200}});
    Widths(m_flexExtraInfo, {{InfoName, 2200},
                             {InfoExtraInfoID, 0},
                             {InfoExtraInfoRowID, 0},
                             {InfoConditionID, 0},
                             {InfoConditionType, 0},
                             {InfoRowOrFrom, 0},
                             {InfoPercentOrTo, 0},
                             {InfoValue, 2200}});
    SetFormLanguage();
}

// Fills the four grids for the form's id, reporting progress to the caption if one is given. A
// blank id leaves the grids empty and still returns true; false means that an exception stopped
// the loading.
bool frmLotPassedOperationView::LoadAll(MivoForms::MivoCaption *caption)
{
    using namespace MivoDataBase;
    auto progress = [caption](double percent) {
        if (caption) caption->UpdateStatusInPercent(percent);
    };
    // LoadForm cuts every grid back to its header, so it must run before the filling; run
    // afterwards it would wipe the loaded rows.
    EnsureLoaded();
    try {
        progress(0);
        progress(7);
        // Emptied before the id is looked at, so a blank id does not leave the rows of the
        // operation shown before.
        for (FlexGrid *grid : {m_flexMaterial, m_flexMachineTool, m_flexEmployee, m_flexExtraInfo}) grid->SetRows(1);
        if (!m_id.trimmed().isEmpty()) {
            // The three ProductLot queries take this SQL literal, while the stored-condition
            // lookup is given the plain trimmed id.
            const QString key = IDToSQL(m_id.trimmed());
            // Every stored slot is shown, also after an empty one.
            QStringList tables;
            MivoCommon::TextList statements;
            // When no statements come back the extra information stays empty and the other grids
            // are loaded all the same.
            if (GetStoreConditionSQL(m_id.trimmed(), 8, tables, statements))
                for (int slot = 1; slot <= 10; ++slot) {
                    // Ten statements feed one grid, which is why it is emptied once ahead of the
                    // loop and not per slot: clearing here would keep only the last slot's rows.
                    LoadDBFlex(*m_flexExtraInfo, MainIndex, tables, statements[slot], MivoCommon::EmptyDate(), false,
                               false, ViewAtDate, -1, QString());
                    // Slots 1 to 10 move the bar from 8 to 17 percent. The later loads take 28 to
                    // 61, 62 to 85 and 86 to 98, so the bar runs forward without overlapping.
                    progress(slot + 7);
                }
            progress(27);
            // One named list serves both the table names and the query, which keeps the two in
            // agreement. A type added here needs a master table to show any rows.
            const auto materials = {1, 3, 4, SubModuleType};
            LoadDBFlexProgress(*m_flexMaterial, MainIndex, TablesOf(QStringLiteral("ProductLotMaterial"), materials),
                               TakenQuery(QStringLiteral("ProductLotMaterial"), materials, true, key),
                               MivoCommon::EmptyDate(), caption, 28, 61, true, false, ViewAtDate);
            // These types live in ProductLotMachineTool and go through the query's other branch,
            // with time value and time unit.
            const auto machines = {5, 11};
            LoadDBFlexProgress(*m_flexMachineTool, MainIndex,
                               TablesOf(QStringLiteral("ProductLotMachineTool"), machines),
                               TakenQuery(QStringLiteral("ProductLotMachineTool"), machines, false, key),
                               MivoCommon::EmptyDate(), caption, 62, 85, true, false, ViewAtDate);
            // The select order gives the grid's four columns: number, link row key, employee key,
            // name. The inner join leaves out a link row whose employee record does not exist.
            LoadDBFlexProgress(*m_flexEmployee, MainIndex,
                               {QStringLiteral("ProductLotEmployee"), QStringLiteral("Employee")},
                               QStringLiteral("SELECT Employee.Number AS EmployeeNumber, ProductLotEmployee.ObjectID "
                                              "AS ProductLotEmployeeID, Employee.ObjectID AS EmployeeID, Employee.Name "
                                              "AS EmployeeName FROM ProductLotEmployee INNER JOIN Employee ON "
                                              "ProductLotEmployee.EmployeeID = Employee.ObjectID WHERE "
                                              "ProductLotEmployee.ProductLotOperationID = ")
                                   + key,
                               MivoCommon::EmptyDate(), caption, 86, 98, true, false, ViewAtDate);
            const QString type = QStringLiteral("MaterialType"), unit = QStringLiteral("Unit");
            // The queries return empty strings for the type and unit texts, so the captions are
            // written only now, from the code columns of rows already loaded. Doing this before
            // the loads would find no rows to fill.
            SetFlexColumnConstants(*m_flexMaterial, type, MatType, MatTypeText, true);
            SetFlexColumnConstants(*m_flexMaterial, unit, MatUnitType, MatUnitText, true);
            SetFlexColumnConstants(*m_flexMachineTool, type, ToolType, ToolTypeText, true);
            SetFlexColumnConstants(*m_flexMachineTool, unit, ToolUnitType, ToolUnitText, true);
            // Only machines and tools have a time unit, so this third caption column has no
            // counterpart in the material grid.
            SetFlexColumnConstants(*m_flexMachineTool, QStringLiteral("TimeUnit"), ToolTimeUnitType, ToolTimeUnitText,
                                   true);
        }
        progress(0);
        return true;
    } catch (const std::exception &) {
        // The bar is reset here too, so a failed load does not leave it standing part way. Grids
        // filled before the exception keep their rows, so false can come with a partly filled
        // form.
        progress(0);
        return false;
    }
}

// Opens what the current row came from: for a sub-module the list of operations it passed, for
// other stock its material income. False when no data row is current, no income is recorded or the
// target form could not be opened.
bool frmLotPassedOperationView::ShowMaterialOrigin(FlexGrid *grid)
{
    const int r = grid->Row();
    // Row 0 is the header, so a double click there, or in a grid without data, does nothing.
    if (grid->Rows() < 2 || r < 1) return false;
    const bool materials = grid == m_flexMaterial;
    // Both grids keep the type and the income in the same columns.
    static_assert(int(MatIncomeID) == int(ToolIncomeID) && int(MatType) == int(ToolType));
    const QString income = grid->TextMatrix(r, MatIncomeID).trimmed();
    const QString typeText = grid->TextMatrix(r, MatType);
    const int type = MivoCommon::ProgramWholeNumber(typeText, 0);
    // The grid is checked as well as the type, because the lot and barcode columns read below
    // exist only in the material grid; in the other one the same positions hold a time unit and a
    // lot number.
    if (materials && type == SubModuleType) {
        // A consumed sub-module: the operations its barcode, else its lot, passed.
        QWidget *list = NewForm(QStringLiteral("frmLotPassedOperations"));
        if (!list) return false;
        const QString barcode = grid->TextMatrix(r, MatBarcodeID).trimmed();
        // Both a blank cell and 0 mean that no single barcode was recorded, and the whole lot is
        // shown instead.
        const bool ofBarcode = !barcode.isEmpty() && barcode != QStringLiteral("0");
        list->setProperty("Action", m_action);
        // The id and BarcodeType have to agree, since the id alone does not tell which kind it is.
        // Barcode id 57 with lot id 12 sends 57 with BarcodeOfLot; barcode id 0 with lot id 12
        // sends 12 with WholeLot.
        list->setProperty("ID", ofBarcode ? barcode : grid->TextMatrix(r, MatLotID).trimmed());
        list->setProperty("BarcodeType", static_cast<int>(ofBarcode ? BarcodeOfLot : WholeLot));
        return ShowMivoForm(list, this, false);
    }
    // Without an income there is nothing to open, and the double click ends without a message.
    if (income.isEmpty() || income == QStringLiteral("0")) return false;
    return MivoCommon::ShowMaterialIncome(4, type, income, m_caption, this);
}

bool frmLotPassedOperationView::ShowEmployee()
{
    const int r = m_flexEmployee->Row();
    if (m_flexEmployee->Rows() < 2 || r < 1) return false;
    const QString id = m_flexEmployee->TextMatrix(r, 2).trimmed();
    // A row lacking an employee key is told to the user, unlike a click outside the data rows,
    // which is passed over silently.
    if (id.isEmpty()) {
        MivoCommon::ShowMessage(QStringLiteral("ChooseEmployee"), Platform::vbOKOnly);
        return false;
    }
    QWidget *card = NewForm(QStringLiteral("frmEmployee"));
    if (!card) return false;
    card->setProperty("ID", id);
    card->setProperty("Action", 4);
    return ShowMivoForm(card, this, false);
}

// Opens the value of the current extra information row from the cells alone, without reading the
// database here. It therefore depends on LoadAll having filled the hidden columns, not just the
// visible name and value.
bool frmLotPassedOperationView::ShowExtraInfoRow()
{
    const int r = m_flexExtraInfo->Row();
    if (m_flexExtraInfo->Rows() < 2 || r < 1) return false;
    m_flexExtraInfo->SetRowSel(r);
    auto cell = [this, r](int c) { return m_flexExtraInfo->TextMatrix(r, c); };
    // Every field is copied by its column constant as text; the condition type and the row, range
    // or percent cells are passed on unconverted.
    ExtraInfoValueCells value;
    value.conditionName = cell(InfoName);
    value.extraInfoId = cell(InfoExtraInfoID);
    value.extraInfoRowId = cell(InfoExtraInfoRowID);
    value.conditionId = cell(InfoConditionID);
    value.conditionType = cell(InfoConditionType);
    value.rowOrFrom = cell(InfoRowOrFrom);
    value.percentOrTo = cell(InfoPercentOrTo);
    value.value = cell(InfoValue);
    return OpenExtraInfoValue(this, value, 4, 0);
}

} // namespace MivoLots
