// The window font of the desktop windows and the tools: DejaVu Sans through fontconfig, rendered
// by SDL_ttf.
#pragma once

#include "platform/fonts/font_file.h"
#include "platform/fonts/ttf_glyph_source.h"
#include "platform/fonts/ttf_library.h"

namespace tavrel::fonts {

// The font engine, started for as long as the font lives, and the font's glyphs. Throws
// PlatformError when the engine cannot start or the font is missing or broken.
class WindowFont {
public:
    WindowFont()
        : m_glyphs(FindFontFile(kWindowFontFamily, kWindowFontFileName))
    {
    }

    GlyphSource& Glyphs() { return m_glyphs; }

private:
    TtfLibrary m_library;
    TtfGlyphSource m_glyphs;
};

}
