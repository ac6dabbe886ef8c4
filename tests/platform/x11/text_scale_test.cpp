/*
 * Checks how a desktop's text scale is read on X11. XftDpiOfSettings parses an _XSETTINGS_SETTINGS
 * property, XftDpiOfResources reads Xft.dpi from resource text, and DesktopScale picks between the
 * two. Both readers give nothing for absent, zero or unreadable values and hold the rest between
 * 48 and 480 dots per inch. SettingsBytes builds property bytes that are whole, in either byte
 * order, cut or corrupted.
 */
#include "platform/x11/text_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel::x11 {
namespace {

DisplayScale Dpi(int dotsPerInch) { return DisplayScale::FromDotsPerInch(dotsPerInch); }

// An _XSETTINGS_SETTINGS property as a settings manager writes it, in either byte order.
class SettingsBytes {
public:
    explicit SettingsBytes(bool mostSignificantFirst)
        : m_msb(mostSignificantFirst)
    {
        // Byte 0 gives the byte order, 1 for most significant first; three padding bytes follow,
        // so the serial sits at offset 4 and the count at offset 8.
        m_bytes = { static_cast<std::uint8_t>(m_msb ? 1 : 0), 0, 0, 0 };
        Number(7, 4); // serial
        Number(0, 4); // the count, set as settings are added
    }

