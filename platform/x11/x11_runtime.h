// The window on X11, through SDL: its raster surface shown through SDL's framebuffer, its events
// read from the X connection, the desktop's text scale followed, and failures shown in a box.
#pragma once

#include "platform/desktop_runtime.h"
#include "platform/fonts/ttf_glyph_source.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/x11/text_scale.h"
#include "platform/x11/x11_display.h"

#include <memory>
#include <optional>
#include <string>

namespace tavrel::x11 {

class VideoLibrary {
public:
    explicit VideoLibrary(const DisplayFacts& display);
    ~VideoLibrary();
    VideoLibrary(const VideoLibrary&) = delete;
    VideoLibrary& operator=(const VideoLibrary&) = delete;
};

class X11Runtime final : public DesktopRuntime {
public:
    ~X11Runtime() override;

private:
    friend class DesktopRuntime;
    class WindowSurface;
    enum class Redraw { IfChanged, Always };

    X11Runtime();
    void OpenWindow(const FormDesign& design) override;
    void ShowFailure(const std::string& message) override;
    int EndRun(int status) override;

    void DispatchPendingEvents(FormEvents& form) override;
    bool CloseRequested() const override;
    void WaitForEventOrTick(std::optional<Microseconds> due) override;
    void PresentIfChanged() override { Present(Redraw::IfChanged); }
    void Present(Redraw redraw);

    // Read first: without a display there is nothing to start. The video library is started next
    // and released last, so that the error report can still show a message box when the font
    // engine, the font or the window fails: those start in OpenWindow, with the runtime whole.
    DisplayFacts m_display = ReadDisplay();
    VideoLibrary m_video { m_display };
    std::optional<fonts::TtfGlyphSource> m_font;
    sdl::WindowHandle m_window;
    std::unique_ptr<DisplayInput> m_input;
    std::unique_ptr<WindowSurface> m_surface;
    // Tells of the desktop's new text scales while the program runs.
    std::unique_ptr<TextScaleWatch> m_textScale;
    bool m_closeRequested = false;
    bool m_windowDestroyed = false;
};

}
