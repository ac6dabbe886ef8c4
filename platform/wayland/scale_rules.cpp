// The scale rules, free of any Wayland type so that they are tested on every build.
#include "platform/wayland/scale_rules.h"

#include "platform/display_scale.h"

#include <algorithm>

namespace tavrel::wayland {

DisplayScale ChosenScale(const ScaleHints& hints)
{
    int scale120 = kWholeScale;
    if (hints.Preferred120 && *hints.Preferred120 > 0)
        scale120 = *hints.Preferred120;
    else if (hints.PreferredBufferScale && *hints.PreferredBufferScale > 0)
        scale120 = *hints.PreferredBufferScale * kWholeScale;
    else if (hints.EnteredOutputScale && *hints.EnteredOutputScale > 0)
        scale120 = *hints.EnteredOutputScale * kWholeScale;
    else if (!hints.OutputScales.empty())
        scale120 = std::max(1, *std::max_element(hints.OutputScales.begin(), hints.OutputScales.end())) * kWholeScale;
    return DisplayScale::Of(scale120, kWholeScale);
}

BufferLayout LayoutFor(int logicalWidth, int logicalHeight, DisplayScale scale, bool viewportAvailable)
{
    // Without a viewport only whole scales can be announced (below 100% too): the next one up.
    if (!scale.IsWhole() && !viewportAvailable)
        scale = scale.WholeAbove();
    if (scale.IsWhole()) {
        const int whole = scale.Whole();
        return BufferLayout { logicalWidth * whole, logicalHeight * whole, whole, false, scale };
    }
    // Halves rounded up, as the fractional scale protocol asks.
    return BufferLayout { scale.Scaled(logicalWidth), scale.Scaled(logicalHeight), 1, true, scale };
}

}
