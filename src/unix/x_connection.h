#pragma once

#include <X11/Xlib.h>

// The program's own connection to the X server, for what it asks the server
// itself rather than through SFML: whether the server can serve the window,
// the desktop's settings, where the window sits on the screen. Opened when
// first asked for and kept for the life of the process, so start-up pays for
// one connection; nullptr where no X display can be opened.
Display* ProgramConnection();

// Requests about windows of other programs, or of SFML's connection, can
// meet a window that is gone or not yet made, and Xlib's own handler ends
// the program on the error that comes back: while a trap is set, such errors
// are ignored. Its requests are done with when it goes.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

private:
    Display* myDisplay;
    XErrorHandler myHandlerBefore;
};
