// A desktop window's runtime: start-up and its failure report, the event loop run to the end, the
// signals that end it and the deadline that bounds the ending, written once for every desktop.
// A backend implements how it opens its window (OpenWindow), what it shows of a failure besides
// the line on stderr (ShowFailure), and WindowBackend.
#pragma once

#include "platform/window_runtime.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace tavrel {

class DesktopRuntime : public WindowRuntime {
public:
    // Makes a backend's runtime (its constructor's arguments given) and its window, hidden until
    // Show. A failure is reported to the user, and nothing is returned.
    template<typename Backend, typename... Arguments>
    static std::unique_ptr<DesktopRuntime> Start(const FormDesign& design, Arguments&&... arguments)
    {
        std::unique_ptr<Backend> runtime;
        try {
            runtime.reset(new Backend(std::forward<Arguments>(arguments)...));
            runtime->OpenWindow(design);
        } catch (const std::exception& failure) {
            const std::string message = FailureMessage(failure);
            if (runtime)
                runtime->ReportFailure(message);
            else
                TellOnStderr(message);
            return nullptr;
        }
        return runtime;
    }

    // Loads the window and runs its events until the program ends; returns the exit status.
    // SIGTERM and SIGINT end it as a close request does, and the ending is bounded.
    int Run(FormEvents& form);

protected:
    // Makes the window, hidden, and its surface (DrawOn).
    virtual void OpenWindow(const FormDesign& design) = 0;

    // What the window system shows of a failure besides the line on stderr (a message box);
    // returns once the user has seen it.
    virtual void ShowFailure(const std::string&) { }

    // Called once the ending signals are caught, before the loop's first turn.
    virtual void StartingLoop() { }

    // Ends the run with the loop's status: within a second, whatever the teardown waits for.
    virtual int EndRun(int status);

    // Whether the loop runs: failures before it have no window to show a box over.
    bool Running() const { return m_running; }

private:
    // The error report: "tavrel: <message>" on stderr, then ShowFailure.
    void ReportFailure(const std::string& message) final;

    bool m_running = false;
};

}
