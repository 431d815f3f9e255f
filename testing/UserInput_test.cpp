#include "testing/UserInput.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A form whose caption bar is a button: its click stands for a command the
// bar has; any other name is one it has not.
struct BarForm {
    QWidget form;
    QPushButton *bar = new QPushButton(&form);
    int clicks = 0;
    BarForm()
    {
        form.setObjectName(QStringLiteral("frmBar"));
        bar->setObjectName(QStringLiteral("tcCaption"));
        QObject::connect(bar, &QPushButton::clicked, [this] { ++clicks; });
    }
};

// A command the bar has is sent.
TEST(CaptionCommand, ACommandTheBarHasIsSent)
{
    BarForm f;
    EXPECT_TRUE(Testing::Caption(&f.form, "click"));
    EXPECT_EQ(f.clicks, 1);
}

// A command that reaches nothing fails the test that sent it, so that a
// renamed command cannot make a test click nothing and pass: one the bar
// has not (OK included, which goes through the bar's check of the form's
// boxes), and any command on a form without a bar.
TEST(CaptionCommand, ACommandThatReachesNothingFailsTheTest)
{
    BarForm f;
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(Testing::Caption(&f.form, "CaptionRenamed")), "has no command CaptionRenamed");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(Testing::CaptionOK(&f.form)), "has no command CaptionOK");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(Testing::CaptionClose(&f.form)), "has no command CaptionClose");
    EXPECT_EQ(f.clicks, 0);
    QWidget bare;
    bare.setObjectName(QStringLiteral("frmBare"));
    EXPECT_NONFATAL_FAILURE(Testing::CaptionOK(&bare), "frmBare has no caption bar");
}

} // namespace
