/*
 * Checks the progress bar by the pixels of the picture it leaves and by its label text. Since the
 * drawing uses just navy and white, helpers find the label as the box around one colour and check
 * that the rest has the other. The tests cover no progress, full and partial bars, fractions that
 * are refused and a resize.
 */
#include "shell/ProgressBar.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using MivoForms::MivoProgressBar;

const QRgb Navy = qRgb(0, 0, 128);
const QRgb White = qRgb(255, 255, 255);

// The smallest box holding every pixel of the given colour.
QRect boxOf(const QImage &image, QRgb colour)
{
    // Stays null when no pixel has the colour; uniting a null box with a pixel gives that pixel's
    // box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// True when every pixel outside the box has the colour.
bool outsideIs(const QImage &image, const QRect &box, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!box.contains(x, y) && image.pixel(x, y) != colour) return false;
    return true;
}

// The control centres the text advance and font height, while the box here holds inked pixels
// only, hence the tolerances. The vertical one is larger because the font height includes space
// above and below the digits.
void expectCentred(const QImage &image, const QRect &label)
{
    ASSERT_FALSE(label.isNull());
    const int left = label.left(), right = image.width() - 1 - label.right();
    const int top = label.top(), bottom = image.height() - 1 - label.bottom();
    EXPECT_LE(std::abs(left - right), 3) << left << " " << right;
    EXPECT_LE(std::abs(top - bottom), 6) << top << " " << bottom;
}

TEST(ProgressBar, LabelIsTheRoundedPercentage)
{
    struct Case {
        float fraction;
        QString label;
    };
    // 0.005 becomes 0.5 and rounds up to 1, 0.994 becomes 99.4 and rounds down; the label is not
    // clipped at 0 or 100.
    const std::vector<Case> cases = {
        {0.0f, "0%"},   {0.456f, "46%"}, {0.004f, "0%"},  {0.005f, "1%"},
        {1.0f, "100%"}, {1.5f, "150%"},  {-0.2f, "-20%"}, {0.994f, "99%"},
    };
    for (const Case &c : cases) EXPECT_EQ(MivoProgressBar::PercentLabel(c.fraction), c.label) << c.fraction;
}

TEST(ProgressBar, NothingDoneShowsTheCentredLabelOnWhite)
{
    MivoProgressBar bar;
    ASSERT_TRUE(bar.UpdateStatus(0.0f));
    const QImage picture = bar.Picture();
    EXPECT_EQ(picture.size(), bar.size());
    const QRect label = boxOf(picture, Navy);
    expectCentred(picture, label);
    EXPECT_TRUE(outsideIs(picture, label, White)) << "no bar at 0";
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_TRUE(picture.pixel(x, y) == Navy || picture.pixel(x, y) == White) << x << "," << y;
}

TEST(ProgressBar, AllDoneShowsAWhiteLabelOnAFullBar)
{
    for (float fraction : {1.0f, 1.5f}) { // past 1 the bar is clipped at the edge
        MivoProgressBar bar;
        ASSERT_TRUE(bar.UpdateStatus(fraction));
        const QImage picture = bar.Picture();
        const QRect label = boxOf(picture, White);
        expectCentred(picture, label);
        EXPECT_TRUE(outsideIs(picture, label, Navy)) << fraction;
    }
}

TEST(ProgressBar, BarCoversTheFractionAndInvertsTheLabelUnderIt)
{
    MivoProgressBar bar;
    // The bar is still hidden, so the update itself has to fit the picture to 300 pixels; a
    // quarter then covers columns 0 to 74.
    bar.resize(300, 26);
    ASSERT_TRUE(bar.UpdateStatus(0.25f));
    const QImage picture = bar.Picture();
    EXPECT_EQ(picture.pixel(0, 0), Navy);
    EXPECT_EQ(picture.pixel(74, 0), Navy);
    EXPECT_EQ(picture.pixel(75, 0), White);
    EXPECT_EQ(picture.pixel(299, 25), White);

    // At one half the bar ends inside the label: the label's left part is
    // white on navy, its right part navy on white.
    ASSERT_TRUE(bar.UpdateStatus(0.5f));
    const QImage half = bar.Picture();
    // The copy counts its columns from 0, so the box is moved back by 150 to picture columns.
    const QRect rightPart = boxOf(half.copy(150, 0, 150, 26), Navy).translated(150, 0);
    const QRect leftPart = boxOf(half.copy(0, 0, 150, 26), White);
    ASSERT_FALSE(rightPart.isNull());
    ASSERT_FALSE(leftPart.isNull());
    EXPECT_GT(leftPart.left(), 100) << "white pixels left of the middle belong to the label";
    EXPECT_LT(rightPart.right(), 200) << "navy pixels right of the middle belong to the label";
}

TEST(ProgressBar, PercentDrawsTheSamePictureAsTheFraction)
{
    MivoProgressBar byFraction, byPercent;
    ASSERT_TRUE(byFraction.UpdateStatus(0.5f));
    // 50 / 100 is exactly 0.5 in float, so the two pictures can be compared whole.
    EXPECT_TRUE(byPercent.UpdateStatusInPercent(50.0f));
    EXPECT_EQ(byFraction.Picture(), byPercent.Picture());
}

TEST(ProgressBar, FractionThatCannotBeDrawnAnswersFalseAndKeepsThePicture)
{
    MivoProgressBar bar;
    ASSERT_TRUE(bar.UpdateStatus(0.3f));
    const QImage before = bar.Picture();
    // 1e30 times 100 is still a finite float, so it is refused by the int range and not by the
    // finite test.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        EXPECT_FALSE(bar.UpdateStatus(bad)) << bad;
        EXPECT_EQ(bar.Picture(), before);
    }
}

TEST(ProgressBar, ResizeKeepsTheDrawingAndShowsTheWindowColourInNewSpace)
{
    MivoProgressBar bar;
    const QSize designed = bar.size();
    EXPECT_EQ(designed, QSize(257, 26));
    // Shown so that the resize below reaches the control at once; no update follows it, so the
    // resize event alone must refit the picture.
    bar.show();
    ASSERT_TRUE(bar.UpdateStatus(1.0f));
    bar.resize(400, 40);
    const QImage picture = bar.Picture();
    ASSERT_EQ(picture.size(), QSize(400, 40));
    EXPECT_EQ(picture.pixel(0, 0), Navy);
    EXPECT_EQ(picture.pixel(399, 39), bar.palette().color(QPalette::Window).rgb());
}

} // namespace
