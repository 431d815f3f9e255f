// The work calendar: days generated up to one year ahead (across a year
// end and a leap day), past days shown only, future hours changed and
// everything stored in one action, on both engines.

#include "testing/LocalNumbers.h"
#include "reference/CardFixture_test.h"
#include "reference/frmCalendar.h"
#include "reference/ReferenceKinds.h"

#include "ui/FlexGrid.h"
#include "shell/FormRegistry.h"
#include "shell/FormStack.h"
#include "shell/records/RecordKinds.h"
#include "shell/records/Rights.h"
#include "shell/ShellRegistrations.h"
#include "testing/TableFixture.h"
#include "testing/UserInput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using MivoReference::GenerateFutureDays;

TEST(GenerateFutureDays, RunsToTheSameDayNextYear)
{
    const struct {
        const char *today, *latest, *first, *last;
        std::size_t count;
    } cases[] = {
        {"2024-12-20", "", "2024-12-21", "2025-12-20", 365},           // across the year end
        {"2024-03-15", "", "2024-03-16", "2025-03-15", 365},           // past a leap day
        {"2024-03-15", "2024-06-01", "2024-06-02", "2025-03-15", 287}, // after the latest stored day
        {"2024-03-15", "2025-03-15", "", "", 0},                       // stored up to the limit
    };
    for (const auto &c : cases) {
        const auto days =
            GenerateFutureDays(QDate::fromString(c.today, Qt::ISODate), QDate::fromString(c.latest, Qt::ISODate));
        ASSERT_EQ(days.size(), c.count) << c.today << " " << c.latest;
        if (!c.count) continue;
        EXPECT_EQ(days.front().first.toString(Qt::ISODate), c.first);
        EXPECT_EQ(days.back().first.toString(Qt::ISODate), c.last);
    }
    // Saturday 2024-12-21 and Sunday rest, Monday works.
    const auto days = GenerateFutureDays(QDate(2024, 12, 20), QDate());
    EXPECT_EQ(days[0].second, "0");
    EXPECT_EQ(days[1].second, "0");
    EXPECT_EQ(days[2].second, "8");
}

class Calendar : public ReferenceTesting::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(direct->execute("UPDATE MivoProperty SET Value = '2000-01-01' WHERE Name = 'LastDateChange'"));
    }
    QWidget *open()
    {
        QWidget *form = MivoForms::SharedForm("frmCalendar");
        EXPECT_NE(form, nullptr);
        form->setProperty("Action", 2);
        EXPECT_TRUE(MivoForms::ShowMivoForm(form, nullptr, true));
        QApplication::processEvents();
        return form;
    }
    static Platform::FlexGrid *grid(QWidget *form, const char *name)
    {
        return form->findChild<Platform::FlexGrid *>(name);
    }
    int count(const QString &condition = "1 = 1")
    {
        Db::Recordset rs;
        EXPECT_TRUE(direct->query(
            "SELECT COUNT(*) FROM MivoCalendar WHERE ObjectEndDate = '9999-12-31 23:59:59' AND " + condition, rs));
        return rs.value(0).toInt();
    }
    static QString day(int offset) { return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd") + " 00:00:00"; }
};

TEST_P(Calendar, GeneratesChangesAndStoresTheFutureDays)
{
    insertRow("MivoCalendar", 1, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "WorkDate, WorkHours", {day(-1), 7});
    insertRow("MivoCalendar", 2, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "WorkDate, WorkHours", {day(10), 6});
    QWidget *form = open();
    Platform::FlexGrid *before = grid(form, "flexDateBefore"), *after = grid(form, "flexDateAfter");
    ASSERT_EQ(before->Rows(), 2);
    EXPECT_EQ(before->TextMatrix(0, 5), "Hours");
    const int generated =
        static_cast<int>(GenerateFutureDays(QDate::currentDate(), QDate::currentDate().addDays(10)).size());
    ASSERT_EQ(after->Rows(), 2 + generated);
    EXPECT_EQ(after->TextMatrix(1, 3), "False");
    EXPECT_EQ(after->TextMatrix(2, 1), QDate::currentDate().addDays(11).toString("yyyy-MM-dd"));
    EXPECT_EQ(after->TextMatrix(after->Rows() - 1, 1), QDate::currentDate().addYears(1).toString("yyyy-MM-dd"));

    // The stored future day gets 7.5 hours; letters are refused and change nothing.
    auto *hours = form->findChild<QLineEdit *>("txtWorkHours");
    after->SetRow(1);
    QApplication::processEvents();
    EXPECT_EQ(MivoCommon::NumericValue(hours->text()), 6.0);
    presenter->boxes.clear();
    hours->setText("abc");
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(hours, &out);
    EXPECT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(after->TextMatrix(1, 3), "False");
    hours->setText(Testing::Local("7.5"));
    QApplication::sendEvent(hours, &out);
    EXPECT_EQ(after->TextMatrix(1, 3), "True");

    Testing::CaptionOK(form);
    QApplication::processEvents();
    EXPECT_EQ(FormStack::PositionOf(form), 0);
    EXPECT_EQ(count(), 2 + generated);
    EXPECT_EQ(count("ObjectID = 2 AND WorkHours = 7.5"), 1);
    EXPECT_EQ(count("ObjectID = 1 AND WorkHours = 7"), 1);

    // Opened again: every day is stored, nothing new is generated.
    form = open();
    after = grid(form, "flexDateAfter");
    EXPECT_EQ(after->Rows(), 2 + generated);
    for (int r = 1; r < after->Rows(); ++r) ASSERT_EQ(after->TextMatrix(r, 3), "False") << r;
}

