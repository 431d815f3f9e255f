#include "reference/frmCalendar.h"

#include "common/ErrorLog.h"
#include "common/Messages.h"
#include "common/Globals.h"
#include "common/ValueChecks.h"
#include "core/DayTexts.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/SqlLiterals.h"
#include "database/Transactions.h"
#include "database/VersionedWrites.h"
#include "fillers/FormTranslation.h"
#include "fillers/GridLoaders.h"
#include "platform/MessagePresenter.h"
#include "ui/FlexGrid.h"
#include "shell/Caption.h"
#include "shell/FormRegistry.h"
#include "shell/PaneLayout.h"
#include "shell/records/SaveRun.h"
#include "ui/TextLimit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <exception>
#include <stdexcept>

namespace MivoReference {

using namespace MivoForms;

namespace {
const QString kHeader = QStringLiteral("List 0###0 StoreDate 0###4 MivoDay 0###5 MivoHours");
enum Column { ColText = 0, ColDate = 1, ColKey = 2, ColChanged = 3, ColWeekDay = 4, ColHours = 5 };

void FormatDateColumns(Platform::FlexGrid &grid)
{
    const QLocale locale;
    for (int r = 1; r < grid.Rows(); ++r) {
        const QDate day = QDate::fromString(grid.TextMatrix(r, ColDate).left(10), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid()) continue;
        grid.SetTextMatrix(r, ColText, MivoCommon::ShortDateText(day));
        grid.SetTextMatrix(r, ColWeekDay, locale.dayName(day.dayOfWeek()));
    }
}
} // namespace

std::vector<std::pair<QDate, QString>> GenerateFutureDays(const QDate &today, const QDate &latestStored)
{
    std::vector<std::pair<QDate, QString>> days;
    const QDate limit = today.addYears(1);
    QDate day = latestStored.isValid() && latestStored > today ? latestStored : today;
    while (day < limit) {
        day = day.addDays(1);
        days.push_back({day, day.dayOfWeek() >= 6 ? QStringLiteral("0") : QStringLiteral("8")});
    }
    return days;
}

frmCalendar::frmCalendar(QWidget *parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("frmCalendar"));
    resize(TwipsToPixels(6600), TwipsToPixels(6000));
    m_caption = new MivoCaption(this);
    m_caption->setObjectName(QStringLiteral("tcCaption"));
    QWidget *pane = BuildRecordPane(this, 6015, 4815);
    auto *lblToday = new QLabel(tr("Today"), pane);
    lblToday->setObjectName(QStringLiteral("lblToday"));
    lblToday->setProperty("Tag", QStringLiteral("Today"));
    lblToday->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0)"));
    m_lblTodayDate = new QLabel(pane);
    m_lblTodayDate->setObjectName(QStringLiteral("lblTodayDate"));
    m_lblTodayDate->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0)"));
    AddPaneRow(pane, lblToday, m_lblTodayDate);
    auto grid = [](QWidget *parent, const char *name, int heightTwips) {
        auto *g = new Platform::FlexGrid(parent);
        g->setObjectName(QString::fromLatin1(name));
        g->SetCols(6);
        g->SetRows(1);
        g->SetSelectionMode(Platform::FlexGrid::SelectionByRow);
        g->setMinimumSize(TwipsToPixels(2655), TwipsToPixels(heightTwips));
        return g;
    };
    // The days before today at the left, today and after at the right with
    // the hours of the chosen day under them.
    auto *before = new QGroupBox(tr("Before"), pane);
    before->setObjectName(QStringLiteral("fraDateBefore"));
    before->setProperty("Tag", QStringLiteral("MivoBefore"));
    m_before = grid(before, "flexDateBefore", 3735);
    (new QVBoxLayout(before))->addWidget(m_before);
    auto *after = new QGroupBox(tr("After"), pane);
    after->setObjectName(QStringLiteral("fraDateAfter"));
    after->setProperty("Tag", QStringLiteral("MivoAfter"));
    m_after = grid(after, "flexDateAfter", 3255);
    m_txtWorkHours = new QLineEdit(after);
    m_txtWorkHours->setObjectName(QStringLiteral("txtWorkHours"));
    m_txtWorkHours->setAlignment(Qt::AlignRight);
    Platform::LimitCharacters(m_txtWorkHours, 255);
    m_txtWorkHours->setFixedWidth(TwipsToPixels(855));
    auto *afterRows = new QVBoxLayout(after);
    afterRows->addWidget(m_after, 1);
    afterRows->addWidget(m_txtWorkHours, 0, Qt::AlignRight);
    auto *lists = new QHBoxLayout;
    lists->addWidget(before, 1);
    lists->addWidget(after, 1);
    AddPaneRow(pane, nullptr, lists, 1);
    // The hours are kept by the frame: checked when the box is left and at
    // OK; hours it takes go into the chosen day's row.
    KeepNumberBox(
        m_txtWorkHours, NumberBox::Decimal,
        [this]() -> RowMessages {
            const QString refusal = HoursRefusal(m_txtWorkHours->text());
            if (refusal.isEmpty()) return {};
            return {{refusal, {}, QStringLiteral("txtWorkHours")}};
        },
        AlwaysTaken([this] { TakeHours(); }));
    connect(m_after, &Platform::FlexGrid::SelChange, this, [this] { ShowHours(); });
    connect(m_caption, &MivoCaption::CaptionOK, this, [this] {
        if (m_action >= 1 && m_action <= 3 && AcceptBoxes() && DoAction()) close();
    });
    connect(m_caption, &MivoCaption::CaptionClose, this, [this] { close(); });
}

