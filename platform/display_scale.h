// The display's scale: lengths in twips (1/1440 inch) and font sizes in points (1/72 inch) become
// pixels at the scale the desktop is set to. Every window system says its scale in units of its
// own (dots per inch, 1024ths of one, 120ths of 100%, a device pixel ratio); each backend turns
// what it hears into a DisplayScale, and the one rule for a value no desktop sets is here.
#pragma once

#include <cstdint>

namespace tavrel {

// 100%: the scale at which a twip is 1/15 of a pixel and a point 4/3 of one.
inline constexpr int kStandardDotsPerInch = 96;
inline constexpr int kTwipsPerInch = 1440;
// The scales a desktop may set, 50% to 500%: beyond them a value is more likely a typing slip.
inline constexpr int kLowestDotsPerInch = 48;
inline constexpr int kHighestDotsPerInch = 480;

class DisplayScale {
public:
    // 100%.
    constexpr DisplayScale() = default;

    // A scale as the fraction `units` / `unitsAtStandard` of 100% (144 / 96 dots per inch, 180 /
    // 120ths). One beyond the scales a desktop may set is taken as the nearest of them; one that
    // is no scale at all (nothing, or less) as 100%.
    static constexpr DisplayScale Of(std::int64_t units, std::int64_t unitsAtStandard)
    {
        if (units <= 0 || unitsAtStandard <= 0)
            return DisplayScale {};
        if (units * kStandardDotsPerInch < kLowestDotsPerInch * unitsAtStandard)
            return DisplayScale { kLowestDotsPerInch, kStandardDotsPerInch };
        if (units * kStandardDotsPerInch > kHighestDotsPerInch * unitsAtStandard)
            return DisplayScale { kHighestDotsPerInch, kStandardDotsPerInch };
        return DisplayScale { units, unitsAtStandard };
    }
    static constexpr DisplayScale FromDotsPerInch(int dotsPerInch) { return Of(dotsPerInch, kStandardDotsPerInch); }

    // The resolution fonts are made at: whole dots per inch, halves rounded up (144 at 150%, 97
    // at 121/120).
    constexpr int DotsPerInch() const { return static_cast<int>(Scaled(kStandardDotsPerInch)); }

    // A length of pixels at 100% at this scale, on whole pixels, halves rounded up: 545 pixels
    // are 818 at 150%.
    constexpr int Scaled(std::int64_t length) const { return static_cast<int>((2 * length * m_units + m_unitsAtStandard) / (2 * m_unitsAtStandard)); }

    // Whole pixels of a length in twips at the whole dots per inch, halves rounded up: 8175
    // twips are 817.5 pixels at 144 dots per inch, so 818.
    constexpr int TwipsToPixels(int twips) const
    {
        return static_cast<int>((std::int64_t { twips } * DotsPerInch() + kTwipsPerInch / 2) / kTwipsPerInch);
    }

    // A font size in points as pixels per em at DotsPerInch, for engines that take the pixels.
    constexpr float PixelsPerEm(int points) const { return static_cast<float>(points) * static_cast<float>(DotsPerInch()) / 72.0f; }

    // Whether it is a whole multiple of 100%, which, and the next whole one at or above it.
    constexpr bool IsWhole() const { return m_units % m_unitsAtStandard == 0; }
    constexpr int Whole() const { return static_cast<int>(m_units / m_unitsAtStandard); }
    constexpr DisplayScale WholeAbove() const { return DisplayScale { (m_units + m_unitsAtStandard - 1) / m_unitsAtStandard, 1 }; }

    constexpr bool operator==(const DisplayScale& other) const
    {
        return m_units * other.m_unitsAtStandard == other.m_units * m_unitsAtStandard;
    }

private:
    constexpr DisplayScale(std::int64_t units, std::int64_t unitsAtStandard)
        : m_units(units)
        , m_unitsAtStandard(unitsAtStandard)
    {
    }

    std::int64_t m_units = 1;
    std::int64_t m_unitsAtStandard = 1;
};

}
