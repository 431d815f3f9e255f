// A box showing a zero selects it as it takes the focus, so that typing
// replaces the zero: by a click, by Tab and from the form alike.

#include "ui/ZeroSelection.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ZeroSelection, ZeroTextsAreRecognised)
{
    const std::pair<const char *, bool> cases[] = {
        {"0", true},   {"0.00", true}, {" 0,0 ", true}, {"-0", true},     {"00", true}, {".0", true},   {"", false},
        {"10", false}, {"0.5", false}, {"-", false},    {"0.0.0", false}, {"O", false}, {"0 0", false}, {".", false},
    };
    for (const auto &[text, zero] : cases) EXPECT_EQ(Platform::ShowsZero(QString::fromLatin1(text)), zero) << text;
}

class ZeroBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::InstallZeroSelection();
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w : std::initializer_list<QWidget *>{first, price, amount, count, locked}) layout->addWidget(w);
        price->setText("0");
        amount->setText("25");
        count->setValue(0);
        locked->setText("0");
        locked->setReadOnly(true);
        form.show();
        QApplication::setActiveWindow(&form);
        first->setFocus();
        QApplication::processEvents();
    }
    QWidget form;
    QLineEdit *first = new QLineEdit, *price = new QLineEdit, *amount = new QLineEdit, *locked = new QLineEdit;
    QDoubleSpinBox *count = new QDoubleSpinBox;
};

TEST_F(ZeroBoxes, TypingIntoABoxShowingZeroReplacesTheZero)
{
    // A click puts the cursor where it lands; the zero is selected all the same.
    QTest::mouseClick(price, Qt::LeftButton, {}, QPoint(2, price->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), price);
    QTest::keyClicks(price, "100");
    EXPECT_EQ(price->text(), "100");

    // Another value stays: a click places the cursor, the typing joins it.
    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 3, amount->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(amount, "0");
    EXPECT_EQ(amount->text(), "250");

    // A box given the focus by the form, then clicked into; a spin box.
    price->setText("0.00");
    price->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(price, Qt::LeftButton, {}, QPoint(2, price->height() / 2));
    QApplication::processEvents();
    QTest::keyClicks(price, "7");
    EXPECT_EQ(price->text(), "7");
    count->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(count, "3");
    EXPECT_EQ(count->value(), 3.0);
}

TEST_F(ZeroBoxes, AReadOnlyBoxKeepsItsText)
{
    // Nothing to type into: a click only places the cursor.
    QTest::mouseClick(locked, Qt::LeftButton, {}, QPoint(2, locked->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), locked);
    EXPECT_FALSE(locked->hasSelectedText());
}

} // namespace
