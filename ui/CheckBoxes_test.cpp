/*
 * Puts one three-state check box through its states and compares the Boolean read from it, then
 * checks that a null pointer reads as false.
 */
#include "ui/CheckBoxes.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

TEST(CheckBoxes, TickedOrGreyedIsChecked)
{
    QCheckBox box;
    box.setTristate(true);
    struct Case {
        Qt::CheckState state;
        bool checked;
    };
    for (const Case &c : {Case{Qt::Unchecked, false}, Case{Qt::Checked, true}, Case{Qt::PartiallyChecked, true}}) {
        box.setCheckState(c.state);
        EXPECT_EQ(IsChecked(&box), c.checked) << c.state;
    }
    EXPECT_FALSE(IsChecked(nullptr));
}

} // namespace
