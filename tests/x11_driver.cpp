/*
 * Acts as a second X client that finds another program's windows, feeds them input, properties and
 * messages as a user or window manager would, and reads back their geometry, pixels, icons and
 * repaints. All calls go through one display connection, opened by the constructor and closed by
 * the destructor. Window lookups poll the tree until a deadline, while the watching methods read
 * the connection's event queue, so WatchNewWindows has to precede the waits for new windows, and
 * WatchFrames has to precede NewFrames. Pixels from windows and pixmaps alike are turned into
 * images by ImageOf.
 */
#include "x11_driver.h"

#include "sfml_adapter.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// How far a colour channel is shifted up within a pixel.
int MaskShift(unsigned long mask)
{
    // A mask of 0xFF00 gives 8. The test for zero comes first because a mask without a set bit
    // would otherwise be shifted for ever.
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Windows come and go while the driver looks through the tree (Wine maps and
// destroys helper windows as it starts): a request about a window that has
// just gone fails, and Xlib's default handler would end the process. Such a
// window simply is not the one looked for.
XErrorHandler defaultErrorHandler = nullptr;

// Returning, instead of ending the process, lets the failed call report through its own result:
// XQueryTree and XGetWindowAttributes give zero, XGetImage gives null. That is why callers test
// those results. BadMatch is on the list because reading pixels of a window that is not viewable
// raises it. Other errors go on to the handler that was there before.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable ||
        error->error_code == BadMatch) {
        return 0;
    }
    return defaultErrorHandler(display, error);
}

} // namespace