    SettingsBytes& Integer(const std::string& name, std::int32_t value)
    {
        Header(0, name);
        Number(static_cast<std::uint32_t>(value), 4);
        return *this;
    }
    SettingsBytes& Text(const std::string& name, const std::string& value)
    {
        Header(1, name);
        Number(static_cast<std::uint32_t>(value.size()), 4);
        Padded(value);
        return *this;
    }
    SettingsBytes& Colour(const std::string& name)
    {
        Header(2, name);
        for (int channel = 0; channel < 4; ++channel)
            Number(0xFFFF, 2);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    // Each setting raises the count and rewrites it in place at bytes 8 to 11. It then appends the
    // type, a padding byte, a 2-byte name length, the name padded to 4 and a 4-byte serial.
    void Header(std::uint8_t type, const std::string& name)
    {
        ++m_count;
        const std::vector<std::uint8_t> head(m_bytes.begin(), m_bytes.begin() + 8);
        std::vector<std::uint8_t> rest(m_bytes.begin() + 12, m_bytes.end());
        m_bytes = head;
        Number(m_count, 4);
        m_bytes.insert(m_bytes.end(), rest.begin(), rest.end());
        m_bytes.push_back(type);
        m_bytes.push_back(0);
        Number(static_cast<std::uint32_t>(name.size()), 2);
        Padded(name);
        Number(3, 4); // last change serial
    }
    void Number(std::uint32_t value, int width)
    {
        for (int index = 0; index < width; ++index) {
            // 0x1234 at width 2 comes out as 12 34 most significant first, and as 34 12 otherwise.
            const int shift = 8 * (m_msb ? width - 1 - index : index);
            m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void Padded(const std::string& text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        // Padding counts from the start of the buffer; every field before a string ends on a
        // multiple of 4.
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
    }

    bool m_msb;
    std::uint32_t m_count = 0;
    std::vector<std::uint8_t> m_bytes;
};

TEST(XSettings, FindsXftDpiAmongOtherSettingsInEitherByteOrder)
{
    for (const bool msb : { false, true }) {
        SettingsBytes settings(msb);
        // The value is in 1024ths of a dot per inch: 144 x 1024.
        settings.Text("Net/ThemeName", "Adwaita").Colour("Gtk/Colour").Integer("Gtk/CursorBlink", 1).Integer("Xft/DPI", 144 * 1024);
        EXPECT_EQ(XftDpiOfSettings(settings.Bytes()), Dpi(144)) << msb;
    }
    SettingsBytes fractional(false);
    fractional.Integer("Xft/DPI", 98304 + 512); // 96.5
    EXPECT_EQ(XftDpiOfSettings(fractional.Bytes()), Dpi(97));
}

TEST(XSettings, SlipsAreTheNearestScaleADesktopMaySet)
{
    // 47 and 481 dots per inch, a value of 1 and the largest int32 each go to the nearer bound, 48
    // or 480.
    for (const auto& [value, nearest] : { std::pair { 47 * 1024, 48 }, { 481 * 1024, 480 }, { 1, 48 }, { 0x7FFFFFFF, 480 } }) {
        SettingsBytes settings(false);
        settings.Integer("Xft/DPI", value);
        EXPECT_EQ(XftDpiOfSettings(settings.Bytes()), Dpi(nearest)) << value;
    }
}

TEST(XSettings, NoScaleFromDefaultsOrBrokenBytes)
{
    for (const std::int32_t value : { -1, 0 }) {
        SettingsBytes settings(false);
        settings.Integer("Xft/DPI", value);
        EXPECT_EQ(XftDpiOfSettings(settings.Bytes()), std::nullopt) << value;
    }
    SettingsBytes other(false);
    other.Integer("Xft/Antialias", 1);
    EXPECT_EQ(XftDpiOfSettings(other.Bytes()), std::nullopt);

    // Cut anywhere, or with a string longer than what follows, the bytes say nothing.
    SettingsBytes whole(true);
    whole.Text("Net/ThemeName", "Adwaita").Integer("Xft/DPI", 192 * 1024);
    // Every prefix, down to one byte short of the end, must yield no scale.
    for (std::size_t length = 0; length < whole.Bytes().size(); ++length) {
        const std::vector<std::uint8_t> cut(whole.Bytes().begin(), whole.Bytes().begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(XftDpiOfSettings(cut), std::nullopt) << length;
    }
    std::vector<std::uint8_t> overlong = whole.Bytes();
    // 12 bytes of property header, 4 of type, padding and name length, 16 of the padded
    // 13-character name and 4 of serial; the value length's fourth byte goes from 7 to 255.
    overlong[12 + 4 + 16 + 4 + 3] = 0xFF; // the theme name's length, low byte
    EXPECT_EQ(XftDpiOfSettings(overlong), std::nullopt);
}

TEST(XResources, XftDpiWithinTheScalesADesktopMaySet)
{
    EXPECT_EQ(XftDpiOfResources("Xft.antialias:\t1\nXft.dpi:\t144\n"), Dpi(144));
    // 120.4 rounds to 120; 1000 and 1e300 fall to 480, 0.3 rises to 48, and 0, nan and a word give
    // nothing.
    EXPECT_EQ(XftDpiOfResources("Xft.dpi: 120.4\n"), Dpi(120));
    EXPECT_EQ(XftDpiOfResources("Xft.dpi: 1000\n"), Dpi(480));
    EXPECT_EQ(XftDpiOfResources("Xft.dpi: 1e300\n"), Dpi(480));
    EXPECT_EQ(XftDpiOfResources("Xft.dpi: 0.3\n"), Dpi(48));
    EXPECT_EQ(XftDpiOfResources("Xft.dpi: 0\n"), std::nullopt);
    EXPECT_EQ(XftDpiOfResources("Xft.dpi: nan\n"), std::nullopt);
    EXPECT_EQ(XftDpiOfResources("Xft.dpi: big\n"), std::nullopt);
    EXPECT_EQ(XftDpiOfResources("Xcursor.size: 24\n"), std::nullopt);
    EXPECT_EQ(XftDpiOfResources(nullptr), std::nullopt);
}

TEST(DesktopScale, XSettingsWinsOverTheResourceAnd96IsLeftWithNeither)
{
    EXPECT_EQ(DesktopScale(Dpi(192), Dpi(144)), Dpi(192));
    EXPECT_EQ(DesktopScale(std::nullopt, Dpi(144)), Dpi(144));
    EXPECT_EQ(DesktopScale(std::nullopt, std::nullopt), Dpi(96));
}

}
}
