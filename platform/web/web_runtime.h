// The runtime in a web page: the window is a canvas, glyphs come from the browser's font engine,
// and the page turns the event loop from its timer and key callbacks, since a page may not block.
#pragma once

#include "platform/web/canvas_glyph_source.h"
#include "platform/window_runtime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel::web {

// The error report: the message in the page where the canvas was, and on the console.
void ReportFailure(const std::string& message);

class WebRuntime final : public WindowRuntime {
public:
    // The scale is the page's device pixel ratio; the client area is the pixels of the box the
    // page laid the canvas out in (the window's size in CSS pixels, on the device's pixels), or,
    // where the page gives none, the window's size at the scale.
    WebRuntime(const FormDesign& design, DisplayScale scale, int clientWidth = 0, int clientHeight = 0);
    ~WebRuntime() override;

    // Raises Form_Load; false when the program did not start (the failure went to the page).
    bool Start(FormEvents& form);

    // Runs the loop's turns until it is idle or has ended. Returns the microseconds until the next
    // tick falls due (0 when one is due already), or nothing: no timer armed, or the program ended
    // (Ended says which).
    std::optional<Microseconds> RunTurns();

    // A key that reached the page; it is handled by the next turn, before any tick.
    void PressKey(std::int16_t keyCode, std::int16_t shift) { m_keys.emplace_back(keyCode, shift); }

    // The page's device pixel ratio or the canvas' box in device pixels, maybe changed; the next
    // frame is drawn at them. Returns whether they changed.
    bool FollowScale(DisplayScale scale, int clientWidth, int clientHeight);

    // The page shown or hidden (a background tab): unseen, frames are passed over.
    void SetSeen(bool seen);

    bool Ended() const { return m_loop && m_loop->Ended(); }

    // How many tick handlers have run, for the page's counters.
    std::uint32_t TicksRun() const { return m_loop ? m_loop->TicksRun() : 0; }

    // The error report, for a fault outside the loop's turns.
    void ReportFailure(const std::string& message) override;

private:
    class CanvasSurface;

    void DispatchPendingEvents(FormEvents& form) override;
    bool CloseRequested() const override { return false; }
    // The page waits itself, with a timer aimed at the next due moment.
    void WaitForEventOrTick(std::optional<Microseconds>) override { }
    void PresentIfChanged() override;

    CanvasGlyphSource m_glyphs;
    std::unique_ptr<CanvasSurface> m_surface;
    std::vector<std::uint32_t> m_canvasPixels;
    std::vector<std::pair<std::int16_t, std::int16_t>> m_keys;
    std::optional<EventLoop> m_loop;
    bool m_shown = false;
};

}
