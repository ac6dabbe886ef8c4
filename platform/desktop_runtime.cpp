// The run of a desktop window, and its error report.
#include "platform/desktop_runtime.h"

#include "platform/ending.h"

namespace tavrel {

int DesktopRuntime::Run(FormEvents& form)
{
    CatchEndingSignals();
    StartingLoop();
    m_running = true;
    return EndRun(RunEventLoop(*this, form, Timers()));
}

int DesktopRuntime::EndRun(int status)
{
    EndWithinASecond(status);
    return status;
}

void DesktopRuntime::ReportFailure(const std::string& message)
{
    TellOnStderr(message);
    ShowFailure(message);
}

}
