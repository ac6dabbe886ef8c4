// Glyphs and measurements from a TrueType font through SDL_ttf, at the display's dots per inch.
#pragma once

#include "platform/fonts/ttf_library.h"
#include "platform/raster/glyph_atlas.h"
#include "platform/runtime.h"

#include <string>
#include <vector>

namespace tavrel::fonts {

inline constexpr const char* kWindowFontFamily = "DejaVu Sans";
// The regular face's file, as the family's package installs it.
inline constexpr const char* kWindowFontFileName = "DejaVuSans.ttf";

// Keeps the font engine started for as long as it lives.
class TtfGlyphSource final : public GlyphSource {
public:
    // Reads the file once, and opens it at the window font's size, so that a missing or broken
    // file is reported at start-up and not at the first frame.
    explicit TtfGlyphSource(std::string fontFile);
    // The window font's, found through fontconfig.
    TtfGlyphSource();

    GlyphAtlas Render(int points, DisplayScale scale) override;

private:
    FontHandle OpenAt(int points, DisplayScale scale) const;

    TtfLibrary m_library;
    std::string m_fontFile;
    // Every size is made from this one copy of the file: no descriptor is held open per size.
    std::vector<unsigned char> m_fontData;
};

}
