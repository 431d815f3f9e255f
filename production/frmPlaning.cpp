#include "production/frmPlaning.h"

#include "common/Globals.h"
#include "common/Messages.h"
#include "core/Numbers.h"
#include "core/Values.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "fillers/GridLoaders.h"
#include "material_data/PlanNeeds.h"
#include "platform/MessagePresenter.h"
#include "shell/RecordFormParts.h"
#include "shell/SaveNotice.h"
#include "shell/records/RecordSave.h"
#include "ui/FlexGrid.h"
#include "ui/DesktopOpen.h"
#include "ui/GridRoutines.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <optional>

namespace MivoProduction {

using namespace MivoForms;
using Platform::FlexGrid;

namespace {

// Column numbers of the wizard's grids.
enum OrderColumn { OrderId = 3, ProductId = 6, Total = 13, Rest = 14, Planned = 15 };
enum MaterialColumn { NeedRowId = 1, NeedMaterial = 2, NeedType = 3, NeedUnit = 4, NeedName = 6, NeedQuantity = 8 };
constexpr int BlockColumn = 12, MachineHours = 8, TimeWork = 6, TimeOver = 7, TimeEmployees = 8;

const PlanGridSpec Grids[4] = {
    OrderRowsGrid(),
    {13,
     QStringLiteral("OrdersList 0###0 Number 0###6 Name 0###7 Units 0###8 PlanningQuantityInProduct 0###9 "
                    "PlanningStockQuantity 0###10 PlanningProductionQuantity 0###11 PlanningOutgoingQuantity 0###12 "
                    "PlanningNeededQuantity"),
     {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1500}, {11, 0}}},
    {9,
     QStringLiteral("OrdersList 0###0 Number 0###6 Name 0###7 Units 0###8 PlanningOperationTime"),
     {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1500}}},
    {9,
     QStringLiteral("OrdersList 0###0 FullOperationNumber 0###5 FullOperationName 0###6 PlanningOperationTime 0###7 "
                    "PlanningOverTime 0###8 PlanningEmployeesCount"),
     {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1500}}},
};

QString Cell(const FlexGrid *grid, int row, int column) { return grid->TextMatrix(row, column); }

// A number the person typed (or read) in a box or cell, as the plan's save
// takes it: the canonical text of what the typed reader of the person's
// locale reads, "" for an empty text and for one it cannot read ("1.000"
// where a comma is the decimal separator), which the wizard's boxes refuse
// before the plan is saved.
QString Handed(const QString &typed)
{
    Currency value;
    return MivoCommon::NumericCurrency(typed.trimmed(), value) ? value.toString() : QString();
}

// An amount a grid's cell shows, as the plan's save takes it: its canonical
// text. A cell the program filled in the canonical form, or one that holds
// no amount, goes as it is.
bool HasRow(const FlexGrid *grid, int row) { return row >= 1 && row < grid->Rows(); }

// A grid cell edited through a box beside the grid: the box shows the cell
// of the current row; a number typed into it is written into the cell when
// the box is left, at Enter (which then goes on to the next row, after the
// last to the first), at the Up and Down keys (which keep the row) and at
// Next or OK when it was typed and not left; anything else is refused with
// "EnterDigit" and the box keeps the focus. The form keeps the box's
// condition. An empty box writes nothing. written() runs after a cell changed.
class CommitKeys : public QObject {
public:
    CommitKeys(QLineEdit *box, std::function<void()> commit) : QObject(box), m_commit(std::move(commit))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                m_commit();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_commit;
};

