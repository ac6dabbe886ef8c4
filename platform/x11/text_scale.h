// The desktop's text scale on X11, as the desktops publish it and change it while programs run:
// the Xft.dpi resource on the root window's RESOURCE_MANAGER property (what xrdb -merge and the
// settings daemons write), and Xft/DPI among the XSETTINGS of the screen's settings manager (the
// convention GTK follows). Where both are set, XSETTINGS wins, as it does for GTK.
#pragma once

#include "platform/display_scale.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Xlib's types, named without Xlib's header.
struct _XDisplay;
union _XEvent;

namespace tavrel::x11 {

// Xft.dpi from the text of a resource database, rounded to whole dots per inch; none where it is
// unset or no number above 0.
std::optional<DisplayScale> XftDpiOfResources(const char* resources);

// Xft/DPI from the bytes of an _XSETTINGS_SETTINGS property (in 1024ths of a dot per inch),
// rounded to whole dots per inch; none where it is unset, asks for the default (-1 or 0) or the
// bytes are not well formed.
std::optional<DisplayScale> XftDpiOfSettings(std::span<const std::uint8_t> settings);

// XSETTINGS' value where it has one, else the resource's, else 100%.
DisplayScale DesktopScale(std::optional<DisplayScale> fromSettings, std::optional<DisplayScale> fromResources);

// Reads the scale on a connection and follows its changes: the root window's properties, the
// settings manager's, and a manager that comes, goes or is replaced. It keeps no scale of its
// own: the window compares what it reads with the scale it is drawn at.
class TextScaleWatch {
public:
    // Asks the server for the events that tell of a change, adding to those the connection
    // already takes on the root window.
    TextScaleWatch(_XDisplay& display, int screen);

    // The scale the server holds now.
    DisplayScale Read() const;

    // The scale read again where the event may have changed it.
    std::optional<DisplayScale> Follow(const _XEvent& event);

private:
    void FindSettingsManager();

    _XDisplay& m_display;
    unsigned long m_root;
    unsigned long m_resourceManager;
    unsigned long m_settingsSelection;
    unsigned long m_settingsProperty;
    unsigned long m_manager;
    // The settings manager's window; 0 while none runs.
    unsigned long m_settingsWindow = 0;
};

}
