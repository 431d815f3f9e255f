// A date typed into a date box, as a user types it (Tab or a click into the
// box, then key by key), is kept exactly in the desktop's format and as ISO,
// and text that is no date is refused with a message, the last date kept.
// The same for a date and time typed into a date-and-time box. Pictures of
// the boxes typed into are saved in the build folder.

#include "ui/DateBox.h"

#include "common/Messages.h"
#include "testing/ScopedLocale.h"
#include "testing/TestEnvironment.h"

#include <QApplication>
#include <QCalendarWidget>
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
        m_before = new QLineEdit(&m_form);
        m_box = MakeBox(&m_form);
        m_next = new QLineEdit(&m_form);
        layout->addWidget(m_before);
        layout->addWidget(m_box);
        layout->addWidget(m_next);
        // The message boxes named by their keys.
        MivoCommon::SetMessageLookup([](const QString &key) { return key; });
    }
    void TearDown() override
    {
        MivoCommon::SetMessageLookup({});
        QLocale::setDefault(m_locale);
    }

    // The box with its value, the focus in the box before it.
    void Show(const QDateTime &start)
    {
        m_box->setDateTime(start);
        m_form.show();
        QApplication::setActiveWindow(&m_form);
        m_before->setFocus();
        QApplication::processEvents();
    }
    // Into the box with Tab from the box before it.
    void TabIn()
    {
        m_before->setFocus();
        QTest::keyClick(m_before, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), m_box);
    }
    // Into the box with a click on its text (the text box inside it, where
    // the window system delivers the click), at the given part of its width.
    void ClickIn(double across)
    {
        m_next->setFocus();
        QApplication::processEvents();
        auto *text = m_box->findChild<QLineEdit *>();
        const QPoint at(static_cast<int>(text->width() * across), text->height() / 2);
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
        ASSERT_EQ(QApplication::focusWidget(), m_box);
    }
    // Tabs into the box and types the text, key by key.
    void TypeOver(const QString &text)
    {
        TabIn();
        QTest::keyClicks(m_box, text);
    }
    // Leaves the box with Enter or with Tab, on to the next box.
    void Leave(bool byEnter)
    {
        QTest::keyClick(m_box, byEnter ? Qt::Key_Return : Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A box reached by Tab, by Shift+Tab or by a click anywhere on its text
    // holds its whole text selected: a whole value typed then replaces it,
    // in each locale. The text typed and shown are the locale's, the value
    // the same; a picture of the box typed into after a click.
    struct ReachCase {
        const char *locale, *typed, *shown;
    };
    void ReachedByTabOrClick(const char *kind, const QDateTime &start, const QDateTime &value,
                             std::initializer_list<ReachCase> cases)
    {
        for (const ReachCase &c : cases) {
            const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
            m_box->setDisplayFormat(Format());
            for (const char *how : {"tab", "backtab", "click-start", "click-middle", "click-end"}) {
                SCOPED_TRACE(std::string(c.locale) + " " + c.typed + " " + how);
                m_boxes.boxes.clear();
                Show(start);
                const QString before = Shown();
                const std::string way(how);
                if (way == "tab") {
                    TabIn();
                } else if (way == "backtab") {
                    m_next->setFocus();
                    QTest::keyClick(m_next, Qt::Key_Backtab);
                    ASSERT_EQ(QApplication::focusWidget(), m_box);
                } else {
                    ClickIn(way == "click-start" ? 0.03 : way == "click-middle" ? 0.35 : 0.6);
                }
                EXPECT_EQ(Selected(), before) << "the whole text is selected";
                QTest::keyClicks(m_box, QString::fromLatin1(c.typed));
                EXPECT_EQ(Shown(), QString::fromLatin1(c.typed)) << "what is typed replaces the text";
                if (way == "click-middle") Picture(QStringLiteral("%1-typed-%2").arg(kind, c.locale));
                Leave(way == "click-end");
                EXPECT_EQ(m_box->dateTime(), value);
                EXPECT_EQ(Shown(), QString::fromLatin1(c.shown));
                EXPECT_TRUE(m_boxes.boxes.empty()) << LastBox().toStdString();
            }
        }
    }
    virtual QString Format() const { return DateBox::DisplayFormat(); }
    QString Selected() const { return m_box->findChild<QLineEdit *>()->selectedText(); }
    void Picture(const QString &name)
    {
        m_form.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/") + name
                           + QStringLiteral(".png"));
    }

    // Tab and Shift+Tab leave the box for the next and the previous field
    // wherever the cursor stands: after a whole value typed, after an arrow
    // key stepped a part, after a click into the middle of the text. What is
    // typed next lands in that field, and the value typed is kept, in each
    // locale. Pictures of the form after Tab.
    struct LeaveCase {
        const char *locale, *typed;
        QDateTime value;
    };
    void TabLeavesFromEveryPart(const char *kind, const QDateTime &start, std::initializer_list<LeaveCase> cases)
    {
        for (const LeaveCase &c : cases) {
            const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
            m_box->setDisplayFormat(Format());
            for (const char *how : {"typed", "arrow", "click", "home"}) {
                for (const bool back : {false, true}) {
                    SCOPED_TRACE(std::string(c.locale) + " " + how + (back ? " Shift+Tab" : " Tab"));
                    m_boxes.boxes.clear();
                    m_before->clear();
                    m_next->clear();
                    Show(start);
                    const std::string way(how);
                    QDateTime expected = start;
                    if (way == "typed") {
                        TypeOver(QString::fromLatin1(c.typed));
                        expected = c.value;
                    } else if (way == "arrow") {
                        // The cursor in the first part (the day, or the
                        // month in the US), stepped one back.
                        TabIn();
                        QTest::keyClick(m_box, Qt::Key_Home);
                        QTest::keyClick(m_box, Qt::Key_Down);
                        expected = QDateTime(m_box->dateTime());
                        EXPECT_NE(expected, start) << "the arrow steps the part";
                    } else if (way == "click") {
                        ClickIn(0.35);
                    } else {
                        TabIn();
                        QTest::keyClick(m_box, Qt::Key_Home);
                    }
                    QWidget *target = back ? static_cast<QWidget *>(m_before) : m_next;
                    QTest::keyClick(m_box, back ? Qt::Key_Backtab : Qt::Key_Tab);
                    QApplication::processEvents();
                    EXPECT_EQ(QApplication::focusWidget(), target)
                        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                        : "no focus");
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L-1"));
                    EXPECT_EQ(static_cast<QLineEdit *>(target)->text(), QStringLiteral("L-1"));
                    EXPECT_EQ(m_box->dateTime(), expected);
                    EXPECT_EQ(Shown(), QLocale().toString(expected, Format()));
                    EXPECT_TRUE(m_boxes.boxes.empty()) << LastBox().toStdString();
                    if (way == "typed" && !back) Picture(QStringLiteral("%1-tab-%2").arg(kind, c.locale));
                }
            }
        }
    }

    QString Shown() const { return m_box->findChild<QLineEdit *>()->text(); }
    QString LastBox() const { return m_boxes.boxes.empty() ? QString() : m_boxes.boxes.back().text; }

    QLocale m_locale;
    QWidget m_form;
    QLineEdit *m_before = nullptr;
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
    // A date begun (a year of fewer than four figures, even written with
    // leading zeros) is no date, and says so; a whole date before the box's
    // first day is said to lie outside it.
    struct Case {
        const char *locale, *typed, *message;
    };
    const Case cases[] = {
        {"C", "2027-02-30", "DateNotValid"},       {"C", "tomorrow", "DateNotValid"},
        {"C", "31 Jan 27", "DateNotValid"},        {"C", "2027-01", "DateNotValid"},
        {"C", "1200-01-01", "DateOutOfRange"},     {"C", "99999", "DateNotValid"},
        {"C", "2027-01-31 12", "DateNotValid"},    {"C", "2027-01-310", "DateNotValid"},
        {"de_DE", "31.01.0027", "DateNotValid"},   {"de_DE", "0027-01-31", "DateNotValid"},
        {"de_DE", "31.01.27", "DateNotValid"},     {"de_DE", "31.01.0999", "DateNotValid"},
        {"de_DE", "31.01.1200", "DateOutOfRange"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        m_box->setDisplayFormat(DateBox::DisplayFormat());
        m_box->setMinimumDate(QDate(1753, 1, 1));
        m_boxes.boxes.clear();
        Show(QDate(2026, 12, 15).startOfDay());
        const QString before = Shown();
        TypeOver(QString::fromLatin1(c.typed));
        Leave(false);
        EXPECT_EQ(m_box->date(), QDate(2026, 12, 15));
        EXPECT_EQ(Shown(), before);
        // Tab keeps the box, its date given back chosen, to be typed over.
        EXPECT_EQ(QApplication::focusWidget(), m_box);
        EXPECT_EQ(Selected(), before);
        ASSERT_EQ(m_boxes.boxes.size(), 1u);
        EXPECT_EQ(m_boxes.boxes[0].style, Platform::vbExclamation);
        EXPECT_TRUE(m_boxes.boxes[0].text.startsWith(QString::fromLatin1(c.message)))
            << m_boxes.boxes[0].text.toStdString();
    }
    // A year of two digits is no year in full, whatever the desktop's short format.
    {
        const Testing::ScopedLocale german{QLocale(QStringLiteral("de_DE"))};
        EXPECT_FALSE(DateBox::DateOfText(QStringLiteral("31.01.27")).isValid());
        EXPECT_FALSE(DateBox::DateOfText(QStringLiteral("31.01.0027")).isValid());
        EXPECT_EQ(DateBox::DateOfText(QStringLiteral("31.01.2027")), QDate(2027, 1, 31));
    }
    QLocale::setDefault(QLocale::c());
    m_box->setDisplayFormat(DateBox::DisplayFormat());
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
    Leave(false);
    EXPECT_EQ(m_box->date(), QDate(2029, 2, 28));
    // A date chosen by the program is shown at once.
    m_box->setDate(QDate(2028, 2, 29));
    EXPECT_EQ(Shown(), QStringLiteral("29 Feb 2028"));
}

