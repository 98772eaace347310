/*
 * Probes the X server over a short-lived connection of its own and prints start-up problems on
 * standard error.
 */
#include "platform.h"

#include <X11/Xlib.h>

#include <iostream>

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
    // DisplayString points into storage the Display owns, so the name is copied before
    // XCloseDisplay frees it.
    const std::string opened = DisplayString(display);
    XCloseDisplay(display);
    if (!hasGlx) {
        return "orvinta: the X server of display \"" + opened +
               "\" has no OpenGL (GLX) support; run Orvinta on a display that offers GLX";
    }
    return std::nullopt;
}

void ReportStartupProblem(const std::string& message)
{
    // The messages built above already begin with the program's name, so none is added here.
    std::cerr << message << '\n';
}
