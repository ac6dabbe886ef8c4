// The window on Win32: its raster surface shown through GDI, the messages that deliver keys,
// closes and new monitor scales, and failures shown in a message box.
#pragma once

#include "platform/desktop_runtime.h"
#include "platform/win32/gdi_glyph_source.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace tavrel::win32 {

class Win32Runtime final : public DesktopRuntime {
public:
    ~Win32Runtime() override;

private:
    friend class DesktopRuntime;
    class WindowSurface;

    Win32Runtime();
    // Makes the window, hidden until Show.
    void OpenWindow(const FormDesign& design) override;
    void ShowFailure(const std::string& message) override;
    void DispatchPendingEvents(FormEvents& form) override;
    bool CloseRequested() const override { return m_closeRequested; }
    void WaitForEventOrTick(std::optional<Microseconds> due) override;
    void PresentIfChanged() override;
    void Present(HDC target);
    // A loop of the system's own runs between these: the window's timer then delivers the ticks.
    void EnterSystemLoop();
    void LeaveSystemLoop();

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Made in OpenWindow, so that a font that cannot be made is shown in the error box.
    std::optional<GdiGlyphSource> m_glyphs;
    HWND m_window = nullptr;
    std::unique_ptr<WindowSurface> m_surface;
    // What the window procedure runs: ticks from inside a system loop, a new scale.
    NestedTickDelivery m_fromTheSystem;
    int m_systemLoops = 0;
    // Wakes the loop's wait at the moment the next tick is due, finer than a millisecond.
    HANDLE m_wakeUp = nullptr;
    bool m_closeRequested = false;
};

}