void EditCellThrough(StackedForm *form, QLineEdit *box, FlexGrid *grid, int column, std::function<void()> written)
{
    auto show = [box, grid, column] {
        box->setText(HasRow(grid, grid->Row()) ? Cell(grid, grid->Row(), column) : QString());
    };
    auto refusal = [box]() -> RowMessages {
        const QString text = box->text().trimmed();
        if (text.isEmpty() || MivoCommon::IsNumeric(text)) return {};
        return {{QStringLiteral("EnterDigit"), {}, box->objectName()}};
    };
    auto write = [box, grid, column, written] {
        const QString text = box->text().trimmed();
        const int row = grid->Row();
        if (text.isEmpty() || !HasRow(grid, row) || Cell(grid, row, column) == text) return;
        grid->SetTextMatrix(row, column, text);
        if (written) written();
    };
    QObject::connect(grid, &FlexGrid::RowColChange, box, show);
    form->KeepNumberBox(box, NumberBox::Decimal, refusal, AlwaysTaken(write));
    new CommitKeys(box, [form, write] {
        if (form->AcceptBoxes()) write();
    });
    QObject::connect(box, &QLineEdit::returnPressed, box, [box, grid, refusal, write, show] {
        // A refused text is told as Enter leaves the box, right after this.
        if (!refusal().isEmpty()) return;
        write();
        box->setModified(false);
        if (grid->Rows() <= 1) return;
        const int next = grid->Row() + 1 < grid->Rows() ? grid->Row() + 1 : 1;
        grid->SetRow(next);
        show();
    });
}

} // namespace

frmPlaning::frmPlaning(QWidget *parent)
    : PlanForm(
        QStringLiteral("frmPlaning"), Grids,
        [this](int page) -> StepFlow::Page {
            switch (page) {
            case 1:
                return {{},
                        [this] { return CheckOrderStep(); },
                        [this] {
                            if (m_txtPlanQuantity) m_txtPlanQuantity->setFocus();
                        }};
            case 2: return {{}, [this] { return CheckMaterialStep(); }, [this] { LoadMaterialRequirements(); }};
            case 3: return {{}, {}, [this] { LoadMachines(); }};
            default: return {{}, {}, [this] { LoadTimes(); }};
            }
        },
        parent),
      m_txtPlanQuantity(nullptr)
{
    QWidget *orderPage = m_flexOrderRow->parentWidget();
    m_txtPlanQuantity = TaggedTextBox(orderPage, "txtPlanQuantity", QStringLiteral("PlanQuantityText"));
    m_cmdEliminate = TaggedButton(orderPage, "cmdEliminate", tr("Eliminate"), QStringLiteral("Eliminate"));
    m_pageRow[0]->addWidget(CaptionLabel(orderPage, "lblPlanQuantity", tr("Plan Quantity"), "PlanQuantity"));
    m_pageRow[0]->addWidget(m_txtPlanQuantity);
    m_pageRow[0]->addStretch(1);
    m_pageRow[0]->addWidget(m_cmdEliminate);

    QWidget *materialPage = m_flexMaterials->parentWidget();
    m_txtBlockQuantity = TaggedTextBox(materialPage, "txtBlockQuantity", QStringLiteral("PlanningBlockQuantityText"));
    m_pageRow[1]->addWidget(
        CaptionLabel(materialPage, "lblBlockQuantity", tr("Block Quantity"), "PlanningBlockQuantity"));
    m_pageRow[1]->addWidget(m_txtBlockQuantity);
    m_pageRow[1]->addStretch(1);

    QWidget *timePage = m_flexTime->parentWidget();
    m_cmdOverTimeToAll = TaggedButton(timePage, "cmdOverTimeToAll", tr("All"), "All");
    m_pageRow[3]->insertWidget(m_pageRow[3]->count() - 1, m_cmdOverTimeToAll);
    m_lblNoWorkTime = CaptionLabel(timePage, "lblNoWorkTime", QString(), "PlanningNoWorkTimeHint");
    m_lblNoOperationTime = CaptionLabel(timePage, "lblNoOperationTime", QString(), "PlanningNoOperationTimeHint");
    for (QLabel *hint : {m_lblNoWorkTime, m_lblNoOperationTime}) {
        hint->setWordWrap(true);
        hint->hide();
        timePage->layout()->addWidget(hint);
    }

    EditCellThrough(this, m_txtPlanQuantity, m_flexOrderRow, Planned, [this] { ClearPlanGrids(); });
    EditCellThrough(this, m_txtBlockQuantity, m_flexMaterials, BlockColumn, {});
    EditCellThrough(this, m_txtOverTime, m_flexTime, TimeOver, [this] { CalculateEmployees(0); });
    // The plan's work time is a number of hours the plan's save takes: what
    // the typed reader cannot read is refused with the cells' message, an
    // hour count the save refuses with its own.
    KeepNumberBox(m_txtWorkTime, NumberBox::Decimal, [this]() -> RowMessages {
        const QString text = m_txtWorkTime->text().trimmed();
        if (text.isEmpty()) return {};
        if (!MivoCommon::IsNumeric(text)) return {{QStringLiteral("EnterDigit"), {}, m_txtWorkTime->objectName()}};
        PlanData hours;
        hours.workTime = Handed(text);
        const QStringList keys = PlanTimeChecks(hours);
        if (keys.isEmpty()) return {};
        return {{keys.first(), {}, m_txtWorkTime->objectName()}};
    });
    connect(m_cmdEliminate, &QPushButton::clicked, this, [this] { EliminateOrderRow(); });
    connect(m_cmdOverTimeToAll, &QPushButton::clicked, this, [this] { OverTimeToAll(); });

    // Extract: the grid clicked with the right button into a workbook (not the machines).
    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("mnuMivoMenuPopUp"));
    QAction *extract = popup->addAction(tr("Extract"));
    extract->setObjectName(QStringLiteral("mnuMivoMenuPopUp1"));
    extract->setProperty("Tag", QStringLiteral("Extract"));
    for (FlexGrid *grid : {m_flexOrderRow, m_flexMaterials, m_flexTime}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, popup](const QPoint &at) {
            m_popupGrid = grid;
            popup->popup(grid->viewport()->mapToGlobal(at));
        });
    }
    connect(extract, &QAction::triggered, this, [this] {
        if (m_popupGrid) MivoCommon::ExportFlexAndTell(*m_popupGrid);
    });
}

