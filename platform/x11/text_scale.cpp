// Reading the desktop's text scale from the X server's properties, and noticing when they change.
#include "platform/x11/text_scale.h"

#include "platform/display_scale.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace tavrel::x11 {

namespace {

struct DatabaseDestroyer {
    void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};

// The scale of a value in dots per inch, rounded to whole ones; none for one that is no number
// above 0, which the desktops write to mean their default.
std::optional<DisplayScale> ScaleOfDotsPerInch(double dotsPerInch)
{
    if (!(dotsPerInch > 0))
        return std::nullopt;
    // Kept within what a whole number holds, far beyond any scale either way.
    return DisplayScale::FromDotsPerInch(static_cast<int>(std::lround(std::clamp(dotsPerInch, 1.0, 1e6))));
}

// The XSETTINGS wire format: numbers in the byte order its first byte names, every field padded
// to 4 bytes.
class SettingsReader {
public:
    explicit SettingsReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
        , m_mostSignificantFirst(!bytes.empty() && bytes[0] == MSBFirst)
    {
    }

    bool Skip(std::size_t count)
    {
        if (count > m_bytes.size() - m_at)
            return false;
        m_at += count;
        return true;
    }
    bool SkipPadded(std::size_t count) { return Skip((count + 3) / 4 * 4); }

    std::optional<std::uint32_t> Number(std::size_t width)
    {
        if (width > m_bytes.size() - m_at)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t index = 0; index < width; ++index) {
            const std::size_t byte = m_mostSignificantFirst ? index : width - 1 - index;
            value = value << 8 | m_bytes[m_at + byte];
        }
        m_at += width;
        return value;
    }

    std::optional<std::string_view> Text(std::size_t length)
    {
        if (length > m_bytes.size() - m_at)
            return std::nullopt;
        const std::string_view text(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        if (!SkipPadded(length))
            return std::nullopt;
        return text;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_mostSignificantFirst;
    std::size_t m_at = 0;
};

enum SettingType : std::uint32_t { kInteger = 0, kString = 1, kColour = 2 };

// A property's bytes, or none where it is unset.
std::optional<std::vector<std::uint8_t>> PropertyBytes(Display& display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Four megabytes of settings or resources are far more than any desktop writes.
    constexpr long kLongestRead = 1L << 20;
    if (XGetWindowProperty(&display, window, property, 0, kLongestRead, False, AnyPropertyType, &type, &format, &count, &after, &data) != Success)
        return std::nullopt;
    const std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
    if (type == None || format != 8 || !data)
        return std::nullopt;
    return std::vector<std::uint8_t>(data, data + count);
}

}

std::optional<DisplayScale> XftDpiOfResources(const char* resources)
{
    if (!resources)
        return std::nullopt;
    XrmInitialize();
    const std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DatabaseDestroyer> database(XrmGetStringDatabase(resources));
    char* type = nullptr;
    XrmValue value {};
    if (!database || !XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr)
        return std::nullopt;
    char* end = nullptr;
    const double dotsPerInch = std::strtod(value.addr, &end);
    if (end == value.addr)
        return std::nullopt;
    return ScaleOfDotsPerInch(dotsPerInch);
}

std::optional<DisplayScale> XftDpiOfSettings(std::span<const std::uint8_t> settings)
{
    SettingsReader reader(settings);
    if (!reader.Skip(4) || !reader.Number(4))
        return std::nullopt;
    const auto count = reader.Number(4);
    if (!count)
        return std::nullopt;
    for (std::uint32_t setting = 0; setting < *count; ++setting) {
        const auto type = reader.Number(1);
        const auto nameLength = reader.Skip(1) ? reader.Number(2) : std::nullopt;
        const auto name = nameLength ? reader.Text(*nameLength) : std::nullopt;
        if (!type || !name || !reader.Number(4))
            return std::nullopt;
        if (*type == kInteger) {
            const auto value = reader.Number(4);
            if (!value)
                return std::nullopt;
            // -1 asks for the default.
            if (*name == "Xft/DPI")
                return ScaleOfDotsPerInch(static_cast<std::int32_t>(*value) / 1024.0);
        } else if (*type == kString) {
            const auto length = reader.Number(4);
            if (!length || !reader.SkipPadded(*length))
                return std::nullopt;
        } else if (*type != kColour || !reader.Skip(8)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

DisplayScale DesktopScale(std::optional<DisplayScale> fromSettings, std::optional<DisplayScale> fromResources)
{
    return fromSettings.value_or(fromResources.value_or(DisplayScale {}));
}

TextScaleWatch::TextScaleWatch(Display& display, int screen)
    : m_display(display)
    // Xlib reads the resources from the first screen's root, whatever the screen.
    , m_root(RootWindow(&display, 0))
    , m_resourceManager(XA_RESOURCE_MANAGER)
    , m_settingsSelection(XInternAtom(&display, ("_XSETTINGS_S" + std::to_string(screen)).c_str(), False))
    , m_settingsProperty(XInternAtom(&display, "_XSETTINGS_SETTINGS", False))
    , m_manager(XInternAtom(&display, "MANAGER", False))
{
    // A new settings manager announces itself to its screen's root.
    for (const Window root : { m_root, RootWindow(&display, screen) }) {
        XWindowAttributes attributes {};
        const long taken = XGetWindowAttributes(&display, root, &attributes) ? attributes.your_event_mask : 0;
        XSelectInput(&display, root, taken | PropertyChangeMask | StructureNotifyMask);
    }
    FindSettingsManager();
}

void TextScaleWatch::FindSettingsManager()
{
    m_settingsWindow = XGetSelectionOwner(&m_display, m_settingsSelection);
    // A manager that ends between the two requests is refused here and found gone by its
    // DestroyNotify never coming: the next MANAGER announcement finds its successor.
    if (m_settingsWindow != None)
        XSelectInput(&m_display, m_settingsWindow, PropertyChangeMask | StructureNotifyMask);
}

DisplayScale TextScaleWatch::Read() const
{
    std::optional<DisplayScale> fromSettings;
    if (m_settingsWindow != None) {
        if (const auto bytes = PropertyBytes(m_display, m_settingsWindow, m_settingsProperty))
            fromSettings = XftDpiOfSettings(*bytes);
    }
    std::optional<DisplayScale> fromResources;
    if (auto bytes = PropertyBytes(m_display, m_root, m_resourceManager)) {
        bytes->push_back(0);
        fromResources = XftDpiOfResources(reinterpret_cast<const char*>(bytes->data()));
    }
    return DesktopScale(fromSettings, fromResources);
}

std::optional<DisplayScale> TextScaleWatch::Follow(const XEvent& event)
{
    bool mayHaveChanged = false;
    if (event.type == PropertyNotify) {
        mayHaveChanged = (event.xproperty.window == m_root && event.xproperty.atom == m_resourceManager)
            || (m_settingsWindow != None && event.xproperty.window == m_settingsWindow && event.xproperty.atom == m_settingsProperty);
    } else if (event.type == DestroyNotify && m_settingsWindow != None && event.xdestroywindow.window == m_settingsWindow) {
        FindSettingsManager();
        mayHaveChanged = true;
    } else if (event.type == ClientMessage && event.xclient.message_type == m_manager
        && static_cast<unsigned long>(event.xclient.data.l[1]) == m_settingsSelection) {
        FindSettingsManager();
        mayHaveChanged = true;
    }
    if (!mayHaveChanged)
        return std::nullopt;
    return Read();
}

}