bool frmCalendar::SetFormLanguage()
{
    m_caption->setCaption(QStringLiteral("Calendar"));
    m_before->SetTag(kHeader);
    m_after->SetTag(kHeader);
    return TranslateChildForm(this, m_caption, true);
}

void frmCalendar::LoadForm()
{
    for (Platform::FlexGrid *g : {m_before, m_after}) {
        g->SetRows(1);
        const int widths[] = {1100, 0, 0, 0, 1000, 500};
        for (int c = 0; c < 6; ++c) g->SetColWidth(c, widths[c]);
    }
    m_txtWorkHours->clear();
    if (m_action >= 2 && m_action <= 4) LoadRecordset();
    m_caption->setOKvisible(m_action >= 1 && m_action <= 3);
    SetFormLanguage();
}

bool frmCalendar::LoadRecordset()
{
    try {
        const QDate today = MivoDataBase::GetServerDate(true).date();
        const QString literal =
            MivoDataBase::DateToSQL(QDateTime(today, QTime(0, 0)), true, false, MivoDataBase::MainIndex, false);
        const QString select =
            QStringLiteral("SELECT '' AS TextWorkDate, WorkDate, ObjectID, 'False' AS RowChange, '' AS WeekDayText, "
                           "WorkHours FROM MivoCalendar WHERE WorkDate ");
        const QStringList tables{QStringLiteral("MivoCalendar")};
        if (MivoDataBase::LoadDBFlex(*m_before, MivoDataBase::MainIndex, tables,
                                     select + QStringLiteral("<= ") + literal + QStringLiteral(" ORDER BY WorkDate"),
                                     MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
                < 0
            || MivoDataBase::LoadDBFlex(*m_after, MivoDataBase::MainIndex, tables,
                                        select + QStringLiteral("> ") + literal + QStringLiteral(" ORDER BY WorkDate"),
                                        MivoCommon::EmptyDate(), true, false, MivoDataBase::ViewAtDate, -1, QString())
                   < 0)
            throw std::runtime_error("The calendar could not be read");
        FormatDateColumns(*m_before);
        FormatDateColumns(*m_after);
        AddFutureDays(today);
        ShowHours();
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("LoadRecordset"), QStringLiteral("5"), QString::fromUtf8(e.what()),
                                QString(), false);
        return false;
    }
}