void frmPlaning::LoadForm()
{
    ResetGrids();
    SetDefaultPeriod();
    m_txtNumber->clear();
    m_txtNumber->setReadOnly(false);
    m_txtWorkTime->clear();
    m_txtOverTime->setText(QStringLiteral("0"));
    m_txtBlockQuantity->setReadOnly(false);
    m_needs.Clear();
    LoadOrderRows();
    WizardForm::LoadForm();
}

bool frmPlaning::LoadOrderRows()
{
    using namespace MivoDataBase;
    m_flexOrderRow->SetRows(1);
    const qint32 loaded = LoadDBFlex(*m_flexOrderRow, MainIndex, OrderRowsTables(), OrderRowsSql(),
                                     MivoCommon::EmptyDate(), true, false, ViewAtDate, 1, QString());
    if (loaded < 0) return false;
    MivoCommon::FormatFlexDateColumn(*m_flexOrderRow, 1, 11, true, 0);
    MivoCommon::FormatFlexDateColumn(*m_flexOrderRow, 2, 12, true, 0);
    if (m_flexOrderRow->Rows() > 1) m_flexOrderRow->SetRow(1);
    m_txtPlanQuantity->setText(m_flexOrderRow->Rows() > 1 ? Cell(m_flexOrderRow, 1, Planned) : QString());
    return true;
}

std::vector<PlannedProduct> frmPlaning::PlannedProducts() const
{
    std::vector<PlannedProduct> products;
    for (int r = 1; r < m_flexOrderRow->Rows(); ++r) {
        Currency quantity;
        // A quantity that is no number ends the products (page 1 lets none pass).
        if (!MivoCommon::NumericCurrency(Cell(m_flexOrderRow, r, Planned).trimmed(), quantity)) break;
        products.push_back({Cell(m_flexOrderRow, r, ProductId), quantity});
    }
    return products;
}

