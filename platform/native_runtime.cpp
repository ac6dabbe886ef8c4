// The one place that decides which window system the program's window opens on.
#include "platform/native_runtime.h"

#if defined(_WIN32)
#include "platform/win32/win32_runtime.h"
#else
#include "platform/display_choice.h"
#include "platform/wayland/wayland_runtime.h"
#include "platform/x11/x11_runtime.h"
#endif

namespace tavrel {

std::unique_ptr<DesktopRuntime> StartNativeRuntime(const FormDesign& design)
{
#if defined(_WIN32)
    return DesktopRuntime::Start<win32::Win32Runtime>(design);
#else
    const DisplayEnvironment environment = CurrentDisplayEnvironment();
    // A compositor that cannot be reached hands over to the next system; one that answers and
    // then fails reports its failure itself.
    std::string unreachable;
    for (const DisplaySystem system : DisplaysToTry(environment)) {
        if (system == DisplaySystem::X11)
            return DesktopRuntime::Start<x11::X11Runtime>(design);
        if (auto connection = wayland::Connection::Open(unreachable))
            return DesktopRuntime::Start<wayland::WaylandRuntime>(design, std::move(connection));
    }
    std::string why = "neither WAYLAND_DISPLAY nor DISPLAY is set";
    if (!unreachable.empty())
        why = unreachable + (environment.X11Named ? "" : ", and DISPLAY is not set");
    TellOnStderr("Couldn't open the display: " + why);
    return nullptr;
#endif
}

}
