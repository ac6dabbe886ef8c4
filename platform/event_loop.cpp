// The event loop: keys between ticks, one handler at a time, the image shown after each.
#include "platform/event_loop.h"

#include <utility>

namespace tavrel {

EventLoop::EventLoop(WindowBackend& backend, FormEvents& form, TickScheduler& timers)
    : m_backend(backend)
    , m_form(form)
    , m_timers(timers)
{
}

bool EventLoop::Start()
{
    // A repeated Start never runs Form_Load again; it only answers whether the program still runs.
    if (m_started)
        return !Ended();
    // This is set before Form_Load, so a load that throws still counts as started.
    m_started = true;
    try {
        try {
            m_form.Form_Load();
        } catch (const RuntimeFailure& failure) {
            // A RuntimeFailure is reported with its own text, and nothing is shown.
            Fail(failure.what());
            return false;
        }
        m_backend.PresentIfChanged();
    } catch (const ProgramEnded&) {
        // EndProgram inside Form_Load ends with status 0, and Start returns false.
        End(0);
    } catch (const std::exception& failure) {
        Fail(FailureMessage(failure));
    }
    return !Ended();
}

TurnResult EventLoop::Turn()
{
    if (Ended() || !m_started)
        return TurnResult::Ended;
    try {
        // Events come before the tick, so a key or close request waiting now is handled before any
        // tick runs.
        m_backend.DispatchPendingEvents(m_form);
        if (m_backend.CloseRequested())
            return End(0);
        // At most one tick runs per turn; TurnUntilIdle repeats the turn, so events can come
        // between ticks.
        if (!m_timers.DispatchDue())
            return TurnResult::Idle;
        ++m_ticksRun;
        m_backend.PresentIfChanged();
        return TurnResult::TickRan;
    } catch (const ProgramEnded&) {
        return End(0);
    } catch (const std::exception& failure) {
        return Fail(FailureMessage(failure));
    }
}

TurnResult EventLoop::TurnUntilIdle()
{
    TurnResult result = TurnResult::TickRan;
    // For example, two ticks due give TickRan twice, and then Idle or Ended.
    while (result == TurnResult::TickRan)
        result = Turn();
    return result;
}

TurnResult EventLoop::End(int status)
{
    m_status = status;
    return TurnResult::Ended;
}

TurnResult EventLoop::Fail(const std::string& message)
{
    // Ended first: nothing may run again, even while the report is shown.
    End(kStartupFailureStatus);
    m_backend.ReportFailure(message);
    return TurnResult::Ended;
}

int RunEventLoop(WindowBackend& backend, FormEvents& form, TickScheduler& timers)
{
    EventLoop loop(backend, form, timers);
    if (!loop.Start())
        return loop.Status();
    // The loop sleeps only after Idle; Ended leaves the loop with the status.
    while (loop.TurnUntilIdle() == TurnResult::Idle)
        backend.WaitForEventOrTick(timers.NextDue());
    return loop.Status();
}

void NestedTickDelivery::Deliver(WindowBackend& backend, TickScheduler& timers) noexcept
{
    Keep([&] {
        // Unlike Turn, this dispatches no events and runs every tick that is due, showing after
        // each one.
        while (timers.DispatchDue())
            backend.PresentIfChanged();
    });
}

void NestedTickDelivery::Keep(const std::function<void()>& work) noexcept
{
    if (m_kept)
        return;
    try {
        work();
    } catch (...) {
        m_kept = std::current_exception();
    }
}

void NestedTickDelivery::RaiseKept()
{
    // The kept exception is cleared before it is raised, so Keep runs work again afterwards.
    if (m_kept)
        std::rethrow_exception(std::exchange(m_kept, nullptr));
}

}
