#include "x_window_room.h"

#include "platform.h"
#include "x_connection.h"

#include <X11/extensions/Xrandr.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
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

// How long the window is kept in its room after it is shown or resized:
// so many moves of the program's at most, and so many notices of its place
// that show the change asked for not taken yet.
constexpr int kMovesToKeepInRoom = 3;
constexpr int kLooksToKeepInRoom = 16;
// The widest a window manager's frame is taken to be, each way, title bar
// included.
constexpr long kWidestFrame = 64;

// How often at most the screen's monitors and struts are read again.
constexpr auto kLeastBetweenLayoutReads = std::chrono::milliseconds(250);

// Work areas past so many desktops are not read.
constexpr long kMostDesktops = 1024;

std::string DescribeArea(const RoomArea& area)
{
    std::ostringstream text;
    text << area.width << " x " << area.height << " at " << area.x << ", " << area.y;
    return text.str();
}

} // namespace

XWindowRoom::XWindowRoom(Display* display, XEventRouter& events)
    : myDisplay(display),
      myEvents(events),
      myRoot(DefaultRootWindow(display))
{
    char* names[] = {
        const_cast<char*>("_NET_WORKAREA"),         const_cast<char*>("_NET_CURRENT_DESKTOP"),
        const_cast<char*>("_NET_FRAME_EXTENTS"),    const_cast<char*>("_NET_CLIENT_LIST"),
        const_cast<char*>("_NET_WM_STRUT_PARTIAL"), const_cast<char*>("_NET_WM_STRUT")};
    Atom atoms[6] = {None, None, None, None, None, None};
    XInternAtoms(display, names, 6, False, atoms);
    myWorkAreaProperty = atoms[0];
    myCurrentDesktopProperty = atoms[1];
    myFrameProperty = atoms[2];
    myStrutAtoms = {atoms[3], atoms[4], atoms[5]};
    myEvents.Listen(myRoot, PropertyChangeMask | StructureNotifyMask);
    const auto workAreaChanged = [this](const XEvent&) { myWorkAreaChanged = true; };
    // The server tells of a new screen size, and of new monitors, as a
    // change of the root window's configuration; RandR's own notice too.
    const auto screenChanged = [this](const XEvent&) { myScreenChanged = true; };
    mySubscriptions = {
        myEvents.Subscribe({myRoot, PropertyNotify, myWorkAreaProperty}, workAreaChanged),
        myEvents.Subscribe({myRoot, PropertyNotify, myCurrentDesktopProperty}, workAreaChanged),
        myEvents.Subscribe({myRoot, PropertyNotify, myStrutAtoms.clientList},
                           [this](const XEvent&) { myStrutsChanged = true; }),
        myEvents.Subscribe({myRoot, ConfigureNotify}, screenChanged),
        myEvents.AtEndOfPass([this] { ReadWhatChanged(); }),
    };
    if (int eventBase = 0, errorBase = 0; XRRQueryExtension(display, &eventBase, &errorBase)) {
        XRRSelectInput(display, myRoot, RRScreenChangeNotifyMask);
        mySubscriptions.push_back(
            myEvents.Subscribe({myRoot, eventBase + RRScreenChangeNotify}, screenChanged));
    }
    ReadScreen();
    myWorkArea = ReadWorkArea();
    myMonitor = PointersMonitor();
    myRoom = RoomOn(myMonitor);
}

XWindowRoom::~XWindowRoom()
{
    for (const XEventRouter::Id id : mySubscriptions) {
        myEvents.Unsubscribe(id);
    }
}

int XWindowRoom::Width() const
{
    return static_cast<int>(myRoom.width - myFrame.left - myFrame.right);
}

int XWindowRoom::Height() const
{
    return static_cast<int>(myRoom.height - myFrame.top - myFrame.bottom);
}

