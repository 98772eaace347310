/*
 * Keeps the last work area and frame read, and answers questions of size and placement from them
 * by subtraction and clamping. Property notices only set flags; the end-of-pass step rereads what
 * was flagged, stores it and calls the follower if either value differs. The work area is read at
 * construction, while the frame stays zero until Follow has named a window and a later pass has
 * read its property. Placement also asks the server where the window is now, since that position
 * is not cached.
 */
#include "x_window_room.h"

#include "x_connection.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace {

// A window's CARDINAL property from this 32-bit item on, `count` items of it,
// all there; nothing where it is missing, shorter or of another type.
template <std::size_t count>
std::optional<std::array<long, count>> Cardinals(Display* display, Window window, Atom property,
                                                 long first = 0)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, first, static_cast<long>(count), False,
                           XA_CARDINAL, &type, &format, &items, &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::optional<std::array<long, count>> values;
    // The remaining byte count is not tested, because a longer property is normal here: the work
    // areas of further desktops may follow the items asked for.
    if (data != nullptr && type == XA_CARDINAL && format == 32 && items == count) {
        // Xlib hands 32-bit items over as longs.
        const auto* longs = reinterpret_cast<const long*>(data);
        values.emplace();
        std::copy(longs, longs + count, values->begin());
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

} // namespace

XWindowRoom::XWindowRoom(Display* display, XEventRouter& events)
    : myDisplay(display),
      myEvents(events),
      myRoot(DefaultRootWindow(display))
{
    char* names[] = {const_cast<char*>("_NET_WORKAREA"), const_cast<char*>("_NET_CURRENT_DESKTOP"),
                     const_cast<char*>("_NET_FRAME_EXTENTS")};
    Atom atoms[3] = {None, None, None};
    // One call fetches all three atoms. Passing False creates those that do not exist yet, so the
    // subscriptions below also match a window manager that starts later.
    XInternAtoms(display, names, 3, False, atoms);
    myWorkAreaProperty = atoms[0];
    myCurrentDesktopProperty = atoms[1];
    myFrameProperty = atoms[2];
    myEvents.Listen(myRoot, PropertyChangeMask);
    const auto workAreaChanged = [this](const XEvent&) { myWorkAreaChanged = true; };
    mySubscriptions = {
        myEvents.Subscribe({myRoot, PropertyNotify, myWorkAreaProperty}, workAreaChanged),
        myEvents.Subscribe({myRoot, PropertyNotify, myCurrentDesktopProperty}, workAreaChanged),
        myEvents.AtEndOfPass([this] { ReadWhatChanged(); }),
    };
    // Read after Listen has selected the notices, so that a change just after this read still
    // raises the flag.
    myWorkArea = ReadWorkArea();
}

XWindowRoom::~XWindowRoom()
{
    for (const XEventRouter::Id id : mySubscriptions) {
        myEvents.Unsubscribe(id);
    }
}

int XWindowRoom::Width() const
{
    // With a work area 1920 wide and borders of 1 on each side, the window itself can have 1918.
    return static_cast<int>(myWorkArea.width - myFrame.left - myFrame.right);
}

int XWindowRoom::Height() const
{
    return static_cast<int>(myWorkArea.height - myFrame.top - myFrame.bottom);
}

void XWindowRoom::Follow(Window window, std::function<void()> changed)
{
    myWindow = window;
    myChanged = std::move(changed);
    {
        // SFML's window, heard of on this connection: it may be gone.
        const XErrorTrap trap(myDisplay);
        myEvents.Listen(window, PropertyChangeMask);
    }
    mySubscriptions.push_back(myEvents.Subscribe({window, PropertyNotify, myFrameProperty},
                                                 [this](const XEvent&) { myFrameChanged = true; }));
    // A window manager may have framed the window already.
    myFrameChanged = true;
}

