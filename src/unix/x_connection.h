#pragma once

#include <X11/Xlib.h>

// The program's own connection to the X server, for what it asks the server
// itself rather than through SFML: whether the server can serve the window,
// the desktop's settings, where the window sits on the screen. Opened when
// first asked for and kept for the life of the process, so start-up pays for
// one connection; nullptr where no X display can be opened.
Display* ProgramConnection();

// The connection SFML made the window on, as the window's OpenGL context
// names it; nullptr while no OpenGL context is current on this thread.
Display* WindowConnection();

// Xlib reports a failed request to one process-wide handler, whose default
// ends the program. Requests about windows of other programs can meet a
// window that is gone or not yet made, so every such request is made while
// a trap is set. Traps nest: an error goes to the innermost trap that takes
// it, and past every trap to the handler that was in place before the
// outermost one, which is put back when that one goes. A trap's requests on
// its display are done with, and their errors in, when it goes: a trap that
// takes its own display's errors costs one round trip, one that takes other
// connections' two, and one inside a trap that takes the same display's
// errors none (the outer one takes what its requests bring, and reads
// Caught() only once it has synced).
class XErrorTrap {
public:
    // Whether an error is the trap's; it may end the program.
    using Takes = bool (*)(Display* display, const XErrorEvent& error);

    // Takes the errors of the requests made on this display while it is set.
    explicit XErrorTrap(Display* display);
    // Takes the errors of any connection that `takes` accepts, such as those
    // of the connection SFML makes the window on.
    XErrorTrap(Display* display, Takes takes);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // An error was taken by this trap.
    bool Caught() const { return myCaught; }

private:
    friend int HandleTrappedError(Display*, XErrorEvent*);

    Display* myDisplay;
    Takes myTakes;
    XErrorTrap* myOuter;
    // The number of the first request made while the trap is set.
    unsigned long myFirstRequest;
    XErrorHandler myHandlerBefore = nullptr;
    bool myCaught = false;
};
