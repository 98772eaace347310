// What the window tells the window manager and the launcher, and asks of
// the server: the size it asks for and the size it has, the process and the
// launch it belongs to, and that it is shown.
#include "platform.h"

#include "sfml_adapter.h"
#include "startup_notification.h"
#include "x_connection.h"
#include "x_window_room.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The launch that started the program, while its startup feedback lasts.
std::string gStartupId;

} // namespace

// SFML would keep the size asked for as the window's own even where the
// window manager refuses it, and draw for a window of that size; asked on
// the program's connection, the size SFML keeps changes only when the
// window's does. The size hints say, as SFML's do, that the user cannot
// resize the window. A window placed where its new size would not lie whole
// in its room on its monitor is moved into that room as it is resized.
void AskWindowSize(sf::Window& window, unsigned int side)
{
    Display* display = ProgramConnection();
    const sf::WindowHandle handle = Sfml::NativeHandle(window);
    if (display == nullptr || handle == 0) {
        return;
    }
    const XErrorTrap trap(display);
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(display, handle, &hints, &supplied);
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = static_cast<int>(side);
    hints.min_height = hints.max_height = static_cast<int>(side);
    XSetWMNormalHints(display, handle, &hints);
    XResizeWindow(display, handle, side, side);
    if (XWindowRoom* room = ProgramWindowRoom()) {
        room->KeepInRoomAsResized(static_cast<int>(side));
    }
}

std::optional<sf::Vector2u> WindowSizeNow(sf::WindowHandle window)
{
    Display* display = ProgramConnection();
    if (display == nullptr || window == 0) {
        return std::nullopt;
    }
    const XErrorTrap trap(display);
    Window root = None;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) ||
        trap.Caught()) {
        return std::nullopt;
    }
    return sf::Vector2u(width, height);
}

sf::Vector2u LargestDrawnWindow()
{
    Display* display = ProgramConnection();
    if (display == nullptr) {
        return {0, 0};
    }
    const int screen = DefaultScreen(display);
    return {static_cast<unsigned int>(DisplayWidth(display, screen)),
            static_cast<unsigned int>(DisplayHeight(display, screen))};
}

// Window managers offer to end a window that stops answering by its process
// (_NET_WM_PID, which counts on the host's name in WM_CLIENT_MACHINE), and
// hand the window of a launch its focus by the launch's ID. SFML 2 says its
// place is the user's choice (USPosition), which it is not: a window manager
// that maps the window again places it as it places any other.
void IntroduceWindow(sf::WindowHandle window)
{
    Display* display = ProgramConnection();
    if (display == nullptr) {
        return;
    }
    const XErrorTrap trap(display);
    char* names[] = {const_cast<char*>("_NET_WM_PID"), const_cast<char*>("_NET_STARTUP_ID"),
                     const_cast<char*>("UTF8_STRING")};
    Atom atoms[3] = {None, None, None};
    XInternAtoms(display, names, 3, False, atoms);
    const auto [pidProperty, startupIdProperty, utf8String] = atoms;
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display, window, &hints, &supplied) != 0 &&
        (hints.flags & USPosition) != 0) {
        hints.flags &= ~USPosition;
        XSetWMNormalHints(display, window, &hints);
    }
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, pidProperty, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    utsname host{};
    if (uname(&host) == 0) {
        char* hostNames[] = {host.nodename};
        XTextProperty machine{};
        if (XStringListToTextProperty(hostNames, 1, &machine) != 0) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
    }
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id != nullptr && *id != '\0') {
        gStartupId = id;
        XChangeProperty(display, window, startupIdProperty, utf8String, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(gStartupId.data()),
                        static_cast<int>(gStartupId.size()));
    }
}

// The launch is complete once the window is on the screen; programs this
// one might start are not part of it.
void WindowShown()
{
    if (gStartupId.empty()) {
        return;
    }
    BroadcastStartupMessage(ProgramConnection(), StartupCompleteMessage(gStartupId));
    gStartupId.clear();
    unsetenv("DESKTOP_STARTUP_ID");
}
