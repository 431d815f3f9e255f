/*
 * Two forms work as a pair here: one lists the stored calibration versions of a tool, the other
 * takes a start day, a period and a unit and works out the end day. OpenPeriod fills the dialog
 * from a history row or from defaults, and SecondryFormReturn later copies the dialog's cells from
 * the shared return array into a pending row, known by its empty or "0" key. Accept then saves
 * that row. The column numbers, the cell order in ReturnCells and the copy loop in
 * SecondryFormReturn have to agree.
 */
#include "production_materials/ToolCalibrationForms.h"

#include "common/Globals.h"
#include "common/ReturnArray.h"
#include "core/Numbers.h"
#include "database/Connections.h"
#include "core/Values.h"
#include "database/Constants.h"
#include "shell/FormStack.h"
#include "database/Scalars.h"
#include "database/SqlLiterals.h"
#include "platform/DbConnection.h"
#include "shell/FormRegistry.h"
#include "shell/HistoryGrid.h"
#include "shell/SaveNotice.h"
#include "ui/ComboRoutines.h"
#include "ui/FlexGrid.h"
#include "ui/DateBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace MivoProductionMaterials {

using namespace MivoForms;

namespace {

constexpr qint32 PendingColour = 65280; // green
enum DialogKind : qint32 { NoDialog = 0, ViewDialog = 23, CalibrateDialog = 34 };
// The history's columns.
enum HistoryColumn : int {
    // Counted from 0, in the order of the SELECT list in LoadRecordset. HStartShown and HEndShown
    // are for display; HStart and HEnd hold the same days as ISO text, which the code reads back.
    HStartShown = 0,
    HKey = 1,
    HStart = 2,
    HEnd = 3,
    HUnit = 4,
    HVersion = 5,
    HPeriod = 6,
    HUnitText = 7,
    HEndShown = 8
};

QString Day(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
// A day in the desktop's format; none for the open end (9999-12-31) that a
// tool booked without a calibration holds.
QString Shown(const QDate &d)
{
    return d.isValid() && d < QDate(9999, 12, 31) ? MivoDataBase::LocalDateText(QDateTime(d, QTime(0, 0)), false)
                                                  : QString();
}
// Only the first ten characters count, so "2024-03-05 00:00:00" reads as 5 March 2024. Text
// without an ISO date gives an invalid QDate, which Day and Shown turn into empty text.
QDate DayOf(const QString &text) { return QDate::fromString(text.trimmed().left(10), Qt::ISODate); }
// The period a new calibration starts with: one month.
const QString DefaultPeriod = QStringLiteral("1");
const QString DefaultPeriodUnit = QStringLiteral("2");
// Rows read from the table carry their ObjectID as key, while ReturnCells hands back "0", so the
// key alone tells an unsaved row.
bool IsPendingKey(const QString &key) { return key.trimmed().isEmpty() || key.trimmed() == QStringLiteral("0"); }

} // namespace

// ---- the period dialog -------------------------------------------------------

frmToolCalibrate::frmToolCalibrate(QWidget *parent)
    : RowEditorOf("frmToolCalibrate", QString(), QStringLiteral("Calibration"), 5400, 3000, parent)
{
    m_dtpStartDate = new Platform::DateBox(Body());
    m_dtpStartDate->setObjectName(QStringLiteral("dtpStartDate"));
    m_dtpStartDate->setCalendarPopup(true);
    AddRow(RowLabel("lblStartDate", tr("Start date"), QStringLiteral("StartDate")), {Line({m_dtpStartDate})});
    m_txtPeriod = TaggedTextBox(Body(), "txtPeriod", QString());
    m_txtPeriod->setAlignment(Qt::AlignRight);
    m_txtPeriod->setFixedWidth(TwipsToPixels(900));
    m_cboPeriodUnit = new QComboBox(Body());
    m_cboPeriodUnit->setObjectName(QStringLiteral("cboPeriodUnit"));
    AddRow(RowLabel("lblPeriod", tr("Period"), QStringLiteral("Period")), {Line({m_txtPeriod, m_cboPeriodUnit})});
    m_txtEndDate = TaggedTextBox(Body(), "txtEndDate", QString());
    m_txtEndDate->setFixedWidth(TwipsToPixels(1500));
    AddRow(RowLabel("lblEndDate", tr("End date"), QStringLiteral("EndDate")), {Line({m_txtEndDate})});
    connect(m_cboPeriodUnit, &QComboBox::currentIndexChanged, this, [this] { ComputeEndDate(); });
    connect(m_dtpStartDate, &QDateEdit::dateChanged, this, [this] { ComputeEndDate(); });
    // The period is read as the person typed it (the desktop's digits and
    // decimal separator); its value meets the check the service runs, kept
    // by the frame when the box is left and at OK. A period that passes
    // gives the end day at once.
    KeepNumberBox(m_txtPeriod, NumberBox::Whole, [this] {
        Currency typed;
        if (!MivoCommon::NumericCurrency(m_txtPeriod->text().trimmed(), typed))
            return RowMessages{{QStringLiteral("EnterDigit"), {}, QStringLiteral("txtPeriod")}};
        const RowMessages refused = PeriodChecks(typed.toString(), QStringLiteral("txtPeriod"));
        if (refused.isEmpty()) ComputeEndDate();
        return refused;
    });
}

void frmToolCalibrate::SetUpRow()
{
    MivoCommon::SetComboTypeTag(m_cboPeriodUnit, 9);
    SetFormLanguage();
    RowEditor::SetUpRow();
    m_txtEndDate->setReadOnly(true);
}

void frmToolCalibrate::ClearRow()
{
    // Without the blocker, setting the date would work out an end day from the period still in the
    // box. The minimum goes back first because SetStartDate may have raised it, and the date box
    // does not take a day below its minimum.
    const QSignalBlocker block(m_dtpStartDate);
    m_dtpStartDate->setMinimumDate(QDate(1753, 1, 1));
    m_dtpStartDate->setDate(MivoDataBase::GetServerDate(true).date());
    m_txtPeriod->clear();
    m_txtEndDate->clear();
    m_txtEndDate->setProperty("Tag", QString());
    if (m_cboPeriodUnit->count() > 0) m_cboPeriodUnit->setCurrentIndex(0);
    // Called outright, since the unit box sends no signal when its index was already 0.
    ComputeEndDate();
}

void frmToolCalibrate::ComputeEndDate()
{
    const QDate end =
        PeriodEndDate(m_dtpStartDate->date(), m_txtPeriod->text(), MivoCommon::GetComboID(m_cboPeriodUnit, -1));
    // The tag keeps the ISO day that EndDate and GetRow read; the text beside it follows the
    // desktop's format and is not read back. An invalid end empties both.
    m_txtEndDate->setProperty("Tag", Day(end));
    m_txtEndDate->setText(Shown(end));
}

QString frmToolCalibrate::StartDate() const { return Day(m_dtpStartDate->date()); }

void frmToolCalibrate::SetStartDate(const QString &text)
{
    EnsureLoaded();
    // The server's day stands unless the text holds a real day, so an empty or open-ended text
    // still leaves a start.
    m_dtpStartDate->setDate(MivoDataBase::GetServerDate(false).date());
    const QDate day = DayOf(text);
    if (day.isValid() && day < QDate(9999, 12, 31)) {
        // A stored period cannot be moved back before its own start.
        m_dtpStartDate->setMinimumDate(day);
        m_dtpStartDate->setDate(day);
    }
}

QString frmToolCalibrate::EndDate() const { return m_txtEndDate->property("Tag").toString(); }

void frmToolCalibrate::SetEndDate(const QString &text)
{
    EnsureLoaded();
    const QDate day = DayOf(text);
    // An open or unreadable end is ignored, which keeps the end worked out from the period. A real
    // one holds only until the start, period or unit changes, so callers set the end last.
    if (!day.isValid() || day >= QDate(9999, 12, 31)) return;
    m_txtEndDate->setProperty("Tag", Day(day));
    m_txtEndDate->setText(Shown(day));
}

QString frmToolCalibrate::Period() const { return m_txtPeriod->text(); }

void frmToolCalibrate::SetPeriod(const QString &text)
{
    EnsureLoaded();
    m_txtPeriod->setText(text);
}

QString frmToolCalibrate::PeriodType() const { return QString::number(MivoCommon::GetComboID(m_cboPeriodUnit, -1)); }

void frmToolCalibrate::SetPeriodType(const QString &text)
{
    EnsureLoaded();
    if (MivoCommon::IsNumeric(text)) MivoCommon::SelectComboByID(m_cboPeriodUnit, text.toInt(), false, QString());
    // Needed even after a selection: choosing the unit already shown sends no signal, yet the
    // period may be new.
    ComputeEndDate();
}

CalibrationPeriod frmToolCalibrate::GetRow() const
{
    CalibrationPeriod p;
    p.startDate = m_dtpStartDate->date();
    p.endDate = DayOf(EndDate());
    p.period = MivoCommon::ProgramTextOf(MivoCommon::TypedAsProgramValue(m_txtPeriod->text().trimmed()));
    p.periodType = MivoCommon::GetComboID(m_cboPeriodUnit, -1);
    return p;
}

void frmToolCalibrate::ShowRow(const CalibrationPeriod &row)
{
    // The order matters: the unit and the start day can each recompute the end, so the stored end
    // comes last and replaces the computed one.
    SetPeriod(row.period);
    SetPeriodType(QString::number(row.periodType));
    SetStartDate(Day(row.startDate));
    SetEndDate(Day(row.endDate));
}

QList<QStringList> frmToolCalibrate::ReturnCells(const CalibrationPeriod &row) const
{
    // One row: the "0" key first, then the cells in the order in which SecondryFormReturn copies
    // them. The start day appears a second time to serve as the pending row's version date.
    const QString start = Day(row.startDate), end = Day(row.endDate);
    // The days shown as the history shows its stored versions, in the
    // desktop's format beside the days it reads.
    return {{QStringLiteral("0"), Shown(row.startDate), start, end, QString::number(row.periodType), start, row.period,
             m_cboPeriodUnit->currentText(), Shown(row.endDate)}};
}

// ---- the history -------------------------------------------------------------

frmToolCalibration::frmToolCalibration(QWidget *parent)
    : RowEditor("frmToolCalibration", QString(), QStringLiteral("ToolCalibration"), 7000, 5000, parent)
{
    m_thsHistory = new MivoHistoryShow(Body());
    m_thsHistory->setObjectName(QStringLiteral("thsHistory"));
    AddBelow(m_thsHistory, 1);
    m_cmdCalibrate = TaggedButton(Body(), "cmdCalibrate", tr("Calibrate"), QStringLiteral("Calibrate"));
    AddBelow(Line({m_cmdCalibrate}), 0);
    connect(m_cmdCalibrate, &QPushButton::clicked, this, [this] { OpenPeriod(2); });
    connect(m_thsHistory, &MivoHistoryShow::HistoryDblClick, this, [this] {
        if (m_thsHistory->FlexRows() > 1) OpenPeriod(4);
    });
}

void frmToolCalibration::SetUpRow()
{
    m_dialogKind = NoDialog;
    m_dialogRow = 0;
    // Columns count from 1 here, unlike HistoryColumn, and so do the source numbers: column 1 is
    // HStartShown with source 3, which is HStart, and column 8 is HUnitText with source 5, HUnit.
    // Columns 2 to 6 get no definition.
    MivoCommon::TextArray columns(4, 9);
    auto define = [&columns](int column, const char *key, const char *width, const char *source, const char *kind) {
        columns(1, column) = QString::fromLatin1(key);
        columns(2, column) = QString::fromLatin1(width);
        columns(3, column) = QString::fromLatin1(source);
        columns(4, column) = QString::fromLatin1(kind);
    };
    // The dates wider than the old 1200 twips: a pending row's bold date fits.
    define(1, "StartDate", "1500", "3", "date");
    define(7, "Period", "800", "", "");
    define(8, "PeriodUnit", "1000", "5", "PeriodUnit");
    define(9, "ExpiryDate", "1500", "4", "date");
    m_thsHistory->SetColumns(columns);
    m_thsHistory->SetFlexRows(1);
    RowEditor::SetUpRow();
    if (m_action >= 2 && m_action <= 4) LoadRecordset();
    m_cmdCalibrate->setEnabled(m_action == 1 || m_action == 2);
}

bool frmToolCalibration::LoadRecordset()
{
    if (m_id.trimmed().isEmpty() || !MivoCommon::IsKeyText(m_id.trimmed())) return true;
    const bool loaded = m_thsHistory->LoadHistory(
        MivoCommon::TextList::fromItems({QStringLiteral("ToolCalibration")}),
        QStringLiteral("SELECT '' AS StartDateText, ObjectID, StartDate, EndDate, PeriodType, ObjectDate, Period, "
                       "'' AS PeriodTypeText, '' AS EndDateText FROM ToolCalibration WHERE ObjectID = ")
            + MivoDataBase::IDToSQL(m_id) + QStringLiteral(" ORDER BY ObjectDate"));
    // The days as the dialog takes them, and shown in the desktop's format.
    for (int r = 1; r < m_thsHistory->FlexRows(); ++r)
        for (auto [stored, shown] : {std::pair{HStart, HStartShown}, std::pair{HEnd, HEndShown}}) {
            // The stored cell is cut down to the ISO day, without a time. An open end stays in it
            // as 9999-12-31, while its shown cell turns empty.
            const QDate day = DayOf(m_thsHistory->GetFlexTextMatrix(r, stored));
            m_thsHistory->SetFlexTextMatrix(r, stored, Day(day));
            m_thsHistory->SetFlexTextMatrix(r, shown, Shown(day));
        }
    return loaded;
}

int frmToolCalibration::PendingRow() const
{
    // There is at most one, because SecondryFormReturn writes over an existing pending row. Row 0
    // is the heading, which leaves 0 free to mean none.
    for (int r = 1; r < m_thsHistory->FlexRows(); ++r)
        if (IsPendingKey(m_thsHistory->GetFlexTextMatrix(r, HKey))) return r;
    return 0;
}

void frmToolCalibration::OpenPeriod(qint32 action)
{
    // Emptied so that cells left by another form are not taken for this dialog's answer when it is
    // cancelled.
    MivoCommon::ClearReturnArray();
    qint32 row = 0;
    if (action == 4) {
        row = m_thsHistory->FlexRow();
    } else {
        row = PendingRow();
        // Else the latest version: the greatest version date, the first of equals.
        QDateTime latest(QDate(1753, 1, 1), QTime(0, 0));
        // Skipped when a pending row was found. Otherwise versions of 10 January, 5 March and 5
        // March in rows 1 to 3 give row 2. If no version date can be read, row stays 0 and the
        // dialog opens with the defaults.
        for (int r = 1; row == 0 && r < m_thsHistory->FlexRows(); ++r) {
            const QDateTime at = Db::dbTextToDateTime(m_thsHistory->GetFlexTextMatrix(r, HVersion));
            if (at.isValid() && at > latest) latest = at;
        }
        for (int r = 1; row == 0 && r < m_thsHistory->FlexRows(); ++r)
            if (Db::dbTextToDateTime(m_thsHistory->GetFlexTextMatrix(r, HVersion)) == latest) row = r;
    }
    auto *dialog = qobject_cast<frmToolCalibrate *>(NewForm(QStringLiteral("frmToolCalibrate")));
    if (!dialog) return;
    dialog->setProperty("Action", action);
    if (row < 1 || row >= m_thsHistory->FlexRows()) {
        dialog->setProperty("ID", QStringLiteral("0"));
        dialog->SetPeriod(DefaultPeriod);
        dialog->SetPeriodType(DefaultPeriodUnit);
        // SetStartDate makes this day the minimum too, so a first calibration cannot start before
        // it.
        dialog->SetStartDate(Day(MivoDataBase::GetServerDate(true).date()));
        row = 0;
    } else {
        dialog->setProperty("ID", m_thsHistory->GetFlexTextMatrix(row, HKey));
        const QString period = m_thsHistory->GetFlexTextMatrix(row, HPeriod);
        if (PeriodChecks(period).isEmpty()) {
            dialog->SetPeriod(period);
            dialog->SetPeriodType(m_thsHistory->GetFlexTextMatrix(row, HUnit));
        } else if (action == 4) {
            // A tool booked without a calibration holds period 0: none to show.
            dialog->SetPeriod(QString());
            dialog->SetPeriodType(m_thsHistory->GetFlexTextMatrix(row, HUnit));
        } else {
            // Nor one to start from: a new calibration starts at the usual period.
            dialog->SetPeriod(DefaultPeriod);
            dialog->SetPeriodType(DefaultPeriodUnit);
        }
        dialog->SetStartDate(m_thsHistory->GetFlexTextMatrix(row, HStart));
        // Last, so that a stored end replaces the computed one. An open end is ignored, which lets
        // the end of the default month stand when the row held no period.
        dialog->SetEndDate(m_thsHistory->GetFlexTextMatrix(row, HEnd));
    }
    m_dialogRow = row;
    if (ShowMivoForm(dialog, this, false)) m_dialogKind = action == 4 ? ViewDialog : CalibrateDialog;
}

bool frmToolCalibration::SecondryFormReturn()
{
    const qint32 kind = m_dialogKind;
    m_dialogKind = NoDialog;
    const MivoCommon::TextArray &r = MivoCommon::ReturnArray();
    // A cancelled dialog leaves the array as OpenPeriod emptied it, and the bounds test skips the
    // copy.
    if (kind == CalibrateDialog && r.UBound(1) >= 9 && r.UBound(2) >= 1) {
        // A pending row is overwritten; a stored version stays as it is and the new period goes
        // below it. With three stored versions FlexRows is 4, so the new row is 4 and the grid
        // grows to 5.
        int target =
            m_dialogRow > 0 && IsPendingKey(m_thsHistory->GetFlexTextMatrix(m_dialogRow, HKey)) ? m_dialogRow : 0;
        if (target == 0) {
            target = m_thsHistory->FlexRows();
            m_thsHistory->SetFlexRows(target + 1);
        }
        m_thsHistory->SetFlexTextMatrix(target, HKey, r(1, 1));
        // HKey is left out because cell 1 went there: i = 0 copies cell 2 to HStartShown, and i =
        // 7 copies cell 9 to HEndShown.
        const int columns[] = {HStartShown, HStart, HEnd, HUnit, HVersion, HPeriod, HUnitText, HEndShown};
        for (int i = 0; i < 8; ++i) m_thsHistory->SetFlexTextMatrix(target, columns[i], r(i + 2, 1));
    }
    if (kind != NoDialog) ColourPending();
    return true;
}

void frmToolCalibration::ColourPending()
{
    for (int r = 1; r < m_thsHistory->FlexRows(); ++r)
        if (IsPendingKey(m_thsHistory->GetFlexTextMatrix(r, HKey)))
            m_thsHistory->SetHistoryFlexRowColor(r, PendingColour, true);
}

bool frmToolCalibration::Accept()
{
    MivoCommon::ClearReturnArray();
    const int row = PendingRow();
    // Without action 2 or a pending row nothing is saved, and OK goes through with an empty return
    // array.
    if (m_action != 2 || row == 0) return true;
    CalibrationPeriod period;
    // Read from the grid, where the period is kept once the dialog has closed. The end day is not
    // filled in, and a unit that is no number goes as 0.
    period.startDate = DayOf(m_thsHistory->GetFlexTextMatrix(row, HStart));
    period.period = m_thsHistory->GetFlexTextMatrix(row, HPeriod);
    period.periodType = MivoCommon::IsNumeric(m_thsHistory->GetFlexTextMatrix(row, HUnit))
                            ? m_thsHistory->GetFlexTextMatrix(row, HUnit).toInt()
                            : 0;
    QString newId;
    if (!SaveToolCalibration(m_id, period, newId)) return false;
    TellSaved(QStringLiteral("CalibrationPeriodSaved"),
              {m_thsHistory->GetFlexTextMatrix(row, HStartShown), period.period,
               m_thsHistory->GetFlexTextMatrix(row, HUnitText)});
    // m_id takes the new key so that later work on this form addresses the new record. Without a
    // new key the return array stays empty.
    if (!newId.isEmpty()) {
        m_id = newId;
        MivoCommon::SetReturnRows({{newId}});
    }
    return true;
}

void RegisterToolCalibrationForms()
{
    // OpenPeriod asks for the dialog by this very name, so registration has to run before a period
    // is opened.
    RegisterForm(QStringLiteral("frmToolCalibrate"), [] { return new frmToolCalibrate; });
    RegisterForm(QStringLiteral("frmToolCalibration"), [] { return new frmToolCalibration; });
}

} // namespace MivoProductionMaterials