TEST_F(DateBoxTyping, ReachedByTabOrClickTheWholeDateTypedReplacesIt)
{
    ReachedByTabOrClick("datebox", QDate(2026, 12, 15).startOfDay(), QDate(2027, 1, 31).startOfDay(),
                        {{"de_DE", "2027-01-31", "31.01.2027"},
                         {"de_DE", "31.01.2027", "31.01.2027"},
                         {"en_US", "2027-01-31", "1/31/2027"},
                         {"en_US", "1/31/2027", "1/31/2027"}});
}

TEST_F(DateBoxTyping, TabAndShiftTabLeaveTheBoxFromEveryPart)
{
    TabLeavesFromEveryPart("datebox", QDate(2026, 12, 15).startOfDay(),
                           {{"C", "16 Dec 2026", QDate(2026, 12, 16).startOfDay()},
                            {"en_US", "12/16/2026", QDate(2026, 12, 16).startOfDay()},
                            {"de_DE", "16.12.2026", QDate(2026, 12, 16).startOfDay()}});
}

TEST_F(DateBoxTyping, AClickBesideTheTextTakesTheFocusAndKeepsTheDay)
{
    // The box's own face around its text (its frame, the middle of the box
    // as a test clicks it) is no step button: a click there leaves the day,
    // chooses the whole text and a refused text then gives that day back.
    for (const char *name : {"C", "de_DE"}) {
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(name))};
        m_box->setDisplayFormat(DateBox::DisplayFormat());
        for (const char *where : {"left edge", "top edge", "bottom edge", "middle"}) {
            SCOPED_TRACE(std::string(name) + " " + where);
            m_boxes.boxes.clear();
            Show(QDate(2026, 1, 15).startOfDay());
            const QString before = Shown();
            const std::string at(where);
            const QRect face = m_box->rect();
            const QPoint point = at == "left edge"     ? QPoint(1, face.center().y())
                                 : at == "top edge"    ? QPoint(face.width() / 3, 0)
                                 : at == "bottom edge" ? QPoint(face.width() / 3, face.height() - 1)
                                                       : face.center();
            QTest::mouseClick(m_box, Qt::LeftButton, {}, point);
            EXPECT_EQ(QApplication::focusWidget(), m_box);
            EXPECT_EQ(m_box->date(), QDate(2026, 1, 15));
            EXPECT_EQ(Shown(), before);
            EXPECT_EQ(Selected(), before);
            QTest::keyClicks(m_box, QStringLiteral("31.31.2027"));
            QTest::keyClick(m_box, Qt::Key_Return);
            EXPECT_EQ(m_box->date(), QDate(2026, 1, 15));
            EXPECT_EQ(Shown(), before);
            ASSERT_EQ(m_boxes.boxes.size(), 1u);
            EXPECT_TRUE(m_boxes.boxes[0].text.startsWith(QStringLiteral("DateNotValid")));
        }
    }
    // The calendar button still opens the calendar.
    QTest::mouseClick(m_box, Qt::LeftButton, {}, QPoint(m_box->width() - 4, m_box->height() / 2));
    QApplication::processEvents();
    ASSERT_NE(m_box->calendarWidget(), nullptr);
    EXPECT_TRUE(m_box->calendarWidget()->isVisible());
    EXPECT_EQ(m_box->date(), QDate(2026, 1, 15));
    QTest::keyClick(m_box->calendarWidget(), Qt::Key_Escape);
}

