// A date typed into a date box, as a user types it (the text selected, then
// key by key), is kept exactly in the desktop's format and as ISO, and text
// that is no date is refused with a message, the last date kept.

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

class DateBoxTyping : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        auto *layout = new QVBoxLayout(&m_form);
        m_box = new DateBox(&m_form);
        m_next = new QLineEdit(&m_form);
        layout->addWidget(m_box);
        layout->addWidget(m_next);
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

    void Show(const QDate &start)
    {
        m_box->setDate(start);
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
    QString Shown() const { return m_box->findChild<QLineEdit *>()->text(); }

    QLocale m_locale;
    QWidget m_form;
    DateBox *m_box = nullptr;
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
            Show(QDate(2026, 12, 15));
            TypeOver(QString::fromLatin1(c.typed));
            if (byEnter)
                QTest::keyClick(m_box, Qt::Key_Return);
            else
                m_next->setFocus();
            QApplication::processEvents();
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
    for (const char *typed : {"2027-02-30", "tomorrow", "31 Jan 27", "2027-01", "1200-01-01", "99999"}) {
        SCOPED_TRACE(typed);
        m_boxes.boxes.clear();
        Show(QDate(2026, 12, 15));
        TypeOver(QString::fromLatin1(typed));
        m_next->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(m_box->date(), QDate(2026, 12, 15));
        EXPECT_EQ(Shown(), QStringLiteral("15 Dec 2026"));
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].style, Platform::vbExclamation);
    }
    // Enter on a text that is no date says so too and leaves the box as it was.
    m_boxes.boxes.clear();
    Show(QDate(2026, 12, 15));
    TypeOver(QStringLiteral("31.02."));
    QTest::keyClick(m_box, Qt::Key_Return);
    EXPECT_EQ(m_box->date(), QDate(2026, 12, 15));
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
}

TEST_F(DateBoxTyping, ArrowsStillStepThePartUnderTheCursorAfterTyping)
{
    QLocale::setDefault(QLocale::c());
    m_box->setDisplayFormat(DateBox::DisplayFormat());
    Show(QDate(2026, 12, 15));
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

} // namespace
