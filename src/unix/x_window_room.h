#pragma once

#include "window_room_rules.h"
#include "x_events.h"

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// How much of the screen a window's own area can have, as the window manager
// says: its work area for the current desktop (_NET_WORKAREA, the screen
// less the panels' struts), else the whole screen, less the frame it draws
// round the window (_NET_FRAME_EXTENTS) once it has said what that is; each
// only where it is plausible (window_room_rules.h).
// Notices of either property are taken through the event router, and
// however many come in a pass, each property is read once, at its end.
class XWindowRoom {
public:
    // Reads the work area and asks for notice of its changes.
    XWindowRoom(Display* display, XEventRouter& events);
    ~XWindowRoom();
    XWindowRoom(const XWindowRoom&) = delete;
    XWindowRoom& operator=(const XWindowRoom&) = delete;

    // The largest the window's own area can be on the screen.
    int Width() const;
    int Height() const;

    // Reads the window's frame from now on; calls `changed` after each pass
    // in which the room changed.
    void Follow(Window window, std::function<void()> changed);

    // Where the window's frame must go for a window of this side to lie in
    // the work area, its frame included, when it is placed so that it would
    // not; nothing while it would fit where it is.
    std::optional<std::pair<int, int>> FramePlaceToFit(int side) const;

private:
    using Area = RoomArea;
    using Frame = RoomFrame;

    void ReadWhatChanged();
    Area ReadWorkArea() const;
    Frame ReadFrame() const;

    Display* myDisplay;
    XEventRouter& myEvents;
    Window myRoot;
    Atom myWorkAreaProperty;
    Atom myCurrentDesktopProperty;
    Atom myFrameProperty;
    Window myWindow = None;
    Area myWorkArea;
    Frame myFrame;
    bool myWorkAreaChanged = false;
    bool myFrameChanged = false;
    std::function<void()> myChanged;
    std::vector<XEventRouter::Id> mySubscriptions;
};

// The room of the program's window on the program's X connection; nullptr
// where no X display can be opened.
XWindowRoom* ProgramWindowRoom();
