// The client area of a window's normal placement.
#include "platform/shown_client_size.h"

#include <algorithm>

namespace tavrel {

// Minimised, the normal rectangle less the frame's extent is used: a 560 x 400 window around a
// frame of width 16 and height 39 gives 544 x 361, clamped at 0.
PixelSize ShownClientSize(bool minimised, const PixelRect& shownClient, const PixelRect& normalWindow, const PixelRect& frameAroundClient)
{
    if (!minimised)
        return PixelSize { shownClient.Width(), shownClient.Height() };
    return PixelSize { std::max(0, normalWindow.Width() - frameAroundClient.Width()), std::max(0, normalWindow.Height() - frameAroundClient.Height()) };
}

}
