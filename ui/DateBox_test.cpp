// A date typed into a date box, as a user types it (the text selected, then
// key by key), is kept exactly in the desktop's format and as ISO, and text
// that is no date is refused with a message, the last date kept. The same for
// a date and time typed into a date-and-time box.

#include "ui/DateBox.h"

#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using Platform::DateBox;
using Platform::DateTimeBox;

class DateBoxTyping : public ::testing::Test {
protected:
    virtual QDateTimeEdit *MakeBox(QWidget *parent) { return new DateBox(parent); }

    void SetUp() override
    {
        m_locale = QLocale();
        auto *layout = new QVBoxLayout(&m_form);
        m_box = MakeBox(&m_form);
        m_next = new QLineEdit(&m_form);
        layout->addWidget(m_box);
        layout->addWidget(m_next);
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

    void Show(const QDateTime &start)
    {
        m_box->setDateTime(start);
        m_form.show();
        QApplication::setActiveWindow(&m_form);
        m_box->setFocus();
        QApplication::processEvents();
    }
    // Selects the box's text and types over it, key by key.
    void TypeOver(const QString &text)
    {
        QTest::keyClick(m_box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(m_box, text);
    }
    // Leaves the box with Enter or by moving on to the next box.
    void Leave(bool byEnter)
    {
        if (byEnter)
            QTest::keyClick(m_box, Qt::Key_Return);
        else
            m_next->setFocus();
        QApplication::processEvents();
    }
    QString Shown() const { return m_box->findChild<QLineEdit *>()->text(); }

    QLocale m_locale;
    QWidget m_form;
    QDateTimeEdit *m_box = nullptr;
    QLineEdit *m_next = nullptr;
    Testing::RecordingPresenter m_boxes;
};

TEST_F(DateBoxTyping, WholeDateTypedInTheDesktopsFormatOrIsoIsKept)
{
    struct Case {
        const char *locale, *typed;
        QDate day;
        const char *shown;
    };
    const Case cases[] = {
        {"C", "2027-01-31", {2027, 1, 31}, "31 Jan 2027"},    {"C", "31 Jan 2027", {2027, 1, 31}, "31 Jan 2027"},
        {"C", "1 Mar 2028", {2028, 3, 1}, "1 Mar 2028"},      {"de_DE", "31.01.2027", {2027, 1, 31}, "31.01.2027"},
        {"de_DE", "2027-01-31", {2027, 1, 31}, "31.01.2027"}, {"en_US", "1/31/2027", {2027, 1, 31}, "1/31/2027"},
        {"en_US", "12/1/2027", {2027, 12, 1}, "12/1/2027"},   {"en_GB", "31/01/2027", {2027, 1, 31}, "31/01/2027"},
        {"en_GB", "2027-12-01", {2027, 12, 1}, "01/12/2027"},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DateBox box; // shows the format of the locale it was made in
        EXPECT_EQ(box.displayFormat(), DateBox::DisplayFormat()) << c.locale;
        EXPECT_TRUE(box.displayFormat().contains(QStringLiteral("yyyy"))) << c.locale;
        for (const bool byEnter : {false, true}) {
            SCOPED_TRACE(std::string(c.locale) + " " + c.typed + (byEnter ? " Enter" : " Tab"));
            m_boxes.boxes.clear();
            m_box->setDisplayFormat(DateBox::DisplayFormat());
            Show(QDate(2026, 12, 15).startOfDay());
            TypeOver(QString::fromLatin1(c.typed));
            Leave(byEnter);
            EXPECT_EQ(m_box->date(), c.day);
            EXPECT_EQ(Shown(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(m_boxes.boxes.empty());
        }
    }
}

TEST_F(DateBoxTyping, TextThatIsNoDateIsRefusedAndTheLastDateKept)
{
    QLocale::setDefault(QLocale::c());
    m_box->setDisplayFormat(DateBox::DisplayFormat());
    m_box->setMinimumDate(QDate(1753, 1, 1));
    for (const char *typed :
         {"2027-02-30", "tomorrow", "31 Jan 27", "2027-01", "1200-01-01", "99999", "2027-01-31 12", "2027-01-310"}) {
        SCOPED_TRACE(typed);
        m_boxes.boxes.clear();
        Show(QDate(2026, 12, 15).startOfDay());
        TypeOver(QString::fromLatin1(typed));
        m_next->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(m_box->date(), QDate(2026, 12, 15));
        EXPECT_EQ(Shown(), QStringLiteral("15 Dec 2026"));
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].style, Platform::vbExclamation);
    }
    // A year of two digits is no year in full, whatever the desktop's short format.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_FALSE(DateBox::DateOfText(QStringLiteral("31.01.27")).isValid());
    EXPECT_EQ(DateBox::DateOfText(QStringLiteral("31.01.2027")), QDate(2027, 1, 31));
    QLocale::setDefault(QLocale::c());
    // Enter on a text that is no date says so too and leaves the box as it was.
    m_boxes.boxes.clear();
    Show(QDate(2026, 12, 15).startOfDay());
    TypeOver(QStringLiteral("31.02."));
    QTest::keyClick(m_box, Qt::Key_Return);
    EXPECT_EQ(m_box->date(), QDate(2026, 12, 15));
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
}

TEST_F(DateBoxTyping, ArrowsStillStepThePartUnderTheCursorAfterTyping)
{
    QLocale::setDefault(QLocale::c());
    m_box->setDisplayFormat(DateBox::DisplayFormat());
    Show(QDate(2026, 12, 15).startOfDay());
    TypeOver(QStringLiteral("2027-01-31"));
    // The typed day is taken first; the cursor stands in the year.
    QTest::keyClick(m_box, Qt::Key_End);
    QTest::keyClick(m_box, Qt::Key_Up);
    EXPECT_EQ(m_box->date(), QDate(2028, 1, 31));
    // The day part, chosen with Home, steps by one day.
    QTest::keyClick(m_box, Qt::Key_Home);
    QTest::keyClick(m_box, Qt::Key_Down);
    EXPECT_EQ(m_box->date(), QDate(2028, 1, 30));
    EXPECT_EQ(Shown(), QStringLiteral("30 Jan 2028"));
    EXPECT_TRUE(m_boxes.boxes.empty());
    // Typing again after the arrows starts a whole new date.
    TypeOver(QStringLiteral("2029-02-28"));
    m_next->setFocus();
    EXPECT_EQ(m_box->date(), QDate(2029, 2, 28));
    // A date chosen by the program is shown at once.
    m_box->setDate(QDate(2028, 2, 29));
    EXPECT_EQ(Shown(), QStringLiteral("29 Feb 2028"));
}

class DateTimeBoxTyping : public DateBoxTyping {
protected:
    QDateTimeEdit *MakeBox(QWidget *parent) override { return new DateTimeBox(parent); }
};

TEST_F(DateTimeBoxTyping, WholeDateAndTimeTypedInTheDesktopsFormatOrIsoIsKept)
{
    struct Case {
        const char *locale, *typed;
        QDateTime value;
        const char *shown;
    };
    const Case cases[] = {
        {"C", "31 Jan 2027 14:30:05", {{2027, 1, 31}, {14, 30, 5}}, "31 Jan 2027 14:30:05"},
        {"C", "2027-01-31 14:30", {{2027, 1, 31}, {14, 30}}, "31 Jan 2027 14:30:00"},
        {"C", "2027-01-31T14:30:00", {{2027, 1, 31}, {14, 30}}, "31 Jan 2027 14:30:00"},
        {"C", "2027-01-31", {{2027, 1, 31}, {0, 0}}, "31 Jan 2027 00:00:00"},
        {"C", "1 Mar 2028", {{2028, 3, 1}, {0, 0}}, "1 Mar 2028 00:00:00"},
        {"de_DE", "31.01.2027 14:30", {{2027, 1, 31}, {14, 30}}, "31.01.2027 14:30"},
        {"de_DE", "31.01.2027 14:30:59", {{2027, 1, 31}, {14, 30}}, "31.01.2027 14:30"},
        {"de_DE", "2027-12-01T08:05:00", {{2027, 12, 1}, {8, 5}}, "01.12.2027 08:05"},
        {"de_DE", "31.01.2027", {{2027, 1, 31}, {0, 0}}, "31.01.2027 00:00"},
        {"en_US", "1/31/2027 2:30 PM", {{2027, 1, 31}, {14, 30}}, "1/31/2027 2:30 PM"},
        {"en_US", "12/1/2027", {{2027, 12, 1}, {0, 0}}, "12/1/2027 12:00 AM"},
        {"en_GB", "31/01/2027 09:15", {{2027, 1, 31}, {9, 15}}, "31/01/2027 09:15"},
        {"en_GB", "2027-12-01 23:59", {{2027, 12, 1}, {23, 59}}, "01/12/2027 23:59"},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DateTimeBox box; // shows the format of the locale it was made in
        EXPECT_EQ(box.displayFormat(), DateTimeBox::DisplayFormat()) << c.locale;
        EXPECT_TRUE(box.displayFormat().contains(QStringLiteral("yyyy"))) << c.locale;
        for (const bool byEnter : {false, true}) {
            SCOPED_TRACE(std::string(c.locale) + " " + c.typed + (byEnter ? " Enter" : " Tab"));
            m_boxes.boxes.clear();
            m_box->setDisplayFormat(DateTimeBox::DisplayFormat());
            Show(QDateTime(QDate(2026, 12, 15), QTime(10, 20)));
            TypeOver(QString::fromLatin1(c.typed));
            Leave(byEnter);
            EXPECT_EQ(m_box->dateTime(), c.value);
            EXPECT_EQ(Shown(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(m_boxes.boxes.empty());
        }
    }
}

TEST_F(DateTimeBoxTyping, TextThatIsNoDateAndTimeIsRefusedAndTheLastValueKept)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    m_box->setDisplayFormat(DateTimeBox::DisplayFormat());
    m_box->setMinimumDate(QDate(1753, 1, 1));
    const QDateTime last(QDate(2026, 12, 15), QTime(10, 20));
    for (const char *typed : {"31.02.2027 14:30", "31.01.2027 25:00", "2027-01-31 14:30:99", "tomorrow noon",
                              "31.01.27 14:30", "14:30", "1200-01-01 10:00"}) {
        for (const bool byEnter : {false, true}) {
            SCOPED_TRACE(std::string(typed) + (byEnter ? " Enter" : " Tab"));
            m_boxes.boxes.clear();
            Show(last);
            TypeOver(QString::fromLatin1(typed));
            Leave(byEnter);
            EXPECT_EQ(m_box->dateTime(), last);
            EXPECT_EQ(Shown(), QStringLiteral("15.12.2026 10:20"));
            ASSERT_EQ(m_boxes.boxes.size(), 1u);
            EXPECT_EQ(m_boxes.boxes[0].style, Platform::vbExclamation);
        }
    }
}

TEST_F(DateTimeBoxTyping, ArrowsStillStepThePartUnderTheCursorAfterTyping)
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    m_box->setDisplayFormat(DateTimeBox::DisplayFormat());
    Show(QDateTime(QDate(2026, 12, 15), QTime(10, 20)));
    TypeOver(QStringLiteral("2027-01-31 14:30"));
    // The typed value is taken first; the cursor stands in the minutes.
    QTest::keyClick(m_box, Qt::Key_End);
    QTest::keyClick(m_box, Qt::Key_Up);
    EXPECT_EQ(m_box->dateTime(), QDateTime(QDate(2027, 1, 31), QTime(14, 31)));
    QTest::keyClick(m_box, Qt::Key_Home);
    QTest::keyClick(m_box, Qt::Key_Down);
    EXPECT_EQ(m_box->dateTime(), QDateTime(QDate(2027, 1, 30), QTime(14, 31)));
    EXPECT_EQ(Shown(), QStringLiteral("30.01.2027 14:31"));
    EXPECT_TRUE(m_boxes.boxes.empty());
    EXPECT_TRUE(m_box->calendarPopup());
}

} // namespace
