// The window and its events on Wayland.
#include "platform/wayland/wayland_runtime.h"

#include "platform/posix/ending_deadline.h"
#include "platform/posix/freed_memory.h"
#include "platform/raster/raster_surface.h"
#include "platform/wayland/shm_buffers.h"

#include <utility>

namespace tavrel::wayland {

namespace {

// The desktop entry's name, so that the desktop shows its icon and name for the window.
constexpr const char* kAppId = "tavrel";
// A compositor tells the window's scale as it maps it; one that has not in this time is taken
// at the scale of its largest output.
constexpr Microseconds kScaleWait = 2'000'000;

}

// The window's surface: drawing goes straight into the shared-memory buffer the compositor has
// released; Show maps the window and makes the buffers at the scale the compositor asks for.
class WaylandRuntime::BufferSurface final : public RasterSurface {
public:
    // Made at 100%, the scale set once the window is shown and its scale known.
    BufferSurface(WaylandRuntime& runtime, GlyphSource& glyphs, const FormDesign& design, int logicalWidth, int logicalHeight)
        : RasterSurface(glyphs, DisplayScale {}, static_cast<float>(logicalWidth), static_cast<float>(logicalHeight), design.BackColor, kWindowFontSize)
        , m_runtime(runtime)
        , m_printSizes(design.SmallestPrintSize, design.LargestPrintSize)
    {
    }

    void ShowWindow() override
    {
        Connection& connection = *m_runtime.m_connection;
        Toplevel& window = *m_runtime.m_window;
        window.AwaitFirstConfigure();
        // A first picture at the likeliest scale maps the window; the compositor then says which
        // output it is on and the scale it wants.
        UseLayout(LayoutAt(window.ScaleToDrawAt()));
        const Microseconds deadline = m_runtime.Now() + kScaleWait;
        for (Microseconds left = kScaleWait; !window.ScaleKnown() && left > 0; left = deadline - m_runtime.Now()) {
            connection.Wait(left);
            connection.Dispatch();
            window.AnswerConfigure();
        }
        window.KeepSize();
        const BufferLayout layout = LayoutAt(window.ScaleToDrawAt());
        if (layout != m_layout)
            UseLayout(layout);
        ChangeScale(layout.Scale, layout.PixelWidth, layout.PixelHeight);
        PrepareFontSizes(m_printSizes.first, m_printSizes.second);
    }

    // A new scale the compositor asked for while the window runs (another output, a new
    // setting): buffers of its size, drawn at it from the next frame on, and announced with the
    // first of them. Until then the last frame stays shown, in the buffers it was drawn into.
    void FollowScale()
    {
        const Toplevel& window = *m_runtime.m_window;
        if (!window.ScaleKnown())
            return;
        const BufferLayout layout = LayoutAt(window.ScaleToDrawAt());
        if (layout == m_layout)
            return;
        m_layout = layout;
        if (!m_layoutUnannounced)
            m_retired = std::move(m_buffers);
        m_buffers = std::make_unique<ShmBuffers>(m_runtime.m_connection->Shm(), layout.PixelWidth, layout.PixelHeight);
        m_layoutUnannounced = true;
        ChangeScale(layout.Scale, layout.PixelWidth, layout.PixelHeight);
        posix::ReturnFreedMemory();
    }

    // Shows the image if a handler drew since, where it was drawn into a buffer the compositor
    // was not reading (a frame drawn while it held both is not shown); the next is aimed at a
    // buffer it is not reading.
    void PresentIfChanged()
    {
        if (!TakeChanged())
            return;
        ComposedImage();
        if (ShmBuffers::Buffer* buffer = m_buffers->BufferAt(Target()); buffer && !buffer->Held) {
            if (std::exchange(m_layoutUnannounced, false))
                m_runtime.m_window->UseLayout(m_layout);
            m_runtime.m_window->Show(*buffer->Proxy, m_runtime.Now());
            buffer->Held = true;
            m_retired.reset();
        }
        AimNextFrame();
    }

    void AimNextFrame()
    {
        ShmBuffers::Buffer* free = m_buffers->Released(Target());
        DrawNextInto(free ? free->Pixels : nullptr);
    }

private:
    BufferLayout LayoutAt(DisplayScale scale) const
    {
        const Toplevel& window = *m_runtime.m_window;
        return LayoutFor(window.LogicalWidth(), window.LogicalHeight(), scale, m_runtime.m_connection->Viewporter() != nullptr);
    }

    // New buffers of the layout, the first shown at once, blank: the scale and a buffer of its
    // size reach the compositor in one commit, as they must (545 pixels are no buffer at 2).
    void UseLayout(const BufferLayout& layout)
    {
        m_layout = layout;
        // The buffers shown so far stay until the compositor has the new ones.
        m_retired = std::move(m_buffers);
        m_buffers = std::make_unique<ShmBuffers>(m_runtime.m_connection->Shm(), layout.PixelWidth, layout.PixelHeight);
        m_runtime.m_window->UseLayout(layout);
        SetClientSize(layout.PixelWidth, layout.PixelHeight);
        DrawInto(m_buffers->Released(nullptr)->Pixels);
        PresentIfChanged();
    }

    WaylandRuntime& m_runtime;
    std::pair<int, int> m_printSizes;
    BufferLayout m_layout;
    std::unique_ptr<ShmBuffers> m_buffers;
    // The buffers last shown, kept until the compositor has others.
    std::unique_ptr<ShmBuffers> m_retired;
    // m_layout's buffers are made but none has been shown: the compositor still has the last.
    bool m_layoutUnannounced = false;
};

WaylandRuntime::WaylandRuntime(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

WaylandRuntime::~WaylandRuntime()
{
    // The surface's buffers and the window go before the connection they live on.
    m_surface.reset();
    m_window.reset();
}

void WaylandRuntime::OpenWindow(const FormDesign& design)
{
    m_connection->Bind();
    m_font.emplace();
    const int width = DisplayScale {}.TwipsToPixels(design.ClientWidthTwips);
    const int height = DisplayScale {}.TwipsToPixels(design.ClientHeightTwips);
    m_window = std::make_unique<Toplevel>(*m_connection, design.Caption, kAppId, width, height);
    m_surface = std::make_unique<BufferSurface>(*this, *m_font, design, width, height);
    DrawOn(*m_surface);
}

void WaylandRuntime::StartingLoop() { m_waitMask = posix::HoldEndingSignalsOutsideWaits(); }

bool WaylandRuntime::CloseRequested() const { return posix::EndingSignalCame() || m_window->CloseRequested(); }

void WaylandRuntime::DispatchPendingEvents(FormEvents& form)
{
    m_connection->Dispatch();
    m_window->AnswerConfigure();
    m_surface->FollowScale();
    // No frame shown for a while: the window is out of sight, and frames are passed over until
    // the compositor shows one again.
    m_surface->SetSeen(!m_window->FrameOverdue(Now()));
    m_surface->AimNextFrame();
    while (!CloseRequested()) {
        const auto press = m_connection->TakeKeyPress();
        if (!press)
            break;
        form.Form_KeyDown(press->KeyCode, press->Shift);
    }
}

void WaylandRuntime::WaitForEventOrTick(std::optional<Microseconds> due)
{
    if (CloseRequested())
        return;
    const std::optional<Microseconds> wait = TimeUntil(due);
    if (!wait || *wait > 0)
        m_connection->Wait(wait, &m_waitMask);
}

void WaylandRuntime::PresentIfChanged() { m_surface->PresentIfChanged(); }

}
