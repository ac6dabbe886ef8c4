// The display's scale per window, through the functions Windows 10 (1607 and later) added for
// programs aware of each monitor's scale. They are found when the program runs, so that the
// executables still start on the Windows versions before them, which scale by the system alone.
#pragma once

#include <windows.h>

namespace tavrel::win32 {

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// The dots per inch of the monitor the window is on, where Windows tells it per window; the
// system's (given) elsewhere.
int WindowDotsPerInch(HWND window, int systemDotsPerInch);

// The window's outer size for a client area of the size given, its frame measured at the dots
// per inch given where Windows can, at the system's scale elsewhere.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, int dotsPerInch);

}
