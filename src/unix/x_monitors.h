#pragma once

#include "window_room_rules.h"

#include <X11/Xlib.h>

#include <optional>
#include <utility>
#include <vector>

// What the X server says of the screen's monitors, and what the windows on it
// reserve along its edges, read as they are described, for the window room's
// rules to judge.

// The active monitors, as RandR 1.5 gives them (real outputs, or those
// `xrandr --setmonitor` makes); none where the server has no RandR 1.5.
std::vector<RoomMonitor> ReadMonitors(Display* display);

// The atoms the struts are read by.
struct StrutAtoms {
    Atom clientList = None;
    Atom partialStrut = None;
    Atom strut = None;
};

// The struts of the screen's docks and panels (_NET_WM_STRUT_PARTIAL, else
// _NET_WM_STRUT) on the windows the window manager lists (_NET_CLIENT_LIST)
// and the root window's own children, every property asked for at once.
std::vector<RoomStrut> ReadStruts(Display* display, const StrutAtoms& atoms);

// Whether a window manager runs: a client holds the root window's
// substructure redirection, as only a window manager can.
bool WindowManagerRuns(Display* display);

// Whether the window is mapped and all its ancestors are.
bool Viewable(Display* display, Window window);

// Where the pointer is on the screen; nothing where it is on another screen.
std::optional<std::pair<int, int>> PointerPosition(Display* display);

// A window on the screen, and its outermost frame: its top-level ancestor,
// the window manager's frame or the window itself.
struct FramedWindow {
    RoomArea window;
    RoomArea frame;
};

// Where the window and its frame are now; nothing where it is gone.
std::optional<FramedWindow> WindowAndFrame(Display* display, Window window);

// The screen's size as the server has it now, which Xlib's own figures only
// follow where the program asks it to.
std::pair<int, int> ScreenSize(Display* display);
