// Connecting, binding the globals, and reading the compositor's events.
#include "platform/wayland/connection.h"

#include "platform/posix/library_error.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace tavrel::wayland {

namespace {


// libwayland tells a protocol error, the compositor's own words about what the program did wrong,
// only through its log; the last line is kept for the error report.
std::string g_lastLogLine;

// Installed by Open as libwayland's client log handler; each message replaces the kept one, so
// only the last survives.
void KeepLogLine(const char* format, va_list arguments)
{
    char line[512];
    // vsnprintf cuts a longer message to 511 characters and a terminator, so the line never
    // overruns its buffer.
    std::vsnprintf(line, sizeof line, format, arguments);
    g_lastLogLine = line;
    // Trailing newlines are stripped so that the line can be appended inside a sentence of the
    // error report.
    while (!g_lastLogLine.empty() && g_lastLogLine.back() == '\n')
        g_lastLogLine.pop_back();
}

// Names the compositor for error messages, in the order wl_display_connect looks: a handed-over
// socket first, then WAYLAND_DISPLAY, else the default name.
std::string CompositorName()
{
    if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket && *socket)
        return "the socket WAYLAND_SOCKET hands over";
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return std::string("\"") + (name && *name ? name : "wayland-0") + "\"";
}

// Each ping of the shell is answered with its serial, so that the compositor keeps taking the
// window as responsive.
void Ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener kShellListener { Ping };

void OutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*, const char*, std::int32_t) { }
void OutputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) { }
// An output's changes come as a set closed by done, and take effect together.
void OutputDone(void* data, wl_output*)
{
    auto& output = *static_cast<Output*>(data);
    output.Scale = output.PendingScale;
}
// A scale of 0 or less is no scale at all: the one said before stays.
void OutputScale(void* data, wl_output*, std::int32_t scale)
{
    if (scale > 0)
        static_cast<Output*>(data)->PendingScale = scale;
}
void OutputText(void*, wl_output*, const char*) { }
// The handlers follow wl_output's event order: geometry, mode, done, scale, name, description; the
// last two share one handler that ignores the text.
const wl_output_listener kOutputListener { OutputGeometry, OutputMode, OutputDone, OutputScale, OutputText, OutputText };

// Version 6 brings the surface's preferred buffer scale, where the libwayland built against
// knows it.
#ifdef WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION
constexpr std::uint32_t kCompositorVersion = WL_SURFACE_PREFERRED_BUFFER_SCALE_SINCE_VERSION;
#else
// Where libwayland lacks the version 6 constant, 3 is asked for: the least version Bind accepts.
constexpr std::uint32_t kCompositorVersion = 3;
#endif

// The newest version of a global this program knows, or the compositor's where older.
std::uint32_t Version(std::uint32_t offered, std::uint32_t known) { return std::min(offered, known); }

}

// The log handler is installed before connecting, so that any protocol error logged from then on
// is kept for ThrowFailure; a null name lets libwayland take the socket from the environment.
std::unique_ptr<Connection> Connection::Open(std::string& whyNot)
{
    wl_log_set_handler_client(KeepLogLine);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        whyNot = "cannot connect to the Wayland compositor " + CompositorName() + ": " + std::strerror(errno);
        return nullptr;
    }
    // Made with new rather than make_unique, since the constructor is private.
    return std::unique_ptr<Connection>(new Connection(display));
}

Connection::Connection(wl_display* display)
    : m_display(display)
{
}

Connection::~Connection() = default;

void Connection::Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    // The data is the Connection that Bind registered as the listener's data.
    auto& self = *static_cast<Connection*>(data);
    // Into the proxy given, at the newest version this program knows or the compositor's older one.
    const auto bind = [&](auto& proxy, const wl_interface& type, std::uint32_t known) {
        using Proxy = typename std::remove_reference_t<decltype(proxy)>::element_type;
        // The owning pointer's element type fixes the cast; a global offered at version 4 with 6
        // known is bound at 4.
        proxy.reset(static_cast<Proxy*>(wl_registry_bind(registry, name, &type, Version(version, known))));
    };
    const std::string_view offered(interface);
    // Each single global is bound once; a later offer of the same interface is passed over by the
    // null check.
    if (offered == wl_compositor_interface.name && !self.m_compositor) {
        bind(self.m_compositor, wl_compositor_interface, kCompositorVersion);
    } else if (offered == wl_shm_interface.name && !self.m_shm) {
        bind(self.m_shm, wl_shm_interface, 1);
    } else if (offered == xdg_wm_base_interface.name && !self.m_shell) {
        bind(self.m_shell, xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(self.m_shell.get(), &kShellListener, &self);
    } else if (offered == zxdg_decoration_manager_v1_interface.name && !self.m_decorations) {
        bind(self.m_decorations, zxdg_decoration_manager_v1_interface, 1);
    } else if (offered == wp_fractional_scale_manager_v1_interface.name && !self.m_fractionalScales) {
        bind(self.m_fractionalScales, wp_fractional_scale_manager_v1_interface, 1);
    } else if (offered == wp_viewporter_interface.name && !self.m_viewporter) {
        bind(self.m_viewporter, wp_viewporter_interface, 1);
    } else if (offered == wl_output_interface.name) {
        // Outputs and seats may be many: every offer is bound and kept, with its registry name for
        // GlobalRemove.
        auto output = std::make_unique<Output>();
        output->Name = name;
        // Version 2 brings the scale.
        bind(output->Proxy, wl_output_interface, 2);
        // The Output itself is the listener's data; held through unique_ptr, its address stays put
        // as the vector grows.
        wl_output_add_listener(output->Proxy.get(), &kOutputListener, output.get());
        self.m_outputs.push_back(std::move(output));
    } else if (offered == wl_seat_interface.name) {
        Owned<wl_seat> seat;
        bind(seat, wl_seat_interface, 5);
        self.m_keyboards.AddSeat(std::move(seat), name);
    }
}