TEST_P(Calendar, TheSaveRefusesHoursThatAreNoNumber)
{
    insertRow("MivoCalendar", 2, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "WorkDate, WorkHours", {day(10), 6});
    QWidget *form = open();
    Platform::FlexGrid *after = grid(form, "flexDateAfter");
    const int before = count();
    // Hours that reached the grid without passing the box: the save checks
    // them again and writes nothing.
    after->SetTextMatrix(1, 5, "7,5h");
    after->SetTextMatrix(1, 3, "True");
    presenter->boxes.clear();
    Testing::CaptionOK(form);
    QApplication::processEvents();
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_TRUE(presenter->boxes[0].text.contains("number", Qt::CaseInsensitive))
        << presenter->boxes[0].text.toStdString();
    EXPECT_NE(FormStack::PositionOf(form), 0);
    EXPECT_EQ(count(), before);
    EXPECT_EQ(count("ObjectID = 2 AND WorkHours = 6"), 1);
}

// Hours the box refuses never reach the day, however the person goes on
// from the box: OK clicked with the mouse (the focus stays in the box) or
// Enter; the box's message shows once and the focus stays. Hours typed and
// not left are taken by OK as if the box had been left.
TEST_P(Calendar, TheHoursBoxRefusesAtOkAndEnterAndOkTakesWhatIsTyped)
{
    insertRow("MivoCalendar", 2, "2000-01-01 00:00:00", "9999-12-31 23:59:59", "WorkDate, WorkHours", {day(10), 6});
    const int stored = count();
    for (const bool mouseOnOk : {true, false}) {
        SCOPED_TRACE(mouseOnOk ? "OK" : "Enter");
        QWidget *form = open();
        Platform::FlexGrid *after = grid(form, "flexDateAfter");
        after->SetRow(1);
        QApplication::processEvents();
        auto *hours = form->findChild<QLineEdit *>("txtWorkHours");
        presenter->boxes.clear();
        typeOver(hours, "7,5h");
        if (mouseOnOk)
            Testing::ClickOK(form);
        else
            QTest::keyClick(hours, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(presenter->boxes.size(), 1u);
        EXPECT_EQ(presenter->boxes[0].text, "Please enter a number.");
        EXPECT_NE(FormStack::PositionOf(form), 0);
        EXPECT_EQ(QApplication::focusWidget(), hours);
        EXPECT_EQ(MivoCommon::NumericValue(after->TextMatrix(1, 5)), 6.0);
        EXPECT_EQ(after->TextMatrix(1, 3), "False");
        EXPECT_EQ(count(), stored);
        hours->clear(); // nothing left to refuse when the form closes
        closeForm(form);
    }
    QWidget *form = open();
    grid(form, "flexDateAfter")->SetRow(1);
    QApplication::processEvents();
    presenter->boxes.clear();
    typeOver(form->findChild<QLineEdit *>("txtWorkHours"), Testing::Local("7.5"));
    Testing::ClickOK(form);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(FormStack::PositionOf(form), 0);
    EXPECT_EQ(count("ObjectID = 2 AND WorkHours = 7.5"), 1);
}

PELVARINE_BOTH_ENGINES(Calendar);

} // namespace
