#include "production/frmPlannings.h"

#include "database/Connections.h"
#include "database/Schema.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "ui/FlexGrid.h"
#include "ui/GridRoutines.h"
#include "ui/DateBox.h"
#include "ui/TextLimit.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace MivoProduction {

using namespace MivoForms;

ListQuery PlanListQuery(const QDate &day, const QString &number)
{
    // No period ends after the open end, so its bound keeps every plan; with
    // both bounds on the end of the period the embedded engine counts on few
    // plans in the range and finds them by the index on it, where with the
    // lower bound alone it read every plan in number order to spare the sort.
    static const QDateTime openEnd = Db::dbTextToDateTime(MivoDataBase::OpenEndDateText());
    ListConditions where;
    where.toDay(QStringLiteral("Planning.FromDate"), day)
        .fromDay(QStringLiteral("Planning.ToDate"), day)
        .compare(QStringLiteral("Planning.ToDate"), QStringLiteral("<="), openEnd)
        .like(QStringLiteral("Planning.Number"), number);
    // The period's days again, as stored: the list sorts the shown days by them.
    return MakeListQuery(QStringLiteral("SELECT Planning.Number, Planning.ObjectID, Planning.FromDate, Planning.ToDate,"
                                        " Planning.FromDate AS FromDateKey, Planning.ToDate AS ToDateKey"
                                        " FROM Planning"),
                         where, QStringLiteral(" ORDER BY Planning.Number"), {QStringLiteral("Planning")});
}

frmPlannings::frmPlannings(QWidget *parent)
    : WorkingList({.formName = QStringLiteral("frmPlannings"),
                   .gridColumns = 6,
                   .localDates = false,
                   .chooseKey = QStringLiteral("ChoosePlanning")},
                  parent)
{
    m_txtNumber = AddSearchText(0, "lblNumber", tr("Number"), QStringLiteral("Number"), "txtNumber",
                                QStringLiteral("PlanningsNumberText"));
    Platform::LimitCharacters(m_txtNumber, 100);
    AddSearchLabel(1, 0, "lblDate", tr("Date"), QStringLiteral("StoreDate"));
    m_dtpDate = new Platform::DateBox(this);
    m_dtpDate->setObjectName(QStringLiteral("dtpDate"));
    m_dtpDate->setCalendarPopup(true);
    AddSearchWidget(m_dtpDate, 1, 1);
    AddSearchButtons();
    m_cmdView = AddRowButton("cmdView", tr("Preview"), QStringLiteral("Preview"), [this] { OpenRow(4); });
    m_cmdView->setDefault(true);
    m_grid->SetSortColumn(2, 4);
    m_grid->SetSortColumn(3, 5);
}

void frmPlannings::PrepareTexts()
{
    m_caption->setCaption(QStringLiteral("Plannings"));
    m_grid->SetTag(QStringLiteral("List 0###0 Number 0###2 MivoFrom 0###3 MivoTo"));
}

void frmPlannings::LoadForm()
{
    m_caption->setOKvisible(true);
    m_dtpDate->setDate(MivoDataBase::GetServerDate(true).date());
    m_txtNumber->clear();
    ResetGrid({{0, 1500}, {1, 0}, {2, 1200}, {3, 1200}, {4, 0}, {5, 0}});
    SetFormLanguage();
    Load();
}

ListQuery frmPlannings::Query() const { return PlanListQuery(m_dtpDate->date(), m_txtNumber->text()); }

void frmPlannings::Loaded()
{
    // The days in the desktop's format from the stored ones beside them.
    MivoCommon::FormatFlexDateColumn(*m_grid, 4, 2, true, 0);
    MivoCommon::FormatFlexDateColumn(*m_grid, 5, 3, true, 0);
}

bool frmPlannings::OpenRow(int action)
{
    if (action != 4) return false;
    const QString id = GetID();
    return OpenRecord(
        4, [] { return NewForm(QStringLiteral("frmPlaningView")); },
        [id](QWidget *form) { form->setProperty("PlanID", id); });
}

} // namespace MivoProduction
