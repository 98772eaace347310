/*
 * Opens one shared connection on first request and links error traps into a list through
 * gInnermostTrap. The outermost trap installs HandleTrappedError as Xlib's handler, and its
 * destructor puts the previous handler back. Each trap syncs with the server on entry and exit, so
 * the errors of its own requests arrive while it is on the list.
 */
#include "x_connection.h"

namespace {

// The innermost trap while any is set.
XErrorTrap* gInnermostTrap = nullptr;

} // namespace

Display* ProgramConnection()
{
    static Display* const connection = XOpenDisplay(nullptr);
    return connection;
}

int HandleTrappedError(Display* display, XErrorEvent* error)
{
    XErrorTrap* outermost = nullptr;
    for (XErrorTrap* trap = gInnermostTrap; trap != nullptr; trap = trap->myOuter) {
        const bool taken =
            trap->myTakes != nullptr ? trap->myTakes(display, *error) : display == trap->myDisplay;
        if (taken) {
            trap->myCaught = true;
            return 0;
        }
        outermost = trap;
    }
    const XErrorHandler before = outermost != nullptr ? outermost->myHandlerBefore : nullptr;
    return before != nullptr ? before(display, error) : 0;
}

XErrorTrap::XErrorTrap(Display* display)
    : XErrorTrap(display, nullptr)
{
}

XErrorTrap::XErrorTrap(Display* display, Takes takes)
    : myDisplay(display),
      myTakes(takes),
      myOuter(gInnermostTrap)
{
    // Errors of requests made before the trap are not its own.
    XSync(myDisplay, False);
    if (myOuter == nullptr) {
        myHandlerBefore = XSetErrorHandler(HandleTrappedError);
    }
    gInnermostTrap = this;
}

XErrorTrap::~XErrorTrap()
{
    XSync(myDisplay, False);
    // This is right only when traps go in the reverse order of their construction, as scoped
    // locals do.
    gInnermostTrap = myOuter;
    if (myOuter == nullptr) {
        XSetErrorHandler(myHandlerBefore);
    }
}
