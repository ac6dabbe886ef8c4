#include "platform/raster/raster_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tavrel {
namespace {

// Every character is a solid box of `points` x `points` pixels at 96 dots per inch (twice as
// many at 192), one pixel in from the drawing position, with an advance of that side + 2; code 1
// is a single pixel of coverage 128.
class BoxGlyphs final : public GlyphSource {
public:
    GlyphAtlas Render(int points, DisplayScale scale) override
    {
        ++requests;
        rendered.emplace_back(points, scale.DotsPerInch());
        GlyphAtlas atlas;
        const int pixels = points * scale.DotsPerInch() / 96;
        atlas.LineHeight = pixels + 3;
        const int side = pixels + 2;
        std::vector<std::uint8_t> box(static_cast<std::size_t>(side * side), 0);
        for (int y = 1; y <= pixels; ++y) {
            for (int x = 1; x <= pixels; ++x)
                box[static_cast<std::size_t>(y * side + x)] = 255;
        }
        for (auto& glyph : atlas.Glyphs) {
            glyph.Advance = pixels + 2;
            AddTrimmedGlyph(atlas, glyph, box, side, side);
        }
        atlas.Glyphs[1] = GlyphBitmap { .Advance = 1 };
        AddTrimmedGlyph(atlas, atlas.Glyphs[1], { 128 }, 1, 1);
        return atlas;
    }

    // Each size rendered, with the dots per inch it was rendered at.
    std::vector<std::pair<int, int>> rendered;
    int requests = 0;
};

struct Raster : testing::Test {
    BoxGlyphs glyphs;
    RasterSurface surface { glyphs, DisplayScale {}, 40, 30, MakeColour(0, 0, 0), 8 };
};

TEST_F(Raster, MeasuresInTheWindowFontAndReportsItsSize)
{
    EXPECT_EQ(surface.ScaleWidth(), 40.0f);
    EXPECT_EQ(surface.ScaleHeight(), 30.0f);
    EXPECT_EQ(surface.TextWidth("X"), 10.0f);
    EXPECT_EQ(surface.TextWidth("XX\x01"), 21.0f);
    EXPECT_EQ(surface.TextHeight("X"), 11.0f);
}

TEST_F(Raster, PrintsAtTheDrawingPositionInTheForeColourAndCurrentSize)
{
    surface.SetFontSize(3);
    surface.SetCurrentX(10);
    surface.SetCurrentY(5);
    surface.SetForeColor(MakeColour(100, 255, 100));
    surface.Print("A");
    const PixelBuffer& image = surface.ComposedImage();
    EXPECT_EQ(image.At(11, 6), MakeColour(100, 255, 100));
    EXPECT_EQ(image.At(13, 8), MakeColour(100, 255, 100));
    EXPECT_EQ(image.At(10, 5), MakeColour(0, 0, 0));
    EXPECT_EQ(image.At(14, 9), MakeColour(0, 0, 0));
    EXPECT_EQ(surface.CurrentX(), 10.0f); // Print leaves the position where it was
}

TEST_F(Raster, LaterGlyphsLieOnTopAndClsClearsEverything)
{
    surface.SetFontSize(4);
    surface.SetForeColor(MakeColour(0, 100, 0));
    surface.Print("A");
    surface.SetCurrentX(2);
    surface.SetForeColor(MakeColour(0, 200, 0));
    surface.Print("A");
    EXPECT_EQ(surface.ComposedImage().At(1, 1), MakeColour(0, 100, 0));
    EXPECT_EQ(surface.ComposedImage().At(3, 1), MakeColour(0, 200, 0));
    surface.Cls();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(surface.ComposedImage().At(x, y), MakeColour(0, 0, 0));
    }
}

TEST_F(Raster, GlyphsAreCutAtTheEdgesOfTheImage)
{
    surface.SetFontSize(20);
    surface.SetForeColor(MakeColour(0, 255, 0));
    for (const auto& [x, y] : std::vector<std::pair<float, float>> { { 30, 25 }, { -15, -15 }, { 100, 100 }, { -100, 5 } }) {
        surface.SetCurrentX(x);
        surface.SetCurrentY(y);
        surface.Print("A");
    }
    EXPECT_EQ(surface.ComposedImage().At(39, 29), MakeColour(0, 255, 0));
    EXPECT_EQ(surface.ComposedImage().At(0, 0), MakeColour(0, 255, 0));
    EXPECT_EQ(surface.ComposedImage().At(20, 10), MakeColour(0, 0, 0));
}