void Connection::GlobalRemove(void* data, wl_registry*, std::uint32_t name)
{
    auto& self = *static_cast<Connection*>(data);
    // A removed name is tried as a seat first, then as an output; a name of neither matches
    // nothing.
    if (self.m_keyboards.RemoveSeat(name))
        return;
    std::erase_if(self.m_outputs, [&](const auto& output) { return output->Name == name; });
}

void Connection::Bind()
{
    // Static, because libwayland keeps a pointer to the listener for as long as the registry
    // lives.
    static const wl_registry_listener listener { Global, GlobalRemove };
    m_registry.reset(wl_display_get_registry(m_display.get()));
    wl_registry_add_listener(m_registry.get(), &listener, this);
    // The globals first, then what they say of themselves: the outputs' scales, the seats'
    // keyboards.
    Roundtrip();
    Roundtrip();
    const auto missing = [](const char* what) { return PlatformError(std::string("Couldn't open the window: the Wayland compositor offers no ") + what); };
    // Checked after both roundtrips, in this order; the first global found missing is the one
    // reported.
    if (!m_compositor || wl_compositor_get_version(m_compositor.get()) < 3)
        throw missing("wl_compositor of version 3 or later (surfaces with a buffer scale)");
    if (!m_shm)
        throw missing("wl_shm (shared-memory buffers)");
    if (!m_shell)
        throw missing("xdg_wm_base (windows of the xdg shell)");
}

const Output* Connection::OutputOf(const wl_output* proxy) const
{
    // A linear search; null for a proxy not among the bound outputs, such as one removed since.
    const auto found = std::find_if(m_outputs.begin(), m_outputs.end(), [&](const auto& output) { return output->Proxy.get() == proxy; });
    return found == m_outputs.end() ? nullptr : found->get();
}

void Connection::ThrowFailure()
{
    // Once the display has failed it holds an errno value; EPROTO marks a protocol error, whose
    // words libwayland logged.
    const int error = wl_display_get_error(m_display.get());
    if (error == EPROTO && !g_lastLogLine.empty())
        throw PlatformError("The display closed: the Wayland compositor ended the connection: " + g_lastLogLine);
    // Any other failure is a lost connection, with the system's reason added only where an error
    // is set.
    throw PlatformError("The display closed: the connection to the Wayland compositor " + CompositorName() + " was lost"
        + (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()));
}

void Connection::Dispatch()
{
    // prepare_read fails while events are queued; they are dispatched until it succeeds, so the
    // read below leaves nothing queued unhandled.
    while (wl_display_prepare_read(m_display.get()) != 0) {
        if (wl_display_dispatch_pending(m_display.get()) < 0)
            ThrowFailure();
    }
    // A full socket (EAGAIN) is sent on a later turn; anything else is a lost connection.
    if (wl_display_flush(m_display.get()) < 0 && errno != EAGAIN) {
        // A successful prepare_read must end in read_events or cancel_read, so the read is
        // cancelled before throwing.
        wl_display_cancel_read(m_display.get());
        ThrowFailure();
    }
    pollfd socket { wl_display_get_fd(m_display.get()), POLLIN, 0 };
    // A zero timeout only asks whether the socket is readable, so Dispatch never blocks.
    if (poll(&socket, 1, 0) > 0) {
        if (wl_display_read_events(m_display.get()) < 0)
            ThrowFailure();
    } else {
        // Nothing to read: the prepared read is given back.
        wl_display_cancel_read(m_display.get());
    }
    // Runs the handlers of the events just read.
    if (wl_display_dispatch_pending(m_display.get()) < 0)
        ThrowFailure();
}

void Connection::Wait(std::optional<Microseconds> timeout, const sigset_t* signalMask)
{
    // With events queued the caller's next Dispatch handles them, so there is nothing to wait for.
    if (wl_display_prepare_read(m_display.get()) != 0)
        return; // events are queued already
    // Requests are flushed first so that the compositor can answer them during the wait; a failure
    // here is left to Dispatch.
    wl_display_flush(m_display.get());
    pollfd socket { wl_display_get_fd(m_display.get()), POLLIN, 0 };
    // A negative timeout counts as 0; 2500000 microseconds become 2 seconds and 500000000
    // nanoseconds, and no timeout passes null for no limit.
    const Microseconds wait = std::max<Microseconds>(0, timeout.value_or(0));
    const timespec limit { static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000 * 1000) };
    // The mask holds only during the wait, so a signal blocked elsewhere can end it.
    ppoll(&socket, 1, timeout ? &limit : nullptr, signalMask);
    // Cancelled even when data came: reading it is left to the next Dispatch.
    wl_display_cancel_read(m_display.get());
}

void Connection::Roundtrip()
{
    // A negative result means the connection failed during the roundtrip.
    if (wl_display_roundtrip(m_display.get()) < 0)
        ThrowFailure();
}

}
