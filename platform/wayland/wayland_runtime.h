// The window on a Wayland compositor: an xdg_toplevel drawn into shared memory at the
// compositor's scale, its events read from the compositor's connection.
#pragma once

#include "platform/desktop_runtime.h"
#include "platform/fonts/ttf_glyph_source.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/toplevel.h"

#include <csignal>
#include <memory>
#include <optional>

namespace tavrel::wayland {

class WaylandRuntime final : public DesktopRuntime {
public:
    ~WaylandRuntime() override;

private:
    friend class DesktopRuntime;
    class BufferSurface;

    explicit WaylandRuntime(std::unique_ptr<Connection> connection);
    // Learns the compositor's globals, opens the window font and makes the window, unmapped
    // until Show.
    void OpenWindow(const FormDesign& design) override;
    void StartingLoop() override;

    void DispatchPendingEvents(FormEvents& form) override;
    bool CloseRequested() const override;
    void WaitForEventOrTick(std::optional<Microseconds> due) override;
    void PresentIfChanged() override;

    std::unique_ptr<Connection> m_connection;
    std::optional<fonts::TtfGlyphSource> m_font;
    std::unique_ptr<Toplevel> m_window;
    std::unique_ptr<BufferSurface> m_surface;
    // The signals that end the program reach it only while it waits for the compositor.
    sigset_t m_waitMask {};
};

}