TEST_F(DateBoxTyping, AClickThatDragsOverPartOfTheTextKeepsThatPart)
{
    // Pressed on the text of a box without the focus, moved and released:
    // what the drag went over stays chosen, as in any text box; a plain
    // click still chooses the whole text.
    for (const char *name : {"C", "de_DE"}) {
        SCOPED_TRACE(name);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(name))};
        m_box->setDisplayFormat(Format());
        Show(QDate(2026, 12, 15).startOfDay());
        m_next->setFocus();
        QApplication::processEvents();
        auto *text = m_box->findChild<QLineEdit *>();
        const QString whole = Shown();
        const int y = text->height() / 2;
        // From the left edge of the text to the middle of its first gap.
        const int from = 1;
        QTest::mousePress(text, Qt::LeftButton, {}, QPoint(from, y));
        ASSERT_EQ(QApplication::focusWidget(), m_box);
        const int to = text->fontMetrics().horizontalAdvance(whole.left(whole.size() / 2)) + 4;
        for (int x = from + 4; x <= to; x += 4) QTest::mouseMove(text, QPoint(x, y));
        QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(to, y));
        QApplication::processEvents();
        const QString chosen = Selected();
        EXPECT_FALSE(chosen.isEmpty());
        EXPECT_NE(chosen, whole) << "the drag's part, not the whole text";
        EXPECT_TRUE(whole.startsWith(chosen)) << chosen.toStdString();
        // The part chosen is typed over, as in any text box: the rest stays.
        QTest::keyClick(m_box, Qt::Key_Delete);
        EXPECT_EQ(Shown(), whole.mid(chosen.size()));
        // Left with the text no date, the box gives its date back; a plain
        // click then chooses the whole text again.
        ClickIn(0.35);
        EXPECT_EQ(m_box->date(), QDate(2026, 12, 15));
        EXPECT_EQ(Selected(), whole);
        m_boxes.boxes.clear();
    }
}