TEST_F(Raster, ARefusedSizeKeepsTheSizeInForce)
{
    surface.SetFontSize(5);
    surface.SetFontSize(0);
    surface.SetFontSize(-3);
    surface.SetFontSize(100000);
    surface.SetForeColor(MakeColour(0, 255, 0));
    surface.Print("A");
    EXPECT_EQ(surface.ComposedImage().At(5, 5), MakeColour(0, 255, 0));
    EXPECT_EQ(surface.ComposedImage().At(6, 6), MakeColour(0, 0, 0));
    EXPECT_EQ(surface.TextHeight("A"), 8.0f);
    // Setting a size again, or a refused one, asks for no new atlas.
    surface.SetFontSize(5);
    surface.Print("A");
    EXPECT_EQ(glyphs.requests, 1);
}

// A window's surface that draws into buffers of its own, as a compositor's window does.
struct BufferedRaster final : RasterSurface {
    using RasterSurface::RasterSurface;
    using RasterSurface::DrawInto;
    using RasterSurface::DrawNextInto;
    using RasterSurface::Target;
};

struct RasterTargets : testing::Test {
    static constexpr std::uint32_t kUntouched = 0xABCDEF;
    BoxGlyphs glyphs;
    BufferedRaster surface { glyphs, DisplayScale {}, 40, 30, MakeColour(0, 0, 0), 3 };
    std::vector<std::uint32_t> first = std::vector<std::uint32_t>(40 * 30, kUntouched);
    std::vector<std::uint32_t> second = std::vector<std::uint32_t>(40 * 30, kUntouched);

    void PrintAt(float x, std::string_view text = "A")
    {
        surface.SetCurrentX(x);
        surface.Print(text);
        surface.ComposedImage();
    }
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, int x, int y) { return pixels[static_cast<std::size_t>(y * 40 + x)]; }
};

TEST_F(RasterTargets, TheNextFrameCarriesWhatWasDrawnUnlessItStartsWithCls)
{
    const std::uint32_t ink = PackPixel(MakeColour(0, 255, 0));
    surface.SetForeColor(MakeColour(0, 255, 0));
    surface.DrawInto(first.data());
    PrintAt(0);
    ASSERT_EQ(At(first, 1, 1), ink);

    // Nothing moves until the next drawing: the buffer may still be the compositor's meanwhile.
    surface.DrawNextInto(second.data());
    EXPECT_EQ(At(second, 0, 0), kUntouched);
    PrintAt(20);
    EXPECT_EQ(surface.Target(), second.data());
    EXPECT_EQ(At(second, 1, 1), ink);
    EXPECT_EQ(At(second, 21, 1), ink);
    EXPECT_EQ(At(second, 30, 20), 0u);
    EXPECT_EQ(At(first, 21, 1), 0u);

    // A frame that starts with Cls paints every pixel itself: nothing is copied.
    std::fill(first.begin(), first.end(), kUntouched);
    surface.DrawNextInto(first.data());
    surface.Cls();
    PrintAt(10);
    EXPECT_EQ(At(first, 1, 1), 0u);
    EXPECT_EQ(At(first, 11, 1), ink);
    EXPECT_EQ(At(second, 11, 1), 0u);
}

TEST_F(RasterTargets, AFramebufferTakenAfterAFrameShowsThatFrame)
{
    // A window whose framebuffer of the new size comes only after the first frame at a new
    // scale was drawn off screen: that frame is what it shows, not a blank one.
    surface.SetForeColor(MakeColour(0, 255, 0));
    PrintAt(5);
    surface.DrawInto(first.data());
    EXPECT_EQ(At(first, 6, 1), PackPixel(MakeColour(0, 255, 0)));
    EXPECT_EQ(At(first, 30, 20), 0u);
    EXPECT_EQ(surface.Target(), first.data());
}

TEST_F(RasterTargets, ANewScaleLetsGoOfTheWindowsBufferEvenAtTheSameSize)
{
    // A window that asked for its size at a new scale may still report the old one (the window
    // manager has not answered yet) and then free the buffer drawn into: nothing of the next
    // frame may go there.
    auto framebuffer = std::make_unique<std::vector<std::uint32_t>>(40 * 30, kUntouched);
    const std::uint32_t* freed = framebuffer->data();
    surface.SetForeColor(MakeColour(0, 255, 0));
    surface.DrawInto(framebuffer->data());
    PrintAt(0);
    surface.ChangeScale(DisplayScale::FromDotsPerInch(192), 40, 30);
    framebuffer.reset();
    surface.Cls();
    PrintAt(10);
    EXPECT_NE(surface.Target(), freed);
    EXPECT_EQ(surface.ComposedImage().At(21, 3), MakeColour(0, 255, 0));
}

