// The program's real window, opened through the Win32 runtime, told of a new scale from inside the
// process as Windows tells it when the window moves to a monitor at another scale or the scale
// setting changes (Wine takes the scale once per process and never sends it). Prints "PASS" and
// exits with 0 when the window followed every change, "FAIL: <why>" with 1 otherwise.
#include "app/window.h"
#include "platform/native_runtime.h"
#include "platform/raster/raster_surface.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace tavrel {
namespace {

[[noreturn]] void Fail(const std::string& why)
{
    std::printf("FAIL: %s\n", why.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

void Expect(bool holds, const std::string& what)
{
    if (!holds)
        Fail(what);
}

SIZE ClientSize(HWND window)
{
    RECT client {};
    GetClientRect(window, &client);
    return SIZE { client.right - client.left, client.bottom - client.top };
}

std::string Text(SIZE size) { return std::to_string(size.cx) + " x " + std::to_string(size.cy); }

// Whether each quarter of the image holds ink: the rain covers the client area at its scale.
bool RainsInEveryQuarter(const PixelBuffer& image)
{
    const int halfWidth = image.Width() / 2;
    const int halfHeight = image.Height() / 2;
    for (const int left : { 0, halfWidth }) {
        for (const int top : { 0, halfHeight }) {
            bool inked = false;
            for (int y = top; y < top + halfHeight && !inked; ++y) {
                for (int x = left; x < left + halfWidth && !inked; ++x)
                    inked = image.At(x, y) != MakeColour(0, 0, 0);
            }
            if (!inked)
                return false;
        }
    }
    return true;
}

class ScaleChangeCheck final : public FormEvents {
public:
    explicit ScaleChangeCheck(Runtime& runtime)
        : m_runtime(runtime)
        , m_program(runtime)
        , m_check(runtime.Timers(), [this] { Check(); })
    {
    }

    void Form_Load() override
    {
        m_program.Form_Load();
        m_window = FindWindowW(L"TavrelForm", nullptr);
        Expect(m_window != nullptr, "no window of the program's class");
        m_surface = dynamic_cast<RasterSurface*>(&m_runtime.Form());
        Expect(m_surface != nullptr, "the window's surface is no raster surface");
        m_startDotsPerInch = m_surface->Scale().DotsPerInch();
        m_clientUnits = { m_surface->ScaleWidth(), m_surface->ScaleHeight() };
        // Frames are drawn between the checks.
        m_check.SetInterval(300);
    }

    void Form_KeyDown(std::int16_t, std::int16_t) override { }

private:
    // Tells the window of a new scale as Windows does: the size it wants at that scale first,
    // then the change, with the rectangle suggested from that size.
    void ChangeScaleTo(int dotsPerInch)
    {
        LARGE_INTEGER began {};
        QueryPerformanceCounter(&began);
        SIZE wanted {};
        const WPARAM scale = MAKEWPARAM(dotsPerInch, dotsPerInch);
        Expect(SendMessageW(m_window, 0x02E4 /* WM_GETDPISCALEDSIZE */, scale, reinterpret_cast<LPARAM>(&wanted)) == TRUE,
            "WM_GETDPISCALEDSIZE not answered");
        RECT suggested {};
        GetWindowRect(m_window, &suggested);
        suggested.right = suggested.left + wanted.cx;
        suggested.bottom = suggested.top + wanted.cy;
        SendMessageW(m_window, 0x02E0 /* WM_DPICHANGED */, scale, reinterpret_cast<LPARAM>(&suggested));
        // For the benchmarks: the window resized and every glyph made again, before the next frame.
        LARGE_INTEGER ended {};
        LARGE_INTEGER frequency {};
        QueryPerformanceCounter(&ended);
        QueryPerformanceFrequency(&frequency);
        std::printf("to %d dpi: followed in %.1f ms\n", dotsPerInch, 1000.0 * static_cast<double>(ended.QuadPart - began.QuadPart) / static_cast<double>(frequency.QuadPart));
    }

    void ExpectScale(int dotsPerInch, int clientDotsPerInch)
    {
        const DisplayScale clientScale = DisplayScale::FromDotsPerInch(clientDotsPerInch);
        const SIZE expected { clientScale.TwipsToPixels(Tavrel::kDesign.ClientWidthTwips), clientScale.TwipsToPixels(Tavrel::kDesign.ClientHeightTwips) };
        const SIZE client = ClientSize(m_window);
        const std::string at = " at " + std::to_string(dotsPerInch) + " dpi";
        Expect(client.cx == expected.cx && client.cy == expected.cy, "client area " + Text(client) + at + ", expected " + Text(expected));
        Expect(m_surface->ImageWidth() == expected.cx && m_surface->ImageHeight() == expected.cy, "image " + std::to_string(m_surface->ImageWidth()) + " x " + std::to_string(m_surface->ImageHeight()) + at);
        Expect(m_surface->Scale().DotsPerInch() == clientDotsPerInch, "glyphs made at " + std::to_string(m_surface->Scale().DotsPerInch()) + " dpi" + at);
        Expect(m_surface->UnitScale().DotsPerInch() == m_startDotsPerInch, "the surface's units changed" + at);
        // The client area the grid was made for, in the units it was measured in.
        Expect(m_surface->ScaleWidth() == m_clientUnits.first && m_surface->ScaleHeight() == m_clientUnits.second,
            "the client area is " + std::to_string(m_surface->ScaleWidth()) + " x " + std::to_string(m_surface->ScaleHeight()) + " units" + at);
    }

    void Check()
    {
        switch (m_step++) {
        case 0:
            ExpectScale(m_startDotsPerInch, m_startDotsPerInch);
            Expect(RainsInEveryQuarter(m_surface->ComposedImage()), "no rain at the start");
            ChangeScaleTo(192);
            ExpectScale(192, 192);
            break;
        case 1:
            Expect(RainsInEveryQuarter(m_surface->ComposedImage()), "the rain does not cover the client area at 192 dpi");
            // Beyond 500%: the nearest scale a desktop may set.
            ChangeScaleTo(1000);
            ExpectScale(1000, 480);
            ChangeScaleTo(m_startDotsPerInch);
            ExpectScale(m_startDotsPerInch, m_startDotsPerInch);
            break;
        default:
            Expect(RainsInEveryQuarter(m_surface->ComposedImage()), "the rain does not cover the client area back at the start's scale");
            std::printf("PASS: the window followed 192, 1000 (as 480) and %d dpi\n", m_startDotsPerInch);
            std::fflush(stdout);
            EndProgram();
        }
    }

    Runtime& m_runtime;
    Tavrel m_program;
    Timer m_check;
    HWND m_window = nullptr;
    RasterSurface* m_surface = nullptr;
    int m_startDotsPerInch = 0;
    std::pair<float, float> m_clientUnits;
    int m_step = 0;
};

}
}

int main()
{
    const auto runtime = tavrel::StartNativeRuntime(tavrel::Tavrel::kDesign);
    if (!runtime)
        return tavrel::kStartupFailureStatus;
    tavrel::ScaleChangeCheck check(*runtime);
    return runtime->Run(check);
}
