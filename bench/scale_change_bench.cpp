// A new display scale while the window runs: the glyphs of every size the rain prints in made
// again from the font at the new resolution, then the first frame drawn at it; and a frame at a
// steady scale on a surface whose scale changed since start-up, against one started there.
#include "bench/bench_field.h"
#include "platform/display_scale.h"
#include "platform/fonts/font_file.h"
#include "platform/fonts/ttf_glyph_source.h"
#include "platform/raster/raster_surface.h"
#include "render/frame.h"

#include <benchmark/benchmark.h>

#include <string>

namespace tavrel::bench {
namespace {

const std::string& FontFile()
{
    static const fonts::TtfLibrary library;
    static const std::string file = fonts::FindFontFile(fonts::kWindowFontFamily, fonts::kWindowFontFileName);
    return file;
}

DisplayScale At(int dotsPerInch) { return DisplayScale::FromDotsPerInch(dotsPerInch); }
int WidthAt(int dotsPerInch) { return At(dotsPerInch).TwipsToPixels(8175); }
int HeightAt(int dotsPerInch) { return At(dotsPerInch).TwipsToPixels(5040); }

// A window's surface as start-up leaves it at a scale: every print size's glyphs made, and a
// full field measured in its units.
struct StartedWindow {
    explicit StartedWindow(int dotsPerInch)
        : glyphs(FontFile())
        , surface(glyphs, At(dotsPerInch), static_cast<float>(WidthAt(dotsPerInch)), static_cast<float>(HeightAt(dotsPerInch)), MakeColour(0, 0, 0), kWindowFontSize)
    {
        surface.PrepareFontSizes(kLowestKeptGlyphSize, kRestartGlyphSize);
        field = FullField(WidthAt(dotsPerInch), HeightAt(dotsPerInch), random, static_cast<std::int16_t>(surface.TextWidth("X")), static_cast<std::int16_t>(surface.TextHeight("X")));
    }

    void DrawAndCompose()
    {
        DrawFrame(field, surface, random);
        benchmark::DoNotOptimize(surface.ComposedImage().Data());
    }

    fonts::TtfGlyphSource glyphs;
    RasterSurface surface;
    RandomGenerator random;
    RainField field;
};

// From a change to the first frame drawn at the new scale, there and back in turn: FROM to TO,
// then TO to FROM, each timed.
void BM_ScaleChangeToFirstFrame(benchmark::State& state)
{
    const int from = static_cast<int>(state.range(0));
    const int to = static_cast<int>(state.range(1));
    StartedWindow window(from);
    window.DrawAndCompose();
    bool atFrom = true;
    for (auto _ : state) {
        const int next = atFrom ? to : from;
        window.surface.ChangeScale(At(next), WidthAt(next), HeightAt(next));
        window.DrawAndCompose();
        atFrom = !atFrom;
    }
}
BENCHMARK(BM_ScaleChangeToFirstFrame)->Args({ 96, 192 })->Args({ 96, 144 })->Args({ 120, 168 })->Unit(benchmark::kMillisecond);

// A frame at DPI on a surface started at START and changed to DPI: against BM_FrameAtScale/DPI,
// the steady frame's cost after a change.
void BM_FrameAfterScaleChange(benchmark::State& state)
{
    const int start = static_cast<int>(state.range(0));
    const int dotsPerInch = static_cast<int>(state.range(1));
    StartedWindow window(start);
    window.surface.ChangeScale(At(dotsPerInch), WidthAt(dotsPerInch), HeightAt(dotsPerInch));
    window.DrawAndCompose();
    for (auto _ : state)
        window.DrawAndCompose();
}
BENCHMARK(BM_FrameAfterScaleChange)->Args({ 96, 96 })->Args({ 192, 192 })->Args({ 96, 192 })->Args({ 192, 96 })->Unit(benchmark::kMillisecond);

}
}
