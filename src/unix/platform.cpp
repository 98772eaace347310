#include "platform.h"

#include "display_scale.h"
#include "translation.h"
#include "x_connection.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>

namespace {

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
            "orvinta: " +
            WithValue(Translated("no OpenGL context could be made on display \"%s\"; run "
                                 "Orvinta on the computer whose display it is, with an OpenGL "
                                 "driver (over remote X, the X server must allow indirect GLX)"),
                      DisplayString(display)));
        std::_Exit(EXIT_FAILURE);
    }
    return gHandlerBeforeWatch != nullptr ? gHandlerBeforeWatch(display, error) : 0;
}

// The desktop's DPI setting, Xft.dpi in the X server's resource database, as
// GTK and Qt read it; 0 where it is not set or not a number.
double ResourceDpi(Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr) {
        return 0.0;
    }
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0.0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        char* end = nullptr;
        dpi = std::strtod(value.addr, &end);
        while (end != value.addr && std::isspace(static_cast<unsigned char>(*end))) {
            ++end;
        }
        if (end == value.addr || *end != '\0') {
            dpi = 0.0;
        }
    }
    XrmDestroyDatabase(database);
    return dpi;
}

} // namespace

Display* ProgramConnection()
{
    static Display* const connection = XOpenDisplay(nullptr);
    return connection;
}

std::optional<std::string> DisplayProblem()
{
    Display* display = ProgramConnection();
    if (display == nullptr) {
        // The name Xlib itself used: DISPLAY, or empty when it is unset.
        const std::string name = XDisplayName(nullptr);
        return std::string("orvinta: ") +
               (name.empty() ? Translated("cannot open an X display: DISPLAY is not set; DISPLAY "
                                          "must name a running X server (under Wayland, "
                                          "XWayland's)")
                             : WithValue(Translated("cannot open the X display \"%s\"; DISPLAY "
                                                    "must name a running X server (under "
                                                    "Wayland, XWayland's)"),
                                         name));
    }
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError)) {
        return "orvinta: " + WithValue(Translated("the X server of display \"%s\" has no OpenGL "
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

void ReportStartupProblem(const std::string& message)
{
    std::cerr << message << '\n';
}

double DesktopScale()
{
    Display* display = ProgramConnection();
    if (display == nullptr) {
        return 1.0;
    }
    const int screen = DefaultScreen(display);
    return ScaleForDpi(ResourceDpi(display), DisplayWidth(display, screen),
                       DisplayHeight(display, screen));
}

// An X window keeps the scale it opened at: X11 desktops set one for all.
void FollowScaleChanges(sf::WindowHandle, double) {}

std::optional<double> TakeScaleChange()
{
    return std::nullopt;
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

std::string OpenGlSetUpWatch::WhyNoContext() const
{
    return std::string("orvinta: ") +
           Translated("no OpenGL context could be made for the window; run Orvinta on a "
                      "display whose graphics driver offers OpenGL");
}
