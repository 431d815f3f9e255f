/*
 * Shows one saved plan on the four wizard pages from its stored rows, with nothing computed anew.
 * The plan key has to be set through PlanID or ID before LoadForm runs, because LoadForm clears
 * the grids, locks the header boxes and then has LoadPlan fill everything. LoadPlan reads the
 * header first and stops there if the plan is not found; otherwise it fills the order, material,
 * machine and time grids in turn. Queries, grid layouts and the later date and unit formatting
 * meet only through column positions, so a column added to or moved in one must be followed in the
 * others.
 */
#include "production/frmPlaningView.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/MaterialType.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/FieldText.h"
#include "database/Records.h"
#include "fillers/GridLoaders.h"
#include "shell/Caption.h"
#include "shell/RecordFormParts.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"

#include <QDateEdit>
#include <QLineEdit>
#include <utility>

namespace MivoProduction {

using namespace MivoDataBase;

namespace {

// Each entry holds the column count, the heading text with its column numbers, and column widths;
// the key columns get width 0. The counts must match the queries: materials have the seven leading
// columns 0 to 6 of LoadMaterialsOf plus six quantities in 7 to 12, so 13, while machines add a
// single quantity in column 7, so 8.
const PlanGridSpec Grids[4] = {
    OrderRowsGrid(),
    {13,
     QStringLiteral("OrdersList 0###0 Number 0###5 Name 0###6 Units 0###7 PlanningQuantityInProduct 0###8 "
                    "PlanningStockQuantity 0###9 PlanningProductionQuantity 0###10 PlanningOutgoingQuantity 0###11 "
                    "PlanningNeededQuantity 0###12 PlanningBlockedQuantity"),
     {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1500}}},
    {8,
     QStringLiteral("OrdersList 0###0 Number 0###5 Name 0###6 Units 0###7 PlanningOperationTime"),
     {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1500}}},
    {8,
     QStringLiteral("OrdersList 0###0 FullOperationNumber 0###4 FullOperationName 0###5 PlanningOperationTime 0###6 "
                    "PlanningOverTime 0###7 PlanningEmployeesCount"),
     {{1, 0}, {2, 0}, {3, 0}, {4, 1500}}},
};

// The kinds of material a plan's rows may name, in the order they are shown.
constexpr int ShownTypes[] = {1, 3, 5, 6, 4, 11, 12, 10, 8};

// A column the recordset lacks gives an empty text instead of an access with index -1.
QString Text(const Db::Recordset &rs, const char *name)
{
    const int c = rs.fieldIndex(QString::fromLatin1(name));
    return c < 0 ? QString() : GetFieldValue(rs.field(c), QString());
}

