// Read-only boxes, whenever a form makes them so, look read-only and are
// passed over by Tab; editable again, they get their colour and focus back.

#include "ui/ReadOnlyLook.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(ReadOnlyLook, ReadOnlyBoxesAreGreyAndPassedOverByTab)
{
    Platform::InstallReadOnlyLook();
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *tax = new QLineEdit(&form);
    auto *notes = new QPlainTextEdit(&form);
    auto *date = new QDateEdit(&form);
    auto *last = new QLineEdit(&form);
    for (QWidget *w : std::initializer_list<QWidget *>{first, tax, notes, date, last}) layout->addWidget(w);
    const QColor white = tax->palette().color(QPalette::Base);
    tax->setReadOnly(true);
    notes->setReadOnly(true);
    date->setReadOnly(true);
    form.show();
    QApplication::setActiveWindow(&form);
    first->setFocus();
    QApplication::processEvents();

    // Tab goes from the first box straight to the last.
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last);
    for (QWidget *w : std::initializer_list<QWidget *>{tax, notes, date}) {
        EXPECT_EQ(w->palette().color(QPalette::Base), w->palette().color(QPalette::Window))
            << w->metaObject()->className();
        EXPECT_EQ(w->focusPolicy(), Qt::ClickFocus) << w->metaObject()->className();
    }
    EXPECT_EQ(first->palette().color(QPalette::Base), white);

    // Typing into the read-only box changes nothing.
    tax->setFocus();
    tax->setText("19");
    QTest::keyClicks(tax, "5");
    EXPECT_EQ(tax->text(), "19");

    // Editable again: its own colour and focus.
    tax->setReadOnly(false);
    EXPECT_EQ(tax->palette().color(QPalette::Base), white);
    EXPECT_EQ(tax->focusPolicy(), Qt::StrongFocus);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tax);
}

} // namespace
