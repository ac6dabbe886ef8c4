// How a window of a fixed logical size is drawn at the scale a Wayland compositor asks for: the
// buffer's pixels, how the compositor is told their scale, and the dots per inch glyphs are made at.
#pragma once

#include "platform/display_scale.h"

#include <optional>
#include <span>

namespace tavrel::wayland {

// Scales are counted in 120ths, as the fractional scale protocol sends them: 120 is 100%, 180 is
// 150%.
inline constexpr int kWholeScale = 120;

// What the compositor has said about the window's scale by the time it is shown.
struct ScaleHints {
    // The fractional scale it prefers for the window, where it offers the protocol for that.
    std::optional<int> Preferred120;
    // The integer buffer scale it prefers for the surface, where its wl_surface is of version 6.
    std::optional<int> PreferredBufferScale;
    // The integer scale of the output the window entered, where it has entered one.
    std::optional<int> EnteredOutputScale;
    // The integer scales of every output it announced.
    std::span<const int> OutputScales;
};

// The scale to draw at: the compositor's preferred fractional scale, else its preferred integer
// buffer scale, else the scale of the output the window is on, else the largest output's (a
// shrunk image stays sharp, an enlarged one would not), else 100%.
DisplayScale ChosenScale(const ScaleHints& hints);

struct BufferLayout {
    int PixelWidth = 0;
    int PixelHeight = 0;
    // What wl_surface.set_buffer_scale is given: the integer scale, or 1 where a viewport maps
    // the pixels onto the logical size.
    int BufferScale = 1;
    bool UsesViewport = false;
    // The scale the window is drawn at: the one asked for, or the whole one above it.
    DisplayScale Scale;

    bool operator==(const BufferLayout&) const = default;
};

// The buffer for a logical size at a scale. An integer scale gives that many pixels per logical
// one, announced as the buffer scale. A fractional one, where a viewport can show it, gives the
// logical size times the scale with halves rounded up (818 x 504 for 545 x 336 at 150%); without
// a viewport it is drawn at the next integer scale up and the compositor shrinks it.
BufferLayout LayoutFor(int logicalWidth, int logicalHeight, DisplayScale scale, bool viewportAvailable);

}
