// Windows sends no signals to a windowed program: it is asked to end by its window's messages,
// which the loop turns into a close request, and its teardown waits on nothing outside it.
#include "platform/ending.h"

namespace tavrel {

void CatchEndingSignals() { }

void EndWithinASecond(int) { }

}
