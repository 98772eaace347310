#include "x_window_room.h"

#include "x_connection.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A window's CARDINAL property's first items, at most `most` of them; none
// where it is missing or of another type.
std::vector<long> CardinalList(Display* display, Window window, Atom property, long most)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, property, 0, most, False, XA_CARDINAL, &type, &format,
                           &items, &remaining, &data) != Success) {
        return values;
    }
    if (data != nullptr && type == XA_CARDINAL && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

// A window's CARDINAL property's first `count` items, all there; nothing
// where it is missing, shorter or of another type.
template <std::size_t count>
std::optional<std::array<long, count>> Cardinals(Display* display, Window window, Atom property)
{
    const std::vector<long> items = CardinalList(display, window, property, count);
    if (items.size() != count) {
        return std::nullopt;
    }
    std::array<long, count> values{};
    std::copy(items.begin(), items.end(), values.begin());
    return values;
}

// Work areas past so many desktops are not read.
constexpr long kMostDesktops = 1024;

} // namespace

XWindowRoom::XWindowRoom(Display* display, XEventRouter& events)
    : myDisplay(display),
      myEvents(events),
      myRoot(DefaultRootWindow(display))
{
    char* names[] = {const_cast<char*>("_NET_WORKAREA"), const_cast<char*>("_NET_CURRENT_DESKTOP"),
                     const_cast<char*>("_NET_FRAME_EXTENTS")};
    Atom atoms[3] = {None, None, None};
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
    const Frame frame = std::exchange(myFrameChanged, false) ? ReadFrame() : myFrame;
    if (workArea == myWorkArea && frame == myFrame) {
        return;
    }
    myWorkArea = workArea;
    myFrame = frame;
    if (myChanged) {
        myChanged();
    }
}

XWindowRoom::Area XWindowRoom::ReadWorkArea() const
{
    // The work area is published for each desktop, four numbers each: x, y,
    // width, height. The current desktop's is picked from the whole
    // property, read at once: an index past its end is none, where an offset
    // asked of the server would wrap at 32 bits.
    const auto desktop = Cardinals<1>(myDisplay, myRoot, myCurrentDesktopProperty);
    const long index = desktop ? (*desktop)[0] : 0;
    std::optional<Area> published;
    if (index >= 0 && index < kMostDesktops) {
        if (const auto areas = CardinalList(myDisplay, myRoot, myWorkAreaProperty, 4 * (index + 1));
            areas.size() == static_cast<std::size_t>(4 * (index + 1))) {
            const long* area = areas.data() + 4 * index;
            published = Area{area[0], area[1], area[2], area[3]};
        }
    }
    const int screen = DefaultScreen(myDisplay);
    return PlausibleWorkArea(published, DisplayWidth(myDisplay, screen),
                             DisplayHeight(myDisplay, screen));
}

XWindowRoom::Frame XWindowRoom::ReadFrame() const
{
    const XErrorTrap trap(myDisplay);
    const auto extents = Cardinals<4>(myDisplay, myWindow, myFrameProperty);
    if (!extents || trap.Caught()) {
        return {};
    }
    // left, right, top, bottom.
    const auto& [left, right, top, bottom] = *extents;
    const int screen = DefaultScreen(myDisplay);
    return PlausibleFrame({left, right, top, bottom}, myWorkArea, DisplayWidth(myDisplay, screen),
                          DisplayHeight(myDisplay, screen));
}

std::optional<std::pair<int, int>> XWindowRoom::FramePlaceToFit(int side) const
{
    int x = 0, y = 0;
    Window child = None;
    {
        const XErrorTrap trap(myDisplay);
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
