// Glyphs from the browser's own font engine: the page draws a size's 256 glyphs once on an
// off-screen canvas and hands their coverage over.
#pragma once

#include "platform/raster/glyph_atlas.h"

#include <vector>

namespace tavrel::web {

class CanvasGlyphSource final : public GlyphSource {
public:
    GlyphAtlas Render(int points, DisplayScale scale) override;
    // All on one sheet: the page reads a canvas once for them all.
    std::vector<GlyphAtlas> RenderSizes(std::span<const int> sizes, DisplayScale scale) override;
};

}