TEST_F(RasterTargets, AFramebufferReplacingOneDrawnIntoReadsNothingOfTheFreedOne)
{
    // The window system frees the framebuffer drawn into when it makes the next, at the same
    // size where a resize was undone before the window saw it: the new one starts blank, and
    // drawing goes on into it (a sanitized build catches a read of the freed one).
    auto framebuffer = std::make_unique<std::vector<std::uint32_t>>(40 * 30, kUntouched);
    surface.SetForeColor(MakeColour(0, 255, 0));
    surface.DrawInto(framebuffer->data());
    PrintAt(0);
    framebuffer.reset();
    surface.DrawInto(second.data());
    EXPECT_EQ(surface.Target(), second.data());
    EXPECT_EQ(At(second, 1, 1), 0u);
    PrintAt(20);
    EXPECT_EQ(At(second, 21, 1), PackPixel(MakeColour(0, 255, 0)));
}

TEST_F(RasterTargets, WithNoBufferFreeTheFrameIsDrawnIntoAnImageOfItsOwn)
{
    surface.SetForeColor(MakeColour(0, 255, 0));
    surface.DrawInto(first.data());
    PrintAt(0);
    surface.DrawNextInto(nullptr);
    PrintAt(20);
    const std::uint32_t* own = surface.Target();
    EXPECT_NE(own, first.data());
    EXPECT_EQ(surface.ComposedImage().At(1, 1), MakeColour(0, 255, 0));
    EXPECT_EQ(surface.ComposedImage().At(21, 1), MakeColour(0, 255, 0));
    EXPECT_EQ(At(first, 21, 1), 0u);
    // Back into a buffer and out again: the same own image serves.
    surface.DrawNextInto(second.data());
    PrintAt(30);
    surface.DrawNextInto(nullptr);
    surface.Cls();
    EXPECT_EQ(surface.Target(), own);
    EXPECT_EQ(At(second, 31, 1), PackPixel(MakeColour(0, 255, 0)));
}

// The inked pixels of an image, as the set of their coordinates.
std::vector<std::pair<int, int>> InkOf(const PixelBuffer& image)
{
    std::vector<std::pair<int, int>> ink;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.At(x, y) != MakeColour(0, 0, 0))
                ink.emplace_back(x, y);
        }
    }
    return ink;
}

TEST_F(Raster, ANewScaleKeepsTheUnitsAndDrawsEveryGlyphAfreshAtIt)
{
    surface.PrepareFontSizes(3, 4);
    surface.SetFontSize(3);
    surface.SetForeColor(MakeColour(0, 255, 0));
    surface.SetCurrentX(10);
    surface.SetCurrentY(5);
    surface.Print("A");
    surface.ComposedImage();
    surface.TakeChanged();

    glyphs.rendered.clear();
    surface.ChangeScale(DisplayScale::FromDotsPerInch(192), 80, 60);
    // Nothing of the old scale is shown again: only the next frame, drawn at the new one.
    EXPECT_FALSE(surface.TakeChanged());
    // The prepared sizes, made again at 192.
    EXPECT_EQ(glyphs.rendered, (std::vector<std::pair<int, int>> { { 3, 192 }, { 4, 192 } }));
    EXPECT_EQ(surface.ImageWidth(), 80);
    EXPECT_EQ(surface.ImageHeight(), 60);
    EXPECT_EQ(surface.ScaleWidth(), 40.0f);
    EXPECT_EQ(surface.ScaleHeight(), 30.0f);
    EXPECT_EQ(surface.UnitScale().DotsPerInch(), 96);
    EXPECT_EQ(surface.Scale().DotsPerInch(), 192);

    surface.Cls();
    surface.Print("A");
    EXPECT_TRUE(surface.TakeChanged());
    // The box of 3 points is 6 pixels at 192, one pixel in from (20, 10), the position's pixel.
    const auto ink = InkOf(surface.ComposedImage());
    ASSERT_EQ(ink.size(), 36u);
    EXPECT_EQ(ink.front(), std::make_pair(21, 11));
    EXPECT_EQ(ink.back(), std::make_pair(26, 16));
    // Measured in units still: the 8-point "X" is 18 pixels wide at 192, 9 units.
    surface.SetFontSize(8);
    EXPECT_EQ(surface.TextWidth("X"), 9.0f);
}

TEST_F(Raster, BackAtTheStartScaleTheFrameIsTheOneNeverRescaled)
{
    const auto drawFrame = [&] {
        surface.Cls();
        for (const int size : { 3, 5, 9 }) {
            surface.SetFontSize(static_cast<float>(size));
            surface.SetCurrentX(static_cast<float>(size * 3));
            surface.SetCurrentY(static_cast<float>(size * 2));
            surface.SetForeColor(MakeColour(0, static_cast<std::uint8_t>(size * 20), 0));
            surface.Print("AB\x01");
        }
        return InkOf(surface.ComposedImage());
    };
    const auto before = drawFrame();
    // Glyphs printed and not yet composed when the scale changes belong to the atlases it drops.
    surface.SetFontSize(4);
    surface.Print("A");
    surface.ChangeScale(DisplayScale::FromDotsPerInch(144), 60, 45);
    const auto atOneAndAHalf = drawFrame();
    surface.ChangeScale(DisplayScale {}, 40, 30);
    EXPECT_EQ(drawFrame(), before);
    // At 150% a unit is a pixel and a half: (9, 6) units are pixel (14, 9), 13.5 rounded away
    // from 0, and the first box's ink starts one pixel in from there.
    const auto inked = [&](int x, int y) { return std::find(atOneAndAHalf.begin(), atOneAndAHalf.end(), std::make_pair(x, y)) != atOneAndAHalf.end(); };
    EXPECT_TRUE(inked(15, 10));
    EXPECT_FALSE(inked(14, 10));
    EXPECT_FALSE(inked(15, 9));
}