void XWindowRoom::Follow(Window window, std::function<void()> changed)
{
    myWindow = window;
    myChanged = std::move(changed);
    {
        // SFML's window, heard of on this connection: it may be gone.
        const XErrorTrap trap(myDisplay);
        myEvents.Listen(window, PropertyChangeMask | StructureNotifyMask);
    }
    // Moved by the window manager, by the user or by the program, or shown:
    // its place is read again (never taken from the event, which any
    // client can send).
    const auto placeChanged = [this](const XEvent&) { myPlaceChanged = true; };
    mySubscriptions.push_back(myEvents.Subscribe({window, PropertyNotify, myFrameProperty},
                                                 [this](const XEvent&) { myFrameChanged = true; }));
    for (const int type : {ConfigureNotify, MapNotify, ReparentNotify}) {
        mySubscriptions.push_back(myEvents.Subscribe({window, type}, placeChanged));
    }
    // A window manager may have framed and shown the window already.
    myFrameChanged = true;
    myPlaceChanged = true;
    myKeeping = Keeping{true, std::nullopt, kMovesToKeepInRoom, kLooksToKeepInRoom};
}

void XWindowRoom::ReadScreen()
{
    std::tie(myScreenWidth, myScreenHeight) = ScreenSize(myDisplay);
    myMonitors = PlausibleMonitors(ReadMonitors(myDisplay), myScreenWidth, myScreenHeight);
    myStruts = PlausibleStruts(ReadStruts(myDisplay, myStrutAtoms), myScreenWidth, myScreenHeight);
}

void XWindowRoom::ReadWhatChanged()
{
    // A pass in which nothing was heard of costs nothing.
    if (!myScreenChanged && !myWorkAreaChanged && !myStrutsChanged && !myPlaceChanged &&
        !myFrameChanged) {
        return;
    }
    // The screen and the struts, which take a request for every window, are
    // read at most so often, the last change always: a client that writes
    // the windows' list or sends the root notices at any rate cannot keep
    // every pass reading them.
    const auto now = std::chrono::steady_clock::now();
    const bool layoutDue = now - myLayoutReadAt >= kLeastBetweenLayoutReads;
    const bool screenChanged = layoutDue && std::exchange(myScreenChanged, false);
    // Panels that come or go change the work area, or the windows listed.
    const bool workAreaChanged = std::exchange(myWorkAreaChanged, false);
    myStrutsChanged = myStrutsChanged || workAreaChanged;
    if (screenChanged) {
        // The struts with it.
        ReadScreen();
        myStrutsChanged = false;
        myLayoutReadAt = now;
    } else if (layoutDue && std::exchange(myStrutsChanged, false)) {
        myStruts =
            PlausibleStruts(ReadStruts(myDisplay, myStrutAtoms), myScreenWidth, myScreenHeight);
        myLayoutReadAt = now;
    }
    if (workAreaChanged || screenChanged) {
        myWorkArea = ReadWorkArea();
    }
    std::size_t monitor = std::min(myMonitor, myMonitors.size() - 1);
    if (std::exchange(myPlaceChanged, false) && myWindow != None) {
        if (const auto placed = WindowAndFrame(myDisplay, myWindow)) {
            const Frame measured{
                placed->window.x - placed->frame.x,
                placed->frame.x + placed->frame.width - placed->window.x - placed->window.width,
                placed->window.y - placed->frame.y,
                placed->frame.y + placed->frame.height - placed->window.y - placed->window.height};
            myFrameChanged = myFrameChanged || measured != myMeasuredFrame;
            myMeasuredFrame = measured;
            if (myKeeping) {
                KeepInRoom(*placed);
            }
            monitor = MonitorOf(placed->frame, myMonitors);
        }
    }
    const Area room = RoomOn(monitor);
    const Frame frame =
        std::exchange(myFrameChanged, false) || room != myRoom ? ReadFrame(room) : myFrame;
    myMonitor = monitor;
    if (room == myRoom && frame == myFrame) {
        return;
    }
    LogDebug("room: " + DescribeArea(room) + " on monitor " + std::to_string(monitor) + " of " +
             std::to_string(myMonitors.size()));
    myRoom = room;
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
    return PlausibleWorkArea(published, myScreenWidth, myScreenHeight);
}

XWindowRoom::Frame XWindowRoom::ReadFrame(const Area& room) const
{
    if (myWindow == None) {
        return {};
    }
    // Some window managers (i3) publish no frame: the one measured round
    // the window counts then.
    Frame frame = myMeasuredFrame;
    {
        const XErrorTrap trap(myDisplay);
        const auto extents = Cardinals<4>(myDisplay, myWindow, myFrameProperty);
        if (extents && !trap.Caught()) {
            // left, right, top, bottom.
            const auto& [left, right, top, bottom] = *extents;
            frame = {left, right, top, bottom};
        }
    }
    return PlausibleFrame(frame, room, myScreenWidth, myScreenHeight);
}

