// The window, its events and its failure box on X11.
#include "platform/x11/x11_runtime.h"

#include "platform/posix/ending_deadline.h"
#include "platform/posix/freed_memory.h"
#include "platform/raster/framebuffer_adoption.h"
#include "platform/x11/box_signals.h"
#include "platform/x11/key_watch.h"
#include "platform/x11/text_scale.h"
#include "platform/x11/program_window.h"
#include "platform/x11/x11_display.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace tavrel::x11 {

namespace {

// Start-up has no use for a window the display refused to make as asked (a BadAlloc, a
// BadMatch): it ends with the refusal in the error report rather than a silent black window.
void ThrowIfRefused(SDL_Window* window)
{
    if (const auto refusal = TakeDisplayRefusal(window))
        throw PlatformError(*refusal);
}

}

VideoLibrary::VideoLibrary(const DisplayFacts& display)
{
    // Only a driver that shows a window will do: left to itself, SDL falls back to an off-screen
    // one where there is no display, and the program would run unseen until killed.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    HandleDisplayErrors();
    // The visual is of the screen DISPLAY names, and SDL makes its windows on the first screen.
    if (display.Screen == 0)
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, display.WindowVisual.c_str());
    // The program ignores the mouse: no pointer grab on every press.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // The image is composed on the CPU, so the window needs only a place to copy it to. SDL would
    // otherwise show it through an OpenGL texture, which without a GPU (under Xvfb) means a
    // software rasteriser with threads of its own and a hundred megabytes of memory; the native
    // framebuffer is one shared-memory copy to the X server.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw sdl::SdlError("Couldn't open the display");
    // Every key press is taken from the X connection itself (TakeKeyPress), so that no key is
    // lost for want of a scancode or to the input method; the mouse's events are not even queued.
    // X events themselves are passed on for the one SDL does not report: the window destroyed.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_EventState(SDL_KEYDOWN, SDL_IGNORE);
    SDL_EventState(SDL_KEYUP, SDL_IGNORE);
    SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    for (const Uint32 mouse : { SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL })
        SDL_EventState(mouse, SDL_IGNORE);
}

VideoLibrary::~VideoLibrary() { SDL_Quit(); }

// The window's surface: drawing goes straight to the window's framebuffer where it can, to an
// off-screen image copied in otherwise; Show shows the window and takes the client area the
// desktop gave it.
class X11Runtime::WindowSurface final : public RasterSurface {
public:
    WindowSurface(SDL_Window& window, std::optional<SDL_Rect> screen, GlyphSource& glyphs, DisplayScale scale, int width, int height, const FormDesign& design)
        : RasterSurface(glyphs, scale, static_cast<float>(width), static_cast<float>(height), design.BackColor, kWindowFontSize)
        , m_window(window)
        , m_screen(screen)
        , m_clientTwips(design.ClientWidthTwips, design.ClientHeightTwips)
        , m_printSizes(design.SmallestPrintSize, design.LargestPrintSize)
    {
        MakeView();
    }

    // The desktop's text scale, read as the program starts or changed since: where it is another
    // than the window's, the window asks for its size in inches at it (kept on the screen), and
    // the rain is drawn at it from the next frame on, in the client area the window has. Where
    // the window manager gives another size later, the image is copied into what it gives, as
    // after any resize from outside.
    void FollowScale(DisplayScale scale)
    {
        if (scale == Scale())
            return;
        SDL_SetWindowSize(&m_window, scale.TwipsToPixels(m_clientTwips.first), scale.TwipsToPixels(m_clientTwips.second));
        FitOnScreen(m_window, m_screen);
        const auto [width, height] = ClientSize();
        ChangeScale(scale, width, height);
        posix::ReturnFreedMemory();
        MakeView();
        // The framebuffer drawn into is no longer the image's.
        m_adoption = FramebufferAdoption {};
    }

    // Where the window's connection tells of the desktop's new scales (none off X11's own
    // connection).
    void WatchScale(const TextScaleWatch& textScale) { m_textScale = &textScale; }

