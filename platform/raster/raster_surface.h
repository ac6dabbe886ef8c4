// A surface that draws into an off-screen image with glyphs from a glyph source. The window shows
// its image when a handler has returned; tools save it to a file.
#pragma once

#include "platform/display_scale.h"
#include "platform/raster/frame_composer.h"
#include "platform/raster/glyph_atlas.h"
#include "platform/raster/pixel_buffer.h"
#include "platform/surface.h"

#include <map>
#include <optional>
#include <utility>

namespace tavrel {

class RasterSurface : public Surface {
public:
    // windowFontSize is the size, in points, of the window's font before any size is set. The
    // image covers the client size rounded up to whole pixels; the surface reports the size given,
    // in units that are pixels at the scale given.
    RasterSurface(GlyphSource& glyphs, DisplayScale scale, float clientWidth, float clientHeight, Colour backColor, float windowFontSize);

    // Composes everything drawn so far into the image, and returns it.
    const PixelBuffer& ComposedImage();

    // Whether the image changed since the last call; the window shows it only then.
    bool TakeChanged();

    // Makes the glyphs of every whole size from smallest to largest points, so that the frames
    // that print in them never wait for them; made again whenever the scale changes.
    void PrepareFontSizes(int smallest, int largest);

    // The one way a new display scale reaches the window, whatever told it. The image becomes
    // pixelWidth x pixelHeight, and every glyph is made again from the font at the new scale,
    // never enlarged from the old ones. The grid was measured in the surface's units, and they
    // stay: a unit now covers Scale() / UnitScale() pixels, in positions as in the image. The
    // image is blank until the next frame is drawn, and only that frame is shown. A scale learnt
    // while the window is being shown is the one it starts at: the units become its pixels.
    void ChangeScale(DisplayScale scale, int pixelWidth, int pixelHeight);

    // The scale the glyphs and the image are made at: the display's, the one place it is kept.
    DisplayScale Scale() const { return m_scale; }
    // The scale the surface's units are pixels at, where the grid was measured.
    DisplayScale UnitScale() const { return m_unitScale; }

    // Whether the window can be seen now; frames drawn while it cannot are passed over.
    void SetSeen(bool seen) { m_seen = seen; }
    bool Seen() const override { return m_seen; }

    Colour BackColor() const { return m_backColor; }
    int ImageWidth() const { return m_image.Width(); }
    int ImageHeight() const { return m_image.Height(); }

    // Shows the window (ShowWindow); a scale the window learns meanwhile is the one it starts at.
    void Show() final;
    float ScaleWidth() const override { return m_clientWidth; }
    float ScaleHeight() const override { return m_clientHeight; }
    float TextWidth(std::string_view text) override;
    float TextHeight(std::string_view text) override;
    void Cls() override;
    float CurrentX() const override { return m_x; }
    float CurrentY() const override { return m_y; }
    void SetCurrentX(float x) override { m_x = x; }
    void SetCurrentY(float y) override { m_y = y; }
    void SetForeColor(Colour colour) override { m_foreColor = colour; }
    void SetFontSize(float points) override;
    void Print(std::string_view text) override;

protected:
    // What showing the window takes on the backend's side; nothing off screen.
    virtual void ShowWindow() { }

    // For a window whose shown client area differs from the one it asked for: a new image of that
    // size, in the background colour.
    void SetClientSize(int width, int height);

    // Draws from now on straight into a window's framebuffer of the client size, which then needs
    // no copy to be shown; it takes what was drawn so far (a frame drawn at a new scale before
    // the window had a framebuffer of its size), the background colour where nothing was. A
    // framebuffer that replaces one drawn into starts in the background colour: the window
    // system freed the one it replaces.
    void DrawInto(std::uint32_t* framebuffer);

    // Draws the next frame into other pixels of the image's size: a window buffer the display has
    // handed back, or, with none, an image of the surface's own. What was drawn last is carried
    // over, unless the next drawing is a Cls, which paints every pixel anyway.
    void DrawNextInto(std::uint32_t* pixels);

    // The pixels drawing goes into now.
    const std::uint32_t* Target() const { return m_image.Data(); }

private:
    const GlyphAtlas& CurrentAtlas();
    // Makes the atlases of the sizes given that are not made yet, at the surface's scale.
    void MakeAtlases(int smallest, int largest);
    // A new blank image, drawn into from the next drawing on.
    void ReplaceImage(int width, int height);
    // Moves to the pixels DrawNextInto gave, if any, copying the image into them when asked.
    void TakeNextTarget(bool carryImage);

    GlyphSource& m_glyphs;
    DisplayScale m_scale;
    DisplayScale m_unitScale;
    // The glyphs of every size printed in so far, at m_scale.
    std::map<int, GlyphAtlas> m_atlases;
    float m_clientWidth;
    float m_clientHeight;
    PixelBuffer m_image;
    std::optional<FrameComposer> m_composer;
    // Where the next drawing goes (none: the own image), until it starts there.
    std::optional<std::uint32_t*> m_nextTarget;
    // The surface's own image while drawing goes into borrowed pixels.
    std::optional<PixelBuffer> m_ownImage;
    Colour m_backColor;
    Colour m_foreColor;
    // Pixels per unit: 1 until the scale changes.
    float m_pixelsPerUnit = 1;
    std::optional<std::pair<int, int>> m_preparedSizes;
    int m_points;
    // The last size accepted, as given (none at first).
    float m_acceptedFontSize = 0;
    // The atlas of m_points, looked up once per size change rather than once per Print.
    const GlyphAtlas* m_atlas = nullptr;
    float m_x = 0;
    float m_y = 0;
    bool m_changed = true;
    bool m_seen = true;
    bool m_showing = false;
};

}
