// What the program reads of the X display, and its errors.
#include "platform/x11/x11_display.h"

#include "platform/runtime.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/x11/text_scale.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace tavrel::x11 {

namespace {

// Deleter for the probing connection in ReadDisplay, so that connection is closed on every way
// out, including a throw from WindowVisualOf.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Picks the reason text: an unset or empty DISPLAY is told apart from a named display that
// XOpenDisplay could not reach.
std::string WhyNoDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return "DISPLAY is not set";
    return std::string("cannot connect to \"") + name + "\", or it has no such screen";
}

// SDL prefers a DirectColor visual where the server lists one first, and a DirectColor window
// shows the image through a colour map nobody set (black as (8, 0, 8) at depth 16); its
// framebuffer knows no 30-bit format either. The default visual where it is a true-colour one
// SDL can fill, else a 24-bit one, else a 32-bit one.
std::string WindowVisualOf(Display& display)
{
    const int screen = DefaultScreen(&display);
    Visual* standard = DefaultVisual(&display, screen);
    const int depth = DefaultDepth(&display, screen);
    // Depths 15, 16 and 24 are accepted as they stand; any other depth, even on a true-colour
    // default, goes on to the search below.
    if (standard->c_class == TrueColor && (depth == 15 || depth == 16 || depth == 24))
        return std::to_string(XVisualIDFromVisual(standard));
    XVisualInfo found {};
    // Tried in order, so a 24-bit true-colour visual is preferred over a 32-bit one when the
    // screen has both.
    for (const int candidate : { 24, 32 }) {
        if (XMatchVisualInfo(&display, screen, candidate, TrueColor, &found))
            return std::to_string(found.visualid);
    }
    throw PlatformError("Couldn't open the display: its " + std::to_string(depth) + "-bit colours have no true-colour visual");
}

// The first refused request not yet reported, in the user's words.
std::optional<std::string> g_refusal;

// Windows that are gone (closed by the program a moment before, or destroyed by another client)
// and a focus given to a window not yet viewable are refused in ordinary running.
bool IsExpectedRefusal(const XErrorEvent& error)
{
    return error.error_code == BadWindow || error.error_code == BadDrawable || (error.error_code == BadMatch && error.request_code == X_SetInputFocus);
}

// Installed for every connection by HandleDisplayErrors. It returns 0 so Xlib carries on. Only the
// first unexpected refusal is kept, and later ones are dropped until TakeDisplayRefusal empties
// g_refusal.
int NoteRefusedRequest(Display* display, XErrorEvent* error)
{
    if (IsExpectedRefusal(*error) || g_refusal)
        return 0;
    char reason[256] = "";
    XGetErrorText(display, error->error_code, reason, sizeof reason);
    char request[128] = "";
    const std::string major = std::to_string(error->request_code);
    // The major code doubles as the default text, so a request the error database does not know is
    // named by its number.
    XGetErrorDatabaseText(display, "XRequest", major.c_str(), major.c_str(), request, sizeof request);
    g_refusal = std::string("The display refused a request: ") + reason + " (request " + request + ")";
    return 0;
}

// Xlib ends the process when this returns, and nothing may unwind through it; with the display
// gone there is no box to show either, so the report is the line on stderr.
int ReportDisplayClosed(Display* display)
{
    // Xlib may pass no display, so the name falls back to empty.
    const char* name = display ? DisplayString(display) : nullptr;
    TellOnStderr(std::string("The display closed: the connection to \"") + (name ? name : "") + "\" was lost");
    // _Exit runs no destructors or atexit handlers, so nothing tries to use the dead connection on
    // the way out.
    std::_Exit(kStartupFailureStatus);
}

}

void HandleDisplayErrors()
{
    // Both handlers are process-wide, so they cover SDL's connection as well as the program's own.
    XSetErrorHandler(NoteRefusedRequest);
    XSetIOErrorHandler(ReportDisplayClosed);
}

DisplayFacts ReadDisplay()
{
    // A connection of its own, closed again when this returns, before SDL opens the display.
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        throw posix::LibraryError("Couldn't open the display", WhyNoDisplay());
    const int screen = DefaultScreen(display.get());
    // The members are evaluated left to right, so the scale is read before the visual is chosen.
    // The screen index makes the watch look for that screen's settings manager.
    return DisplayFacts { TextScaleWatch(*display, screen).Read(), WindowVisualOf(*display), screen };
}