std::size_t XWindowRoom::PointersMonitor() const
{
    const auto pointer = PointerPosition(myDisplay);
    return pointer ? MonitorOf({pointer->first, pointer->second, 1, 1}, myMonitors)
                   : MonitorOf({0, 0, 0, 0}, myMonitors);
}

XWindowRoom::Area XWindowRoom::RoomOn(std::size_t monitor) const
{
    return MonitorRoom(myMonitors.at(monitor), myStruts, myWorkArea, myScreenWidth, myScreenHeight);
}

void XWindowRoom::KeepInRoomAsResized(int side)
{
    myKeeping = Keeping{false, side, kMovesToKeepInRoom, kLooksToKeepInRoom};
}

// Window managers that place windows themselves (mutter, xfwm4, kwin) have
// placed it well on first sight; those that take the place SFML asks for
// (i3, openbox, fluxbox, icewm, bspwm), or none, may leave it where it
// cannot be seen whole, or at the screen's corner: it is centred on the
// pointer's monitor then. A window manager may take a place asked for as the
// frame's, as ICCCM has it, or as the window's own (i3): where the frame
// went after a move alone says which, from then on. Resized, the window may
// reach out of its room, or be moved by a window manager that keeps another
// edge where it was (xfwm4): it is moved as little as it takes.
void XWindowRoom::KeepInRoom(const FramedWindow& now)
{
    Keeping& keeping = *myKeeping;
    const Area& frame = now.frame;
    const bool notYet = (keeping.firstSight && !Viewable(myDisplay, myWindow)) ||
                        (keeping.side && now.window.width != *keeping.side) ||
                        (myAskedMove && frame == myAskedMove->frameBefore);
    if (notYet) {
        if (--keeping.looksLeft <= 0) {
            myKeeping.reset();
            myAskedMove.reset();
        }
        return;
    }
    std::optional<std::pair<long, long>> wanted;
    if (myAskedMove) {
        const AskedMove move = *std::exchange(myAskedMove, std::nullopt);
        const long madeX = frame.x - move.askedX, madeY = frame.y - move.askedY;
        if (frame.width == move.frameBefore.width && frame.height == move.frameBefore.height &&
            std::abs(madeX) <= kWidestFrame && std::abs(madeY) <= kWidestFrame) {
            myAskedToFrameX = madeX;
            myAskedToFrameY = madeY;
            wanted = std::pair{move.wantedX, move.wantedY};
        }
    }
    const Area room = RoomOn(MonitorOf(frame, myMonitors));
    const bool held = Holds(room, frame) && (!keeping.firstSight || WindowManagerRuns(myDisplay));
    if (held || keeping.movesLeft-- <= 0) {
        myKeeping.reset();
        return;
    }
    if (keeping.firstSight) {
        keeping.firstSight = false;
        const std::size_t monitor = PointersMonitor();
        wanted = CentredPlace(RoomOn(monitor), frame.width, frame.height);
        LogDebug("place: the frame " + DescribeArea(frame) + ", centred on monitor " +
                 std::to_string(monitor));
    } else if (!wanted || wanted == std::pair{frame.x, frame.y}) {
        wanted = NearestPlaceIn(room, frame);
    }
    AskFrameAt(wanted->first, wanted->second, frame);
}

void XWindowRoom::AskFrameAt(long x, long y, const Area& frameBefore)
{
    const long askedX = x - myAskedToFrameX, askedY = y - myAskedToFrameY;
    myAskedMove = AskedMove{x, y, askedX, askedY, frameBefore};
    LogDebug("place: the frame " + DescribeArea(frameBefore) + ", asked to go to " +
             std::to_string(x) + ", " + std::to_string(y));
    const XErrorTrap trap(myDisplay);
    XMoveWindow(myDisplay, myWindow, static_cast<int>(askedX), static_cast<int>(askedY));
}

XWindowRoom* ProgramWindowRoom()
{
    static const std::unique_ptr<XWindowRoom> room =
        ProgramEvents() != nullptr
            ? std::make_unique<XWindowRoom>(ProgramConnection(), *ProgramEvents())
            : nullptr;
    return room.get();
}
