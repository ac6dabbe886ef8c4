// Ending the program from inside a handler.
#pragma once

namespace tavrel {

// Thrown by EndProgram and caught only by the event loop, so that the window, its fonts and the
// display connection are released on the way out.
struct ProgramEnded { };

// Ends the program at once with exit status 0: no statement after it and no handler runs.
[[noreturn]] inline void EndProgram() { throw ProgramEnded {}; }

// From now on the signals that ask a program to end (SIGTERM and SIGINT, where the system has
// them) end it as a close request does, and bound the ending with EndWithinASecond's deadline: a
// program that cannot reach its event loop, or whose teardown waits on a display that will never
// answer, still ends, then with 128 + the signal's number. A signal the program was started with
// ignored (SIGINT in a background job) stays ignored.
void CatchEndingSignals();

// Ends the process with the status given a second from now, unless it has ended by then (with
// 128 + the number of an ending signal that has come).
void EndWithinASecond(int status);

}