// Only the first ten characters count, so "2021-03-04 00:00:00" gives 4 March 2021. Text that does
// not begin with such a date gives an invalid QDate.
QDate Day(const QString &text) { return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")); }

// The rows of a link table of the plan with each row's material from the
// table of its kind, kind after kind: number, key, type, unit, an empty
// cell, name, the unit's caption (filled after), then `columns`.
void LoadMaterialsOf(Platform::FlexGrid &grid, const QString &link, const QString &planId, const QString &columns)
{
    // Cut back once, before the loop, because the loads of the different kinds all add to the same
    // grid.
    grid.SetRows(1);
    for (int type : ShownTypes) {
        // A kind without a material table has nothing to join, and the SQL below would be built
        // around an empty table name.
        const MivoCommon::MaterialTypeInfo *info = MivoCommon::FindMaterialType(type);
        if (!info || info->materialTable.isEmpty()) continue;
        const QString &m = info->materialTable;
        // The inner join drops a row whose material is not in the table of its kind. The type
        // condition is needed because keys are numbered per table: key 1 may exist in several of
        // them, and the row would otherwise show up under each.
        const QString sql =
            QStringLiteral("SELECT ") + m + QStringLiteral(".Number, ") + m
            + QStringLiteral(".ObjectID AS MaterialID, ") + link + QStringLiteral(".MaterialType AS MaterialType, ")
            + link + QStringLiteral(".UnitType AS UnitType, '' AS EmptyField, ") + m
            + QStringLiteral(".Name, '' AS UnitName, ") + columns + QStringLiteral(" FROM ") + link
            + QStringLiteral(" INNER JOIN ") + m + QStringLiteral(" ON ") + m + QStringLiteral(".ObjectID = ") + link
            + QStringLiteral(".MaterialID WHERE ") + link + QStringLiteral(".PlanningID = ") + planId
            + QStringLiteral(" AND ") + link + QStringLiteral(".MaterialType = ") + QString::number(type)
            + QStringLiteral(" ORDER BY ") + link + QStringLiteral(".ObjectID");
        LoadDBFlex(grid, MainIndex, {link, m}, sql, MivoCommon::EmptyDate(), false, false, ViewAtDate, 1, QString());
    }
    // Runs after the loop so that it covers the rows of every kind: the unit type in column 3
    // gives the caption in column 6.
    SetFlexColumnConstants(grid, QStringLiteral("Unit"), 3, 6, true);
}

} // namespace

// Each step gets a default page, so this class adds no check or load of its own to moving between
// pages; they are all filled together in LoadPlan.
frmPlaningView::frmPlaningView(QWidget *parent)
    : PlanForm(
        QStringLiteral("frmPlaningView"), Grids, [](int) { return MivoForms::StepFlow::Page{}; }, parent)
{
}

void frmPlaningView::LoadForm()
{
    ResetGrids();
    // Must come before LoadPlan, whose saved dates replace this period. If the plan cannot be
    // read, the default period stays.
    SetDefaultPeriod();
    m_txtNumber->setReadOnly(true);
    m_dtpFromDate->setEnabled(false);
    m_dtpToDate->setEnabled(false);
    m_txtWorkTime->setReadOnly(true);
    m_txtOverTime->setReadOnly(true);
    m_txtOverTime->clear();
    LoadPlan();
    // Names WizardForm explicitly, so a LoadForm in PlanForm would be passed over.
    WizardForm::LoadForm();
    // OK only closes the view: the plain OK, not the one that saves.
    MivoForms::TranslateChildForm(this, findChild<MivoForms::MivoCaption *>(QStringLiteral("tcCaption")), false);
}

