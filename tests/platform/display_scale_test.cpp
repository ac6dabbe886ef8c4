/*
 * Checks DisplayScale by worked example: out-of-range and missing scales, equality across units,
 * half-up rounding of scaled sizes, and whole scales.
 */
#include "platform/display_scale.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(DisplayScale, OneRuleForWhatNoDesktopSetsWhateverTheUnits)
{
    // Beyond 50%..500% the nearest of those, in dots per inch as in 120ths.
    EXPECT_EQ(DisplayScale::FromDotsPerInch(47).DotsPerInch(), 48);
    // 1000 dpi is past 500% of 96, so it is held to 480.
    EXPECT_EQ(DisplayScale::FromDotsPerInch(1000).DotsPerInch(), 480);
    EXPECT_EQ(DisplayScale::Of(59, 120), DisplayScale::FromDotsPerInch(48));
    EXPECT_EQ(DisplayScale::Of(601, 120), DisplayScale::FromDotsPerInch(480));
    // 60/120 is exactly 50%, the lowest scale kept, so it equals 48 dpi.
    EXPECT_EQ(DisplayScale::Of(60, 120), DisplayScale::FromDotsPerInch(48));
    // No scale at all is 100%.
    for (const auto& [units, standard] : { std::pair { 0, 96 }, { -192, 96 }, { 96, 0 }, { 96, -96 } })
        EXPECT_EQ(DisplayScale::Of(units, standard), DisplayScale {}) << units << "/" << standard;
}

TEST(DisplayScale, EqualAcrossUnitsAndRoundedHalvesUp)
{
    EXPECT_EQ(DisplayScale::Of(180, 120), DisplayScale::FromDotsPerInch(144));
    EXPECT_NE(DisplayScale::Of(181, 120), DisplayScale::FromDotsPerInch(144));
    // 121/120 is 96.8 dots per inch, kept whole for the fonts as 97.
    EXPECT_EQ(DisplayScale::Of(121, 120).DotsPerInch(), 97);
    // 545 at 1.5 is 817.5, rounded up to 818; at 132/120 (1.1) it is 599.5, giving 600.
    EXPECT_EQ(DisplayScale::Of(180, 120).Scaled(545), 818);
    EXPECT_EQ(DisplayScale::Of(132, 120).Scaled(545), 600);
    // 8175 twips is 8175/1440 inches: 817.5 pixels at 144 dpi, 1090 at 192.
    EXPECT_EQ(DisplayScale::FromDotsPerInch(144).TwipsToPixels(8175), 818);
    EXPECT_EQ(DisplayScale::FromDotsPerInch(192).TwipsToPixels(8175), 1090);
    EXPECT_EQ(DisplayScale {}.TwipsToPixels(5040), 336);
    // 9 points at 120 dpi is 9 × 120 / 72 = 15 pixels.
    EXPECT_EQ(DisplayScale::FromDotsPerInch(120).PixelsPerEm(9), 15.0f);
}

TEST(DisplayScale, WholeScalesAndTheWholeOneAbove)
{
    EXPECT_TRUE(DisplayScale::Of(240, 120).IsWhole());
    EXPECT_EQ(DisplayScale::Of(240, 120).Whole(), 2);
    EXPECT_FALSE(DisplayScale::Of(180, 120).IsWhole());
    EXPECT_EQ(DisplayScale::Of(180, 120).WholeAbove(), DisplayScale::Of(2, 1));
    // Half scale rounds up to the whole scale 1, the default.
    EXPECT_EQ(DisplayScale::Of(60, 120).WholeAbove(), DisplayScale {});
    EXPECT_EQ(DisplayScale::Of(240, 120).WholeAbove(), DisplayScale::Of(2, 1));
}

}
}
