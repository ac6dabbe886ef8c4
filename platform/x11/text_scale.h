// The desktop's text scale on X11, as the desktops publish it and change it while programs run:
// the Xft.dpi resource on the root window's RESOURCE_MANAGER property (what xrdb -merge and the
// settings daemons write), and Xft/DPI among the XSETTINGS of the screen's settings manager (the
// convention GTK follows). Where both are set, XSETTINGS wins, as it does for GTK.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Xlib's types, named without Xlib's header.
struct _XDisplay;
union _XEvent;

namespace tavrel::x11 {

// Xft.dpi from the text of a resource database, where it is a scale a desktop may set (50% to
// 500%), rounded to whole dots per inch.
std::optional<int> XftDpiOfResources(const char* resources);

// Xft/DPI from the bytes of an _XSETTINGS_SETTINGS property (in 1024ths of a dot per inch), where
// it is a scale a desktop may set; none where the bytes are not well formed.
std::optional<int> XftDpiOfSettings(std::span<const std::uint8_t> settings);

// XSETTINGS' value where it has one, else the resource's, else 96.
int DesktopDotsPerInch(std::optional<int> fromSettings, std::optional<int> fromResources);

// Reads the scale on a connection and follows its changes: the root window's properties, the
// settings manager's, and a manager that comes, goes or is replaced.
class TextScaleWatch {
public:
    // Asks the server for the events that tell of a change, adding to those the connection
    // already takes on the root window.
    TextScaleWatch(_XDisplay& display, int screen);

    int DotsPerInch() const { return m_dotsPerInch; }

    // Reads the scale again where the event may have changed it; returns it when it did.
    std::optional<int> Follow(const _XEvent& event);

private:
    void FindSettingsManager();
    int ReadDotsPerInch() const;

    _XDisplay& m_display;
    unsigned long m_root;
    unsigned long m_resourceManager;
    unsigned long m_settingsSelection;
    unsigned long m_settingsProperty;
    unsigned long m_manager;
    // The settings manager's window; 0 while none runs.
    unsigned long m_settingsWindow = 0;
    int m_dotsPerInch;
};

}
