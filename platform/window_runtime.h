// What every window's runtime is, whatever shows the window: the generator, the clock and the
// timers the window's logic reaches, and the surface it draws on. A backend adds only what its
// window system alone knows (WindowBackend): how it waits, shows an image, and hears keys, closes
// and new scales.
#pragma once

#include "platform/event_loop.h"
#include "platform/raster/raster_surface.h"
#include "platform/runtime.h"

namespace tavrel {

class WindowRuntime : public Runtime, protected WindowBackend {
public:
    Surface& Form() override { return *m_surface; }
    RandomGenerator& Random() override { return m_random; }
    TickScheduler& Timers() override { return m_timers; }

protected:
    // The surface the window's frames are drawn on, which the backend makes and keeps; it holds
    // the display's scale.
    void DrawOn(RasterSurface& surface) { m_surface = &surface; }

    Microseconds Now() const { return m_clock.Now(); }

    // The microseconds from now until the moment given, none for no moment; what a backend's wait
    // is bounded by.
    std::optional<Microseconds> TimeUntil(std::optional<Microseconds> due) const
    {
        if (!due)
            return std::nullopt;
        return *due - m_clock.Now();
    }

private:
    RasterSurface* m_surface = nullptr;
    RandomGenerator m_random;
    SteadyClock m_clock;
    TickScheduler m_timers { m_clock };
};

}
