#pragma once
// The work calendar: the working hours of each day. Past days and today are
// shown only; the days after today are listed up to one year ahead, the days
// after the latest stored one generated with default hours, and OK stores
// the generated and changed days in one database action.

#include "shell/RecordFormParts.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;

namespace MivoForms {
class MivoCaption;
}
namespace Platform {
class FlexGrid;
}

namespace MivoReference {

// The days generated after the latest stored future day (or after today
// when none is stored) up to and including the same day one year after
// today, with their hours: "8" on weekdays, "0" on Saturdays and Sundays.
std::vector<std::pair<QDate, QString>> GenerateFutureDays(const QDate &today, const QDate &latestStored);

class frmCalendar : public MivoForms::RecordForm {
    Q_OBJECT

public:
    explicit frmCalendar(QWidget *parent = nullptr);

    void SetSecondryFormType(qint32 code) override { m_formType = code; }
    Q_INVOKABLE bool SetFormLanguage();
    Q_INVOKABLE bool SecondryFormReturn() override { return true; }

protected:
    void LoadForm() override;

private:
    bool LoadRecordset();
    void AddFutureDays(const QDate &today);
    bool DoAction();
    void ShowHours();
    // Accepted hours into the chosen day's row (marked changed).
    void TakeHours();
    bool IsChanged(int row) const;
    // The message key that refuses a typed number of hours (empty: taken),
    // the box's condition and the save's.
    static QString HoursRefusal(const QString &hours);

    MivoForms::MivoCaption *m_caption;
    Platform::FlexGrid *m_before, *m_after;
    QLineEdit *m_txtWorkHours;
    QLabel *m_lblTodayDate;
};

void RegisterCalendarForm();

} // namespace MivoReference
