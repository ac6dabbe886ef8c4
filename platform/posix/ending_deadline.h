// The signals that end the program, and a bound on how long the ending takes.
#pragma once

#include "platform/ending.h"

#include <csignal>

namespace tavrel::posix {

// Whether SIGTERM or SIGINT has come since CatchEndingSignals.
bool EndingSignalCame();

// Holds the ending signals back except while the program waits with the mask returned, so that
// one cannot slip in between the check and the wait and be slept through.
sigset_t HoldEndingSignalsOutsideWaits();

// Ends the process at once with the status given, leaving its windows and libraries as they are:
// for when their teardown cannot finish.
[[noreturn]] void EndWithoutTeardown(int status);

}
