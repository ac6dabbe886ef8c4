// A failed Win32 or GDI call as the error report shows it.
#pragma once

#include "platform/failure.h"

#include <windows.h>

#include <string>

namespace tavrel::win32 {

// "<what>: <call> failed (error <code>)", or the runtime's "Out of memory" where memory or the
// system's resources have run out, whatever the call says: GDI sets no error code for most of its
// failures, so the heap is asked as well.
inline PlatformError Win32Error(const std::string& what, const char* call)
{
    const DWORD code = GetLastError();
    const bool outOfMemory = code == ERROR_NOT_ENOUGH_MEMORY || code == ERROR_OUTOFMEMORY || code == ERROR_NO_SYSTEM_RESOURCES;
    if (outOfMemory || MemoryIsShort())
        return PlatformError(FailureMessage(FailureKind::OutOfMemory));
    std::string reason = std::string(call) + " failed";
    if (code != ERROR_SUCCESS)
        reason += " (error " + std::to_string(code) + ")";
    return PlatformError(what, reason);
}

}
