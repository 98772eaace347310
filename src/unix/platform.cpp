#include "platform.h"

#include "display_scale.h"
#include "gdk_environment.h"
#include "glib_pump.h"
#include "sfml_adapter.h"
#include "startup_notification.h"
#include "translation.h"
#include "x_connection.h"
#include "x_desktop_settings.h"
#include "x_events.h"
#include "x_window_room.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <glib.h>
#include <malloc.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace {

constexpr const char* kLogDomain = "Orvinta";

// GLX's major opcode on the program's connection's server, which is the
// window's: 0 until asked for, and where the server has no GLX.
int gGlxOpcode = 0;

// A refused GLX request leaves SFML without a context it cannot go on
// without (some releases crash on), so the program says why and ends here,
// as Xlib's own handler would have ended it, with its report. Any other
// error goes on to the handler that was in place.
bool EndOnRefusedGlx(Display* display, const XErrorEvent& error)
{
    if (gGlxOpcode == 0 || error.request_code != gGlxOpcode) {
        return false;
    }
    ReportStartupProblem(
        WithValue(Translated("no OpenGL context could be made on display \"%s\"; run "
                             "Orvinta on the computer whose display it is, with an OpenGL "
                             "driver (over remote X, the X server must allow indirect GLX)"),
                  DisplayString(display)));
    std::_Exit(EXIT_FAILURE);
}

// Xlib's own handler ends the program on any error. Past the traps, an
// error is one the program could not foresee: a request that SFML or Xlib
// made about a window that its owner destroyed meanwhile. The server has
// done nothing, and the program goes on.
int LogUnforeseenError(Display*, XErrorEvent* error)
{
    LogDebug("X error " + std::to_string(error->error_code) + " in request " +
             std::to_string(error->request_code) + "." + std::to_string(error->minor_code) +
             " about resource " + std::to_string(error->resourceid) + ", ignored");
    return 0;
}

// Set from the watch's start to its end.
std::optional<XErrorTrap> gGlxWatch;

// The window's scale.
struct FollowedScale {
    double factor = 1.0;
    std::optional<double> change;
    XDesktopSettings::FollowerId follower;
};
FollowedScale gScale;

// The scale GTK 3 programs are drawn at: the window scaling factor, times
// the DPI's own scale, within what the window's room on the screen can hold.
// A setting the desktop no longer publishes is back at its default, as it is
// for GTK 3 programs.
double ScaleForDesktop(const XDesktopSettings& settings, const XWindowRoom& room)
{
    const GdkEnvironment& environment = ProgramGdkEnvironment();
    const double dpi =
        settings.Dpi(environment.windowScale ? XDesktopSettings::WindowScale::Fixed
                                             : XDesktopSettings::WindowScale::Desktops);
    return ScaleForDpi(GtkWindowDpi(settings.WindowScalingFactor(), dpi, environment), room.Width(),
                       room.Height());
}

void NoteScale(double factor)
{
    if (factor != gScale.factor) {
        gScale.factor = factor;
        gScale.change = factor;
    }
}

// glibc's first threshold for a block of its own mapping.
constexpr int kLargeBlock = 128 * 1024;

// Passes of so many X events each make a burst; one of so many events in
// all is large, and the heap is trimmed after it.
constexpr int kBurstPass = 1000;
constexpr long kLargeBurst = 100000;
// The events of the burst going on, if any.
long gBurstEvents = 0;

// The launch that started the program, while its startup feedback lasts.
std::string gStartupId;

} // namespace

void PrepareProcess()
{
    XSetErrorHandler(LogUnforeseenError);
    // SFML 2.6 and later open the input method that XMODIFIERS names, and
    // keep writing to its server's window after the server has gone (it
    // ends or restarts whenever IBus or Fcitx is updated or reconfigured).
    // Xlib's built-in method gives key presses and their text all the same.
    setenv("XMODIFIERS", "@im=none", 1);
}

void ReturnLargeBlocksWhenFreed()
{
    // glibc raises its threshold for giving large blocks their own mapping
    // each time one is freed, up to 32 MiB, after which the layouts of quick
    // scale changes stay on the heap; fixed at its first value, every large
    // block goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

std::optional<std::string> DisplayProblem()
{
    Display* display = ProgramConnection();
    if (display == nullptr) {
        // The name Xlib itself used: DISPLAY, or empty when it is unset.
        const std::string name = XDisplayName(nullptr);
        return name.empty() ? Translated("cannot open an X display: DISPLAY is not set; DISPLAY "
                                         "must name a running X server (under Wayland, "
                                         "XWayland's)")
                            : WithValue(Translated("cannot open the X display \"%s\"; DISPLAY "
                                                   "must name a running X server (under "
                                                   "Wayland, XWayland's)"),
                                        name);
    }
    int firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "GLX", &gGlxOpcode, &firstEvent, &firstError)) {
        return WithValue(Translated("the X server of display \"%s\" has no OpenGL "
                                    "(GLX) support; run Orvinta on a display that "
                                    "offers GLX"),
                         DisplayString(display));
    }
    return std::nullopt;
}

