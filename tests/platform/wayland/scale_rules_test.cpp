/*
 * Checks how a Wayland display scale is chosen and how a buffer is laid out at it. ChosenScale
 * prefers a fractional scale, then a preferred buffer scale, then the entered output's scale, then
 * the largest output scale. Each result is a numerator over kWholeScale, with 120 meaning 96 dots
 * per inch. LayoutFor turns a logical size and that scale into pixels, a buffer scale and viewport
 * use.
 */
#include "platform/wayland/scale_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrel::wayland {
namespace {

TEST(ScaleChoice, PreferredFractionalThenPreferredBufferScaleThenEnteredOutputThenLargestOutputThenWhole)
{
    const std::vector<int> outputs { 1, 3, 2 };
    EXPECT_EQ(ChosenScale({ 180, 4, 2, outputs }), DisplayScale::Of(180, kWholeScale));
    EXPECT_EQ(ChosenScale({ std::nullopt, 4, 2, outputs }), DisplayScale::Of(480, kWholeScale));
    EXPECT_EQ(ChosenScale({ std::nullopt, std::nullopt, 2, outputs }), DisplayScale::Of(240, kWholeScale));
    // Whole scales are multiplied by 120: the largest output of {1, 3, 2} gives 360, and with
    // nothing reported the result is 120.
    EXPECT_EQ(ChosenScale({ std::nullopt, std::nullopt, std::nullopt, outputs }), DisplayScale::Of(360, kWholeScale));
    EXPECT_EQ(ChosenScale({ std::nullopt, std::nullopt, std::nullopt, {} }), DisplayScale::Of(120, kWholeScale));
    // A compositor's nonsense (a zero scale) is no scale at all.
    EXPECT_EQ(ChosenScale({ 0, 0, 0, outputs }), DisplayScale::Of(360, kWholeScale));
}

TEST(ScaleChoice, KeptWithinTheScalesADesktopMaySetAsAnyDesktopsScaleIs)
{
    // Results are held between 60 and 600: 30 rises to 60, while 1200, a buffer scale of 7 (840)
    // and an output of 9 (1080) all fall to 600.
    EXPECT_EQ(ChosenScale({ 30, std::nullopt, std::nullopt, {} }), DisplayScale::Of(60, kWholeScale));
    EXPECT_EQ(ChosenScale({ 1200, std::nullopt, std::nullopt, {} }), DisplayScale::Of(600, kWholeScale));
    EXPECT_EQ(ChosenScale({ std::nullopt, 7, std::nullopt, {} }), DisplayScale::Of(600, kWholeScale));
    const std::vector<int> huge { 9 };
    EXPECT_EQ(ChosenScale({ std::nullopt, std::nullopt, std::nullopt, huge }), DisplayScale::Of(600, kWholeScale));
}

// Checks the pixel size, buffer scale, viewport use and dots per inch of one layout.
void ExpectLayout(const BufferLayout& layout, int width, int height, int bufferScale, bool viewport, int dotsPerInch)
{
    EXPECT_EQ(layout.PixelWidth, width);
    EXPECT_EQ(layout.PixelHeight, height);
    EXPECT_EQ(layout.BufferScale, bufferScale);
    EXPECT_EQ(layout.UsesViewport, viewport);
    EXPECT_EQ(layout.Scale.DotsPerInch(), dotsPerInch);
}

TEST(BufferLayout, WholeScalesMultiplyThePixelsAndAreAnnouncedAsTheBufferScale)
{
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(120, kWholeScale), true), 545, 336, 1, false, 96);
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(240, kWholeScale), true), 1090, 672, 2, false, 192);
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(360, kWholeScale), false), 1635, 1008, 3, false, 288);
}

TEST(BufferLayout, FractionalScalesRoundHalvesUpAndGoThroughTheViewport)
{
    // 545 x 1.5 is 817.5, rounded up to 818, and 96 x 1.5 gives 144 dots per inch; the buffer
    // scale stays 1 and the viewport scales.
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(180, kWholeScale), true), 818, 504, 1, true, 144);
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(150, kWholeScale), true), 681, 420, 1, true, 120);
    // 110%: 599.5 x 369.6 pixels, and 105.6 dots per inch.
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(132, kWholeScale), true), 600, 370, 1, true, 106);
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(60, kWholeScale), true), 273, 168, 1, true, 48);
}

TEST(BufferLayout, WithoutAViewportAFractionalScaleIsDrawnAtTheWholeScaleAbove)
{
    // Without a viewport the scale goes up to a whole one: 1.5 and 1.25 both draw at 2, and 0.5 at
    // 1.
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(180, kWholeScale), false), 1090, 672, 2, false, 192);
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(150, kWholeScale), false), 1090, 672, 2, false, 192);
    ExpectLayout(LayoutFor(545, 336, DisplayScale::Of(60, kWholeScale), false), 545, 336, 1, false, 96);
}

TEST(BufferLayout, AConfiguredSizeIsScaledAlike)
{
    ExpectLayout(LayoutFor(800, 600, DisplayScale::Of(240, kWholeScale), false), 1600, 1200, 2, false, 192);
    // 801 x 1.5 = 1201.5 and 601 x 1.5 = 901.5, both rounded up.
    ExpectLayout(LayoutFor(801, 601, DisplayScale::Of(180, kWholeScale), true), 1202, 902, 1, true, 144);
}

}
}