    void ShowWindow() override
    {
        // Read again now that a change would be told: one made since the display was opened
        // would otherwise never be followed. The window starts at it.
        if (m_textScale)
            FollowScale(m_textScale->Read());
        SDL_ShowWindow(&m_window);
        // The window manager's placement and frame are waiting in the queue; keys that arrive
        // meanwhile stay queued for the loop.
        SDL_PumpEvents();
        FitOnScreen(m_window, m_screen);
        if (const auto [width, height] = ClientSize(); width != ImageWidth() || height != ImageHeight()) {
            SetClientSize(width, height);
            MakeView();
        }
        ShowOn(WindowFramebuffer());
        ThrowIfRefused(&m_window);
        PrepareFontSizes(m_printSizes.first, m_printSizes.second);
    }

    SDL_Surface& WindowFramebuffer()
    {
        SDL_Surface* framebuffer = SDL_GetWindowSurface(&m_window);
        if (!framebuffer)
            throw sdl::SdlError("Couldn't reach the window's pixels");
        return *framebuffer;
    }

    // Makes the image show on the framebuffer given, the window's latest: drawn straight into it
    // where it holds the image exactly, drawn off screen and copied in otherwise (at another depth,
    // or after a resize from outside). Returns whether it has to be copied.
    bool ShowOn(SDL_Surface& framebuffer)
    {
        const FramebufferShape shape { framebuffer.pixels, framebuffer.w, framebuffer.h, framebuffer.pitch,
            framebuffer.format->format == SDL_PIXELFORMAT_XRGB8888 };
        switch (m_adoption.Adopt(shape, ImageWidth(), ImageHeight())) {
        case FramebufferUse::KeepDrawingInto:
            return false;
        case FramebufferUse::StartDrawingInto:
            DrawInto(static_cast<std::uint32_t*>(framebuffer.pixels));
            return false;
        case FramebufferUse::StopDrawingInto:
            // SDL freed the framebuffer drawn into, or reuses its memory at another size: the
            // image is the surface's own again, of the size the field was made for.
            SetClientSize(ImageWidth(), ImageHeight());
            MakeView();
            break;
        case FramebufferUse::CopyInto:
            break;
        }
        if (ImageLeavesFramebufferUncovered(shape, ImageWidth(), ImageHeight())
            && SDL_FillRect(&framebuffer, nullptr, SDL_MapRGB(framebuffer.format, BackColor().Red, BackColor().Green, BackColor().Blue)) != 0)
            throw sdl::SdlError("Couldn't show the window's image");
        return true;
    }

    // The image in SDL's terms, for copying to the window.
    SDL_Surface& View() { return *m_view; }

private:
    std::pair<int, int> ClientSize() const
    {
        std::pair<int, int> size;
        SDL_GetWindowSize(&m_window, &size.first, &size.second);
        return size;
    }

    void MakeView()
    {
        m_view = sdl::ViewOf(ComposedImage());
        if (!m_view)
            throw sdl::SdlError("Couldn't prepare the window's image");
    }

    SDL_Window& m_window;
    const TextScaleWatch* m_textScale = nullptr;
    std::optional<SDL_Rect> m_screen;
    std::pair<int, int> m_clientTwips;
    std::pair<int, int> m_printSizes;
    sdl::SurfaceHandle m_view;
    FramebufferAdoption m_adoption;
};

X11Runtime::X11Runtime() = default;
X11Runtime::~X11Runtime() = default;

void X11Runtime::OpenWindow(const FormDesign& design)
{
    m_font.emplace();
    const DisplayScale scale = m_display.StartScale;
    const int width = scale.TwipsToPixels(design.ClientWidthTwips);
    const int height = scale.TwipsToPixels(design.ClientHeightTwips);
    PlacedWindow placed = MakeProgramWindow(design.Caption, width, height, m_display);
    m_window = std::move(placed.Window);
    WatchKeyPresses(*m_window);
    m_input = std::make_unique<DisplayInput>(*m_window);
    m_surface = std::make_unique<WindowSurface>(*m_window, placed.Screen, *m_font, scale, width, height, design);
    DrawOn(*m_surface);
    if (const auto x11 = X11WindowOf(*m_window)) {
        m_textScale = std::make_unique<TextScaleWatch>(*x11->Display, m_display.Screen);
        m_surface->WatchScale(*m_textScale);
    }
    ThrowIfRefused(m_window.get());
}

