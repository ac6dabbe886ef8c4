// The runtime of the desktop the program runs on.
#pragma once

#include "platform/desktop_runtime.h"

#include <memory>

namespace tavrel {

// The runtime of the platform's window system, with its window made and hidden until Show: on
// Windows its own; on Linux Wayland's or X11's, chosen from the displays the environment names
// (DisplaysToTry). A failure is reported to the user, and nothing is returned.
std::unique_ptr<DesktopRuntime> StartNativeRuntime(const FormDesign& design);

}
