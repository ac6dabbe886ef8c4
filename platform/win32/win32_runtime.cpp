// The window, its messages and its failure box on Win32.
#include "platform/win32/win32_runtime.h"

#include "platform/win32/bitmap_info.h"
#include "platform/win32/display_dpi.h"
#include "platform/win32/win32_error.h"
#include "platform/shown_client_size.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace tavrel::win32 {

namespace {

constexpr const wchar_t* kWindowClass = L"TavrelForm";
constexpr int kIconResource = 1;
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr UINT_PTR kSystemLoopTimer = 1;
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

std::wstring Widen(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// The system's scale, which the manifest's awareness lets the program see unstretched; the window
// then takes its monitor's where Windows tells it (WindowDotsPerInch).
DisplayScale SystemScale()
{
    const HDC screen = GetDC(nullptr);
    const int dotsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return DisplayScale::FromDotsPerInch(dotsPerInch);
}

std::int16_t ShiftState()
{
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    return static_cast<std::int16_t>((down(VK_SHIFT) ? 1 : 0) | (down(VK_CONTROL) ? 2 : 0) | (down(VK_MENU) ? 4 : 0));
}

// A high-resolution timer where the system has one (Windows 10 1803 and later); elsewhere one
// that fires at the first system tick after the moment, which is still within the tick's period.
HANDLE MakeWakeUpTimer()
{
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer)
        timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (!timer)
        throw Win32Error("Couldn't make the timers' clock", "CreateWaitableTimerW");
    return timer;
}

PixelRect PixelRectOf(const RECT& rect) { return PixelRect { rect.left, rect.top, rect.right, rect.bottom }; }

}

// The window's surface: drawing goes to the off-screen image; Show shows the window and takes
// the client area the desktop gave it, which Windows keeps within the screen.
class Win32Runtime::WindowSurface final : public RasterSurface {
public:
    WindowSurface(HWND window, GlyphSource& glyphs, DisplayScale scale, int width, int height, const FormDesign& design)
        : RasterSurface(glyphs, scale, static_cast<float>(width), static_cast<float>(height), design.BackColor, kWindowFontSize)
        , m_window(window)
        , m_clientTwips(design.ClientWidthTwips, design.ClientHeightTwips)
        , m_printSizes(design.SmallestPrintSize, design.LargestPrintSize)
    {
    }

    void ShowWindow() override
    {
        // The first ShowWindow of a process follows the launcher's setting, which may open the
        // window minimised; the client area is then that of its normal placement.
        ::ShowWindow(m_window, SW_SHOWNORMAL);
        // Made at the system's scale, shown on a monitor at another: the grid is measured there.
        if (const auto shownAt = DisplayScale::FromDotsPerInch(WindowDotsPerInch(m_window, Scale().DotsPerInch())); shownAt != Scale()) {
            const SIZE size = ResizeForScale(shownAt, nullptr);
            ChangeScale(shownAt, size.cx, size.cy);
        }
        RECT client {};
        GetClientRect(m_window, &client);
        WINDOWPLACEMENT placement {};
        placement.length = sizeof(placement);
        if (!GetWindowPlacement(m_window, &placement))
            throw Win32Error("Couldn't read the window's placement", "GetWindowPlacement");
        RECT frame {};
        AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
        const PixelSize size = ShownClientSize(IsIconic(m_window), PixelRectOf(client), PixelRectOf(placement.rcNormalPosition), PixelRectOf(frame));
        if (size.Width != ImageWidth() || size.Height != ImageHeight())
            SetClientSize(size.Width, size.Height);
        UpdateWindow(m_window);
        PrepareFontSizes(m_printSizes.first, m_printSizes.second);
    }

    // The window's outer size at a scale: its client area the design's inches, its frame as
    // Windows draws it there.
    SIZE WindowSizeAt(DisplayScale scale) const
    {
        return WindowSizeForClient(scale.TwipsToPixels(m_clientTwips.first), scale.TwipsToPixels(m_clientTwips.second), kWindowStyle, scale.DotsPerInch());
    }

    // The monitor's scale changed under the window, or the window moved to another monitor: it
    // takes the design's inches at the new scale (where Windows suggests, on the monitor it
    // suggests), and the rain is drawn at it from the next frame on.
    void FollowScale(DisplayScale scale, const RECT* suggested)
    {
        const SIZE client = ResizeForScale(scale, suggested);
        ChangeScale(scale, client.cx, client.cy);
    }

private:
    // Returns the client area the window has then.
    SIZE ResizeForScale(DisplayScale scale, const RECT* suggested)
    {
        const SIZE size = WindowSizeAt(scale);
        const UINT keepPlace = suggested ? 0 : SWP_NOMOVE;
        SetWindowPos(m_window, nullptr, suggested ? suggested->left : 0, suggested ? suggested->top : 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | keepPlace);
        // A frame drawn at another scale than the one it was measured at (Wine keeps the
        // process's) leaves another client area: the window is corrected by the difference.
        const SIZE wanted { scale.TwipsToPixels(m_clientTwips.first), scale.TwipsToPixels(m_clientTwips.second) };
        SIZE client = ClientSize();
        if (client.cx != wanted.cx || client.cy != wanted.cy) {
            SetWindowPos(m_window, nullptr, 0, 0, size.cx + wanted.cx - client.cx, size.cy + wanted.cy - client.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
            client = ClientSize();
        }
        return client;
    }

    SIZE ClientSize() const
    {
        RECT client {};
        GetClientRect(m_window, &client);
        return SIZE { client.right - client.left, client.bottom - client.top };
    }

    HWND m_window;
    std::pair<int, int> m_clientTwips;
    std::pair<int, int> m_printSizes;
};

Win32Runtime::Win32Runtime() = default;

Win32Runtime::~Win32Runtime()
{
    if (m_window)
        DestroyWindow(m_window);
    if (m_wakeUp)
        CloseHandle(m_wakeUp);
}

void Win32Runtime::OpenWindow(const FormDesign& design)
{
    m_glyphs.emplace();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass))
        throw Win32Error("Couldn't register the window class", "RegisterClassExW");
    // Made at the system's scale; the surface follows the window's own from Show on.
    const DisplayScale scale = SystemScale();
    const int width = scale.TwipsToPixels(design.ClientWidthTwips);
    const int height = scale.TwipsToPixels(design.ClientHeightTwips);
    const SIZE frame = WindowSizeForClient(width, height, kWindowStyle, scale.DotsPerInch());
    m_window = CreateWindowExW(0, kWindowClass, Widen(design.Caption).c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
        frame.cx, frame.cy, nullptr, nullptr, instance, this);
    if (!m_window)
        throw Win32Error("Couldn't open the window", "CreateWindowExW");
    m_surface = std::make_unique<WindowSurface>(m_window, *m_glyphs, scale, width, height, design);
    DrawOn(*m_surface);
    m_wakeUp = MakeWakeUpTimer();
}

