#include "platform.h"

#include "display_scale.h"
#include "glib_pump.h"
#include "startup_notification.h"
#include "translation.h"
#include "x_connection.h"
#include "x_desktop_settings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <glib.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

constexpr const char* kLogDomain = "Orvinta";

// GLX's major opcode on the program's connection's server, which is the
// window's, while the watch is on.
int gGlxOpcode = 0;
XErrorHandler gHandlerBeforeWatch = nullptr;

// A refused GLX request leaves SFML without a context it cannot go on
// without (some releases crash on), so the program says why and ends here,
// as Xlib's own handler would have ended it, with its report. Any other
// error goes on to the handler that was in place.
int EndOnRefusedGlx(Display* display, XErrorEvent* error)
{
    if (gGlxOpcode != 0 && error->request_code == gGlxOpcode) {
        ReportStartupProblem(
            WithValue(Translated("no OpenGL context could be made on display \"%s\"; run "
                                 "Orvinta on the computer whose display it is, with an OpenGL "
                                 "driver (over remote X, the X server must allow indirect GLX)"),
                      DisplayString(display)));
        std::_Exit(EXIT_FAILURE);
    }
    return gHandlerBeforeWatch != nullptr ? gHandlerBeforeWatch(display, error) : 0;
}

// The scale the window is drawn at, and the DPI it was chosen for.
struct FollowedScale {
    bool following = false;
    double factor = 1.0;
    double dpi = 0.0;
};
FollowedScale gScale;

double ScaleOnScreen(Display* display, double dpi)
{
    const int screen = DefaultScreen(display);
    return ScaleForDpi(dpi, DisplayWidth(display, screen), DisplayHeight(display, screen));
}

// The launch that started the program, while its startup feedback lasts.
std::string gStartupId;

} // namespace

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
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError)) {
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

double DesktopScale()
{
    XDesktopSettings* settings = ProgramDesktopSettings();
    if (settings == nullptr) {
        return 1.0;
    }
    gScale.dpi = settings->Dpi();
    return ScaleOnScreen(ProgramConnection(), gScale.dpi);
}

void FollowScaleChanges(sf::WindowHandle, double openedAt)
{
    gScale.following = ProgramDesktopSettings() != nullptr;
    gScale.factor = openedAt;
}

// X11 desktops change the DPI for every program at once, through XSETTINGS
// or the resource database. A DPI that is not a positive number keeps the
// scale the window has.
std::optional<double> TakeScaleChange()
{
    if (!gScale.following) {
        return std::nullopt;
    }
    const double dpi = ProgramDesktopSettings()->Dpi();
    if (dpi == gScale.dpi || !std::isfinite(dpi) || dpi <= 0.0) {
        return std::nullopt;
    }
    gScale.dpi = dpi;
    const double factor = ScaleOnScreen(ProgramConnection(), dpi);
    if (factor == gScale.factor) {
        return std::nullopt;
    }
    gScale.factor = factor;
    return factor;
}

void DispatchDesktopMessages()
{
    PumpMainContext();
    if (XDesktopSettings* settings = ProgramDesktopSettings()) {
        settings->Update();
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
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    utsname host{};
    if (uname(&host) == 0) {
        char* names[] = {host.nodename};
        XTextProperty machine{};
        if (XStringListToTextProperty(names, 1, &machine) != 0) {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
    }
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID"); id != nullptr && *id != '\0') {
        gStartupId = id;
        XChangeProperty(display, window, XInternAtom(display, "_NET_STARTUP_ID", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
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
    int firstEvent = 0, firstError = 0;
    Display* display = ProgramConnection();
    if (display == nullptr ||
        !XQueryExtension(display, "GLX", &gGlxOpcode, &firstEvent, &firstError)) {
        gGlxOpcode = 0;
    }
    gHandlerBeforeWatch = XSetErrorHandler(EndOnRefusedGlx);
    myWatching = true;
}

OpenGlSetUpWatch::~OpenGlSetUpWatch()
{
    End();
}

void OpenGlSetUpWatch::End()
{
    if (myWatching) {
        XSetErrorHandler(gHandlerBeforeWatch);
        myWatching = false;
    }
}
