// Who draws the window's frame: the compositor, as the window asks where it offers to, or
// libdecor, where it offers nothing or decides that the window draws its own.
#pragma once

#include <cstdint>
#include <optional>

namespace tavrel::wayland {

// The compositor's answers about the frame of a window that asked it to draw one, as
// zxdg_toplevel_decoration_v1 sends them: a decided mode waits for the xdg_surface.configure
// that follows, and only then becomes the window's.
class FrameChoice {
public:
    // The decoration's configure, with the protocol's mode (1 client-side, 2 server-side). A
    // value the protocol does not define changes nothing.
    void ModeDecided(std::uint32_t mode);
    // The shell surface's configure: the mode decided since becomes the window's.
    void SurfaceConfigured();
    // The window has shown a buffer: a frame chosen later cannot replace its role objects
    // without unmapping it, so the choice made by then stays.
    void Shown() { m_shown = true; }

    // Whether the compositor has left the frame to the window before it was shown: libdecor
    // then has to draw it, on a role of its own made in place of the compositor-framed one.
    bool LibdecorNeeded() const { return m_applied == Mode::ClientSide; }

private:
    enum class Mode { ClientSide, ServerSide };
    std::optional<Mode> m_pending;
    // The window asked for server-side and is taken to have it until the compositor says else.
    Mode m_applied = Mode::ServerSide;
    bool m_shown = false;
};

}