int X11Runtime::EndRun(int status)
{
    // SDL's teardown of a window that another client destroyed waits for an unmapping that
    // never comes, and with the window gone there is nothing left to tear down.
    if (m_windowDestroyed)
        posix::EndWithoutTeardown(status);
    return DesktopRuntime::EndRun(status);
}

void X11Runtime::ShowFailure(const std::string& message)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    const BoxSignals endWithTheBox;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgramName, message.c_str(), Running() ? m_window.get() : nullptr);
}

bool X11Runtime::CloseRequested() const { return m_closeRequested; }

void X11Runtime::DispatchPendingEvents(FormEvents& form)
{
    // SDL reads the display only when it has something to say (or a signal is to be turned into
    // a close request), and then once for all that waits: SDL_PollEvent would read it again for
    // every event, each reading a dozen system calls.
    if (m_input->Pending() || posix::EndingSignalCame())
        SDL_PumpEvents();
    SDL_Event event;
    while (!m_closeRequested && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
        case SDL_SYSWMEVENT:
            // Another client destroyed the window: nothing can show the rain or take a key, so
            // the program ends as it does when the window is closed.
            if (WindowDestroyedBy(*event.syswm.msg, *m_window))
                m_closeRequested = m_windowDestroyed = true;
            else if (const _XEvent* x11 = X11EventOf(*event.syswm.msg); x11 && m_textScale) {
                if (const auto scale = m_textScale->Follow(*x11))
                    m_surface->FollowScale(*scale);
            }
            break;
        case SDL_QUIT:
            m_closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                m_closeRequested = true;
            // Mapped again (after a desktop hid it, say): without a window manager nobody else
            // gives the focus back, and the keys would go nowhere. Where one runs, the focus is
            // its to give: taking it would override its focus-stealing prevention, and a user
            // typing in another window would end the rain.
            else if (event.window.event == SDL_WINDOWEVENT_SHOWN && !WindowManagerRuns(*m_window))
                SDL_SetWindowInputFocus(m_window.get());
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                Present(Redraw::Always);
            // Unseen, frames are passed over (the window shows the last one drawn until the
            // next tick): a minimised rain costs next to nothing.
            if (event.window.event == SDL_WINDOWEVENT_HIDDEN || event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                m_surface->SetSeen(false);
            else if (event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
                m_surface->SetSeen(true);
            break;
        default:
            break;
        }
    }
    // Once running, a refused request costs at most a frame: it is told, and the rain goes on.
    if (const auto refusal = TakeDisplayRefusal(nullptr))
        TellOnStderr(*refusal);
    if (const auto press = TakeKeyPress(); press && !m_closeRequested)
        form.Form_KeyDown(press->KeyCode, press->Shift);
}

void X11Runtime::WaitForEventOrTick(std::optional<Microseconds> due)
{
    const std::optional<Microseconds> wait = TimeUntil(due);
    if (!wait || *wait > 0)
        m_input->Wait(wait);
}

void X11Runtime::Present(Redraw redraw)
{
    if (SDL_GetWindowFlags(m_window.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))
        return;
    if (!m_surface->TakeChanged() && redraw == Redraw::IfChanged)
        return;
    SDL_Surface& framebuffer = m_surface->WindowFramebuffer();
    const bool copy = m_surface->ShowOn(framebuffer);
    m_surface->ComposedImage();
    if ((copy && SDL_BlitSurface(&m_surface->View(), nullptr, &framebuffer, nullptr) != 0) || SDL_UpdateWindowSurface(m_window.get()) != 0)
        throw sdl::SdlError("Couldn't show the window's image");
}

}