void frmCalendar::AddFutureDays(const QDate &today)
{
    const QLocale locale;
    m_lblTodayDate->setText(MivoCommon::ShortDateText(today));
    const int last = m_after->Rows() - 1;
    const QDate latest =
        last >= 1 ? QDate::fromString(m_after->TextMatrix(last, ColDate).left(10), QStringLiteral("yyyy-MM-dd"))
                  : QDate();
    for (const auto &[day, hours] : GenerateFutureDays(today, latest)) {
        const int row = m_after->Rows();
        m_after->SetRows(row + 1);
        m_after->SetTextMatrix(row, ColText, MivoCommon::ShortDateText(day));
        m_after->SetTextMatrix(row, ColDate, day.toString(QStringLiteral("yyyy-MM-dd")));
        m_after->SetTextMatrix(row, ColKey, QString());
        m_after->SetTextMatrix(row, ColChanged, QStringLiteral("True"));
        m_after->SetTextMatrix(row, ColWeekDay, locale.dayName(day.dayOfWeek()));
        m_after->SetTextMatrix(row, ColHours, hours);
    }
}

void frmCalendar::ShowHours()
{
    const int row = m_after->Row();
    if (row >= 1 && row < m_after->Rows()) m_txtWorkHours->setText(m_after->TextMatrix(row, ColHours));
}

QString frmCalendar::HoursRefusal(const QString &hours)
{
    // Any number is taken; an empty box takes nothing.
    MivoCommon::ValueCondition condition = MivoCommon::ValueCondition::AnyAmount(QString());
    condition.emptyAllowed = true;
    return condition.Refusal(hours).key;
}

bool frmCalendar::IsChanged(int row) const
{
    return m_after->TextMatrix(row, ColChanged).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

void frmCalendar::TakeHours()
{
    const QString text = m_txtWorkHours->text();
    const int row = m_after->Row();
    if (text.isEmpty() || row < 1 || row >= m_after->Rows()) return;
    m_after->SetTextMatrix(row, ColChanged, QStringLiteral("True"));
    m_after->SetTextMatrix(row, ColHours, text);
}

bool frmCalendar::DoAction()
{
    if (m_action != 2) return true;
    try {
        // The calendar is kept with the system settings, whose form opens it:
        // their right is asked inside the action.
        return RunSave({{QStringLiteral("Properties")}},
                       [this]() -> QStringList {
                           // The hours are checked again as the box checks them.
                           for (int r = 1; r < m_after->Rows(); ++r) {
                               const QString hours = m_after->TextMatrix(r, ColHours);
                               const QString refusal = HoursRefusal(hours);
                               if (IsChanged(r) && !refusal.isEmpty()) return {refusal};
                           }
                           for (int r = 1; r < m_after->Rows(); ++r) {
                               if (MivoDataBase::IsDBActionFailed()) break;
                               if (!IsChanged(r)) continue;
                               MivoCommon::TextArray fields(2, 2);
                               fields(1, 1) = QStringLiteral("WorkDate");
                               fields(2, 1) = m_after->TextMatrix(r, ColDate);
                               // The hours as the cell shows them, handed on
                               // in the canonical form.
                               const QString shown = m_after->TextMatrix(r, ColHours);
                               Currency hours;
                               fields(1, 2) = QStringLiteral("WorkHours");
                               fields(2, 2) = MivoCommon::NumericCurrency(shown, hours) ? hours.toString() : shown;
                               const QString key = m_after->TextMatrix(r, ColKey);
                               if (key.isEmpty()) {
                                   QString newKey;
                                   MivoDataBase::InsertDBObject(fields, QStringLiteral("MivoCalendar"),
                                                                MivoCommon::EmptyDate(), newKey,
                                                                QStringLiteral("ObjectID"), QStringLiteral("0"));
                               } else {
                                   MivoDataBase::UpdateDBObject(fields, QStringLiteral("MivoCalendar"), key,
                                                                MivoCommon::EmptyDate(), false);
                               }
                           }
                           return {};
                       })
               == SaveEnd::Saved;
    } catch (const std::exception &e) {
        MivoDataBase::RollbackDBAction(MivoDataBase::MainIndex, false);
        MivoCommon::ReportError(QStringLiteral("DoAction"), QStringLiteral("5"), QString::fromUtf8(e.what()), QString(),
                                true);
        return false;
    }
}

void RegisterCalendarForm()
{
    RegisterForm(QStringLiteral("frmCalendar"), [] { return new frmCalendar; });
}

} // namespace MivoReference