bool frmPlaning::LoadMaterialRequirements()
{
    std::vector<MivoDataBase::PlanNeed> needs;
    const bool read = m_needs.Load(NeedKind::Materials, PlannedProducts(), needs, false);
    FillGrid(m_flexMaterials, MaterialRows(needs));
    MivoDataBase::SetFlexColumnConstants(*m_flexMaterials, QStringLiteral("Unit"), NeedUnit, 7, true);
    m_txtBlockQuantity->setText(m_flexMaterials->Rows() > 1 ? Cell(m_flexMaterials, 1, BlockColumn) : QString());
    return read;
}

bool frmPlaning::LoadMachines()
{
    std::vector<MivoDataBase::PlanNeed> needs;
    const bool read = m_needs.Load(NeedKind::MachinesTools, PlannedProducts(), needs, false);
    FillGrid(m_flexMachines, MachineRows(needs));
    MivoDataBase::SetFlexColumnConstants(*m_flexMachines, QStringLiteral("Unit"), NeedUnit, 7, true);
    return read;
}

bool frmPlaning::LoadTimes()
{
    const Currency hours =
        MivoDataBase::GetWorkHours(m_dtpFromDate->date().startOfDay(), m_dtpToDate->date().startOfDay());
    m_txtWorkTime->setText(MivoCommon::ShownAmount(hours));
    std::vector<MivoDataBase::PlanNeed> needs;
    const bool read = m_needs.Load(NeedKind::Times, PlannedProducts(), needs, false);
    std::vector<QStringList> rows = TimeRows(needs);
    // The rows share their overtime: it and the work time are read once.
    const QString workTime = Handed(m_txtWorkTime->text());
    std::optional<EmployeesOfHours> employees;
    for (QStringList &row : rows) {
        const QString overTime = Handed(row[TimeOver]);
        if (!employees || employees->OverTime() != overTime) employees.emplace(overTime, workTime);
        row[TimeEmployees] = (*employees)(Handed(row[TimeWork]));
    }
    FillGrid(m_flexTime, std::move(rows));
    ShowTimeHints();
    return read;
}

void frmPlaning::CalculateEmployees(int row)
{
    if (row == 0) row = m_flexTime->Row();
    if (!HasRow(m_flexTime, row)) return;
    m_flexTime->SetTextMatrix(row, TimeEmployees,
                              EmployeesNeeded(Handed(Cell(m_flexTime, row, TimeWork)),
                                              Handed(Cell(m_flexTime, row, TimeOver)), Handed(m_txtWorkTime->text())));
    ShowTimeHints();
}

void frmPlaning::OverTimeToAll()
{
    // The overtime goes to every row only as its box takes it: what the box
    // refuses is refused here with its message, and no row changes.
    if (!AcceptBoxes()) return;
    const QString overTime = m_txtOverTime->text();
    const EmployeesOfHours employees(Handed(overTime), Handed(m_txtWorkTime->text()));
    for (int r = 1; r < m_flexTime->Rows(); ++r) {
        m_flexTime->SetTextMatrix(r, TimeOver, overTime);
        m_flexTime->SetTextMatrix(r, TimeEmployees, employees(Handed(Cell(m_flexTime, r, TimeWork))));
    }
    ShowTimeHints();
}

void frmPlaning::ShowTimeHints()
{
    bool noWorkTime = false, noOperationTime = false;
    for (int r = 1; r < m_flexTime->Rows(); ++r) {
        const NoEmployees why = WhyNoEmployees(Cell(m_flexTime, r, TimeWork), Cell(m_flexTime, r, TimeEmployees));
        noWorkTime = noWorkTime || why == NoEmployees::NoWorkTime;
        noOperationTime = noOperationTime || why == NoEmployees::NoOperationTime;
    }
    m_lblNoWorkTime->setVisible(noWorkTime);
    m_lblNoOperationTime->setVisible(noOperationTime);
}