bool frmPlaningView::LoadPlan()
{
    // This converted key goes into the header lookup and all the queries below.
    const QString id = IDToSQL(m_planId.trimmed());
    Db::Recordset rs;
    // A failed read and an empty result are treated alike: the error is reported and the grids are
    // left as LoadForm reset them.
    if (!GetDBObject(QStringLiteral("Planning"), id, MivoCommon::EmptyDate(), ViewAtDate, MainIndex, rs) || rs.eof()) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("1"),
                                QStringLiteral("No production plan ") + id, QString(), false);
        return false;
    }
    m_dtpFromDate->setDate(Day(Text(rs, "FromDate")));
    m_dtpToDate->setDate(Day(Text(rs, "ToDate")));
    m_txtNumber->setText(Text(rs, "Number"));
    // The hours in the reader's form.
    for (auto [box, name] : {std::pair{m_txtWorkTime, "WorkTime"}, std::pair{m_txtOverTime, "OverTime"}}) {
        const int c = rs.fieldIndex(QString::fromLatin1(name));
        box->setText(c < 0 ? QString() : MivoDataBase::ShownFieldValue(rs.field(c), QString()));
    }
    rs.close();

    // A planned row appears only if its order planning, order row, order and product are all
    // found. The three quantities come from PlanningOrder, the plan's own rows. The two empty date
    // texts hold columns 11 and 12 free for the formatted days.
    const QString orders =
        QStringLiteral("SELECT Product.Number, CustomerOrderRow.DeliveryDate, CustomerOrder.OrderDate,"
                       " OrderPlanning.ObjectID, CustomerOrderRow.CustomerOrderID, OrderPlanning.CustomerOrderRowID,"
                       " CustomerOrderRow.MaterialID, CustomerOrderRow.MaterialType, Product.Name,"
                       " CustomerOrder.Number, CustomerOrder.SpecialNumber, '' AS DeliveryDateText,"
                       " '' AS OrderDateText, PlanningOrder.TotalQuantity, PlanningOrder.RestQuantity,"
                       " PlanningOrder.Quantity"
                       " FROM (((PlanningOrder INNER JOIN OrderPlanning"
                       " ON OrderPlanning.ObjectID = PlanningOrder.OrderPlanningID)"
                       " INNER JOIN CustomerOrderRow ON CustomerOrderRow.ObjectID = OrderPlanning.CustomerOrderRowID)"
                       " INNER JOIN CustomerOrder ON CustomerOrder.ObjectID = CustomerOrderRow.CustomerOrderID)"
                       " INNER JOIN Product ON Product.ObjectID = CustomerOrderRow.MaterialID"
                       " WHERE PlanningOrder.PlanningID = ")
        + id + QStringLiteral(" ORDER BY Product.Number, CustomerOrderRow.DeliveryDate, CustomerOrder.OrderDate");
    // The table list names every table the query joins, so a new join needs its entry here too.
    // The dates are formatted only if rows came back: delivery date from column 1 into 11, order
    // date from 2 into 12.
    if (LoadDBFlex(*m_flexOrderRow, MainIndex,
                   {QStringLiteral("OrderPlanning"), QStringLiteral("CustomerOrder"),
                    QStringLiteral("CustomerOrderRow"), QStringLiteral("Product"), QStringLiteral("PlanningOrder")},
                   orders, MivoCommon::EmptyDate(), true, false, ViewAtDate, 1, QString())
        > 0) {
        MivoCommon::FormatFlexDateColumn(*m_flexOrderRow, 1, 11, true, 0);
        MivoCommon::FormatFlexDateColumn(*m_flexOrderRow, 2, 12, true, 0);
    }
    LoadMaterialsOf(*m_flexMaterials, QStringLiteral("PlanningMaterials"), id,
                    QStringLiteral("PlanningMaterials.Quantity, PlanningMaterials.StockQuantity,"
                                   " PlanningMaterials.ProductionQuantity, PlanningMaterials.OutgoingQuantity,"
                                   " PlanningMaterials.MissingQuantity, PlanningMaterials.BlockQuantity"));
    LoadMaterialsOf(*m_flexMachines, QStringLiteral("PlanningMachineTools"), id,
                    QStringLiteral("PlanningMachineTools.Quantity"));
    // The eight selected columns follow the last entry of Grids: name in 4, work time in 5,
    // overtime in 6 and employees in 7, with the keys in the zero-width columns 1 and 2.
    const QString times =
        QStringLiteral("SELECT Operation.Number, PlanningTimes.OperationPlanRowID, PlanningTimes.OperationID,"
                       " '' AS EmptyField, Operation.Name, PlanningTimes.WorkTime, PlanningTimes.OverTime,"
                       " PlanningTimes.EmployeeCount FROM PlanningTimes INNER JOIN Operation"
                       " ON Operation.ObjectID = PlanningTimes.OperationID WHERE PlanningTimes.PlanningID = ")
        + id + QStringLiteral(" ORDER BY Operation.Number, Operation.Name");
    LoadDBFlex(*m_flexTime, MainIndex, {QStringLiteral("PlanningTimes"), QStringLiteral("Operation")}, times,
               MivoCommon::EmptyDate(), true, false, ViewAtDate, 1, QString());
    // True means the header was found; the results of the grid loads do not change it.
    return true;
}

} // namespace MivoProduction