// gettext's order: LANGUAGE's list, unless the messages' locale (LC_ALL,
// else LC_MESSAGES, else LANG) is the C locale, whose messages are English;
// else that locale.
std::vector<std::string> PreferredLanguages()
{
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    const std::string name = locale != nullptr ? locale : "";
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
        return {};
    }
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
        std::string entries = list;
        for (std::size_t start = 0; start <= entries.size();) {
            const std::size_t end = std::min(entries.find(':', start), entries.size());
            if (end > start) {
                languages.push_back(entries.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    if (languages.empty()) {
        languages.push_back(name);
    }
    return languages;
}

// As command-line programs do, the line names the program it comes from.
void ReportStartupProblem(const std::string& message)
{
    std::cerr << "orvinta: " << message << '\n';
}

void LogDebug(const std::string& line)
{
    // Standard output is not the place for a windowed program's diagnostics.
    [[maybe_unused]] static const bool onStandardError =
        (g_log_writer_default_set_use_stderr(TRUE), true);
    g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "%s", line.c_str());
}

void MarkStartupStep(const char* step)
{
    if (g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, kLogDomain)) {
        return;
    }
    LogDebug(std::string("start-up: ") + step + " at " + std::to_string(g_get_real_time()) + " us");
}

double DesktopScale()
{
    const XDesktopSettings* settings = ProgramDesktopSettings();
    const XWindowRoom* room = ProgramWindowRoom();
    const double scale =
        settings != nullptr && room != nullptr ? ScaleForDesktop(*settings, *room) : 1.0;
    MarkStartupStep("desktop settings");
    return scale;
}

// X11 desktops change the DPI and the window scale for every program at
// once, through XSETTINGS or the resource database; the window manager
// says what frame it gives the window, and panels that come and go change
// the work area.
void FollowScaleChanges(sf::WindowHandle window, double openedAt)
{
    XDesktopSettings* settings = ProgramDesktopSettings();
    XWindowRoom* room = ProgramWindowRoom();
    if (settings == nullptr || room == nullptr || gScale.follower) {
        return;
    }
    gScale.factor = openedAt;
    const auto follow = [settings, room] { NoteScale(ScaleForDesktop(*settings, *room)); };
    gScale.follower = settings->FollowChanges(follow);
    room->Follow(window, follow);
}

// SFML would keep the size asked for as the window's own even where the
// window manager refuses it, and draw for a window of that size; asked on
// the program's connection, the size SFML keeps changes only when the
// window's does. The size hints say, as SFML's do, that the user cannot
// resize the window. A window placed where its new size would not be on the
// screen whole (SFML centres it on the screen for its first size, before the
// window manager's frame is known) is moved into the work area as it is resized.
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
    const XWindowRoom* room = ProgramWindowRoom();
    const auto place =
        room != nullptr ? room->FramePlaceToFit(static_cast<int>(side)) : std::nullopt;
    if (place) {
        // Window managers place a window of north-west gravity by its
        // frame's corner.
        XMoveResizeWindow(display, handle, place->first, place->second, side, side);
    } else {
        XResizeWindow(display, handle, side, side);
    }
}

std::optional<double> TakeScaleChange()
{
    return std::exchange(gScale.change, std::nullopt);
}

void DispatchDesktopMessages()
{
    PumpMainContext();
    XEventRouter* events = ProgramEvents();
    if (events == nullptr) {
        return;
    }
    // A large burst of events leaves the heap with room the passes after it
    // no longer need: it is handed back once the burst is over. What Xlib
    // keeps of its queue it does not give back.
    const int handled = events->DispatchQueued();
    if (handled >= kBurstPass) {
        gBurstEvents += handled;
        return;
    }
    if (std::exchange(gBurstEvents, 0) >= kLargeBurst) {
        malloc_trim(0);
        LogDebug("X events: a burst is over, at most " +
                 std::to_string(events->TakeLargestQueue()) + " in the queue at once");
    }
}

// Window managers offer to end a window that stops answering by its process
// (_NET_WM_PID, which counts on the host's name in WM_CLIENT_MACHINE), and
// hand the window of a launch its focus by the launch's ID.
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

OpenGlSetUpWatch::OpenGlSetUpWatch()
{
    Display* display = ProgramConnection();
    if (display == nullptr) {
        return;
    }
    // Known already where the display was checked.
    int firstEvent = 0, firstError = 0;
    if (gGlxOpcode == 0 &&
        !XQueryExtension(display, "GLX", &gGlxOpcode, &firstEvent, &firstError)) {
        gGlxOpcode = 0;
    }
    gGlxWatch.emplace(display, EndOnRefusedGlx);
    myWatching = true;
}

OpenGlSetUpWatch::~OpenGlSetUpWatch()
{
    End();
}

void OpenGlSetUpWatch::End()
{
    if (myWatching) {
        gGlxWatch.reset();
        myWatching = false;
    }
}
