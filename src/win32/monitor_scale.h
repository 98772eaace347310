#pragma once

#include "display_scale.h"

#include <windows.h>

// The scale for a monitor of this DPI: the rule of display_scale.h, with the
// monitor's work area (the screen less the taskbar) as the room the window
// must fit in. The window's first scale and every later one come from it,
// so that the window is laid out once at start.
inline double ScaleOnMonitor(UINT dpi, const MONITORINFO& monitor)
{
    const RECT& area = monitor.rcWork;
    return ScaleForDpi(dpi, area.right - area.left, area.bottom - area.top);
}