void XWindowRoom::ReadWhatChanged()
{
    const Area workArea = std::exchange(myWorkAreaChanged, false) ? ReadWorkArea() : myWorkArea;
    // Only Follow and the subscription it makes set myFrameChanged, so the frame is not read
    // before a window has been given.
    const Frame frame = std::exchange(myFrameChanged, false) ? ReadFrame() : myFrame;
    if (workArea == myWorkArea && frame == myFrame) {
        return;
    }
    myWorkArea = workArea;
    myFrame = frame;
    // Both values are stored by now, so a callback that asks for Width or Height gets the new
    // room.
    if (myChanged) {
        myChanged();
    }
}

XWindowRoom::Area XWindowRoom::ReadWorkArea() const
{
    // The work area is published for each desktop, four numbers each: x, y,
    // width, height.
    const auto desktop = Cardinals<1>(myDisplay, myRoot, myCurrentDesktopProperty);
    const long index = desktop ? (*desktop)[0] : 0;
    // The offset counts 32-bit items: desktop 2 starts at item 8, after two groups of four. A
    // property too short for that index yields nothing, and the whole screen is used below.
    const auto area = Cardinals<4>(myDisplay, myRoot, myWorkAreaProperty, 4 * index);
    if (area && (*area)[2] > 0 && (*area)[3] > 0) {
        return {(*area)[0], (*area)[1], (*area)[2], (*area)[3]};
    }
    const int screen = DefaultScreen(myDisplay);
    return {0, 0, DisplayWidth(myDisplay, screen), DisplayHeight(myDisplay, screen)};
}

XWindowRoom::Frame XWindowRoom::ReadFrame() const
{
    const XErrorTrap trap(myDisplay);
    const auto extents = Cardinals<4>(myDisplay, myWindow, myFrameProperty);
    // The property request waits for the server's reply, so an error about a window that is gone
    // has already reached the trap here.
    if (!extents || trap.Caught()) {
        return {};
    }
    // left, right, top, bottom; a frame larger than the screen is no frame.
    const auto& [left, right, top, bottom] = *extents;
    if (std::min({left, right, top, bottom}) < 0 || left + right >= myWorkArea.width ||
        top + bottom >= myWorkArea.height) {
        return {};
    }
    return {left, right, top, bottom};
}

std::optional<std::pair<int, int>> XWindowRoom::FramePlaceToFit(int side) const
{
    int x = 0, y = 0;
    Window child = None;
    {
        const XErrorTrap trap(myDisplay);
        // The translation gives the root position of the window's own top left corner, inside the
        // frame, which is why the frame's left and top are subtracted further down.
        if (myWindow == None ||
            !XTranslateCoordinates(myDisplay, myWindow, myRoot, 0, 0, &x, &y, &child) ||
            trap.Caught()) {
            return std::nullopt;
        }
    }
    // The frame's outer edges, where the window is now and at its new side.
    const long left = x - myFrame.left, top = y - myFrame.top;
    const long width = myFrame.left + side + myFrame.right;
    const long height = myFrame.top + side + myFrame.bottom;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a window wider than the work area is thus put at its left edge. With a work area
    // from 0 to 1920, a side of 800 and borders of 1, the width is 802 and the bound 1118, so a
    // left edge at 1500 moves to 1118.
    const long fittedLeft = std::clamp(
        left, myWorkArea.x, std::max(myWorkArea.x, myWorkArea.x + myWorkArea.width - width));
    const long fittedTop = std::clamp(
        top, myWorkArea.y, std::max(myWorkArea.y, myWorkArea.y + myWorkArea.height - height));
    if (fittedLeft == left && fittedTop == top) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>(fittedLeft), static_cast<int>(fittedTop)};
}

XWindowRoom* ProgramWindowRoom()
{
    static const std::unique_ptr<XWindowRoom> room =
        ProgramEvents() != nullptr
            ? std::make_unique<XWindowRoom>(ProgramConnection(), *ProgramEvents())
            : nullptr;
    return room.get();
}