void Win32Runtime::ShowFailure(const std::string& message)
{
    MessageBoxW(Running() ? m_window : nullptr, Widen(message).c_str(), Widen(kProgramName).c_str(), MB_ICONERROR | MB_OK);
}

void Win32Runtime::DispatchPendingEvents(FormEvents& form)
{
    MSG message;
    while (!m_closeRequested && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Keys are handled here rather than in the window procedure, so that ending the program
        // never unwinds through the system's own frames.
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            form.Form_KeyDown(static_cast<std::int16_t>(message.wParam), ShiftState());
            continue;
        }
        if (message.message == WM_QUIT) {
            m_closeRequested = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        m_fromTheSystem.RaiseKept();
    }
}

void Win32Runtime::WaitForEventOrTick(std::optional<Microseconds> due)
{
    if (!due) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        return;
    }
    const Microseconds wait = *TimeUntil(due);
    if (wait <= 0)
        return;
    // In units of 100 ns, negative for a time from now. A timeout in whole milliseconds could
    // wake a system tick late, and the scheduler would merge that tick away.
    LARGE_INTEGER dueTime {};
    dueTime.QuadPart = -wait * 10;
    if (!SetWaitableTimer(m_wakeUp, &dueTime, 0, nullptr, nullptr, FALSE))
        throw Win32Error("Couldn't wait for the next tick", "SetWaitableTimer");
    MsgWaitForMultipleObjects(1, &m_wakeUp, FALSE, INFINITE, QS_ALLINPUT);
}

void Win32Runtime::EnterSystemLoop()
{
    if (m_systemLoops++ == 0)
        SetTimer(m_window, kSystemLoopTimer, USER_TIMER_MINIMUM, nullptr);
}

void Win32Runtime::LeaveSystemLoop()
{
    if (m_systemLoops > 0 && --m_systemLoops == 0)
        KillTimer(m_window, kSystemLoopTimer);
}

void Win32Runtime::Present(HDC target)
{
    const PixelBuffer& image = m_surface->ComposedImage();
    const BITMAPINFO info = TopDownBitmapInfo(image.Width(), image.Height());
    SetDIBitsToDevice(target, 0, 0, static_cast<DWORD>(image.Width()), static_cast<DWORD>(image.Height()), 0, 0, 0,
        static_cast<UINT>(image.Height()), image.Data(), &info, DIB_RGB_COLORS);
}

void Win32Runtime::PresentIfChanged()
{
    // Minimised, frames are passed over; WM_PAINT shows the last one drawn when it is restored.
    if (IsIconic(m_window) || !m_surface->TakeChanged())
        return;
    const HDC target = GetDC(m_window);
    Present(target);
    ReleaseDC(m_window, target);
}

LRESULT CALLBACK Win32Runtime::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* runtime = reinterpret_cast<Win32Runtime*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_CLOSE:
        if (runtime)
            runtime->m_closeRequested = true;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC target = BeginPaint(window, &paint);
        if (runtime && runtime->m_surface)
            runtime->Present(target);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDPISCALEDSIZE:
        // The frame's size at the coming scale is the design's inches, not the old frame scaled.
        if (runtime && runtime->m_surface) {
            *reinterpret_cast<SIZE*>(lParam) = runtime->m_surface->WindowSizeAt(DisplayScale::FromDotsPerInch(LOWORD(wParam)));
            return TRUE;
        }
        break;
    case WM_DPICHANGED:
        if (runtime && runtime->m_surface) {
            runtime->m_fromTheSystem.Keep([&] { runtime->m_surface->FollowScale(DisplayScale::FromDotsPerInch(LOWORD(wParam)), reinterpret_cast<const RECT*>(lParam)); });
            return 0;
        }
        break;
    case WM_SIZE:
        if (runtime && runtime->m_surface)
            runtime->m_surface->SetSeen(wParam != SIZE_MINIMIZED);
        break;
    case WM_TIMER:
        if (wParam != kSystemLoopTimer || !runtime)
            break;
        runtime->m_fromTheSystem.Deliver(*runtime, runtime->Timers());
        return 0;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        if (runtime)
            runtime->EnterSystemLoop();
        break;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        if (runtime)
            runtime->LeaveSystemLoop();
        break;
    case WM_NCLBUTTONDOWN: {
        // Holding a caption button runs a tracking loop that announces itself to no one.
        if (runtime)
            runtime->EnterSystemLoop();
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        if (runtime)
            runtime->LeaveSystemLoop();
        return result;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}
