// Whether the X display can serve the window at all, asked before any window
// exists, the depth the window is asked for, and the watch that ends the
// program with one line where the server refuses it the window or an OpenGL
// context.
#include "platform.h"

#include "translation.h"
#include "x_connection.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// GLX's major opcode on the program's connection's server, which is the
// window's: 0 until asked for, and where the server has no GLX.
int gGlxOpcode = 0;

// A refused GLX request leaves SFML without a context it cannot go on
// without (some releases crash on), and a refused window leaves SFML 2
// waiting for its window to be shown: the program says why and ends here,
// as Xlib's own handler would have ended it, with its report. Any other
// error goes on to the handler that was in place.
bool EndOnRefusedSetUp(Display* display, const XErrorEvent& error)
{
    if (error.request_code == X_CreateWindow) {
        ReportStartupProblem(WithValue(Translated("the X server of display \"%s\" refused to "
                                                  "make the window; run Orvinta on a display "
                                                  "with a colour depth of 16 bits or more"),
                                       DisplayString(display)));
        std::_Exit(EXIT_FAILURE);
    }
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

// The depth the design asks for: 24 bits of colour, in 32-bit pixels.
constexpr unsigned int kDesignedBitsPerPixel = 32;
// The least depth whose own visuals OpenGL drivers offer.
constexpr int kLeastDepth = 16;

// Set from the watch's start to its end.
std::optional<XErrorTrap> gGlxWatch;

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
    // Below 16 bits (a 15-bit Xvfb, an 8-bit display), OpenGL visuals are of
    // another depth than the screen's, if any, and SFML's window is refused.
    if (DefaultDepth(display, DefaultScreen(display)) < kLeastDepth) {
        return WithValue(Translated("the X display \"%s\" has a colour depth below 16 bits; run "
                                    "Orvinta on a display with a colour depth of 16 bits or more"),
                         DisplayString(display));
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

// SFML picks the visual nearest the depth asked for, and makes its window
// without the border a visual other than the root's needs: on a 16-bit
// server, asked for 32 bits, it would pick a 32-bit visual and be refused.
// Asked for the screen's own depth there, it picks the screen's visual.
unsigned int WindowBitsPerPixel()
{
    Display* display = ProgramConnection();
    if (display == nullptr) {
        return kDesignedBitsPerPixel;
    }
    const auto depth = static_cast<unsigned int>(DefaultDepth(display, DefaultScreen(display)));
    return depth < 24 ? depth : kDesignedBitsPerPixel;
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
    gGlxWatch.emplace(display, EndOnRefusedSetUp);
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
