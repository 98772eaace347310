#pragma once

#include "window_room_rules.h"
#include "x_events.h"
#include "x_monitors.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// How much of the screen a window's own area can have: the room of the
// monitor it is on (RandR's monitors, less the docks' and panels' struts, and
// on the primary monitor the window manager's work area for the current
// desktop), less the frame the window manager draws round the window
// (_NET_FRAME_EXTENTS once it has said what that is, else the frame measured
// round the window); each only where it is plausible (window_room_rules.h).
// Before the window is shown, the monitor is the one that holds the pointer,
// which is where the window is placed when it is first shown somewhere it
// does not fit, or where no window manager places it.
// Notices of each are taken through the event router (properties, the
// screen's and the window's changes), and however many come in a pass, each
// is read once, at its end.
class XWindowRoom {
public:
    // Reads the room and asks for notice of its changes.
    XWindowRoom(Display* display, XEventRouter& events);
    ~XWindowRoom();
    XWindowRoom(const XWindowRoom&) = delete;
    XWindowRoom& operator=(const XWindowRoom&) = delete;

    // The largest the window's own area can be on its monitor.
    int Width() const;
    int Height() const;

    // Reads the window's frame and place from now on, and places it once it
    // is shown where it must be; calls `changed` after each pass in which
    // the room changed.
    void Follow(Window window, std::function<void()> changed);

    // The window is being resized to a square of this side: once it has it,
    // it is moved into its room where it does not lie there whole.
    void KeepInRoomAsResized(int side);

private:
    using Area = RoomArea;
    using Frame = RoomFrame;

    void ReadWhatChanged();
    void ReadScreen();
    Area ReadWorkArea() const;
    Frame ReadFrame(const Area& room) const;
    std::size_t PointersMonitor() const;
    Area RoomOn(std::size_t monitor) const;
    void KeepInRoom(const FramedWindow& now);
    void AskFrameAt(long x, long y, const Area& frameBefore);

    Display* myDisplay;
    XEventRouter& myEvents;
    Window myRoot;
    Atom myWorkAreaProperty;
    Atom myCurrentDesktopProperty;
    Atom myFrameProperty;
    StrutAtoms myStrutAtoms;
    Window myWindow = None;
    int myScreenWidth = 0;
    int myScreenHeight = 0;
    std::vector<RoomMonitor> myMonitors;
    std::vector<RoomStrut> myStruts;
    Area myWorkArea;
    std::size_t myMonitor = 0;
    Area myRoom;
    Frame myFrame;
    std::chrono::steady_clock::time_point myLayoutReadAt;
    bool myScreenChanged = false;
    bool myWorkAreaChanged = false;
    bool myStrutsChanged = false;
    bool myFrameChanged = false;
    bool myPlaceChanged = false;
    // The window is kept in its room for a while after the program has shown
    // or resized it, until its frame is seen there or the moves allowed
    // are spent: never after a move of the user's.
    struct Keeping {
        bool firstSight;
        // The side the window was asked for, until it has it.
        std::optional<long> side;
        int movesLeft;
        int looksLeft;
    };
    // A move asked for, until the frame is seen to have moved.
    struct AskedMove {
        long wantedX;
        long wantedY;
        long askedX;
        long askedY;
        Area frameBefore;
    };
    std::optional<Keeping> myKeeping;
    std::optional<AskedMove> myAskedMove;
    // What the window manager makes of a place asked for: where the frame's
    // corner goes, less the place. None as ICCCM has it; the frame's own
    // width and title bar where the place is taken as the window's (i3).
    long myAskedToFrameX = 0;
    long myAskedToFrameY = 0;
    // The frame round the window as measured, where none is published.
    Frame myMeasuredFrame;
    std::function<void()> myChanged;
    std::vector<XEventRouter::Id> mySubscriptions;
};

// The room of the program's window on the program's X connection; nullptr
// where no X display can be opened.
XWindowRoom* ProgramWindowRoom();
