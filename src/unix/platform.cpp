#include "platform.h"

#include "display_scale.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cctype>
#include <cstdlib>
#include <iostream>

namespace {

bool gXErrorSeen = false;

int NoteXError(Display*, XErrorEvent*)
{
    gXErrorSeen = true;
    return 0;
}

// Whether the server lets this program make an OpenGL context. Over remote X,
// Mesa asks for an indirect context, which X servers refuse unless started
// to allow it; SFML would meet that refusal in Xlib's default error handler,
// which prints the raw request and ends the process.
bool MakesGlContext(Display* display)
{
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual == nullptr) {
        return false;
    }
    XSync(display, False);
    gXErrorSeen = false;
    const auto previousHandler = XSetErrorHandler(NoteXError);
    const GLXContext context = glXCreateContext(display, visual, nullptr, True);
    // The server answers asynchronously: wait for its verdict before asking.
    XSync(display, False);
    const bool made = context != nullptr && !gXErrorSeen;
    if (context != nullptr) {
        glXDestroyContext(display, context);
        XSync(display, False);
    }
    XSetErrorHandler(previousHandler);
    XFree(visual);
    return made;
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

std::optional<std::string> DisplayProblem()
{
    // The name Xlib itself will use: DISPLAY, or empty when it is unset.
    const std::string name = XDisplayName(nullptr);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const std::string tried = name.empty() ? "cannot open an X display: DISPLAY is not set"
                                               : "cannot open the X display \"" + name + "\"";
        return "orvinta: " + tried +
               "; DISPLAY must name a running X server (under Wayland, XWayland's)";
    }
    int opcode = 0, firstEvent = 0, firstError = 0;
    const bool hasGlx = XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError);
    const bool makesContext = hasGlx && MakesGlContext(display);
    const std::string opened = DisplayString(display);
    XCloseDisplay(display);
    if (!hasGlx) {
        return "orvinta: the X server of display \"" + opened +
               "\" has no OpenGL (GLX) support; run Orvinta on a display that offers GLX";
    }
    if (!makesContext) {
        return "orvinta: no OpenGL context could be made on display \"" + opened +
               "\"; run Orvinta on the computer whose display it is, with an OpenGL driver "
               "(over remote X, the X server must allow indirect GLX)";
    }
    return std::nullopt;
}

void ReportStartupProblem(const std::string& message)
{
    std::cerr << message << '\n';
}

double DesktopScale()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1.0;
    }
    const int screen = DefaultScreen(display);
    const double scale = ScaleForDpi(ResourceDpi(display), DisplayWidth(display, screen),
                                     DisplayHeight(display, screen));
    XCloseDisplay(display);
    return scale;
}

// An X window keeps the scale it opened at: X11 desktops set one for all.
void FollowScaleChanges(sf::WindowHandle, double) {}

std::optional<double> TakeScaleChange()
{
    return std::nullopt;
}
