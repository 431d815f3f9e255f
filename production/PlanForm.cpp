/*
 * Builds the pages of a plan form in one pass of the constructor and keeps pointers to the grids,
 * boxes and page rows for the forms derived from it. The derived form passes in what differs: the
 * four grid specs and a function giving the rules of a page. The specs are copied, because the
 * column widths are not set while the pages are built; ResetGrids applies them later. FillGrid
 * puts rows under the header and may be called again, since it drops the earlier rows first.
 */
#include "production/PlanForm.h"

#include "database/Connections.h"
#include "shell/RecordFormParts.h"
#include "ui/FlexGrid.h"
#include "ui/DateBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace MivoProduction {

using namespace MivoForms;

namespace {

constexpr int PageKind = 1;

QLabel *Label(QWidget *page, const char *name, const QString &text, const QString &tag)
{
    return CaptionLabel(page, name, text, tag);
}

QDateEdit *DateBox(QWidget *page, const char *name)
{
    auto *box = new Platform::DateBox(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setCalendarPopup(true);
    return box;
}

} // namespace

PlanGridSpec OrderRowsGrid()
{
    // The columns stand in the order of the select list of OrderRowsSql in PlanPages.cpp, so a
    // change there must be made here too. Columns 1 to 7, the raw dates and the ids with the
    // material type, get width 0 and take up no room, while their cells can still be read.
    return {16,
            QStringLiteral("OrdersList 0###0 FullProductNumber 0###8 FullProductName 0###9 Number 0###10 SpecialNumber "
                           "0###11 OrderDeliveryDate 0###12 OrderDate 0###13 TotalQuantity 0###14 RestQuantity "
                           "0###15 Quantity"),
            {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 1500}}};
}

PlanForm::PlanForm(const QString &objectName, const PlanGridSpec (&grids)[4],
                   const std::function<MivoForms::StepFlow::Page(int)> &rules, QWidget *parent)
    : WizardForm(objectName, QStringLiteral("Planning"), parent), m_specs(std::begin(grids), std::end(grids))
{
    const char *gridNames[] = {"flexOrderRow", "flexMaterials", "flexMachines", "flexTime"};
    Platform::FlexGrid *made[4];
    for (int p = 0; p < 4; ++p) {
        auto *page = new QWidget;
        // The object names count from 0 (fraStep0 to fraStep3), whereas the page names and the
        // rules below count from 1.
        page->setObjectName(QStringLiteral("fraStep%1").arg(p));
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        if (p == 0) {
            // The number and the period above the order rows.
            auto *header = new QGridLayout;
            m_txtNumber = TaggedTextBox(page, "txtNumber", QStringLiteral("PlanningNumberText"));
            m_dtpFromDate = DateBox(page, "dtpFromDate");
            m_dtpToDate = DateBox(page, "dtpToDate");
            header->addWidget(Label(page, "lblNumber", tr("Number"), QStringLiteral("Number")), 0, 0);
            header->addWidget(m_txtNumber, 0, 1);
            header->addWidget(Label(page, "lblFromDate", tr("From"), QStringLiteral("MivoFrom")), 0, 2);
            header->addWidget(m_dtpFromDate, 0, 3);
            header->addWidget(Label(page, "lblToDate", tr("To"), QStringLiteral("MivoTo")), 0, 4);
            header->addWidget(m_dtpToDate, 0, 5);
            header->setColumnStretch(1, 1);
            column->addLayout(header);
        }
        made[p] = new Platform::FlexGrid(page);
        made[p]->setObjectName(QString::fromLatin1(gridNames[p]));
        made[p]->SetCols(grids[p].columns);
        made[p]->SetTag(grids[p].tag);
        made[p]->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
        // The stretch of 1 gives the grid the spare height; the row added under it keeps its own.
        column->addWidget(made[p], 1);
        m_pageRow[p] = new QHBoxLayout;
        column->addLayout(m_pageRow[p]);
        AddPage(QString::number(p + 1), page, rules(p + 1));
    }
    m_flexOrderRow = made[0];
    m_flexMaterials = made[1];
    m_flexMachines = made[2];
    m_flexTime = made[3];

    // The hours of the period under the working times.
    QWidget *timePage = m_flexTime->parentWidget();
    m_txtWorkTime = TaggedTextBox(timePage, "txtWorkTime", QStringLiteral("PlanningWorkTimeText"));
    m_txtOverTime = TaggedTextBox(timePage, "txtOverTime", QStringLiteral("PlanningOverTimeText"));
    // An empty overtime is no number, and EmployeesOfHours then counts nobody; the box therefore
    // starts at 0.
    m_txtOverTime->setText(QStringLiteral("0"));
    m_pageRow[3]->addWidget(Label(timePage, "lblWorkTime", tr("Work Time"), QStringLiteral("PlanningWorkTime")));
    m_pageRow[3]->addWidget(m_txtWorkTime);
    m_pageRow[3]->addWidget(Label(timePage, "lblOverTime", tr("Over Time"), QStringLiteral("PlanningOverTimeLabel")));
    m_pageRow[3]->addWidget(m_txtOverTime);
    m_pageRow[3]->addWidget(Label(timePage, "lblHours", tr("Hours"), QStringLiteral("MivoHours")));
    m_pageRow[3]->addStretch(1);

    // These names have to be the ones given to AddPage above.
    SetPageList(PageKind, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    SetWizardKind(PageKind);
}

void PlanForm::ResetGrids()
{
    // Same order as m_specs, since index g picks both the grid and its spec.
    Platform::FlexGrid *grids[] = {m_flexOrderRow, m_flexMaterials, m_flexMachines, m_flexTime};
    for (int g = 0; g < 4; ++g) {
        grids[g]->SetRows(1);
        for (const auto &[column, twips] : m_specs[g].widths) grids[g]->SetColWidth(column, twips);
    }
}

void PlanForm::SetDefaultPeriod()
{
    const QDate today = MivoDataBase::GetServerDate(true).date();
    m_dtpFromDate->setDate(today);
    // With 2 March as the server's day the period ends on 9 March.
    m_dtpToDate->setDate(today.addDays(7));
}

void PlanForm::FillGrid(Platform::FlexGrid *grid, std::vector<QStringList> &&rows)
{
    grid->SetRows(1);
    grid->setRowsData(std::move(rows));
    // Without data rows there is no row 1 to select.
    if (grid->Rows() > 1) grid->SetRow(1);
}

} // namespace MivoProduction