TEST_F(Raster, AScaleOfNothingIsStandardAndTheScaleInForceChangesNothing)
{
    surface.PrepareFontSizes(3, 3);
    glyphs.rendered.clear();
    surface.ChangeScale(DisplayScale::FromDotsPerInch(0), 40, 30);
    surface.ChangeScale(DisplayScale::FromDotsPerInch(-96), 40, 30);
    surface.ChangeScale(DisplayScale::Of(120, 120), 40, 30);
    EXPECT_TRUE(glyphs.rendered.empty());
    EXPECT_EQ(surface.ImageWidth(), 40);
    EXPECT_TRUE(surface.TakeChanged());
}

// A surface whose window shows itself at a scale it learns only then (a compositor's, a
// monitor's): the grid is measured at that scale, not at the one the surface was made at.
class ShownAtItsMonitorsScale final : public RasterSurface {
public:
    using RasterSurface::RasterSurface;

private:
    void ShowWindow() override { ChangeScale(DisplayScale::FromDotsPerInch(192), 80, 60); }
};

TEST(RasterShow, AScaleLearntWhileShowingIsTheOneTheUnitsStartAt)
{
    BoxGlyphs glyphs;
    ShownAtItsMonitorsScale surface { glyphs, DisplayScale {}, 40, 30, MakeColour(0, 0, 0), 8 };
    surface.Show();
    EXPECT_EQ(surface.UnitScale(), DisplayScale::FromDotsPerInch(192));
    EXPECT_EQ(surface.ScaleWidth(), 80.0f);
    EXPECT_EQ(surface.ScaleHeight(), 60.0f);
    // The 8-point "X" is a box of 16 pixels at 192, with an advance of 18: 18 units.
    EXPECT_EQ(surface.TextWidth("X"), 18.0f);
    // Once shown, a new scale keeps the units: at 96 the advance of 10 pixels is 20 of them.
    surface.ChangeScale(DisplayScale::FromDotsPerInch(96), 40, 30);
    EXPECT_EQ(surface.ScaleWidth(), 80.0f);
    EXPECT_EQ(surface.TextWidth("X"), 20.0f);
}

TEST(PixelBlend, PartialCoverageMixesExactlyWithWhatLiesBelow)
{
    // Rows of 7 pixels, so that both whole groups of four and single pixels are blended, laid at
    // the image's left edge, inside it, and cut by its right edge.
    for (const Colour below : { MakeColour(0, 0, 0), MakeColour(255, 255, 255), MakeColour(12, 200, 77) }) {
        for (const Colour ink : { MakeColour(100, 255, 100), MakeColour(0, 37, 0), MakeColour(255, 0, 255) }) {
            for (int first = 0; first < 256; first += 7) {
                std::vector<std::uint8_t> row(7);
                for (int index = 0; index < 7; ++index)
                    row[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>((first + index) % 256);
                GlyphAtlas atlas;
                AddTrimmedGlyph(atlas, atlas.Glyphs[0], row, 7, 1);
                for (const int x : { 0, 3, 6 }) {
                    PixelBuffer image(12, 1);
                    image.Fill(below);
                    FrameComposer composer(image);
                    composer.AddGlyph(atlas, atlas.Glyphs[0], x, 0, ink);
                    composer.Compose();
                    for (int index = 0; index < 7 && x + index < 12; ++index) {
                        const int coverage = row[static_cast<std::size_t>(index)];
                        const auto expected = [&](int source, int under) { return (source * coverage + under * (255 - coverage) + 127) / 255; };
                        const Colour actual = image.At(x + index, 0);
                        ASSERT_EQ(actual.Red, expected(ink.Red, below.Red)) << coverage;
                        ASSERT_EQ(actual.Green, expected(ink.Green, below.Green)) << coverage;
                        ASSERT_EQ(actual.Blue, expected(ink.Blue, below.Blue)) << coverage;
                    }
                    if (x > 0) {
                        ASSERT_EQ(image.At(x - 1, 0), below);
                    }
                }
            }
        }
    }
}

}
}
