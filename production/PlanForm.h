#pragma once
// The four pages a production plan is shown on, shared by the plan wizard
// and the view of a saved plan: page 1 the number, the period and the order
// rows, page 2 the materials, page 3 the machines and tools, page 4 the
// working times with the work hours and the overtime of the period. The
// wizard adds its editing boxes and buttons to the pages' rows.

#include "shell/WizardForm.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QDateEdit;
class QHBoxLayout;
class QLineEdit;

namespace Platform {
class FlexGrid;
}

namespace MivoProduction {

// A grid of a page: its columns, its translation tag and the widths (twips)
// of the columns that do not keep their designed width.
struct PlanGridSpec {
    int columns;
    QString tag;
    std::vector<std::pair<int, int>> widths;
};

// The order-row grid, alike in the wizard and the view.
PlanGridSpec OrderRowsGrid();

class PlanForm : public MivoForms::WizardForm {
    Q_OBJECT
    Q_PROPERTY(qint32 MaterialType READ MaterialType WRITE SetMaterialType)
    Q_PROPERTY(bool LongPlan READ LongPlan WRITE SetLongPlan)

public:
    qint32 MaterialType() const { return m_materialType; }
    void SetMaterialType(qint32 type) { m_materialType = type; }
    bool LongPlan() const { return m_longPlan; }
    void SetLongPlan(bool longPlan) { m_longPlan = longPlan; }

    Platform::FlexGrid *OrderGrid() const { return m_flexOrderRow; }
    Platform::FlexGrid *MaterialGrid() const { return m_flexMaterials; }
    Platform::FlexGrid *MachineGrid() const { return m_flexMachines; }
    Platform::FlexGrid *TimeGrid() const { return m_flexTime; }

protected:
    // grids: order rows, materials, machines, times; rules(n): the rules of page n (1 to 4).
    PlanForm(const QString &objectName, const PlanGridSpec (&grids)[4],
             const std::function<MivoForms::StepFlow::Page(int)> &rules, QWidget *parent);

    // Every grid back to its header row with its column widths.
    void ResetGrids();
    // The server's day as From, a week later as To.
    void SetDefaultPeriod();
    // Fills a grid with rows before it shows.
    static void FillGrid(Platform::FlexGrid *grid, std::vector<QStringList> &&rows);

    QLineEdit *m_txtNumber, *m_txtWorkTime, *m_txtOverTime;
    QDateEdit *m_dtpFromDate, *m_dtpToDate;
    Platform::FlexGrid *m_flexOrderRow, *m_flexMaterials, *m_flexMachines, *m_flexTime;
    // The row under the grid of each page (page 4: the hours).
    QHBoxLayout *m_pageRow[4];

private:
    std::vector<PlanGridSpec> m_specs;
    qint32 m_materialType = 0;
    bool m_longPlan = false;
};

} // namespace MivoProduction