class DateTimeBoxTyping : public DateBoxTyping {
protected:
    QDateTimeEdit *MakeBox(QWidget *parent) override { return new DateTimeBox(parent); }
    QString Format() const override { return DateTimeBox::DisplayFormat(); }
};

TEST_F(DateTimeBoxTyping, ReachedByTabOrClickTheWholeValueTypedReplacesIt)
{
    ReachedByTabOrClick("datetimebox", QDateTime(QDate(2026, 12, 15), QTime(10, 20)),
                        QDateTime(QDate(2027, 1, 31), QTime(14, 30)),
                        {{"de_DE", "2027-01-31 14:30", "31.01.2027 14:30"},
                         {"de_DE", "31.01.2027 14:30", "31.01.2027 14:30"},
                         {"en_US", "2027-01-31 14:30", "1/31/2027 2:30 PM"},
                         {"en_US", "1/31/2027 2:30 PM", "1/31/2027 2:30 PM"}});
}

TEST_F(DateTimeBoxTyping, TabAndShiftTabLeaveTheBoxFromEveryPart)
{
    TabLeavesFromEveryPart("datetimebox", QDateTime(QDate(2026, 12, 15), QTime(10, 20)),
                           {{"C", "16 Dec 2026 14:30:00", QDateTime(QDate(2026, 12, 16), QTime(14, 30))},
                            {"en_US", "12/16/2026 2:30 PM", QDateTime(QDate(2026, 12, 16), QTime(14, 30))},
                            {"de_DE", "16.12.2026 14:30", QDateTime(QDate(2026, 12, 16), QTime(14, 30))}});
}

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
                              "31.01.27 14:30", "31.01.0027 14:30", "14:30", "1200-01-01 10:00"}) {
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
            const char *message = QByteArray(typed).startsWith("1200") ? "DateOutOfRange" : "DateNotValid";
            EXPECT_TRUE(m_boxes.boxes[0].text.startsWith(QString::fromLatin1(message)))
                << m_boxes.boxes[0].text.toStdString();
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
