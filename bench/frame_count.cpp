// A fixed number of frames of a full field off screen, at the window's size and glyphs for a
// desktop scale: the same work on every run, for counting instructions and cache misses under
// cachegrind (count_ratio.sh), where timings would move with the host's load. PATH blends on the
// path named instead of the widest, to count one path against another (bench/README.md).
// Usage: tavrel_frame_count DPI FRAMES [scalar|sse2|avx2|simd128|neon]
#include "bench/bench_field.h"
#include "platform/display_scale.h"
#include "platform/fonts/font_file.h"
#include "platform/fonts/ttf_glyph_source.h"
#include "platform/raster/blend.h"
#include "platform/raster/raster_surface.h"
#include "render/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

int main(int argc, char** argv)
{
    using namespace tavrel;
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: tavrel_frame_count DPI FRAMES [scalar|sse2|avx2|simd128|neon]\n");
        return 2;
    }
    if (argc == 4) {
        const std::pair<const char*, BlendPath> names[] { { "scalar", BlendPath::Scalar }, { "sse2", BlendPath::Sse2 },
            { "avx2", BlendPath::Avx2 }, { "simd128", BlendPath::Simd128 }, { "neon", BlendPath::Neon } };
        const auto* named = std::find_if(std::begin(names), std::end(names), [&](const auto& name) { return std::strcmp(name.first, argv[3]) == 0; });
        if (named == std::end(names) || !ChooseBlendPath(named->second)) {
            std::fprintf(stderr, "tavrel_frame_count: this build or processor has no blend path \"%s\"\n", argv[3]);
            return 2;
        }
    }
    const int dotsPerInch = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    fonts::TtfLibrary library;
    fonts::TtfGlyphSource glyphs(fonts::FindFontFile(fonts::kWindowFontFamily, fonts::kWindowFontFileName));
    const DisplayScale scale = DisplayScale::FromDotsPerInch(dotsPerInch);
    const int width = scale.TwipsToPixels(8175);
    const int height = scale.TwipsToPixels(5040);
    RasterSurface surface(glyphs, scale, static_cast<float>(width), static_cast<float>(height), MakeColour(0, 0, 0), kWindowFontSize);
    surface.PrepareFontSizes(kLowestKeptGlyphSize, kRestartGlyphSize);
    RandomGenerator random(ClockSeeding::Ignored);
    const RainField field = bench::FullField(width, height, random, static_cast<std::int16_t>(surface.TextWidth("X")), static_cast<std::int16_t>(surface.TextHeight("X")));
    std::uint32_t checksum = 0;
    for (int frame = 0; frame < frames; ++frame) {
        DrawFrame(field, surface, random);
        checksum += surface.ComposedImage().Data()[frame % (width * height)];
    }
    std::printf("%d frames at %d dpi (%dx%d), checksum %u\n", frames, dotsPerInch, width, height, checksum);
}
