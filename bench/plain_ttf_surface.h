// A deliberately plain surface for comparison: every Print asks the font engine to render the
// text afresh at the current size and blits it, as the simplest drawing code would.
#pragma once

#include "platform/characters.h"
#include "platform/fonts/ttf_library.h"
#include "platform/surface.h"

#include <cmath>
#include <string>

namespace tavrel::bench {

// Draws every Print through the font engine afresh, with no glyph cache: each character is
// rendered into a new image and copied onto an XRGB8888 target of the given size.
class PlainTtfSurface final : public Surface {
public:
    // The font opens at 8 points and 96 dots per inch on both axes; SetFontSize resizes it later
    // at the same resolution.
    PlainTtfSurface(const std::string& fontFile, int width, int height)
        : m_font(TTF_OpenFontDPI(fontFile.c_str(), 8, 96, 96))
        , m_target(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888))
    {
    }

    void Show() override { }
    float ScaleWidth() const override { return static_cast<float>(m_target->w); }
    float ScaleHeight() const override { return static_cast<float>(m_target->h); }
    float TextWidth(std::string_view) override { return 0; }
    float TextHeight(std::string_view) override { return 0; }
    // Zero is black in XRGB8888, so the whole target is cleared to black.
    void Cls() override { SDL_FillRect(m_target.get(), nullptr, 0); }
    float CurrentX() const override { return m_x; }
    float CurrentY() const override { return m_y; }
    void SetCurrentX(float x) override { m_x = x; }
    void SetCurrentY(float y) override { m_y = y; }
    void SetForeColor(Colour colour) override { m_colour = colour; }
    void SetFontSize(float points) override
    {
        // A size IsAcceptedFontSize rejects leaves the font at its last size; an accepted one is
        // rounded to whole points, 10.5 becoming 11.
        if (IsAcceptedFontSize(points))
            TTF_SetFontSizeDPI(m_font.get(), static_cast<int>(std::lround(points)), 96, 96);
    }
    void Print(std::string_view text) override
    {
        // The pen starts at the current position, truncated to whole pixels; Print never moves
        // CurrentX or CurrentY, so the next Print starts at the same place unless the caller moves
        // it.
        SDL_Rect place { static_cast<int>(m_x), static_cast<int>(m_y), 0, 0 };
        for (const char character : text) {
            // Each byte goes through CodePointOf, so the text is taken one byte per character.
            const char32_t point = CodePointOf(static_cast<std::uint8_t>(character));
            sdl::SurfaceHandle rendered(TTF_RenderGlyph32_Blended(m_font.get(), point, SDL_Color { m_colour.Red, m_colour.Green, m_colour.Blue, 255 }));
            // A character the engine cannot render is skipped, and the pen stays where it is.
            if (!rendered)
                continue;
            SDL_BlitSurface(rendered.get(), nullptr, m_target.get(), &place);
            // The pen advances by the rendered image's width, not by the font's advance for the
            // glyph.
            place.x += rendered->w;
        }
    }

private:
    fonts::FontHandle m_font;
    sdl::SurfaceHandle m_target;
    Colour m_colour;
    float m_x = 0;
    float m_y = 0;
};

}