void frmPlaning::EliminateOrderRow()
{
    const int row = m_flexOrderRow->Row();
    if (!HasRow(m_flexOrderRow, row)) return;
    MivoCommon::DeleteFlexRow(*m_flexOrderRow, row);
    ClearPlanGrids();
    m_txtPlanQuantity->setText(HasRow(m_flexOrderRow, m_flexOrderRow->Row())
                                   ? Cell(m_flexOrderRow, m_flexOrderRow->Row(), Planned)
                                   : QString());
}

void frmPlaning::ClearPlanGrids()
{
    m_flexMaterials->SetRows(1);
    m_flexTime->SetRows(1);
    ShowTimeHints();
}

PlanData frmPlaning::Plan() const
{
    PlanData plan;
    plan.number = m_txtNumber->text();
    plan.from = m_dtpFromDate->date();
    plan.to = m_dtpToDate->date();
    plan.workTime = Handed(m_txtWorkTime->text());
    plan.overTime = Handed(m_txtOverTime->text());
    const FlexGrid *o = m_flexOrderRow, *m = m_flexMaterials, *k = m_flexMachines, *t = m_flexTime;
    for (int r = 1; r < o->Rows(); ++r)
        plan.orders.push_back({Cell(o, r, OrderId),
                               MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(Cell(o, r, Total))),
                               MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(Cell(o, r, Rest))),
                               Handed(Cell(o, r, Planned))});
    for (int r = 1; r < m->Rows(); ++r) {
        PlanMaterialRow row;
        row.operationMaterialId = Cell(m, r, NeedRowId);
        row.materialId = Cell(m, r, NeedMaterial);
        row.number = Cell(m, r, 0);
        row.name = Cell(m, r, NeedName);
        row.materialType = Cell(m, r, NeedType);
        row.unitType = Cell(m, r, NeedUnit);
        row.quantity = MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(Cell(m, r, NeedQuantity)));
        row.stockQuantity = MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(Cell(m, r, 9)));
        row.productionQuantity = MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(Cell(m, r, 10)));
        row.outgoingQuantity = MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(Cell(m, r, 11)));
        row.blockQuantity = Handed(Cell(m, r, BlockColumn));
        plan.materials.push_back(row);
    }
    for (int r = 1; r < k->Rows(); ++r)
        plan.machines.push_back({Cell(k, r, 1), Cell(k, r, 2), Cell(k, r, 3), Cell(k, r, 4),
                                 MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(Cell(k, r, MachineHours)))});
    for (int r = 1; r < t->Rows(); ++r)
        plan.times.push_back({Cell(t, r, 2), Cell(t, r, 3), Handed(Cell(t, r, TimeWork)), Handed(Cell(t, r, TimeOver)),
                              Handed(Cell(t, r, TimeEmployees))});
    return plan;
}

QStringList frmPlaning::CheckOrderStep() const
{
    const PlanData plan = Plan();
    PlanFindings found = PlanChecks(plan);
    if (found.number == PlanFindings::Number::Typed)
        found.TakeNumberCount(CountExistingNumber(QStringLiteral("Planning"), plan.number, QString()));
    return found.Keys();
}

QStringList frmPlaning::CheckMaterialStep() const
{
    QStringList keys;
    for (int r = 1; r < m_flexMaterials->Rows(); ++r) {
        const QString key = BlockQuantityRefusal(Handed(Cell(m_flexMaterials, r, BlockColumn)));
        if (!key.isEmpty() && !keys.contains(key)) keys << key;
    }
    return keys;
}

bool frmPlaning::Save()
{
    const PlanData plan = Plan();
    if (!SavePlan(plan).saved) return false;
    int planned = 0;
    for (const PlanOrderRow &row : plan.orders) {
        Currency quantity;
        // The plan holds the quantities in the program's form.
        if (MivoCommon::ProgramCurrency(row.quantity.trimmed(), quantity) && quantity > Currency()) ++planned;
    }
    MivoForms::TellSaved(QStringLiteral("PlanSaved"), {plan.number, QString::number(planned)});
    return true;
}

} // namespace MivoProduction
