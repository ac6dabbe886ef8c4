// The window as a canvas, and the loop turned by the page.
#include "platform/web/web_runtime.h"

#include "platform/web/canvas_pixels.h"
#include "platform/web/page_imports.h"

#include <algorithm>

namespace tavrel::web {

// The window's surface: drawn off screen, shown on the canvas after each handler. The canvas has
// the pixels of the box the page laid it out in, at the size in CSS pixels the window has at 100%.
class WebRuntime::CanvasSurface final : public RasterSurface {
public:
    CanvasSurface(GlyphSource& glyphs, DisplayScale scale, const FormDesign& design, int width, int height)
        : RasterSurface(glyphs, scale, static_cast<float>(width), static_cast<float>(height), design.BackColor, kWindowFontSize)
        , m_design(design)
    {
    }

    void ShowWindow() override
    {
        if (!tavrel_page_open_window(m_design.Caption.data(), static_cast<int>(m_design.Caption.size()), ImageWidth(), ImageHeight()))
            throw PlatformError("Couldn't open the window");
        // The window font first, which measures the cell; the sizes the first frame prints are
        // made as it prints them, and the rest once the page has shown it.
        PrepareFontSizes(static_cast<int>(kWindowFontSize), static_cast<int>(kWindowFontSize));
    }

    // Every size on one sheet, read once, so that the frames after the first never wait for
    // theirs. Only the sizes not made yet are drawn.
    void PrepareEverySize()
    {
        if (m_everySizePrepared)
            return;
        m_everySizePrepared = true;
        PrepareFontSizes(std::min(static_cast<int>(kWindowFontSize), m_design.SmallestPrintSize), m_design.LargestPrintSize);
    }

    const FormDesign& Design() const { return m_design; }

private:
    const FormDesign& m_design;
    bool m_everySizePrepared = false;
};

WebRuntime::WebRuntime(const FormDesign& design, DisplayScale scale, int clientWidth, int clientHeight)
    : m_surface(std::make_unique<CanvasSurface>(m_glyphs, scale, design,
          clientWidth > 0 ? clientWidth : scale.TwipsToPixels(design.ClientWidthTwips),
          clientHeight > 0 ? clientHeight : scale.TwipsToPixels(design.ClientHeightTwips)))
{
    DrawOn(*m_surface);
}

bool WebRuntime::FollowScale(DisplayScale scale, int clientWidth, int clientHeight)
{
    // A page that gives no box is drawn at the window's inches at the new scale.
    const FormDesign& design = m_surface->Design();
    const int width = clientWidth > 0 ? clientWidth : scale.TwipsToPixels(design.ClientWidthTwips);
    const int height = clientHeight > 0 ? clientHeight : scale.TwipsToPixels(design.ClientHeightTwips);
    if (scale == m_surface->Scale() && width == m_surface->ImageWidth() && height == m_surface->ImageHeight())
        return false;
    m_surface->ChangeScale(scale, width, height);
    return true;
}

WebRuntime::~WebRuntime() = default;

bool WebRuntime::Start(FormEvents& form)
{
    m_loop.emplace(static_cast<WindowBackend&>(*this), form, Timers());
    return m_loop->Start();
}

std::optional<Microseconds> WebRuntime::RunTurns()
{
    // The rest of the sizes in the first turn, which the page runs once it has shown the first
    // frame: drawing them does not hold that frame back.
    if (m_shown)
        m_surface->PrepareEverySize();
    if (!m_loop || m_loop->TurnUntilIdle() == TurnResult::Ended)
        return std::nullopt;
    const auto wait = TimeUntil(Timers().NextDue());
    if (!wait)
        return std::nullopt;
    return std::max<Microseconds>(0, *wait);
}

void WebRuntime::SetSeen(bool seen) { m_surface->SetSeen(seen); }

void ReportFailure(const std::string& message)
{
    tavrel_page_report_failure(message.data(), static_cast<int>(message.size()));
}

void WebRuntime::ReportFailure(const std::string& message) { web::ReportFailure(message); }

void WebRuntime::DispatchPendingEvents(FormEvents& form)
{
    // Taken out first: a handler that ends the program leaves the rest unread, as a closed
    // window's keys are.
    const auto keys = std::exchange(m_keys, {});
    for (const auto& [keyCode, shift] : keys)
        form.Form_KeyDown(keyCode, shift);
}

void WebRuntime::PresentIfChanged()
{
    if (!m_surface->Seen() || !m_surface->TakeChanged())
        return;
    const PixelBuffer& image = m_surface->ComposedImage();
    const auto count = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
    m_canvasPixels.resize(count);
    ToCanvasPixels(image.Data(), count, m_canvasPixels.data());
    if (!tavrel_page_show_image(reinterpret_cast<const std::uint8_t*>(m_canvasPixels.data()), image.Width(), image.Height()))
        throw PlatformError("Couldn't show the window's image");
    m_shown = true;
}

}
