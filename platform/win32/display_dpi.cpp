// Looking up the per-monitor DPI functions in user32 once.
#include "platform/win32/display_dpi.h"

namespace tavrel::win32 {

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// Finds a user32 export by name and casts it to the pointer type given; null where user32 is not
// loaded or lacks the export, so callers test it before calling.
template <typename Function>
Function User32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // GetProcAddress gives every function the same type; the name says which one it is.
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}

int WindowDotsPerInch(HWND window, int systemDotsPerInch)
{
    // Looked up once, on the first call, and kept for every later one.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    const UINT dotsPerInch = getDpiForWindow ? getDpiForWindow(window) : 0;
    // A zero, whether the function is missing or could not answer, falls back to the system's dots
    // per inch.
    return dotsPerInch > 0 ? static_cast<int>(dotsPerInch) : systemDotsPerInch;
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, int dotsPerInch)
{
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT frame { 0, 0, clientWidth, clientHeight };
    // The system-scale adjustment is used where the per-DPI function is missing or fails.
    if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, 0, static_cast<UINT>(dotsPerInch)))
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    // The adjusted rectangle's left and top go negative by the frame's borders, so the outer size
    // is right minus left.
    return SIZE { frame.right - frame.left, frame.bottom - frame.top };
}

}