X11Driver::X11Driver()
    : myDisplay(XOpenDisplay(nullptr))
{
    if (myDisplay == nullptr) {
        throw std::runtime_error("cannot open the X display");
    }
    const XErrorHandler previous = XSetErrorHandler(IgnoreVanishedWindows);
    // The handler belongs to the process, not to a connection. With a second driver the call
    // returns IgnoreVanishedWindows itself; storing that would make it forward other errors to
    // itself without end.
    if (previous != IgnoreVanishedWindows) {
        defaultErrorHandler = previous;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // Tap and Click rest on XTEST and do not check for it again.
    if (!XTestQueryExtension(myDisplay, &event, &error, &major, &minor)) {
        throw std::runtime_error("the X server has no XTEST extension");
    }
}

// Closing the connection also makes the server release what was created over it, such as the
// damage objects, which are not destroyed one by one.
X11Driver::~X11Driver()
{
    XCloseDisplay(myDisplay);
}

// Searches depth first: each child's own title is compared, exactly, before its descendants are
// searched. The parent's own title is not looked at. The result is 0 when nothing matches.
XWindow X11Driver::FindByTitle(XWindow parent, const std::string& title)
{
    Window root = 0, ignored = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // The parent may have been destroyed since the level above listed it; its branch then counts
    // as holding no match.
    if (!XQueryTree(myDisplay, parent, &root, &ignored, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(myDisplay, children[i], &name) && name != nullptr) {
            if (title == name) {
                found = children[i];
            }
            XFree(name);
        }
        if (found == 0) {
            found = FindByTitle(children[i], title);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// IsViewable demands that the window and all its ancestors are mapped, so a mapped window inside
// an unmapped one does not count. The attributes are looked at only if the request filled them.
bool X11Driver::IsShown(XWindow window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(myDisplay, window, &attributes) &&
           attributes.map_state == IsViewable;
}

// Returns 0 on timeout. The tree is searched afresh on each round, because a window found but not
// yet shown may be gone or replaced by the next one. A timeout of zero returns without searching.
XWindow X11Driver::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const Window window = FindByTitle(DefaultRootWindow(myDisplay), title);
        if (window != 0 && IsShown(window)) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

// Only tells the program of a size; the window itself keeps the size it has. Position and border
// width go out as zero from the cleared event.
void X11Driver::SendConfigureNotify(XWindow window, int width, int height)
{
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = myDisplay;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.width = width;
    event.xconfigure.height = height;
    event.xconfigure.above = None;
    // The event reaches the clients that selected StructureNotifyMask on the window.
    XSendEvent(myDisplay, window, False, StructureNotifyMask, &event);
    XSync(myDisplay, False);
}

void X11Driver::WaitUntilViewable(XWindow window)
{
    // 500 attempts with 10 ms between them give the window about 5 seconds.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (IsShown(window)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("the window never became viewable");
}

void X11Driver::Focus(XWindow window)
{
    // With no window manager nobody else hands out the keyboard focus.
    XSetInputFocus(myDisplay, window, RevertToParent, CurrentTime);
    // The server refuses focus to a window that is not viewable with BadMatch, which the error
    // handler swallows, so the focus then stays where it was.
    Sync();
}

unsigned int X11Driver::KeycodeFor(unsigned long keysym)
{
    const KeyCode keycode = XKeysymToKeycode(myDisplay, keysym);
    // Zero is not a valid keycode, and Tap takes a modifier of 0 to mean none, so it must not
    // leave this method as a result.
    if (keycode == 0) {
        throw std::runtime_error("no key produces keysym " + std::to_string(keysym));
    }
    return keycode;
}

// Only the key is pressed, no modifier: a keysym on a key's shifted level yields the unshifted
// character unless TapKeyWith adds Shift.
void X11Driver::TapKey(unsigned long keysym)
{
    Tap(KeycodeFor(keysym), 0);
}

void X11Driver::TapKeyWith(unsigned long modifierKeysym, unsigned long keysym)
{
    Tap(KeycodeFor(keysym), KeycodeFor(modifierKeysym));
}

void X11Driver::TapKeycode(unsigned int keycode, bool withShift)
{
    Tap(keycode, withShift ? KeycodeFor(XK_Shift_L) : 0);
}

// The modifier goes down before the key and comes up after it, so that it is held for both of the
// key's events. A modifier of 0 leaves the key alone.
void X11Driver::Tap(unsigned int keycode, unsigned int modifier)
{
    if (modifier != 0) {
        XTestFakeKeyEvent(myDisplay, modifier, True, CurrentTime);
    }
    XTestFakeKeyEvent(myDisplay, keycode, True, CurrentTime);
    XTestFakeKeyEvent(myDisplay, keycode, False, CurrentTime);
    if (modifier != 0) {
        XTestFakeKeyEvent(myDisplay, modifier, False, CurrentTime);
    }
    // Sends the events off without waiting; on return the program may not have handled them yet.
    XFlush(myDisplay);
}

// Gives the size without the border, and whether the size hints pin the window to exactly that
// size. At 640 by 480, a minimum and maximum of 640 by 480 make it fixed; a maximum width of 800
// does not.
X11Driver::Geometry X11Driver::WindowGeometry(XWindow window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(myDisplay, window, &attributes)) {
        throw std::runtime_error("the window is gone");
    }
    XSizeHints hints{};
    long supplied = 0;
    const bool hinted = XGetWMNormalHints(myDisplay, window, &hints, &supplied) != 0;
    // The flags tell which hint fields were set, so they are tested before the numbers are used.
    const bool fixed = hinted && (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
                       hints.min_width == attributes.width && hints.max_width == attributes.width &&
                       hints.min_height == attributes.height &&
                       hints.max_height == attributes.height;
    return {attributes.width, attributes.height, fixed};
}

// Compares the hints with each other, not with the window's present size as WindowGeometry does. A
// window still 640 by 480 whose minimum and maximum are both 800 by 600 gives {800, 600} here, but
// is not fixed there. {0, 0} means that no single size is asked for.
std::pair<int, int> X11Driver::AskedSize(XWindow window)
{
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(myDisplay, window, &hints, &supplied) == 0 ||
        (hints.flags & PMinSize) == 0 || (hints.flags & PMaxSize) == 0 ||
        hints.min_width != hints.max_width || hints.min_height != hints.max_height) {
        return {0, 0};
    }
    return {hints.min_width, hints.min_height};
}

std::pair<int, int> X11Driver::ScreenPosition(XWindow window)
{
    int x = 0, y = 0;
    Window child = 0;
    // The position in a window's attributes is relative to its parent, which may be a window
    // manager's frame; translating the window's origin to the root gives the place on the screen.
    XTranslateCoordinates(myDisplay, window, DefaultRootWindow(myDisplay), 0, 0, &x, &y, &child);
    return {x, y};
}

// Climbs from the window to its ancestor directly below the root, which is the frame if a window
// manager has put the window into one, and otherwise the window itself.
X11Driver::Rectangle X11Driver::OuterFrame(XWindow window)
{
    const Window screenRoot = DefaultRootWindow(myDisplay);
    Window outer = window;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(myDisplay, outer, &root, &parent, &children, &count)) {
            throw std::runtime_error("the window is gone");
        }
        if (children != nullptr) {
            XFree(children);
        }
        // The root has no parent, so a parent of 0 ends the climb when the root itself was passed
        // in.
        if (parent == screenRoot || parent == 0) {
            break;
        }
        outer = parent;
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(myDisplay, outer, &attributes);
    const auto [x, y] = ScreenPosition(outer);
    const int border = attributes.border_width;
    // The translated origin lies inside the border, and the size leaves the border out. With an
    // origin of (102, 102), a border of 2 and a size of 300 by 200, the result is {100, 100, 304,
    // 204}.
    return {x - border, y - border, attributes.width + 2 * border, attributes.height + 2 * border};
}

X11Driver::Rectangle X11Driver::ScreenRectangle()
{
    XWindowAttributes root{};
    XGetWindowAttributes(myDisplay, DefaultRootWindow(myDisplay), &root);
    return {0, 0, root.width, root.height};
}

void X11Driver::MovePointer(int x, int y)
{
    // With no source window the move is unconditional, and with the root as destination x and y
    // are screen coordinates.
    XWarpPointer(myDisplay, None, DefaultRootWindow(myDisplay), 0, 0, 0, 0, x, y);
    XSync(myDisplay, False);
}

bool X11Driver::WindowManagerRuns()
{
    const Window screenRoot = DefaultRootWindow(myDisplay);
    XWindowAttributes root{};
    XGetWindowAttributes(myDisplay, screenRoot, &root);
    // A window manager must select substructure redirection on the root, which the server grants
    // to one client at a time. all_event_masks joins the selections of all clients, so another
    // client's selection shows here.
    if ((root.all_event_masks & SubstructureRedirectMask) == 0) {
        return false;
    }
    // A window manager names its check window once it has set itself up
    // (EWMH), on the root and on the window itself.
    const Atom check = XInternAtom(myDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    // Reads one window id from the property, or gives 0 if the property is absent, of another type
    // or on a window that no longer exists.
    const auto checkWindowOf = [&](Window window) -> Window {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        Window named = 0;
        if (XGetWindowProperty(myDisplay, window, check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &remaining, &data) == Success &&
            data != nullptr && count == 1) {
            named = static_cast<Window>(reinterpret_cast<const long*>(data)[0]);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return named;
    };
    const Window named = checkWindowOf(screenRoot);
    // A property left on the root by a window manager that has ended may name a window that is
    // gone or has become something else. Only a window that names itself in turn counts.
    return named != 0 && checkWindowOf(named) == named;
}

// Works in two stages under one deadline: first the window manager must announce itself, then it
// must prove that it handles windows by showing a probe.
bool X11Driver::WaitForWindowManager(std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    while (!WindowManagerRuns()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const Window probe =
        XCreateSimpleWindow(myDisplay, DefaultRootWindow(myDisplay), 0, 0, 16, 16, 0, 0, 0);
    bool shown = false;
    // The last request starts at the clock's epoch, so that the first pass maps the probe without
    // a wait. After that the request is repeated every 500 ms, while the probe is looked at every
    // 20 ms.
    for (auto asked = Clock::time_point(); !shown && Clock::now() < deadline;) {
        if (Clock::now() - asked >= std::chrono::milliseconds(500)) {
            XMapWindow(myDisplay, probe);
            XSync(myDisplay, False);
            asked = Clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shown = IsShown(probe);
    }
    // The probe goes whether or not it was shown, and the sync has it gone before the caller looks
    // at the tree.
    XDestroyWindow(myDisplay, probe);
    XSync(myDisplay, False);
    return shown;
}

void X11Driver::Move(XWindow window, int x, int y)
{
    XMoveWindow(myDisplay, window, x, y);
    // Waits for the server only. Where a window manager redirects such requests, it may carry out
    // the move later or differently.
    XSync(myDisplay, False);
}

void X11Driver::Resize(XWindow window, int width, int height)
{
    // Width and height must be above zero: the server answers a zero size with BadValue, which
    // IgnoreVanishedWindows passes on to the earlier handler.
    XResizeWindow(myDisplay, window, static_cast<unsigned int>(width),
                  static_cast<unsigned int>(height));
    XSync(myDisplay, False);
}

// Looks only at the first keyboard group. Level 0 is the key on its own, and level 1 is ordinarily
// what Shift selects; a level without a symbol gives NoSymbol, which is 0.
unsigned long X11Driver::KeysymOf(unsigned int keycode, unsigned int level)
{
    return XkbKeycodeToKeysym(myDisplay, static_cast<KeyCode>(keycode), 0, static_cast<int>(level));
}

// x and y count from the window's origin and are translated because XTEST moves the pointer in
// screen coordinates. The server delivers the click to whatever lies uppermost at that point, so
// the window must not be covered there.
void X11Driver::Click(XWindow window, int x, int y, unsigned int button)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(myDisplay, window, DefaultRootWindow(myDisplay), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(myDisplay, DefaultScreen(myDisplay), rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(myDisplay, button, True, CurrentTime);
    XTestFakeButtonEvent(myDisplay, button, False, CurrentTime);
    XFlush(myDisplay);
}

// Sends the message a window manager sends for its close button. The window is not destroyed here;
// the program decides what to do.
void X11Driver::RequestClose(XWindow window)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(myDisplay, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] =
        static_cast<long>(XInternAtom(myDisplay, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it selected.
    XSendEvent(myDisplay, window, False, NoEventMask, &message);
    XFlush(myDisplay);
}

// Replaces the whole resource string on the root. Xlib reads it when a display is opened, so a
// program has to be started afterwards to see it through its defaults.
void X11Driver::SetResources(const std::string& resources)
{
    XChangeProperty(myDisplay, DefaultRootWindow(myDisplay), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(myDisplay, False);
}

// A window of 0 stands for the root. An empty list removes the property, whereas SetWindows leaves
// one with no items in it.
void X11Driver::SetCardinals(XWindow window, const std::string& property,
                             const std::vector<std::uint32_t>& values)
{
    const Window target = window != 0 ? window : DefaultRootWindow(myDisplay);
    const Atom atom = XInternAtom(myDisplay, property.c_str(), False);
    if (values.empty()) {
        XDeleteProperty(myDisplay, target, atom);
    } else {
        // Xlib takes 32-bit items as longs.
        const std::vector<long> items(values.begin(), values.end());
        XChangeProperty(myDisplay, target, atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
    }
    XSync(myDisplay, False);
}

void X11Driver::SetWindows(XWindow window, const std::string& property,
                           const std::vector<XWindow>& windows)
{
    const Window target = window != 0 ? window : DefaultRootWindow(myDisplay);
    const std::vector<long> items(windows.begin(), windows.end());
    XChangeProperty(myDisplay, target, XInternAtom(myDisplay, property.c_str(), False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
    XSync(myDisplay, False);
}

bool X11Driver::WaitForSelectionOwner(const std::string& selection,
                                      std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The owner is looked up before the clock, so even a timeout of zero makes one check, unlike
    // WaitForWindow.
    while (SelectionOwner(selection) == None) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

XWindow X11Driver::SelectionOwner(const std::string& selection)
{
    return XGetSelectionOwner(myDisplay, XInternAtom(myDisplay, selection.c_str(), False));
}

// The settings hang as a property on the window that owns the selection. Without an owner, without
// the property, or with data not in 8-bit items, the result is nullopt.
std::optional<XSettings> X11Driver::PublishedSettings()
{
    const XWindow manager = SelectionOwner("_XSETTINGS_S0");
    if (manager == None) {
        return std::nullopt;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(myDisplay, "_XSETTINGS_SETTINGS", False);
    // The length is counted in 32-bit units, so 1 << 20 allows up to 4 MiB.
    if (XGetWindowProperty(myDisplay, manager, property, 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<XSettings> settings;
    if (format == 8) {
        settings = ParseXSettings(data, count);
    }
    XFree(data);
    return settings;
}

// Returns once the server has processed every request sent so far. False keeps the events already
// queued, which NewFrames and WaitForNewWindow still have to read.
void X11Driver::Sync()
{
    XSync(myDisplay, False);
}

sf::Image X11Driver::Capture(XWindow window)
{
    return CaptureWindow(window, std::nullopt);
}

// A pixmap is never mapped or moved, so it is read at once, without the waiting that CaptureWindow
// does.
sf::Image X11Driver::CapturePixmap(unsigned long pixmap, unsigned int width, unsigned int height)
{
    return CaptureDrawable(pixmap, width, height);
}

sf::Image X11Driver::CaptureArea(XWindow window, int left, int top, unsigned int width,
                                 unsigned int height)
{
    return CaptureWindow(window, Area{left, top, width, height});
}

sf::Image X11Driver::CaptureWindow(XWindow window, std::optional<Area> area)
{
    // A window's pixels can be read only while it is viewable, wholly on the
    // screen and at least as large as the rectangle read, which it is not
    // before it is mapped, nor while it grows past the screen's edge before
    // it is moved back. So it is read when it is, under a grab, which keeps
    // the program from resizing it between the size asked and the pixels.
    const auto deadline = std::chrono::steady_clock::now() + kReadableWithin;
    for (;;) {
        XGrabServer(myDisplay);
        XWindowAttributes attributes{};
        Window child = 0;
        int rootX = 0, rootY = 0;
        const bool shown = XGetWindowAttributes(myDisplay, window, &attributes) &&
                           attributes.map_state == IsViewable &&
                           XTranslateCoordinates(myDisplay, window, attributes.root, 0, 0, &rootX,
                                                 &rootY, &child) &&
                           rootX >= 0 && rootY >= 0 &&
                           rootX + attributes.width <= WidthOfScreen(attributes.screen) &&
                           rootY + attributes.height <= HeightOfScreen(attributes.screen);
        // If the attributes could not be read they are still zero and this is an empty rectangle,
        // but shown is false then and nothing is read.
        const Area read = area.value_or(Area{0, 0, static_cast<unsigned int>(attributes.width),
                                             static_cast<unsigned int>(attributes.height)});
        // The sums are made in long so that unsigned widths do not turn the comparison unsigned.
        // In a window 640 wide, left 600 and width 100 reach 700 and fail.
        const bool inside = read.left >= 0 && read.top >= 0 &&
                            read.left + static_cast<long>(read.width) <= attributes.width &&
                            read.top + static_cast<long>(read.height) <= attributes.height;
        XImage* image = shown && inside ? XGetImage(myDisplay, window, read.left, read.top,
                                                    read.width, read.height, AllPlanes, ZPixmap)
                                        : nullptr;
        // The grab stops all other clients, the watched program included, so it ends before the
        // conversion and the sleep. The flush matters: an ungrab left in the buffer would keep
        // them frozen meanwhile.
        XUngrabServer(myDisplay);
        XFlush(myDisplay);
        if (image != nullptr) {
            return ImageOf(image, read.width, read.height);
        }
        // Checked after an attempt, so at least one is made however late it is.
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error(
                std::string("cannot read the window's pixels: in ") +
                std::to_string(kReadableWithin.count()) + " s it was never " +
                (!shown ? "viewable and wholly on the screen" : "as large as the rectangle read"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Makes one attempt at the rectangle from the drawable's origin and throws if the server refuses
// it.
sf::Image X11Driver::CaptureDrawable(unsigned long drawable, unsigned int width,
                                     unsigned int height)
{
    XImage* image = XGetImage(myDisplay, drawable, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        throw std::runtime_error("cannot read the pixmap's pixels");
    }
    return ImageOf(image, width, height);
}

// Takes over the image and destroys it, so callers must not use it afterwards. The image must be
// at least width by height.
sf::Image X11Driver::ImageOf(XImage* image, unsigned int width, unsigned int height)
{
    // A pixmap's image carries no colour masks: they belong to the visual,
    // which is the screen's default one for every window this reads.
    const Visual* visual = DefaultVisual(myDisplay, DefaultScreen(myDisplay));
    const unsigned long redMask = visual->red_mask;
    const unsigned long greenMask = visual->green_mask;
    const unsigned long blueMask = visual->blue_mask;
    const int redShift = MaskShift(redMask);
    const int greenShift = MaskShift(greenMask);
    const int blueShift = MaskShift(blueMask);
    // A channel of fewer or more than 8 bits (a 16-bit or a deep-colour
    // visual) is scaled to 8, rounded to the nearest.
    const auto channel = [](unsigned long pixel, unsigned long mask, int shift) {
        // The largest value the channel can hold; adding half of it before dividing does the
        // rounding. For 5 bits it is 31: a value of 16 becomes (4080 + 15) / 31 = 132, and 31
        // becomes 255.
        const unsigned long most = mask >> shift;
        const unsigned long value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((value * 255 + most / 2) / most);
    };
    sf::Image result = Sfml::MakeImage(width, height);
    for (unsigned int y = 0; y < height; ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
            Sfml::SetPixel(result, x, y,
                           sf::Color(channel(pixel, redMask, redShift),
                                     channel(pixel, greenMask, greenShift),
                                     channel(pixel, blueMask, blueShift)));
        }
    }
    XDestroyImage(image);
    return result;
}

// Counts the bits of the narrowest channel: a visual with 5 red, 6 green and 5 blue bits gives 5.
int X11Driver::ChannelBits()
{
    const Visual* visual = DefaultVisual(myDisplay, DefaultScreen(myDisplay));
    int fewest = 32;
    for (const unsigned long mask : {visual->red_mask, visual->green_mask, visual->blue_mask}) {
        fewest = std::min(fewest, std::popcount(mask));
    }
    return fewest;
}

sf::Image X11Driver::WindowIcon(XWindow window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    sf::Image icon;
    const Atom property = XInternAtom(myDisplay, "_NET_WM_ICON", False);
    // A missing property still counts as Success but leaves data null, and that leads to the
    // pixmap. A property that is there but too short gives an empty image instead.
    if (XGetWindowProperty(myDisplay, window, property, 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &count, &remaining, &data) != Success ||
        data == nullptr) {
        return WindowIconPixmap(window);
    }
    // Width, height, then one ARGB pixel a value; Xlib hands 32-bit
    // properties over as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    // The count is tested first so that both sizes exist before they are read. An icon of 16 by 16
    // needs 2 + 256 = 258 values; values beyond that, such as further icons, are left unread.
    if (format == 32 && count >= 2 && count >= 2 + values[0] * values[1]) {
        const auto width = static_cast<unsigned int>(values[0]);
        const auto height = static_cast<unsigned int>(values[1]);
        icon = Sfml::MakeImage(width, height);
        for (unsigned int y = 0; y < height; ++y) {
            for (unsigned int x = 0; x < width; ++x) {
                // Rows follow each other after the two sizes: at width 16, the pixel x = 3, y = 2
                // is value 2 + 32 + 3 = 37.
                const unsigned long argb = values[2 + y * width + x];
                // sf::Color takes alpha last, while the value holds it in its top byte. Each cast
                // keeps only the low 8 bits of what was shifted down.
                Sfml::SetPixel(icon, x, y,
                               sf::Color(static_cast<std::uint8_t>(argb >> 16),
                                         static_cast<std::uint8_t>(argb >> 8),
                                         static_cast<std::uint8_t>(argb),
                                         static_cast<std::uint8_t>(argb >> 24)));
            }
        }
    }
    XFree(data);
    return icon;
}

// Without a window manager that announces EWMH support, SFML 3 gives the icon
// only as the pixmap in the window's WM_HINTS.
sf::Image X11Driver::WindowIconPixmap(XWindow window)
{
    XWMHints* hints = XGetWMHints(myDisplay, window);
    if (hints == nullptr) {
        return {};
    }
    // The pixmap's id is copied out before the hints are freed; the flag tells whether the field
    // was set at all.
    const Pixmap pixmap = (hints->flags & IconPixmapHint) != 0 ? hints->icon_pixmap : 0;
    XFree(hints);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // The hints give no size, so it is asked of the pixmap itself. No pixmap, or one already
    // freed, gives an empty image.
    if (pixmap == 0 ||
        !XGetGeometry(myDisplay, pixmap, &root, &x, &y, &width, &height, &border, &depth)) {
        return {};
    }
    return CaptureDrawable(pixmap, width, height);
}

// Redirection makes the server keep the window's contents in a pixmap off the screen while still
// showing them. The name keeps that pixmap alive after the window is unmapped or destroyed, so
// CapturePixmap can read it then. The redirection must come first, as without it there is no such
// pixmap to name.
unsigned long X11Driver::PreserveContents(XWindow window)
{
    XCompositeRedirectWindow(myDisplay, window, CompositeRedirectAutomatic);
    const Pixmap pixmap = XCompositeNameWindowPixmap(myDisplay, window);
    Sync();
    return pixmap;
}

// The server assigns the extension's event numbers when it runs, so the base found here is needed
// before WaitForNewWindow or NewFrames can recognise a damage event.
void X11Driver::QueryDamage()
{
    int errorBase = 0;
    if (!XDamageQueryExtension(myDisplay, &myDamageEventBase, &errorBase)) {
        throw std::runtime_error("the X server has no DAMAGE extension");
    }
}

// To be called before the program maps its windows: the events then queue up until
// WaitForNewWindow reads them. The root's selection reports its direct children only, not windows
// deeper in the tree.
void X11Driver::WatchNewWindows()
{
    QueryDamage();
    XSelectInput(myDisplay, DefaultRootWindow(myDisplay), SubstructureNotifyMask);
    Sync();
}

bool X11Driver::PixelIs(XWindow window, int x, int y, sf::Color colour)
{
    XWindowAttributes attributes;
    // In a window 100 wide the last column is 99, so x = 100 is already outside. Such a window is
    // simply not a match yet, as it may still grow.
    if (!XGetWindowAttributes(myDisplay, window, &attributes) ||
        attributes.map_state != IsViewable || attributes.width <= x || attributes.height <= y) {
        return false;
    }
    // The capture starts at the origin, so it must be one larger than the coordinates to contain
    // the pixel.
    const sf::Image corner =
        CaptureDrawable(window, static_cast<unsigned int>(x + 1), static_cast<unsigned int>(y + 1));
    return Sfml::PixelAt(corner, static_cast<unsigned int>(x), static_cast<unsigned int>(y)) ==
           colour;
}

// Offers each window to accept, with true when it has just been mapped and false when something
// was drawn in it, and returns the first one accepted, or 0 on timeout. Events of other kinds are
// taken from the queue and dropped.
template <typename Accept>
XWindow X11Driver::WaitForNewWindow(std::chrono::milliseconds timeout, Accept accept)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (XPending(myDisplay) == 0) {
            pollfd connection{ConnectionNumber(myDisplay), POLLIN, 0};
            // Sleeps until the server sends something, but for 5 ms at most, so that the deadline
            // is still noticed when nothing arrives.
            poll(&connection, 1, 5);
            continue;
        }
        XEvent event;
        XNextEvent(myDisplay, &event);
        if (event.type == MapNotify) {
            // Every change to the window from now on is reported.
            XDamageCreate(myDisplay, event.xmap.window, XDamageReportNonEmpty);
            if (accept(event.xmap.window, true)) {
                return event.xmap.window;
            }
        } else if (event.type == myDamageEventBase + XDamageNotify) {
            const auto& damage = reinterpret_cast<XDamageNotifyEvent&>(event);
            // A report comes only when the damage goes from empty to non-empty, so without
            // emptying it here the window would be reported once and never again. Doing so before
            // accept means that drawing during the check is reported anew.
            XDamageSubtract(myDisplay, damage.damage, 0, 0);
            if (accept(damage.drawable, false)) {
                return damage.drawable;
            }
        }
    }
    return 0;
}

// The pixel is checked when a window appears and after each report of drawing, since the colour
// may come with a later paint.
XWindow X11Driver::WaitForPixel(int x, int y, sf::Color colour, std::chrono::milliseconds timeout)
{
    return WaitForNewWindow(timeout,
                            [&](XWindow window, bool) { return PixelIs(window, x, y, colour); });
}

// Being mapped is not enough: the first damage report from any watched window decides.
XWindow X11Driver::WaitForFirstPaint(std::chrono::milliseconds timeout)
{
    return WaitForNewWindow(timeout, [](XWindow, bool mapped) { return !mapped; });
}

void X11Driver::WatchFrames(XWindow window)
{
    QueryDamage();
    // One report per drawing request: each presented frame is one image put.
    myDamage = XDamageCreate(myDisplay, window, XDamageReportRawRectangles);
    Sync();
}

// Counts the frames since the last call without waiting for more. It empties the whole queue, so
// other events waiting there are lost to later readers.
long X11Driver::NewFrames()
{
    long frames = 0;
    while (XPending(myDisplay) > 0) {
        XEvent event;
        XNextEvent(myDisplay, &event);
        // One drawing request may be reported as several rectangles, with more set on all but the
        // last. Three rectangles from one request therefore count as one frame.
        if (event.type == myDamageEventBase + XDamageNotify &&
            !reinterpret_cast<XDamageNotifyEvent&>(event).more) {
            ++frames;
        }
    }
    return frames;
}
