// Giving memory the program freed back to the system.
#pragma once

#include <malloc.h>

namespace tavrel::posix {

// A new scale frees every glyph of the old one and makes them again: glibc keeps the freed
// atlases' memory among the new ones, and a run of scale changes would leave the program
// megabytes larger than one that never changed scale, so it is handed back after each.
inline void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}