std::optional<X11Window> X11WindowOf(SDL_Window& window)
{
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version filled in, and it fails where it is not.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(&window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return X11Window { info.info.x11.display, info.info.x11.window };
}

void IgnorePointer(SDL_Window& window)
{
    const auto x11 = X11WindowOf(window);
    if (!x11)
        return;
    constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask | EnterWindowMask | LeaveWindowMask;
    XWindowAttributes attributes {};
    // The current mask is read so that only the pointer bits are cleared and the events SDL
    // selected stay selected.
    if (!XGetWindowAttributes(x11->Display, x11->Window, &attributes))
        return;
    XSelectInput(x11->Display, x11->Window, attributes.your_event_mask & ~kPointerEvents);
    // Sends the change now rather than with the next request.
    XFlush(x11->Display);
}

ScreenWindow MakeWindowOnNamedScreen(SDL_Window& sameConnection, const std::string& visual, int width, int height)
{
    const auto x11 = X11WindowOf(sameConnection);
    if (!x11)
        throw PlatformError("Couldn't open the window on the display's screen");
    Display* display = x11->Display;
    const int screen = DefaultScreen(display);
    XVisualInfo wanted {};
    // Parses the decimal id that WindowVisualOf wrote.
    wanted.visualid = std::strtoul(visual.c_str(), nullptr, 10);
    wanted.screen = screen;
    int found = 0;
    const std::unique_ptr<XVisualInfo, int (*)(void*)> chosen(XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &found), XFree);
    if (!chosen || found < 1)
        throw PlatformError("Couldn't open the window: screen " + std::to_string(screen) + " has no visual " + visual);
    const Window root = RootWindow(display, screen);
    // The whole screen, which FitOnScreen uses as the usable area for this window.
    const SDL_Rect area { 0, 0, WidthOfScreen(ScreenOfDisplay(display, screen)), HeightOfScreen(ScreenOfDisplay(display, screen)) };
    XSetWindowAttributes attributes {};
    // A window whose visual may differ from its parent's needs its own colormap and border pixel,
    // or X refuses it with BadMatch.
    attributes.colormap = XCreateColormap(display, root, chosen->visual, AllocNone);
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | ExposureMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    // Centred on the screen: a 1920-wide screen and an 800-wide window give x = 560.
    const Window window = XCreateWindow(display, root, (area.w - width) / 2, (area.h - height) / 2, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
        chosen->depth, InputOutput, chosen->visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XWMHints hints {};
    hints.flags = InputHint | StateHint;
    // The input hint asks the window manager for keyboard focus, and NormalState maps the window
    // shown rather than iconic.
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display, window, &hints);
    // XClassHint takes non-const strings, so the name is copied into a writable string.
    std::string name = kProgramName;
    XClassHint windowClass { name.data(), name.data() };
    XSetClassHint(display, window, &windowClass);
    Atom closeRequest = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With WM_DELETE_WINDOW, the close button sends a ClientMessage instead of the window manager
    // killing the connection.
    XSetWMProtocols(display, window, &closeRequest, 1);
    // Waits for the server to make the window before SDL_CreateWindowFrom queries it.
    XSync(display, False);
    return ScreenWindow { window, area };
}

const XEvent* X11EventOf(const SDL_SysWMmsg& message) { return message.subsystem == SDL_SYSWM_X11 ? &message.msg.x11.event : nullptr; }

bool WindowDestroyedBy(const SDL_SysWMmsg& message, SDL_Window& window)
{
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != DestroyNotify)
        return false;
    const auto x11 = X11WindowOf(window);
    // Only the destruction of this window's own X id counts.
    return x11 && message.msg.x11.event.xdestroywindow.window == x11->Window;
}

std::optional<std::string> TakeDisplayRefusal(SDL_Window* window)
{
    // XSync makes the server answer every request sent so far, so their errors reach
    // NoteRefusedRequest before g_refusal is taken. A null window skips the sync.
    if (const auto x11 = window ? X11WindowOf(*window) : std::nullopt)
        XSync(x11->Display, False);
    // Clearing the note lets the next refusal be recorded.
    return std::exchange(g_refusal, std::nullopt);
}

DisplayInput::DisplayInput(SDL_Window& window)
{
    const auto x11 = X11WindowOf(window);
    if (!x11)
        throw PlatformError("Couldn't reach the window's display");
    m_display = x11->Display;
    m_socket = ConnectionNumber(m_display);
}

bool DisplayInput::Pending() const
{
    // QueuedAlready counts Xlib's queue without reading the socket. The poll with timeout 0 then
    // looks for bytes not yet read.
    if (XEventsQueued(m_display, QueuedAlready) > 0)
        return true;
    pollfd socket { m_socket, POLLIN, 0 };
    return poll(&socket, 1, 0) > 0;
}

void DisplayInput::Wait(std::optional<long long> microseconds) const
{
    // Requests buffered in Xlib would otherwise stay unsent while the program sleeps.
    XFlush(m_display);
    // Events already read into Xlib's queue leave the socket quiet, so poll would not wake for
    // them.
    if (XEventsQueued(m_display, QueuedAlready) > 0)
        return;
    pollfd socket { m_socket, POLLIN, 0 };
    const long long wait = microseconds.value_or(0);
    // Splits the wait into seconds and nanoseconds: 1500000 µs gives 1 s and 500000000 ns.
    const timespec timeout { static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000 * 1000) };
    // A null timeout waits with no limit, and the null signal mask keeps the current one.
    ppoll(&socket, 1, microseconds ? &timeout : nullptr, nullptr);
}

bool WindowManagerRuns(SDL_Window& window)
{
    const auto x11 = X11WindowOf(window);
    // Off X11 there is nothing to check, so a manager is assumed.
    if (!x11)
        return true;
    Display* display = x11->Display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // The manager's check window names itself: a property left by a manager that has gone names
    // a window that is gone or someone else's.
    const auto checkWindowOf = [&](Window holder) -> Window {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // Reads at most one 32-bit item of type WINDOW.
        if (XGetWindowProperty(display, holder, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) != Success || !data)
            return None;
        const Window named = type == XA_WINDOW && format == 32 && count == 1 ? *reinterpret_cast<Window*>(data) : None;
        XFree(data);
        return named;
    };
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, x11->Window, &attributes);
    // The root of the window's own screen; the default root is used when the attributes could not
    // be read and root stayed 0.
    const Window named = checkWindowOf(attributes.root ? attributes.root : DefaultRootWindow(display));
    // A root that names W counts only if W's own property names W again. A W that names another
    // window, or none, means no manager.
    return named != None && checkWindowOf(named) == named;
}

}
