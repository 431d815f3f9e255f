#include "core/DayTexts.h"

#include "core/Values.h"
#include "testing/ScopedLocale.h"

#include <gtest/gtest.h>

using namespace MivoCommon;

namespace {

// A day shows with its year in four figures in every locale, also where the
// desktop's short date has two; what is shown reads back as the same day,
// with its time too, and a two-figure year is no day of this form.
TEST(DayTexts, ShowTheYearInFourFiguresAndReadBackWhatTheyShow)
{
    const struct {
        const char *locale, *shown, *twoFigures;
    } cases[] = {
        {"de_DE", "17.12.2026", "17.12.26"},
        {"en_US", "12/17/2026", "12/17/26"},
        {"fr_FR", "17/12/2026", nullptr},
        {"C", "17 Dec 2026", nullptr},
    };
    const QDate day(2026, 12, 17);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const Testing::ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(ShortDateText(day), c.shown);
        EXPECT_EQ(FormatDateTimeText(QDateTime(day, QTime(9, 30))), QString::fromLatin1(c.shown) + " 09:30:00");
        EXPECT_EQ(ReadShortDateText(c.shown), QDateTime(day, QTime(0, 0)));
        EXPECT_EQ(ReadShortDateText(QString::fromLatin1(c.shown) + " 09:30:00"), QDateTime(day, QTime(9, 30)));
        if (c.twoFigures) { EXPECT_FALSE(ReadShortDateText(c.twoFigures).isValid()); }
    }
    EXPECT_EQ(ShortDateText(QDate()), "");
    EXPECT_FALSE(ReadShortDateText("").isValid());
}

} // namespace
