// Text boxes limited in characters as a column counts them: N emoji or N
// combining marks fit and the next key is refused; a longer text pasted or
// set is cut to N, never inside a character; a box's own validator stays.

#include "ui/TextLimit.h"

#include "testing/UserInput.h"

#include <QApplication>
#include <QClipboard>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <utility>

namespace {

const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // beyond the first 65,536: two units
const QString Acute = QString::fromUtf8("\xCC\x81");         // a combining mark: one of its own

QString Times(const QString &text, int n) { return text.repeated(n); }

TEST(TextLimit, CutKeepsWholeCharactersAndDropsTheLastTypedFirst)
{
    struct Case {
        const char *what;
        QString text;
        int cursor, limit;
        QString cut;
        int cursorAfter;
    };
    // Cursors count UTF-16 units while limits count characters. In "abXYZcd" with cursor 5 and
    // limit 5, the excess of 2 takes Z and then Y and leaves the cursor at 3. With "abc", an emoji
    // and "d" at cursor 3 and limit 1, the excess of 4 takes the three letters before the cursor,
    // then "d" from the end.
    const Case cases[] = {
        {"fits", Times(Smile, 3), 6, 3, Times(Smile, 3), 6},
        {"typed at the end", Times(Smile, 3) + "d", 7, 3, Times(Smile, 3), 6},
        {"pasted in the middle", "abXYZcd", 5, 5, "abXcd", 3},
        {"pasted emoji in the middle", "a" + Times(Smile, 3) + "b", 7, 3, "a" + Smile + "b", 3},
        {"half a pair left by a unit cut", "ab" + Smile.left(1), 3, 2, "ab", 2},
        {"set text, cursor at the start", Times(Smile, 3), 0, 2, Times(Smile, 2), 0},
        {"more to cut than before the cursor", "abc" + Smile + "d", 3, 1, Smile, 0},
        {"combining marks count", Times("e" + Acute, 2), 4, 3, "e" + Acute + "e", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because CutToCharacters moves the cursor through its reference and the case is
        // const.
        int cursor = c.cursor;
        EXPECT_EQ(Platform::CutToCharacters(c.text, cursor, c.limit), c.cut);
        EXPECT_EQ(cursor, c.cursorAfter);
    }
}

class LimitedBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(box);
        layout->addWidget(number);
        layout->addWidget(notes);
        // Comes before the limit, which wraps the validator it finds on the box; one set
        // afterwards would replace the limit's.
        number->setValidator(new QIntValidator(0, 99999, number));
        Platform::LimitCharacters(box, 3);
        Platform::LimitCharacters(number, 3);
        Platform::LimitCharacters(notes, 3);
        form.show();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
    }
    QWidget form;
    // Plain pointers without a delete: adding them to the form's layout in SetUp makes them
    // children of the form, which destroys them.
    QLineEdit *box = new QLineEdit;
    QLineEdit *number = new QLineEdit;
    QPlainTextEdit *notes = new QPlainTextEdit;
};

TEST_F(LimitedBoxes, TypingStopsAtTheLimitInCharacters)
{
    const std::pair<QString, QString> typed[] = {
        {Times(Smile, 4), Times(Smile, 3)}, {Times("e" + Acute, 2), "e" + Acute + "e"}, {"xxxx", "xxx"}};
    for (const auto &[keys, kept] : typed) {
        SCOPED_TRACE(kept.toStdString());
        box->clear();
        box->setFocus();
        QSignalSpy changed(box, &QLineEdit::textChanged);
        Testing::TypeCharacters(box, keys);
        EXPECT_EQ(box->text(), kept);
        // Taken after the typing, as the accepted keys emit textChanged too; only changes from the
        // refused keys may raise it.
        const int changes = int(changed.count());
        Testing::TypeCharacters(box, Smile + "y");
        EXPECT_EQ(box->text(), kept) << "refused";
        EXPECT_EQ(changed.count(), changes) << "a refused key changes nothing";
        QTest::keyClick(box, Qt::Key_Home);
        // With the cursor at the start, the cut removes the "z" just typed and gives the text
        // already shown, which the validator answers as Invalid. Cutting from the end would have
        // pushed out the last character instead.
        Testing::TypeCharacters(box, "z");
        EXPECT_EQ(box->text(), kept) << "nor before the text";
        // What was typed before stays to be undone.
        box->undo();
        EXPECT_EQ(box->text(), QString());
    }
}

TEST_F(LimitedBoxes, ALongerTextPastedOrSetIsCutToTheLimit)
{
    box->setFocus();
    Testing::TypeCharacters(box, "a");
    QApplication::clipboard()->setText(Times(Smile, 5));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "a" + Times(Smile, 2));
    // The "a" is one unit and the two emoji kept are two each, so the cursor stands at 5 although
    // three characters are shown.
    EXPECT_EQ(box->cursorPosition(), 5);
    // Pasted between: what was there stays, the paste is cut.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    QApplication::clipboard()->setText("bcd");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    // The box held two emoji, and "bcd" makes five characters; the excess of 2 takes "d" and "c"
    // before the cursor.
    EXPECT_EQ(box->text(), "b" + Times(Smile, 2));

    box->setText(Times(Smile, 40));
    EXPECT_EQ(box->text(), Times(Smile, 3));
    // Set from the program with the text shown as its beginning.
    box->setText("abc");
    box->setText("abcd");
    // Four units pass the box's own maximum of 6, and the validator's refusal does not undo a text
    // set by the program, so it is the slot on textChanged that cuts it.
    EXPECT_EQ(box->text(), "abc");
    box->setText(Times("e" + Acute, 2));
    EXPECT_EQ(box->text(), "e" + Acute + "e");
}

TEST_F(LimitedBoxes, ABoxKeepsItsOwnValidator)
{
    number->setFocus();
    Testing::TypeCharacters(number, "1a2" + Smile + "345");
    // The letter and the emoji are turned away by the integer validator while there is still room,
    // the 4 and 5 by the limit.
    EXPECT_EQ(number->text(), "123");
    number->setText(QString());
    QApplication::clipboard()->setText("98765");
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    // 98765 lies within the validator's range, so the shortening can come only from the limit.
    EXPECT_EQ(number->text(), "987");
    // A second limit takes the first one's place, the validator kept.
    Platform::LimitCharacters(number, 4);
    Testing::TypeCharacters(number, "b65");
    // The "b" shows that the integer validator survived the second call, the 6 that the new limit
    // of 4 holds, and the refused 5 that it ends there.
    EXPECT_EQ(number->text(), "9876");
}

TEST_F(LimitedBoxes, TheTextAreaStopsAtTheLimitInCharacters)
{
    notes->setFocus();
    Testing::TypeCharacters(notes, Times(Smile, 3));
    EXPECT_EQ(notes->toPlainText(), Times(Smile, 3));
    QTest::keyClick(notes, Qt::Key_Home);
    Testing::TypeCharacters(notes, "x");
    EXPECT_EQ(notes->toPlainText(), Times(Smile, 3)) << "the key typed is refused, not the text's end";
    notes->setPlainText(Times("e" + Acute, 2));
    // Setting the text leaves the cursor at the start, so nothing before it can go and the excess
    // mark is taken from the end.
    EXPECT_EQ(notes->toPlainText(), "e" + Acute + "e");
}

} // namespace
