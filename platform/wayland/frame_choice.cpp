#include "platform/wayland/frame_choice.h"

namespace tavrel::wayland {

namespace {

// The values of zxdg_toplevel_decoration_v1's mode enum; the protocol's header stays out of the
// core library.
constexpr std::uint32_t kClientSide = 1;
constexpr std::uint32_t kServerSide = 2;

}

void FrameChoice::ModeDecided(std::uint32_t mode)
{
    if (mode == kClientSide)
        m_pending = Mode::ClientSide;
    else if (mode == kServerSide)
        m_pending = Mode::ServerSide;
}

void FrameChoice::SurfaceConfigured()
{
    if (m_pending && !m_shown)
        m_applied = *m_pending;
    m_pending.reset();
}

}
